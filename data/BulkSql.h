#pragma once

// Bulk writes on a connection's own native handle, for runs that write tens of thousands
// of rows: values go straight to the engine without QVariant round trips. SQLite gets
// statements prepared once on its handle; PostgreSQL gets COPY ... FROM STDIN and
// statements with bound parameters on its libpq handle. Both work inside the
// transaction the Database opened.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

namespace zz {

class Database;
class DbError;

// The connection's SQLite handle, or nullptr on another backend.
sqlite3 *sqliteHandle(Database &db);
// The connection's libpq handle, or nullptr on another backend.
pg_conn *pgHandle(Database &db);

// A duplicate of a unique or primary key (SQLite or PostgreSQL).
bool isDuplicateKey(const DbError &e);

// A statement prepared once on the SQLite handle and run many times. Positions count
// from 1; a bound text must live until step().
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const QString &sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void bind(int i, int v);
    void bind(int i, qint64 v);
    void bind(int i, double v);
    void bindNull(int i);
    // A null QString goes in as NULL, an empty one as ''.
    void bind(int i, const QString &v);
    // UTF-8 text, as it is kept by the caller.
    void bindUtf8(int i, const QByteArray &v);

    // Runs a statement that returns no rows and readies it for the next values; the rows
    // it changed. Throws DbError with the engine's extended code.
    int exec();
    // Runs a query a row at a time; false at the end (the statement is then reset).
    bool next();
    bool isNull(int col) const;
    int intValue(int col) const;
    double doubleValue(int col) const;
    QString text(int col) const;
    // The UTF-8 bytes of a text column, valid until the next step; null for NULL.
    QByteArrayView utf8(int col) const;

    int columnCount() const;
    QString columnName(int col) const;
    // The value as Qt's SQLite driver gives it: integers as qlonglong, reals as double,
    // texts as QString, blobs as QByteArray, NULL a null QString.
    QVariant value(int col) const;
    bool isText(int col) const;
    // The kind Qt's driver records for the column: by its declared type, or for a column
    // without one (an expression) by the value of the current row; no kind without a row.
    QMetaType::Type kind(int col, bool onRow) const;
    // The column's declared type; null for an expression.
    const char *declaredType(int col) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    [[noreturn]] void fail(int rc);
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
};

// COPY <table> (<columns>) FROM STDIN in text format, one row at a time. With `sendAside`
// the data goes to the server from a thread of its own, so the caller goes on making rows
// (reading them on another session, say) while the server takes them in; the connection is
// then the copy's own until finish().
class PgCopy
{
public:
    PgCopy(pg_conn *conn, const QString &statement, bool sendAside = false);
    ~PgCopy();
    PgCopy(const PgCopy &) = delete;
    PgCopy &operator=(const PgCopy &) = delete;

    PgCopy &add(int v);
    PgCopy &add(double v);
    // A null QString is NULL.
    PgCopy &add(const QString &v);
    // UTF-8 text (never NULL).
    PgCopy &addUtf8(QByteArrayView v);
    PgCopy &addNull();
    void endRow();
    // Sends what is left and ends the copy; throws DbError with the SQLSTATE.
    void finish();

private:
    void separate();
    void flush();
    void send(); // the sending thread
    void stopSending();
    pg_conn *m_conn;
    QString m_statement;
    QByteArray m_buffer;
    bool m_rowStarted = false;
    bool m_open = false;
    // Sending aside: full buffers queued for the thread.
    std::thread m_sender;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<QByteArray> m_queue;
    bool m_ending = false;
    bool m_sendFailed = false;
};

// The whole result of a query on the libpq handle, read in place.
class PgResult
{
public:
    explicit PgResult(pg_result *res) : m_res(res) {}
    ~PgResult();
    PgResult(PgResult &&other) noexcept : m_res(other.m_res) { other.m_res = nullptr; }
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;
    PgResult &operator=(PgResult &&) = delete;

    int rows() const;
    bool isNull(int row, int col) const;
    int intValue(int row, int col) const;
    double doubleValue(int row, int col) const;
    QString text(int row, int col) const;
    // The UTF-8 bytes of a value, valid while the result lives; null for NULL.
    QByteArrayView utf8(int row, int col) const;

