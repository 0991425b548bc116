/*
 * Reads and writes payroll movements (RECMOVIM), their day rows (RECMOVIMDET), and the employees
 * and transactions they refer to. Movement reads share one column list and one row builder, and
 * the insert paths write in that same column order. storeEntry() and deleteMovement() open a write
 * transaction, lock, read the movement, refuse it when processed, and test PROCESSADO again in the
 * statement itself. The bulk and adding writers open no transaction, so their caller holds one
 * when the rows must stand or fall together. Day rows are written by an update first, and by an
 * insert when nothing was there.
 */
#include "payroll/store/MovementsStore.h"

#include "data/BulkSql.h"
#include "data/Calendar.h"
#include "data/Database.h"
#include "data/OperationLock.h"
#include "data/SqlDialect.h"
#include "data/StoredRow.h"
#include "payroll/store/ClientClockAdjustmentsStore.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Months.h"

#include <QSqlQuery>

namespace zz::payroll {

namespace {

QString text(const QSqlQuery &q, int i) { return q.value(i).toString(); }
// For codes and flags that get compared: padding stored with them would make equal codes differ.
QString trimmed(const QSqlQuery &q, int i) { return q.value(i).toString().trimmed(); }

// A name's position here is its index in movementFrom() and its place in insertMovementValues(),
// in the SQLite binds and in the COPY of insertMovements(). A new column goes into all of them,
// with one more question mark in insertMovementStatement(), which has 28.
const QString kMovementColumns = QStringLiteral(
    "DATAPROC, ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, CALCULO, CAIXA, SEGURO, IRS, SINDICATO, HORAS, DIAS, VALOR, "
    "PERC, QTD, MES, PROCESSADO, RECNRO, TIPMOV, MAPCXADIAS, MAPCXAOBSERV, TIPOFUNC, SUBALIM, DIASUTEIS, IRS_EXTRA, "
    "VALEQUIP, ANO");

// A NULL becomes 0 for a number and a null string for a text, so a NULL number cannot be told from
// a stored 0 afterwards. Only PROCESSADO is trimmed; the other texts come back as stored, padding
// included.
MovementRow movementFrom(const QSqlQuery &q)
{
    MovementRow m;
    m.key.date = Format::toDate(q.value(0));
    m.key.estabel = q.value(1).toInt();
    m.key.codigo = q.value(2).toInt();
    m.key.trsnro = q.value(3).toInt();
    m.descred = text(q, 4);
    m.tipo = text(q, 5);
    m.calculo = q.value(6).toInt();
    m.caixa = text(q, 7);
    m.seguro = text(q, 8);
    m.irs = text(q, 9);
    m.sindicato = text(q, 10);
    m.horas = q.value(11).toDouble();
    m.dias = q.value(12).toDouble();
    m.valor = q.value(13).toDouble();
    m.perc = q.value(14).toDouble();
    m.qtd = q.value(15).toDouble();
    m.mes = q.value(16).toInt();
    m.processado = trimmed(q, 17);
    m.recnro = q.value(18).toInt();
    m.tipMov = text(q, 19);
    m.mapCxaDias = q.value(20).toInt();
    m.mapCxaObserv = text(q, 21);
    m.tipoFunc = text(q, 22);
    m.subAlim = q.value(23).toInt();
    m.diasUteis = q.value(24).toInt();
    m.irsExtra = text(q, 25);
    m.valEquip = q.value(26).toDouble();
    m.ano = text(q, 27);
    return m;
}

// Reads by position: the SELECTs of readTransaction() and readTransactions() must keep the same 16
// columns in the same order.
TransInfo transFrom(const QSqlQuery &q)
{
    TransInfo t;
    t.codigo = q.value(0).toInt();
    t.designacao = text(q, 1);
    t.descred = text(q, 2);
    t.tipo = trimmed(q, 3);
    t.calculo = q.value(4).toInt();
    t.perc = q.value(5).toDouble();
    t.valFixo = q.value(6).toDouble();
    t.agrupaTrans = trimmed(q, 7);
    t.natRem = trimmed(q, 8);
    t.mapCxaSn = trimmed(q, 9);
    t.seguroSn = trimmed(q, 10);
    t.irsSn = trimmed(q, 11);
    t.sindicatoSn = trimmed(q, 12);
    t.irsExtra = trimmed(q, 13);
    t.subAlim = trimmed(q, 14);
    t.detDias = trimmed(q, 15);
    return t;
}

// For statements whose key marks run DATAPROC, ESTABEL, CODIGO, TRSNRO. The day statements that
// put DIA before TRSNRO list their values themselves.
QVariantList keyValues(const MovementKey &k) { return {k.date, k.estabel, k.codigo, k.trsnro}; }

} // namespace

// An unknown code gives nullopt, which storeEntry() turns into its error.
std::optional<TransInfo> readTransaction(Database &company, int codigo)
{
    QSqlQuery q = company.query(
        QStringLiteral(
            "SELECT CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, PERC, VALFIXO, AGRUPATRANS, NATREM, MAPCXA_SN, "
            "SEGURO_SN, IRS_SN, SINDICATO_SN, IRS_EXTRA, SUBALIM, DETDIAS FROM SQSSALSTANDARD.TRANS "
            "WHERE CODIGO = ?"),
        {codigo});
    if (!q.next())
        return std::nullopt;
    return transFrom(q);
}

// The employee is found by establishment and number together; nullopt when there is none.
std::optional<EmployeeInfo> readEmployee(Database &company, int estabel, int codigo)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT ESTABEL, CODIGO, NOME, TIPOFUNC, SITEMPRESA, APROVADO, "
                                               "HORASSEMANA, DIASSEMANA, NOMEFOTO FROM FUNC "
                                               "WHERE ESTABEL = ? AND CODIGO = ?"),
                                {estabel, codigo});
    if (!q.next())
        return std::nullopt;
    EmployeeInfo e;
    e.estabel = q.value(0).toInt();
    e.codigo = q.value(1).toInt();
    e.nome = text(q, 2);
    e.tipoFunc = trimmed(q, 3);
    e.sitEmpresa = q.value(4).toInt();
    e.aprovado = trimmed(q, 5);
    e.horasSemana = q.value(6).toDouble();
    e.diasSemana = q.value(7).toInt();
    e.nomeFoto = trimmed(q, 8);
    return e;
}

