/*
 * Turns a month's bank of hours movements into receipts, a master row in RECMAS_BNCHORAS with
 * lines in RECDET_BNCHORAS sharing its RECNRO, and later prints or deletes them. A generation
 * looks up the existing holders, takes the next number, reads the movements in employee order and
 * passes lines and receipts to HoursReceiptWriter, whose finish must close the work. For printing,
 * the chosen numbers become one BNCHORAS_IMPR row per copy, and the receipts are then marked in
 * PRINTE. Establishment and employee ranges include both ends throughout.
 */
#include "employees/store/HoursReceiptsStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "data/UserWorkRows.h"
#include "platform/Error.h"

#include <QSqlQuery>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace zz::employees {

namespace {

// Holders, deletion and print selection share this condition, so they agree on which receipts a
// range covers. Its five placeholders take rangeValues in that order.
const QString kReceiptsOfRange = QStringLiteral("DATA = ? AND ESTNRO BETWEEN ? AND ? AND FUNCNRO BETWEEN ? AND ?");

QVariantList rangeValues(const HoursReceiptRange &r)
{
    return {hoursMonthEnd(r.year, r.month), r.estabel1, r.estabel2, r.codigo1, r.codigo2};
}

// Turns the rule's message into an Error; an empty message means the month is accepted.
void checkMonth(const HoursReceiptRange &r)
{
    if (const QString refused = hoursMonthMessage(r); !refused.isEmpty())
        throw Error(refused);
}

} // namespace

// Writes a generation's lines and receipts on the connection's own handle:
// statements prepared once on SQLite; on PostgreSQL, where an insert is a round
// trip per row, the lines stream through COPY and the receipts follow in a
// second one.
class HoursReceiptWriter::Impl
{
public:
    // The handle decides the engine once: a null m_pg means SQLite, and line, receipt and finish
    // branch on it.
    explicit Impl(Database &db) : m_pg(pgHandle(db))
    {
        if (m_pg) {
            // On PostgreSQL this COPY stays open from construction until finish, and the
            // connection can run no other statement meanwhile. Queries needed for the generation
            // must come before the writer or use another connection.
            m_lines = std::make_unique<PgCopy>(m_pg, QStringLiteral("COPY RECDET_BNCHORAS (RECNRO, DATA, TIPO, "
                                                                    "DESIGNACAO, NHORAS, NHORAS_REAL) FROM STDIN"));
            return;
        }
        m_line = std::make_unique<SqliteStatement>(sqliteHandle(db),
                                                   QStringLiteral("INSERT INTO RECDET_BNCHORAS (RECNRO, DATA, TIPO, "
                                                                  "DESIGNACAO, NHORAS, "
                                                                  "NHORAS_REAL) VALUES (?, ?, ?, ?, ?, ?)"));
        m_master = std::make_unique<SqliteStatement>(
            sqliteHandle(db), QStringLiteral("INSERT INTO RECMAS_BNCHORAS (RECNRO, DATA, ESTNRO, "
                                             "FUNCNRO, ABONOS, DESCONTOS, "
                                             "SALDO, PRINTE) VALUES (?, ?, ?, ?, ?, ?, ?, 'N')"));
    }

    void line(int recnro, const QVariant &data, const QString &tipo, const QVariant &designacao, double nhoras,
              const QVariant &real)
    {
        if (!m_pg) {
            SqliteStatement &st = *m_line;
            const QString day = stored(data);
            const QString name = designacao.toString();
            st.bind(1, recnro);
            st.bind(2, day);
            st.bind(3, tipo);
            if (designacao.isNull())
                st.bindNull(4);
            else
                st.bind(4, name);
            st.bind(5, nhoras);
            if (real.isNull())
                st.bindNull(6);
            else
                st.bind(6, real.toDouble());
            st.exec();
            return;
        }
        // COPY takes fields by position, so these calls must follow the column list given in the
        // constructor, with a null filling its place.
        m_lines->add(recnro).add(stored(data)).add(tipo);
        if (designacao.isNull())
            m_lines->addNull();
        else
            m_lines->add(designacao.toString());
        m_lines->add(nhoras);
        if (real.isNull())
            m_lines->addNull();
        else
            m_lines->add(real.toDouble());
        m_lines->endRow();
    }

