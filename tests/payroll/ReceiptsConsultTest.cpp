// The receipts consult: the closed receipts of the months, the listing's lines and its
// totals on the page model and as a PDF, and the window's checks and preview.
#include "data/Session.h"
#include "payroll/store/ReceiptsConsultStore.h"
#include "payroll/ui/ReceiptsListingWindow.h"
#include "payroll/ui/reports/ReceiptsListingReport.h"
#include "platform/Messages.h"
#include "platform/report/Output.h"
#include "shell/jobs/Rights.h"
#include "tests/payroll/PayrollCompany.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zz;
using namespace zz::payroll;
using zz::test::PayrollCompany;

namespace {

// The money columns of one receipt, filled by position: {1000, 200, 10, 5, 0, 785, 110, 80, 10}
// means abonos 1000, valLiquido 785, caixa 110, irs 80 and sindicato 10. Values left off the end
// are 0, so {100} sets abonos alone. Moving a field changes the meaning of the lists in the tests.
struct Amounts
{
    double abonos = 0, descontos = 0, valFaltas = 0, valOutDeduz = 0, valIva = 0, valLiquido = 0, caixa = 0, irs = 0,
           sindicato = 0;
};

// Builds a company with two employees in establishment 1 and a liberal professional in
// establishment 2. Tests add receipts with receipt(), choose months with selection() and read the
// result through lines(), which feeds both the totals and the page layout. The window tests derive
// from it and add a session, rights and receipts of their own.
class ReceiptsConsult : public ::testing::Test
{
protected:
    PayrollCompany c;
    // Refers into c, which therefore has to be declared first.
    Database &db = *c.company;
    MessageRecorder messages;
    // Next RECNRO. It starts at 1 for each test, since GoogleTest builds a new fixture each time,
    // and grows with each receipt.
    int next = 1;

    // Done in the constructor and not in SetUp, so a derived fixture that overrides SetUp still
    // finds the establishments and employees in place.
    ReceiptsConsult()
    {
        db.exec(QStringLiteral("DELETE FROM ESTABEL"));
        db.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (1, 'Sede'), (2, 'Filial')"));
        c.addEmployee(1, 1, 1000);
        c.addEmployee(1, 2, 1000);
        // The L marks the liberal professional, whose receipts are totalled apart from the E ones.
        c.addEmployee(2, 3, 0, 0, 1, "L");
    }
    // Writes one receipt exactly as given: the net value is not worked out from the others, and
    // the employee need not exist. The month column follows the date, but the year is a separate
    // argument, so a test that uses a date of another year must pass that year too.
    void receipt(const QDate &date, int est, int func, const char *tipoFunc, const char *fechado, const Amounts &a,
                 const QString &ano = PayrollCompany::kYear)
    {
        // Seventeen values are bound in the order of the columns; CAIXAINCID, the eighteenth, is
        // fixed at 0. A new column needs its name, its mark and its value at the same position.
        db.exec(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, TIPOFUNC, FECHADO, MES, ANO, "
                               "ABONOS, DESCONTOS, VALFALTAS, VALOUTDEDUZ, VALIVA, VALLIQUIDO, CAIXA, IRS, SINDICATO, "
                               "CAIXAINCID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                {next++, date, est, func, QString::fromLatin1(tipoFunc), QString::fromLatin1(fechado), date.month(),
                 ano, a.abonos, a.descontos, a.valFaltas, a.valOutDeduz, a.valIva, a.valLiquido, a.caixa, a.irs,
                 a.sindicato});
    }
    // Covers both establishments of the fixture and leaves the employee range as ReceiptSelection
    // sets it up.
    static ReceiptSelection selection(int mes1, int mes2)
    {
        ReceiptSelection s;
        s.ano = PayrollCompany::kYear;
        s.mes1 = mes1;
        s.mes2 = mes2;
        s.estabel1 = 1;
        s.estabel2 = 2;
        return s;
    }
    // Names are read anew at each call, so employees added by a test beforehand are found.
    QList<ReceiptListLine> lines(const ReceiptSelection &s) { return closedReceipts(db, s, employeeNames(db)); }
};

} // namespace