    int columns() const;
    QString columnName(int col) const;
    // The value as Qt's PostgreSQL driver gives it, of the kind the column's type maps to
    // (int, qlonglong, double, bool, QDate, QTime, QDateTime, QByteArray, else QString);
    // NULL a null of that kind.
    QVariant value(int row, int col) const;
    // The kind value() gives the column.
    QMetaType::Type kind(int col) const;

private:
    pg_result *m_res;
};

// A statement with bound parameters on the libpq handle. Parameters travel as text:
// numbers formatted to read back exactly, dates as "YYYY-MM-DD HH:MM:SS".
class PgStatement
{
public:
    PgStatement(pg_conn *conn, const QString &sql) : m_conn(conn), m_sql(sql) {}
    PgStatement &add(int v);
    PgStatement &add(double v);
    PgStatement &add(const QString &v); // null: NULL
    PgStatement &addNull();
    // Runs and clears the parameters; the rows changed.
    int exec();
    // Runs a one-value query; the value as text, null when there is no row or it is NULL.
    QString scalar();
    // Runs a query and keeps its whole result.
    PgResult query();

private:
    pg_result *run();
    pg_conn *m_conn;
    QString m_sql;
    std::vector<QByteArray> m_values;
    std::vector<bool> m_null;
};

// A query's rows kept as the engine gave them (on SQLite copied once, on PostgreSQL the
// whole result held), each value made only when asked for, as NativeQuery::value makes it.
class KeptRows
{
public:
    KeptRows();
    ~KeptRows();
    KeptRows(const KeptRows &) = delete;
    KeptRows &operator=(const KeptRows &) = delete;

    int rows() const;
    QVariant value(int row, int col) const;
    // Whether keepRest can fill this memory again: rows copied from SQLite. A PostgreSQL result
    // is libpq's own, best freed before the next one is read, as its memory then serves it.
    bool reusable() const { return !m_pg; }

private:
    friend class NativeQuery;
    // One SQLite value: its storage class and its number or bytes. Left unset until filled.
    struct Cell
    {
        union
        {
            qint64 i;
            double d;
            const char *p;
        };
        qint32 size;
        quint8 type;
    };
    // Cells in chunks of a fixed size: a growing array would copy every cell kept so far each
    // time it grows, and touch twice the memory.
    static constexpr int kChunkShift = 14; // 16,384 cells, 256 KB
    static constexpr std::size_t kChunkCells = std::size_t(1) << kChunkShift;
    struct Block
    {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };
    // Emptied to be filled again: the chunks and blocks stay, as memory already in use.
    void restart();
    // Frees the chunks and blocks this filling did not use.
    void dropUnused();
    Cell &addCell();
    const Cell &cell(std::size_t i) const { return m_chunks[i >> kChunkShift][i & (kChunkCells - 1)]; }
    const char *keep(const char *bytes, std::size_t n);

    std::unique_ptr<PgResult> m_pg;
    int m_first = 0; // the result's row that is row 0
    int m_columns = 0;
    std::size_t m_cells = 0; // row by row
    std::vector<std::unique_ptr<Cell[]>> m_chunks;
    std::vector<Block> m_blocks;
    std::size_t m_blocksUsed = 0;
    char *m_free = nullptr;
    std::size_t m_left = 0;
};

// A query read straight from the engine, without a QVariant per value: a row at a time
// on SQLite, one whole result on PostgreSQL (Qt's driver fetches a forward-only query a row
// a time). Placeholders are "?", or ":Name" with named values (names outside quoted text).
// Values: whole numbers, doubles, texts, dates and times (as the dialect stores them) and
// nulls. Columns count from 0. No Qt query may be left unread on the connection meanwhile.
class NativeQuery
{
public:
    NativeQuery(Database &db, const QString &sql, const QVariantList &values = {});
    NativeQuery(Database &db, const QString &sql, const QVariantMap &named);
    ~NativeQuery();
    NativeQuery(const NativeQuery &) = delete;
    NativeQuery &operator=(const NativeQuery &) = delete;