// Without an establishment nothing is queried and the employee counts as not found. The situation
// is read only when needsSituation() asks for it, and stays empty when its code has no row;
// employeeRefusal() then decides from both. out is filled as soon as the employee is found, even
// when he is then refused, and is left untouched otherwise.
QString checkEmployee(Database &company, std::optional<int> estabel, int codigo, EmployeeInfo *out)
{
    const std::optional<EmployeeInfo> e = estabel ? readEmployee(company, *estabel, codigo) : std::nullopt;
    if (e && out)
        *out = *e;
    std::optional<EmployeeSituation> situation;
    if (e && needsSituation(*e)) {
        QSqlQuery s =
            company.query(QStringLiteral("SELECT ACTIVIDADE, DESIGNACAO FROM SQSSALSTANDARD.SITEMPR WHERE CODIGO = ?"),
                          {e->sitEmpresa});
        if (s.next())
            situation = EmployeeSituation{trimmed(s, 0), text(s, 1)};
    }
    return employeeRefusal(e, situation);
}

// The columns change places with the order: by name the name comes first, otherwise establishment
// and number do, so a caller must read them by the same flag. COALESCE keeps employees whose
// ACTUAL is NULL, as NULL <> 'D' is not true in SQL.
QList<QStringList> activeEmployeeLookupRows(Database &company, bool byName)
{
    QSqlQuery q = company.query(
        byName ? QStringLiteral("SELECT NOME, ESTABEL, CODIGO, TIPOFUNC FROM FUNC WHERE COALESCE(ACTUAL, '') <> 'D' "
                                "ORDER BY NOME")
               : QStringLiteral("SELECT ESTABEL, CODIGO, NOME, TIPOFUNC FROM FUNC WHERE COALESCE(ACTUAL, '') <> 'D' "
                                "ORDER BY CODIGO"));
    QList<QStringList> rows;
    while (q.next())
        rows << QStringList{text(q, 0), text(q, 1), text(q, 2), text(q, 3)};
    return rows;
}