TEST_F(ReceiptsConsult, MonthsListOnlyTheClosedReceiptsOfTheWorkingYear)
{
    // Sets abonos alone; the amounts play no part in this test.
    const Amounts a{100};
    receipt(QDate(2024, 2, 29), 1, 1, "E", "S", a);
    receipt(QDate(2024, 3, 31), 1, 1, "E", "S", a);
    // Inside the range of months, so just the N keeps it out.
    receipt(QDate(2024, 4, 30), 1, 2, "E", "N", a); // open
    receipt(QDate(2024, 4, 30), 1, 1, "E", "S", a);
    receipt(QDate(2024, 5, 31), 2, 3, "L", "S", a);
    receipt(QDate(2024, 6, 30), 1, 1, "E", "S", a);
    // April is inside the range, so the year must exclude it; otherwise a pair {4, 2} would turn
    // up.
    receipt(QDate(2023, 4, 30), 1, 2, "E", "S", a, QStringLiteral("2023"));
    // Pairs of month and employee. Comparing the list also fixes the order, which here runs by
    // month.
    QList<std::pair<int, int>> got;
    for (const ReceiptListLine &l : lines(selection(3, 5)))
        got.append({l.data.month(), l.funcnro});
    EXPECT_EQ(got, (QList<std::pair<int, int>>{{3, 1}, {4, 1}, {5, 3}}));
    // A range turned round gives no lines; the limits are not swapped.
    EXPECT_TRUE(lines(selection(5, 3)).isEmpty());
    // The whole year, but establishment 2 alone: May's receipt of employee 3 is the one left.
    ReceiptSelection one = selection(1, 12);
    one.estabel1 = one.estabel2 = 2;
    EXPECT_EQ(lines(one).size(), 1);
}

TEST_F(ReceiptsConsult, LiberalTotalsAndEmployeeTotalsStayApart)
{
    // Amounts are chosen so that a wrong sum shows. Employees give caixa 110 + 55 = 165 and
    // sindicato 10 + 5 = 15; letting the liberal in would give 198 and 59.
    receipt(QDate(2024, 3, 31), 1, 1, "E", "S", {1000, 200, 10, 5, 0, 785, 110, 80, 10});
    receipt(QDate(2024, 3, 31), 1, 2, "E", "S", {500.5, 100, 0, 1.25, 0, 399.25, 55, 40, 5});
    receipt(QDate(2024, 3, 31), 2, 3, "L", "S", {2000, 500, 20, 7, 460, 1940, 33, 500, 44});
    const ReceiptTotals t = receiptTotals(lines(selection(3, 3)));
    EXPECT_EQ(t.employees.abonos, Money::amountOf(1500.5));
    // 5 + 1.25 = 6.25. The liberal's 7 would make it 13.25, the text looked for on the page below.
    EXPECT_EQ(t.employees.valOutDeduz, Money::amountOf(6.25));
    EXPECT_EQ(t.employees.caixa, Money::amountOf(165));
    EXPECT_EQ(t.employees.sindicato, Money::amountOf(15));
    EXPECT_EQ(t.employees.irs, Money::amountOf(120));
    EXPECT_EQ(t.liberal.valIva, Money::amountOf(460));
    EXPECT_EQ(t.liberal.irs, Money::amountOf(500));
    EXPECT_EQ(t.liberal.abonos, Money::amountOf(2000));
    EXPECT_EQ(t.liberal.valLiquido, Money::amountOf(1940));

    // The same lines go through the layout, so the page is held to the same separation as the
    // totals.
    const report::PageModel model = layoutReceiptListing(lines(selection(3, 3)), selection(3, 3),
                                                         QStringLiteral("Empresa Demo"), QStringLiteral("Rodapé"));
    ASSERT_EQ(model.pageCount(), 1);
    const report::Page &page = model.pages.front();
    EXPECT_NEAR(page.size.width(), 297, 0.1); // A4, landscape
    const QStringList texts = page.textsInOrder();
    // The liberal's CAIXA and SINDICATO on his line, in no total.
    EXPECT_TRUE(texts.contains(QStringLiteral("33,00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("44,00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("165,00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1.500,50")));
    EXPECT_TRUE(texts.contains(QStringLiteral("6,25")));
    EXPECT_FALSE(texts.contains(QStringLiteral("13,25"))); // the liberal's other deductions enter no total
    EXPECT_FALSE(texts.contains(QStringLiteral("198,00")));
    EXPECT_FALSE(texts.contains(QStringLiteral("59,00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Funcionário 3")));
    // The liberal's VAT total sits on the liberal line, under the VAT title.
    const report::TextItem *liberal = page.findText(QStringLiteral("Profissão Livre : "));
    const report::TextItem *vatTitle = page.findText(QStringLiteral("I.V.A."));
    // Both pointers are used in the loop, so a missing label has to stop the test here.
    ASSERT_TRUE(liberal && vatTitle);
    bool vatOnLiberalLine = false;
    // The page model is searched as plain texts with positions, so the place is proved by
    // geometry: same top as the liberal label and same left edge as the VAT title. The value alone
    // would prove nothing, as 460,00 may also stand on the receipt's own line.
    for (const report::TextItem &ti : page.texts)
        vatOnLiberalLine =
            vatOnLiberalLine
            || (ti.text == QStringLiteral("460,00") && std::abs(ti.rect().top() - liberal->rect().top()) < 0.01
                && std::abs(ti.rect().left() - vatTitle->rect().left()) < 0.01);
    EXPECT_TRUE(vatOnLiberalLine);
    for (const char *footer : {"Empresa : ", "Empresa Demo", "Página :", "Rodapé"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(footer))) << footer;
}

TEST_F(ReceiptsConsult, NoReceiptGivesHeadersAndZeroTotalsAndAGoneEmployeeAnEmptyName)
{
    // An empty list still makes one page with its titles.
    const report::PageModel empty = layoutReceiptListing({}, selection(1, 12), QString(), QString());
    ASSERT_EQ(empty.pageCount(), 1);
    const QStringList texts = empty.allTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Listagem de Recibos")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Nome do Funcionário")));
    // With no receipt lines, each 0,00 on the page is a total; zeros are printed and not left
    // blank.
    EXPECT_EQ(texts.count(QStringLiteral("0,00")), 14);

    // Employee 77 was never added. The receipt must stay in the list without a name, or its
    // amounts would drop out of the totals.
    receipt(QDate(2024, 3, 31), 1, 77, "E", "S", {10});
    const QList<ReceiptListLine> l = lines(selection(3, 3));
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l.first().nome.isEmpty());
}