    bool next();
    bool isNull(int col) const;
    int intValue(int col) const;
    double doubleValue(int col) const;
    // A null value gives a null QString.
    QString text(int col) const;
    // The UTF-8 bytes of a text, valid until the next row; null for NULL.
    QByteArrayView utf8(int col) const;
    // The date of a stored date (or date and time): its text read directly, any other form
    // through the general parser; no date for NULL or a text that is none.
    QDate date(int col) const;

    int columnCount() const;
    QString columnName(int col) const;
    // The kind Qt's driver of the backend records for the column (on SQLite, ask after the
    // first next(): a column without a declared type takes the kind of the first row's value).
    QMetaType::Type kind(int col) const;
    // SQLite: the column's declared type; null for an expression and on other backends.
    const char *declaredType(int col) const;
    // The value as Qt's driver of the backend gives it (the same kinds, nulls of the same kind),
    // so rows read here print and compare as a QSqlQuery's. A short text or date equal to
    // the column's value on the row before is that value shared, not made again.
    QVariant value(int col) const;
    // The current row and every one after it, kept to be read later; the query is spent.
    // `reuse`, rows kept before and no longer read, lends its memory (SQLite): a dataset that
    // opens again fills the memory its last opening filled, not memory the system must
    // hand over and clear again.
    std::unique_ptr<KeptRows> keepRest(std::unique_ptr<KeptRows> reuse = {});

private:
    void open(Database &db, const QString &sql, const QVariantList &values);

    // The column's last short value read by value(), with its bytes as the engine gave them.
    struct Last
    {
        char bytes[24];
        int size = -1;
        QVariant value;
    };
    mutable std::vector<Last> m_last;

    std::unique_ptr<SqliteStatement> m_lite;
    std::unique_ptr<PgResult> m_pg;
    int m_row = -1;
    int m_rows = 0;
    bool m_ended = false;
    std::vector<QByteArray> m_texts; // texts bound on SQLite live until the end
};

// A statement that returns no rows, with values as NativeQuery takes them (placeholders "?"),
// run in one round trip on PostgreSQL's handle (Qt's driver prepares, runs and frees it: three);
// through the driver elsewhere. The rows it changed; throws DbError.
int execDirect(Database &db, const QString &sql, const QVariantList &values = {});

// A second session with the server of a PostgreSQL connection: the same server, database,
// user and schema, so that a read goes on there while the first session is busy (taking a
// COPY, say). It connects on a thread of its own, so that the caller reads meanwhile; the
// first use waits for it and throws DbError when the server refused it.
class PgSession
{
public:
    explicit PgSession(Database &like);
    ~PgSession();
    PgSession(const PgSession &) = delete;
    PgSession &operator=(const PgSession &) = delete;

    pg_conn *handle();

private:
    pg_conn *m_conn = nullptr;
    std::exception_ptr m_failure;
    std::thread m_connecting;
};

// A query read in batches through a cursor in a read-only transaction of the session (one
// such query at a time on a session): the next batch is asked for before the current one is
// read, so the server sends it meanwhile, and the rows can be used as they come.
// Placeholders "?"; values as NativeQuery takes them.
class PgBatchedQuery
{
public:
    PgBatchedQuery(PgSession &session, Database &db, const QString &sql, const QVariantList &values = {},
                   int batch = 4096);
    ~PgBatchedQuery();
    PgBatchedQuery(const PgBatchedQuery &) = delete;
    PgBatchedQuery &operator=(const PgBatchedQuery &) = delete;

    bool next();
    bool isNull(int col) const;
    int intValue(int col) const;
    double doubleValue(int col) const;
    // The UTF-8 bytes of a text, valid until the next row; null for NULL.
    QByteArrayView utf8(int col) const;

private:
    void ask();
    pg_conn *m_conn;
    int m_batch;
    QByteArray m_fetch;
    bool m_pending = false;
    std::unique_ptr<PgResult> m_result;
    int m_row = 0;
    int m_rows = 0;
};

