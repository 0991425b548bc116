/*
 * Hashes passwords with libsodium and checks them against the stored text. That text carries its
 * own salt and cost limits, so checking needs nothing else, and equal passwords give different
 * hashes.
 */
#include "platform/PasswordHash.h"

#include "platform/Crypto.h"
#include "platform/Error.h"

#include <sodium.h>

namespace zz {

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Fails when the memory the hash needs cannot be had.
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw Error(QStringLiteral("Memória insuficiente para proteger a palavra-passe."));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &password, const QString &hash)
{
    ensureSodium();
    const QByteArray h = hash.toLatin1();
    // crypto_pwhash_STRBYTES counts the closing zero, so a real hash is shorter.
    if (h.isEmpty() || h.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace zz
