/*
 * Builds the version steps as plain data and later runs them. The builders only record operations,
 * statement() joins them under a name, and versionSteps() keeps the finished tables for both
 * cascades. No builder touches a database; that happens in runStepStatement, which carries out the
 * recorded operations in order.
 */
#include "data/VersionSteps.h"

#include "data/Database.h"

namespace zz {

namespace {
// Makes one operation per parsed column, in list order, so each column is altered by its own SQL
// statement.
StepOps columnOps(StepOp::Kind kind, const char *table, const char *columns)
{
    StepOps out;
    for (const ColumnDef &c : parseColumns(QString::fromUtf8(columns))) {
        StepOp op;
        op.kind = kind;
        op.table = QString::fromUtf8(table);
        op.column = c;
        out.push_back(op);
    }
    return out;
}
} // namespace

StepOps addColumns(const char *table, const char *columns)
{
    return columnOps(StepOp::Kind::AddColumn, table, columns);
}

StepOps addColumnsIfMissing(const char *table, const char *columns)
{
    return columnOps(StepOp::Kind::AddColumnIfMissing, table, columns);
}

StepOps alterColumnTypes(const char *table, const char *columns)
{
    return columnOps(StepOp::Kind::AlterColumnType, table, columns);
}

// inBaseTables is only recorded here; runStepStatement does not look at it.
StepOps createTableIfMissing(TableDef t, bool inBaseTables)
{
    StepOp op;
    op.kind = StepOp::Kind::CreateTableIfMissing;
    op.created = std::move(t);
    op.inBaseTables = inBaseTables;
    return {op};
}

StepOps recreateTable(TableDef t)
{
    StepOp op;
    op.kind = StepOp::Kind::RecreateTable;
    op.created = std::move(t);
    return {op};
}

StepOps execSql(const char *sql, QVariantList values)
{
    StepOp op;
    op.kind = StepOp::Kind::Exec;
    op.sql = QString::fromUtf8(sql);
    op.values = std::move(values);
    return {op};
}

StepOps customOp(std::function<void(Database &, const StepContext &)> f)
{
    StepOp op;
    op.kind = StepOp::Kind::Custom;
    op.custom = std::move(f);
    return {op};
}

StepStatement statement(const char *name, std::initializer_list<StepOps> ops, StepTarget target)
{
    StepStatement s;
    s.name = QString::fromUtf8(name);
    s.target = target;
    // Groups are flattened in the order given: a group of three columns followed by one execSql
    // gives four operations, the SQL last.
    for (const StepOps &group : ops)
        s.ops.insert(s.ops.end(), group.begin(), group.end());
    return s;
}

const std::vector<VersionStep> &versionSteps(Cascade c)
{
    // Both tables are built once, on the first call for either cascade, and live until the program
    // ends, so the pointers findVersionStep returns stay valid.
    static const std::vector<VersionStep> standard = standardVersionSteps();
    static const std::vector<VersionStep> company = companyVersionSteps();
    return c == Cascade::Standard ? standard : company;
}

const VersionStep *findVersionStep(Cascade c, int number)
{
    for (const VersionStep &s : versionSteps(c))
        if (s.number == number)
            return &s;
    return nullptr;
}

// A General target wins over the cascade; otherwise Standard maps to the standard database and
// Company to the company's.
DbKind targetKind(Cascade c, StepTarget t)
{
    if (t == StepTarget::General)
        return DbKind::General;
    return c == Cascade::Standard ? DbKind::Standard : DbKind::Company;
}

// Neither checks s.target nor opens a transaction: the caller passes the matching connection, and
// when an operation throws, the earlier ones have already run and the later ones are skipped.
void runStepStatement(const StepStatement &s, Database &db, const StepContext &ctx)
{
    const SqlDialect &d = db.dialect();
    for (const StepOp &op : s.ops) {
        switch (op.kind) {
        case StepOp::Kind::AddColumn:
            db.exec(d.addColumn(op.table, op.column.name, op.column.type));
            break;
        case StepOp::Kind::AddColumnIfMissing:
            // Looked up just before the change, so a column added by an earlier operation of the
            // same statement counts as present.
            if (!d.columnExists(db, op.table, op.column.name))
                db.exec(d.addColumn(op.table, op.column.name, op.column.type));
            break;
        case StepOp::Kind::AlterColumnType: {
            const QString sql = d.alterColumnType(op.table, op.column.name, op.column.type);
            // An empty text means the dialect has nothing to change, as on SQLite.
            if (!sql.isEmpty())
                db.exec(sql);
            break;
        }
        case StepOp::Kind::CreateTableIfMissing:
            if (!d.tableExists(db, op.created.name))
                createTable(db, op.created);
            break;
        case StepOp::Kind::RecreateTable:
            // The table's existing rows are lost here; IF EXISTS lets the step also run where the
            // table was never made.
            db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(op.created.name));
            createTable(db, op.created);
            break;
        case StepOp::Kind::Exec:
            db.exec(op.sql, op.values);
            break;
        case StepOp::Kind::Custom:
            op.custom(db, ctx);
            break;
        }
    }
}

} // namespace zz
