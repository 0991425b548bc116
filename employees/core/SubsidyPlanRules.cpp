/*
 * Works out the subsidy plan on values handed in, with no database access of its own. One list of
 * column names drives the copying: subsidyPlanValues walks it and keeps the filled parameters, and
 * MoveFieldsFeriasNatal lays those over a row. The base salary comes from either of two separate
 * rules, and Calcula16 turns one into a night-work amount that ChristmasAmount adds to the fixed
 * sum.
 */
#include "employees/core/SubsidyPlanRules.h"

#include "platform/Format.h"

#include <QDateTime>

namespace zz::employees {

namespace {
// The type is told by the name alone: P1_DATA1, P1_DATAPROC and P1_NATDATAPROC are dates, while
// P1_DIASUTEIS and P1_DUODECIM are read as integers.
bool isDateColumn(const QString &column) { return column.contains(QLatin1String("DATA")); }
} // namespace

const QStringList &subsidyPlanColumns()
{
    // Built on the first call and kept, so the returned reference stays valid: 5 x 3 + 6 x 4 = 39
    // names.
    static const QStringList c = [] {
        QStringList out;
        for (int i = 1; i <= 5; ++i)
            for (const char *f : {"P%1_DATA1", "P%1_DATA2", "P%1_DIASUTEIS"})
                out << QString::fromLatin1(f).arg(i);
        for (int i = 1; i <= 6; ++i)
            for (const char *f : {"P%1_DATAPROC", "P%1_DUODECIM", "P%1_NATDATAPROC", "P%1_NATDUODECIM"})
                out << QString::fromLatin1(f).arg(i);
        return out;
    }();
    return c;
}

QList<std::pair<QString, QVariant>> subsidyPlanValues(const QHash<QString, QVariant> &parger)
{
    QList<std::pair<QString, QVariant>> out;
    static const QDate emptyDate(1899, 12, 30);
    for (const QString &c : subsidyPlanColumns()) {
        const QVariant v = parger.value(c);
        if (v.isNull())
            continue;
        if (isDateColumn(c)) {
            const QDateTime d = Format::toDateTime(v);
            if (d.isValid() && d.date() > emptyDate)
                out.append({c, d});
        } else if (v.toInt() != 0) {
            out.append({c, v.toInt()});
        }
    }
    return out;
}

void MoveFieldsFeriasNatal(const QHash<QString, QVariant> &parger, QHash<QString, QVariant> &row)
{
    for (const auto &[column, value] : subsidyPlanValues(parger))
        row.insert(column, value);
}

std::optional<Money::Amount> ReadOrdenado(const QList<FixedRowForBase> &rowsByTrsNro)
{
    // The first match ends the search even when its value is 0, so the caller's row order decides
    // the result.
    for (const FixedRowForBase &r : rowsByTrsNro)
        if (r.transKnown && r.agrupaTrans.trimmed() == QLatin1String("VB"))
            return r.valor;
    return std::nullopt;
}

std::optional<Money::Amount> CalculaOrdenado(const QHash<int, Money::Amount> &valueByTrsNro, int vencBase)
{
    const auto it = valueByTrsNro.constFind(vencBase);
    if (it == valueByTrsNro.cend())
        return std::nullopt;
    return *it;
}

double Calcula16(Money::Amount base, double weeklyHours, double hours, double perc)
{
    if (base < Money::kUnit)
        return 0;
    const double yearHours = weeklyHours * 52;
    // With base 1000 and 40 weekly hours the rate is 12000 / 2080 = 5.769; 10 hours at 25 percent
    // then give about 14.42.
    const double rate = yearHours > 0 ? Money::toDouble(base) * 12 / yearHours : 0;
    return hours * rate * perc / 100;
}

double ChristmasAmount::written() const
{
    double value = Money::toDouble(fixed);
    for (const double n : night)
        value += n;
    return value;
}

QString ordenadoInvalido(int codigo, Money::Amount base, int vencBase)
{
    return kMsgOrdenadoInvalido + QString::number(codigo) + QStringLiteral(" Ordenado : ")
           + Format::plain(Money::toDouble(base)) + QStringLiteral(" Trs Nº ") + QString::number(vencBase);
}

} // namespace zz::employees