// No families means no WHERE, so every transaction is listed; an empty IN () is not standard SQL.
// Two families give IN (?,?) with the two texts bound in the same order.
QList<QStringList> transactionLookupRows(Database &company, const QStringList &families)
{
    QString sql = QStringLiteral("SELECT CODIGO, DESIGNACAO, TIPO, CALCULO FROM SQSSALSTANDARD.TRANS");
    QVariantList values;
    if (!families.isEmpty()) {
        QStringList marks;
        for (const QString &f : families) {
            marks << QStringLiteral("?");
            values << f;
        }
        sql += QStringLiteral(" WHERE AGRUPATRANS IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    sql += QStringLiteral(" ORDER BY CODIGO");
    QSqlQuery q = company.query(sql, values);
    QList<QStringList> rows;
    while (q.next())
        rows << QStringList{text(q, 0), text(q, 1), text(q, 2), text(q, 3)};
    return rows;
}

// Takes no lock itself: storeEntry() and deleteMovement() call it after lockMovementRows(), and
// still repeat the processed test in their write.
std::optional<MovementRow> readMovement(Database &company, const MovementKey &key)
{
    QSqlQuery q =
        company.query(QStringLiteral("SELECT %1 FROM RECMOVIM WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? "
                                     "AND TRSNRO = ?")
                          .arg(kMovementColumns),
                      keyValues(key));
    if (!q.next())
        return std::nullopt;
    return movementFrom(q);
}

QList<MovementRow> employeeMovements(Database &company, const QDate &date, int estabel, int codigo)
{
    QSqlQuery q =
        company.query(QStringLiteral("SELECT %1 FROM RECMOVIM WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? "
                                     "ORDER BY TRSNRO")
                          .arg(kMovementColumns),
                      {date, estabel, codigo});
    QList<MovementRow> rows;
    while (q.next())
        rows << movementFrom(q);
    return rows;
}

// Both dates are included. The rows come by date and then transaction, so those of one date stand
// together.
QList<MovementRow> movementsInRange(Database &company, const QDate &first, const QDate &second, int estabel, int codigo)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT %1 FROM RECMOVIM WHERE DATAPROC >= ? AND DATAPROC <= ? "
                                               "AND ESTABEL = ? AND CODIGO = ? ORDER BY DATAPROC, TRSNRO")
                                    .arg(kMovementColumns),
                                {first, second, estabel, codigo});
    QList<MovementRow> rows;
    while (q.next())
        rows << movementFrom(q);
    return rows;
}

