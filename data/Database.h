#pragma once

#include "data/DbFailure.h"
#include "data/SqlDialect.h"
#include "platform/Aliases.h"
#include "platform/Error.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

namespace zz {

// A database error, with the statement's text kept for the log and the message for people
// (in words the clerk can act on: the driver's own text goes to the log).
class DbError : public Error
{
public:
    DbError(const QString &message, const QString &statement, const QString &nativeCode = QString(),
            DbFailureInfo failure = {})
        : Error(message)
        , m_statement(statement)
        , m_nativeCode(nativeCode)
        , m_failure(std::move(failure))
    {
    }
    const QString &statement() const { return m_statement; }
    const QString &nativeCode() const { return m_nativeCode; }
    DbFailure failure() const { return m_failure.kind; }
    // A duplicate key's columns, where the backend names them.
    const QStringList &keyColumns() const { return m_failure.keyColumns; }
    const DbFailureInfo &failureInfo() const { return m_failure; }

private:
    QString m_statement;
    QString m_nativeCode;
    DbFailureInfo m_failure;
};

// The well-known aliases of the system's shared databases.
inline const QString kGeneralAlias = QStringLiteral("QARNGERAL");
inline const QString kStandardAlias = QStringLiteral("SQSSALSTANDARD");
// The time clock's own database, read only, reached from a company connection when the
// aliases file names it (a company without the clock simply has no such line).
inline const QString kClockAlias = QStringLiteral("VESKOR");

// One connection to the database of one alias. On SQLite the general and standard
// databases are attached under their alias names; on PostgreSQL every alias is a
// schema of one database and the search path is the connection's own schema; so a
// statement naming QARNGERAL.X or SQSSALSTANDARD.Y runs unchanged on both.
class Database
{
public:
    // An SQLite file must hold a database already, except the empty file that the
    // installer has just made for a new one.
    enum FileState { ExistingFile, NewFile };

    // Throws zz::Error (unknown alias, missing file, a file that is not a database)
    // or DbError (refused connection).
    static std::unique_ptr<Database> open(const AliasesFile &aliases, const QString &alias,
                                          const QString &user = QString(), const QString &password = QString());
    // Opens a target directly (the installer uses it before any aliases file exists).
    static std::unique_ptr<Database> open(const AliasTarget &target, const QList<AliasTarget> &attach,
                                          const QString &user = QString(), const QString &password = QString(),
                                          FileState state = ExistingFile);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &alias() const { return m_alias; }
    const QString &schema() const { return m_schema; }
    const SqlDialect &dialect() const { return m_dialect; }
    QSqlDatabase &sql() { return m_db; }
    QString connectionName() const { return m_name; }

    // Prepares, binds every value by position (dates converted for the backend) and runs.
    QSqlQuery query(const QString &statement, const QVariantList &values = {});
    // The same with named placeholders (":WAno").
    QSqlQuery queryNamed(const QString &statement, const QVariantMap &values);
    // Runs and returns the number of rows touched.
    int exec(const QString &statement, const QVariantList &values = {});
    // The first column of the first row, or a null value.
    QVariant scalar(const QString &statement, const QVariantList &values = {});

    // A statement prepared once and run many times with run(): loops over many rows
    // pay the parsing once.
    QSqlQuery prepare(const QString &statement);
    // Binds every value by position (dates converted) and runs a prepared statement.
    void run(QSqlQuery &prepared, const QVariantList &values);

    void begin();
    // A transaction that is to write: on SQLite it takes the database's write lock at once
    // (BEGIN IMMEDIATE), waiting the busy time for a colleague's write. One that reads first
    // and writes after cannot wait there: the engine refuses its write at once while another
    // holds the lock. PostgreSQL waits on the rows and tables it writes either way.
    void beginWrite();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Savepoints inside the open transaction: after a failed statement PostgreSQL
    // refuses every later one until the transaction goes back to a savepoint.
    void savepoint(const QString &name);
    void rollbackToSavepoint(const QString &name);
    void releaseSavepoint(const QString &name);

    // An identifier from outside (a schema name) is used only if it is a plain name.
    static QString checkedIdentifier(const QString &name);

private:
    Database(const QString &alias, SqlDialect::Backend backend);
    // An SQLite file's header and schema read through the connection: a file that is not a
    // database throws zz::Error with the clerk's message.
    void checkSqliteSchema(const AliasTarget &t, const QString &schema);
    // ATTACH of another SQLite file under its alias, its schema read; throws as open() does
    // (the file left detached).
    void attachSqlite(const AliasTarget &a);
    [[noreturn]] void fail(const QSqlQuery &q, const QString &statement) const;
    [[noreturn]] void fail(const QSqlError &e, const QString &statement, const QString &what) const;

    QString m_alias;
    QString m_schema;
    QString m_name;
    SqlDialect m_dialect;
    QSqlDatabase m_db;
    bool m_inTransaction = false;
};

// Rolls back unless committed. ForWrite: a transaction that reads before it writes (see
// Database::beginWrite).
class Transaction
{
public:
    enum Mode { Deferred, ForWrite };
    explicit Transaction(Database &db, Mode mode = Deferred) : m_db(db)
    {
        if (mode == ForWrite)
            m_db.beginWrite();
        else
            m_db.begin();
    }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_db.commit();
        m_done = true;
    }

private:
    Database &m_db;
    bool m_done = false;
};

} // namespace zz