// Rows written by key, many at once, inside the caller's open transaction. Each row gives the
// values of `columns`, then those of `key`, in that order; a key appears once per writer.
// SQLite: one prepared UPDATE run per row (and, when asked, an INSERT of a row that matched
// none); PostgreSQL: the rows copied into a temporary table of the target's own column types,
// then one UPDATE ... FROM (and one INSERT of the rows that matched none). Table and column
// names are the caller's own constants.
class KeyedUpdate
{
public:
    enum class Missing { Skip, Insert };
    KeyedUpdate(Database &db, const QString &table, const QStringList &columns, const QStringList &key,
                Missing missing = Missing::Skip);
    ~KeyedUpdate();
    KeyedUpdate(const KeyedUpdate &) = delete;
    KeyedUpdate &operator=(const KeyedUpdate &) = delete;

    KeyedUpdate &add(int v);
    KeyedUpdate &add(qint64 v);
    KeyedUpdate &add(double v);
    // A null QString is NULL.
    KeyedUpdate &add(const QString &v);
    // As the dialect stores a date and time; an invalid one is NULL.
    KeyedUpdate &add(const QDateTime &v);
    // A value read through Qt's driver: whole numbers, doubles, dates, texts; null is NULL.
    KeyedUpdate &add(const QVariant &v);
    KeyedUpdate &addNull();
    void endRow();

    struct Written
    {
        int updated = 0;
        int inserted = 0;
    };
    // Writes what is left; throws DbError.
    Written finish();

private:
    struct Cell
    {
        enum Kind { Null, Int, Real, Text } kind = Null;
        qint64 i = 0;
        double d = 0;
        QByteArray text;
    };
    Cell &next();
    void bindRow(SqliteStatement &st);

    QString m_table, m_work;
    QStringList m_columns, m_key;
    Missing m_missing;
    std::unique_ptr<SqliteStatement> m_update, m_insert;
    std::vector<Cell> m_row; // SQLite: the row being given
    std::size_t m_at = 0;
    pg_conn *m_pg = nullptr;
    std::unique_ptr<PgCopy> m_copy;
    Written m_written;
};

// Leaves room on the pages of a work table whose rows a later step rewrites in bulk:
// PostgreSQL then keeps each new row version on its page without touching the indexes.
// Nothing on SQLite; a table already set is left alone.
void keepUpdateRoom(Database &db, const QString &table, int fillFactor = 50);

// A stored date and time in the engines' text form ("YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS"
// with or without fractions) as its date; nullopt when the text has another form.
std::optional<QDate> storedDate(QByteArrayView text);

// Numbers as both engines read them back exactly (shortest round trip).
QByteArray exactNumber(double v);

// Texts that repeat from row to row (codes, units, captions), made once each: the same stored
// bytes give the same shared QString, trimmed when asked. Null for NULL.
class SharedTexts
{
public:
    explicit SharedTexts(bool trimmed = false) : m_trimmed(trimmed) {}
    QString operator()(QByteArrayView bytes)
    {
        if (bytes.isNull())
            return QString();
        auto it = m_texts.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (it == m_texts.cend()) {
            const QString text = QString::fromUtf8(bytes);
            it = m_texts.insert(bytes.toByteArray(), m_trimmed ? text.trimmed() : text);
        }
        return *it;
    }

private:
    QHash<QByteArray, QString> m_texts;
    bool m_trimmed;
};

// The entry each row of a second read belongs to (a receipt's lines to the receipt read
// first), found by its key; rows come grouped by key, so a group is looked up once.
template <class Entry>
class EntryOfRow
{
public:
    EntryOfRow(const QHash<int, std::size_t> &index, std::vector<Entry> &entries) : m_index(index), m_entries(entries)
    {
    }
    // Null for a key without an entry.
    Entry *operator()(int key)
    {
        if (!m_looked || key != m_key) {
            const auto at = m_index.constFind(key);
            m_entry = at == m_index.cend() ? nullptr : &m_entries[*at];
            m_key = key;
            m_looked = true;
        }
        return m_entry;
    }

private:
    const QHash<int, std::size_t> &m_index;
    std::vector<Entry> &m_entries;
    Entry *m_entry = nullptr;
    int m_key = 0;
    bool m_looked = false;
};

} // namespace zz
