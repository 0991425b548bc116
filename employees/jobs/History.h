// The export of the history page: the visible columns of the shown history into a workbook.
#pragma once

#include <QString>

namespace zz {
class Dataset;
} // namespace zz

namespace zz::employees {

// The visible columns of the shown history into a workbook at `path`; or into a new one of
// the export folder, opened for the clerk (returns its path).
void exportHistory(const QString &path, const Dataset &history);
QString exportHistory(const Dataset &history);

} // namespace zz::employees
