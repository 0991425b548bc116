// The transaction-family report: the run's rows and totals, the window, its report and exports.
#include "reports/jobs/FamilyReport.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "platform/Messages.h"
#include "platform/report/PageModel.h"
#include "platform/spreadsheet/Export.h"
#include "platform/spreadsheet/SheetReader.h"
#include "reports/store/FamilyReportStore.h"
#include "reports/ui/TransactionFamilyWindow.h"
#include "reports/ui/reports/TransactionFamilyReport.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/LineChart.h"
#include "tests/reports/ReportsCompany.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zz::reports;
using zz::test::ReportsCompany;

namespace {

// The user most runs are made for; every result table is filtered by UTIL, so the readers below
// default to this name and see only these rows.
const QString kAna = QStringLiteral("ANA");

// The base constructor has already run when this one starts, so establishment 1, centre CC1 and
// regime 3 exist before the employee is added. The transactions added here put one code on each
// rule the report distinguishes: family, type (A, D or E) and calculation code.
class FamilyCompany : public ReportsCompany
{
public:
    // A receipt line with quantity, unit and calculation, which the base's Line lacks. Fields are
    // filled by position, so {62, 0, 50.00, 2, "Dias", 4} is a deduction of 50 for 2 days under
    // calculation 4, and {1, 1000.00} leaves the rest at their defaults.
    struct L
    {
        int trsnro;
        double abono = 0;
        double desconto = 0;
        double qtd = 0;
        const char *unit = "";
        int calculo = 1;
    };

    FamilyCompany()
    {
        addTransaction(60, "E", 2, "FJ");  // justified, in hours, a statistic
        addTransaction(61, "E", 14, "FI"); // whole month, any type
        addTransaction(62, "D", 4, "FI");  // unjustified, in days
        addTransaction(63, "A", 1, "PR");  // a premium: no FUNCCALC column
        addTransaction(64, "A", 1, "EX");  // overtime paid as an amount
        addTransaction(66, "D", 1, "OU");  // an ordinary deduction
        addTransaction(67, "A", 1, "ZZ");  // a family outside the fifteen
        // Employee 5 is the default of calc(), detValue() and movimHours(), so a test that adds
        // nobody else can leave the number out.
        worker(5);
    }

    // The default week of 40 hours over 5 days makes a day 8 hours. The expected hours rest on it:
    // 2 days of absence become 16, a month of 22 working days becomes 176.
    void worker(int codigo, double weeklyHours = 40, int estabel = 1)
    {
        employee(codigo, "CC1", 3, "E", estabel);
        // employee() does not write the weekly hours and days, so they are set afterwards, on the
        // row found by establishment and number together.
        company->exec(
            QStringLiteral("UPDATE FUNC SET HORASSEMANA = ?, DIASSEMANA = 5 WHERE ESTABEL = ? AND CODIGO = ?"),
            {weeklyHours, estabel, codigo});
    }

    // Writes a receipt in 2024 with its lines and returns its number. The employee is not checked,
    // so a receipt can be made for someone with no FUNC row; fechado "N" makes an open one.
    int slip(int funcNro, const std::vector<L> &lines, int month = 3, int diasUteis = 22, const char *fechado = "S")
    {
        // receipt() is given no lines because it would store them without quantity, unit or
        // calculation; the loop below writes them in full. Day 28 exists in every month, so any
        // month from 1 to 12 gives a valid date.
        const int rec = receipt(funcNro, {}, Taxes{}, "E", QDate(2024, month, 28), fechado);
        company->exec(QStringLiteral("UPDATE RECIBOMAS SET DIASUTEIS = ? WHERE RECNRO = ?"), {diasUteis, rec});
        for (const L &l : lines)
            company->exec(
                QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, ABONO, DESCONTO, QTD, UNIDADE, CALCULO) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {rec, l.trsnro, l.abono, l.desconto, l.qtd, QString::fromLatin1(l.unit), l.calculo});
        return rec;
    }

