/*
 * Prepares what the employee listings print from rows already read. Salary rows are sorted and
 * gathered into one entry per employee, and coded fields are resolved through tables held in
 * ListingLookups. A table is first obtained from freshTable and filled by the caller with keys
 * from keyOf; find and has then build their key the same way.
 */
#include "employees/core/ListingsRules.h"

#include <algorithm>
#include <tuple>

namespace zz::employees {

QString situationCaption(const QString &situation)
{
    if (situation == QLatin1String("S"))
        return QStringLiteral("Só os Activos");
    if (situation == QLatin1String("N"))
        return QStringLiteral("Só os Inactivos");
    if (situation == QLatin1String("D"))
        return QStringLiteral("Só os Demitidos");
    return QStringLiteral("Todos");
}

// Equal bounds pass, and so does an empty lower bound, since an empty text sorts before any other.
bool costCentreBoundsInOrder(const QString &from, const QString &to)
{
    // Unicode code points compare as the bytes of UTF-8 do, the order the query uses.
    return !(to.toUcs4() < from.toUcs4());
}

QHash<EmployeeKey, BaseSalary> baseSalaries(std::vector<SalaryRow> fixed, const QHash<int, QString> &familyByTrans)
{
    // Sorting brings an employee's rows together and puts the highest TRSNRO last, which is the
    // one left in shown.
    std::sort(fixed.begin(), fixed.end(), [](const SalaryRow &a, const SalaryRow &b) {
        return std::tie(a.estabel, a.codigo, a.trsnro) < std::tie(b.estabel, b.codigo, b.trsnro);
    });
    QHash<EmployeeKey, BaseSalary> out;
    out.reserve(static_cast<qsizetype>(fixed.size()));
    BaseSalary *b = nullptr;
    EmployeeKey last = 0;
    for (const SalaryRow &r : fixed) {
        const auto f = familyByTrans.constFind(r.trsnro);
        if (f == familyByTrans.cend() || *f != QLatin1String("VB"))
            continue;
        const EmployeeKey k = employeeKey(r.estabel, r.codigo);
        // The entry is looked up again only when the employee changes, so the pointer is never
        // used after a later insertion has moved the table's contents.
        if (!b || k != last)
            b = &out[k];
        last = k;
        // Overwritten on each row while total accumulates: "VB" rows of 700 and then 50 leave
        // shown at 50 and total at 750.
        b->shown = r.valor;
        b->total += r.valor;
    }
    return out;
}

QString ListingLookups::keyOf(const QVariant &code, bool numeric)
{
    if (code.isNull() || !code.isValid())
        return QString();
    if (numeric) {
        bool ok = false;
        const qlonglong n = code.toString().trimmed().toLongLong(&ok);
        // " 007" becomes "7", while "0" and "abc" give an empty key. A text code skips this and
        // keeps its zeros.
        return ok && n != 0 ? QString::number(n) : QString();
    }
    return code.toString();
}

QString ListingLookups::find(const QString &field, const QVariant &code) const
{
    const auto t = m_tables.constFind(field);
    if (t == m_tables.cend())
        return QString();
    const QString k = keyOf(code, m_numeric.value(field));
    return k.isEmpty() ? QString() : t->value(k);
}

// Tells a code held with an empty designation from one that is absent, which find cannot do.
bool ListingLookups::has(const QString &field, const QVariant &code) const
{
    const auto t = m_tables.constFind(field);
    if (t == m_tables.cend())
        return false;
    const QString k = keyOf(code, m_numeric.value(field));
    return !k.isEmpty() && t->contains(k);
}

// Fill the returned table before asking for another field's, since adding an entry to m_tables can
// invalidate the reference.
QHash<QString, QString> &ListingLookups::freshTable(const QString &field, bool numeric)
{
    QHash<QString, QString> &rows = m_tables[field];
    rows.clear();
    m_numeric.insert(field, numeric);
    return rows;
}

const QStringList &sheetLookupFields()
{
    static const QStringList fields{
        QStringLiteral("CODPOSTAL"),   QStringLiteral("CODIRS"),       QStringLiteral("CXAPREV"),
        QStringLiteral("SINDICATO"),   QStringLiteral("CODFISCAL"),    QStringLiteral("HABILLITER"),
        QStringLiteral("PROFISSAO"),   QStringLiteral("SITEMPRESA"),   QStringLiteral("SITPROFISSAO"),
        QStringLiteral("NIVELQUALIF"), QStringLiteral("CATEGORIA"),    QStringLiteral("DEPART"),
        QStringLiteral("SECTOR"),      QStringLiteral("BANCO"),        QStringLiteral("CCUSTO"),
        QStringLiteral("TURNO"),       QStringLiteral("NACIONALIDADE")};
    return fields;
}

} // namespace zz::employees
