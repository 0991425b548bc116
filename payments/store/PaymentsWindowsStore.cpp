/*
 * Holds the short statements behind the payments windows, with no state between calls. Single
 * values come back as a QVariant and lists as a running QSqlQuery that the caller steps through,
 * reading columns by their position in the SELECT. The two dataset functions only attach the
 * database and set SQL; opening them and giving values to their named parameters is left to the
 * caller.
 */
#include "payments/store/PaymentsWindowsStore.h"

#include "data/Dataset.h"

namespace zz::payments {

QVariant firstBankName(Database &db) { return db.scalar(QStringLiteral("SELECT NOME FROM BANCOS WHERE CODIGO = 1")); }

QVariant firstEstablishmentName(Database &db)
{
    return db.scalar(QStringLiteral("SELECT NOME FROM ESTABEL WHERE CODIGO = 1"));
}

QVariant bankName(Database &db, int code)
{
    return db.scalar(QStringLiteral("SELECT NOME FROM BANCOS WHERE CODIGO = ?"), {code});
}

QVariant establishmentName(Database &db, int code)
{
    return db.scalar(QStringLiteral("SELECT NOME FROM ESTABEL WHERE CODIGO = ?"), {code});
}

QSqlQuery queryBankBox(Database &db, int code)
{
    return db.query(QStringLiteral("SELECT NOME, AGENCIA, NIB FROM BANCOS WHERE CODIGO = ?"), {code});
}

QSqlQuery queryBanksLookup(Database &db)
{
    return db.query(QStringLiteral("SELECT CODIGO, NOME, AGENCIA FROM BANCOS ORDER BY CODIGO"));
}

QSqlQuery queryEstablishmentsLookup(Database &db)
{
    return db.query(QStringLiteral("SELECT CODIGO, NOME FROM ESTABEL ORDER BY CODIGO"));
}

// The name is column 0 and the code column 1, the reverse of the other two lookups.
QSqlQuery queryEmployeesLookup(Database &db)
{
    return db.query(QStringLiteral("SELECT NOME, CODIGO FROM FUNC ORDER BY NOME"));
}

QSqlQuery queryChequeSettings(Database &db, const QString &year)
{
    return db.query(QStringLiteral("SELECT ULTMES, LEFTMARG, TOPMARG FROM PARGER WHERE ANO = ? AND REGISTO = 1"),
                    {year});
}

// Serves as an existence test: the WHERE fixes REGISTO at 1, so a row found can give no other
// value.
QVariant yearParametersRow(Database &db, const QString &year)
{
    return db.scalar(QStringLiteral("SELECT REGISTO FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
}

void clearSavedSelection(Database &db, const QString &user, const QString &program)
{
    db.exec(QStringLiteral("DELETE FROM SALDOS WHERE UTIL = ? AND PROGRAMA = ?"), {user, program});
}

// WMes, WEstabel, WDataProc and WBanco need values before the dataset is opened. The conditions
// match those of readPayListReceipts for a transfer, so a change to one belongs in the other.
void setupTransferReceiptsDataset(Dataset &receipts, Database &db)
{
    receipts.setDatabase(&db);
    receipts.setSql(QStringLiteral("SELECT * FROM RECIBOMAS WHERE MES = :WMes AND ESTNRO = :WEstabel AND DATA = "
                                   ":WDataProc AND BANCO = :WBanco "
                                   "AND FORMAPAG = 'T' AND FECHADO = 'S' ORDER BY DATA, ESTNRO, FUNCNRO"));
}

// Sets no SELECT; transferDigestsSql builds one over the same table. DOCNRO is only in the WHERE,
// so an edit never renumbers a digest.
void setupTransferDigestsDataset(Dataset &digests, Database &db)
{
    digests.setDatabase(&db);
    digests.setUpdateSql(UpdateKind::Modify,
                         QStringLiteral("UPDATE TRANSF_HASH SET FICHEIRO = :FICHEIRO, DATA_PAGTO = :DATA_PAGTO, "
                                        "HASH_VALUE = :HASH_VALUE, CONFER = :CONFER, UTIL_CONFER = :UTIL_CONFER, "
                                        "DATE_CONFER = :DATE_CONFER, HASH_CONFER = :HASH_CONFER "
                                        "WHERE DOCNRO = :OLD_DOCNRO"));
}

QString transferDigestsSql(bool withHistory)
{
    // The upper bound is exclusive: with 1 March and 1 April, a payment at any hour of 31 March is
    // included and one of 1 April is not.
    QString sql = QStringLiteral("SELECT * FROM TRANSF_HASH WHERE DATA_PAGTO >= :WData1 AND DATA_PAGTO < :WData2");
    if (!withHistory)
        sql += QStringLiteral(" AND CONFER <> 'S'");
    sql += QStringLiteral(" ORDER BY DATA_PAGTO, DOCNRO");
    return sql;
}

} // namespace zz::payments
