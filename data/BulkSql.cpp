/*
 * Runs SQL straight on the sqlite3 or libpq handle beneath a Qt connection, for bulk reads and
 * writes, while giving values and errors in the shape Qt's drivers give them. Thin wrappers hold a
 * prepared SQLite statement, a PostgreSQL COPY stream, and a PostgreSQL statement with its result;
 * KeyedUpdate and NativeQuery sit on top and pick the engine from the connection. The handles are
 * borrowed from the Database, so its connection must outlive whatever uses them. Engine failures
 * end in directFail, which logs the native code and throws a DbError. PgSession opens a connection
 * of its own, on which PgBatchedQuery reads a cursor one batch ahead of its caller.
 */
#include "data/BulkSql.h"

#include "data/Database.h"
#include "data/DbFailure.h"
#include "data/ReadSnapshot.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Log.h"

#include <QDateTime>
#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <charconv>
#include <cstring>
#include <limits>

namespace zz {

namespace {
// Reads count digits from position from, or gives -1 as soon as one is not a digit: "2024" goes 2,
// 20, 202, 2024. There is no bounds check, so callers settle the length first. Fields here have at
// most four digits, far from overflow.
int digitsAt(QByteArrayView t, qsizetype from, qsizetype count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = t.at(i);
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Qt hands out the native handle inside a QVariant whose type name is the driver's pointer type.
// The name must match before the cast, since reading another driver's pointer as T would be
// undefined. No driver, an invalid handle or an unknown name gives nullptr.
template <typename T>
T handleOf(Database &db, std::initializer_list<const char *> typeNames)
{
    if (!db.sql().driver())
        return nullptr;
    const QVariant h = db.sql().driver()->handle();
    if (!h.isValid())
        return nullptr;
    for (const char *name : typeNames)
        if (qstrcmp(h.typeName(), name) == 0)
            return *static_cast<T const *>(h.constData());
    return nullptr;
}

// A refusal on the direct path, as the connections report theirs: the native code, text and
// statement to the log, the clerk's sentence in words.
[[noreturn]] void directFail(bool sqlite, const QString &code, const QString &why, const QString &statement)
{
    qCWarning(lcData).noquote()
        << QStringLiteral("database (direct): error %1: %2 | statement: %3").arg(code, why, statement);
    // Wrapped as a QSqlError so that classifyDbError and dbFailureText can work from the same kind
    // of object as for errors met through Qt.
    const QSqlError e(QString(), why, QSqlError::StatementError, code);
    const DbFailureInfo info = classifyDbError(e, sqlite);
    throw DbError(dbFailureText(info.kind, QString(), e), statement, code, info);
}

// Takes over res and clears it before throwing, so callers must not touch it again. With res null
// the failure is the connection's own and the text comes from PQerrorMessage, with no SQLSTATE.
[[noreturn]] void pgFail(pg_conn *conn, const QString &statement, PGresult *res)
{
    const QString code = res ? QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QString();
    QString why = QString::fromUtf8(res ? PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY) : nullptr).trimmed();
    // Some failed results carry no primary message field; the whole message is the next best text.
    if (why.isEmpty())
        why = QString::fromUtf8(res ? PQresultErrorMessage(res) : PQerrorMessage(conn)).trimmed();
    // The code and text above are copies already, so the result can go. It has to go here because
    // directFail does not return.
    if (res)
        PQclear(res);
    directFail(false, code, why, statement);
}
} // namespace

// Gives nullptr when the connection is not SQLite, which callers use to choose their path. The
// handle stays the driver's: never close it here.
sqlite3 *sqliteHandle(Database &db)
{
    return db.dialect().isSQLite() ? handleOf<sqlite3 *>(db, {"sqlite3*"}) : nullptr;
}

pg_conn *pgHandle(Database &db)
{
    // Qt names the type by the struct behind libpq's typedef.
    return db.dialect().isPostgres() ? handleOf<PGconn *>(db, {"pg_conn*", "PGconn*"}) : nullptr;
}

bool isDuplicateKey(const DbError &e)
{
    const QString &c = e.nativeCode();
    // SQLite: SQLITE_CONSTRAINT_UNIQUE, _PRIMARYKEY (or the bare SQLITE_CONSTRAINT as
    // Qt's driver reports it, with the engine's words); PostgreSQL: unique_violation.
    if (c == QLatin1String("2067") || c == QLatin1String("1555") || c == QLatin1String("23505"))
        return true;
    // Plain 19 stands for every kind of constraint, NOT NULL and foreign keys among them, so the
    // engine's message must also speak of UNIQUE.
    return c == QLatin1String("19") && e.message().contains(QLatin1String("UNIQUE"), Qt::CaseInsensitive);
}

QByteArray exactNumber(double v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return QByteArray(buf, static_cast<int>(r.ptr - buf));
}

// ---------------------------------------------------------------- SQLite

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql) : m_db(db), m_sql(sql)
{
    const QByteArray text = sql.toUtf8();
    // The persistent flag tells SQLite that the statement will be kept and run many times, so it
    // does not take its memory from the small pool meant for short-lived ones.
    const int rc = sqlite3_prepare_v3(db, text.constData(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &m_stmt, nullptr);
    // On an error SQLite leaves m_stmt null, so nothing leaks although a constructor that throws
    // never gets its destructor run.
    if (rc != SQLITE_OK)
        fail(rc);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

void SqliteStatement::fail(int rc)
{
    // The extended code says which constraint failed: 2067 is 19 + 8 * 256, a unique index, and
    // 1555 is 19 + 6 * 256, a primary key. isDuplicateKey depends on this finer code.
    const int extended = m_db ? sqlite3_extended_errcode(m_db) : rc;
    const QString why = QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
    // Code and message are read above first, because later calls on the connection may replace
    // them. The reset ends the failed run, so the statement can be bound and run again by a caller
    // that catches the error.
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    directFail(true, QString::number(extended), why, m_sql);
}

// Parameters count from 1. A binding outlives exec() and the end of a read, so a parameter that is
// not bound again keeps its former value on the next run.
void SqliteStatement::bind(int i, int v) { sqlite3_bind_int(m_stmt, i, v); }

void SqliteStatement::bind(int i, qint64 v) { sqlite3_bind_int64(m_stmt, i, v); }

void SqliteStatement::bind(int i, double v) { sqlite3_bind_double(m_stmt, i, v); }

void SqliteStatement::bindNull(int i) { sqlite3_bind_null(m_stmt, i); }

// A null QString is stored as NULL and an empty one as empty text. SQLite reads the characters in
// place (SQLITE_STATIC), so the string must live unchanged until the statement has run or the
// parameter is bound again.
void SqliteStatement::bind(int i, const QString &v)
{
    if (v.isNull())
        sqlite3_bind_null(m_stmt, i);
    else
        sqlite3_bind_text16(m_stmt, i, v.utf16(), static_cast<int>(v.size() * 2), SQLITE_STATIC);
}

// The length is passed in bytes and SQLite reads them in place, so the caller keeps the array
// alive: KeyedUpdate does so in m_row, NativeQuery in m_texts.
void SqliteStatement::bindUtf8(int i, const QByteArray &v)
{
    sqlite3_bind_text(m_stmt, i, v.constData(), static_cast<int>(v.size()), SQLITE_STATIC);
}

// For statements run for their effect. It takes one step, so rows a statement returns are dropped;
// getting a row is still not an error.
int SqliteStatement::exec()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(rc);
    // For an UPDATE this counts the rows matched, even where the new values equal the old ones;
    // KeyedUpdate relies on that to tell a missing row from an unchanged one. After a statement
    // that is no INSERT, UPDATE or DELETE it is still the count of the last one that was.
    const int changed = sqlite3_changes(m_db);
    sqlite3_reset(m_stmt);
    return changed;
}

// Steps to the next row; column values belong to the row last stepped to. After false the
// statement is reset, so another call would run the query again from its first row.
bool SqliteStatement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(rc);
    // Ends the read as soon as the rows run out, so an exhausted query does not hold its read open
    // until the object goes.
    sqlite3_reset(m_stmt);
    return false;
}

