// The annual employee consult: a line's hours by the shared absence rule, the run into the
// user's month rows (all or nothing), the chart points and tables, the annual report and the
// window's checks, browse and tabs.
#include "employees/jobs/AnnualConsult.h"
#include "employees/store/AnnualConsultStore.h"
#include "employees/ui/AnnualConsultWindow.h"
#include "employees/ui/reports/AnnualConsultReport.h"
#include "platform/report/PageModel.h"
#include "shell/ui/LineChart.h"
#include "tests/support/ChapterSession.h"
#include "tests/support/ColleagueWrite.h"

#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace zz;
using namespace zz::employees;

namespace {

// Gives each test the same small world in establishment 1: employee 5 is active and employee 6
// dismissed, both with a 40-hour week, and employee 7 is active with no weekly hours. Six
// transactions cover the kinds of payslip line. Tests add payslips, run the consult for the user
// DEMO and read that user's rows in FUNCESTAT; the user OUTRO stands for someone whose rows must
// stay.
class AnnualConsult : public ::testing::Test
{
protected:
    // The session must be declared before the reference below, which points to the database it
    // owns.
    test::ChapterSession s{QStringLiteral("Funcionarios")};
    Database &db = s.db();
    const QString user = QStringLiteral("DEMO");
    // Raised before use, so the first payslip of a test gets 9001.
    int next = 9000;

    AnnualConsult()
    {
        if (s.count(QStringLiteral("SELECT COUNT(*) FROM ESTABEL WHERE CODIGO = 1")) == 0)
            db.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (1, 'Sede')"));
        // The numbers are cleared first, so the insert works whatever the standard data hold. The
        // kinds differ in how the run counts them: 702 is overtime, 703 unpaid justified absence,
        // 704 paid justified absence and 706 unjustified absence. 705 is grouped with the
        // justified absences, but its calculation 23 keeps it out of the month rows.
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.TRANS WHERE CODIGO BETWEEN 701 AND 706"));
        db.exec(
            QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, TIPO, CALCULO, AGRUPATRANS) VALUES "
                           "(701, 'Vencimento', 'A', 7, 'VB'), (702, 'Horas Extra', 'A', 16, 'EX'), "
                           "(703, 'Faltas Just.', 'D', 14, 'FJ'), (704, 'Faltas Just. Rem.', 'E', 4, 'FJ'), "
                           "(705, 'Adiantamento', 'D', 23, 'FJ'), (706, 'Faltas Inj.', 'D', 2, 'FI')"));
        addEmployee(1, 5, "Eva", "S", 40);
        addEmployee(1, 6, "Rui", "D", 40);
        addEmployee(1, 7, "Ivo", "S", 0);
    }
    // Removes an employee of the same number first, so the call also replaces one that already
    // exists. The letter S marks an active employee and D a dismissed one.
    void addEmployee(int est, int cod, const char *nome, const char *actual, double horas)
    {
        db.exec(QStringLiteral("DELETE FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"), {est, cod});
        db.exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, CATEGORIA, ACTUAL, HORASSEMANA) "
                               "VALUES (?, ?, ?, 'E', 1, ?, ?)"),
                {est, cod, QString::fromUtf8(nome), QString::fromLatin1(actual), horas});
    }
    // One payslip line. Days are turned into hours through the employee's week, where 40 hours
    // make a day of 8, while quantities in Hrs count as they are.
    struct L
    {
        int trs;
        double qtd;
        const char *unit;
        double abono;
    };
    // Writes a receipt with its lines and returns its number. S closes the payslip and N leaves it
    // open. The amounts not passed in are the same for each receipt, 100 in ABONOS and 1 in
    // VALOUTDEDUZ, so a month's sum also tells how many payslips went into it.
    int payslip(int func, int month, const char *fechado, double liquido, std::initializer_list<L> lines,
                const char *ano = "2024")
    {
        const int rec = ++next;
        // The day comes from the receipt number: 1 + rec % 27 lies between 1 and 27 and so exists
        // in each month, February included. Receipt 9001 gives day 11, and the next one day 12.
        db.exec(
            QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, ABONOS, "
                           "DESCONTOS, VALOUTDEDUZ, CAIXA, IRS, SINDICATO, VALLIQUIDO, VALFALTAS) "
                           "VALUES (?, ?, 1, ?, ?, ?, ?, 'E', 100, 10, 1, 11, 12, 1, ?, 0)"),
            {rec, QDateTime(QDate(2024, month, 1 + rec % 27), QTime(0, 0)), func, month, QString::fromLatin1(ano),
             QString::fromLatin1(fechado), liquido});
        for (const L &l : lines)
            db.exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, QTD, UNIDADE, ABONO, DESCONTO) "
                                   "VALUES (?, ?, ?, ?, ?, 0)"),
                    {rec, l.trs, l.qtd, QString::fromLatin1(l.unit), l.abono});
        return rec;
    }
    // Covers establishment 1 and employees 1 to 99 for 2024. The range also takes in numbers
    // without an employee, which the test of a stopped run uses.
    ConsultRange all() const { return ConsultRange{QStringLiteral("2024"), 1, 1, 1, 99}; }
    int rows(const QString &who)
    {
        return s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCESTAT WHERE UTIL = ?"), {who});
    }
};