    // Reads one FUNCCALC column of one employee. A column name cannot be a bound value, so it is
    // put into the text, while user and number are bound. A missing row also reads as 0, so an
    // expected 0 does not by itself show that the row exists.
    double calc(const char *column, int codigo = 5, const QString &user = kAna)
    {
        return company
            ->scalar(QStringLiteral("SELECT %1 FROM FUNCCALC WHERE UTIL = ? AND ESTABEL = 1 AND CODIGO = ?")
                         .arg(QLatin1String(column)),
                     {user, codigo})
            .toDouble();
    }
    // The family is looked up by its displayed name, such as "Prémios", not by its two-letter
    // code. The text goes through fromUtf8 because the names carry accents.
    QVariant detValue(const char *family, int codigo = 5)
    {
        return company->scalar(
            QStringLiteral("SELECT VALOR FROM FUNCCALCDET WHERE UTIL = ? AND ESTABEL = 1 AND CODIGO = ? "
                           "AND FAMILIA = ?"),
            {kAna, codigo, QString::fromUtf8(family)});
    }
    QVariant movimHours(int trsnro, int codigo = 5)
    {
        return company->scalar(
            QStringLiteral("SELECT HORAS FROM WORKRECMOVIM WHERE UTIL = ? AND ESTABEL = 1 AND FUNCNRO = ? "
                           "AND TRSNRO = ?"),
            {kAna, codigo, trsnro});
    }
    // Counts the rows of one user over all employees, which shows both leftovers of an earlier run
    // and rows taken from another user.
    int rows(const char *table, const QString &user = kAna)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UTIL = ?").arg(QLatin1String(table)), {user});
    }
};

// Year, first month and last month; both ends belong to the range, so this is March alone.
const FamilyRun kMarch{QStringLiteral("2024"), 3, 3};

// The fixture of 40 h a week: VB, FI of 2 days, EX paid as an amount, SA and PR.
void standardSlip(FamilyCompany &c)
{
    // The third to sixth values are deduction, quantity, unit and calculation. Only the FI line
    // has them; the others are plain earnings with quantity 0, which is why the overtime of
    // transaction 64 ends with 0 hours.
    c.slip(5, {{1, 1000.00}, {62, 0, 50.00, 2, "Dias", 4}, {64, 150.00}, {20, 100.76}, {63, 75.00}});
}

} // namespace

// Follows a single receipt through all the places a run writes to: the employee's row in FUNCCALC,
// a row per family in FUNCCALCDET, hours per transaction in WORKRECMOVIM, and the totals handed
// back in the result.
TEST(FamilyReport, ValuesHoursAndTotalsOfOneEmployee)
{
    FamilyCompany c;
    standardSlip(c);
    const FamilyResult r = runFamilyReport(*c.company, kAna, kMarch);
    ASSERT_TRUE(r.done) << r.stop.toStdString();
    EXPECT_DOUBLE_EQ(c.calc("VALOR_VB"), 1000.00);
    EXPECT_DOUBLE_EQ(c.calc("VALOR_FI"), 50.00);
    // 2 days at 8 hours a day.
    EXPECT_DOUBLE_EQ(c.calc("HORAS_FI"), 16);
    EXPECT_DOUBLE_EQ(c.calc("VALOR_EX"), 150.00);
    EXPECT_DOUBLE_EQ(c.calc("HORAS_EX"), 0);
    EXPECT_DOUBLE_EQ(c.calc("VALOR_SA"), 100.76);
    EXPECT_DOUBLE_EQ(c.calc("HORAS_VB"), 0);
    EXPECT_EQ(c.company->scalar(QStringLiteral("SELECT NOME FROM FUNCCALC WHERE UTIL = 'ANA'")).toString(),
              QStringLiteral("Funcionário 5"));
    // PR has no FUNCCALC column: its value lives in FUNCCALCDET only, and counts in the total.
    EXPECT_DOUBLE_EQ(c.detValue("Prémios").toDouble(), 75.00);
    EXPECT_DOUBLE_EQ(c.detValue("Vencimento Base").toDouble(), 1000.00);
    // One row for each family on the slip: VB, FI, EX, SA and PR.
    EXPECT_EQ(c.rows("FUNCCALCDET"), 5);
    // QTD_HORAS is 0 in all five rows, FI's included: its 16 hours are kept in FUNCCALC and
    // WORKRECMOVIM, not here.
    EXPECT_EQ(c.company
                  ->scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCCALCDET WHERE NOME = 'Funcionário 5' "
                                          "AND QTD_HORAS = 0"))
                  .toInt(),
              5);
    // The FI deduction lowers the total: 1000 + 150 + 100.76 + 75 - 50 = 1275.76.
    EXPECT_DOUBLE_EQ(r.totals.general(), 1275.76);
    EXPECT_DOUBLE_EQ(r.totals.value(Family::PR), 75.00);
    EXPECT_DOUBLE_EQ(r.totals.hoursFI, 16);
    EXPECT_DOUBLE_EQ(r.totals.hoursEX, 0);
    // Hours per transaction: FI and EX lines only, the amount-paid overtime with 0.
    EXPECT_DOUBLE_EQ(c.movimHours(62).toDouble(), 16);
    EXPECT_DOUBLE_EQ(c.movimHours(64).toDouble(), 0);
    // A base salary line gets no row at all, unlike the overtime above, which has a row with 0
    // hours.
    EXPECT_FALSE(c.movimHours(1).isValid());
    EXPECT_EQ(c.rows("WORKRECMOVIM"), 2);
}

