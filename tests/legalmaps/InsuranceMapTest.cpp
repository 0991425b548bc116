// The insurance map: what each receipt puts in its row, the days worked, the stops that
// leave the user's last map, the copies, and the report's copies and carried totals.
#include "legalmaps/jobs/InsuranceMap.h"
#include "data/Session.h"
#include "install/Installer.h"
#include "legalmaps/ui/InsuranceMapWindow.h"
#include "legalmaps/ui/reports/InsuranceMapReport.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "tests/legalmaps/InsuranceFixture.h"

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zz::legalmaps;

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with a company of its
// own and receipts numbered from 1.
class InsuranceMapTest : public ::testing::Test, public zz::test::InsuranceCompany
{
protected:
    InsuranceRequest request(const QString &user = QStringLiteral("ANA")) const { return {user, kYear, kOpenMonth, 1}; }
    int rowsOf(const QString &table, const QString &user)
    {
        // A table name cannot be a bound parameter, so it is put into the text; the user is bound.
        return count(QStringLiteral("SELECT count(*) FROM %1 WHERE UTIL = ?").arg(table), {user});
    }
    // Sets the captions of the copies that the map prints. A null one asks for no copy, and with
    // both null the report is empty.
    void setCaptions(const QVariant &first, const QVariant &second)
    {
        company->exec(QStringLiteral("UPDATE PARGER SET TRFBANCVIA1 = ?, TRFBANCVIA2 = ? WHERE ANO = ?"),
                      {first, second, kYear});
    }
    InsuranceReportContext context(const QString &user = QStringLiteral("ANA")) const
    {
        // User, year, month and establishment must match those of request(), since the layout is
        // given no rows and has just these to find the stored map by.
        return {user, kYear, kOpenMonth, 1, QStringLiteral("55"), QStringLiteral("Empresa"), QStringLiteral("Rodapé")};
    }
};

} // namespace

TEST_F(InsuranceMapTest, ARowHoldsTheMapsColumnsAndTheDaysWorked)
{
    // Column 1 takes the salary less the absence, 1000.00 - 100.00 = 900.00, and column 2 the
    // commission of 200.00. The statistic, the transaction marked "N" and transaction 80 add
    // nothing to either.
    addInsured(1);
    const int r = addReceipt(1);
    addLine(r, 1, 1000.00);
    // Just the whole days of an absence are taken off: 2.75 counts as 2, and 30 - 2 gives the 28
    // days expected below.
    addLine(r, 40, 100.00, 2.75, "Dias");
    addLine(r, kCommission, 200.00);
    addLine(r, kStatistic, 50.00);
    addLine(r, kNotOnMap, 70.00);
    addLine(r, 80, 30.00);
    // Not on the map: an open receipt, another month's, a liberal professional's.
    addLine(addReceipt(1, kOpenMonth, "N", "E", 27), 1, 1.0);
    addLine(addReceipt(1, 2), 1, 1.0);
    addInsured(2);
    // Employee 2 has no receipt but this one of type "L", so a single row is left for the month.
    addLine(addReceipt(2, kOpenMonth, "S", "L"), 1, 1.0);

    const InsuranceMapRun run = runInsuranceMap(*company, request());
    ASSERT_TRUE(run.complete()) << run.problem.toStdString();
    // An ASSERT, because the next line reads rows[0].
    ASSERT_EQ(run.rows.size(), 1u);
    const InsuranceMapRow &row = run.rows[0];
    EXPECT_EQ(row.column1Cents, 90000);
    EXPECT_EQ(row.column2Cents, 20000);
    EXPECT_EQ(row.days, 28);
    EXPECT_EQ(row.category, QStringLiteral("Escriturário"));
    EXPECT_EQ(run.totalCents, 110000);
    // The run keeps amounts in cents and the tables hold them in euros: 110000 is stored as
    // 1100.0.
    EXPECT_DOUBLE_EQ(company->scalar(QStringLiteral("SELECT SEGUROVALOR FROM SEGUROMAS WHERE UTIL = 'ANA'")).toDouble(),
                     1100.0);
    QSqlQuery q = company->query(QStringLiteral("SELECT VALORCOL1, VALORCOL2, TOTALDIAS, FUNCNOME, FUNCDATANASC "
                                                "FROM SEGURODET WHERE UTIL = 'ANA'"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 900.0);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 200.0);
    EXPECT_EQ(q.value(2).toInt(), 28);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("Funcionário 1"));
    EXPECT_FALSE(q.value(4).isNull());
}

