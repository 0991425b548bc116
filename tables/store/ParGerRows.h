#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace zz {
class Dataset;
struct ApplyResult;
} // namespace zz

// The work of the general parameters window that needs no window: the rows of the year
// it edits and a write that names only what changed (its fields' checks: core/ParGerRules).
namespace zz::tables {

// Each puts its dataset (opened when closed) on the row it edits, inserting the row with
// its key when it is missing, and leaves the row in edit mode. Safe to repeat: a second
// run finds the row the first inserted. Nothing is written.
// PARGER: (ANO = year, REGISTO 1); a new row gets MODRECIBO "1".
void locateOrInsertParGer(Dataset &parger, const QString &year);
// PARGEROBS: ANO = year.
void locateOrInsertParGerObs(Dataset &pargerObs, const QString &year);
// EMPRESAQP: REGISTO 1.
void locateOrInsertEmpresaQp(Dataset &empresaQp);

// The data fields whose value on the current row differs from `before` (values by field,
// as taken from the row earlier); for a row read from the table, `before` may be the
// row's old values (changedFields(ds) with no argument).
QStringList changedFields(const Dataset &ds, const QVariantMap &before);
QStringList changedFields(const Dataset &ds);
// Every data field of the current row by name.
QVariantMap rowValues(const Dataset &ds);

// Posts the row being edited and writes the dataset's pending changes in one transaction;
// a changed row's statement names only the columns that changed, so columns another
// window wrote meanwhile keep their value. Returns what applyUpdates returns and throws
// what it throws (the changes then stay pending). For a dataset whose statements are
// built from its table and key (setTable). A column of `keepStored` (a default the window
// put in an empty field) is written only where the table still holds none.
ApplyResult applyChangedColumns(Dataset &ds, const QStringList &keepStored = {});

} // namespace zz::tables