bool SqliteStatement::isNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }

// NULL reads as 0 here and in doubleValue; ask isNull first where the difference matters.
int SqliteStatement::intValue(int col) const { return sqlite3_column_int(m_stmt, col); }

double SqliteStatement::doubleValue(int col) const { return sqlite3_column_double(m_stmt, col); }

QString SqliteStatement::text(int col) const
{
    // The stored UTF-8 decoded here: asking the engine for UTF-16 makes it translate and keep
    // a second copy of every value.
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    // SQL NULL becomes a null QString, while stored empty text takes the line below and comes back
    // empty but not null.
    if (!t)
        return QString();
    return QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, col));
}

// The view points into SQLite's own memory. It ends with the next step, a reset, or a call that
// makes the engine convert this column to another form, so copy what must last. NULL gives a null
// view.
QByteArrayView SqliteStatement::utf8(int col) const
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col));
    if (!t)
        return QByteArrayView();
    return QByteArrayView(t, sqlite3_column_bytes(m_stmt, col));
}

int SqliteStatement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString SqliteStatement::columnName(int col) const
{
    // As Qt's driver names it: no quotes, no table prefix.
    QString name = QString::fromUtf8(sqlite3_column_name(m_stmt, col)).remove(QLatin1Char('"'));
    // Keeps what follows the last dot, once the quotes are gone: "C"."CODIGO" gives CODIGO.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.mid(dot + 1);
}

// Looks at the value in the current row, not at the declaration: SQLite lets one column hold text
// in one row and a number in the next.
bool SqliteStatement::isText(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_TEXT; }

const char *SqliteStatement::declaredType(int col) const { return sqlite3_column_decltype(m_stmt, col); }

QMetaType::Type SqliteStatement::kind(int col, bool onRow) const
{
    // As Qt's driver maps a declared type: only these names, any other is text.
    const QByteArray declared = QByteArray(sqlite3_column_decltype(m_stmt, col)).toLower();
    // A declared type settles the matter whatever the row holds: numeric(12,2) is Double,
    // varchar(10) and datetime are text.
    if (!declared.isEmpty()) {
        if (declared == "integer" || declared == "int")
            return QMetaType::Int;
        if (declared == "double" || declared == "float" || declared == "real" || declared.startsWith("numeric"))
            return QMetaType::Double;
        if (declared == "blob")
            return QMetaType::QByteArray;
        if (declared == "boolean" || declared == "bool")
            return QMetaType::Bool;
        return QMetaType::QString;
    }
    // A computed column such as count(*) has no declared type. The value then decides, and there
    // is one to look at only while the statement stands on a row.
    if (!onRow)
        return QMetaType::UnknownType;
    switch (sqlite3_column_type(m_stmt, col)) {
    case SQLITE_INTEGER:
        return QMetaType::Int;
    case SQLITE_FLOAT:
        return QMetaType::Double;
    case SQLITE_BLOB:
        return QMetaType::QByteArray;
    case SQLITE_TEXT:
        return QMetaType::QString;
    default:
        return QMetaType::UnknownType;
    }
}

namespace {

// A value of SQLite's storage class as Qt's driver gives it.
QVariant liteValue(int type, qint64 i, double d, const char *bytes, int size)
{
    // Shared by SqliteStatement::value and KeptRows::value, so a row read live and the same row
    // kept give equal variants. Integers come as 64 bits whatever the column declares, and NULL is
    // a null variant of string type rather than an invalid one.
    switch (type) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(i));
    case SQLITE_FLOAT:
        return QVariant(d);
    case SQLITE_BLOB:
        return QVariant(QByteArray(bytes, size));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        // The stored UTF-8 decoded here: asking the engine for UTF-16 makes it translate and
        // keep a second copy of every value.
        return QVariant(bytes ? QString::fromUtf8(bytes, size) : QString());
    }
}

} // namespace

QVariant SqliteStatement::value(int col) const
{
    // The storage class is read first and then just the accessor for that class is called, so the
    // engine has no conversion to make and the class itself stays as stored.
    const int type = sqlite3_column_type(m_stmt, col);
    switch (type) {
    case SQLITE_INTEGER:
        return liteValue(type, sqlite3_column_int64(m_stmt, col), 0, nullptr, 0);
    case SQLITE_FLOAT:
        return liteValue(type, 0, sqlite3_column_double(m_stmt, col), nullptr, 0);
    case SQLITE_BLOB:
        return liteValue(type, 0, 0, static_cast<const char *>(sqlite3_column_blob(m_stmt, col)),
                         sqlite3_column_bytes(m_stmt, col));
    case SQLITE_NULL:
        return liteValue(type, 0, 0, nullptr, 0);
    default:
        return liteValue(type, 0, 0, reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, col)),
                         sqlite3_column_bytes(m_stmt, col));
    }
}

// ---------------------------------------------------------------- PostgreSQL COPY

PgCopy::PgCopy(pg_conn *conn, const QString &statement, bool sendAside) : m_conn(conn), m_statement(statement)
{
    // The statement must be a COPY ... FROM STDIN; any other outcome, an ordinary success
    // included, is reported as a failure.
    PGresult *res = PQexec(conn, statement.toUtf8().constData());
    if (PQresultStatus(res) != PGRES_COPY_IN)
        pgFail(conn, statement, res);
    PQclear(res);
    // Set once the server has accepted the copy, so the destructor ends a copy only when there is
    // one. From here until the copy ends the connection takes no other statement.
    m_open = true;
    m_buffer.reserve(1 << 16);
    // With a sender, full buffers go to the server from another thread while the caller formats
    // the next rows. Until stopSending has joined it, that thread alone may use the connection.
    if (sendAside)
        m_sender = std::thread([this] { send(); });
}

