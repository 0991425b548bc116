// The map and the payment sheet, read from their page models; and the window's road:
// run, file, previews.
#include "data/Session.h"
#include "data/UserWorkRows.h"
#include "legalmaps/jobs/SocialSecurityMap.h"
#include "legalmaps/ui/SocialSecurityMapWindow.h"
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "tests/legalmaps/SocialSecurityFixture.h"
#include "tests/support/PrintedText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zz::legalmaps;
using zz::report::Page;
using zz::report::PageModel;

namespace {

// The texts printed on the line of the given text, left to right, empty ones left out.
QStringList lineOf(const Page &page, const QString &text, int occurrence = 0)
{
    // The match is on the whole text, so " P" with its blank differs from "P". The pointers refer
    // to items of the page, which has to outlive this call.
    std::vector<const zz::report::TextItem *> hits;
    for (const auto &t : page.texts)
        if (t.text == text)
            hits.push_back(&t);
    // A text that is not there gives an empty list. Callers then use value() and mid(), which
    // accept an index past the end, so the expectation fails with a readable difference instead of
    // a crash.
    if (static_cast<int>(hits.size()) <= occurrence)
        return {};
    // Texts belong to one line when their tops agree within 0.01, which allows for rounding in the
    // positions. They are sorted by left edge afterwards, as the order in which they were placed
    // on the page need not follow the columns.
    const double top = hits[static_cast<size_t>(occurrence)]->rect().top();
    std::vector<const zz::report::TextItem *> line;
    for (const auto &t : page.texts)
        if (std::abs(t.rect().top() - top) < 0.01 && !t.text.isEmpty())
            line.push_back(&t);
    std::sort(line.begin(), line.end(), [](auto *a, auto *b) { return a->rect().left() < b->rect().left(); });
    QStringList out;
    for (auto *t : line)
        out << t->text;
    return out;
}

// Reports are laid out from the work rows already stored for the user. A test therefore either
// runs the map first or puts totals straight into the table with the helper below. The recorder
// takes the place of message boxes: it keeps what was shown and supplies the answers to questions.
class SocialSecurityReports : public ::testing::Test, public zz::test::SocialSecurityCompany
{
protected:
    zz::MessageRecorder messages;
    MapReportContext context()
    {
        return {QStringLiteral("ANA"),   3, kOpenMonth, kYear, QStringLiteral("Empresa Exemplo"),
                QStringLiteral("Rodapé")};
    }
    // Fills the totals without a run, so the number of regimes can be chosen freely. Regime i has
    // 1000 x i in remuneration and 100.10 x i to pay.
    void totals(int regimes)
    {
        std::vector<QVariantList> rows;
        // The contribution is deliberately not 10 % of the remuneration: regime 6 has 6000.00 and
        // 600.60, not 600.00. A report that worked it out again, instead of printing the stored
        // value, would be noticed. The values must stay in the order of the column list below.
        for (int i = 1; i <= regimes; ++i)
            rows.push_back({QStringLiteral("R3"), QStringLiteral("12345678901"), i, 1000.0 * i, QStringLiteral("0"),
                            100.10 * i, QStringLiteral("0"), 10.0, i});
        zz::replaceUserRows(*company, QStringLiteral("ANA"),
                            {{QStringLiteral("MAPACAIXAR3"),
                              {QStringLiteral("TIPREG"), QStringLiteral("NUMCONT"), QStringLiteral("CAIXAPREV"),
                               QStringLiteral("TOTREM"), QStringLiteral("SINREM"), QStringLiteral("TOTCON"),
                               QStringLiteral("SINCOM"), QStringLiteral("TAXA"), QStringLiteral("TOTREGS")},
                              rows}});
    }
};

} // namespace

