#pragma once

#include <QString>

namespace zz {

inline const QString kMsgPalavraPasseInvalida = QStringLiteral("Palavra passe inválida ...");
inline const QString kMsgExcedeuCaracteres = QStringLiteral("Excedeu o Nº de caracteres = 15 ...");
inline const QString kMsgConfirmacaoDiferente =
    QStringLiteral("Confirmação <> da nova palavra passe, tente novamente ...");

// The longest password the users' table holds.
constexpr int kMaxPassword = 15;

// A new password as typed: the message that refuses it, or an empty text.
QString passwordFieldError(const QString &typed);

} // namespace zz
