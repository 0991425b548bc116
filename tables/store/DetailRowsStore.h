#pragma once

#include "tables/core/DetailCells.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace zz {
class Database;
class Dataset;
} // namespace zz

// The fixed rows under a reference-table row (the brackets of an IRS table, the seven
// days of a shift): created with defaults when a code is accepted, read as text cells
// (tables/core/DetailCells), written back with the header in one transaction, deleted with it.
namespace zz::tables {

// Inserts the rows 1..rows of `code` that are missing.
void createDetailRows(Database &db, const DetailLayout &layout, const QVariant &code);
// The first `rows` stored rows of `code` in DETAIL order (fewer when fewer are stored): the
// values of the layout's columns as stored.
std::vector<QVariantList> readDetailValues(Database &db, const DetailLayout &layout, const QVariant &code);
// The stored rows of `code`, in DETAIL order, set from the values of the grid rows that
// show them; grid rows past them are added (inside the caller's transaction).
void writeDetailValues(Database &db, const DetailLayout &layout, const QVariant &code,
                       const std::vector<QVariantList> &values);
void deleteDetailRows(Database &db, const DetailLayout &layout, const QVariant &code);

// The header rows pending in `ds` (the current row, being edited or inserted) and the grid of the
// current row, written in one transaction by the dataset's own write: its rows then hold what
// was written. Throws on a failure with nothing written and the changes still pending.
void writeHeaderAndDetail(Dataset &ds, const DetailLayout *layout, const std::vector<QVariantList> *values);
// The current row of `ds` and its rows deleted in one transaction.
void deleteHeaderAndDetail(Dataset &ds, const DetailLayout &layout);

} // namespace zz::tables