TEST_F(InsuranceMapTest, DaysWorkedFollowTheAbsencesInDaysOrHours)
{
    struct Case
    {
        double weeklyHours;
        double qtd;
        const char *unit;
        int days;
    };
    // A day has HORASSEMANA / 5 hours. 12 h at 8 h a day are 1.5 days, counted as 1, so 29 are
    // left. 58.8 h at 8.4 h are 7 days and must give 23, though neither figure is exact in binary.
    // 31 days of absence give -1, which is not raised to 0. A quantity without a unit takes
    // nothing off, and half a day is less than a whole one.
    const Case cases[] = {{40, 12, "Hrs", 29},  {40, 0, nullptr, 30}, {42, 58.8, "Hrs", 23},
                          {40, 31, "Dias", -1}, {40, 3, "", 30},      {40, 0.5, "Dias", 30}};
    int codigo = 0;
    for (const Case &c : cases) {
        // Employee codes and receipt numbers both rise with the case, and all receipts have the
        // same date, so that run.rows[i] belongs to cases[i].
        addInsured(++codigo);
        company->exec(QStringLiteral("UPDATE FUNC SET HORASSEMANA = ? WHERE CODIGO = ?"), {c.weeklyHours, codigo});
        const int r = addReceipt(codigo);
        addLine(r, 1, 1000.0);
        // A null unit stands for a receipt with no absence line at all, unlike "", which adds a
        // line with an empty unit.
        if (c.unit)
            addLine(r, 40, 10.0, c.qtd, c.unit);
    }
    const InsuranceMapRun run = runInsuranceMap(*company, request());
    ASSERT_TRUE(run.complete()) << run.problem.toStdString();
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(run.rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(run.rows[i].days, cases[i].days) << "case " << i;
}

TEST_F(InsuranceMapTest, AnInactiveSituationPrintsItsDesignationAndNothingElse)
{
    addInsured(1);
    // The missing birth date must not stop the map: the row is written with an invalid date.
    company->exec(QStringLiteral("UPDATE FUNC SET SITEMPRESA = 2, DATANASC = NULL WHERE CODIGO = 1"));
    const int r = addReceipt(1);
    addLine(r, 1, 1000.0);
    addLine(r, 999, 1.0); // not read: an inactive employee's lines are not looked at
    const InsuranceMapRun run = runInsuranceMap(*company, request());
    ASSERT_TRUE(run.complete()) << run.problem.toStdString();
    ASSERT_EQ(run.rows.size(), 1u);
    // The days are 0 and not 30, although the receipt has no absence.
    EXPECT_EQ(run.rows[0].days, 0);
    EXPECT_EQ(run.rows[0].column1Cents + run.rows[0].column2Cents, 0);
    // The observation is the designation of situation 2 in SITEMPR.
    EXPECT_EQ(run.rows[0].observation, QStringLiteral("Baixa prolongada"));
    EXPECT_FALSE(run.rows[0].birth.isValid());
    EXPECT_EQ(run.totalCents, 0);
}

TEST_F(InsuranceMapTest, AStopLeavesTheUsersLastMapAndOtherUsersKeepTheirs)
{
    addInsured(1);
    addLine(addReceipt(1), 1, 1000.0);
    // One caption means one copy, hence the single SEGUROIMPR row counted after each stop.
    setCaptions(QStringLiteral("Original"), QVariant());
    // Both users get a map from the one receipt there is now. These are the rows that the stops
    // below must leave alone.
    ASSERT_TRUE(runInsuranceMap(*company, request(QStringLiteral("ANA"))).complete());
    ASSERT_TRUE(runInsuranceMap(*company, request(QStringLiteral("RUI"))).complete());
    EXPECT_EQ(rowsOf(QStringLiteral("SEGURODET"), QStringLiteral("ANA")), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("SEGURODET"), QStringLiteral("RUI")), 1);

    struct Case
    {
        const char *change;
        const char *undo;
        QString message;
    };
    // Each change breaks a single thing that the map looks up or divides by, and its undo puts
    // that back. Moving employee 1 to code 5 leaves the receipts pointing at a code that no longer
    // exists, hence the message with 1. The last two cases take away the days or the hours a week,
    // without which hours of absence cannot be turned into days.
    const Case cases[] = {
        {"UPDATE FUNC SET CATEGORIA = 9 WHERE CODIGO = 1", "UPDATE FUNC SET CATEGORIA = 1 WHERE CODIGO = 1",
         QStringLiteral("Categoria Inexistente do Funcionário : 1")},
        {"UPDATE FUNC SET SITEMPRESA = 9 WHERE CODIGO = 1", "UPDATE FUNC SET SITEMPRESA = 1 WHERE CODIGO = 1",
         QStringLiteral("Situação na Empresa Invalida, Func.Nº 1")},
        {"UPDATE FUNC SET CODIGO = 5 WHERE CODIGO = 1", "UPDATE FUNC SET CODIGO = 1 WHERE CODIGO = 5",
         QStringLiteral("Funcionário Inexistente 1")},
        {"UPDATE RECIBODET SET TRSNRO = 999 WHERE TRSNRO = 1", "UPDATE RECIBODET SET TRSNRO = 1 WHERE TRSNRO = 999",
         QStringLiteral("Transacção Inexistente 999")},
        {"UPDATE FUNC SET DIASSEMANA = 0 WHERE CODIGO = 1", "UPDATE FUNC SET DIASSEMANA = 5 WHERE CODIGO = 1",
         QStringLiteral("O Funcionário 1 não tem dias de trabalho semanais definidos ...")},
        {"UPDATE FUNC SET HORASSEMANA = 0 WHERE CODIGO = 1", "UPDATE FUNC SET HORASSEMANA = 40 WHERE CODIGO = 1",
         QStringLiteral("O Funcionário 1 não tem horas semanais definidas ...")},
    };
    // An absence in hours needs the hours of a day; one in days does not.
    const int r2 = addReceipt(1, kOpenMonth, "S", "E", 29);
    // This second receipt comes after the first maps. A run that went through would leave two
    // SEGURODET rows, so a count of 1 after a stop shows that the old map is still there.
    addLine(r2, 40, 10.0, 4, "Hrs");
    for (const Case &c : cases) {
        company->exec(QString::fromLatin1(c.change));
        const InsuranceMapRun run = runInsuranceMap(*company, request(QStringLiteral("ANA")));
        // Undone before the checks, so that the next case starts from sound data and meets its own
        // fault alone.
        company->exec(QString::fromLatin1(c.undo));
        EXPECT_EQ(run.problem, c.message);
        EXPECT_EQ(rowsOf(QStringLiteral("SEGURODET"), QStringLiteral("ANA")), 1) << c.change;
        EXPECT_EQ(rowsOf(QStringLiteral("SEGUROMAS"), QStringLiteral("ANA")), 1) << c.change;
        EXPECT_EQ(rowsOf(QStringLiteral("SEGUROIMPR"), QStringLiteral("ANA")), 1) << c.change;
    }
    EXPECT_EQ(rowsOf(QStringLiteral("SEGURODET"), QStringLiteral("RUI")), 1);
    // An absence in days with no weekly figures needs neither.
    company->exec(QStringLiteral("UPDATE RECIBODET SET UNIDADE = 'Dias' WHERE RECNRO = ?"), {r2});
    // The same two zeros that stopped the map above are harmless now that the absence is in days,
    // because no hours have to be divided.
    company->exec(QStringLiteral("UPDATE FUNC SET DIASSEMANA = 0, HORASSEMANA = 0"));
    const InsuranceMapRun run = runInsuranceMap(*company, request(QStringLiteral("ANA")));
    EXPECT_TRUE(run.complete()) << run.problem.toStdString();
    // The completed run replaces the user's map: two rows for the two receipts, not added to the
    // earlier one.
    EXPECT_EQ(rowsOf(QStringLiteral("SEGURODET"), QStringLiteral("ANA")), 2);
}

