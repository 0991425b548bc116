#pragma once

// The company login of the users utility: a supervisor of the chosen company, with the
// user's own database login, on a payroll database at the program's version.
#include "data/Database.h"
#include "platform/Aliases.h"

#include <QString>

#include <memory>

namespace zz::useradmin {

struct CompanyLogin
{
    std::unique_ptr<Database> payroll; // null when refused
    QString message;                   // why it was refused
};

// general: a connection to the general database (UTILPASSWORD). A user without a
// UTILPASSWORD row is refused like an unknown user or a wrong password, so the answer
// never tells which codes exist. A refused connection gives the database's message; a
// payroll database below the program's version is refused (the users form writes
// columns that the version steps add).
CompanyLogin loginCompany(const AliasesFile &aliases, Database &general, int empNro, const QString &payrollAlias,
                          const QString &user, const QString &password);

// The message refusing a payroll database below the program's version; empty when current.
QString payrollVersionRefusal(Database &payroll, int empNro);

} // namespace zz::useradmin