TEST_F(AnnualConsult, ARunAddsTheMonthsPayslipsIntoOneRowAndReplacesOnlyTheUsersRows)
{
    // The first two payslips share a month and have to end in one row. The next two differ in one
    // way each: one is open, the other belongs to a dismissed employee.
    payslip(5, 3, "S", 500, {{701, 0, "", 1000}, {703, 2, "Dias", 0}, {702, 4, "Hrs", 40}});
    payslip(5, 3, "S", 200, {{704, 1, "Dias", 0}, {705, 3, "Hrs", 0}});
    payslip(5, 4, "N", 999, {{703, 1, "Dias", 0}}); // open: not in the consult
    payslip(6, 12, "S", 300, {{706, 2, "Hrs", 0}}); // dismissed: processed
    // The user's own old row is from another year, so its disappearance shows that a run clears
    // the user's rows and not just those of the year asked for.
    db.exec(QStringLiteral("INSERT INTO FUNCESTAT (UTIL, ANO, MES, ESTABEL, FUNCNRO) VALUES ('DEMO', '2019', 1, 1, 5), "
                           "('OUTRO', '2024', 1, 1, 5)"));

    int last = 0;
    // The total counts the three closed payslips in the range; the open one is not part of it. The
    // last call must report that the work is complete.
    const ConsultResult r = runAnnualConsult(db, user, all(), [&](int done, int total) {
        EXPECT_EQ(total, 3);
        last = done;
    });
    ASSERT_TRUE(r.complete()) << r.stop.toStdString();
    EXPECT_EQ(r.receipts, 3);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(rows(user), 2);
    EXPECT_EQ(rows(QStringLiteral("OUTRO")), 1);

    const QList<MonthFigures> eva = employeeMonths(db, user, QStringLiteral("2024"), 1, 5);
    ASSERT_EQ(eva.size(), 1);
    const MonthFigures &m = eva.at(0);
    EXPECT_EQ(m.mes, 3);
    EXPECT_EQ(m.valLiquido, Money::toAmount(700));
    EXPECT_EQ(m.valAbonos, Money::toAmount(200));
    EXPECT_EQ(m.valOutDeduz, Money::toAmount(2));
    // Two days at 40 / 5 = 8 hours make 16, and the remaining 240 are the month's. The paid day of
    // 8 hours then brings the total absence to 264.
    EXPECT_DOUBLE_EQ(m.hours.faltaJNRem, 256); // 2 days x 8 h and the whole month
    EXPECT_DOUBLE_EQ(m.hours.faltaJRem, 8);    // paid justified day
    EXPECT_DOUBLE_EQ(m.hours.faltaTot, 264);   // the calculation-23 line is left out
    EXPECT_DOUBLE_EQ(m.hours.hrsExtras, 4);
    EXPECT_EQ(m.hours.valExtras, Money::toAmount(40));
    const QList<MonthFigures> rui = employeeMonths(db, user, QStringLiteral("2024"), 1, 6);
    ASSERT_EQ(rui.size(), 1);
    EXPECT_DOUBLE_EQ(rui.at(0).hours.faltaIJNRem, 2);

    // December is the twelfth point; a month without a row is 0.
    const MonthField net = MonthField::money([](const MonthFigures &f) { return f.valLiquido; });
    // A month's point stands at its number less one, so December is at index 11.
    const auto points = chartPoints(rui, net);
    EXPECT_DOUBLE_EQ(points[11], 300);
    EXPECT_DOUBLE_EQ(points[0], 0);
    const auto none = chartPoints({}, net);
    for (double p : none)
        EXPECT_EQ(p, 0);
}

