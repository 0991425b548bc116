#pragma once

#include <QString>

// The checks of the general parameters' coded fields, each the message for a refused text
// or empty.
namespace zz::tables {

inline const QString kMsgModRecibo = QStringLiteral("Modelo de Recibo Inválido ...");
inline const QString kMsgContab = QStringLiteral("Digite (S , N) ...");
inline const QString kMsgRelCliente = QStringLiteral("Tipo de Cliente Inválido ...");

QString checkModRecibo(const QString &text);  // "1", "2" or "3"
QString checkContab(const QString &text);     // "S" or "N"
QString checkRelCliente(const QString &text); // empty, "0" or "1"

// What the parameters window says of a table whose row was left out of the write ("&Ignorar"
// in the update-error dialog): the row of PARGER, PARGEROBS or EMPRESAQP of `year`.
QString rowNotWritten(const QString &table, const QString &year);

} // namespace zz::tables
