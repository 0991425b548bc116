// The statements of the holiday and Christmas subsidy plan of employees (FUNCSUBSID) and of
// the two subsidy fixed transactions that carry the subsidies' value. The register's page
// "Férias e Natal" edits the plan through them; jobs/SubsidyPlan strings them into the imports.
#pragma once

#include "data/BulkSql.h"
#include "employees/core/SubsidyPlanRules.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// The working year's general parameters (PARGER, REGISTO 1), by upper-case column name.
// Throws Error when the year has none.
QHash<QString, QVariant> readSubsidyParameters(Database &company, const QString &ano);

// The subsidy transaction of that code; not known when the code is not above 0 or not in TRANS.
SubsidyTrans readSubsidyTrans(Database &company, int codigo);

// Writes the plan's columns that hold a value in the parameters over the employee's plan row.
void copySubsidyPlan(Database &company, const QHash<QString, QVariant> &parger, int estabel, int codigo);
// Adds the plan row every employee in FUNC lacks (the key only), then writes the plan's
// columns that hold a value in the parameters over every employee's plan row.
void copySubsidyPlanToAll(Database &company, const QHash<QString, QVariant> &parger);

// The employee's fixed transactions in TRSNRO order, as the base-salary rule reads them.
QList<FixedRowForBase> fixedRowsForBase(Database &company, int estabel, int codigo);

// Every employee in FUNC, in no set order, inside the caller's write transaction and held until
// it ends (storedRowsHeld): a colleague's delete of one waits for the run, then takes what the
// run wrote under him with him.
struct SubsidyEmployeeRow
{
    int estabel = 0;
    int codigo = 0;
    double weeklyHours = 0; // HORASSEMANA
};
void forEachSubsidyEmployee(Database &company, const std::function<void(const SubsidyEmployeeRow &)> &row);

// Every fixed transaction row, in establishment, number and transaction order, with what
// its transaction says of it.
struct SubsidyFixedRow
{
    int estabel = 0;
    int codigo = 0;
    int trsnro = 0;
    Money::Amount valor = 0;
    double horas = 0;
    bool known = false;      // the transaction is in TRANS
    bool baseSalary = false; // its AGRUPATRANS is "VB"
    bool procNatal = false;  // it counts for the Christmas subsidy
    int calculo = 0;
    double perc = 0; // the transaction's PERC
};
void forEachSubsidyFixedRow(Database &company, const std::function<void(const SubsidyFixedRow &)> &row);

// Writes the rows of one subsidy fixed transaction, many at once: each row's hours, percent,
// quantity and equivalent value stay, a missing row is added. A daily transaction holds the
// amount / 30 beside 30 days. One writer per transaction, so that a key comes once; the
// transaction must outlive the writer.
class SubsidyWriter
{
public:
    SubsidyWriter(Database &company, const QString &ano, const SubsidyTrans &t);

    // `amount`: the value as it is written (a daily transaction's divided by 30).
    void write(int estabel, int codigo, double amount);
    void finish() { m_rows.finish(); }

private:
    const SubsidyTrans &m_trans;
    QDateTime m_start, m_end;
    const QString m_quapess = QStringLiteral("N");
    KeyedUpdate m_rows;
};

// The employee's plan row (DETAIL = 1), the given columns in their order.
QSqlQuery subsidyPlanColumns(Database &company, int estabel, int codigo, const QStringList &columns);
// Writes one column of the employee's plan row, in a transaction of its own that holds the
// employee. Throws RowGone with nothing written when he or his plan row is gone.
void writeSubsidyPlanColumn(Database &company, int estabel, int codigo, const QString &column, const QVariant &value);

} // namespace zz::employees