// A colleague processing a payslip again while the consult reads leaves its hours in the
// month rows and in the employee's payslips.
TEST_F(AnnualConsult, APayslipProcessedAgainWhileTheConsultReadsKeepsItsLines)
{
    // The overtime line is what the cases look for: if the lines were searched under a number the
    // receipt no longer has, the hours would come out as 0 and not 4.
    const int slip = payslip(5, 3, "S", 500, {{702, 4, "Hrs", 40}});
    struct Case
    {
        const char *name;
        // Part of the query text at which the colleague's write is to come in. It has to match the
        // wording of the query in the reading code.
        const char *secondRead;
        std::function<double()> overtime;
    };
    const Case cases[] = {
        {"month rows", "M.VALLIQUIDO FROM RECIBOMAS M",
         [&] {
             EXPECT_TRUE(runAnnualConsult(db, user, all()).complete());
             const QList<MonthFigures> m = employeeMonths(db, user, QStringLiteral("2024"), 1, 5);
             // A result of -1 stands for a wrong number of rows. It cannot be mistaken for
             // overtime and keeps at(0) away from an empty list.
             return m.size() == 1 ? m.at(0).hours.hrsExtras : -1.0;
         }},
        {"payslips", "FROM RECIBODET D INNER JOIN RECIBOMAS M",
         [&] {
             const QList<PayslipFigures> p = employeePayslips(db, QStringLiteral("2024"), 1, 5);
             return p.size() == 1 ? p.at(0).hours.hrsExtras : -1.0;
         }},
    };
    int number = slip;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The colleague gives the receipt the next number, and the change stays in the database.
        // The second case must therefore start from the new number: 9001 becomes 9002 in the first
        // case and 9003 in the second.
        const int from = number++;
        test::ColleagueWrite colleague(s.inst, QString::fromLatin1(c.secondRead),
                                       [from](Database &other) { test::renumberReceipt(other, from, from + 1); });
        EXPECT_DOUBLE_EQ(c.overtime(), 4);
        // Without this check the case would also pass if the colleague's write had never happened.
        EXPECT_TRUE(colleague.done());
    }
}

TEST_F(AnnualConsult, AMonthsPayslipsAddToTheirExactCents)
{
    // 700.10 + 0.20 summed in doubles is 700.3000000000001: the row holds 700.3.
    payslip(5, 3, "S", 700.10, {{702, 1, "Hrs", 0.10}});
    payslip(5, 3, "S", 0.20, {{702, 2, "Hrs", 0.20}});
    ASSERT_TRUE(runAnnualConsult(db, user, all()).complete());
    QSqlQuery q =
        db.query(QStringLiteral("SELECT VALLIQUIDO, VALEXTRAS, VALABONOS FROM FUNCESTAT WHERE UTIL = ?"), {user});
    ASSERT_TRUE(q.next());
    // Compared exactly and not with EXPECT_DOUBLE_EQ, which accepts values a few units apart in
    // the last place and would let 700.3000000000001 pass for 700.3. The same goes for 0.1 + 0.2
    // in the next line.
    EXPECT_EQ(q.value(0).toDouble(), 700.3);
    EXPECT_EQ(q.value(1).toDouble(), 0.3);
    EXPECT_EQ(q.value(2).toDouble(), 200.0);
    EXPECT_FALSE(q.next());
}

TEST_F(AnnualConsult, AStoppedRunKeepsThePreviousRows)
{
    // A first complete run leaves one row, for January, which the two stopped runs below must not
    // touch.
    payslip(5, 1, "S", 100, {{701, 0, "", 100}});
    ASSERT_TRUE(runAnnualConsult(db, user, all()).complete());
    ASSERT_EQ(rows(user), 1);

    // The line with transaction 999 has no definition, so the run stops. Had it finished, there
    // would be two rows, January and February; had it cleared the old rows without putting them
    // back, there would be none.
    payslip(5, 2, "S", 100, {{701, 0, "", 100}, {999, 1, "Hrs", 0}});
    ConsultResult r = runAnnualConsult(db, user, all());
    EXPECT_EQ(r.stop, QStringLiteral("Transacção Inexistente 999"));
    EXPECT_EQ(rows(user), 1);

    // The first cause is removed so that the next stop can come only from the payslip of employee
    // 44, a number inside the range but without an employee.
    db.exec(QStringLiteral("DELETE FROM RECIBODET WHERE TRSNRO = 999"));
    payslip(44, 2, "S", 100, {});
    r = runAnnualConsult(db, user, all());
    EXPECT_EQ(r.stop, QStringLiteral("Funcionário Inexistente 44"));
    EXPECT_EQ(rows(user), 1);
}