// Each case checks one FUNCCALC column and the general total, so a line whose hours and value both
// matter appears twice, as the first two cases do.
TEST(FamilyReport, LineCases)
{
    struct Case
    {
        const char *what;
        std::vector<FamilyCompany::L> lines;
        const char *column;
        double value;
        double general;
    };
    // The FJ statistic carries an amount of 80 that must not be counted. The whole-month absence
    // has no quantity, so its hours come from the receipt's working days: 22 x 8 = 176. An OU
    // deduction is added, 100 + 20 = 120, where an FI deduction is subtracted. 12.345 shows as
    // 12.35 in both column and total. The lines of 500 in the last two cases must leave the total
    // at 10.
    const Case cases[] = {
        {"FJ of type E in hours: hours, no value", {{60, 80, 0, 8, "Hrs", 2}}, "HORAS_FJ", 8, 0},
        {"FJ of type E in hours: value 0", {{60, 80, 0, 8, "Hrs", 2}}, "VALOR_FJ", 0, 0},
        {"FI of type E, whole month of 22 days", {{61, 0, 0, 0, "", 14}}, "HORAS_FI", 176, 0},
        {"OU deduction raises the general total", {{1, 100}, {66, 0, 20.00}}, "VALOR_OU", 20, 120},
        {"an amount of three decimals", {{1, 12.345}}, "VALOR_VB", 12.35, 12.35},
        {"calculation 24 is not read", {{1, 10}, {95, 500, 0, 0, "", 24}}, "VALOR_OU", 0, 10},
        {"a family outside the fifteen counts nowhere", {{1, 10}, {67, 500}}, "VALOR_OU", 0, 10},
    };
    for (const Case &k : cases) {
        // Puts the case's text into any failure message, as all cases share the same lines of
        // code.
        SCOPED_TRACE(k.what);
        // A new company for each case: receipts left from the case before would be in March too
        // and be summed into the next one.
        FamilyCompany c;
        c.slip(5, k.lines);
        const FamilyResult r = runFamilyReport(*c.company, kAna, kMarch);
        ASSERT_TRUE(r.done) << r.stop.toStdString();
        EXPECT_DOUBLE_EQ(c.calc(k.column), k.value);
        EXPECT_DOUBLE_EQ(r.totals.general(), k.general);
    }
    FamilyCompany c;
    c.slip(5, {{60, 80, 0, 8, "Hrs", 2}, {67, 500}});
    ASSERT_TRUE(runFamilyReport(*c.company, kAna, kMarch).done);
    EXPECT_DOUBLE_EQ(c.movimHours(60).toDouble(), 8);
    EXPECT_EQ(c.rows("FUNCCALCDET"), 1); // FJ only: the outside family has no row
}

