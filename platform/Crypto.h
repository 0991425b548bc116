#pragma once

// The cryptographic library (libsodium) the program uses: started once for the process, and
// the digests it takes. Password hashes are in platform/PasswordHash.

#include <QByteArray>
#include <QByteArrayView>

namespace zz {

// Starts the library once; throws zz::Error when it cannot start.
void ensureSodium();

// The SHA-256 of `bytes`, 32 bytes: about twice as fast as Qt's on the megabytes of an
// imported file.
QByteArray sha256(QByteArrayView bytes);

} // namespace zz
