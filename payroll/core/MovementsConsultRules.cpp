/*
 * Turns the consult's selection, employees and movements into plain values without holding state.
 * A selection is normalised, its ranges are checked with an empty text meaning good, and the
 * listing then joins its lines to their day bands by the text keys built here. Both forms of
 * movementKeyText end in the same code, so one movement gives one text.
 */
#include "payroll/core/MovementsConsultRules.h"

#include <algorithm>
#include <charconv>

namespace zz::payroll {

namespace {
// Left empty, a pattern would match only empty text instead of everything.
QString orAny(const QString &pattern) { return pattern.isEmpty() ? QStringLiteral("%") : pattern; }
} // namespace

MovementSelection normalised(MovementSelection s)
{
    s.tipoFunc = orAny(s.tipoFunc.toUpper());
    s.sitEmpr = orAny(s.sitEmpr.toUpper());
    s.estadoCivil = orAny(s.estadoCivil.toUpper());
    s.sexo = orAny(s.sexo.toUpper());
    s.nome = orAny(s.nome);
    s.catProf = orAny(s.catProf);
    s.profissao = orAny(s.profissao);
    return s;
}

QString checkMovementDates(const QDate &first, const QDate &second)
{
    if (first.year() != second.year())
        return QStringLiteral("Limite de Datas Inválido, o Ano tem de ser o mesmo");
    return QString();
}

QString checkEstablishmentLimits(int first, int last)
{
    // Equal limits pass: 5 to 5 is a range of one.
    return last < first ? QStringLiteral("Limite de Estabelecimentos Inválido ...") : QString();
}

QString checkEmployeeLimits(int first, int last)
{
    return last < first ? QStringLiteral("Limite de Funcionários Inválido ...") : QString();
}

EmployeeBounds employeeBounds(const QList<ConsultEmployee> &employees)
{
    EmployeeBounds b;
    if (employees.isEmpty())
        return b;
    // Seeded from the first employee, since a start at 0 would remain the minimum. Employees (1,
    // 40) and (3, 7) give establishments 1 to 3 and codes 7 to 40, which also covers pairs not in
    // the list, such as (3, 40).
    b.estabel1 = b.estabel2 = employees.first().estabel;
    b.codigo1 = b.codigo2 = employees.first().codigo;
    for (const ConsultEmployee &e : employees) {
        b.estabel1 = std::min(b.estabel1, e.estabel);
        b.estabel2 = std::max(b.estabel2, e.estabel);
        b.codigo1 = std::min(b.codigo1, e.codigo);
        b.codigo2 = std::max(b.codigo2, e.codigo);
    }
    return b;
}

QString movementKeyText(const QString &dateText, int estabel, int codigo, int trsnro)
{
    // Three bars and three 32-bit numbers of at most 11 characters take 36, so to_chars has room
    // and its error code is not looked at.
    char buf[48];
    char *p = buf;
    char *const end = buf + sizeof buf;
    for (int n : {estabel, codigo, trsnro}) {
        *p++ = '|';
        p = std::to_chars(p, end, n).ptr;
    }
    QString k;
    k.reserve(dateText.size() + (p - buf));
    k += dateText;
    k += QLatin1StringView(buf, p - buf);
    return k;
}

QString movementKeyText(const MovementKey &k)
{
    return movementKeyText(k.date.toString(Qt::ISODate), k.estabel, k.codigo, k.trsnro);
}

QString employeeKeyText(int estabel, int codigo) { return QString::number(estabel) + u'|' + QString::number(codigo); }

DayBand dayBand(const QList<DayRow> &rows)
{
    DayBand band;
    if (rows.isEmpty())
        return band;
    band.caption = rows.first().horas != 0 ? QStringLiteral("Horas") : QStringLiteral("Dias");
    for (const DayRow &r : rows)
        setDayCell(band.cells, r.dia, r.horas, r.dias);
    return band;
}

} // namespace zz::payroll