namespace {
QString insertMovementStatement()
{
    return QStringLiteral("INSERT INTO RECMOVIM (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .arg(kMovementColumns);
}
// One value for each name of kMovementColumns, in its order; two numbers swapped here would be
// stored in each other's columns without an error.
QVariantList insertMovementValues(const MovementRow &m)
{
    return {m.key.date,     m.key.estabel, m.key.codigo, m.key.trsnro, m.descred,  m.tipo,     m.calculo,
            m.caixa,        m.seguro,      m.irs,        m.sindicato,  m.horas,    m.dias,     m.valor,
            m.perc,         m.qtd,         m.mes,        m.processado, m.recnro,   m.tipMov,   m.mapCxaDias,
            m.mapCxaObserv, m.tipoFunc,    m.subAlim,    m.diasUteis,  m.irsExtra, m.valEquip, m.ano};
}
} // namespace

// Opens no transaction and does not look for an existing row: storeEntry() calls it only after
// readMovement() found none.
void insertMovement(Database &company, const MovementRow &m)
{
    company.exec(insertMovementStatement(), insertMovementValues(m));
}

// Tries three ways in turn: a native SQLite statement, a PostgreSQL COPY, and a prepared query for
// a connection that gives neither handle. Each writes the same columns in the same order. No
// transaction is opened here, so when a single insert fails, the rows before it are left to the
// caller's rollback.
void insertMovements(Database &company, const std::vector<MovementRow> &rows)
{
    if (rows.empty())
        return;
    if (sqlite3 *h = sqliteHandle(company)) {
        SqliteStatement s(h, insertMovementStatement());
        QDate lastDate;
        QString date;
        for (const MovementRow &m : rows) {
            // The date is turned into text only when it changes, which saves work when rows of one
            // date follow each other. A first row with no date equals the empty lastDate and
            // leaves the text null.
            if (m.key.date != lastDate) {
                lastDate = m.key.date;
                date = company.dialect().toDb(m.key.date).toString();
            }
            // The marks are counted from 1, so these binds must stay in the order of
            // kMovementColumns; one added in the middle moves every later one.
            int i = 0;
            s.bind(++i, date);
            s.bind(++i, m.key.estabel);
            s.bind(++i, m.key.codigo);
            s.bind(++i, m.key.trsnro);
            for (const QString *t : {&m.descred, &m.tipo})
                s.bind(++i, *t);
            s.bind(++i, m.calculo);
            for (const QString *t : {&m.caixa, &m.seguro, &m.irs, &m.sindicato})
                s.bind(++i, *t);
            for (double v : {m.horas, m.dias, m.valor, m.perc, m.qtd})
                s.bind(++i, v);
            s.bind(++i, m.mes);
            s.bind(++i, m.processado);
            s.bind(++i, m.recnro);
            s.bind(++i, m.tipMov);
            s.bind(++i, m.mapCxaDias);
            s.bind(++i, m.mapCxaObserv);
            s.bind(++i, m.tipoFunc);
            s.bind(++i, m.subAlim);
            s.bind(++i, m.diasUteis);
            s.bind(++i, m.irsExtra);
            s.bind(++i, m.valEquip);
            s.bind(++i, m.ano);
            s.exec();
        }
        return;
    }
    if (pg_conn *h = pgHandle(company)) {
        // COPY has no question marks: a row's fields are matched to the column list by order
        // alone, and endRow() closes each row.
        PgCopy c(h, QStringLiteral("COPY RECMOVIM (%1) FROM STDIN").arg(kMovementColumns));
        QDate lastDate;
        QString date;
        for (const MovementRow &m : rows) {
            if (m.key.date != lastDate) {
                lastDate = m.key.date;
                // The date goes into the COPY as text, written out with a midnight time and
                // without the dialect's conversion used above. An invalid date becomes a null
                // string.
                date = m.key.date.isValid() ? m.key.date.toString(QStringLiteral("yyyy-MM-dd 00:00:00")) : QString();
            }
            c.add(date)
                .add(m.key.estabel)
                .add(m.key.codigo)
                .add(m.key.trsnro)
                .add(m.descred)
                .add(m.tipo)
                .add(m.calculo);
            c.add(m.caixa).add(m.seguro).add(m.irs).add(m.sindicato);
            c.add(m.horas).add(m.dias).add(m.valor).add(m.perc).add(m.qtd);
            c.add(m.mes).add(m.processado).add(m.recnro).add(m.tipMov).add(m.mapCxaDias).add(m.mapCxaObserv);
            c.add(m.tipoFunc).add(m.subAlim).add(m.diasUteis).add(m.irsExtra).add(m.valEquip).add(m.ano);
            c.endRow();
        }
        c.finish();
        return;
    }
    // One inserter serves the whole loop, so the statement is prepared once and run for each row.
    MovementInserter inserter(company);
    for (const MovementRow &m : rows)
        inserter.insert(m);
}

// Starts from all the employees asked for and strikes off those FUNC still has; what is left is
// gone.
std::set<EmployeeKey> employeesGone(Database &company, const std::set<EmployeeKey> &employees)
{
    if (employees.empty())
        return {};
    // The set is sorted by establishment first, so its two ends give the establishment range but
    // not the number range, which has to be searched. For (1, 50), (2, 7) and (3, 20) the ranges
    // are 1 to 3 and 7 to 50.
    int codigoFrom = employees.begin()->second;
    int codigoTo = codigoFrom;
    for (const EmployeeKey &k : employees) {
        codigoFrom = std::min(codigoFrom, k.second);
        codigoTo = std::max(codigoTo, k.second);
    }
    // One statement over the range the employees span, not one a row: a run writes for thousands.
    std::set<EmployeeKey> gone = employees;
    // The two ranges can also take in employees nobody asked about, such as (2, 20) in a search
    // from 1 to 3 and 7 to 50. Erasing one that is not in the set does nothing.
    storedRowsHeld(company, QStringLiteral("FUNC"), {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")},
                   QStringLiteral("ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ?"),
                   {employees.begin()->first, employees.rbegin()->first, codigoFrom, codigoTo},
                   [&gone](const NativeQuery &q) {
                       gone.erase({q.intValue(0), q.intValue(1)});
                   });
    return gone;
}

MovementInserter::MovementInserter(Database &company) : m_company(company) {}

MovementInserter::~MovementInserter() = default;

// Prepares the statement at the first row and keeps it, so an inserter that gets no rows prepares
// nothing.
void MovementInserter::insert(const MovementRow &m)
{
    if (!m_insert)
        m_insert = std::make_unique<QSqlQuery>(m_company.prepare(insertMovementStatement()));
    m_company.run(*m_insert, insertMovementValues(m));
}

// One query for all transactions, so a caller can look up many codes without going back to the
// database. A code that is not in the table is absent from the hash.
QHash<int, TransInfo> readTransactions(Database &company)
{
    QSqlQuery q = company.query(QStringLiteral(
        "SELECT CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, PERC, VALFIXO, AGRUPATRANS, NATREM, MAPCXA_SN, "
        "SEGURO_SN, IRS_SN, SINDICATO_SN, IRS_EXTRA, SUBALIM, DETDIAS FROM SQSSALSTANDARD.TRANS"));
    QHash<int, TransInfo> out;
    while (q.next()) {
        const TransInfo t = transFrom(q);
        out.insert(t.codigo, t);
    }
    return out;
}

QList<MovementRow> dateMovements(Database &company, const QDate &date, int estabel)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT %1 FROM RECMOVIM WHERE DATAPROC = ? AND ESTABEL = ? "
                                               "ORDER BY CODIGO, TRSNRO")
                                    .arg(kMovementColumns),
                                {date, estabel});
    QList<MovementRow> rows;
    while (q.next())
        rows << movementFrom(q);
    return rows;
}

