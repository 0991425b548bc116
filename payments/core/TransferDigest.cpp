/*
 * Hashes a file block by block, so that memory use does not grow with its size, and works out the
 * bounds of a calendar month.
 */
#include "payments/core/TransferDigest.h"

#include <QCryptographicHash>
#include <QFile>

namespace zz::payments {

QString fileSha1(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash h(QCryptographicHash::Sha1);
    QByteArray block(16384, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(block.data(), block.size());
        if (n < 0)
            return QString();
        h.addData(QByteArrayView(block.constData(), n));
        // A short block is the end; a file of exactly 32,768 bytes takes a third read, of 0 bytes,
        // to find it.
        if (n < block.size())
            break;
    }
    return QString::fromLatin1(h.result().toHex().toUpper());
}

DateRange monthRange(const QDate &date)
{
    const QDate first(date.year(), date.month(), 1);
    return {first, QDate(date.year(), date.month(), date.daysInMonth())};
}

} // namespace zz::payments
