/*
 * Builds the SQL for yearly absence and worked-hours figures, and reads the results into one
 * record per establishment, employee and month. The absence rule supplies the conditions, code
 * lists and hour formulas as SQL text, so the database does the summing and the loops here only
 * copy columns. That text names the aliases M for receipts, D for their lines and F for employees,
 * which every query using it must keep. The annual rows are written per user to WORKFALTAS and
 * listed from there by annualListSql.
 */
#include "reports/store/AnnualAbsenceStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "payroll/core/AbsenceRule.h"

#include <QSqlQuery>

namespace zz::reports {

namespace {

namespace absence = zz::payroll::absence;
using absence::CodeGroup;
using absence::HourClass;

// SQL text and not a number: the hours of a working day from the employee's weekly figures. A
// query that uses it must join FUNC as F.
const QString kH = absence::sqlHoursPerDay(absence::HourRule::WeeklyDays, QStringLiteral("F.HORASSEMANA"),
                                           QStringLiteral("F.DIASSEMANA"));

// Turns the kind asked for into a condition on the line's TIPO and AGRUPATRANS under the variant's
// rule. All leaves the switch and takes both unpaid classes, justified and unjustified.
QString absenceCondition(const absence::Variant &v, AbsenceKind kind)
{
    const QString tipo = QStringLiteral("D.TIPO"), fam = QStringLiteral("D.AGRUPATRANS");
    switch (kind) {
    case AbsenceKind::Unjustified:
        return absence::sqlClassCondition(v, {HourClass::UnjustifiedUnpaid}, tipo, fam);
    case AbsenceKind::Justified:
        return absence::sqlClassCondition(v, {HourClass::JustifiedUnpaid}, tipo, fam);
    case AbsenceKind::All:
        break;
    }
    return absence::sqlClassCondition(v, {HourClass::JustifiedUnpaid, HourClass::UnjustifiedUnpaid}, tipo, fam);
}

// Takes the year as its one bound value. The blank at the end is needed, since the text joined
// after it begins directly with a keyword.
const QString kYearRange = QStringLiteral("M.ANO = ? AND M.MES BETWEEN 1 AND 12 ");

// Repeats the pattern for the twelve months, with the number not padded: HORAS%1 gives HORAS1,
// HORAS2 and so on to HORAS12, parted by a comma and a blank. emptyAnnualRows splits on that same
// separator, so the two must change together.
QString monthColumns(const QString &pattern)
{
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out << pattern.arg(m);
    return out.join(QStringLiteral(", "));
}

} // namespace

// Gives the table's name and its 2 + 12 + 1 = 15 columns with no rows yet. A row added to it must
// follow this order: month m stands at position m + 1, so HORAS3 is at 4 and TOTHRS at 14.
WorkRows emptyAnnualRows()
{
    return {QStringLiteral("WORKFALTAS"),
            QStringList{QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO")}
                + monthColumns(QStringLiteral("HORAS%1")).split(QStringLiteral(", "))
                + QStringList{QStringLiteral("TOTHRS")},
            {}};
}

std::vector<AbsenceMonth> readAnnualAbsence(Database &db, const QString &year, AbsenceKind kind)
{
    const absence::Variant &v = absence::kAnnualAbsence;
    QString codes =
        absence::sqlCodeList(CodeGroup::Hours) + QStringLiteral(", ") + absence::sqlCodeList(CodeGroup::Days);
    QString dayCodes = absence::sqlCodeList(CodeGroup::Days);
    // Whole-month codes are read only when the variant counts them. They then go into both lists:
    // codes lets their lines through the WHERE, and dayCodes counts them among the lines that need
    // the employee's figures.
    if (v.wholeMonth != absence::WholeMonth::Never) {
        codes += QStringLiteral(", ") + absence::sqlCodeList(CodeGroup::WholeMonth);
        dayCodes += QStringLiteral(", ") + absence::sqlCodeList(CodeGroup::WholeMonth);
    }
    // The hours of one line as an SQL expression, which the query sums per group. The receipt's
    // DIASUTEIS is passed along with the line's code and quantity.
    const QString lineHours = absence::sqlLineHours(
        v, {QStringLiteral("D.CALCULO"), QStringLiteral("D.QTD"), QStringLiteral("M.DIASUTEIS")}, kH);

    // The year's absence lines of the kind by one grouped pass, per employee and month: the
    // hours by the rule, and how many are hour lines and day or month lines (an employee gone
    // from the register counts by his hour lines only; day and month lines need his figures).
    NativeQuery q(db,
                  QStringLiteral(
                      "SELECT M.ESTNRO, M.FUNCNRO, M.MES, SUM(%1), SUM(CASE WHEN D.CALCULO IN (%2) THEN 1 ELSE 0 END), "
                      "SUM(CASE WHEN D.CALCULO IN (%3) THEN 1 ELSE 0 END), MIN(F.CODIGO), MIN(F.HORASSEMANA), "
                      "MIN(F.DIASSEMANA) FROM RECIBOMAS M JOIN RECIBODET D ON D.RECNRO = M.RECNRO "
                      "LEFT JOIN FUNC F ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO WHERE ")
                          .arg(lineHours, absence::sqlCodeList(CodeGroup::Hours), dayCodes)
                      + kYearRange + QStringLiteral("AND ") + absenceCondition(v, kind)
                      + QStringLiteral(" AND D.CALCULO IN (%1) GROUP BY M.ESTNRO, M.FUNCNRO, M.MES "
                                       "ORDER BY M.ESTNRO, M.FUNCNRO, M.MES")
                            .arg(codes),
                  {year});
    // A month without a matching line forms no group and so has no record here; the caller can't
    // count on twelve per employee. The records come ordered by establishment, employee and month.
    std::vector<AbsenceMonth> months;
    while (q.next()) {
        AbsenceMonth &m = months.emplace_back();
        m.estabel = q.intValue(0);
        m.employee = q.intValue(1);
        m.month = q.intValue(2);
        m.hours = q.doubleValue(3);
        m.hourLines = q.intValue(4);
        m.dayLines = q.intValue(5);
        // MIN(F.CODIGO) is null only when the left join found no employee, since the join itself
        // requires CODIGO to match.
        m.gone = q.isNull(6);
        // Null is noted apart from the figure, so that weekly hours never filled in can be told
        // from a stored 0. The same holds for the weekly days.
        m.hoursKnown = !q.isNull(7);
        m.daysKnown = !q.isNull(8);
        m.weeklyHours = q.doubleValue(7);
        m.weeklyDays = q.doubleValue(8);
    }
    return months;
}

// Indexed by month number, which is why it has thirteen places: place 0 is unused and stays 0. If
// the year has no parameter row, all the months are 0 too.
std::array<int, 13> readWorkingDays(Database &db, const QString &year)
{
    std::array<int, 13> workingDays{};
    QSqlQuery q = db.query(QStringLiteral("SELECT %1 FROM PARGER WHERE ANO = ? AND REGISTO = 1")
                               .arg(monthColumns(QStringLiteral("DIASUTEIS%1"))),
                           {year});
    // Result columns count from 0 and months from 1, so DIASUTEIS1 is column 0 and DIASUTEIS12 is
    // column 11.
    if (q.next())
        for (int m = 1; m <= 12; ++m)
            workingDays[m] = q.value(m - 1).toInt();
    return workingDays;
}

std::vector<WorkedMonth> readWorkedMonths(Database &db, const QString &year)
{
    // A different variant from the one readAnnualAbsence uses, so the absence hours of the two
    // need not agree for the same month.
    const absence::Variant &v = absence::kHoursWorked;
    // Every employee and month with a receipt, with his weekly figures and, by one grouped pass,
    // the year's absence and overtime lines joined to it: the absence hours by the rule, how
    // many of them are hour lines (an employee gone from the register is named for those
    // only), and the overtime in hours and in days. Months without such lines count none.
    const QString hours = absence::sqlCodeList(CodeGroup::Hours);
    const QString absent = absenceCondition(v, AbsenceKind::All);
    const QString overtime =
        absence::sqlClassCondition(v, {HourClass::Overtime}, QStringLiteral("D.TIPO"), QStringLiteral("D.AGRUPATRANS"));
    const QString lineHours = absence::sqlLineHours(
        v, {QStringLiteral("D.CALCULO"), QStringLiteral("D.QTD"), QStringLiteral("M.DIASUTEIS")}, kH);

    // The line conditions stand in the join and not in the WHERE, which keeps a month whose
    // receipts have no absence or overtime line; its sums are then 0 through the ELSE branches.
    // All five texts go in by one arg call, so each %1 and %4 gets the same condition in the join
    // as in the sums.
    NativeQuery q(db,
                  QStringLiteral("SELECT M.ESTNRO, M.FUNCNRO, M.MES, MIN(F.CODIGO), MIN(F.HORASSEMANA), "
                                 "MIN(F.DIASSEMANA), SUM(CASE WHEN %1 THEN %2 ELSE 0 END), "
                                 "SUM(CASE WHEN %1 AND D.CALCULO IN (%3) THEN 1 ELSE 0 END), "
                                 "SUM(CASE WHEN %4 AND D.CALCULO IN (%3) THEN COALESCE(D.QTD, 0) ELSE 0 END), "
                                 "SUM(CASE WHEN %4 AND D.CALCULO IN (%5) THEN COALESCE(D.QTD, 0) ELSE 0 END) "
                                 "FROM RECIBOMAS M "
                                 "LEFT JOIN FUNC F ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO "
                                 "LEFT JOIN RECIBODET D ON D.RECNRO = M.RECNRO AND (%1 OR %4) WHERE ")
                          .arg(absent, lineHours, hours, overtime, absence::sqlCodeList(CodeGroup::Days))
                      + kYearRange
                      + QStringLiteral("GROUP BY M.ESTNRO, M.FUNCNRO, M.MES ORDER BY M.ESTNRO, M.FUNCNRO, M.MES"),
                  {year});
    std::vector<WorkedMonth> months;
    while (q.next()) {
        WorkedMonth &m = months.emplace_back();
        m.estabel = q.intValue(0);
        m.employee = q.intValue(1);
        m.month = q.intValue(2);
        m.gone = q.isNull(3);
        m.weeklyHours = q.doubleValue(4);
        m.weeklyDays = q.intValue(5);
        m.absentHours = q.doubleValue(6);
        m.hourLines = q.intValue(7);
        // Overtime is kept in the unit it was entered in: a line of 3 under an hour code adds 3
        // here, and a line of 2 under a day code adds 2 to overtimeDays. Nothing is converted at
        // this point, and a null quantity counts as 0.
        m.overtimeHours = q.doubleValue(8);
        m.overtimeDays = q.doubleValue(9);
    }
    return months;
}

void writeAnnualRows(Database &db, const QString &user, const WorkRows &rows) { replaceUserRows(db, user, {rows}); }

// Takes the user as its one bound value. The left joins keep the row of an employee gone from the
// register, with null name and category. Both orders use the establishment and the number, so
// employees with the same number in two establishments still come in a fixed order.
QString annualListSql(bool byEmployee)
{
    return QStringLiteral("SELECT W.ESTABEL, W.FUNCNRO, F.NOME, F.SIGLA, C.DESIGNACAO AS CATEGORIA, %1, W.TOTHRS "
                          "FROM WORKFALTAS W LEFT JOIN FUNC F ON F.ESTABEL = W.ESTABEL AND F.CODIGO = W.FUNCNRO "
                          "LEFT JOIN SQSSALSTANDARD.CATEGORIAS C ON C.CODIGO = F.CATEGORIA "
                          "WHERE W.UTIL = ? ORDER BY %2")
        .arg(monthColumns(QStringLiteral("W.HORAS%1")),
             byEmployee ? QStringLiteral("W.FUNCNRO, W.ESTABEL") : QStringLiteral("W.ESTABEL, W.FUNCNRO"));
}

} // namespace zz::reports