    void receipt(int recnro, const QDate &monthEnd, int estnro, int funcnro, double abonos, double descontos)
    {
        if (!m_pg) {
            SqliteStatement &st = *m_master;
            // The text is made on the first receipt and reused, so one writer serves a single
            // month end; a different date passed later would be ignored here.
            if (m_monthEndText.isEmpty())
                m_monthEndText = monthEnd.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
            const QString &day = m_monthEndText;
            st.bind(1, recnro);
            st.bind(2, day);
            st.bind(3, estnro);
            st.bind(4, funcnro);
            st.bind(5, abonos);
            st.bind(6, descontos);
            // The balance is derived here and not passed in, so it cannot disagree with the two
            // totals: 10 and 4 store 6. finish repeats the same subtraction for PostgreSQL.
            st.bind(7, abonos - descontos);
            st.exec();
            return;
        }
        // Only kept in memory, because the COPY of the lines still occupies the connection.
        // Nothing of a receipt reaches the PostgreSQL table until finish.
        m_receipts.push_back(Receipt{recnro, estnro, funcnro, abonos, descontos});
        m_monthEnd = monthEnd;
    }

    void finish()
    {
        // On SQLite each row was already written by its own call, so nothing is pending.
        if (!m_pg)
            return;
        // The first COPY has to end before the second can start on the same connection. It is
        // finished even when there are no receipts, so that the connection is free again.
        m_lines->finish();
        if (m_receipts.empty())
            return;
        PgCopy c(m_pg, QStringLiteral("COPY RECMAS_BNCHORAS (RECNRO, DATA, ESTNRO, "
                                      "FUNCNRO, ABONOS, DESCONTOS, SALDO, "
                                      "PRINTE) FROM STDIN"));
        // The zeros are literal text in the format: 2024-02-29 becomes "2024-02-29 00:00:00", the
        // same form that the SQLite branch writes.
        const QString day = m_monthEnd.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        for (const Receipt &r : m_receipts) {
            c.add(r.recnro).add(day).add(r.estnro).add(r.funcnro).add(r.abonos).add(r.descontos);
            c.add(r.abonos - r.descontos).add(QStringLiteral("N"));
            c.endRow();
        }
        c.finish();
    }

private:
    struct Receipt
    {
        int recnro, estnro, funcnro;
        double abonos, descontos;
    };
    // A movement's day as the engines store it: SQLite's own text goes back as it
    // came (a conversion through local time would read the time zone files for
    // every row).
    static QString stored(const QVariant &v)
    {
        // Text is returned unchanged, whatever its format; other types are rebuilt to whole
        // seconds, and a plain date gets 00:00:00.
        if (v.typeId() == QMetaType::QString)
            return v.toString();
        const QDateTime d = v.toDateTime();
        return d.date().toString(QStringLiteral("yyyy-MM-dd ")) + d.time().toString(QStringLiteral("HH:mm:ss"));
    }

    // Borrowed from the Database, which must outlive the writer; this class does not close it.
    pg_conn *m_pg;
    std::unique_ptr<PgCopy> m_lines;
    std::unique_ptr<SqliteStatement> m_line, m_master;
    std::vector<Receipt> m_receipts;
    QDate m_monthEnd;
    QString m_monthEndText;
};

HoursReceiptWriter::HoursReceiptWriter(Database &company) : m_impl(std::make_unique<Impl>(company)) {}

// Defined here, after Impl is complete, because the unique_ptr must be able to delete it.
HoursReceiptWriter::~HoursReceiptWriter() = default;

void HoursReceiptWriter::line(int recnro, const QVariant &data, const QString &tipo, const QVariant &designacao,
                              double nhoras, const QVariant &real)
{
    m_impl->line(recnro, data, tipo, designacao, nhoras, real);
}

void HoursReceiptWriter::receipt(int recnro, const QDate &monthEnd, int estnro, int funcnro, double abonos,
                                 double descontos)
{
    m_impl->receipt(recnro, monthEnd, estnro, funcnro, abonos, descontos);
}

void HoursReceiptWriter::finish() { m_impl->finish(); }

namespace {

// Whether TIPO is one of the line table's key columns.
bool lineKeyHasType(Database &company)
{
    // Reads the primary key from the catalogue, where unquoted names are stored in lower case. A
    // missing table makes to_regclass NULL, so the count is 0 and the answer false.
    if (company.dialect().isPostgres())
        return company
                   .scalar(QStringLiteral("SELECT count(*) FROM pg_index i JOIN "
                                          "pg_attribute a ON a.attrelid = i.indrelid "
                                          "AND a.attnum = ANY(i.indkey) WHERE "
                                          "i.indisprimary AND i.indrelid = "
                                          "to_regclass('recdet_bnchoras') "
                                          "AND a.attname = 'tipo'"))
                   .toInt()
               > 0;
    QSqlQuery q = company.query(QStringLiteral("PRAGMA table_info(RECDET_BNCHORAS)"));
    while (q.next())
        if (q.value(1).toString().compare(QStringLiteral("TIPO"), Qt::CaseInsensitive) == 0)
            return q.value(5).toInt() > 0;
    return false;
}

} // namespace

