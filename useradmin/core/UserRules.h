#pragma once

// The users utility's rules on values in memory: its messages, the columns of a user's row
// and what a payroll database's version allows.
#include <QString>
#include <QStringList>

namespace zz::useradmin {

inline const QString kMsgChooseCompany = QStringLiteral("Seleccione a Empresa !!!");
inline const QString kMsgNoPayrollDatabase = QStringLiteral("Base de Dados Zazizezi Inexistente !!!");
inline const QString kMsgNoUserAdminAccess = QStringLiteral("Utilizador sem acesso à gestão de utilizadores");
inline const QString kMsgOneSupervisorNeeded = QStringLiteral("Tem de existir pelo menos um Super Utilizador");
inline const QString kMsgUserExists = QStringLiteral("UTILIZADOR JÁ FOI ABERTO ... <ENTER>");
// Why a new user cannot be written.
inline const QString kMsgUserWithoutPassword = QStringLiteral("Utilizador sem Palavra Passe ... não pode ser gravado");
inline const QString kMsgTypeYesNo = QStringLiteral("Digite ... [S..N]");
inline const QString kMsgTypeZeroToTwo = QStringLiteral("Digite ... [0..2]");
inline const QString kMsgTypeUpgradeYesNo = QStringLiteral("Digite [S ... N] ...");
inline const QString kMsgConfirmDeletion = QStringLiteral("ELIMINAÇÃO !!! Confirma ?");
inline const QString kMsgUnknownUser = QStringLiteral("Utilizador Inexistente ...");
// "&Preview" of the rights report with nothing to print: for one user (%1) or for all.
inline const QString kMsgUserHasNoRights =
    QStringLiteral("O utilizador %1 não tem acesso a nenhum programa desta empresa: não há nada a imprimir.");
inline const QString kMsgNoUserHasRights =
    QStringLiteral("Nenhum utilizador tem acesso a programas desta empresa: não há nada a imprimir.");

// The 28 columns of a user's row, in their stored order.
const QStringList &userColumns();

// The field of the users' dataset that holds the hash of a password typed in the users window.
inline const QString kNewPasswordField = QStringLiteral("NOVAPASS");

// The message refusing a payroll database at version (empty: none recorded) when the
// program needs required; empty when the database is current.
QString versionRefusal(const QString &version, const QString &required);

} // namespace zz::useradmin
