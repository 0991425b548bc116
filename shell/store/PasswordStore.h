#pragma once

#include <QString>

namespace zz {

class Database;

// Stores the user's new password (its hash) through the update that writes NRO, PASSWOR
// and SUPUTIL of the user's row. False, with nothing changed, when the user has no row.
bool storeNewPassword(Database &company, const QString &user, const QString &newPassword);

} // namespace zz
