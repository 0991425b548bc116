/*
 * Builds the starting column values of an employee, keyed by column name. The key and the approval
 * come from the caller and the other five are fixed; a QHash keeps no column order.
 */
#include "employees/core/EmployeeRegisterRules.h"

namespace zz::employees {

QHash<QString, QVariant> newEmployeeValues(int estabel, int codigo, const QString &aprovado)
{
    return {{QStringLiteral("ESTABEL"), estabel},
            {QStringLiteral("CODIGO"), codigo},
            {QStringLiteral("TIPOFUNC"), QStringLiteral("E")},
            {QStringLiteral("REFORMADO"), QStringLiteral("N")},
            {QStringLiteral("MAIORIDADE"), QStringLiteral("S")},
            {QStringLiteral("DEFICIENTE"), QStringLiteral("N")},
            {QStringLiteral("ACTUAL"), QStringLiteral("S")},
            {QStringLiteral("APROVADO"), aprovado}};
}

} // namespace zz::employees
