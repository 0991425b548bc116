#include "payments/store/YearOpeningStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>
#include <set>
#include <vector>

namespace zz::payments {

namespace {

const QString kRowSavepoint = QStringLiteral("ZZ_YEAR_ROW");
const QString kBlockSavepoint = QStringLiteral("ZZ_YEAR_BLOCK");

QStringList numbered(const QString &pattern, int from, int to, int width = 0)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << pattern.arg(i, width, 10, QLatin1Char('0'));
    return out;
}

// The parameters the new year takes from the working year. The base-salary transactions of
// trainees and non-residents and the bank-of-hours transactions are transaction numbers like
// VENCBASE: without them the new year's receipts would miss those lines.
const QStringList &copiedParGer()
{
    static const QStringList cols = [] {
        QStringList c;
        c << numbered(QStringLiteral("MAPCXAVIA%1"), 1, 8) << numbered(QStringLiteral("RECIBOVIA%1"), 1, 8)
          << numbered(QStringLiteral("TRFBANCVIA%1"), 1, 8) << numbered(QStringLiteral("CUSTOMIZE%1"), 1, 5);
        for (const char *n :
             {"PATHINFFUNC", "PATHFOTO", "FICHBANCO", "LOCEMICHQ", "MODRECIBO", "PATHCXAPREV", "PATHQUAPESSOAL"})
            c << QString::fromLatin1(n);
        for (int p = 1; p <= 5; ++p)
            for (const char *n : {"DATA1", "DATA2", "DUODECIM", "DATAPROC", "DIASUTEIS"})
                c << QStringLiteral("P%1_%2").arg(p).arg(QString::fromLatin1(n));
        c << numbered(QStringLiteral("DIASUTEIS%1"), 1, 12);
        for (const char *n : {"SUBFERIAS", "SUBNATAL", "SUBALIM", "VENCBASE", "VENCBASELIB", "T_ESP_SUBSALIM",
                              "T_PREM_PROD", "T_PREM_PRODQUALID", "T_ATRASOS", "REL_CLIENTE", "LEFTMARG", "TOPMARG",
                              "ESTAGIO", "VENCESTRG", "TRSBANCOHORAS_DEB", "TRSBANCOHORAS_CRE"})
            c << QString::fromLatin1(n);
        return c;
    }();
    return cols;
}

// The parameters that belong to one year only: the new year starts them empty.
const QStringList &emptiedParGer()
{
    static const QStringList cols = [] {
        QStringList c;
        for (int p = 1; p <= 5; ++p)
            c << QStringLiteral("P%1_NATDATAPROC").arg(p) << QStringLiteral("P%1_NATDUODECIM").arg(p);
        for (int m = 1; m <= 12; ++m)
            for (int i = 1; i <= 2; ++i)
                c << QStringLiteral("RELP_DATA%1%2").arg(m, 2, 10, QLatin1Char('0')).arg(i);
        for (const char *n : {"CONTAB", "CONTA_SIND", "CONTA_IRS", "CONTA_TRIB", "DIARIO"})
            c << QString::fromLatin1(n);
        return c;
    }();
    return cols;
}

const QStringList kCentreColumns{QStringLiteral("DESIGN"), QStringLiteral("TIPO"), QStringLiteral("SECTOR"),
                                 QStringLiteral("DEPART"), QStringLiteral("GRAU"), QStringLiteral("INTEGRA")};

// One row read whole: upper-case column -> value; empty when there is none.
QVariantMap readRow(Database &db, const QString &sql, const QVariantList &values)
{
    QVariantMap row;
    QSqlQuery q = db.query(sql, values);
    if (!q.next())
        return row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i).toUpper(), q.value(i));
    return row;
}

// A row to write: its columns and values in the same order.
struct RowValues
{
    QStringList columns;
    QVariantList values;
    void add(const QString &c, const QVariant &v)
    {
        columns << c;
        values << v;
    }
    QString insertInto(const QString &table) const
    {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
};

// Runs each row's write under a savepoint of the one open transaction, so that a refused
// row can be tried again or left out and the rest goes on.
class RowWriter
{
public:
    RowWriter(Database &db, const UpdateErrorHandler &handler) : m_db(db), m_handler(handler) {}

