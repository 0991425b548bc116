#include "data/Schema.h"

#include "data/Database.h"

namespace zz {

const ColumnDef *TableDef::column(const QString &n) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const TableDef *findBaseTable(const QString &name)
{
    for (const TableDef &t : baseTables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString createTableSql(const TableDef &t, const SqlDialect &dialect)
{
    QStringList parts;
    for (const ColumnDef &c : t.columns) {
        QString col = c.name + QLatin1Char(' ') + dialect.columnType(c.type);
        if (c.notNull || t.key.contains(c.name, Qt::CaseInsensitive))
            col += QStringLiteral(" NOT NULL");
        parts << col;
    }
    if (!t.key.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(t.key.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, parts.join(QStringLiteral(", ")));
}

void createBaseTables(Database &db, DbKind kind)
{
    for (const TableDef &t : baseTables()) {
        if (t.db == kind)
            db.exec(createTableSql(t, db.dialect()));
    }
}

} // namespace zz