TEST_F(InsuranceMapTest, EachCaptionIsACopyInAlphabeticalOrderWithItsOwnPagesAndTotals)
{
    // 60 employees of 10.00 and 5.00: more than a page a copy.
    for (int i = 1; i <= 60; ++i) {
        // Each copy must total 60 x 10.00 = 600.00 in column 1, 60 x 5.00 = 300.00 in column 2 and
        // 900.00 in all.
        addInsured(i);
        const int r = addReceipt(i);
        addLine(r, 1, 10.0);
        addLine(r, kCommission, 5.0);
    }
    // Given here in the opposite of alphabetical order, so that the copies would come out the
    // wrong way round if the order of the fields were used.
    setCaptions(QStringLiteral("Original"), QStringLiteral("Duplicado"));
    ASSERT_TRUE(runInsuranceMap(*company, request()).complete());
    const zz::report::PageModel model = InsuranceMapReport::layout(*company, context());
    // Both copies print the same rows and so take the same number of pages, which makes the total
    // even.
    ASSERT_EQ(model.pageCount() % 2, 0);
    const int perCopy = model.pageCount() / 2;
    // With a single page a copy, nothing would be carried from one page to the next and the checks
    // on carried totals would prove little.
    ASSERT_GE(perCopy, 2);
    for (int p = 0; p < model.pageCount(); ++p) {
        const auto &page = model.pages[static_cast<size_t>(p)];
        // The position within the copy decides what a page shows. With 3 pages a copy, pages 0 and
        // 3 are first pages and pages 2 and 5 last ones.
        const bool first = p % perCopy == 0;
        const bool last = p % perCopy == perCopy - 1;
        EXPECT_NE(page.findText(p < perCopy ? QStringLiteral("Duplicado") : QStringLiteral("Original")), nullptr) << p;
        // Page numbers start again at 1 in each copy.
        EXPECT_EQ(page.number, p % perCopy + 1);
        EXPECT_NE(page.findText(QStringLiteral("Transporte ...")), nullptr);
        // Nothing has been added up before the first page, so it brings forward 0,00.
        if (first) {
            EXPECT_NE(page.findText(QStringLiteral("0,00")), nullptr) << p;
        }
        // The last page closes with the totals; the others hand theirs on to the next page.
        EXPECT_NE(page.findText(last ? QStringLiteral("Totais ...") : QStringLiteral("A Transportar ...")), nullptr)
            << p;
        if (last) {
            EXPECT_NE(page.findText(QStringLiteral("600,00")), nullptr) << p;
            EXPECT_NE(page.findText(QStringLiteral("300,00")), nullptr) << p;
            EXPECT_NE(page.findText(QStringLiteral("900,00")), nullptr) << p;
        }
    }
    // The second copy starts again from 0.
    const auto &secondFirst = model.pages[static_cast<size_t>(perCopy)];
    // If the sums ran on from the first copy, this page would bring forward 600,00.
    EXPECT_EQ(secondFirst.findText(QStringLiteral("600,00")), nullptr);
}