// Covers which receipts a run reads, what it does to rows already stored, and how it ends when it
// cannot finish. The steps share one company and build on each other, so their order matters.
TEST(FamilyReport, ReceiptsRunsAndUsers)
{
    FamilyCompany c;
    c.worker(6);
    standardSlip(c);
    // April's lines join March's: VB becomes 1000 + 500 = 1500, and FJ brings 4 hours but no
    // value.
    c.slip(5, {{1, 500}, {60, 0, 0, 4, "Hrs", 2}}, 4);
    c.slip(5, {{1, 900}}, 5, 22, "N"); // open: not read
    c.slip(6, {{1, 700}}, 2);          // before the range
    c.slip(7, {{1, 300}}, 3);          // the employee is gone: skipped
    const FamilyRun marchApril{QStringLiteral("2024"), 3, 4};
    const FamilyResult first = runFamilyReport(*c.company, kAna, marchApril);
    ASSERT_TRUE(first.done) << first.stop.toStdString();
    // Only employee 5 has a row: 6 has a receipt in February alone, and 7 has no FUNC row. The
    // missing employee does not stop the run.
    EXPECT_EQ(c.rows("FUNCCALC"), 1);
    EXPECT_DOUBLE_EQ(c.calc("VALOR_VB"), 1500);
    EXPECT_DOUBLE_EQ(c.calc("HORAS_FJ"), 4);
    // 1275.76 of the March slip plus the 500 of April.
    EXPECT_DOUBLE_EQ(first.totals.general(), 1775.76);
    // Run for March only, so RUI's VB is 1000 where Ana's is 1500; a mix-up between users would
    // show in the value, not only in the row count.
    ASSERT_TRUE(runFamilyReport(*c.company, QStringLiteral("RUI"), kMarch).done);

    // A second run gives the same rows and totals; the other user's rows stay.
    const FamilyResult second = runFamilyReport(*c.company, kAna, marchApril);
    ASSERT_TRUE(second.done);
    // Compared exactly, not within a tolerance: the same receipts must give the very same numbers
    // again.
    EXPECT_EQ(second.totals.values, first.totals.values);
    EXPECT_DOUBLE_EQ(second.totals.hoursFJ, first.totals.hoursFJ);
    EXPECT_DOUBLE_EQ(c.calc("VALOR_VB"), 1500);
    // The five families of the March slip plus FJ from April; VB of both months shares one row.
    EXPECT_EQ(c.rows("FUNCCALCDET"), 6);
    EXPECT_DOUBLE_EQ(c.calc("VALOR_VB", 5, QStringLiteral("RUI")), 1000);

    // A missing transaction: the message, the user's rows empty, the totals 0; RUI's rows stay.
    c.company->exec(QStringLiteral("UPDATE RECIBODET SET TRSNRO = 777 WHERE TRSNRO = 63"));
    const FamilyResult stopped = runFamilyReport(*c.company, kAna, marchApril);
    EXPECT_FALSE(stopped.done);
    EXPECT_EQ(stopped.stop, QStringLiteral("Transacção Inexistente 777"));
    EXPECT_DOUBLE_EQ(stopped.totals.general(), 0);
    for (const char *t : {"FUNCCALC", "FUNCCALCDET", "WORKRECMOVIM"})
        EXPECT_EQ(c.rows(t), 0) << t;
    EXPECT_EQ(c.rows("FUNCCALC", QStringLiteral("RUI")), 1);

    // No receipts in the range: empty tables, every total 0.
    const FamilyResult none = runFamilyReport(*c.company, kAna, {QStringLiteral("2024"), 7, 8});
    // An empty range is a finished run, not a stop. Months 7 and 8 also keep clear of the broken
    // March line.
    ASSERT_TRUE(none.done);
    EXPECT_EQ(c.rows("FUNCCALC"), 0);
    for (Family f : chartOrder())
        EXPECT_EQ(none.totals.chartValue(f), 0);

    EXPECT_EQ(checkMonths(4, 3), QStringLiteral("Selecção de meses Inválida !!!"));
    // The run makes the same month check itself and returns the text in stop, so a caller that did
    // not call checkMonths() first is refused too.
    EXPECT_EQ(runFamilyReport(*c.company, kAna, {QStringLiteral("2024"), 4, 3}).stop, kMsgMesesInvalidos);
}

