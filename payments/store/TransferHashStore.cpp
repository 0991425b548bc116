#include "payments/store/TransferHashStore.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "platform/Error.h"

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
        if (n < block.size())
            break;
    }
    return QString::fromLatin1(h.result().toHex().toUpper());
}

void ensureTransferHashTable(Database &db)
{
    if (db.dialect().tableExists(db, QStringLiteral("TRANSF_HASH")))
        return;
    const TableDef *t = findFullTable(QStringLiteral("TRANSF_HASH"), DbKind::Company);
    if (!t)
        throw Error(QStringLiteral("Tabela TRANSF_HASH desconhecida"));
    createTable(db, *t);
}

void insertTransferHash(Database &db, const QString &fileName, const QDate &dataPagto, const QString &digest)
{
    db.exec(QStringLiteral("INSERT INTO TRANSF_HASH (FICHEIRO, DATA_PAGTO, HASH_VALUE, CONFER, UTIL_CONFER, HASH_CONFER) "
                           "VALUES (?, ?, ?, 'N', '', '')"),
            {fileName, QDateTime(dataPagto, QTime(0, 0)), digest});
}

DateRange monthRange(const QDate &date)
{
    const QDate first(date.year(), date.month(), 1);
    return {first, QDate(date.year(), date.month(), date.daysInMonth())};
}

} // namespace zz::payments
