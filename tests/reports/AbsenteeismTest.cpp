// Absenteeism by cost centre: the run's rows, its stops, the window and its report.
#include "reports/jobs/Absenteeism.h"
#include "data/Database.h"
#include "data/Session.h"
#include "platform/Messages.h"
#include "platform/report/PageModel.h"
#include "reports/core/ReceiptSelectionRules.h"
#include "reports/store/ReceiptSelectionStore.h"
#include "reports/ui/CostCentreAbsenteeismWindow.h"
#include "reports/ui/reports/CostCentreAbsenteeismReport.h"
#include "shell/jobs/Rights.h"
#include "tests/reports/ReportsCompany.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace zz::reports;
using zz::test::ReportsCompany;

namespace {

// Amount first, then the hours: justified paid, justified unpaid, unjustified paid, unjustified
// unpaid, and extra. The order is that of the SELECT in row(), and the expected values are given
// by position, so the two must change together.
struct Hrs
{
    double valor, jRem, jnRem, ijRem, ijnRem, extras;
};

// A company with one transaction code per kind of absence or payment, plus short ways to add
// workers and receipts and to read back the rows a run wrote.
class AbsenteeismCompany : public ReportsCompany
{
public:
    // One receipt line. The two amounts come last and default to zero, so a line that only counts
    // days or hours can leave them out.
    struct L
    {
        int trsnro;
        double qtd;
        const char *unit;
        double abono = 0;
        double desconto = 0;
    };

    AbsenteeismCompany()
    {
        addTransaction(50, "D", 4, "FJ");  // justified, unpaid, in days
        addTransaction(51, "E", 4, "FI");  // unjustified, paid
        addTransaction(52, "A", 2, "HN");  // night hours
        addTransaction(53, "D", 14, "FI"); // whole month
        addTransaction(54, "E", 14, "FI"); // whole month, paid
        addTransaction(55, "A", 1, "PR");  // a premium
        addTransaction(56, "A", 16, "EX"); // overtime
    }

    // The working week is fixed at five days, so the hours of one day are the weekly hours divided
    // by 5: 40 gives 8, and 37.5 gives 7.5.
    void worker(int codigo, const char *centre, double weeklyHours = 40, int estabel = 1)
    {
        employee(codigo, centre, 3, "E", estabel);
        company->exec(
            QStringLiteral("UPDATE FUNC SET HORASSEMANA = ?, DIASSEMANA = 5 WHERE ESTABEL = ? AND CODIGO = ?"),
            {weeklyHours, estabel, codigo});
    }

    // The receipt is created without lines and its own are inserted afterwards, so a test controls
    // quantity and unit exactly. The working days matter to the whole-month codes, and "N" in
    // fechado leaves the receipt open. The date is a day of March 2024, the month of kMarch.
    int slip(int funcNro, const std::vector<L> &lines, int diasUteis = 21, const char *fechado = "S", int day = 28)
    {
        const int rec = receipt(funcNro, {}, Taxes{}, "E", QDate(2024, 3, day), fechado);
        company->exec(QStringLiteral("UPDATE RECIBOMAS SET DIASUTEIS = ? WHERE RECNRO = ?"), {diasUteis, rec});
        for (const L &l : lines)
            company->exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, ABONO, DESCONTO, QTD, UNIDADE) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
                          {rec, l.trsnro, l.abono, l.desconto, l.qtd, QString::fromLatin1(l.unit)});
        return rec;
    }

    // (user, centre, transaction) -> its amounts; nullopt when there is no row.
    std::optional<Hrs> row(const char *user, const char *centre, int trsnro)
    {
        // Year, month and establishment are fixed to those of kMarch, so rows written for any
        // other selection read as missing.
        QSqlQuery q = company->query(
            QStringLiteral("SELECT VALOR, HRSFALTAJREM, HRSFALTAJNREM, HRSFALTAIJREM, HRSFALTAIJNREM, HRSEXTRAS "
                           "FROM ABSENTDET WHERE UTIL = ? AND ANO = '2024' AND MES = 3 AND ESTABEL = 1 AND CCUSTO = ? "
                           "AND TRSNRO = ?"),
            {QString::fromLatin1(user), QString::fromLatin1(centre), trsnro});
        // No row and a row of zeros are different results, and the tests check both.
        if (!q.next())
            return std::nullopt;
        return Hrs{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
                   q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()};
    }
};

