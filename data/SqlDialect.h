#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zz {

class Database;

// Every difference between the two backends lives here. Statements are written
// once with qualified names (ALIAS.TABLE); what differs is built by these calls.
class SqlDialect
{
public:
    enum class Backend { SQLite, Postgres };

    explicit SqlDialect(Backend b) : m_backend(b) {}
    Backend backend() const { return m_backend; }
    bool isSQLite() const { return m_backend == Backend::SQLite; }
    bool isPostgres() const { return m_backend == Backend::Postgres; }

    // A column type as the tables give it ("varchar(15)", "int", "smallint", "float",
    // "datetime", "image", "nvarchar(n)", "nchar(n)", "char(n)", "bit") in this backend.
    // Throws zz::Error for a type it does not know.
    QString columnType(const QString &type) const;

    // An integer key the database numbers itself, from 1 ("int" or "bigint" on PostgreSQL;
    // SQLite numbers only its 64-bit rowid key).
    QString identityColumn(const QString &column, const QString &type = QStringLiteral("int")) const;

    // ALTER statements; alterColumnType is empty on SQLite, where types are not enforced.
    QString addColumn(const QString &table, const QString &column, const QString &type) const;
    QString alterColumnType(const QString &table, const QString &column, const QString &type) const;

    // "UPDATE target SET <assignments> FROM <from> WHERE <where>": the target keeps
    // its own name in the assignments' right-hand sides and in the condition.
    QString updateFrom(const QString &target, const QString &assignments, const QString &from,
                       const QString &where) const;

    // Date arithmetic on SQL expressions.
    QString addDays(const QString &dateExpr, const QString &daysExpr) const;
    QString yearOf(const QString &dateExpr) const;
    QString monthOf(const QString &dateExpr) const;
    QString dayOf(const QString &dateExpr) const;
    QString now() const;
    // Today's date at midnight, as a date-time.
    QString today() const;

    // A text expression that compares and sorts by character codes (SQLite's own order;
    // PostgreSQL otherwise follows the database's locale).
    QString byteOrdered(const QString &textExpr) const;

    // Whether an UPDATE's RETURNING rows cost less than reading the rows again after it:
    // PostgreSQL sends them as it updates; SQLite keeps them all first (twice the time).
    bool updateReturningIsCheap() const { return isPostgres(); }

    // The first n rows of an ordered selection: appended after ORDER BY.
    QString limit(int n) const;

    // Run as the first statement of a transaction: every other writer of the table waits
    // until the transaction ends, readers go on (a number taken from the table's highest
    // then cannot be taken twice). PostgreSQL locks the table; SQLite takes the write
    // lock of the table's database, which its busy timeout waits for.
    QString lockForWrite(const QString &table) const;
    // The same wait for every other writer of the table, but other holders of this lock go on beside
    // each other (PostgreSQL SHARE; SQLite has only the one write lock): rows read under it stay as
    // read until the transaction ends.
    QString holdAgainstWriters(const QString &table) const;

    // A name with blanks or other characters outside a plain identifier, as the outside
    // database spells it ("TEMPO JUSTIFICADO"), quoted so that the case is kept.
    QString quotedIdentifier(const QString &name) const;

    // Existence tests. alias is the database alias whose table is meant (empty for
    // the connection's own database); an alias that the connection does not reach
    // has no tables.
    bool tableExists(Database &db, const QString &table, const QString &alias = QString()) const;
    // An index of the connection's own schema, by name.
    bool indexExists(Database &db, const QString &index) const;
    bool columnExists(Database &db, const QString &table, const QString &column,
                      const QString &alias = QString()) const;
    // The primary key's columns of a table of the connection's own schema, in key order and
    // upper case; empty when it has no key or does not exist.
    QStringList primaryKeyColumns(Database &db, const QString &table) const;

    // The tables of a database (the engine's own tables left out), and the columns of a
    // table in their order, each with its type as the backend reports it.
    struct ColumnInfo
    {
        QString name;
        QString type;
    };
    QStringList tableNames(Database &db, const QString &alias = QString()) const;
    QList<ColumnInfo> columns(Database &db, const QString &table, const QString &alias = QString()) const;

    // Values going in and coming out: dates travel as "YYYY-MM-DD HH:MM:SS" text on SQLite.
    QVariant toDb(const QVariant &v) const;
    static QVariant dateFromDb(const QVariant &v);

private:
    Backend m_backend;
};

} // namespace zz
