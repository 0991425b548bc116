#pragma once

#include "tables/core/DetailCells.h"

#include <QList>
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

// A new code's rows 1..rows that are missing, inserted in one transaction, unless a header of
// `code` is stored (a colleague's, made since the window read its table): then nothing is
// inserted and false is returned. The DETAIL numbers inserted here are added to `created`.
bool createDetailRows(Database &db, const DetailLayout &layout, const QVariant &code, QList<int> *created);
// The rows createDetailRows inserted for `code`, deleted in one transaction; none once a header of
// `code` is stored, for they are then its rows.
void dropCreatedDetailRows(Database &db, const DetailLayout &layout, const QVariant &code, const QList<int> &created);
// The first `rows` stored rows of `code` in DETAIL order (fewer when fewer are stored): the
// values of the layout's columns as stored.
std::vector<QVariantList> readDetailValues(Database &db, const DetailLayout &layout, const QVariant &code);
// Inside the caller's transaction: the header of `code` found as stored and held (RowGone naming
// it when it is not), then its stored rows, in DETAIL order, set from the values of the grid rows
// that show them, grid rows past them added; a row that changes nothing stored is refused (RowGone).
void writeDetailValues(Database &db, const DetailLayout &layout, const QVariant &code,
                       const std::vector<QVariantList> &values);

// The header rows pending in `ds` (the current row, being edited or inserted) and the grid of the
// current row, written in one transaction by the dataset's own write: its rows then hold what
// was written. Throws on a failure with nothing written and the changes still pending.
void writeHeaderAndDetail(Dataset &ds, const DetailLayout *layout, const std::vector<QVariantList> *values);
// The current row of `ds` and its rows deleted in one transaction, the header first (writes under a
// header hold it first, so neither waits on the other's rows). A header already gone leaves the rows
// alone and throws RowGone.
void deleteHeaderAndDetail(Dataset &ds, const DetailLayout &layout);

} // namespace zz::tables