void PgCopy::send()
{
    for (;;) {
        QByteArray chunk;
        {
            std::unique_lock lock(m_mutex);
            // Woken by a new chunk or by the end. As chunks are looked for first, an empty queue
            // here means the end was asked for, and what was queued before that has been taken.
            m_ready.wait(lock, [this] { return !m_queue.empty() || m_ending; });
            if (m_queue.empty())
                return;
            // Taken out under the lock and sent after it is released, so a slow network does not
            // hold up flush().
            chunk = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // After a failure the rest is dropped; finish() reports it.
        if (!m_sendFailed && PQputCopyData(m_conn, chunk.constData(), static_cast<int>(chunk.size())) != 1)
            m_sendFailed = true;
    }
}

// Lets the sender empty its queue and waits for it. A second call, or one without a sender, does
// nothing, so finish() and the destructor can both call it.
void PgCopy::stopSending()
{
    if (!m_sender.joinable())
        return;
    {
        // The flag changes under the mutex: set without it, the change could fall between the
        // sender's test and its sleep, and the join below would wait for ever.
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_ready.notify_one();
    m_sender.join();
}

PgCopy::~PgCopy()
{
    // The sender must be gone before the copy is ended below, since two threads may not use one
    // libpq connection at the same time.
    stopSending();
    if (m_open) {
        // Abandoned by an exception: the copy fails, and with it the transaction.
        PQputCopyEnd(m_conn, "abandoned");
        // Results are read until none is left; before that libpq refuses the next command on this
        // connection.
        while (PGresult *res = PQgetResult(m_conn))
            PQclear(res);
    }
}

// Puts the tab before each value but the first, so a row never ends in a stray tab, which COPY
// would read as one more column.
void PgCopy::separate()
{
    if (m_rowStarted)
        m_buffer.append('\t');
    m_rowStarted = true;
}

PgCopy &PgCopy::add(int v)
{
    separate();
    m_buffer.append(QByteArray::number(v));
    return *this;
}

PgCopy &PgCopy::add(double v)
{
    separate();
    m_buffer.append(exactNumber(v));
    return *this;
}

PgCopy &PgCopy::add(const QString &v)
{
    // Null and empty differ in the stream: null is written as a marker by addNull, empty text as
    // nothing between two tabs.
    if (v.isNull())
        return addNull();
    return addUtf8(v.toUtf8());
}

// Writes one field in COPY's text format, where tab, newline, return and backslash have a meaning
// of their own and must be escaped. For a, tab, b the plain part is 1 byte long; the tab then goes
// out as a backslash and the letter t, and b follows as it is.
PgCopy &PgCopy::addUtf8(QByteArrayView v)
{
    separate();
    qsizetype plain = 0; // characters copied as they are, up to the first to escape
    while (plain < v.size() && v[plain] != '\\' && v[plain] != '\t' && v[plain] != '\n' && v[plain] != '\r')
        ++plain;
    // Most values need no escaping and are copied whole by this append, leaving the loop below
    // nothing to do.
    m_buffer.append(v.data(), plain);
    for (qsizetype i = plain; i < v.size(); ++i) {
        const char ch = v[i];
        switch (ch) {
        case '\\':
            m_buffer.append("\\\\");
            break;
        case '\t':
            m_buffer.append("\\t");
            break;
        case '\n':
            m_buffer.append("\\n");
            break;
        case '\r':
            m_buffer.append("\\r");
            break;
        default:
            m_buffer.append(ch);
        }
    }
    return *this;
}

PgCopy &PgCopy::addNull()
{
    separate();
    // Appended directly: through addUtf8 the backslash would be doubled and the server would store
    // the two characters as text.
    m_buffer.append("\\N");
    return *this;
}

void PgCopy::endRow()
{
    m_buffer.append('\n');
    m_rowStarted = false;
    // Sends at 64,512 bytes, 1 KB short of the reserved 64 KB, so rows under that size do not make
    // the buffer grow. The test stands at the end of a row, so each chunk handed on holds whole
    // rows.
    if (m_buffer.size() > (1 << 16) - 1024)
        flush();
}

void PgCopy::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (m_sender.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            // The full buffer is moved to the sender, not copied, and the caller goes on at once
            // with a fresh one. A failed send does not show here; finish() reports it.
            m_queue.push_back(std::move(m_buffer));
        }
        m_ready.notify_one();
        m_buffer = QByteArray();
        m_buffer.reserve(1 << 16);
        return;
    }
    if (PQputCopyData(m_conn, m_buffer.constData(), static_cast<int>(m_buffer.size())) != 1)
        pgFail(m_conn, m_statement, nullptr);
    m_buffer.clear();
}

// Must be called for the rows to count: a copy destroyed without it is abandoned. Errors the
// server finds in the data, such as a value of the wrong type or a broken constraint, come out
// here and not at the add() that wrote them.
void PgCopy::finish()
{
    flush();
    stopSending();
    // Cleared before anything below can throw, so that the destructor does not try to end the same
    // copy a second time.
    m_open = false;
    if (m_sendFailed) {
        // Ending with a message makes the server fail the copy, so rows that did arrive are not
        // kept as if they were the whole.
        PQputCopyEnd(m_conn, "not sent");
        while (PGresult *res = PQgetResult(m_conn))
            PQclear(res);
        pgFail(m_conn, m_statement, nullptr);
    }
    if (PQputCopyEnd(m_conn, nullptr) != 1)
        pgFail(m_conn, m_statement, nullptr);
    PGresult *res = PQgetResult(m_conn);
    PGresult *failed = nullptr;
    // All results are read even after a failure, to leave the connection ready for the next
    // command. The first failed one is held back for its message, and pgFail clears it.
    while (res) {
        if (PQresultStatus(res) != PGRES_COMMAND_OK && !failed)
            failed = res;
        else
            PQclear(res);
        res = PQgetResult(m_conn);
    }
    if (failed)
        pgFail(m_conn, m_statement, failed);
}

// ---------------------------------------------------------------- PostgreSQL statements

PgStatement &PgStatement::add(int v)
{
    // m_values and m_null grow together, one entry per parameter, in the order of $1, $2 and so
    // on.
    m_values.push_back(QByteArray::number(v));
    m_null.push_back(false);
    return *this;
}

PgStatement &PgStatement::add(double v)
{
    m_values.push_back(exactNumber(v));
    m_null.push_back(false);
    return *this;
}

PgStatement &PgStatement::add(const QString &v)
{
    if (v.isNull())
        return addNull();
    m_values.push_back(v.toUtf8());
    m_null.push_back(false);
    return *this;
}

PgStatement &PgStatement::addNull()
{
    m_values.emplace_back();
    m_null.push_back(true);
    return *this;
}

// Runs the statement with the values added so far and hands over a result the caller must clear.
// Every value travels as text with no type given, so the server infers the types from the
// statement.
PGresult *PgStatement::run()
{
    std::vector<const char *> values;
    values.reserve(m_values.size());
    // A null pointer is how libpq is told of NULL. The others point into m_values, which must stay
    // as it is until the call returns.
    for (std::size_t i = 0; i < m_values.size(); ++i)
        values.push_back(m_null[i] ? nullptr : m_values[i].constData());
    PGresult *res = PQexecParams(m_conn, m_sql.toUtf8().constData(), static_cast<int>(values.size()), nullptr,
                                 values.data(), nullptr, nullptr, 0);
    // Emptied before the outcome is examined, so the same object can take its next values from $1
    // again, even after a failure.
    m_values.clear();
    m_null.clear();
    const ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        pgFail(m_conn, m_sql, res);
    return res;
}

int PgStatement::exec()
{
    PGresult *res = run();
    // Statements that touch no rows, such as CREATE TABLE, give an empty text here and so a count
    // of 0.
    const int n = QByteArray(PQcmdTuples(res)).toInt();
    PQclear(res);
    return n;
}

// First column of the first row. No row and a NULL both give a null QString, so the caller cannot
// tell them apart.
QString PgStatement::scalar()
{
    PGresult *res = run();
    QString v;
    if (PQntuples(res) > 0 && !PQgetisnull(res, 0, 0))
        v = QString::fromUtf8(PQgetvalue(res, 0, 0));
    PQclear(res);
    return v;
}

PgResult PgStatement::query() { return PgResult(run()); }

PgResult::~PgResult()
{
    if (m_res)
        PQclear(m_res);
}

int PgResult::rows() const { return PQntuples(m_res); }

bool PgResult::isNull(int row, int col) const { return PQgetisnull(m_res, row, col) != 0; }