TEST_F(SocialSecurityReports, MapPrintsAnEmployeeOnceThenDittoMarks)
{
    // Gives Ana a third nature. Her lines then fall under P, F and N with 1000, 50 and 20, which
    // is enough to see the data printed once and ditto marks on two lines.
    addTransaction(60, "A", 1, "SN");
    company->exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET NATREM = 'N' WHERE CODIGO = 60"));
    addWorker(3, 7, QStringLiteral("Ana"));
    const int a = addReceipt(3, 7);
    addLine(a, 1, 1000, 0);
    addLine(a, 30, 50, 0);
    addLine(a, 60, 20, 0);
    addWorker(3, 8, QStringLiteral("Bruno"), QStringLiteral("22233344455"), QDate(1975, 5, 6));
    // Bruno has an absence and no salary, so both his days and his amount are negative: 1 and
    // 30,00, each followed by a "-" in its own column.
    addLine(addReceipt(3, 8), 40, 0, 30, 1);
    // The values are matched to the fields by position, so a field added in the middle of the
    // request would shift them. The range 0 to 999999999 takes in the regimes of the test company.
    SocialSecurityRequest rq{QStringLiteral("ANA"), kYear, kOpenMonth, 3, 0, 999999999, false};
    ASSERT_TRUE(runSocialSecurityMap(*company, rq).complete());

    const PageModel m = SocialSecurityMapReport::layout(*company, context());
    ASSERT_EQ(m.pageCount(), 1);
    const Page &p = m.pages.front();
    EXPECT_TRUE(zz::test::textsRunningTogether(p).isEmpty())
        << zz::test::textsRunningTogether(p).join('|').toStdString();
    EXPECT_TRUE(p.findText(QStringLiteral("Segurança Social")));
    EXPECT_TRUE(p.findText(QStringLiteral("Referente ao Mês : Março/2024")));
    EXPECT_TRUE(p.findText(QStringLiteral("Nº Contrib. Seg.Social : 12345678901")));
    EXPECT_TRUE(p.findText(QStringLiteral("N.I.F. : 500000000")));
    for (const char *footer : {"Empresa : ", "Empresa Exemplo", "Página :", "Rodapé"})
        EXPECT_TRUE(p.findText(QString::fromUtf8(footer))) << footer;
    const QString nameDitto =
        QString(9, QLatin1Char(' ')) + QLatin1Char('"') + QString(9, QLatin1Char(' ')) + QLatin1Char('"');
    // Natures in order: " F" first prints the data, " N" and " P" ditto marks.
    EXPECT_EQ(lineOf(p, QStringLiteral(" P")),
              (QStringList{QStringLiteral("12345678901"), QStringLiteral("11122233344"), QStringLiteral("  \""),
                           QStringLiteral("   \""), nameDitto, QStringLiteral("\""), QStringLiteral("/"),
                           QStringLiteral("/"), QStringLiteral(" \" "), QStringLiteral(" P"), QStringLiteral("30"),
                           QStringLiteral("0"), QStringLiteral("1.000,00"), QStringLiteral("0")}));
    // Position 4 is the name, after the employer's number, the beneficiary's number, the
    // establishment and the employee number. The first two are printed in full on ditto lines as
    // well.
    EXPECT_EQ(lineOf(p, QStringLiteral(" N")).value(4), nameDitto);
    // Skips the two long numbers. The birth date is three texts with slashes between them, day
    // first: 04/07/1980 is the fourth of July, the same date the file writes as 19800704.
    EXPECT_EQ(lineOf(p, QStringLiteral(" F")).mid(2, 9),
              (QStringList{QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("Ana"), QStringLiteral("04"),
                           QStringLiteral("/"), QStringLiteral("07"), QStringLiteral("/"), QStringLiteral("1980"),
                           QStringLiteral(" F")}));
    EXPECT_EQ(lineOf(p, QStringLiteral("Bruno")).mid(2, 3),
              (QStringList{QStringLiteral("3"), QStringLiteral("8"), QStringLiteral("Bruno")}));
    EXPECT_EQ(lineOf(p, QStringLiteral("Bruno")).mid(11),
              (QStringList{QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("30,00"), QStringLiteral("-")}));
    // The regime's totals: 1070 - 30 = 1040.00 at 34.75 %.
    EXPECT_EQ(
        lineOf(p, QStringLiteral("1.040,00")),
        (QStringList{QStringLiteral("12345678901"), QStringLiteral("1.040,00"), QStringLiteral("0"),
                     QStringLiteral("34,75"), QStringLiteral("361,40"), QStringLiteral("0"), QStringLiteral("4")}));
}