// Writes both exports to real files and reads them back, so headings, positions and cell types are
// checked as stored. In both sheets the title is in row 1, the headings in row 3 and the data from
// row 5.
TEST(FamilyReport, ExportsReadBack)
{
    FamilyCompany c;
    c.worker(6);
    standardSlip(c);
    c.slip(6, {{1, 800}, {30, 45, 0, 3, "Hrs", 16}});
    ASSERT_TRUE(runFamilyReport(*c.company, kAna, kMarch).done);
    // January has no receipts, so this run leaves RUI without rows; the exports below must still
    // find Ana's two employees.
    ASSERT_TRUE(runFamilyReport(*c.company, QStringLiteral("RUI"), {QStringLiteral("2024"), 1, 1}).done);

    QTemporaryDir dir;
    const FamilyExport all = familyExport(*c.company, kAna);
    const QString path = dir.filePath(QStringLiteral("familias.xlsx"));
    zz::spreadsheet::exportRows(path, all.header, *all.rows, all.columns);
    const zz::spreadsheet::Sheet s = zz::spreadsheet::Sheet::read(path);
    EXPECT_EQ(s.text(1, 1), QStringLiteral("Funcionários p/ Família de Transacções"));
    // Columns are found by heading, so most checks do not depend on their order. Equal headings
    // would fall on one key, so the size of 27 below also means 27 different headings.
    QHash<QString, int> col;
    for (int i = 1; i <= s.columnCount(); ++i)
        col.insert(s.text(3, i), i);
    ASSERT_TRUE(col.contains(QStringLiteral("VENC.BASE")));
    ASSERT_TRUE(col.contains(QStringLiteral("FALTAS INJ.")));
    EXPECT_EQ(s.text(3, 1), QStringLiteral("ESTABEL"));
    EXPECT_EQ(col.size(), 27);
    EXPECT_EQ(s.text(5, 2), QStringLiteral("5"));
    EXPECT_EQ(s.text(5, col.value(QStringLiteral("VENC.BASE"))).toDouble(), 1000);
    // The premium is exported although FUNCCALC has no column for it.
    EXPECT_EQ(s.text(5, col.value(QStringLiteral("VALOR_PR"))).toDouble(), 75);
    // A family without lines is written as the number 0, not as an empty or text cell.
    EXPECT_TRUE(s.isNumber(5, col.value(QStringLiteral("VALOR_FG"))));
    EXPECT_EQ(s.text(5, col.value(QStringLiteral("VALOR_FG"))).toDouble(), 0);
    EXPECT_EQ(s.text(5, col.value(QStringLiteral("HORAS_FI"))).toDouble(), 16);
    EXPECT_EQ(s.text(6, 2), QStringLiteral("6"));
    // Rows 5 and 6 are the two employees; no total row follows them.
    EXPECT_EQ(s.rowCount(), 6);

    const FamilyExport extra = overtimeExport(*c.company, kAna);
    const QString path2 = dir.filePath(QStringLiteral("extras.xlsx"));
    zz::spreadsheet::exportRows(path2, extra.header, *extra.rows, extra.columns);
    const zz::spreadsheet::Sheet x = zz::spreadsheet::Sheet::read(path2);
    EXPECT_EQ(x.text(1, 1), QStringLiteral("Horas Extra"));
    const QStringList titles{x.text(3, 1), x.text(3, 2), x.text(3, 3), x.text(3, 4), x.text(3, 5)};
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Estabelecimento"), QStringLiteral("Funcionário"), QStringLiteral("Nome"),
                           QStringLiteral("Total_HorasExtra"), QStringLiteral("Valor_HorasExtra")}));
    // Employee 5's overtime was paid as an amount (0 hours): only 6 is there.
    EXPECT_EQ(x.rowCount(), 5);
    EXPECT_EQ(x.text(5, 2), QStringLiteral("6"));
    EXPECT_EQ(x.text(5, 4).toDouble(), 3);
    EXPECT_EQ(x.text(5, 5).toDouble(), 45);
}

