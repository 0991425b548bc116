#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace zz {

class Database;
class SqlDialect;

// The four databases of an installation.
enum class DbKind { General, Standard, Company, Accounting };

struct ColumnDef
{
    QString name;
    QString type; // "varchar(15)", "int", "smallint", "float", "datetime", "image", ...
    bool notNull = false;
    QString defaultValue;  // an SQL literal ("0", "'N'"); empty for none
    bool identity = false; // numbered by the database from 1 (it is then the row's key)
};

struct IndexDef
{
    QString name;
    QStringList columns;
    bool unique = false;
};

struct TableDef
{
    QString name;
    DbKind db = DbKind::Company;
    std::vector<ColumnDef> columns;
    QStringList key; // primary key columns; empty for a table without a key
    std::vector<IndexDef> indexes;

    const ColumnDef *column(const QString &name) const;
};

// Builds a table from a compact column list:
//   "CODIGO smallint, DESIGNACAO varchar(30) not null, LEITURA bit not null default 0, DOCNRO int identity"
// A name may hold ranges and lists in braces, expanded left to right:
//   "RELP_DATA{01..12}{1..2} datetime"  -> RELP_DATA011, RELP_DATA012, ..., RELP_DATA122
//   "HORAS_{VB,FI} float"                -> HORAS_VB, HORAS_FI
// key is a comma-separated column list. Throws zz::Error on a malformed list.
TableDef makeTable(const QString &name, DbKind db, const QString &columns, const QString &key = QString(),
                   std::vector<IndexDef> indexes = {});
std::vector<ColumnDef> parseColumns(const QString &columns);
// An index over a comma-separated column list.
IndexDef makeIndex(const QString &name, const QString &columns, bool unique = false);

// Every table of the four databases as the latest schema version has it.
const std::vector<TableDef> &fullTables();
const TableDef *findFullTable(const QString &name, DbKind db);

// The tables of a new installation (version "01.000" of each database): the full
// tables without the columns that a version step adds and without the tables that a
// step creates, derived from the version steps.
const std::vector<TableDef> &baseTables();
// The first base table of that name (IRSMAS exists in the standard and the company database).
const TableDef *findBaseTable(const QString &name);
const TableDef *findBaseTable(const QString &name, DbKind db);

// CREATE TABLE for one definition; key columns are NOT NULL. qualifier names the
// database or schema ("QARNGERAL") when the table is not the connection's own.
QString createTableSql(const TableDef &t, const SqlDialect &dialect, const QString &qualifier = QString());
// CREATE INDEX statements of the table's indexes (on the connection's own database).
QStringList createIndexSql(const TableDef &t);

// Creates one table with its indexes in the connection's own database.
void createTable(Database &db, const TableDef &t);

// Creates every base table of one database kind.
void createBaseTables(Database &db, DbKind kind);

} // namespace zz
