/*
 * Accepts passwords of 1 to 15 characters; an empty return value means accepted.
 */
#include "shell/core/PasswordRules.h"

namespace zz {

QString passwordFieldError(const QString &typed)
{
    if (typed.isEmpty())
        return kMsgPalavraPasseInvalida;
    if (typed.size() > kMaxPassword)
        return kMsgExcedeuCaracteres;
    return QString();
}

} // namespace zz