const AbsenteeismSelection kMarch{QStringLiteral("2024"), 3, 1};

void expectRow(const std::optional<Hrs> &got, const Hrs &want)
{
    // A failed ASSERT leaves only this helper, which is enough to avoid reading an empty optional;
    // the calling test goes on to its next check.
    ASSERT_TRUE(got.has_value());
    EXPECT_DOUBLE_EQ(got->valor, want.valor);
    EXPECT_DOUBLE_EQ(got->jRem, want.jRem);
    EXPECT_DOUBLE_EQ(got->jnRem, want.jnRem);
    EXPECT_DOUBLE_EQ(got->ijRem, want.ijRem);
    EXPECT_DOUBLE_EQ(got->ijnRem, want.ijnRem);
    EXPECT_DOUBLE_EQ(got->extras, want.extras);
}

} // namespace

TEST(Absenteeism, ClassesHoursAndMoneyPerCentreAndTotals)
{
    AbsenteeismCompany c;
    c.worker(5, "CC1");
    c.worker(6, "CC1", 37.5);
    c.worker(7, "CC2");
    // At 8 hours a day, the 2 days of code 50 become 16 hours; the 10 night hours are already
    // hours and are taken as they stand.
    c.slip(5, {{50, 2, "Dias", 0, 80}, {52, 10, "Hrs", 45, 0}, {1, 22, "Dias", 1000, 0}, {55, 0, "", 50, 0}});
    c.slip(6, {{51, 1, "Dias"}, {50, 1, "Dias", 0, 37.5}, {53, 0, ""}, {54, 0, ""}});
    c.slip(7, {{53, 0, "", 0, 900}, {54, 0, ""}, {56, 3, "Hrs", 30, 0}});
    c.slip(7, {{50, 5, "Dias", 0, 200}}, 21, "N", 27); // an open receipt is not read

    const AbsenteeismResult r = runAbsenteeism(*c.company, QStringLiteral("ANA"), kMarch);
    ASSERT_TRUE(r.done) << r.stop.toStdString();
    // Four receipts exist, but the open one is not counted.
    EXPECT_EQ(r.receipts, 3);

    // Two employees of one centre share the row; "E" at 37.5 h is paid unjustified 7.5.
    expectRow(c.row("ANA", "CC1", 50), {80 + 37.5, 0, 16 + 7.5, 0, 0, 0});
    // One day at 37.5 / 5 hours; the line carried no money, so the amount stays zero.
    expectRow(c.row("ANA", "CC1", 51), {0, 0, 0, 7.5, 0, 0});
    expectRow(c.row("ANA", "CC1", 52), {45, 0, 0, 0, 0, 10});
    // Whole month: 21 days x 7.5 h of type "D"; the paid one adds nothing but keeps a row.
    expectRow(c.row("ANA", "CC1", 53), {0, 0, 0, 0, 157.5, 0});
    expectRow(c.row("ANA", "CC1", 54), {0, 0, 0, 0, 0, 0});
    // A 40-hour week gives 21 x 8 = 168 hours, and the deduction of 900 is stored as a positive
    // amount.
    expectRow(c.row("ANA", "CC2", 53), {900, 0, 0, 0, 168, 0});
    expectRow(c.row("ANA", "CC2", 56), {30, 0, 0, 0, 0, 3});
    // A premium makes a row of zeros; the base salary (VB) makes none.
    expectRow(c.row("ANA", "CC1", 55), {0, 0, 0, 0, 0, 0});
    EXPECT_FALSE(c.row("ANA", "CC1", 1));
    // "TOTAIS" sums the centres.
    expectRow(c.row("ANA", "TOTAIS", 53), {900, 0, 0, 0, 157.5 + 168, 0});
    // Equal to the CC1 row: 80 + 37.5 in money and 16 + 7.5 in hours. The only code 50 line of CC2
    // is on the open receipt, so its 200 would show here if that receipt were read.
    expectRow(c.row("ANA", "TOTAIS", 50), {117.5, 0, 23.5, 0, 0, 0});
    // One header for each of CC1, CC2 and TOTAIS.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM ABSENTMAS WHERE UTIL = 'ANA'")), 3);
    EXPECT_EQ(
        c.company->scalar(QStringLiteral("SELECT CCUSTODESIGN FROM ABSENTMAS WHERE CCUSTO = 'TOTAIS'")).toString(),
        kTotaisDesign);
    EXPECT_TRUE(r.noWeeklyHours.empty());
}

