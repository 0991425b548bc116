#pragma once

// The statements of every schema version step, held as data: the cascade runs them
// (VersionUpgrade.cpp) and the base tables of a new installation are derived from them
// (Schema.cpp).
#include "data/Schema.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

namespace zz {

class Database;

// The two cascades: the standard-data database (one step on the general database) and
// a company's payroll database.
enum class Cascade { Standard, Company };

// Where a statement runs: the cascade's own database or the general database.
enum class StepTarget { Own, General };

// What a statement may need besides its connection.
struct StepContext
{
    int empNro = 0;     // EmpNroActual
    QDateTime dataProc; // the working date
};

struct StepOp
{
    enum class Kind {
        AddColumn,            // ALTER TABLE ADD; fails when the column exists
        AddColumnIfMissing,   // the same, skipped when the column exists
        AlterColumnType,      // widen a column (nothing to do on SQLite)
        CreateTableIfMissing, // CREATE TABLE and its indexes, skipped when the table exists
        RecreateTable,        // DROP TABLE (when there) and CREATE TABLE
        Exec,                 // one statement written alike for both backends
        Custom,               // a statement built through the dialect
    };
    Kind kind = Kind::Exec;
    QString table;             // AddColumn*, AlterColumnType
    ColumnDef column;          // AddColumn*, AlterColumnType
    TableDef created;          // CreateTableIfMissing, RecreateTable
    bool inBaseTables = false; // CreateTableIfMissing of a table the base tables already hold
    QString sql;               // Exec
    QVariantList values;       // Exec: bound by position
    std::function<void(Database &, const StepContext &)> custom; // Custom
};

// One named statement of the version data module ("TABELAS_VERSAO_001", "UP_VERSAO_002", ...).
struct StepStatement
{
    QString name;
    StepTarget target = StepTarget::Own;
    std::vector<StepOp> ops;
};

// Step k raises the version to "01." followed by k in three digits.
struct VersionStep
{
    int number = 0;
    std::vector<StepStatement> statements;
};

// The step tables (VersionStepsStandard.cpp, VersionStepsCompany.cpp).
std::vector<VersionStep> standardVersionSteps();
std::vector<VersionStep> companyVersionSteps();

// Every step of a cascade in order, steps without statements included.
const std::vector<VersionStep> &versionSteps(Cascade c);
const VersionStep *findVersionStep(Cascade c, int number);

// The database whose tables a statement of a cascade changes.
DbKind targetKind(Cascade c, StepTarget t);

// Runs one statement's operations in order on its connection. Throws DbError.
void runStepStatement(const StepStatement &s, Database &db, const StepContext &ctx);

// Builders for the step tables. Column lists take the form of makeTable ("A int, B{1..2} float").
using StepOps = std::vector<StepOp>;
StepOps addColumns(const char *table, const char *columns);
StepOps addColumnsIfMissing(const char *table, const char *columns);
StepOps alterColumnTypes(const char *table, const char *columns);
StepOps createTableIfMissing(TableDef t, bool inBaseTables = false);
StepOps recreateTable(TableDef t);
StepOps execSql(const char *sql, QVariantList values = {});
StepOps customOp(std::function<void(Database &, const StepContext &)> f);
StepStatement statement(const char *name, std::initializer_list<StepOps> ops, StepTarget target = StepTarget::Own);

} // namespace zz
