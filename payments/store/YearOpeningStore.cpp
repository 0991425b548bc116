/*
 * Reads the working year's rows and writes them under the new year, by plain statements, a bulk
 * keyed update or a prepared pair. RowValues keeps columns and values in step, and their order
 * alone ties values to placeholders, so readers and writers here must agree on it. RowWriter needs
 * a transaction already open: it tries a block in one go, falls back to single rows, and lets the
 * handler settle what becomes of a refused one.
 */
#include "payments/store/YearOpeningStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"

#include <QSqlRecord>

namespace zz::payments {

namespace {

const QString kRowSavepoint = QStringLiteral("ZZ_YEAR_ROW");
const QString kBlockSavepoint = QStringLiteral("ZZ_YEAR_BLOCK");

// One row read whole: upper-case column -> value; empty when there is none.
QVariantMap readRow(Database &db, const QString &sql, const QVariantList &values)
{
    QVariantMap row;
    QSqlQuery q = db.query(sql, values);
    if (!q.next())
        return row;
    // Names are folded to upper case because databases differ in the case they report, so "ANO"
    // finds its value whichever one answers.
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i).toUpper(), q.value(i));
    return row;
}

QString insertInto(const QString &table, const RowValues &row)
{
    // One mark per column, in column order: ANO and REGISTO on PARGER give "INSERT INTO PARGER
    // (ANO, REGISTO) VALUES (?, ?)".
    QStringList marks;
    for (int i = 0; i < row.columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, row.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

} // namespace

QVariantMap readParameters(Database &company, const QString &year)
{
    return readRow(company, QStringLiteral("SELECT * FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
}

QVariantMap readLetterhead(Database &company, const QString &year)
{
    return readRow(company, QStringLiteral("SELECT * FROM PARGEROBS WHERE ANO = ?"), {year});
}

bool letterheadExists(Database &company, const QString &year)
{
    return company.scalar(QStringLiteral("SELECT count(*) FROM PARGEROBS WHERE ANO = ?"), {year}).toInt() > 0;
}

void writeParameters(Database &company, const QString &newYear, bool replace, const RowValues &row)
{
    // The delete makes room for the row that follows. `row` must carry ANO and REGISTO itself,
    // since newYear serves the delete alone.
    if (replace)
        company.exec(QStringLiteral("DELETE FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {newYear});
    company.exec(insertInto(QStringLiteral("PARGER"), row), row.values);
}

void writeLetterhead(Database &company, const QString &newYear, bool replace, const RowValues &row)
{
    if (replace)
        company.exec(QStringLiteral("DELETE FROM PARGEROBS WHERE ANO = ?"), {newYear});
    company.exec(insertInto(QStringLiteral("PARGEROBS"), row), row.values);
}

std::set<QString> costCentreCodes(Database &company, const QString &year)
{
    std::set<QString> existing;
    QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO FROM CCUSTO WHERE ANO = ?"), {year});
    while (q.next())
        existing.insert(q.value(0).toString());
    return existing;
}

std::vector<RowValues> readCostCentres(Database &company, const QString &workingYear, const QString &newYear)
{
    // Read whole first: PostgreSQL drops a result still being read when another statement runs.
    std::vector<RowValues> source;
    const QStringList &columns = costCentreColumns();
    QSqlQuery src = company.query(QStringLiteral("SELECT CODIGO, DESIGN, TIPO, SECTOR, DEPART, GRAU, INTEGRA "
                                                 "FROM CCUSTO WHERE ANO = ? ORDER BY CODIGO"),
                                  {workingYear});
    while (src.next()) {
        RowValues row;
        // The SELECT puts CODIGO at 0 and DESIGN to INTEGRA at 1 to 6, so costCentreColumns() must
        // name them in that same order for i + 1 to fit.
        for (int i = 0; i < columns.size(); ++i)
            row.add(columns.at(i), src.value(i + 1));
        // The keys go last, where both writers expect them; CostCentreWriter::write() also takes
        // CODIGO from the last value for its message.
        row.add(QStringLiteral("ANO"), newYear);
        row.add(QStringLiteral("CODIGO"), src.value(0).toString());
        source.push_back(std::move(row));
    }
    return source;
}

void writeCostCentres(Database &company, const std::vector<RowValues> &source, const QString &newYear)
{
    KeyedUpdate rows(company, QStringLiteral("CCUSTO"), costCentreColumns(),
                     {QStringLiteral("ANO"), QStringLiteral("CODIGO")}, KeyedUpdate::Missing::Insert);
    for (const RowValues &row : source) {
        for (const QVariant &v : row.values)
            rows.add(v);
        rows.endRow();
    }
    const KeyedUpdate::Written w = rows.finish();
    // A centre counts once, as updated or as inserted, so 40 rows read must give a sum of 40.
    if (w.updated + w.inserted != static_cast<int>(source.size()))
        throw DbError(QStringLiteral("Os centros de custo de %1 não foram todos gravados.").arg(newYear),
                      QStringLiteral("CCUSTO"));
}

CostCentreWriter::CostCentreWriter(Database &company)
    : m_company(company)
    , m_update(company.prepare(QStringLiteral("UPDATE CCUSTO SET DESIGN = ?, TIPO = ?, SECTOR = ?, "
                                              "DEPART = ?, GRAU = ?, INTEGRA = ? WHERE ANO = ? AND CODIGO = ?")))
    , m_insert(company.prepare(QStringLiteral("INSERT INTO CCUSTO (DESIGN, TIPO, SECTOR, DEPART, GRAU, "
                                              "INTEGRA, ANO, CODIGO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")))
{
}

void CostCentreWriter::write(const RowValues &row, bool exists, const QString &newYear)
{
    // Both statements take their eight values in the same order, so one row fits either.
    QSqlQuery &stmt = exists ? m_update : m_insert;
    m_company.run(stmt, row.values);
    // An update that matches no row is no database error; without this count a wrong `exists`
    // would pass unnoticed.
    if (stmt.numRowsAffected() != 1)
        throw DbError(
            QStringLiteral("O centro de custo %1 de %2 não foi gravado.").arg(row.values.last().toString(), newYear),
            stmt.lastQuery());
}

bool situationsComplete(Database &company, const QString &workingYear, const QString &newYear)
{
    // A year opened before lacks nothing: when the new year's months 1 to 12 of the
    // December employees number twelve each (keys are unique), the insert below would
    // find no month missing, and its search costs many times this count.
    QSqlQuery c = company.query(
        QStringLiteral("SELECT (SELECT count(*) FROM FUNCSITEMPR D WHERE D.ANO = ? AND D.MES = 12), "
                       "(SELECT count(*) FROM FUNCSITEMPR X WHERE X.ANO = ? AND X.MES BETWEEN 1 AND 12 AND EXISTS "
                       "(SELECT 1 FROM FUNCSITEMPR D WHERE D.ESTABEL = X.ESTABEL AND D.CODIGO = X.CODIGO "
                       "AND D.ANO = ? AND D.MES = 12))"),
        {workingYear, newYear, workingYear});
    // 50 December employees need 600 rows, and 599 gives false. With no December employee both
    // sides are 0 and the year counts as complete, there being nothing to copy.
    const bool complete = c.next() && c.value(1).toLongLong() == 12 * c.value(0).toLongLong();
    c.finish();
    return complete;
}

int copyDecemberSituations(Database &company, const QString &workingYear, const QString &newYear)
{
    // Twelve one-row SELECTs make a month list inside the statement. Crossed with the December
    // rows it offers twelve rows per employee, and NOT EXISTS drops those present: an employee
    // with months 1 to 3 gets nine more. newYear is bound first, in the CAST, then workingYear.
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("SELECT %1 AS MES").arg(m);
    // One statement for every employee; the months already there are kept.
    return company.exec(
        QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                       "SELECT D.ESTABEL, D.CODIGO, N.ANO, M.MES, D.SITEMPR, D.ACTUAL "
                       "FROM FUNCSITEMPR D, (%1) M, (SELECT CAST(? AS VARCHAR(4)) AS ANO) N "
                       "WHERE D.ANO = ? AND D.MES = 12 AND NOT EXISTS (SELECT 1 FROM FUNCSITEMPR X "
                       "WHERE X.ESTABEL = D.ESTABEL AND X.CODIGO = D.CODIGO AND X.ANO = N.ANO AND X.MES = M.MES)")
            .arg(months.join(QStringLiteral(" UNION ALL "))),
        {newYear, workingYear});
}

bool RowWriter::write(UpdateKind kind, const std::function<void()> &statements,
                      const std::function<Dataset &()> &shownRow)
{
    // Retry alone comes back here, and the statements then run again from the start under a new
    // savepoint.
    for (;;) {
        m_db.savepoint(kRowSavepoint);
        try {
            statements();
            m_db.releaseSavepoint(kRowSavepoint);
            return true;
        } catch (const DbError &e) {
            // The rollback must come before shownRow() queries anything, since PostgreSQL refuses
            // further statements in a failed transaction until then. The savepoint outlives the
            // rollback, hence the release.
            m_db.rollbackToSavepoint(kRowSavepoint);
            m_db.releaseSavepoint(kRowSavepoint);
            if (!m_handler)
                throw;
            const UpdateAction a = m_handler(shownRow(), e, kind);
            if (a == UpdateAction::Retry)
                continue;
            if (a == UpdateAction::Skip) {
                ++skipped;
                return false;
            }
            if (a == UpdateAction::Abort)
                throw UpdateAborted(e);
            throw;
        }
    }
}

int RowWriter::writeAll(int count, const std::function<UpdateKind(int)> &kind, const std::function<void()> &all,
                        const std::function<void(int)> &statements, const std::function<Dataset &(int)> &shownRow)
{
    m_db.savepoint(kBlockSavepoint);
    try {
        all();
        m_db.releaseSavepoint(kBlockSavepoint);
        return count;
    } catch (const DbError &) {
        // The block is undone whole before rows are tried singly, or those already in would be
        // written twice. If row 3 of 100 is refused and then skipped, the other 99 are written
        // again and 99 is returned.
        m_db.rollbackToSavepoint(kBlockSavepoint);
        m_db.releaseSavepoint(kBlockSavepoint);
    }
    int written = 0;
    for (int i = 0; i < count; ++i)
        if (write(
                kind(i), [&] { statements(i); }, [&]() -> Dataset & { return shownRow(i); }))
            ++written;
    return written;
}

std::unique_ptr<Dataset> shownRow(Database &db, const QString &name, const QString &table, const QStringList &key,
                                  const QVariantList &keyValues, const RowValues &row, UpdateKind kind)
{
    auto ds = std::make_unique<Dataset>(name);
    ds->setDatabase(&db);
    QStringList conditions;
    // Keys ANO and CODIGO give "ANO = :K0 AND CODIGO = :K1", filled from keyValues by position.
    for (int i = 0; i < key.size(); ++i)
        conditions << QStringLiteral("%1 = :K%2").arg(key.at(i)).arg(i);
    ds->setSql(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, conditions.join(QStringLiteral(" AND "))));
    for (int i = 0; i < key.size(); ++i)
        ds->setParam(QStringLiteral("K%1").arg(i), keyValues.at(i));
    ds->setTable(table, key);
    ds->open();
    // A row to be modified that is no longer there is shown as a new one.
    if (kind == UpdateKind::Modify && !ds->isEmpty())
        ds->edit();
    else
        ds->append();
    for (int i = 0; i < row.columns.size(); ++i)
        if (ds->fieldIndex(row.columns.at(i)) >= 0)
            ds->setValue(row.columns.at(i), row.values.at(i));
    ds->post();
    return ds;
}

} // namespace zz::payments