void ensureHoursReceiptKeys(Database &company)
{
    if (!lineKeyHasType(company)) {
        // Looked up before anything is dropped, so a missing definition stops the change with the
        // old table intact.
        const TableDef *def = findFullTable(QStringLiteral("RECDET_BNCHORAS"), DbKind::Company);
        if (!def)
            throw Error(QStringLiteral("Tabela RECDET_BNCHORAS sem definição"));
        // Both engines can roll back DROP and CREATE, so a failure while copying the lines back
        // restores the old table with its rows.
        Transaction tc(company);
        const QString columns = QStringLiteral("RECNRO, DATA, TIPO, DESIGNACAO, NHORAS, NHORAS_REAL");
        std::vector<QVariantList> lines;
        {
            // The inner block ends the query before the DROP, since SQLite refuses to drop a table
            // that a statement is still reading. The lines wait in memory meanwhile.
            QSqlQuery q = company.query(QStringLiteral("SELECT %1 FROM RECDET_BNCHORAS").arg(columns));
            while (q.next())
                lines.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
        }
        company.exec(QStringLiteral("DROP TABLE RECDET_BNCHORAS"));
        createTable(company, *def);
        QSqlQuery ins =
            company.prepare(QStringLiteral("INSERT INTO RECDET_BNCHORAS (%1) VALUES (?, ?, ?, ?, ?, ?)").arg(columns));
        for (const QVariantList &line : lines)
            company.run(ins, line);
        tc.commit();
    }
    // Receipts made twice for a month end before the index existed stay as they
    // are (the clerk annuls them); generation itself never makes a second one.
    const bool indexed = company.dialect().isPostgres()
                             ? !company
                                    .scalar(QStringLiteral("SELECT "
                                                           "to_regclass('ux_recmas_bnchoras_data_func')::text"))
                                    .isNull()
                             : company.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type "
                                                             "= 'index' "
                                                             "AND name = 'UX_RECMAS_BNCHORAS_DATA_FUNC'"))
                                       .toInt()
                                   > 0;
    // A unique index cannot be created over duplicates, so one employee with two receipts for the
    // same DATA is enough to put it off. The test is made again at each call, and the index
    // appears once the duplicates are gone.
    if (!indexed
        && company.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM RECMAS_BNCHORAS "
                                         "GROUP BY DATA, ESTNRO, FUNCNRO "
                                         "HAVING count(*) > 1) X"))
                   .toInt()
               == 0)
        company.exec(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS UX_RECMAS_BNCHORAS_DATA_FUNC "
                                    "ON RECMAS_BNCHORAS (DATA, ESTNRO, FUNCNRO)"));
}

void lockHoursReceipts(Database &company)
{
    company.exec(company.dialect().lockForWrite(QStringLiteral("RECMAS_BNCHORAS")));
}

int nextHoursReceiptNumber(Database &company)
{
    // An empty table gives NULL, hence 0 and number 1. The maximum is only read, so
    // lockHoursReceipts should come first in the same transaction and last until the receipts are
    // inserted. Deleting the highest receipt frees its number: with 12 gone and 11 left, 12 is
    // given again.
    return company.scalar(QStringLiteral("SELECT MAX(RECNRO) FROM RECMAS_BNCHORAS")).toInt() + 1;
}

std::set<std::pair<int, int>> hoursReceiptHolders(Database &company, const HoursReceiptRange &range)
{
    // Pairs of establishment and employee; duplicate receipts for one holder collapse into one
    // entry.
    std::set<std::pair<int, int>> existing;
    QSqlQuery q = company.query(QStringLiteral("SELECT ESTNRO, FUNCNRO FROM RECMAS_BNCHORAS WHERE ") + kReceiptsOfRange,
                                rangeValues(range));
    while (q.next())
        existing.emplace(q.value(0).toInt(), q.value(1).toInt());
    return existing;
}

namespace {

QVariantList movementValues(const HoursReceiptRange &range)
{
    const QDate first(range.year, range.month, 1);
    // The end is the first day of the next month and is excluded, so movements with a time on the
    // last day still count. January 2024 runs from 2024-01-01 up to, but not including,
    // 2024-02-01; December rolls into the next year.
    return {range.estabel1, range.estabel2, range.codigo1, range.codigo2, first, first.addMonths(1)};
}

// Counting and reading share this text, so the count matches the rows that openHoursMovements goes
// through, provided the table does not change in between.
const QString kMovementsOfMonth = QStringLiteral(" FROM FUNCBANCOHORAS WHERE ESTABEL BETWEEN ? AND ? AND "
                                                 "CODIGO BETWEEN ? AND ? "
                                                 "AND DATA >= ? AND DATA < ?");

} // namespace