    // True when written, false when the handler left it out. Abort throws UpdateAborted.
    bool write(UpdateKind kind, const std::function<void()> &statements, const std::function<Dataset &()> &shownRow)
    {
        for (;;) {
            m_db.savepoint(kRowSavepoint);
            try {
                statements();
                m_db.releaseSavepoint(kRowSavepoint);
                return true;
            } catch (const DbError &e) {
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

    // Many rows: first all in one go (by `all`, which throws DbError when a row is refused);
    // only when one is refused are they written again one by one, each under its own
    // savepoint. Returns the rows written.
    int writeAll(int count, const std::function<UpdateKind(int)> &kind, const std::function<void()> &all,
                 const std::function<void(int)> &statements, const std::function<Dataset &(int)> &shownRow)
    {
        m_db.savepoint(kBlockSavepoint);
        try {
            all();
            m_db.releaseSavepoint(kBlockSavepoint);
            return count;
        } catch (const DbError &) {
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

    int skipped = 0;

private:
    Database &m_db;
    const UpdateErrorHandler &m_handler;
};

// The dataset the update-error dialog shows: the target row as it stands, with the values
// the opening was writing into it.
std::unique_ptr<Dataset> shownRow(Database &db, const QString &name, const QString &table, const QStringList &key,
                                  const QVariantList &keyValues, const RowValues &row, UpdateKind kind)
{
    auto ds = std::make_unique<Dataset>(name);
    ds->setDatabase(&db);
    QStringList conditions;
    for (int i = 0; i < key.size(); ++i)
        conditions << QStringLiteral("%1 = :K%2").arg(key.at(i)).arg(i);
    ds->setSql(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(table, conditions.join(QStringLiteral(" AND "))));
    for (int i = 0; i < key.size(); ++i)
        ds->setParam(QStringLiteral("K%1").arg(i), keyValues.at(i));
    ds->setTable(table, key);
    ds->open();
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

void say(const YearOpeningSteps &steps, const QString &text)
{
    if (steps.status)
        steps.status(text);
}

} // namespace

YearOpening openNextYear(Database &company, const QString &workingYear, const YearOpeningSteps &steps)
{
    YearOpening r;
    r.newYear = nextYear(workingYear);
    const QString &newYear = r.newYear;
    const QString parGerSql = QStringLiteral("SELECT * FROM PARGER WHERE ANO = ? AND REGISTO = 1");
    const QString obsSql = QStringLiteral("SELECT * FROM PARGEROBS WHERE ANO = ?");

    // Everything asked before anything is written.
    const QVariantMap parGer = newYear.isEmpty() ? QVariantMap() : readRow(company, parGerSql, {workingYear});
    if (parGer.isEmpty()) {
        r.outcome = YearOpening::Outcome::NoParameters;
        return r;
    }
    const QVariantMap newParGer = readRow(company, parGerSql, {newYear});
    const bool writeParGer = newParGer.isEmpty() || (steps.confirm && steps.confirm(kMsgRewriteParGer));
    const QVariantMap obs = readRow(company, obsSql, {workingYear});
    r.letterheadMissing = obs.isEmpty();
    bool writeObs = false;
    bool obsExists = false;
    if (!r.letterheadMissing) {
        obsExists =
            company.scalar(QStringLiteral("SELECT count(*) FROM PARGEROBS WHERE ANO = ?"), {newYear}).toInt() > 0;
        writeObs = !obsExists || (steps.confirm && steps.confirm(kMsgRewriteLetterhead));
    }

    RowWriter writer(company, steps.updateError);
    try {
        Transaction t(company);

        if (writeParGer) {
            say(steps, kStepParGer);
            RowValues row;
            // A rewrite keeps the months already closed in the new year.
            const QVariant kept = newParGer.value(QStringLiteral("ULTMES"));
            row.add(QStringLiteral("ANO"), newYear);
            row.add(QStringLiteral("REGISTO"), 1);
            row.add(QStringLiteral("ULTMES"), newParGer.isEmpty() || kept.isNull() ? 1 : kept.toInt());
            for (const QString &c : copiedParGer())
                if (parGer.contains(c))
                    row.add(c, parGer.value(c));
            for (const QString &c : emptiedParGer())
                if (parGer.contains(c))
                    row.add(c, QVariant());
            std::unique_ptr<Dataset> shown;
            if (writer.write(
                    UpdateKind::Insert,
                    [&] {
                        if (!newParGer.isEmpty())
                            company.exec(QStringLiteral("DELETE FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {newYear});
                        company.exec(row.insertInto(QStringLiteral("PARGER")), row.values);
                    },
                    [&]() -> Dataset & {
                        shown = shownRow(company, QStringLiteral("NEWPARGER"), QStringLiteral("PARGER"),
                                         {QStringLiteral("ANO"), QStringLiteral("REGISTO")}, {newYear, 1}, row,
                                         UpdateKind::Insert);
                        return *shown;
                    }))
                r.parameters = 1;
        }

        if (writeObs) {
            say(steps, kStepLetterhead);
            RowValues row;
            row.add(QStringLiteral("ANO"), newYear);
            for (auto it = obs.cbegin(); it != obs.cend(); ++it)
                if (it.key() != QLatin1String("ANO"))
                    row.add(it.key(), it.value());
            std::unique_ptr<Dataset> shown;
            if (writer.write(
                    UpdateKind::Insert,
                    [&] {
                        if (obsExists)
                            company.exec(QStringLiteral("DELETE FROM PARGEROBS WHERE ANO = ?"), {newYear});
                        company.exec(row.insertInto(QStringLiteral("PARGEROBS")), row.values);
                    },
                    [&]() -> Dataset & {
                        shown = shownRow(company, QStringLiteral("NEWPARGEROBS"), QStringLiteral("PARGEROBS"),
                                         {QStringLiteral("ANO")}, {newYear}, row, UpdateKind::Insert);
                        return *shown;
                    }))
                r.letterhead = 1;
        }

        // Cost centres: the six columns of the working year over the new year's; a new
        // year's INTERFACE and SECATSU are its own.
        say(steps, kStepCostCentres);
        {
            std::set<QString> existing;
            QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO FROM CCUSTO WHERE ANO = ?"), {newYear});
            while (q.next())
                existing.insert(q.value(0).toString());
            QSqlQuery update =
                company.prepare(QStringLiteral("UPDATE CCUSTO SET DESIGN = ?, TIPO = ?, SECTOR = ?, "
                                               "DEPART = ?, GRAU = ?, INTEGRA = ? WHERE ANO = ? AND CODIGO = ?"));
            QSqlQuery insert = company.prepare(QStringLiteral("INSERT INTO CCUSTO (DESIGN, TIPO, SECTOR, DEPART, GRAU, "
                                                              "INTEGRA, ANO, CODIGO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
            // Read whole first: PostgreSQL drops a result still being read when another statement runs.
            std::vector<RowValues> source;
            {
                QSqlQuery src =
                    company.query(QStringLiteral("SELECT CODIGO, DESIGN, TIPO, SECTOR, DEPART, GRAU, INTEGRA "
                                                 "FROM CCUSTO WHERE ANO = ? ORDER BY CODIGO"),
                                  {workingYear});
                while (src.next()) {
                    RowValues row;
                    for (int i = 0; i < kCentreColumns.size(); ++i)
                        row.add(kCentreColumns.at(i), src.value(i + 1));
                    row.add(QStringLiteral("ANO"), newYear);
                    row.add(QStringLiteral("CODIGO"), src.value(0).toString());
                    source.push_back(std::move(row));
                }
            }
            auto found = [&](int i) {
                return existing.count(source[static_cast<size_t>(i)].values.last().toString()) > 0;
            };
            auto kind = [&](int i) { return found(i) ? UpdateKind::Modify : UpdateKind::Insert; };
            std::unique_ptr<Dataset> shown;
            r.costCentres = writer.writeAll(
                static_cast<int>(source.size()), kind,
                [&] {
                    // Each centre updated, or added when the new year lacks it, in one pass.
                    KeyedUpdate rows(company, QStringLiteral("CCUSTO"), kCentreColumns,
                                     {QStringLiteral("ANO"), QStringLiteral("CODIGO")}, KeyedUpdate::Missing::Insert);
                    for (const RowValues &row : source) {
                        for (const QVariant &v : row.values)
                            rows.add(v);
                        rows.endRow();
                    }
                    const KeyedUpdate::Written w = rows.finish();
                    if (w.updated + w.inserted != static_cast<int>(source.size()))
                        throw DbError(
                            QStringLiteral("Os centros de custo de %1 não foram todos gravados.").arg(newYear),
                            QStringLiteral("CCUSTO"));
                },
                [&](int i) {
                    const RowValues &row = source[static_cast<size_t>(i)];
                    QSqlQuery &stmt = found(i) ? update : insert;
                    company.run(stmt, row.values);
                    if (stmt.numRowsAffected() != 1)
                        throw DbError(QStringLiteral("O centro de custo %1 de %2 não foi gravado.")
                                          .arg(row.values.last().toString(), newYear),
                                      stmt.lastQuery());
                },
                [&](int i) -> Dataset & {
                    const RowValues &row = source[static_cast<size_t>(i)];
                    shown = shownRow(company, QStringLiteral("NEWCCUSTO"), QStringLiteral("CCUSTO"),
                                     {QStringLiteral("ANO"), QStringLiteral("CODIGO")}, {newYear, row.values.last()},
                                     row, kind(i));
                    return *shown;
                });
        }

        // Situations: each December row gives the months the new year lacks; the months
        // already there are kept. One statement for every employee.
        say(steps, kStepSituations);
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << QStringLiteral("SELECT %1 AS MES").arg(m);
        // A year opened before lacks nothing: when the new year's months 1 to 12 of the
        // December employees number twelve each (keys are unique), the insert below would
        // find no month missing, and its search costs many times this count.
        QSqlQuery c = company.query(
            QStringLiteral("SELECT (SELECT count(*) FROM FUNCSITEMPR D WHERE D.ANO = ? AND D.MES = 12), "
                           "(SELECT count(*) FROM FUNCSITEMPR X WHERE X.ANO = ? AND X.MES BETWEEN 1 AND 12 AND EXISTS "
                           "(SELECT 1 FROM FUNCSITEMPR D WHERE D.ESTABEL = X.ESTABEL AND D.CODIGO = X.CODIGO "
                           "AND D.ANO = ? AND D.MES = 12))"),
            {workingYear, newYear, workingYear});
        const bool complete = c.next() && c.value(1).toLongLong() == 12 * c.value(0).toLongLong();
        c.finish();
        r.situations =
            complete ? 0
                     : company.exec(
                         QStringLiteral(
                             "INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                             "SELECT D.ESTABEL, D.CODIGO, N.ANO, M.MES, D.SITEMPR, D.ACTUAL "
                             "FROM FUNCSITEMPR D, (%1) M, (SELECT CAST(? AS VARCHAR(4)) AS ANO) N "
                             "WHERE D.ANO = ? AND D.MES = 12 AND NOT EXISTS (SELECT 1 FROM FUNCSITEMPR X "
                             "WHERE X.ESTABEL = D.ESTABEL AND X.CODIGO = D.CODIGO AND X.ANO = N.ANO AND X.MES = M.MES)")
                             .arg(months.join(QStringLiteral(" UNION ALL "))),
                         {newYear, workingYear});

        t.commit();
    } catch (const UpdateAborted &) {
        say(steps, QString());
        YearOpening aborted;
        aborted.outcome = YearOpening::Outcome::Aborted;
        aborted.newYear = newYear;
        aborted.letterheadMissing = r.letterheadMissing;
        return aborted;
    } catch (...) {
        say(steps, QString());
        throw;
    }
    r.skipped = writer.skipped;
    say(steps, QString());
    return r;
}

} // namespace zz::payments
