#pragma once

// Every statement of the users utility on the users (UTILIZADORES), the companies list
// and the payroll version. Every routine works on the company's payroll connection, which
// reaches the general database as QARNGERAL, except the companies list (the general
// database's own connection).
#include "data/Database.h"
#include "useradmin/core/UserRules.h"

#include <QString>

namespace zz {
class Dataset;
} // namespace zz

namespace zz::useradmin {

// The version of the payroll database (ACTUAL_VERSAO, "01.nnn"); empty when it has none.
QString payrollVersion(Database &payroll, int empNro);

// What the payroll database holds of one user for the login check.
struct UserLoginRow
{
    bool found = false;
    QString passwordHash;
    bool supervisor = false;
};
UserLoginRow readUserLogin(Database &payroll, const QString &user);

// "Select * From UTILIZADORES Order By NRO" with cached updates. The stored password
// hash is never written back as read: the field NOVAPASS holds the hash of a password
// typed here, and only then is PASSWOR written (a password changed meanwhile in the
// payroll program stays).
void setupUsersDataset(Dataset &users, Database &payroll);

// The users without their password hashes, by name (code, name, supervisor).
void setupUsersByNameDataset(Dataset &users, Database &payroll);
// The users' codes and names, by code.
void setupUserCodesDataset(Dataset &users, Database &payroll);
// EMPRESAS of the general database, by number.
void setupCompaniesDataset(Dataset &companies, Database &general);

// True when the user is a supervisor and no other user of the payroll database is.
bool isLastSupervisor(Database &payroll, const QString &nro);

enum class DeleteResult { Deleted, LastSupervisor };
// Deletes the user's row, then his rights rows (of every company and application), in one
// transaction: both go or both stay. Throws DbError (nothing deleted).
DeleteResult deleteUser(Database &payroll, const QString &nro);

} // namespace zz::useradmin
