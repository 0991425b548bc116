/*
 * Runs a login as a chain of steps, each of which can end it with a message: the user's database
 * credentials from the general database, a payroll connection opened with them, the user's row
 * there, the supervisor flag and last the version. The caller gets the connection only once the
 * last step has passed.
 */
#include "useradmin/jobs/CompanyLogin.h"

#include "data/VersionUpgrade.h"
#include "platform/PasswordHash.h"
#include "shell/store/SessionStartStore.h"
#include "useradmin/core/UserRules.h"
#include "useradmin/store/UserStore.h"

namespace zz::useradmin {

CompanyLogin loginCompany(const AliasesFile &aliases, Database &general, int empNro, const QString &payrollAlias,
                          const QString &user, const QString &password)
{
    CompanyLogin out;
    DbCredentials login;
    try {
        login = readCompanyCredentials(general, user, empNro);
    } catch (const FatalSessionError &) {
        out.message = kMsgPasswordInvalida;
        return out;
    }
    std::unique_ptr<Database> payroll;
    try {
        payroll = Database::open(aliases, payrollAlias, login.user, login.password);
    } catch (const Error &e) {
        out.message = e.message();
        return out;
    }
    const UserLoginRow row = readUserLogin(*payroll, user);
    if (!row.found || !verifyPassword(password, row.passwordHash)) {
        out.message = kMsgPasswordInvalida;
        return out;
    }
    if (!row.supervisor) {
        out.message = kMsgNoUserAdminAccess;
        return out;
    }
    // The message is also the verdict: when empty, the connection moves to the caller; otherwise
    // the local pointer closes it on return.
    out.message = payrollVersionRefusal(*payroll, empNro);
    if (out.message.isEmpty())
        out.payroll = std::move(payroll);
    return out;
}

QString payrollVersionRefusal(Database &payroll, int empNro)
{
    return versionRefusal(payrollVersion(payroll, empNro), kVersaoPrograma);
}

} // namespace zz::useradmin
