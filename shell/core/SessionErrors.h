#pragma once

#include "platform/Error.h"

#include <QString>

namespace zz {

// A session error after which the program ends (beep, message, nothing later runs).
class FatalSessionError : public Error
{
public:
    using Error::Error;
};

inline const QString kMsgEmpresaInexistente = QStringLiteral("Empresa Inexistente : ");
inline const QString kMsgAcessoEmpresa =
    QStringLiteral("Problemas com o acesso à empresa !! Contacte o seu Gestor de Sistema");
inline const QString kMsgSemBdSalarios = QStringLiteral("BASE DE DADOS DE SALARIOS INEXISTENTE");
inline const QString kMsgUtilizadorInexistente = QStringLiteral("Utilizador Inexistente : ");
inline const QString kMsgPasswordInvalida = QStringLiteral("Palavra-passe Inválida");

} // namespace zz
