// The employee register on values: the question a number with history asks, and the values
// a new employee starts with.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace zz::employees {

inline const QString kMsgHistoryConfirm =
    QStringLiteral("O Nº já tem registos de um funcionário eliminado. Confirma ?");

// The values a new employee starts with: the key, TIPOFUNC "E", REFORMADO "N",
// MAIORIDADE "S", DEFICIENTE "N", ACTUAL "S" and APROVADO the user's approval value.
QHash<QString, QVariant> newEmployeeValues(int estabel, int codigo, const QString &aprovado);

} // namespace zz::employees
