/*
 * Replaces one user's password by editing his row in a dataset. The steps depend on each other:
 * the row must be open and located before the edit, and the posted change reaches the database
 * only with applyUpdates.
 */
#include "shell/store/PasswordStore.h"

#include "data/Dataset.h"
#include "platform/PasswordHash.h"

namespace zz {

bool storeNewPassword(Database &company, const QString &user, const QString &newPassword)
{
    Dataset users(QStringLiteral("UTILIZADORES"));
    users.setDatabase(&company);
    users.setSql(QStringLiteral("SELECT NRO, PASSWOR, SUPUTIL FROM UTILIZADORES WHERE NRO = :WNro"));
    // NRO and SUPUTIL go back with the values just read, since only PASSWOR is set.
    users.setUpdateSql(UpdateKind::Modify, QStringLiteral("UPDATE UTILIZADORES SET NRO = :NRO, PASSWOR = :PASSWOR, "
                                                          "SUPUTIL = :SUPUTIL WHERE NRO = :OLD_NRO"));
    users.setParam(QStringLiteral("WNro"), user);
    users.open();
    if (!users.locate(QStringLiteral("NRO"), user))
        return false;
    users.edit();
    users.setValue(QStringLiteral("PASSWOR"), hashPassword(newPassword));
    users.post();
    users.applyUpdates();
    return true;
}

} // namespace zz
