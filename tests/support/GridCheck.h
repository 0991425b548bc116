#pragma once

#include <QAbstractItemModel>
#include <QStyle>
#include <QTableView>

namespace zz::test {

// The cell's text fits its column with the margins the item delegate draws (no "...").
inline bool cellShowsWhole(const QTableView &grid, int row, int column)
{
    const QString text = grid.model()->data(grid.model()->index(row, column)).toString();
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    return grid.fontMetrics().horizontalAdvance(text) + 2 * margin <= grid.columnWidth(column);
}

// The column lies inside the grid's visible width, with no scrolling.
inline bool columnInView(const QTableView &grid, int column)
{
    const int left = grid.columnViewportPosition(column);
    return left >= 0 && left + grid.columnWidth(column) <= grid.viewport()->width();
}

} // namespace zz::test