TEST_F(InsuranceMapTest, NoCaptionGivesAnEmptyReportAndAnEmptyMonthATotalOfZero)
{
    // No receipt is added in this test, so the month is empty in both halves. Here there is no
    // caption either.
    setCaptions(QVariant(), QVariant());
    InsuranceMapRun run = runInsuranceMap(*company, request());
    ASSERT_TRUE(run.complete());
    EXPECT_TRUE(run.copies.isEmpty());
    // The map's header row is written even when there is nothing to print.
    EXPECT_EQ(rowsOf(QStringLiteral("SEGUROMAS"), QStringLiteral("ANA")), 1);
    EXPECT_DOUBLE_EQ(company->scalar(QStringLiteral("SELECT SEGUROVALOR FROM SEGUROMAS WHERE UTIL = 'ANA'")).toDouble(),
                     0);
    zz::report::PageModel model = InsuranceMapReport::layout(*company, context());
    EXPECT_TRUE(model.allTexts().join(QString()).trimmed().isEmpty()) << model.allTexts().join('|').toStdString();

    // A caption and an empty month: the copy prints with totals of 0.
    setCaptions(QStringLiteral("Original"), QStringLiteral("Original"));
    run = runInsuranceMap(*company, request());
    // Two equal captions make one copy, not two.
    EXPECT_EQ(run.copies, QStringList{QStringLiteral("Original")});
    model = InsuranceMapReport::layout(*company, context());
    ASSERT_EQ(model.pageCount(), 1);
    EXPECT_NE(model.pages[0].findText(QStringLiteral("Totais ...")), nullptr);
    // The month heading prints although the copy has no rows.
    EXPECT_NE(model.pages[0].findText(QStringLiteral("Referente ao Mês : Março/2024")), nullptr);
}