// A refused lock ends in an exception, so the code after the call can count on holding it.
void lockMovements(Database &company)
{
    if (!lockTableForWrite(company, QStringLiteral("RECMOVIM")))
        throw Error(kMsgMovimentosNoutroPosto);
}

// The lock for writing single rows, which storeEntry() and deleteMovement() take inside their
// transactions. A refusal gives the same message as lockMovements().
void lockMovementRows(Database &company)
{
    if (!lockTableForRowWrites(company, QStringLiteral("RECMOVIM")))
        throw Error(kMsgMovimentosNoutroPosto);
}

// The type is complete only in this source, so the writer's destructor has to be defined after it,
// where the unique_ptr can delete it.
struct MovementWriter::Statements
{
    QSqlQuery add;
};

// Prepares one UPDATE for the writer's whole life. It adds to what is stored, and COALESCE is
// needed because NULL plus a number is NULL: hours of NULL become 8 after adding 8, and 12 after
// adding 4 more.
MovementWriter::MovementWriter(Database &company) : m_company(company), m_st(std::make_unique<Statements>())
{
    m_st->add =
        company.prepare(QStringLiteral("UPDATE RECMOVIM SET HORAS = COALESCE(HORAS, 0) + ?, "
                                       "SUBALIM = COALESCE(SUBALIM, 0) + ?, MAPCXADIAS = COALESCE(MAPCXADIAS, 0) + ? "
                                       "WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"));
}

MovementWriter::~MovementWriter() = default;

// Binds the three increments and then the key, as the statement has them. Returns false when no
// movement has the key; nothing is inserted then, so the caller has to write the movement itself.
// Running it twice adds twice.
bool MovementWriter::add(const MovementKey &key, double horas, int subAlim, int mapCxaDias)
{
    m_company.run(m_st->add, QVariantList{horas, subAlim, mapCxaDias} + keyValues(key));
    return m_st->add.numRowsAffected() > 0;
}

