#pragma once

#include <QStringList>
#include <Qt>

class QTableView;

namespace zz {

// How every grid of the program lays out its columns: each column as wide as its title
// and its widest text (the first thousand rows or so), and one column, the designation,
// taking the width that is left, so names show whole at the window's size. A grid
// narrower than its columns scrolls sideways instead of cutting the text.
//
// The layout follows the grid: it is redone when the rows are read again, change, or
// the grid is resized. Calling it again on the same grid only changes the column.
// DatasetModel::bindView does it for every dataset grid; grids of other models call it.
//
// stretchColumn: the column that takes the free width; -1 chooses it: the column whose
// field is a designation (designationFields), else the widest text column.
void fitGridColumns(QTableView *grid, int stretchColumn = -1);

// The horizontal header role through which a model names a column's field (DatasetModel
// answers it), so the designation column is found by its field, not by its title.
inline constexpr int kFieldNameRole = Qt::UserRole + 70;

// Field names that hold a row's designation, in order of preference.
const QStringList &designationFields();

} // namespace zz
