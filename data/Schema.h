#pragma once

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
    QString type;      // "varchar(15)", "int", "smallint", "float", "datetime", "image", ...
    bool notNull = false;
};

struct TableDef
{
    QString name;
    DbKind db;
    std::vector<ColumnDef> columns;
    QStringList key;   // primary key columns; empty for a table without a key

    const ColumnDef *column(const QString &name) const;
};

// The tables an installation creates (version "01.000" of each database).
const std::vector<TableDef> &baseTables();
const TableDef *findBaseTable(const QString &name);

// CREATE TABLE for one definition; key columns are NOT NULL.
QString createTableSql(const TableDef &t, const SqlDialect &dialect);

// Creates every base table of one database kind.
void createBaseTables(Database &db, DbKind kind);

} // namespace zz
