/*
 * Holds the list of rights flags and derives from it the "S" or "N" values of a new row.
 */
#include "useradmin/core/RightsRules.h"

namespace zz::useradmin {

const QStringList &rightsFlags()
{
    static const QStringList flags{QStringLiteral("ACEDER"),   QStringLiteral("INSERIR"),  QStringLiteral("ALTERAR"),
                                   QStringLiteral("ELIMINAR"), QStringLiteral("IMPORTAR"), QStringLiteral("IMPRIMIR"),
                                   QStringLiteral("ARQUIVAR"), QStringLiteral("MAIL"),     QStringLiteral("SCANNER")};
    return flags;
}

QStringList defaultRights(bool supervisor)
{
    // An ordinary user may open, insert and print; a supervisor may do everything.
    static const QStringList ordinary{QStringLiteral("ACEDER"), QStringLiteral("INSERIR"), QStringLiteral("IMPRIMIR")};
    QStringList out;
    // Walking the flag list keeps each value at its flag's position: an ordinary user gets S, S,
    // N, N, N, S, N, N, N.
    for (const QString &flag : rightsFlags())
        out << (supervisor || ordinary.contains(flag) ? QStringLiteral("S") : QStringLiteral("N"));
    return out;
}

} // namespace zz::useradmin
