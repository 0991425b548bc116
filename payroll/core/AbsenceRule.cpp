/*
 * Turns receipt lines into hours by class, or into absent days, as a Variant's data directs, and
 * builds SQL text for the same rule. classify drops a skipped code, takes the class from classOf
 * and then reads the quantity by code group or by unit. DaysForm sums one receipt's days and
 * leaves the final figure to the free daysWorked. sqlClassCondition mirrors classOf, and
 * sqlLineHours mirrors the code-group branch of classify, so a change on one side needs its match
 * on the other; both sides share kSqlCodeGroups.
 */
#include "payroll/core/AbsenceRule.h"

#include "platform/Money.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace zz::payroll::absence {

namespace {

bool isAbsence(HourClass c) { return c != HourClass::None && c != HourClass::Overtime; }
bool isUnpaid(HourClass c) { return c == HourClass::JustifiedUnpaid || c == HourClass::UnjustifiedUnpaid; }

bool overtimeFamily(const Variant &v, const QString &family)
{
    return family == QLatin1String("EX") || (v.nightHoursAsOvertime && family == QLatin1String("HN"));
}

bool countsWholeMonth(const Variant &v, HourClass c)
{
    switch (v.wholeMonth) {
    case WholeMonth::Never:
        return false;
    case WholeMonth::UnpaidOnly:
        return isUnpaid(c);
    case WholeMonth::AnyAbsence:
        return isAbsence(c);
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new WholeMonth value is not handled.
    return false;
}

void add(Hours &h, double hours)
{
    switch (h.hourClass) {
    case HourClass::JustifiedPaid:
        h.justifiedPaid += hours;
        break;
    case HourClass::JustifiedUnpaid:
        h.justifiedUnpaid += hours;
        break;
    case HourClass::UnjustifiedPaid:
        h.unjustifiedPaid += hours;
        break;
    case HourClass::UnjustifiedUnpaid:
        h.unjustifiedUnpaid += hours;
        break;
    case HourClass::Overtime:
        h.overtime += hours;
        break;
    case HourClass::None:
        break;
    }
}

// Adds `days` x h, or marks the line when h is missing.
void addDays(Hours &out, double days, const std::optional<double> &h)
{
    // Counted before h is tested, so a line whose weekly figures are missing shows a contribution
    // that added 0 hours.
    ++out.contributions;
    if (h)
        add(out, days * *h);
    else
        out.noHoursPerDay = true;
}

int monthDays(const Variant &v, const Line &l) { return v.monthDays > 0 ? v.monthDays : l.diasUteis; }

QString quoted(const char *s) { return QStringLiteral("'%1'").arg(QLatin1String(s)); }

} // namespace

std::optional<double> hoursPerDay(HourRule rule, double horasSemana, int diasSemana)
{
    // The negated test also refuses NaN, which "horasSemana <= 0" would let through.
    if (!(horasSemana > 0))
        return std::nullopt;
    if (rule == HourRule::FiveDay)
        return horasSemana / 5.0;
    if (diasSemana <= 0)
        return std::nullopt;
    return horasSemana / diasSemana;
}

// Family decides first, then type, then the variant's table. Under ClassTable::Full, FJ of type
// "D" is JustifiedUnpaid, of type "E" JustifiedPaid and of type "A" None. An overtime family
// returns inside its own branch and never reaches the absence tests.
HourClass classOf(const Variant &v, const QString &tipo, const QString &family)
{
    const bool d = tipo == QLatin1String("D");
    if (overtimeFamily(v, family)) {
        switch (v.classes) {
        case ClassTable::AnyType:
            return HourClass::Overtime;
        case ClassTable::Full:
        case ClassTable::UnpaidAndOvertime:
            return tipo == QLatin1String("A") ? HourClass::Overtime : HourClass::None;
        case ClassTable::UnpaidOnly:
            return HourClass::None;
        }
        return HourClass::None;
    }
    const bool fj = family == QLatin1String("FJ");
    if (!fj && family != QLatin1String("FI"))
        return HourClass::None;
    const HourClass unpaid = fj ? HourClass::JustifiedUnpaid : HourClass::UnjustifiedUnpaid;
    const HourClass paid = fj ? HourClass::JustifiedPaid : HourClass::UnjustifiedPaid;
    // Type "D" is unpaid in every table, so it is settled before the table is looked at;
    // sqlClassCondition relies on the same fact.
    if (d)
        return unpaid;
    switch (v.classes) {
    case ClassTable::Full:
        return tipo == QLatin1String("E") ? paid : HourClass::None;
    case ClassTable::AnyType:
        return paid;
    case ClassTable::UnpaidOnly:
    case ClassTable::UnpaidAndOvertime:
        return HourClass::None;
    }
    return HourClass::None;
}

Hours classify(const Variant &v, const Line &l)
{
    Hours out;
    if (!reads(v, l.calculo))
        return out;
    out.hourClass = classOf(v, l.tipo, l.family);
    if (out.hourClass == HourClass::None)
        return out;
    const std::optional<double> h = hoursPerDay(v.hourRule, l.horasSemana, l.diasSemana);
    const bool month = countsWholeMonth(v, out.hourClass);

    // Here a line falls into one code group and makes at most one contribution, unlike the unit
    // tests further down. Its unit is not read.
    if (v.form == Form::Sql) {
        switch (codeGroup(l.calculo)) {
        case CodeGroup::Hours:
            ++out.contributions;
            add(out, l.qtd);
            break;
        case CodeGroup::Days:
            addDays(out, l.qtd, h);
            break;
        case CodeGroup::WholeMonth:
            if (month)
                addDays(out, monthDays(v, l), h);
            break;
        case CodeGroup::Nothing:
            break;
        }
        return out;
    }

    // Line by line: three contributions, each tested on its own.
    if (l.unidade == QLatin1String("Hrs")) {
        ++out.contributions;
        add(out, l.qtd);
    }
    if (l.unidade == QLatin1String("Dias"))
        addDays(out, l.qtd, h);
    // Not an "else": a code 14 line with unit "Dias" counts twice. With quantity 2, 8 hours per
    // day and 22 working days it adds 16 + 176 = 192 hours and makes 2 contributions.
    if (l.calculo == 14 && month)
        addDays(out, monthDays(v, l), h);
    return out;
}

void DaysForm::add(const Line &l)
{
    if (l.tipo != QLatin1String("D") || (l.family != QLatin1String("FI") && l.family != QLatin1String("FJ")))
        return;
    if (l.unidade == QLatin1String("Dias")) {
        m_days += l.qtd;
    } else if (l.unidade == QLatin1String("Hrs")) {
        // Only hours need the weekly figures: 42 hours over 5 days give 8.4 per day, so 12.6 hours
        // add 1.5 days. Without those figures the line adds nothing and sets the flag, while
        // "Dias" lines still count.
        const std::optional<double> h = hoursPerDay(m_rule, l.horasSemana, l.diasSemana);
        if (h)
            m_days += l.qtd / *h;
        else
            m_noHoursPerDay = true;
    }
}

int DaysForm::daysWorked() const { return absence::daysWorked(m_days); }

int daysWorked(double absentDays)
{
    // Rounding must come before the cut to whole days, or a sum a hair under 7 would count as 6. A
    // part day costs nothing: 2.75 absent days give 30 - 2 = 28, and 0.5 gives 30.
    const double sum = Money::round(absentDays, 4);
    if (sum <= 0)
        return 30;
    return 30 - static_cast<int>(std::trunc(sum));
}

CodeGroup codeGroup(int calculo)
{
    for (const CodeGroupRow &row : kSqlCodeGroups)
        if (std::find(row.codes.begin(), row.codes.end(), calculo) != row.codes.end())
            return row.group;
    return CodeGroup::Nothing;
}

QString sqlCodeList(CodeGroup group)
{
    // CodeGroup::Nothing has no row in the table and gives an empty string, which would make an
    // invalid IN list.
    QStringList out;
    for (const CodeGroupRow &row : kSqlCodeGroups)
        if (row.group == group)
            for (int c : row.codes)
                out << QString::number(c);
    return out.join(QStringLiteral(", "));
}

QString sqlHoursPerDay(HourRule rule, const QString &horasSemana, const QString &diasSemana)
{
    // The CASE has no ELSE, so missing weekly figures give NULL instead of a division by 0. The
    // cast keeps whole-number columns from dividing as integers, where 42 / 5 would be 8 and not
    // 8.4.
    if (rule == HourRule::FiveDay)
        return QStringLiteral("(CASE WHEN %1 > 0 THEN CAST(%1 AS DOUBLE PRECISION) / 5 END)").arg(horasSemana);
    return QStringLiteral("(CASE WHEN %1 > 0 AND %2 > 0 THEN CAST(%1 AS DOUBLE PRECISION) / %2 END)")
        .arg(horasSemana, diasSemana);
}

QString sqlLineHours(const Variant &v, const SqlColumns &c, const QString &h)
{
    QString sql = QStringLiteral("(CASE WHEN %1 IN (%2) THEN COALESCE(%3, 0) "
                                 "WHEN %1 IN (%4) THEN COALESCE(%3 * %5, 0) ")
                      .arg(c.calculo, sqlCodeList(CodeGroup::Hours), c.qtd, sqlCodeList(CodeGroup::Days), h);
    // Without this branch code 14 falls to ELSE 0. UnpaidOnly and AnyAbsence produce the same text
    // because the hour class is not tested here: the statement has to restrict type and family
    // itself, as sqlClassCondition does. skippedCode is not read either; the variants of Form::Sql
    // have it at 0.
    if (v.wholeMonth != WholeMonth::Never) {
        const QString days = v.monthDays > 0 ? QString::number(v.monthDays) : c.diasUteis;
        sql += QStringLiteral("WHEN %1 IN (%2) THEN COALESCE(%3 * %4, 0) ")
                   .arg(c.calculo, sqlCodeList(CodeGroup::WholeMonth), days, h);
    }
    return sql + QStringLiteral("ELSE 0 END)");
}

QString sqlClassCondition(const Variant &v, std::initializer_list<HourClass> classes, const QString &tipo,
                          const QString &family)
{
    // One part per class the variant can give; a class its table lacks adds none. For
    // kAnnualAbsence, JustifiedPaid adds nothing, while JustifiedUnpaid adds family = 'FJ' AND
    // type = 'D'.
    QStringList parts;
    for (HourClass hc : classes) {
        switch (hc) {
        case HourClass::Overtime: {
            if (v.classes == ClassTable::UnpaidOnly)
                break;
            QString fams = quoted("EX");
            if (v.nightHoursAsOvertime)
                fams += QStringLiteral(", ") + quoted("HN");
            parts << (v.classes == ClassTable::AnyType
                          ? QStringLiteral("%1 IN (%2)").arg(family, fams)
                          : QStringLiteral("(%1 IN (%2) AND %3 = 'A')").arg(family, fams, tipo));
            break;
        }
        case HourClass::JustifiedUnpaid:
        case HourClass::UnjustifiedUnpaid:
            parts << QStringLiteral("(%1 = %2 AND %3 = 'D')")
                         .arg(family, quoted(hc == HourClass::JustifiedUnpaid ? "FJ" : "FI"), tipo);
            break;
        case HourClass::JustifiedPaid:
        case HourClass::UnjustifiedPaid: {
            const QString fam = quoted(hc == HourClass::JustifiedPaid ? "FJ" : "FI");
            // AnyType needs the IS NULL test because NULL <> 'D' is not true in SQL, whereas
            // classOf takes an empty type as paid.
            if (v.classes == ClassTable::Full)
                parts << QStringLiteral("(%1 = %2 AND %3 = 'E')").arg(family, fam, tipo);
            else if (v.classes == ClassTable::AnyType)
                parts << QStringLiteral("(%1 = %2 AND (%3 IS NULL OR %3 <> 'D'))").arg(family, fam, tipo);
            break;
        }
        case HourClass::None:
            break;
        }
    }
    // With no part left, a false condition keeps the statement valid and matches no row; an empty
    // pair of brackets would be a syntax error. The outer brackets below let the caller join the
    // ORs with AND.
    if (parts.isEmpty())
        return QStringLiteral("(1 = 0)");
    return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

} // namespace zz::payroll::absence