TEST_F(InsuranceMapTest, TheFormChecksTheEstablishmentAndPreviewsOnlyWithThePrintRight)
{
    zz::MessageRecorder messages;
    zz::Session &s = zz::session();
    // The window is given the company alone; year, user and company number come from the session,
    // so they are set before it is built.
    s.AnoTrabalho = kYear;
    s.UtilActual = QStringLiteral("ANA");
    s.EmpNroActual = zz::kDemoCompany;
    for (const bool print : {true, false}) {
        // The lookup answers for this chapter and program alone and returns false for the others.
        // It takes print by value because it stays installed after the lambda expression ends.
        zz::setSessionRightsLookup([print](const QString &, const QString &chapter, const QString &program,
                                           const QString &, zz::RightsFlags *row) {
            if (chapter != QLatin1String("Mapas Legais") || program != QLatin1String("Mapa do Seguro"))
                return false;
            row->insert(QStringLiteral("IMPRIMIR"), print ? QStringLiteral("S") : QStringLiteral("N"));
            return true;
        });
        InsuranceMapWindow w(*company);
        w.show();
        // Lets the window handle its show events before the visibility of its buttons is read.
        QApplication::processEvents();
        EXPECT_EQ(w.controls().preview->isVisible(), print);
        // The button for the file does not depend on the print right.
        EXPECT_TRUE(w.controls().file->isVisible());
    }
    // The lookup would otherwise stay in force, with the print right refused, for the window
    // below.
    zz::setSessionRightsLookup({});

    InsuranceMapWindow w(*company);
    std::vector<zz::report::PageModel> previews;
    // Takes the pages instead of showing them, so the number of previews can be counted.
    w.setPreview([&](const zz::report::PageModel &m) { previews.push_back(m); });
    w.show();
    QApplication::processEvents();
    struct Case
    {
        const char *sql;
        QString message;
    };
    // The changes pile up, as none is undone before the next. The NIF is still missing when the
    // policy is emptied, and both are when the establishment goes, yet one message comes each
    // time. So the form looks for the establishment first, then the policy, then the NIF.
    for (const Case &c :
         {Case{"UPDATE ESTABEL SET NIF = NULL", QStringLiteral("Preencha o NIF do estabelecimento")},
          Case{"UPDATE ESTABEL SET APOLICE = ''", QStringLiteral("Preencha o nº de apólice do estabelecimento")},
          Case{"UPDATE ESTABEL SET CODIGO = 2", QStringLiteral("Estabelecimento Inexistente !!!")}}) {
        company->exec(QString::fromLatin1(c.sql));
        messages.shown.clear();
        w.previewMap();
        EXPECT_EQ(messages.shown, QStringList{c.message});
    }
    EXPECT_TRUE(previews.empty());
    // Puts back all three changes at once, so the same window can now preview.
    company->exec(QStringLiteral("UPDATE ESTABEL SET CODIGO = 1, APOLICE = '55', NIF = '500000000'"));
    messages.shown.clear();
    w.previewMap();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
    EXPECT_EQ(previews.size(), 1u);
}