// A name of the most characters a name holds stays in its column, the titles stand apart, and each
// total's sign sits in its own column under "S", not after the amount.
TEST_F(SocialSecurityReports, MapKeepsEachTextInItsColumn)
{
    const QString name = QStringLiteral("MARIA DA CONCEIÇÃO DOS SANTOS ALBUQUERQU");
    ASSERT_EQ(name.size(), 40); // the most FUNC.NOME holds
    addWorker(3, 7, name);
    addLine(addReceipt(3, 7), 1, 1000, 0);
    SocialSecurityRequest rq{QStringLiteral("ANA"), kYear, kOpenMonth, 3, 0, 999999999, false};
    ASSERT_TRUE(runSocialSecurityMap(*company, rq).complete());

    const PageModel m = SocialSecurityMapReport::layout(*company, context());
    ASSERT_EQ(m.pageCount(), 1);
    const Page &p = m.pages.front();
    EXPECT_TRUE(zz::test::textsRunningTogether(p).isEmpty())
        << zz::test::textsRunningTogether(p).join('|').toStdString();
    const zz::report::TextItem *printed = p.findText(name);
    const zz::report::TextItem *birth = p.findText(QStringLiteral("Data Nasc."));
    ASSERT_TRUE(printed && birth);
    // A name that wraps may use the full width of its box, so the box's right edge counts. One
    // that does not wrap can run past its box, and there the printed ink itself has to be
    // measured.
    const double nameEnd = printed->style().wrap ? printed->rect().right() : zz::test::inkSpan(*printed).second;
    EXPECT_LT(nameEnd, zz::test::inkSpan(*birth).first);
    // The heading "S" has to appear twice, once after each total. If a sign column were joined to
    // its amount, one of these texts would be missing or changed.
    EXPECT_EQ(lineOf(p, QStringLiteral("Total Remunerações")),
              (QStringList{QStringLiteral("Nº Contribuinte"), QStringLiteral("Total Remunerações"), QStringLiteral("S"),
                           QStringLiteral("Taxa %"), QStringLiteral("Total Contribuições"), QStringLiteral("S"),
                           QStringLiteral("Tot.Registos")}));
}

TEST_F(SocialSecurityReports, EveryRegimeIsPrintedAndPaid)
{
    totals(6);
    const PageModel map = SocialSecurityMapReport::layout(*company, context());
    // With six regimes the map may take more than one page, so each total is looked for in the
    // whole model. The payment sheet, by contrast, has to fit them on a single page.
    for (int i = 1; i <= 6; ++i)
        EXPECT_GE(map.pageOf(zz::Format::money(1000.0 * i)), 0) << i;
    const PageModel sheet = SocialSecurityMapSummary::layout(*company, context());
    ASSERT_EQ(sheet.pageCount(), 1);
    const Page &p = sheet.pages.front();
    EXPECT_EQ(lineOf(p, QStringLiteral("6.000,00")),
              (QStringList{QStringLiteral("12345678901"), QStringLiteral("6.000,00"), QStringLiteral("10,00"),
                           QStringLiteral("600,60"), QStringLiteral("6")}));
    // 100.10 x (1 + ... + 6) = 2102.10
    EXPECT_EQ(lineOf(p, QStringLiteral("Total a Pagar : ")).value(1), QStringLiteral("2.102,10"));
}

TEST_F(SocialSecurityReports, PaymentSheetWithAnUnknownPostalCodeStillPrints)
{
    company->exec(
        QStringLiteral("UPDATE ESTABEL SET CODPOSTAL = '4000-999', ACTPRINCIPAL = 'Comércio', TELCODZONA = '22', "
                       "TELEFONE1 = '123' WHERE CODIGO = 3"));
    // An unknown postal code is told to the user once, with a beep, and the sheet is still laid
    // out. No map was run here, so there are no totals and the amount to pay prints as 0,00.
    const PageModel sheet = SocialSecurityMapSummary::layout(*company, context());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Código Postal Inexistente c/ o nº : 4000-999")});
    EXPECT_EQ(messages.beeps, 1);
    ASSERT_EQ(sheet.pageCount(), 1);
    const Page &p = sheet.pages.front();
    EXPECT_TRUE(p.findText(QStringLiteral("Actividade : ")));
    EXPECT_TRUE(p.findText(QStringLiteral("Telefone : ")));
    EXPECT_TRUE(p.findText(QStringLiteral("Nome da Empresa : Estabelecimento 3")));
    EXPECT_EQ(lineOf(p, QStringLiteral("Total a Pagar : ")).value(1), QStringLiteral("0,00"));

    // Emptied so that the next check sees the messages of the second layout alone.
    messages.shown.clear();
    company->exec(
        QStringLiteral("INSERT INTO SQSSALSTANDARD.CODPOSTAL (CODIGO, DESIGNACAO) VALUES ('4000-999', 'Porto')"));
    // Page is copied, not bound to a reference: the model is a temporary that is gone at the end
    // of this statement. With the code known, the telephone is the zone 22 followed by 123,
    // printed as 22123.
    const Page known = SocialSecurityMapSummary::layout(*company, context()).pages.front();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(known.findText(QStringLiteral("Actividade : Comércio")));
    EXPECT_TRUE(known.findText(QStringLiteral("Telefone : 22123")));
    EXPECT_TRUE(known.findText(QStringLiteral("           4000-999 Porto")));
}