// Points into the result, so the view lives as long as this object. NULL gives a null view; empty
// text gives one of length 0 that is not null, which text() relies on.
QByteArrayView PgResult::utf8(int row, int col) const
{
    if (PQgetisnull(m_res, row, col))
        return QByteArrayView();
    return QByteArrayView(PQgetvalue(m_res, row, col), PQgetlength(m_res, row, col));
}

// Results come as text and are parsed here. NULL leaves n at 0, and parsing stops at the first
// character that is no digit: "12.50" gives 12.
int PgResult::intValue(int row, int col) const
{
    const QByteArrayView v = utf8(row, col);
    int n = 0;
    std::from_chars(v.data(), v.data() + v.size(), n);
    return n;
}

double PgResult::doubleValue(int row, int col) const
{
    const QByteArrayView v = utf8(row, col);
    double d = 0;
    std::from_chars(v.data(), v.data() + v.size(), d);
    return d;
}

QString PgResult::text(int row, int col) const
{
    const QByteArrayView v = utf8(row, col);
    return v.isNull() ? QString() : QString::fromUtf8(v);
}

int PgResult::columns() const { return PQnfields(m_res); }

QString PgResult::columnName(int col) const { return QString::fromUtf8(PQfname(m_res, col)); }

namespace {
// The kind Qt's PostgreSQL driver gives a column of a type (by its oid).
QMetaType::Type pgKind(Oid type)
{
    switch (type) {
    case 16:
        return QMetaType::Bool; // bool
    case 20:
        return QMetaType::LongLong; // int8
    case 21:
    case 23:
    case 24:
    case 26:
    case 28:
    case 29: // int2, int4, regproc, oid, xid, cid
        return QMetaType::Int;
    case 700:
    case 701:
    case 1700:
        return QMetaType::Double; // float4, float8, numeric
    case 702:
    case 703:
    case 1082:
        return QMetaType::QDate; // abstime, reltime, date
    case 1083:
    case 1266:
        return QMetaType::QTime; // time, timetz
    case 1114:
    case 1184:
        return QMetaType::QDateTime; // timestamp, timestamptz
    case 17:
        return QMetaType::QByteArray; // bytea
    default:
        return QMetaType::QString;
    }
}
} // namespace

QMetaType::Type PgResult::kind(int col) const { return pgKind(PQftype(m_res, col)); }

QVariant PgResult::value(int row, int col) const
{
    const QMetaType::Type kind = pgKind(PQftype(m_res, col));
    // A null that still carries the column's type, so the caller can see what the column holds
    // even in a row without a value.
    if (PQgetisnull(m_res, row, col))
        return QVariant(QMetaType(kind));
    const char *v = PQgetvalue(m_res, row, col);
    const int n = PQgetlength(m_res, row, col);
    switch (kind) {
    case QMetaType::Bool:
        return QVariant(v[0] == 't');
    case QMetaType::LongLong: {
        const QByteArray digits = QByteArray::fromRawData(v, n);
        // The variant's type follows the sign: 42 comes as an unsigned 64-bit number, -42 as a
        // signed one. Code that looks at typeId() must expect both.
        return v[0] == '-' ? QVariant(digits.toLongLong()) : QVariant(digits.toULongLong());
    }
    case QMetaType::Int: {
        int i = 0;
        std::from_chars(v, v + n, i);
        return QVariant(i);
    }
    case QMetaType::Double: {
        double d = 0;
        const auto r = std::from_chars(v, v + n, d);
        // A number counts when the whole text was used. Otherwise the spelled-out special values
        // are tried, and any other text gives an invalid variant rather than half a number.
        if (r.ec != std::errc() || r.ptr != v + n) {
            const QByteArray t = QByteArray::fromRawData(v, n);
            if (t.compare("NaN", Qt::CaseInsensitive) == 0)
                return QVariant(std::numeric_limits<double>::quiet_NaN());
            if (t.compare("Infinity", Qt::CaseInsensitive) == 0)
                return QVariant(std::numeric_limits<double>::infinity());
            if (t.compare("-Infinity", Qt::CaseInsensitive) == 0)
                return QVariant(-std::numeric_limits<double>::infinity());
            return QVariant();
        }
        return QVariant(d);
    }
    case QMetaType::QDate:
        return QVariant(QDate::fromString(QString::fromLatin1(v, n), Qt::ISODate));
    case QMetaType::QTime:
        return QVariant(QTime::fromString(QString::fromLatin1(v, n), Qt::ISODate));
    case QMetaType::QDateTime: {
        // The stored "YYYY-MM-DD HH:MM:SS" read digit by digit; any other form the long way.
        const QByteArrayView t(v, n);
        // 19 characters leave no room for a fraction or a zone, so no time shift is needed.
        // storedDate has checked the time digits and their ranges as well, so digitsAt cannot give
        // -1 here.
        if (n == 19) {
            if (const std::optional<QDate> d = storedDate(t))
                return QVariant(QDateTime(*d, QTime(digitsAt(t, 11, 2), digitsAt(t, 14, 2), digitsAt(t, 17, 2))));
        }
        QString s = QString::fromLatin1(v, n);
        if (s.size() < 10)
            return QVariant(QDateTime());
        // The server writes whole-hour offsets with hours alone, as in 2024-06-30 12:00:00+01,
        // where the sign is third from the end. ":00" is added for the ISO form Qt reads, and the
        // moment is then turned into local time.
        const QChar sign = s.at(s.size() - 3);
        if (sign == QLatin1Char('-') || sign == QLatin1Char('+'))
            s += QLatin1String(":00");
        return QVariant(QDateTime::fromString(s, Qt::ISODate).toLocalTime());
    }
    case QMetaType::QByteArray: {
        size_t len = 0;
        // libpq allocates the decoded bytes, so they are copied into the QByteArray and given back
        // with PQfreemem.
        unsigned char *raw = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &len);
        const QByteArray bytes(reinterpret_cast<const char *>(raw), static_cast<qsizetype>(len));
        PQfreemem(raw);
        return QVariant(bytes);
    }
    default:
        return QVariant(QString::fromUtf8(v, n));
    }
}

// ---------------------------------------------------------------- reading

namespace {

bool identifierStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool identifierChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// ":Name" placeholders as "?" with their values in the order they appear.
QString positional(const QString &sql, const QVariantMap &named, QVariantList &values)
{
    QString out;
    out.reserve(sql.size());
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // A doubled quote inside a literal flips the flag twice and so leaves it as it was; colons
        // within quotes are copied untouched.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char(':') || i + 1 >= sql.size() || !identifierStart(sql.at(i + 1))) {
            out += c;
            continue;
        }
        qsizetype end = i + 1;
        while (end < sql.size() && identifierChar(sql.at(end)))
            ++end;
        const QString name = sql.mid(i + 1, end - i - 1);
        // The map may hold the name with or without its colon; the bare name wins when both are
        // there.
        auto it = named.constFind(name);
        if (it == named.cend())
            it = named.constFind(QLatin1Char(':') + name);
        if (it == named.cend())
            throw Error(QStringLiteral("Parâmetro :%1 sem valor").arg(name));
        // One value per appearance: a name used twice is added twice, since each "?" takes its
        // own. "ANO = :Ano AND MES = :Mes" becomes "ANO = ? AND MES = ?" with two values.
        values << *it;
        out += QLatin1Char('?');
        i = end - 1;
    }
    return out;
}

