#include "reports/store/AnnualAbsenceStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "payroll/core/AbsenceRule.h"
#include "platform/Format.h"
#include "platform/Money.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace zz::reports {

namespace {

namespace absence = zz::payroll::absence;
using absence::CodeGroup;
using absence::HourClass;

const QString kH = absence::sqlHoursPerDay(absence::HourRule::WeeklyDays, QStringLiteral("F.HORASSEMANA"),
                                           QStringLiteral("F.DIASSEMANA"));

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

const QString kYearRange = QStringLiteral("M.ANO = ? AND M.MES BETWEEN 1 AND 12 ");

QString monthColumns(const QString &pattern)
{
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out << pattern.arg(m);
    return out.join(QStringLiteral(", "));
}

// The user's WORKFALTAS rows: establishment, employee, the twelve months and their total.
WorkRows annualRows()
{
    return {QStringLiteral("WORKFALTAS"),
            QStringList{QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO")}
                + monthColumns(QStringLiteral("HORAS%1")).split(QStringLiteral(", "))
                + QStringList{QStringLiteral("TOTHRS")},
            {}};
}

QVariantList employeeRow(int estabel, int employee)
{
    QVariantList row{estabel, employee};
    for (int m = 0; m < 13; ++m)
        row << 0.0;
    return row;
}

// The employee's row with the total of its months, into the rows to write.
void addEmployeeRow(WorkRows &rows, QVariantList row)
{
    double total = 0;
    for (int m = 1; m <= 12; ++m)
        total += row[1 + m].toDouble();
    row[14] = total;
    rows.rows.push_back(std::move(row));
}

} // namespace

AnnualResult runAnnualAbsence(Database &db, const QString &user, const QString &year, AbsenceKind kind)
{
    const absence::Variant &v = absence::kAnnualAbsence;
    QString codes =
        absence::sqlCodeList(CodeGroup::Hours) + QStringLiteral(", ") + absence::sqlCodeList(CodeGroup::Days);
    QString dayCodes = absence::sqlCodeList(CodeGroup::Days);
    if (v.wholeMonth != absence::WholeMonth::Never) {
        codes += QStringLiteral(", ") + absence::sqlCodeList(CodeGroup::WholeMonth);
        dayCodes += QStringLiteral(", ") + absence::sqlCodeList(CodeGroup::WholeMonth);
    }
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

    AnnualResult r;
    WorkRows rows = annualRows();
    // Employees whose day or month lines counted 0 for want of weekly figures: (number,
    // establishment) and whether he has weekly hours.
    std::vector<std::tuple<int, int, bool>> missing;
    std::optional<std::pair<int, int>> current;
    QVariantList row;
    bool noted = false;
    auto flush = [&] {
        if (current)
            addEmployeeRow(rows, std::move(row));
    };
    while (q.next()) {
        const int est = q.intValue(0), emp = q.intValue(1), month = q.intValue(2);
        const bool gone = q.isNull(6);
        if (gone && q.intValue(4) == 0)
            continue;
        if (!current || current->first != est || current->second != emp) {
            flush();
            current = {est, emp};
            row = employeeRow(est, emp);
            noted = false;
        }
        // As SQL's NOT (HORASSEMANA > 0 AND DIASSEMANA > 0): a figure that is there and not above 0.
        const bool hoursKnown = !q.isNull(7), daysKnown = !q.isNull(8);
        const double hs = q.doubleValue(7), ds = q.doubleValue(8);
        if (!gone && !noted && q.intValue(5) > 0 && ((hoursKnown && !(hs > 0)) || (daysKnown && !(ds > 0)))) {
            missing.emplace_back(emp, est, hoursKnown && hs > 0);
            noted = true;
        }
        if (month < 1 || month > 12)
            continue;
        const double hours = q.doubleValue(3);
        row[1 + month] = row[1 + month].toDouble() + hours;
        r.totals[month - 1] += hours;
        r.totals[12] += hours;
    }
    flush();

    Transaction tx(db);
    replaceUserRows(db, user, {rows});
    tx.commit();
    std::sort(missing.begin(), missing.end());
    for (const auto &[emp, est, hasHours] : missing)
        r.messages << (hasHours
                           ? QStringLiteral("O Funcionário %1 não tem dias de trabalho semanais definidos ...").arg(emp)
                           : QStringLiteral("O Funcionário %1 não tem horas semanais definidas ...").arg(emp));
    return r;
}

AnnualResult runHoursWorked(Database &db, const QString &user, const QString &year)
{
    const absence::Variant &v = absence::kHoursWorked;
    std::array<int, 13> workingDays{};
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT %1 FROM PARGER WHERE ANO = ? AND REGISTO = 1")
                                   .arg(monthColumns(QStringLiteral("DIASUTEIS%1"))),
                               {year});
        if (q.next())
            for (int m = 1; m <= 12; ++m)
                workingDays[m] = q.value(m - 1).toInt();
    }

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

    Transaction tx(db);
    AnnualResult r;
    WorkRows rows = annualRows();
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
    std::optional<std::pair<int, int>> current;
    QVariantList row;
    auto flush = [&] {
        if (current)
            addEmployeeRow(rows, std::move(row));
    };
    while (q.next()) {
        const int est = q.intValue(0), emp = q.intValue(1), month = q.intValue(2);
        const double absentHours = q.doubleValue(6);
        const int hourLines = q.intValue(7);
        const double overtimeHours = q.doubleValue(8);
        const double overtimeDays = q.doubleValue(9);
        const bool gone = q.isNull(3);
        if (gone && hourLines == 0)
            continue;
        if (!current || current->first != est || current->second != emp) {
            flush();
            current = {est, emp};
            row = employeeRow(est, emp);
            if (gone)
                r.messages << QStringLiteral("Funcionário Inexistente ...%1").arg(emp);
            else if (!(q.doubleValue(4) > 0))
                r.messages << QStringLiteral("O Funcionário %1 não tem horas semanais definidas ...").arg(emp);
            else if (!(q.intValue(5) > 0))
                r.messages
                    << QStringLiteral("O Funcionário %1 não tem dias de trabalho semanais definidos ...").arg(emp);
        }
        const std::optional<double> h =
            gone ? std::nullopt : absence::hoursPerDay(v.hourRule, q.doubleValue(4), q.intValue(5));
        if (!h || month < 1 || month > 12)
            continue;
        const double value = workingDays[month] * *h - absentHours + overtimeHours + overtimeDays * *h;
        row[1 + month] = value;
        r.totals[month - 1] += value;
        r.totals[12] += value;
    }
    flush();
    replaceUserRows(db, user, {rows});
    tx.commit();
    return r;
}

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
