/*
 * Keeps the digests of saved messages in TRANSF_HASH; the table is created on demand and must
 * exist before a row is inserted.
 */
#include "payments/store/TransferHashStore.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "platform/Error.h"

namespace zz::payments {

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
    // The date is bound as midnight of its day, so 31 May goes in as 31 May 00:00.
    db.exec(
        QStringLiteral("INSERT INTO TRANSF_HASH (FICHEIRO, DATA_PAGTO, HASH_VALUE, CONFER, UTIL_CONFER, HASH_CONFER) "
                       "VALUES (?, ?, ?, 'N', '', '')"),
        {fileName, QDateTime(dataPagto, QTime(0, 0)), digest});
}

} // namespace zz::payments