// "?" placeholders as libpq numbers them.
QString numbered(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + 8);
    bool quoted = false;
    int n = 0;
    for (const QChar c : sql) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // "ANO = ? AND MES = ?" becomes "ANO = $1 AND MES = $2"; a question mark inside quotes
        // stays a character.
        if (!quoted && c == QLatin1Char('?'))
            out += QLatin1Char('$') + QString::number(++n);
        else
            out += c;
    }
    return out;
}

// True when v is of a whole-number type or a boolean and fits an int. 3,000,000,000 does not fit,
// so the binding code falls through to its text form instead of cutting it short.
bool wholeInt(const QVariant &v, int &out)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        out = static_cast<int>(n);
        return true;
    }
    default:
        return false;
    }
}

bool isReal(const QVariant &v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }

QString pgDateTime(const QDateTime &t)
{
    // Milliseconds are written when there are any; otherwise the text has the 19 characters that
    // PgResult::value reads quickest.
    return t.toString(t.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                      : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Values as the connection's dialect stores them (dates, booleans).
QVariantList inDbForm(Database &db, const QVariantList &values)
{
    QVariantList bound;
    bound.reserve(values.size());
    for (const QVariant &v : values)
        bound << db.dialect().toDb(v);
    return bound;
}

// Values already in the dialect's form, as text parameters.
void bindPg(PgStatement &s, const QVariantList &bound)
{
    for (const QVariant &v : bound) {
        int n = 0;
        // Null is tested first: a null variant may still have a number type, and would otherwise
        // be sent as 0.
        if (v.isNull())
            s.addNull();
        else if (wholeInt(v, n))
            s.add(n);
        else if (isReal(v))
            s.add(v.toDouble());
        else if (v.typeId() == QMetaType::QDateTime)
            s.add(pgDateTime(v.toDateTime()));
        else
            s.add(v.toString());
    }
}

} // namespace

// Accepts "YYYY-MM-DD", alone or followed by a space or T and "HH:MM:SS", and nothing else. The
// time is checked but not returned, so a result also vouches for it. Callers keep a slower way for
// other forms.
std::optional<QDate> storedDate(QByteArrayView t)
{
    if (t.size() != 10 && t.size() != 19)
        return std::nullopt;
    if (t.at(4) != '-' || t.at(7) != '-')
        return std::nullopt;
    const int y = digitsAt(t, 0, 4), m = digitsAt(t, 5, 2), d = digitsAt(t, 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return std::nullopt;
    if (t.size() == 19) {
        if ((t.at(10) != ' ' && t.at(10) != 'T') || t.at(13) != ':' || t.at(16) != ':')
            return std::nullopt;
        const int h = digitsAt(t, 11, 2), mi = digitsAt(t, 14, 2), s = digitsAt(t, 17, 2);
        if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
            return std::nullopt;
    }
    const QDate date(y, m, d);
    // The digits may still name no day: 2023-02-29 passes the tests above and is refused here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// ---------------------------------------------------------------- rows written by key

KeyedUpdate::KeyedUpdate(Database &db, const QString &table, const QStringList &columns, const QStringList &key,
                         Missing missing)
    : m_table(Database::checkedIdentifier(table))
    , m_missing(missing)
{
    // Identifiers cannot be bound as parameters and are written into the SQL text, so each name
    // goes through checkedIdentifier first.
    for (const QString &c : columns)
        m_columns << Database::checkedIdentifier(c);
    for (const QString &c : key)
        m_key << Database::checkedIdentifier(c);
    // Written columns first, then the key. UPDATE ... SET ... WHERE takes its parameters in this
    // same order, so one row of values binds unchanged to both the UPDATE and the INSERT. Callers
    // must add() their values in this order.
    const QStringList all = m_columns + m_key;
    if (sqlite3 *h = sqliteHandle(db)) {
        QStringList set, where;
        for (const QString &c : m_columns)
            set << c + QStringLiteral(" = ?");
        for (const QString &c : m_key)
            where << c + QStringLiteral(" = ?");
        m_update = std::make_unique<SqliteStatement>(
            h, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                   .arg(m_table, set.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))));
        if (m_missing == Missing::Insert)
            m_insert = std::make_unique<SqliteStatement>(
                h, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(m_table, all.join(QStringLiteral(", ")),
                            QStringList(all.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
        m_row.resize(static_cast<std::size_t>(all.size()));
    } else if ((m_pg = pgHandle(db))) {
        // Another writer of the same table earlier in the transaction may have left its table.
        m_work = QStringLiteral("ZZ_KEYED_") + QString(m_table).replace(QLatin1Char('.'), QLatin1Char('_'));
        PgStatement(m_pg, QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_work)).exec();
        // WHERE 1 = 0 takes the column names and types of the target without any rows, so the
        // copied texts are parsed as the target would parse them.
        PgStatement(m_pg, QStringLiteral("CREATE TEMP TABLE %1 AS SELECT %2 FROM %3 WHERE 1 = 0")
                              .arg(m_work, all.join(QStringLiteral(", ")), m_table))
            .exec();
        // Opens the copy at once: until finish() this connection can run nothing else. Should the
        // object go without finish(), the PgCopy destructor fails the copy, and with it the
        // transaction.
        m_copy = std::make_unique<PgCopy>(
            m_pg, QStringLiteral("COPY %1 (%2) FROM STDIN").arg(m_work, all.join(QStringLiteral(", "))));
    } else {
        throw Error(QStringLiteral("Escrita directa sem ligação SQLite ou PostgreSQL"));
    }
}

KeyedUpdate::~KeyedUpdate() = default;

KeyedUpdate::Cell &KeyedUpdate::next()
{
    // On SQLite a value too many is caught here. On PostgreSQL values go to the copy instead and
    // m_row stays empty, so an add() after finish() also ends in this error.
    if (m_at >= m_row.size())
        throw Error(QStringLiteral("Linha de %1 com valores a mais").arg(m_table));
    return m_row[m_at++];
}

KeyedUpdate &KeyedUpdate::add(int v) { return add(static_cast<qint64>(v)); }

KeyedUpdate &KeyedUpdate::add(qint64 v)
{
    if (m_copy) {
        m_copy->addUtf8(QByteArray::number(v));
        return *this;
    }
    Cell &c = next();
    c.kind = Cell::Int;
    c.i = v;
    return *this;
}

KeyedUpdate &KeyedUpdate::add(double v)
{
    if (m_copy) {
        m_copy->add(v);
        return *this;
    }
    Cell &c = next();
    c.kind = Cell::Real;
    c.d = v;
    return *this;
}

KeyedUpdate &KeyedUpdate::add(const QString &v)
{
    if (v.isNull())
        return addNull();
    if (m_copy) {
        m_copy->add(v);
        return *this;
    }
    Cell &c = next();
    c.kind = Cell::Text;
    c.text = v.toUtf8();
    return *this;
}

KeyedUpdate &KeyedUpdate::add(const QDateTime &v)
{
    if (!v.isValid())
        return addNull();
    // The SQLite text stops at whole seconds; the PostgreSQL one keeps milliseconds when there are
    // any.
    return add(m_copy ? pgDateTime(v) : v.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

KeyedUpdate &KeyedUpdate::add(const QVariant &v)
{
    if (v.isNull())
        return addNull();
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return add(static_cast<qint64>(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return add(v.toDouble());
    case QMetaType::QDateTime:
        return add(v.toDateTime());
    case QMetaType::QDate:
        // A plain date is stored as midnight of that day, in the same form as a date with a time.
        return add(QDateTime(v.toDate(), QTime(0, 0)));
    default:
        return add(v.toString());
    }
}

KeyedUpdate &KeyedUpdate::addNull()
{
    if (m_copy) {
        m_copy->addNull();
        return *this;
    }
    next().kind = Cell::Null;
    return *this;
}

void KeyedUpdate::bindRow(SqliteStatement &st)
{
    for (std::size_t i = 0; i < m_row.size(); ++i) {
        const Cell &c = m_row[i];
        const int at = static_cast<int>(i) + 1;
        switch (c.kind) {
        case Cell::Null:
            st.bindNull(at);
            break;
        case Cell::Int:
            st.bind(at, c.i);
            break;
        case Cell::Real:
            st.bind(at, c.d);
            break;
        case Cell::Text:
            // SQLite reads this text from m_row itself, so the row must not change between binding
            // and exec(); endRow() does both before the next add().
            st.bindUtf8(at, c.text);
            break;
        }
    }
}

void KeyedUpdate::endRow()
{
    if (m_copy) {
        m_copy->endRow();
        return;
    }
    // Too few values would leave cells of the previous row in place and write them again, so a
    // short row is refused.
    if (m_at != m_row.size())
        throw Error(QStringLiteral("Linha de %1 com %2 valores em vez de %3").arg(m_table).arg(m_at).arg(m_row.size()));
    m_at = 0;
    bindRow(*m_update);
    const int changed = m_update->exec();
    // Update first, and insert when no row had the key. A later row with the same key therefore
    // updates the one just inserted. A NULL in the key matches nothing, so such a row always
    // counts as missing.
    if (changed > 0) {
        m_written.updated += changed;
    } else if (m_insert) {
        bindRow(*m_insert);
        m_written.inserted += m_insert->exec();
    }
}

KeyedUpdate::Written KeyedUpdate::finish()
{
    // On SQLite each endRow() has already written its row, so there are just the counts to give.
    if (!m_copy)
        return m_written;
    // The copy must be over before the connection accepts the UPDATE below.
    m_copy->finish();
    m_copy.reset();
    QStringList set, match;
    for (const QString &c : m_columns)
        set << QStringLiteral("%1 = f.%1").arg(c);
    for (const QString &c : m_key)
        match << QStringLiteral("%1.%2 = f.%2").arg(m_table, c);
    // One statement joins the copied rows to the table by key. For DESIGN keyed by ANO it reads
    // SET DESIGN = f.DESIGN ... WHERE CCUSTO.ANO = f.ANO.
    m_written.updated = PgStatement(m_pg, QStringLiteral("UPDATE %1 SET %2 FROM %3 f WHERE %4")
                                              .arg(m_table, set.join(QStringLiteral(", ")), m_work,
                                                   match.join(QStringLiteral(" AND "))))
                            .exec();
    // Runs after the UPDATE, so new rows are not updated by the copy they came from and the two
    // counts do not overlap.
    if (m_missing == Missing::Insert) {
        const QStringList all = m_columns + m_key;
        QStringList picked, same;
        for (const QString &c : all)
            picked << QStringLiteral("f.") + c;
        for (const QString &c : m_key)
            same << QStringLiteral("x.%1 = f.%1").arg(c);
        m_written.inserted =
            PgStatement(m_pg, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 f WHERE NOT EXISTS "
                                             "(SELECT 1 FROM %1 x WHERE %5)")
                                  .arg(m_table, all.join(QStringLiteral(", ")), picked.join(QStringLiteral(", ")),
                                       m_work, same.join(QStringLiteral(" AND "))))
                .exec();
    }
    PgStatement(m_pg, QStringLiteral("DROP TABLE %1").arg(m_work)).exec();
    return m_written;
}

// A fill factor below 100 leaves free space in each page, so PostgreSQL can often put the new
// version of an updated row beside the old one. It applies to pages filled from then on; existing
// ones are not rewritten.
void keepUpdateRoom(Database &db, const QString &table, int fillFactor)
{
    if (!db.dialect().isPostgres())
        return;
    const QString option = QStringLiteral("fillfactor=%1").arg(fillFactor);
    // Asks the catalog first, so that the ALTER TABLE and its lock are spent just once. Both names
    // are put in upper case, since PostgreSQL stores unquoted names in lower case.
    const bool set =
        db.scalar(QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE n.nspname = ? AND upper(c.relname) = upper(?) "
                                 "AND c.reloptions @> ARRAY[?]::text[]"),
                  {db.schema(), table, option})
            .toInt()
        > 0;
    if (!set)
        db.exec(QStringLiteral("ALTER TABLE %1 SET (fillfactor = %2)")
                    .arg(Database::checkedIdentifier(table))
                    .arg(fillFactor));
}

NativeQuery::NativeQuery(Database &db, const QString &sql, const QVariantMap &named)
{
    QVariantList values;
    const QString text = positional(sql, named, values);
    open(db, text, values);
}

NativeQuery::NativeQuery(Database &db, const QString &sql, const QVariantList &values) { open(db, sql, values); }

// SQLite fetches its rows one at a time as next() is called, so errors can still come while
// reading; PostgreSQL has run the query and holds the whole result in memory when this returns.
void NativeQuery::open(Database &db, const QString &sql, const QVariantList &values)
{
    beforeRead(sql);
    const QVariantList bound = inDbForm(db, values);
    if (sqlite3 *h = sqliteHandle(db)) {
        m_lite = std::make_unique<SqliteStatement>(h, sql);
        // m_texts owns the bytes that bindUtf8 lets SQLite read in place, so they must last as
        // long as the query. Reserving the full size keeps earlier entries where they are while
        // later ones are added.
        m_texts.reserve(static_cast<std::size_t>(bound.size()));
        for (int i = 0; i < bound.size(); ++i) {
            const QVariant &v = bound.at(i);
            int n = 0;
            if (v.isNull())
                m_lite->bindNull(i + 1);
            else if (wholeInt(v, n))
                m_lite->bind(i + 1, n);
            else if (isReal(v))
                m_lite->bind(i + 1, v.toDouble());
            else {
                m_texts.push_back(v.toString().toUtf8());
                m_lite->bindUtf8(i + 1, m_texts.back());
            }
        }
    } else if (pg_conn *h = pgHandle(db)) {
        PgStatement s(h, numbered(sql));
        bindPg(s, bound);
        m_pg = std::make_unique<PgResult>(s.query());
        m_rows = m_pg->rows();
    } else {
        throw Error(QStringLiteral("Leitura directa sem ligação SQLite ou PostgreSQL"));
    }
}

// On PostgreSQL the statement goes straight to libpq, with "?" turned into "$n"; on any other
// connection Database::exec does the work. Returns the number of rows affected on the direct path.
int execDirect(Database &db, const QString &sql, const QVariantList &values)
{
    if (pg_conn *h = pgHandle(db)) {
        PgStatement s(h, numbered(sql));
        bindPg(s, inDbForm(db, values));
        return s.exec();
    }
    return db.exec(sql, values);
}

NativeQuery::~NativeQuery() = default;

bool NativeQuery::next()
{
    if (m_lite) {
        if (m_lite->next()) {
            ++m_row;
            return true;
        }
        // Tells kind() and keepRest() that the statement no longer stands on a row, although m_row
        // still holds the last index.
        m_ended = true;
        return false;
    }
    // With 3 rows and m_row at 2, 2 + 1 reaches 3: m_row is parked at 3 and stays there on further
    // calls.
    if (m_row + 1 >= m_rows) {
        m_row = m_rows;
        return false;
    }
    ++m_row;
    return true;
}

bool NativeQuery::isNull(int col) const { return m_lite ? m_lite->isNull(col) : m_pg->isNull(m_row, col); }

int NativeQuery::intValue(int col) const { return m_lite ? m_lite->intValue(col) : m_pg->intValue(m_row, col); }

double NativeQuery::doubleValue(int col) const
{
    return m_lite ? m_lite->doubleValue(col) : m_pg->doubleValue(m_row, col);
}

QString NativeQuery::text(int col) const { return m_lite ? m_lite->text(col) : m_pg->text(m_row, col); }

QByteArrayView NativeQuery::utf8(int col) const { return m_lite ? m_lite->utf8(col) : m_pg->utf8(m_row, col); }

QDate NativeQuery::date(int col) const
{
    if (isNull(col))
        return QDate();
    // Most stored dates have one of the two fixed forms and are read from the raw bytes; anything
    // else goes through the general parser.
    if (const std::optional<QDate> d = storedDate(utf8(col)))
        return *d;
    return Format::toDateTime(text(col)).date();
}

int NativeQuery::columnCount() const { return m_lite ? m_lite->columnCount() : m_pg->columns(); }

QString NativeQuery::columnName(int col) const { return m_lite ? m_lite->columnName(col) : m_pg->columnName(col); }

QMetaType::Type NativeQuery::kind(int col) const
{
    if (m_lite)
        return m_lite->kind(col, m_row >= 0 && !m_ended);
    return m_pg->kind(col);
}

const char *NativeQuery::declaredType(int col) const { return m_lite ? m_lite->declaredType(col) : nullptr; }

QVariant NativeQuery::value(int col) const
{
    // Codes, flags and dates repeat down a column: an equal short value is shared.
    QByteArrayView raw;
    if (m_lite) {
        if (m_lite->isText(col))
            raw = m_lite->utf8(col);
    } else if (!m_pg->isNull(m_row, col)) {
        const QMetaType::Type k = m_pg->kind(col);
        if (k == QMetaType::QString || k == QMetaType::QDateTime || k == QMetaType::QDate)
            raw = m_pg->utf8(m_row, col);
    }
    // Numbers, nulls and texts too long for the small buffer skip the cache and are converted
    // afresh.
    if (raw.isNull() || raw.size() > static_cast<qsizetype>(sizeof(Last::bytes)))
        return m_lite ? m_lite->value(col) : m_pg->value(m_row, col);
    if (m_last.empty())
        m_last.resize(static_cast<std::size_t>(columnCount()));
    Last &last = m_last[static_cast<std::size_t>(col)];
    // Same bytes as the last cached value of this column: the variant is handed out again and the
    // decoding is spared. A year column holding "2024" in twelve rows running is decoded once. The
    // cache is written from a const method, so two threads must not read one query together.
    if (last.size == raw.size() && std::memcmp(last.bytes, raw.data(), static_cast<std::size_t>(raw.size())) == 0)
        return last.value;
    // The bytes kept first: SQLite may drop them when asked for the value in another form.
    std::memcpy(last.bytes, raw.data(), static_cast<std::size_t>(raw.size()));
    last.size = static_cast<int>(raw.size());
    last.value = m_lite ? m_lite->value(col) : m_pg->value(m_row, col);
    return last.value;
}

// Moves the current row and those after it into memory that no longer depends on the query, and
// leaves the query with nothing more to read. Call it standing on a row, after next() has returned
// true. An earlier KeptRows may be passed in so that its memory serves again on SQLite; its old
// contents are lost.
std::unique_ptr<KeptRows> NativeQuery::keepRest(std::unique_ptr<KeptRows> reuse)
{
    std::unique_ptr<KeptRows> kept;
    if (m_lite && reuse) {
        kept = std::move(reuse);
        kept->restart();
    } else {
        reuse.reset();
        kept = std::make_unique<KeptRows>();
    }
    if (m_pg) {
        // The whole result changes owner and the rows already passed are skipped by an offset:
        // standing on row 3 of 10, the kept set starts at 3 and has 7 rows.
        kept->m_first = std::max(m_row, 0);
        kept->m_pg = std::move(m_pg);
        // With no rows left next() keeps returning false, so it does not reach for the result that
        // was moved away.
        m_rows = 0;
        m_row = 0;
        return kept;
    }
    if (m_row < 0 || m_ended) {
        kept->dropUnused();
        return kept;
    }
    sqlite3_stmt *st = m_lite->handle();
    const int columns = sqlite3_column_count(st);
    kept->m_columns = columns;
    // The statement already stands on a row that has to be kept, so the copying comes before the
    // step.
    do {
        for (int c = 0; c < columns; ++c) {
            KeptRows::Cell &cell = kept->addCell();
            cell.type = static_cast<quint8>(sqlite3_column_type(st, c));
            cell.size = 0;
            switch (cell.type) {
            case SQLITE_INTEGER:
                cell.i = sqlite3_column_int64(st, c);
                break;
            case SQLITE_FLOAT:
                cell.d = sqlite3_column_double(st, c);
                break;
            case SQLITE_NULL:
                cell.p = nullptr;
                break;
            case SQLITE_BLOB: {
                const auto *b = static_cast<const char *>(sqlite3_column_blob(st, c));
                cell.size = sqlite3_column_bytes(st, c);
                // The engine's bytes are gone after the next step, so they are copied into the
                // blocks and the cell points to the copy.
                cell.p = b ? kept->keep(b, static_cast<std::size_t>(cell.size)) : nullptr;
                break;
            }
            default: {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                cell.size = sqlite3_column_bytes(st, c);
                cell.p = t ? kept->keep(t, static_cast<std::size_t>(cell.size)) : nullptr;
            }
            }
        }
    } while (next());
    kept->dropUnused();
    return kept;
}

KeptRows::KeptRows() = default;
KeptRows::~KeptRows() = default;

// Sets the counters back but leaves chunks and blocks allocated for the next filling. Pointers and
// cells from before are overwritten by it.
void KeptRows::restart()
{
    m_pg.reset();
    m_first = 0;
    m_columns = 0;
    m_cells = 0;
    m_blocksUsed = 0;
    m_free = nullptr;
    m_left = 0;
}

void KeptRows::dropUnused()
{
    // Rounds up, so a chunk filled in part is kept and those beyond it are freed. This holds
    // because a chunk has as many cells as kChunkShift says, a power of two.
    m_chunks.resize((m_cells + kChunkCells - 1) >> kChunkShift);
    m_blocks.resize(m_blocksUsed);
}

KeptRows::Cell &KeptRows::addCell()
{
    const std::size_t chunk = m_cells >> kChunkShift;
    if (chunk == m_chunks.size())
        m_chunks.push_back(std::make_unique_for_overwrite<Cell[]>(kChunkCells));
    // The low bits of the running number are the place within the chunk. New cells are not
    // initialised, so the caller must set the type and the value. Chunks do not move when more are
    // added, so references to cells stay good.
    return m_chunks[chunk][m_cells++ & (kChunkCells - 1)];
}

int KeptRows::rows() const
{
    if (m_pg)
        return m_pg->rows() - m_first;
    return m_columns > 0 ? static_cast<int>(m_cells / static_cast<std::size_t>(m_columns)) : 0;
}

QVariant KeptRows::value(int row, int col) const
{
    if (m_pg)
        return m_pg->value(m_first + row, col);
    // Cells lie row after row: with 5 columns, row 2, column 1 is cell 2 * 5 + 1 = 11.
    const Cell &c =
        cell(static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) + static_cast<std::size_t>(col));
    switch (c.type) {
    case SQLITE_INTEGER:
        return liteValue(c.type, c.i, 0, nullptr, 0);
    case SQLITE_FLOAT:
        return liteValue(c.type, 0, c.d, nullptr, 0);
    default:
        return liteValue(c.type, 0, 0, c.p, c.size);
    }
}

const char *KeptRows::keep(const char *bytes, std::size_t n)
{
    // Blocks, not one growing buffer: what is kept never moves, and nothing is copied twice.
    constexpr std::size_t kBlock = 256 * 1024;
    if (n > m_left) {
        // The next block a former filling left, when the bytes fit; else a new one in its place.
        if (m_blocksUsed == m_blocks.size() || m_blocks[m_blocksUsed].size < n) {
            // A value over 256 KB gets a block of its own size. Inserting shifts the entries of
            // m_blocks but not the memory they own, so pointers already in cells hold, and the
            // former block that was too small stays next in line for later values.
            const std::size_t size = std::max(kBlock, n);
            m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(m_blocksUsed),
                            Block{std::make_unique_for_overwrite<char[]>(size), size});
        }
        Block &b = m_blocks[m_blocksUsed++];
        m_free = b.bytes.get();
        m_left = b.size;
    }
    char *at = m_free;
    if (n > 0)
        std::memcpy(at, bytes, n);
    m_free += n;
    m_left -= n;
    return at;
}

// ---------------------------------------------------------------- a second PostgreSQL session

PgSession::PgSession(Database &like)
{
    pg_conn *first = pgHandle(like);
    if (!first)
        throw Error(QStringLiteral("Segunda sessão sem ligação PostgreSQL"));
    // The first session's own options (server, database, user, password), none written out.
    std::vector<std::pair<QByteArray, QByteArray>> options;
    PQconninfoOption *given = PQconninfo(first);
    for (PQconninfoOption *o = given; o && o->keyword; ++o) {
        if (o->val && *o->val)
            options.emplace_back(o->keyword, o->val);
    }
    PQconninfoFree(given);
    // Worked out here because the thread below must not touch the first Database, which its owner
    // goes on using.
    const QString searchPath = QStringLiteral("SET search_path TO %1").arg(Database::checkedIdentifier(like.schema()));
    // Connects in the background, so the constructor returns at once and the time is paid in
    // handle() only if the session is not ready by then.
    m_connecting = std::thread([this, options = std::move(options), searchPath] {
        try {
            std::vector<const char *> keys, values;
            for (const auto &[key, value] : options) {
                keys.push_back(key.constData());
                values.push_back(value.constData());
            }
            keys.push_back(nullptr);
            values.push_back(nullptr);
            // Kept in m_conn before the status is checked: libpq gives an object even for a failed
            // attempt, and the destructor must finish that one too.
            m_conn = PQconnectdbParams(keys.data(), values.data(), 0);
            if (PQstatus(m_conn) != CONNECTION_OK)
                throw DbError(QStringLiteral("Não foi possível abrir uma segunda sessão: %1")
                                  .arg(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed()),
                              QString());
            PQsetClientEncoding(m_conn, "UTF8");
            PgStatement(m_conn, searchPath).exec();
        } catch (...) {
            // An exception that left the thread would end the program. It is stored and thrown
            // again to whoever calls handle().
            m_failure = std::current_exception();
        }
    });
}

pg_conn *PgSession::handle()
{
    // The join is also what makes m_conn and m_failure readable here, since the thread wrote them
    // without a lock. A stored failure is thrown on each call.
    if (m_connecting.joinable())
        m_connecting.join();
    if (m_failure)
        std::rethrow_exception(m_failure);
    return m_conn;
}

PgSession::~PgSession()
{
    // A std::thread destroyed while still joinable ends the program, so even a session nobody used
    // waits for its connection attempt.
    if (m_connecting.joinable())
        m_connecting.join();
    if (m_conn)
        PQfinish(m_conn);
}

PgBatchedQuery::PgBatchedQuery(PgSession &session, Database &db, const QString &sql, const QVariantList &values,
                               int batch)
    : m_conn(session.handle())
    , m_batch(batch)
{
    beforeRead(sql);
    const QVariantList bound = inDbForm(db, values);
    // Inside a snapshot of the first session its rows agree with what that session reads.
    const QString snapshot = ReadSnapshot::exportedOf(db);
    if (snapshot.isEmpty()) {
        PgStatement(m_conn, QStringLiteral("BEGIN READ ONLY")).exec();
    } else {
        // PostgreSQL accepts SET TRANSACTION SNAPSHOT only at this isolation level or above, and
        // before the first query of the transaction. The name goes into the text as a literal,
        // hence the doubled quotes below.
        PgStatement(m_conn, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY")).exec();
        QString quoted = snapshot;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        PgStatement(m_conn, QStringLiteral("SET TRANSACTION SNAPSHOT '%1'").arg(quoted)).exec();
    }
    // The cursor lives inside the transaction begun above. Its name is fixed, so a session can
    // serve one PgBatchedQuery at a time.
    PgStatement declare(m_conn, QStringLiteral("DECLARE zz_batched NO SCROLL CURSOR FOR ") + numbered(sql));
    bindPg(declare, bound);
    declare.exec();
    m_fetch = QStringLiteral("FETCH %1 FROM zz_batched").arg(m_batch).toUtf8();
    // Asks for the first batch now, so the server works on it while the caller does something
    // else.
    ask();
}

PgBatchedQuery::~PgBatchedQuery()
{
    // A batch asked for but never read must be taken off the connection before COMMIT can be sent.
    // The COMMIT also closes the cursor and frees the session for another query.
    if (m_pending)
        while (PGresult *res = PQgetResult(m_conn))
            PQclear(res);
    m_result.reset();
    PQclear(PQexec(m_conn, "COMMIT"));
}

void PgBatchedQuery::ask()
{
    if (PQsendQuery(m_conn, m_fetch.constData()) != 1)
        pgFail(m_conn, QString::fromUtf8(m_fetch), nullptr);
    m_pending = true;
}

bool PgBatchedQuery::next()
{
    if (m_result && ++m_row < m_rows)
        return true;
    if (!m_pending)
        return false;
    m_result.reset();
    PGresult *res = PQgetResult(m_conn);
    // libpq accepts the next command only after it has returned a null result, so the reading goes
    // on past the batch itself.
    while (PGresult *extra = PQgetResult(m_conn))
        PQclear(extra);
    m_pending = false;
    if (PQresultStatus(res) != PGRES_TUPLES_OK)
        pgFail(m_conn, QString::fromUtf8(m_fetch), res);
    m_result = std::make_unique<PgResult>(res);
    m_rows = m_result->rows();
    m_row = 0;
    // A short batch is the last: no more to ask for.
    if (m_rows == m_batch)
        ask();
    return m_rows > 0;
}

bool PgBatchedQuery::isNull(int col) const { return m_result->isNull(m_row, col); }

int PgBatchedQuery::intValue(int col) const { return m_result->intValue(m_row, col); }

double PgBatchedQuery::doubleValue(int col) const { return m_result->doubleValue(m_row, col); }

// The view belongs to the current batch, which next() frees when it moves to the following one, so
// bytes needed longer must be copied.
QByteArrayView PgBatchedQuery::utf8(int col) const { return m_result->utf8(m_row, col); }

} // namespace zz