TEST_F(AnnualConsult, ChartTablesRoundToCentsAndKeepOtherUsersPoints)
{
    // The figures are built by hand, because the rounding needs values that lie on half a cent.
    MonthFigures dec;
    dec.mes = 12;
    dec.valLiquido = Money::toAmount(12.345);
    dec.hours.faltaTot = 0.125;
    dec.hours.valExtras = Money::toAmount(2.675);
    // One row belongs to another user and must stay. The other is an old March point of the same
    // user and must go, as December is now the one month with figures.
    db.exec(QStringLiteral("INSERT INTO SALDOS (UTIL, PROGRAMA, SEQUENCIA, LEGENDA, VALOR) VALUES "
                           "('OUTRO', 'SALP034', 1, 'Jan', 5), ('DEMO', 'SALP034', 3, 'Mar', 9)"));
    // Fills one table for each chart: net pay in SALDOS, absence hours in SALDOS1 and overtime
    // value in SALDOS2. Halves go up: 12.345 becomes 12.35 and 0.125 becomes 0.13. The double
    // nearest to 2.675 lies just below it, so rounding the plain double would give 2.67 and not
    // 2.68.
    createSaldosFile(db, user, {dec});
    QSqlQuery q = db.query(QStringLiteral("SELECT SEQUENCIA, LEGENDA, VALOR FROM SALDOS WHERE UTIL = 'DEMO'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 12);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Dez"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 12.35);
    EXPECT_FALSE(q.next());
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT VALOR FROM SALDOS1 WHERE UTIL = 'DEMO'")).toDouble(), 0.13);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT VALOR FROM SALDOS2 WHERE UTIL = 'DEMO'")).toDouble(), 2.68);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM SALDOS WHERE UTIL = 'OUTRO'")), 1);
}

TEST_F(AnnualConsult, TheReportListsEveryPayslipAndTheYearsSummary)
{
    payslip(5, 3, "S", 500, {{703, 2, "Dias", 0}, {705, 3, "Hrs", 0}});
    payslip(5, 12, "S", 250, {{702, 2, "Hrs", 30}});
    payslip(5, 11, "N", 90, {{999, 1, "Hrs", 0}});
    ASSERT_TRUE(runAnnualConsult(db, user, all()).complete());
    const QList<PayslipFigures> slips = employeePayslips(db, QStringLiteral("2024"), 1, 5);
    // The payslips come in month order and not in the order they were written, so the open one of
    // November, inserted last, is at index 1. It is listed here although the run left it out of
    // the month rows.
    ASSERT_EQ(slips.size(), 3);
    EXPECT_DOUBLE_EQ(slips.at(0).hours.faltaJNRem, 259); // the calculation-23 line counts here
    EXPECT_FALSE(slips.at(1).figuresKnown);              // the open November payslip, its transaction missing

    AnnualReportContext c;
    c.user = user;
    c.ano = QStringLiteral("2024");
    c.estabel = 1;
    c.funcnro = 5;
    c.nome = QStringLiteral("Eva");
    const report::PageModel m = AnnualConsultReport::layout(db, c);
    const QStringList t = m.allTexts();
    EXPECT_TRUE(t.contains(QStringLiteral("Análise Anual por Funcionário")));
    EXPECT_TRUE(t.contains(QStringLiteral("259,0")));
    EXPECT_TRUE(t.contains(QStringLiteral("90,00"))); // the open payslip is listed
    EXPECT_TRUE(t.contains(QStringLiteral("Dez : ")));
    // The unknown transaction is reported once and does not stop the report.
    EXPECT_EQ(s.messages.shown, QStringList{"Transacção Inexistente 999"});
    // December's overtime value in the summary's twelfth row; the totals row.
    const auto &last = m.pages.back();
    // The page model keeps texts by position and knows no rows. The value is therefore tied to
    // December by its height on the page, within half a unit of the label's.
    const report::TextItem *dez = last.findText(QStringLiteral("Dez : "));
    ASSERT_NE(dez, nullptr);
    bool found = false;
    for (const auto &item : last.texts)
        if (item.text == QStringLiteral("30,00") && qAbs(item.rect().top() - dez->rect().top()) < 0.5)
            found = true;
    EXPECT_TRUE(found);
    // 500 + 250 = 750; the 90 of the open payslip is listed but not added.
    EXPECT_TRUE(t.contains(QStringLiteral("750,00"))); // net pay of the closed payslips
}

// ---------------------------------------------------------------------------------------
// The window