TEST_F(ReceiptsConsult, ListingAsPdfCarriesTheTotals)
{
    receipt(QDate(2024, 3, 31), 1, 1, "E", "S", {1234.5, 0, 0, 0, 0, 1234.5});
    // 800 plus 184 of VAT gives the 984 looked for on the liberal line.
    receipt(QDate(2024, 3, 31), 2, 3, "L", "S", {800, 0, 0, 0, 184, 984});
    const report::PageModel model =
        layoutReceiptListing(lines(selection(3, 3)), selection(3, 3), QStringLiteral("Demo"), QString());
    // The folder and the PDF in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("recibos.pdf"));
    report::writePdf(model, pdf);
    QProcess p;
    // Needs pdftotext on the machine. The -layout option keeps a label and its amounts on one row,
    // which the row search depends on, and the last dash sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits up to a minute. A program that cannot be started also ends here as a failure.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList rows = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Gives the first row holding the text, or an empty string, so a missing label makes the
    // positive checks below fail.
    auto rowWith = [&](const QString &text) {
        for (const QString &r : rows)
            if (r.contains(text))
                return r;
        return QString();
    };
    const QString employees = rowWith(QStringLiteral("Trabalhadores por Conta de Outrem :"));
    const QString liberal = rowWith(QStringLiteral("Profissão Livre :"));
    EXPECT_TRUE(employees.contains(QStringLiteral("1.234,50"))) << employees.toStdString();
    // The 184 is the liberal's VAT and must not reach the employees' row.
    EXPECT_FALSE(employees.contains(QStringLiteral("184,00")));
    EXPECT_TRUE(liberal.contains(QStringLiteral("184,00"))) << liberal.toStdString();
    EXPECT_TRUE(liberal.contains(QStringLiteral("984,00")));
}