// Stores an entry on a new or an existing movement and returns the movement as built for the
// write. The order matters: the transaction code is checked before anything is locked, then the
// employee is held, then the RECMOVIM lock is taken, and only then is the movement read. Each
// refusal throws before commit().
MovementRow storeEntry(Database &company, const MovementKey &key, const EntryValues &v, const QString &workingYear)
{
    const std::optional<TransInfo> t = readTransaction(company, key.trsnro);
    if (!t)
        throw Error(QStringLiteral("Transaccao Inexistente !!!"));

    zz::Transaction tx(company, zz::Transaction::ForWrite);
    // Found and held inside the write: a colleague's delete of the employee waits for it, or, done
    // first, leaves no movement written for him.
    const std::optional<EmployeeInfo> e =
        storedRowHeld(company, QStringLiteral("FUNC"), {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")},
                      {key.estabel, key.codigo})
            ? readEmployee(company, key.estabel, key.codigo)
            : std::nullopt;
    if (!e)
        throw Error(QStringLiteral("Funcionário Inexistente !!!"));
    lockMovementRows(company);
    std::optional<MovementRow> existing = readMovement(company, key);
    if (existing && existing->processed())
        throw Error(kMsgNaoPodeAlterar);
    // An existing row is the base, so fields the entry does not set keep their stored values;
    // newMovement() gives the base only when there is none.
    MovementRow m = existing ? *existing : newMovement(key, *t, e->tipoFunc, workingYear);
    applyEntry(m, *t, e->tipoFunc, v, workingYear);
    // The UPDATE leaves out MES, PROCESSADO, RECNRO, TIPMOV, MAPCXAOBSERV, DIASUTEIS and VALEQUIP,
    // so a change made to them in m would be returned but not stored. NULL is tested apart because
    // PROCESSADO <> 'S' is not true for NULL, and a movement with no flag would otherwise match no
    // row.
    if (existing) {
        // A receipt run that processed it since the read above is not overwritten: its
        // receipt paid what was stored then.
        const int changed = company.exec(
            QStringLiteral("UPDATE RECMOVIM SET DESCRED = ?, TIPO = ?, CALCULO = ?, CAIXA = ?, SEGURO = ?, "
                           "IRS = ?, SINDICATO = ?, IRS_EXTRA = ?, TIPOFUNC = ?, ANO = ?, MAPCXADIAS = ?, "
                           "SUBALIM = ?, HORAS = ?, DIAS = ?, PERC = ?, QTD = ?, VALOR = ? "
                           "WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? AND TRSNRO = ? "
                           "AND (PROCESSADO IS NULL OR PROCESSADO <> 'S')"),
            QVariantList{m.descred, m.tipo, m.calculo, m.caixa, m.seguro, m.irs, m.sindicato, m.irsExtra, m.tipoFunc,
                         m.ano, m.mapCxaDias, m.subAlim, m.horas, m.dias, m.perc, m.qtd, m.valor}
                + keyValues(key));
        // PostgreSQL reads it unlocked: a colleague's delete meanwhile leaves no row either,
        // told apart as the delete does.
        if (changed == 0)
            throw Error(readMovement(company, key) ? kMsgNaoPodeAlterar : kMsgMovimentoEliminadoNoutroPosto);
    } else {
        insertMovement(company, m);
    }
    tx.commit();
    return m;
}

// Deletes a movement together with its clock record and its day rows, in one transaction. Returns
// false when the movement is not there at the first read, and throws when it is processed.
bool deleteMovement(Database &company, const MovementKey &key)
{
    zz::Transaction tx(company, zz::Transaction::ForWrite);
    lockMovementRows(company);
    const std::optional<MovementRow> m = readMovement(company, key);
    if (!m)
        return false;
    if (m->processed())
        throw Error(kMsgNaoPodeEliminar);
    // A receipt run that processed it since the read above keeps it (PostgreSQL reads it
    // unlocked): its receipt paid it.
    const int deleted = company.exec(
        QStringLiteral("DELETE FROM RECMOVIM WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? AND TRSNRO = ? "
                       "AND (PROCESSADO IS NULL OR PROCESSADO <> 'S')"),
        keyValues(key));
    // No row deleted can mean two things, so the movement is read again. Still there, it was
    // processed meanwhile and is refused; gone, someone else deleted it, and the clean-up below
    // goes on and the result is true.
    if (deleted == 0 && readMovement(company, key))
        throw Error(kMsgNaoPodeEliminar);
    // What the client's clock did to it goes too: a movement written again is taken as new.
    if (company.dialect().tableExists(company, kClockRecordTable))
        company.exec(QStringLiteral("DELETE FROM %1 WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?")
                         .arg(kClockRecordTable),
                     keyValues(key));
    // Day rows are tied to the movement only by these key values here, so any left behind would be
    // read as the days of a new movement with the same key.
    company.exec(
        QStringLiteral("DELETE FROM RECMOVIMDET WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"),
        keyValues(key));
    tx.commit();
    return true;
}

// The rows come in day order, and a NULL number reads as 0.
QList<DayRow> dayRows(Database &company, const MovementKey &key)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT DIA, DESCRED, HORAS, DIAS, PERC, QTD, VALOR FROM RECMOVIMDET "
                                               "WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? AND TRSNRO = ? "
                                               "ORDER BY DIA"),
                                keyValues(key));
    QList<DayRow> rows;
    while (q.next()) {
        DayRow r;
        r.dia = q.value(0).toInt();
        r.descred = text(q, 1);
        r.horas = q.value(2).toDouble();
        r.dias = q.value(3).toDouble();
        r.perc = q.value(4).toDouble();
        r.qtd = q.value(5).toDouble();
        r.valor = q.value(6).toDouble();
        rows << r;
    }
    return rows;
}

