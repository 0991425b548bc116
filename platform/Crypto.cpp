/*
 * Starts libsodium on demand and hashes bytes with it; sha256 makes the start itself, so its
 * callers need no set-up.
 */
#include "platform/Crypto.h"

#include "platform/Error.h"

#include <sodium.h>

namespace zz {

void ensureSodium()
{
    // sodium_init gives 1 when already started and -1 on failure; the static keeps the first
    // outcome, so a failure is not retried and later calls throw too.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw Error(QStringLiteral("Não foi possível iniciar a biblioteca criptográfica."));
}

QByteArray sha256(QByteArrayView bytes)
{
    ensureSodium();
    QByteArray out(crypto_hash_sha256_BYTES, Qt::Uninitialized);
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(out.data()),
                       reinterpret_cast<const unsigned char *>(bytes.data()),
                       static_cast<unsigned long long>(bytes.size()));
    return out;
}

} // namespace zz