TEST(Absenteeism, AmountsAreWrittenAsTheirExactSums)
{
    // 0.1 + 0.2 added as doubles is 0.30000000000000004, which a float column keeps.
    AbsenteeismCompany c;
    c.worker(5, "CC1");
    c.worker(6, "CC1");
    c.slip(5, {{56, 1, "Hrs", 0.1, 0}});
    c.slip(6, {{56, 2, "Hrs", 0.2, 0}});
    ASSERT_TRUE(runAbsenteeism(*c.company, QStringLiteral("ANA"), kMarch).done);
    // Compared exactly on purpose: EXPECT_DOUBLE_EQ allows a few units in the last place and would
    // accept 0.30000000000000004.
    EXPECT_EQ(c.row("ANA", "CC1", 56)->valor, 0.3);
    EXPECT_EQ(c.row("ANA", "TOTAIS", 56)->valor, 0.3);
}

TEST(Absenteeism, HoursAreWrittenAndSummedAsComputed)
{
    // 37.33 weekly hours: 7.466 a day, which two decimals a line would make 7.47.
    AbsenteeismCompany c;
    c.worker(5, "CC1", 37.33);
    c.worker(6, "CC1", 37.33);
    c.slip(5, {{53, 0, ""}, {50, 1, "Dias"}}, 22);
    c.slip(6, {{50, 1, "Dias"}}, 22);
    ASSERT_TRUE(runAbsenteeism(*c.company, QStringLiteral("ANA"), kMarch).done);
    // There is a single centre, so its row and the total must hold the same figures.
    for (const char *centre : {"CC1", "TOTAIS"}) {
        SCOPED_TRACE(centre);
        // 22 x 7.466 = 164.252; rounding the day to 7.47 first would give 164.34.
        EXPECT_NEAR(c.row("ANA", centre, 53)->ijnRem, 164.252, 1e-9); // 22 days
        // 2 x 7.466 = 14.932, where two rounded lines would add up to 14.94.
        EXPECT_NEAR(c.row("ANA", centre, 50)->jnRem, 14.932, 1e-9);   // a day each
    }
}