// Lays out the same stored rows with and without the detail, and checks texts and positions in the
// page model rather than a drawn page.
TEST(FamilyReport, ReportDetailSummaryAndHeader)
{
    FamilyCompany c;
    c.worker(6);
    // Twelve absences of one family, two more than the summary's block shows, with a text of their
    // own each so that they can be counted.
    for (int t = 101; t <= 112; ++t)
        c.addTransaction(t, "D", 2, "FI");
    c.company->exec(
        QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET DESIGNACAO = 'Falta ' || CODIGO WHERE CODIGO > 100"));
    c.company->exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET DESIGNACAO = 'Justificada' WHERE CODIGO = 60"));
    std::vector<FamilyCompany::L> lines{{1, 1000}, {63, 75}, {60, 0, 0, 8, "Hrs", 2}};
    // The lines are stored from 112 down to 101, so an order by number in the report cannot come
    // from the order of insertion.
    for (int t = 112; t >= 101; --t)
        lines.push_back({t, 0, 1, 1, "Hrs", 2});
    c.slip(5, lines, 3);
    c.slip(6, {{1, 700}}, 3);
    const FamilyResult r = runFamilyReport(*c.company, kAna, {QStringLiteral("2024"), 2, 12});
    ASSERT_TRUE(r.done) << r.stop.toStdString();

    zz::MessageRecorder messages;
    // The year 2011 differs from the 2024 of the run on purpose of the check below: the heading
    // takes year and months from this context, not from the stored rows.
    FamilyReportContext ctx{kAna, QStringLiteral("2011"),         2,        12, r.totals,
                            true, QStringLiteral("Empresa Demo"), QString()};
    const zz::report::PageModel withDetail = TransactionFamilyReport::layout(*c.company, ctx);
    const QStringList texts = withDetail.allTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("De Fev/2011 a Dez/2011")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Empresa Demo")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1.000,00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Nº de Horas Totais por Transação")));
    // The transaction's hours under its family's column.
    const zz::report::Page &page = withDetail.pages.front();
    const auto *fjHead = page.findText(QStringLiteral("Faltas Just."));
    const auto *fiHead = page.findText(QStringLiteral("Faltas Inj."));
    const auto *justified = page.findText(QStringLiteral("Justificada"));
    ASSERT_TRUE(fjHead && fiHead && justified);
    bool underFJ = false;
    // Looks for the 8 hours on the same line as "Justificada", by the top edge, and compares right
    // edges with the FJ heading. The 0.01 allows for rounding in the coordinates.
    for (const auto &t : page.texts)
        if (t.text == QLatin1String("8") && std::abs(t.rect().top() - justified->rect().top()) < 0.01)
            underFJ = std::abs(t.rect().right() - fjHead->rect().right()) < 0.01;
    EXPECT_TRUE(underFJ);
    // Once in the employee's detail and once in the summary's FJ block.
    EXPECT_EQ(texts.count(QStringLiteral("Justificada")), 2);
    // The family without a column, by name, in the detail.
    EXPECT_TRUE(texts.contains(QStringLiteral("Prémios")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Familia")));
    // The summary: the FI block shows ten transactions, by number.
    EXPECT_TRUE(texts.contains(QStringLiteral("Falta 101")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Falta 110")));
    EXPECT_EQ(texts.count(QStringLiteral("Falta 111")), 1); // in the detail only
    EXPECT_EQ(texts.count(QStringLiteral("Falta 112")), 1);
    // 1000 + 75 + 700, less twelve absences of 1 each: 1763.
    EXPECT_TRUE(texts.contains(QStringLiteral("1.763,00"))); // the general total
    EXPECT_TRUE(messages.shown.isEmpty());

    // Without the detail box: no transaction lines and no family lines.
    ctx.detail = false;
    const QStringList plain = TransactionFamilyReport::layout(*c.company, ctx).allTexts();
    EXPECT_EQ(plain.count(QStringLiteral("Justificada")), 1); // the summary's block only
    EXPECT_FALSE(plain.contains(QStringLiteral("Prémios")));
    EXPECT_FALSE(plain.contains(QStringLiteral("Nº de Horas Totais por Transação")));
    EXPECT_TRUE(plain.contains(QStringLiteral("hrs : ")));
    EXPECT_EQ(plain.count(QStringLiteral("Falta 101")), 1); // the summary's block

    // An employee no longer there is named while the report is built.
    c.company->exec(QStringLiteral("DELETE FROM FUNC WHERE CODIGO = 6"));
    // The model is dropped; only the message counts. FUNCCALC still holds the row of employee 6
    // from the run, so the layout meets a number that FUNC no longer has.
    TransactionFamilyReport::layout(*c.company, ctx);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Funcionário Inexistente ... : 6")});
}

namespace {

// Runs the window against the test company with everything that would leave it captured: messages,
// previews and exports. The session is global, so SetUp fills it before a window is opened and
// TearDown removes the rights lookup.
class FamilyWindow : public ::testing::Test
{
protected:
    FamilyCompany c;
    zz::MessageRecorder messages;
    // Read at the moment the window asks for its rights, so a test changes them before it calls
    // open().
    QString accessRight = QStringLiteral("S");
    QString printRight = QStringLiteral("S");
    QList<zz::report::PageModel> previews;
    QStringList exports;

    void SetUp() override
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = ReportsCompany::kYear;
        // The processing date lies in March, and the window is expected to open with months 1 to
        // 3.
        s.DataProc = QDateTime(QDate(2024, 3, 31), QTime(0, 0));
        s.UtilActual = kAna;
        s.EmpNomActual = QStringLiteral("Empresa Demo");
        zz::setSessionRightsLookup([this](const QString &, const QString &chapter, const QString &program,
                                          const QString &, zz::RightsFlags *row) {
            // Only this chapter and program are answered; for any other pair the lookup reports no
            // row, so a window asking under another name would not get the rights.
            if (chapter != QLatin1String("Relatorios") || program != QLatin1String("Folha de Ferias por Transaccao"))
                return false;
            row->insert(QStringLiteral("ACEDER"), accessRight);
            row->insert(QStringLiteral("IMPRIMIR"), printRight);
            return true;
        });
    }
    // The lookup holds a pointer to this fixture, while the session outlives it; left in place, a
    // later rights question would use a destroyed object.
    void TearDown() override { zz::setSessionRightsLookup({}); }

    // The sinks are set before the form is activated, so nothing can reach a real preview or file
    // dialog first. They point to this fixture, so the window must be destroyed before it, as a
    // local in the test body is.
    std::unique_ptr<TransactionFamilyWindow> open()
    {
        auto w = std::make_unique<TransactionFamilyWindow>(*c.company);
        w->previewSink = [this](const zz::report::PageModel &m) { previews << m; };
        // Keeps an export as "title:rows", so one string comparison checks which export it was and
        // how much it held.
        w->exportSink = [this](const FamilyExport &e) {
            exports << QStringLiteral("%1:%2").arg(e.header).arg(e.rows->rowCount());
        };
        w->runFormActivate();
        return w;
    }
};

} // namespace

// Takes one window through its normal path: open, run, print, export, reorder, clear.
TEST_F(FamilyWindow, RunShowsTotalsChartAndPrints)
{
    standardSlip(c);
    c.slip(5, {{1, 10}, {66, 0, 2000}}, 1); // January
    auto w = open();
    EXPECT_TRUE(w->controls().start->isEnabled());
    // Print stays off until a run has given results.
    EXPECT_FALSE(w->controls().print->isEnabled());
    EXPECT_EQ(w->controls().firstMonth->value(), 1);
    EXPECT_EQ(w->controls().lastMonth->value(), 3);
    EXPECT_TRUE(w->controls().byCode->isChecked());

    w->runReport();
    EXPECT_EQ(messages.confirmed, QStringList{QStringLiteral("Processamento !!! Confirma ?")});
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w->controls().print->isEnabled());
    // isVisibleTo() tells whether the panel would show along with its window, so it works even if
    // the window itself is not on screen.
    EXPECT_TRUE(w->controls().totals->isVisibleTo(w.get()));
    EXPECT_FALSE(w->controls().employeeGrid->isVisibleTo(w.get()));
    EXPECT_EQ(w->controls().familyTotals[static_cast<int>(Family::VB)]->text(), QStringLiteral("1.010,00"));
    EXPECT_EQ(w->controls().familyTotals[static_cast<int>(Family::OU)]->text(), QStringLiteral("2.000,00"));
    // 1275.76 of March plus 10 and 2000 of January; the OU deduction is added.
    EXPECT_EQ(w->controls().generalTotal->text(), QStringLiteral("3.285,76"));
    EXPECT_EQ(w->controls().hourTotals[0]->text(), QStringLiteral("16,00"));
    EXPECT_EQ(w->funcCalc().recordCount(), 1);
    EXPECT_EQ(w->controls().rowGrid->model()->headerData(3, Qt::Horizontal).toString(),
              QStringLiteral("Faltas.Injust."));
    const QList<QPointF> points = w->series()->points();
    // One point for each of the fifteen families, those with 0 included, so an index always means
    // the same family.
    ASSERT_EQ(points.size(), 15);
    EXPECT_DOUBLE_EQ(points[0].y(), 1010);  // VB
    EXPECT_DOUBLE_EQ(points[1].y(), 50);    // FI
    EXPECT_DOUBLE_EQ(points[3].y(), 150);   // EX
    EXPECT_DOUBLE_EQ(points[8].y(), 75);    // PR
    EXPECT_DOUBLE_EQ(points[14].y(), 2000); // OU
    // Labels are rounded to whole numbers with a point for thousands, and a value of 0 gets no
    // label.
    EXPECT_EQ(TransactionFamilyWindow::chartLabel(1275.76), QStringLiteral("1.276"));
    EXPECT_EQ(TransactionFamilyWindow::chartLabel(0), QString());
    // The chart needs a size before grab(), which makes it paint itself into a picture; this runs
    // the drawing code without a screen.
    w->controls().chart->resize(600, 300);
    EXPECT_FALSE(w->controls().chart->grab().isNull()); // the chart draws its value texts

    w->print();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].allTexts().contains(QStringLiteral("3.285,76")));
    // SALDOS holds nine rows for this program, fewer than the chart's fifteen points; the last of
    // them carries the OU value.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM SALDOS WHERE UTIL = 'ANA' AND PROGRAMA = 'SALP069'")), 9);
    EXPECT_DOUBLE_EQ(
        c.company->scalar(QStringLiteral("SELECT VALOR FROM SALDOS WHERE UTIL = 'ANA' AND SEQUENCIA = 9")).toDouble(),
        2000);
    EXPECT_EQ(
        c.company->scalar(QStringLiteral("SELECT LEGENDA FROM SALDOS WHERE UTIL = 'ANA' AND SEQUENCIA = 6")).toString(),
        QStringLiteral("Subs.Féri"));

    w->exportFamilies();
    w->exportOvertime();
    // The overtime export is empty because the only overtime was paid as an amount and has 0
    // hours.
    EXPECT_EQ(exports, (QStringList{QStringLiteral("Funcionários p/ Família de Transacções:1"),
                                    QStringLiteral("Horas Extra:0")}));

    // Ordering by name, then entering "Do Mês": the results go.
    w->controls().byName->setChecked(true);
    w->reorderList();
    EXPECT_EQ(w->funcCalc().recordCount(), 1);
    w->clearResults();
    EXPECT_FALSE(w->controls().print->isEnabled());
    EXPECT_FALSE(w->controls().totals->isVisibleTo(w.get()));
    // Clearing deletes the stored rows as well, not only what the window shows.
    EXPECT_EQ(c.rows("FUNCCALC"), 0);
    EXPECT_EQ(w->funcCalc().recordCount(), 0);
}

