/*
 * Stores the movements of FUNCBANCOHORAS and reads them back as rows, sums and grid statements. A
 * movement is keyed by establishment, employee, day and transaction, and one shared condition and
 * value list serve its lookup, update and deletion. Inserting or changing a movement does not
 * touch NHORAS_SALDO: the caller reads the rows with hoursBalanceRows, works out the balances and
 * hands the changed ones to writeHoursBalances. These steps open no transaction of their own, so
 * the caller's must span them.
 */
#include "employees/store/HoursBankStore.h"

#include "data/Database.h"
#include "data/StoredRow.h"
#include "platform/Format.h"

#include <QSqlQuery>

namespace zz::employees {

namespace {

// Shared by the balance reading and both grids, so that balances are shown in the order they were
// worked out in. Sorting TIPO as text puts "C" before "D" within a day.
const QString kOrder = QStringLiteral(" ORDER BY DATA, TIPO");

// The order must match the placeholders of kKeyWhere; exchanging two integers would raise no error
// and address another row.
QVariantList keyValues(const HoursKey &k) { return {k.estabel, k.codigo, k.data, k.trsnro}; }

const QString kKeyWhere = QStringLiteral("ESTABEL = ? AND CODIGO = ? AND DATA = ? AND TRSNRO = ?");

} // namespace

std::optional<TransactionKind> transactionKind(Database &company, int trsnro)
{
    QSqlQuery q =
        company.query(QStringLiteral("SELECT TIPO, DESIGNACAO FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"), {trsnro});
    if (!q.next())
        return std::nullopt;
    // TIPO is trimmed so that padding in the column does not spoil a comparison with "C" or "D";
    // storedHoursType, in contrast, returns the text as stored.
    return TransactionKind{q.value(0).toString().trimmed(), q.value(1).toString()};
}

std::optional<QString> transactionDesignation(Database &company, int trsnro)
{
    QSqlQuery q =
        company.query(QStringLiteral("SELECT DESIGNACAO FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"), {trsnro});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

bool hoursMovementExists(Database &company, const HoursKey &key)
{
    return !company.scalar(QStringLiteral("SELECT 1 FROM FUNCBANCOHORAS WHERE ") + kKeyWhere, keyValues(key)).isNull();
}

QString storedHoursType(Database &company, const HoursKey &key)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT TIPO FROM FUNCBANCOHORAS WHERE ") + kKeyWhere, keyValues(key));
    return q.next() ? q.value(0).toString() : QString();
}

void insertHoursRow(Database &company, const HoursKey &key, const QString &designacao, const QString &tipo,
                    double hours, double real)
{
    // NHORAS_SALDO is left out, so the new row has no worked-out balance until writeHoursBalances
    // reaches it.
    company.exec(QStringLiteral("INSERT INTO FUNCBANCOHORAS (ESTABEL, CODIGO, DATA, TRSNRO, DESIGNACAO, TIPO, NHORAS, "
                                "NHORAS_REAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {key.estabel, key.codigo, key.data, key.trsnro, designacao.left(30), tipo, hours, real});
}

void updateHoursRow(Database &company, const HoursKey &key, double hours, double real)
{
    // The two new values come first and the key values after them, following SET and then WHERE.
    // The key itself and TIPO cannot be changed here.
    execChanging(company, QStringLiteral("UPDATE FUNCBANCOHORAS SET NHORAS = ?, NHORAS_REAL = ? WHERE ") + kKeyWhere,
                 QVariantList{hours, real} + keyValues(key),
                 QStringLiteral("O movimento de %1 da transacção %2 do funcionário %3 (estabelecimento %4)")
                     .arg(Format::date(key.data))
                     .arg(key.trsnro)
                     .arg(key.codigo)
                     .arg(key.estabel));
}

void deleteHoursRow(Database &company, const HoursKey &key)
{
    company.exec(QStringLiteral("DELETE FROM FUNCBANCOHORAS WHERE ") + kKeyWhere, keyValues(key));
}

std::vector<HoursBalanceRow> hoursBalanceRows(Database &company, int estabel, int codigo)
{
    std::vector<HoursBalanceRow> rows;
    // A NULL NHORAS_REAL counts as 0, but the balance stays a QVariant, so one never written can
    // be told from a balance of 0.
    QSqlQuery q = company.query(QStringLiteral("SELECT DATA, TRSNRO, NHORAS_REAL, NHORAS_SALDO FROM FUNCBANCOHORAS "
                                               "WHERE ESTABEL = ? AND CODIGO = ?")
                                    + kOrder,
                                {estabel, codigo});
    while (q.next())
        rows.push_back(HoursBalanceRow{q.value(0), q.value(1), q.value(2).toDouble(), q.value(3)});
    return rows;
}

void writeHoursBalances(Database &company, int estabel, int codigo, const std::vector<HoursBalanceChange> &changes)
{
    if (changes.empty())
        return;
    QSqlQuery up = company.prepare(QStringLiteral(
        "UPDATE FUNCBANCOHORAS SET NHORAS_SALDO = ? WHERE ESTABEL = ? AND CODIGO = ? AND DATA = ? AND TRSNRO = ?"));
    for (const HoursBalanceChange &c : changes)
        company.run(up, {c.saldo, estabel, codigo, c.data, c.trsnro});
}

HoursSums hoursSums(Database &company, int estabel, int codigo)
{
    // CASE has no ELSE, so an employee without "D" rows gets a NULL debit rather than 0. The
    // balance adds NHORAS_REAL over all rows: 8 stored under "C" and -3 under "D" give credit 8,
    // debit -3 and saldo 5.
    QSqlQuery q = company.query(
        QStringLiteral(
            "SELECT SUM(CASE WHEN TIPO = 'D' THEN NHORAS_REAL END), SUM(CASE WHEN TIPO = 'C' THEN NHORAS_REAL END), "
            "SUM(NHORAS_REAL) FROM FUNCBANCOHORAS WHERE ESTABEL = ? AND CODIGO = ?"),
        {estabel, codigo});
    HoursSums s;
    if (q.next()) {
        s.debit = q.value(0);
        s.credit = q.value(1);
        s.saldo = q.value(2);
    }
    return s;
}

QString hoursRegisterSql()
{
    return QStringLiteral("SELECT * FROM FUNCBANCOHORAS WHERE ESTABEL = :WEstabel AND CODIGO = :WCodigo") + kOrder;
}

HoursTotals hoursTotals(Database &company, int estabel, int codigo)
{
    QSqlQuery q = company.query(
        QStringLiteral(
            "SELECT SUM(CASE WHEN TIPO = 'D' THEN NHORAS ELSE 0 END), SUM(CASE WHEN TIPO = 'C' THEN NHORAS ELSE 0 END) "
            "FROM FUNCBANCOHORAS WHERE ESTABEL = ? AND CODIGO = ?"),
        {estabel, codigo});
    HoursTotals t;
    if (q.next()) {
        t.debit = q.value(0).toDouble();
        t.credit = q.value(1).toDouble();
    }
    return t;
}

QString hoursPeriodSql()
{
    return QStringLiteral("SELECT * FROM FUNCBANCOHORAS WHERE ESTABEL = :WEstabel AND CODIGO = :WCodigo "
                          "AND DATA >= :WData1 AND DATA <= :WData2")
           + kOrder;
}

} // namespace zz::employees