// One query for a whole list of movements instead of dayRows() for each. The order is that of
// readMovementLines() with the day added, so a movement's days stand together and follow the same
// sequence as the lines.
QList<std::pair<MovementKey, DayRow>> dayRowsOfRanges(Database &company, const QDate &first, const QDate &second,
                                                      int estabel1, int estabel2, int codigo1, int codigo2)
{
    QSqlQuery q = company.query(
        QStringLiteral("SELECT DATAPROC, ESTABEL, CODIGO, TRSNRO, DIA, DESCRED, HORAS, DIAS, PERC, QTD, VALOR "
                       "FROM RECMOVIMDET WHERE DATAPROC >= ? AND DATAPROC <= ? AND ESTABEL >= ? AND ESTABEL <= ? "
                       "AND CODIGO >= ? AND CODIGO <= ? ORDER BY ESTABEL, CODIGO, DATAPROC, TRSNRO, DIA"),
        {first, second, estabel1, estabel2, codigo1, codigo2});
    QList<std::pair<MovementKey, DayRow>> rows;
    while (q.next()) {
        MovementKey k{Format::toDate(q.value(0)), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
        DayRow r;
        r.dia = q.value(4).toInt();
        r.descred = text(q, 5);
        r.horas = q.value(6).toDouble();
        r.dias = q.value(7).toDouble();
        r.perc = q.value(8).toDouble();
        r.qtd = q.value(9).toDouble();
        r.valor = q.value(10).toDouble();
        rows.append({k, r});
    }
    return rows;
}

// The sums have no GROUP BY, so one row comes back even when the movement has no days; its sums
// are then NULL and read as 0. VALOR is not summed.
DaySums daySums(Database &company, const MovementKey &key)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT SUM(HORAS), SUM(DIAS), SUM(PERC), SUM(QTD) FROM RECMOVIMDET "
                                               "WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"),
                                keyValues(key));
    DaySums s;
    if (q.next()) {
        s.horas = q.value(0).toDouble();
        s.dias = q.value(1).toDouble();
        s.perc = q.value(2).toDouble();
        s.qtd = q.value(3).toDouble();
    }
    return s;
}

namespace {
// QTD is the movement's quantity, which a day's number fills only for a code counted in
// quantities: any other day leaves it as it is stored.
void upsertDay(Database &company, const MovementKey &key, int dia, const QString &descred, const DayRow &r,
               bool withQtd)
{
    // The UPDATE and the INSERT share this list: first the day's own fields, then the key in the
    // order DATAPROC, ESTABEL, CODIGO, DIA, TRSNRO. Both statements must name their columns in
    // that order.
    QVariantList values{descred, r.horas, r.dias, r.perc, r.valor};
    QString set = QStringLiteral("DESCRED = ?, HORAS = ?, DIAS = ?, PERC = ?, VALOR = ?");
    QString columns = QStringLiteral("DESCRED, HORAS, DIAS, PERC, VALOR");
    // QTD has to enter all three together and before the key values are added, or the marks after
    // it would take the wrong values.
    if (withQtd) {
        values << r.qtd;
        set += QStringLiteral(", QTD = ?");
        columns += QStringLiteral(", QTD");
    }
    values << key.date << key.estabel << key.codigo << dia << key.trsnro;
    const int changed = company.exec(QStringLiteral("UPDATE RECMOVIMDET SET %1 WHERE DATAPROC = ? AND ESTABEL = ? "
                                                    "AND CODIGO = ? AND DIA = ? AND TRSNRO = ?")
                                         .arg(set),
                                     values);
    // No row changed means the day is not stored yet. The callers hold a transaction, which keeps
    // the update and the insert together.
    if (changed == 0) {
        // One mark for each value: with QTD there are 6 + 5 = 11, made of ten marks with a comma
        // and a last one without; without QTD there are 10.
        const QString marks = QStringLiteral("?, ").repeated(static_cast<int>(values.size()) - 1) + QStringLiteral("?");
        company.exec(QStringLiteral("INSERT INTO RECMOVIMDET (%1, DATAPROC, ESTABEL, CODIGO, DIA, TRSNRO) VALUES (%2)")
                         .arg(columns, marks),
                     values);
    }
}
} // namespace

