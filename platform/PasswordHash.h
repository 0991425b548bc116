#pragma once

#include <QString>

namespace zz {

// Salted slow hash of a user's password (libsodium's Argon2id string form).
QString hashPassword(const QString &password);
// False for a wrong password and for anything that is not such a hash.
bool verifyPassword(const QString &password, const QString &hash);

} // namespace zz
