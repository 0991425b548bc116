/*
 * Decides whether an employee change is logged and words its entry. changeIsLogged is the gate,
 * changeSigla and changeSubject give the texts by the kind of change, and newEmployeeApproval
 * derives the approval value from the same author flags. The functions share no state and change
 * nothing.
 */
#include "employees/core/ChangeLogRules.h"

#include "platform/Format.h"

namespace zz::employees {

namespace {

QString valueText(const QVariant &v) { return Format::plain(v.isNull() ? 0.0 : v.toDouble()); }

// A null equals only another null, so going from null to 0 is a change even though valueText
// prints both alike. Text that is not a number compares as 0.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toDouble() == b.toDouble();
}

} // namespace

QString changeSigla(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::NewEmployee:
        return QStringLiteral("Func. Novo...");
    case ChangeKind::ValueChanged:
        return QStringLiteral("Alter. Valores");
    case ChangeKind::Inserted:
        return QStringLiteral("Inser. Valores");
    case ChangeKind::Deleted:
        return QStringLiteral("Elimin.Valores");
    }
    return QString();
}

QString changeSubject(const Change &c)
{
    const QString trs = QStringLiteral(", Trs.Nº : ") + QString::number(c.trsnro);
    switch (c.kind) {
    case ChangeKind::NewEmployee:
        return QStringLiteral("Foi Adicionado um Novo Funcionário,  Func. Nº : ") + QString::number(c.codigo)
               + QStringLiteral(", ") + c.name;
    case ChangeKind::ValueChanged:
        return QStringLiteral("Alter.Valores Func.: ") + c.name + trs + QStringLiteral(", Antes : ")
               + valueText(c.before) + QStringLiteral(", Depois : ") + valueText(c.after);
    case ChangeKind::Inserted:
        return QStringLiteral("Inserção Valores Func.: ") + c.name + trs + QStringLiteral(", no Valor : ")
               + valueText(c.after);
    case ChangeKind::Deleted:
        // A deletion carries the removed value in after; before is read for ValueChanged alone.
        return QStringLiteral("Eliminação Valores Func.: ") + c.name + trs + QStringLiteral(", no Valor : ")
               + valueText(c.after);
    }
    return QString();
}

bool changeIsLogged(const ChangeAuthor &author, const Change &c)
{
    if (!author.logged)
        return false;
    // Only ValueChanged has its values compared, so an insertion of 0 is still logged.
    return !(c.kind == ChangeKind::ValueChanged && sameValue(c.before, c.after));
}

QString newEmployeeApproval(const ChangeAuthor &author)
{
    // Only a logged creation can ever be approved: an unlogged one is approved at once.
    return author.logged && !author.mayApprove ? QStringLiteral("N") : QStringLiteral("S");
}

} // namespace zz::employees