// Writes one day from a single number, which dayRowFor() turns into the day's fields according to
// the calculation code. A code that calcCode() does not find leaves QTD out.
bool writeDay(Database &company, const MovementKey &key, int dia, const QString &descred, int calculo, double number)
{
    // Zero writes nothing and leaves a day already stored as it is; deleteDay() is what removes
    // one.
    if (number == 0)
        return false;
    const DayRow r = dayRowFor(calculo, number);
    const CalcCode *code = calcCode(calculo);
    zz::Transaction tx(company);
    upsertDay(company, key, dia, descred, r, code && code->dayQtd);
    tx.commit();
    return true;
}

// True when a row was deleted. The movement's own totals in RECMOVIM are not changed here.
bool deleteDay(Database &company, const MovementKey &key, int dia)
{
    return company.exec(QStringLiteral("DELETE FROM RECMOVIMDET WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? "
                                       "AND DIA = ? AND TRSNRO = ?"),
                        {key.date, key.estabel, key.codigo, dia, key.trsnro})
           > 0;
}

// nullopt means the calendar has no row for the day, while an empty text means it has one without
// a type. Only rows of the given working year are looked at.
std::optional<QString> calendarDayType(Database &company, const QDate &day, const QString &workingYear)
{
    QSqlQuery q =
        company.query(QStringLiteral("SELECT TIPODIA FROM CALENDARIO WHERE ANO = ? AND DATA = ?"), {workingYear, day});
    if (!q.next())
        return std::nullopt;
    return trimmed(q, 0);
}

// Makes the movement's days match the working days of the month, each with the same hours. The
// month comes from key.date, but the year is workingYear. The result is the number of working
// days, not of rows changed, and is 0 when the month has none.
int fillWorkingDays(Database &company, const MovementKey &key, const QString &descred, double hoursPerDay,
                    const QString &workingYear)
{
    // Holds the delete and all the day writes together, so a failure midway does not leave the
    // month half filled. The two calendar refusals below throw before anything is written.
    zz::Transaction tx(company, zz::Transaction::ForWrite);
    const CalendarMonth month = calendarMonth(company, workingYear, key.date.month());
    // Without the month's calendar the days it had are kept: which are working days is not known.
    if (!month.yearHeld)
        throw Error(kMsgSemCalendarioAno.arg(workingYear));
    if (!month.monthHeld)
        throw Error(kMsgSemCalendarioMes.arg(Format::monthName(key.date.month()), workingYear));
    QList<int> working;
    for (const QDate &d : month.workingDays)
        working << d.day();

    // A day that is no longer a working day (a holiday marked since) goes: it would be paid.
    QVariantList values = keyValues(key);
    // With working days 2, 3 and 5 this becomes AND DIA NOT IN (?,?,?), and values holds the four
    // key values followed by 2, 3, 5. With no working days it stays empty, and the DELETE takes
    // all the movement's days.
    QString notWorking;
    if (!working.isEmpty()) {
        QStringList marks;
        for (int d : working) {
            marks << QStringLiteral("?");
            values << d;
        }
        notWorking = QStringLiteral(" AND DIA NOT IN (%1)").arg(marks.join(QLatin1Char(',')));
    }
    company.exec(QStringLiteral("DELETE FROM RECMOVIMDET WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? "
                                "AND TRSNRO = ?")
                     + notWorking,
                 values);
    // One row serves every day. Only the hours are set; days, percentage and value keep the
    // defaults of DayRow and replace what a stored day held, while the final false leaves its QTD
    // alone.
    DayRow r;
    r.horas = hoursPerDay;
    for (int d : working)
        upsertDay(company, key, d, descred, r, false);
    tx.commit();
    return static_cast<int>(working.size());
}

} // namespace zz::payroll