// One window goes through refused, declined, empty and failed runs in turn, so each step also
// shows that nothing is left over from the one before.
TEST_F(FamilyWindow, RefusalsStopsAndRights)
{
    standardSlip(c);
    auto w = open();
    // "Ao Mês" below "Do Mês": the message, no run.
    w->controls().firstMonth->setValue(4);
    w->controls().lastMonth->setValue(3);
    w->runReport();
    EXPECT_EQ(messages.shown, QStringList{kMsgMesesInvalidos});
    // The months are checked before the question is asked.
    EXPECT_TRUE(messages.confirmed.isEmpty());
    EXPECT_EQ(c.rows("FUNCCALC"), 0);
    // The recorder keeps adding to its list, and the later check compares the whole list.
    messages.shown.clear();

    // No to the question: no run.
    w->controls().firstMonth->setValue(3);
    // Answers the next question only; the runs further down go ahead again.
    messages.answers << false;
    w->runReport();
    EXPECT_EQ(c.rows("FUNCCALC"), 0);
    EXPECT_FALSE(w->controls().print->isEnabled());

    // No receipts in the range: every point 0.
    w->controls().firstMonth->setValue(1);
    w->controls().lastMonth->setValue(2);
    w->runReport();
    ASSERT_EQ(w->series()->points().size(), 15);
    for (const QPointF &p : w->series()->points())
        EXPECT_EQ(p.y(), 0);
    EXPECT_EQ(w->controls().generalTotal->text(), QStringLiteral("0,00"));
    w->print(); // an empty report still prints its page with the summary
    ASSERT_EQ(previews.size(), 1);
    ASSERT_EQ(previews[0].pages.size(), 1u);
    EXPECT_TRUE(previews[0].allTexts().contains(QStringLiteral("Totais : ")));
    EXPECT_TRUE(previews[0].allTexts().contains(QStringLiteral("De Jan/2024 a Fev/2024")));

    // A missing transaction: the message, nothing shown, no print, an empty export.
    w->controls().lastMonth->setValue(3);
    w->runReport();
    // Print must be on here, or the check after the failed run would prove nothing.
    ASSERT_TRUE(w->controls().print->isEnabled());
    c.company->exec(QStringLiteral("UPDATE RECIBODET SET TRSNRO = 777 WHERE TRSNRO = 63"));
    w->runReport();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Transacção Inexistente 777")});
    EXPECT_FALSE(w->controls().print->isEnabled());
    EXPECT_FALSE(w->controls().totals->isVisibleTo(w.get()));
    // The totals of the successful run just before must be gone too.
    EXPECT_EQ(w->totals().general(), 0);
    EXPECT_EQ(w->funcCalc().recordCount(), 0);
    w->exportFamilies();
    EXPECT_EQ(exports, QStringList{QStringLiteral("Funcionários p/ Família de Transacções:0")});
    // Called directly, past the disabled button: the count stays at the one preview of the empty
    // report.
    w->print();
    EXPECT_EQ(previews.size(), 1);
}

TEST_F(FamilyWindow, PrintNeedsItsRightAndStartNeedsAccess)
{
    standardSlip(c);
    printRight = QStringLiteral("N");
    {
        // The inner block destroys this window before the second one is opened with other rights.
        auto w = open();
        w->runReport();
        EXPECT_EQ(c.rows("FUNCCALC"), 1);
        EXPECT_FALSE(w->controls().print->isEnabled());
        // print() refuses by itself, not only through the disabled button, while running and
        // exporting do not need the print right.
        w->print();
        EXPECT_TRUE(previews.isEmpty());
        w->exportOvertime();
        EXPECT_EQ(exports.size(), 1);
    }
    accessRight = QStringLiteral("N");
    auto w = open();
    EXPECT_FALSE(w->controls().start->isEnabled());
    // Without access only starting a run is blocked; the export button stays on.
    EXPECT_TRUE(w->controls().exportRows->isEnabled());
}