TEST_F(AnnualConsult, TheWindowRefusesBadRangesBrowsesTheActiveAndShowsTheTabs)
{
    // The rights must be in place before the form is activated, because the print button is shown
    // or hidden according to them.
    s.rights.insert(QStringLiteral("Consulta de Funcionarios"), {{QStringLiteral("ACEDER"), QStringLiteral("S")},
                                                                 {QStringLiteral("IMPRIMIR"), QStringLiteral("S")}});
    payslip(5, 12, "S", 250, {{702, 2, "Hrs", 30}});
    payslip(6, 12, "S", 250, {});
    AnnualConsultWindow w(db);
    report::PageModel printed;
    // Catches the report's pages here, so the test can look at them after the preview is asked
    // for.
    w.previewSink = [&](const report::PageModel &m) { printed = m; };
    w.show();
    w.runFormActivate();
    EXPECT_TRUE(w.controls().print->isVisible());
    // One entry is not a number and the other is a number that no employee can have; both are
    // refused with the same message.
    for (const char *bad : {"abc", "0"}) {
        w.controls().employeeFrom->setText(QString::fromLatin1(bad));
        EXPECT_FALSE(w.rangeExit(w.controls().employeeFrom)) << bad;
    }
    EXPECT_EQ(s.messages.shown,
              (QStringList{"Código de Funcionário Inválido !!!", "Código de Funcionário Inválido !!!"}));
    w.controls().employeeFrom->setText(QStringLiteral("5"));
    ASSERT_TRUE(w.rangeExit(w.controls().employeeFrom));
    w.controls().employeeTo->setText(QStringLiteral("7"));
    ASSERT_TRUE(w.rangeExit(w.controls().employeeTo));
    ASSERT_EQ(w.browseRows(), 2); // Rui (dismissed) is not browsed

    EXPECT_FALSE(w.watching());
    w.processYear();
    EXPECT_TRUE(w.watching());
    EXPECT_EQ(rows(user), 2); // but his payslip was processed
    // The months belong to the selected browse row, here employee 5, who has figures for December
    // alone.
    ASSERT_EQ(w.months().size(), 1);
    // The fourth tab is the overtime one: its chart holds the value 30 while the net pay of the
    // same month is 250.
    w.controls().tabs->setCurrentIndex(3);
    EXPECT_EQ(w.total(QStringLiteral("Label_TotValExtras"))->text(), QStringLiteral("30,00"));
    EXPECT_EQ(w.total(QStringLiteral("Label_TotHrsExtras"))->text(), QStringLiteral("2,0"));
    ASSERT_EQ(w.controls().series->count(), 12);
    EXPECT_DOUBLE_EQ(w.controls().series->at(11).y(), 30);
    // The chart's value marks in the system's number format, none of Qt's "991.7".
    EXPECT_FALSE(w.controls().series->pointLabelsVisible());
    // The label function is checked before it is called, since calling an empty one would throw
    // and end the test.
    ASSERT_TRUE(w.controls().chart->pointLabel);
    for (const auto &[value, text] : {std::pair{991.7, "991,7"}, {1234.5, "1.234,5"}, {30.0, "30"}, {0.25, "0,25"}})
        EXPECT_EQ(w.controls().chart->pointLabel(value), QString::fromLatin1(text)) << value;
    // Ivo has no payslip: zeros and twelve points of 0.
    w.selectBrowseRow(1);
    EXPECT_TRUE(w.months().isEmpty());
    EXPECT_EQ(w.total(QStringLiteral("Label_TotValExtras"))->text(), QStringLiteral("0,00"));
    // Still twelve points and not twenty-four: choosing another employee replaces the chart's
    // points and does not add to them.
    ASSERT_EQ(w.controls().series->count(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(w.controls().series->at(i).y(), 0);

    // Selects the employee with a payslip again, because the report is made for the selected row;
    // for the other one the December value would be 0.
    w.selectBrowseRow(0);
    w.previewReport();
    EXPECT_FALSE(printed.pages.empty());
    EXPECT_DOUBLE_EQ(
        db.scalar(QStringLiteral("SELECT VALOR FROM SALDOS2 WHERE UTIL = 'DEMO' AND SEQUENCIA = 12")).toDouble(), 30);
    w.close();
}

TEST_F(AnnualConsult, WithoutThePrintRightThePrintButtonIsHidden)
{
    // The one difference from the rights in the test above is the N for printing; access itself is
    // granted.
    s.rights.insert(QStringLiteral("Consulta de Funcionarios"), {{QStringLiteral("ACEDER"), QStringLiteral("S")},
                                                                 {QStringLiteral("IMPRIMIR"), QStringLiteral("N")}});
    AnnualConsultWindow w(db);
    // The window has to be shown first: a button in a window that is not on screen is never
    // visible, and the check would then pass whatever the right says.
    w.show();
    w.runFormActivate();
    EXPECT_FALSE(w.controls().print->isVisible());
    w.close();
}

} // namespace