TEST(Absenteeism, StopsKeepTheUsersRowsAndOthersAreUntouched)
{
    AbsenteeismCompany c;
    c.worker(5, "CC1");
    c.slip(5, {{50, 2, "Dias", 0, 80}});
    ASSERT_TRUE(runAbsenteeism(*c.company, QStringLiteral("ANA"), kMarch).done);
    // The same data run for a second user gives that user separate rows.
    ASSERT_TRUE(runAbsenteeism(*c.company, QStringLiteral("RUI"), kMarch).done);

    struct Case
    {
        const char *sql;
        QString stop;
    };
    // Each statement breaks one link that the run follows: from worker to cost centre, from
    // receipt to worker, and from line to transaction.
    const Case cases[] = {
        {"UPDATE FUNC SET CCUSTO = 'XX' WHERE CODIGO = 5", QStringLiteral("CCusto Inexistente, Func Nº : 5")},
        {"UPDATE RECIBOMAS SET FUNCNRO = 9", QStringLiteral("Funcionário Inexistente 9")},
        {"UPDATE RECIBODET SET TRSNRO = 777", QStringLiteral("Transacção Inexistente 777")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.sql);
        // Each case needs the intact data back, or the damage of the first would decide the stop
        // of the next.
        zz::Transaction tx(*c.company); // undone when it goes out of scope
        c.company->exec(QString::fromLatin1(k.sql));
        const AbsenteeismResult r = runAbsenteeism(*c.company, QStringLiteral("ANA"), kMarch);
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.stop, k.stop);
        // Read after the stop and before the rollback, so it shows that the failed run itself left
        // the earlier row in place.
        expectRow(c.row("ANA", "CC1", 50), {80, 0, 16, 0, 0, 0});
    }
    // A new run of one user leaves the other's rows.
    c.company->exec(QStringLiteral("UPDATE RECIBODET SET QTD = 1"));
    ASSERT_TRUE(runAbsenteeism(*c.company, QStringLiteral("ANA"), kMarch).done);
    // One day now gives 8 hours; the amount on the line was not changed, so it is still 80. RUI
    // keeps the 16 hours of the earlier run.
    expectRow(c.row("ANA", "CC1", 50), {80, 0, 8, 0, 0, 0});
    expectRow(c.row("RUI", "CC1", 50), {80, 0, 16, 0, 0, 0});
}

TEST(Absenteeism, ZeroWeeklyHoursCountHoursOnlyAndNameTheEmployeeOnce)
{
    AbsenteeismCompany c;
    c.worker(5, "CC1", 0);
    // Codes 50 and 53 both need the hours of a day, which are zero here, yet the worker is listed
    // once.
    c.slip(5, {{50, 2, "Dias", 0, 80}, {53, 0, ""}, {52, 4, "Hrs", 20, 0}});
    const AbsenteeismResult r = runAbsenteeism(*c.company, QStringLiteral("ANA"), kMarch);
    // Missing weekly hours are reported beside the result and do not stop the run.
    ASSERT_TRUE(r.done);
    EXPECT_EQ(r.noWeeklyHours, std::vector<int>{5});
    EXPECT_EQ(noWeeklyHoursText(r.noWeeklyHours),
              QStringLiteral("O Funcionário 5 não tem horas semanais definidas ..."));
    // Two days of zero hours add no time, but the 80 deducted still counts.
    expectRow(c.row("ANA", "CC1", 50), {80, 0, 0, 0, 0, 0});
    expectRow(c.row("ANA", "CC1", 52), {20, 0, 0, 0, 0, 4});
}

namespace {

// Fixture for the window tests: it fills the global session, answers the rights lookup and records
// messages, so no dialog or user is needed. Previews land in a list through the sink that a test
// installs.
class AbsenteeismWindow : public ::testing::Test
{
protected:
    AbsenteeismCompany c;
    zz::MessageRecorder messages;
    // Read at each lookup, so a test can change it before it opens the window.
    QString printRight = QStringLiteral("S");
    QList<zz::report::PageModel> previews;

    void SetUp() override
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = ReportsCompany::kYear;
        s.DataProc = QDateTime(QDate(2024, 3, 31), QTime(0, 0));
        s.UtilActual = QStringLiteral("ANA");
        s.EmpNomActual = QStringLiteral("Empresa Demo");
        zz::setSessionRightsLookup([this](const QString &, const QString &chapter, const QString &program,
                                          const QString &, zz::RightsFlags *row) {
            // Only this chapter and program are granted a row; a lookup under any other name finds
            // no rights, which also pins the names the window asks for.
            if (chapter != QLatin1String("Relatorios") || program != QLatin1String("Analise Absentismo P/C.Custo"))
                return false;
            row->insert(QStringLiteral("IMPRIMIR"), printRight);
            return true;
        });
    }
    // The lookup holds a pointer to this fixture, so it has to be removed before the fixture is
    // destroyed.
    void TearDown() override { zz::setSessionRightsLookup({}); }
};