TEST_F(SocialSecurityReports, TheWindowRunsTheMapWritesTheFileAndShowsIt)
{
    QTemporaryDir root;
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", root.path().toUtf8());
    company->exec(QStringLiteral("UPDATE PARGER SET PATHCXAPREV = 'C:\\Velquarisen\\Cxa.Txt' WHERE ANO = ?"), {kYear});
    addWorker(3, 7, QStringLiteral("Ana"));
    addLine(addReceipt(3, 7), 1, 1000, 0);
    // The session is shared by the whole process, and the window takes its month from it. Year,
    // date and user must therefore be set before the window is built.
    zz::Session &s = zz::session();
    s.AnoTrabalho = kYear;
    s.DataProc = QDateTime(kDate, QTime(0, 0));
    s.UtilActual = QStringLiteral("ANA");
    // The lookup answers for one chapter and program and grants printing there; for other programs
    // it finds no row. A change to either name in the window has to be made here too.
    zz::setSessionRightsLookup(
        [](const QString &, const QString &chapter, const QString &program, const QString &, zz::RightsFlags *row) {
            if (chapter != QLatin1String("Mapas Legais") || program != QLatin1String("Mapa da Seguranca Social"))
                return false;
            row->insert(QStringLiteral("IMPRIMIR"), QStringLiteral("S"));
            return true;
        });
    {
        SocialSecurityMapWindow w(*company);
        // Qt reports a child as visible only once its window is shown, so without this the
        // isVisible checks below would fail.
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(w.controls().month->value(), kOpenMonth);
        EXPECT_EQ(w.controls().monthName->text(), QStringLiteral("Março"));
        EXPECT_TRUE(w.controls().process->isVisible());
        EXPECT_FALSE(w.controls().file->isVisible());
        w.controls().establishment->setText(QStringLiteral("3"));

        // Answering no to the question leaves the window as it was: the file button stays hidden,
        // because no map was made.
        messages.answers = {false};
        w.runMap();
        EXPECT_EQ(messages.confirmed, QStringList{QStringLiteral("Processamento Mapa da Caixa !!! Confirma ?")});
        EXPECT_FALSE(w.controls().file->isVisible());

        // A range from 5 to 2 is refused before the question is asked. The later check that
        // confirmed still has one entry covers this run as well as the two with text in a number
        // field.
        w.controls().firstRegime->setText(QStringLiteral("5"));
        w.controls().lastRegime->setText(QStringLiteral("2"));
        w.runMap();
        EXPECT_EQ(messages.shown.value(0), QStringLiteral("Limite Inválido ..."));

        // A field that holds no number says so; nothing runs.
        messages.shown.clear();
        w.controls().firstRegime->setText(QStringLiteral("1A"));
        w.runMap();
        w.controls().firstRegime->setText(QStringLiteral("1"));
        w.controls().establishment->setText(QStringLiteral("X3"));
        w.runMap();
        EXPECT_EQ(messages.shown, (QStringList{QStringLiteral("'1A' não é um número inteiro válido"),
                                               QStringLiteral("'X3' não é um número inteiro válido")}));
        EXPECT_EQ(messages.confirmed.size(), 1);
        w.controls().establishment->setText(QStringLiteral("3"));

        w.controls().firstRegime->setText(QStringLiteral("1"));
        w.controls().lastRegime->setText(QStringLiteral("999999999"));
        messages.answers = {true};
        w.runMap();
        // The buttons for the file, the map and the payment sheet appear after a successful run,
        // which keeps the clerk from printing or writing rows that do not exist yet.
        EXPECT_TRUE(w.controls().file->isVisible());
        EXPECT_TRUE(w.controls().map->isVisible());
        EXPECT_TRUE(w.controls().paymentSheet->isVisible());
        EXPECT_EQ(w.controls().employeeRows->model()->rowCount(), 1);
        EXPECT_EQ(w.controls().establishmentRows->model()->rowCount(), 1);

        w.writeFile();
        EXPECT_EQ(w.controls().pages->currentIndex(), 1);
        const QStringList lines = w.controls().fileText->toPlainText().split(QLatin1Char('\n'));
        // One worker with one nature gives four records, R0 to R3. A line break after the last one
        // would make split return a fifth, empty entry.
        ASSERT_EQ(lines.size(), 4);
        EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("R0RC4008")));
        EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("Cxa.Txt"))));
    }
    // The lookup is global and would otherwise stay in force for later tests. The block above ends
    // first, so the window is gone before its rights are taken away.
    zz::setSessionRightsLookup({});
}
