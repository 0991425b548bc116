#pragma once

// The work of the users utility, apart from its windows: the company login, the
// payroll version it needs, the users' dataset and deletion, and the rights mirror
// for the segregation-of-duties system. Every routine works on the company's payroll
// connection, which reaches the general database as QARNGERAL.
#include "data/Database.h"
#include "platform/Aliases.h"

#include <QString>

#include <memory>

namespace zz {
class Dataset;
}

namespace zz::useradmin {

inline const QString kMsgSelecioneEmpresa = QStringLiteral("Seleccione a Empresa !!!");
inline const QString kMsgSemBdZazizezi = QStringLiteral("Base de Dados Zazizezi Inexistente !!!");
inline const QString kMsgSemAcessoGestao = QStringLiteral("Utilizador sem acesso à gestão de utilizadores");
inline const QString kMsgUmSuperUtil = QStringLiteral("Tem de existir pelo menos um Super Utilizador");
inline const QString kMsgUtilAberto = QStringLiteral("UTILIZADOR JÁ FOI ABERTO ... <ENTER>");
inline const QString kMsgDigiteSN = QStringLiteral("Digite ... [S..N]");
inline const QString kMsgDigite02 = QStringLiteral("Digite ... [0..2]");
inline const QString kMsgDigiteUpgrade = QStringLiteral("Digite [S ... N] ...");
inline const QString kMsgEliminacao = QStringLiteral("ELIMINAÇÃO !!! Confirma ?");

// ---- company login ----

// The company's payroll database, connected with the user's own database login and
// checked: only a supervisor whose password the stored hash accepts gets in.
struct CompanyLogin
{
    std::unique_ptr<Database> payroll;  // null when refused
    QString message;                    // why it was refused
};

// general: a connection to the general database (UTILPASSWORD). A user without a
// UTILPASSWORD row is refused like an unknown user or a wrong password, so the answer
// never tells which codes exist. A refused connection gives the database's message; a
// payroll database below the program's version is refused (the users form writes
// columns that the version steps add).
CompanyLogin loginCompany(const AliasesFile &aliases, Database &general, int empNro, const QString &payrollAlias,
                          const QString &user, const QString &password);

// The version of the payroll database (ACTUAL_VERSAO, "01.nnn"); empty when it has none.
QString payrollVersion(Database &payroll, int empNro);
// The message refusing a payroll database below the program's version; empty when current.
QString payrollVersionRefusal(Database &payroll, int empNro);

// ---- users ----

// The 28 columns of a user's row, in their stored order.
const QStringList &userColumns();

// "Select * From UTILIZADORES Order By NRO" with cached updates. The stored password
// hash is never written back as read: the field NOVAPASS holds the hash of a password
// typed here, and only then is PASSWOR written (a password changed meanwhile in the
// payroll program stays).
void setupUsersDataset(Dataset &users, Database &payroll);
inline const QString kNovaPass = QStringLiteral("NOVAPASS");

// True when the user is a supervisor and no other user of the payroll database is.
bool isLastSupervisor(Database &payroll, const QString &nro);

enum class DeleteResult { Deleted, LastSupervisor };
// Deletes the user's rights rows (of every company and application) and the user's row
// in one transaction: both go or both stay. Throws DbError (nothing deleted).
DeleteResult deleteUser(Database &payroll, const QString &nro);

// ---- rights mirror ----

// Creates QARNGERAL.SOD_APLICACAODET when the general database lacks it; true when created.
bool createSodTableIfMissing(Database &payroll);
// Refreshes SOD_APLICACAODET from every rights row of the payroll database, in one
// transaction that holds the table: the rows of each (company, application, chapter,
// program) that some rights row names, whatever its user (letter case ignored), are
// replaced by the rights rows whose ACEDER is 'S'; the rows of a program that no rights
// row names stay. Throws DbError with the table as it was.
void refreshSodAplicacaoDet(Database &payroll);
// Both steps, as the utility runs them when it leaves a company.
void mirrorRights(Database &payroll);

} // namespace zz::useradmin