// The inner editor of a spin box. It lets a test leave the field blank, which setValue cannot do.
QLineEdit *spinText(QSpinBox *s) { return s->findChild<QLineEdit *>(); }

} // namespace

TEST_F(AbsenteeismWindow, SetsUpFromTheOpenMonthAndPrintsAPagePerCentre)
{
    c.worker(5, "CC1");
    c.worker(7, "CC2");
    c.slip(5, {{50, 2, "Dias", 0, 80}});
    c.slip(7, {{56, 3, "Hrs", 30, 0}, {53, 0, ""}});
    CostCentreAbsenteeismWindow w(*c.company);
    // Collects the report's pages, so the test can read their texts and count the reports.
    w.previewSink = [&](const zz::report::PageModel &m) { previews << m; };
    w.runFormActivate();
    EXPECT_TRUE(w.controls().preview->isVisibleTo(&w));
    EXPECT_EQ(w.controls().month->value(), 3);
    EXPECT_EQ(w.controls().monthName->text(), QStringLiteral("Março"));
    EXPECT_EQ(w.controls().establishmentName->text(), QStringLiteral("Sede"));

    // Only the text is emptied, as when a user clears the field.
    spinText(w.controls().month)->setText(QString());
    EXPECT_FALSE(w.checkMonth());
    w.controls().month->setValue(3);
    spinText(w.controls().month)->setText(QStringLiteral("3"));
    w.controls().establishment->setText(QStringLiteral("9"));
    EXPECT_FALSE(w.checkEstablishmentField());
    w.print();
    // The establishment message comes twice: once from the field check, and again from print(),
    // which repeats the check and gives up before any preview.
    EXPECT_EQ(messages.shown,
              (QStringList{QStringLiteral("Mês Inválido"), kMsgEstabInexistente, kMsgEstabInexistente}));
    EXPECT_TRUE(previews.isEmpty());
    messages.shown.clear();

    w.controls().establishment->setText(QStringLiteral("1"));
    w.print();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(previews.size(), 1);
    const auto &pages = previews[0].pages;
    ASSERT_EQ(pages.size(), 3u); // CC1, CC2, TOTAIS
    const QStringList first = pages[0].textsInOrder();
    EXPECT_TRUE(first.contains(QStringLiteral("Período : Março/2024")));
    EXPECT_TRUE(first.contains(QStringLiteral("F.J.N/Rem")));
    EXPECT_TRUE(first.contains(QStringLiteral("16"))) << first.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("16,0")));
    const QStringList totals = pages[2].textsInOrder();
    EXPECT_TRUE(totals.contains(QStringLiteral("Totais da Empresa")));
    // The 21 x 8 hours of the whole-month code, carried from the CC2 worker to the totals page.
    EXPECT_TRUE(totals.contains(QStringLiteral("168,0")));
    EXPECT_TRUE(totals.contains(QStringLiteral("3,0")));
    EXPECT_TRUE(totals.contains(QStringLiteral("Empresa Demo")));

    // A stop shows its message and no report.
    c.company->exec(QStringLiteral("UPDATE FUNC SET CCUSTO = 'XX' WHERE CODIGO = 5"));
    w.print();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("CCusto Inexistente, Func Nº : 5")});
    // Still the one preview from the earlier successful print.
    EXPECT_EQ(previews.size(), 1);
}

TEST_F(AbsenteeismWindow, WithoutPrintRightOrParameters)
{
    printRight = QStringLiteral("N");
    {
        CostCentreAbsenteeismWindow w(*c.company);
        w.runFormActivate();
        EXPECT_FALSE(w.controls().preview->isVisibleTo(&w));
    }
    // Without the general parameters, opening the window gives a message. As the list is compared
    // whole, it also shows that the window without print right opened silently.
    c.company->exec(QStringLiteral("DELETE FROM PARGER"));
    CostCentreAbsenteeismWindow w(*c.company);
    w.runFormActivate();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Parâmetros Gerais Inexistentes")});
}