namespace {

// Adds what the listing window needs on top of the base data: working year and date, the print
// right, the company identification and three closed receipts of March. The constructor of the
// base has already run when SetUp starts.
class ReceiptsListingWindowTest : public ReceiptsConsult
{
protected:
    // Handed to the window and declared here, so it outlives the window each test creates.
    zz::ReceiptsListingReport report;
    void SetUp() override
    {
        Session &s = session();
        s.AnoTrabalho = PayrollCompany::kYear;
        s.DataProc = QDateTime(PayrollCompany::kDate, QTime(0, 0));
        setSessionRightsLookup(
            [](const QString &, const QString &, const QString &program, const QString &, RightsFlags *row) {
                if (program != QLatin1String("Consulta e Listagem de Recibos"))
                    return false;
                row->insert(QStringLiteral("IMPRIMIR"), QStringLiteral("S"));
                return true;
            });
        // Without this row the window opens with a message; the last test deletes it to see that.
        db.exec(QStringLiteral("INSERT INTO PARGEROBS (ANO) VALUES (?)"), {PayrollCompany::kYear});
        // Employees 1 and 2 are in establishment 1 and 3 is in establishment 2, so limiting the
        // employees to 2 leaves two rows.
        receipt(QDate(2024, 3, 31), 1, 1, "E", "S", {100});
        receipt(QDate(2024, 3, 31), 1, 2, "E", "S", {200});
        receipt(QDate(2024, 3, 31), 2, 3, "L", "S", {300});
    }
    void TearDown() override { setSessionRightsLookup({}); }
    void showAndWait(QWidget &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    // Tab is what confirms a range: the browse opens or changes when a limit is left, not when its
    // text is set.
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        e->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        e->selectAll();
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(ReceiptsListingWindowTest, RangeChecksAndThePreviewKeepTheBrowse)
{
    zz::ReceiptsListingWindow w(db, report);
    showAndWait(w);
    EXPECT_TRUE(messages.shown.isEmpty()); // PARGEROBS is there
    // The month comes from the working date, 31/03/2024.
    EXPECT_EQ(w.controls().monthFrom->value(), 3);
    EXPECT_EQ(w.controls().establishmentFrom->text(), QStringLiteral("1"));
    EXPECT_EQ(w.controls().establishmentTo->text(), QStringLiteral("2"));
    EXPECT_EQ(w.controls().receipts->model()->rowCount(), 0); // opens when a range is confirmed

    typeAndLeave(w.controls().establishmentFrom, QStringLiteral("0"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("Estabelecimento Inválido !!!"));
    typeAndLeave(w.controls().establishmentFrom, QStringLiteral("1"));
    typeAndLeave(w.controls().establishmentTo, QStringLiteral("2"));
    // Still the one message from the refused 0, so the two good values raised none.
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(w.controls().receipts->model()->rowCount(), 3);
    typeAndLeave(w.controls().employeeTo, QStringLiteral("0"));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("Código de Funcionário Inválido !!!"));
    typeAndLeave(w.controls().employeeTo, QStringLiteral("2"));
    EXPECT_EQ(w.controls().receipts->model()->rowCount(), 2);

    // The navigator under the grid moves through the browse.
    const auto press = [&w](const char *text) {
        // Finds the button by its text among the visible ones; a missing button is reported as a
        // failure instead of passing unnoticed.
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == QLatin1String(text) && b->isVisible())
                return b->click();
        ADD_FAILURE() << "no visible button " << text;
    };
    // Two rows are in the browse, so the last is index 1 and the first index 0.
    press(">|");
    EXPECT_EQ(w.controls().receipts->currentIndex().row(), 1);
    press("<");
    EXPECT_EQ(w.controls().receipts->currentIndex().row(), 0);
    press(">");
    EXPECT_EQ(w.controls().receipts->currentIndex().row(), 1);
    press("|<");
    EXPECT_EQ(w.controls().receipts->currentIndex().row(), 0);

    // Stays empty when the preview is never called, which the ASSERT after the click catches.
    std::optional<report::PageModel> printed;
    // Takes the place of the real preview and runs during the click, while the browse is closed.
    w.setPreview([&](const report::PageModel &m) {
        printed = m;
        EXPECT_EQ(w.controls().receipts->model()->rowCount(), 0); // the browse is closed meanwhile
    });
    // Row 1 is chosen on purpose: a browse that merely reopened would not show that the old
    // position was restored.
    w.controls().receipts->setCurrentIndex(w.controls().receipts->model()->index(1, 0));
    w.controls().print->click();
    ASSERT_TRUE(printed.has_value());
    EXPECT_TRUE(printed->allTexts().contains(QStringLiteral("Funcionário 2")));
    // The page follows the range on screen, which ends at employee 2.
    EXPECT_FALSE(printed->allTexts().contains(QStringLiteral("Funcionário 3")));
    EXPECT_EQ(w.controls().receipts->model()->rowCount(), 2);
    EXPECT_EQ(w.controls().receipts->currentIndex().row(), 1);
    EXPECT_EQ(w.controls().employeeTo->text(), QStringLiteral("2"));
    EXPECT_EQ(w.selection().codigo2, 2);
}

TEST_F(ReceiptsListingWindowTest, WithoutTheCompanyIdentificationItSaysSoAndStaysUsable)
{
    // Has to come before the window is built, since the check is made as it opens.
    db.exec(QStringLiteral("DELETE FROM PARGEROBS"));
    zz::ReceiptsListingWindow w(db, report);
    showAndWait(w);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first(), QStringLiteral("Ainda não parametrizou a Identificação da Empresa"));
    EXPECT_TRUE(w.isVisible());
}