int countHoursMovements(Database &company, const HoursReceiptRange &range)
{
    return company.scalar(QStringLiteral("SELECT COUNT(*)") + kMovementsOfMonth, movementValues(range)).toInt();
}

std::unique_ptr<NativeQuery> openHoursMovements(Database &company, const HoursReceiptRange &range)
{
    // The order keeps an employee's movements together, so a reader can close a receipt when
    // ESTABEL or CODIGO changes; within a day "C" comes before "D".
    return std::make_unique<NativeQuery>(company,
                                         QStringLiteral("SELECT ESTABEL, CODIGO, DATA, TIPO, DESIGNACAO, NHORAS, "
                                                        "NHORAS_REAL")
                                             + kMovementsOfMonth
                                             + QStringLiteral(" ORDER BY ESTABEL, CODIGO, DATA, TIPO"),
                                         movementValues(range));
}

QString hoursEmployeeName(Database &company, int estabel, int codigo)
{
    // An employee not in FUNC and one with a NULL name both give an empty string.
    return company.scalar(QStringLiteral("SELECT NOME FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"), {estabel, codigo})
        .toString();
}

int deleteHoursReceipts(Database &company, const HoursReceiptRange &range)
{
    const QVariantList values = rangeValues(range);
    // The lines go first because they are found through their master rows; after deleting those,
    // the subquery would match nothing and the lines would be left behind. The caller's
    // transaction must cover both statements.
    company.exec(QStringLiteral("DELETE FROM RECDET_BNCHORAS WHERE RECNRO IN "
                                "(SELECT RECNRO FROM RECMAS_BNCHORAS WHERE ")
                     + kReceiptsOfRange + QLatin1Char(')'),
                 values);
    // The result counts receipts, not lines.
    return company.exec(QStringLiteral("DELETE FROM RECMAS_BNCHORAS WHERE ") + kReceiptsOfRange, values);
}

QList<int> hoursReceiptsToPrint(Database &company, const HoursReceiptRange &range, bool reprint)
{
    // Refuses a bad month before a date is built from it.
    checkMonth(range);
    QList<int> out;
    // A reprint takes every receipt in the range; otherwise only those still at PRINTE 'N', which
    // markHoursReceiptsPrinted moves to 'S'.
    QSqlQuery q = company.query(QStringLiteral("SELECT RECNRO FROM RECMAS_BNCHORAS WHERE ") + kReceiptsOfRange
                                    + (reprint ? QString() : QStringLiteral(" AND PRINTE = 'N'"))
                                    + QStringLiteral(" ORDER BY RECNRO"),
                                rangeValues(range));
    while (q.next())
        out << q.value(0).toInt();
    return out;
}

int writeHoursPrintRows(Database &company, const QString &util, const QList<int> &receipts, const QStringList &captions)
{
    Transaction tc(company);
    lockUserRows(company, util);
    // The user's rows from an earlier print go first, in the same transaction, so the table holds
    // just this print's copies for that user.
    company.exec(QStringLiteral("DELETE FROM BNCHORAS_IMPR WHERE UTIL = ?"), {util});
    QSqlQuery ins = company.prepare(QStringLiteral("INSERT INTO BNCHORAS_IMPR (DOCNRO, UTIL, VIA) VALUES (?, ?, ?)"));
    int n = 0;
    // One row per receipt and non-blank caption: 3 receipts with two captions and one blank give 6
    // rows, and the returned n is 6. Captions are trimmed only for the test and stored as given,
    // up to 15 characters.
    for (int recnro : receipts)
        for (const QString &via : captions)
            if (!via.trimmed().isEmpty()) {
                company.run(ins, {recnro, util, via.left(15)});
                ++n;
            }
    tc.commit();
    return n;
}

void deleteHoursPrintRows(Database &company, const QString &util)
{
    company.exec(QStringLiteral("DELETE FROM BNCHORAS_IMPR WHERE UTIL = ?"), {util});
}

void markHoursReceiptsPrinted(Database &company, const QList<int> &receipts)
{
    // One transaction for the whole list, so a failure partway leaves none of these receipts
    // marked and they can still be picked for printing.
    Transaction tc(company);
    QSqlQuery up = company.prepare(QStringLiteral("UPDATE RECMAS_BNCHORAS SET PRINTE = 'S' WHERE RECNRO = ?"));
    for (int recnro : receipts)
        company.run(up, {recnro});
    tc.commit();
}

} // namespace zz::employees
