/*
 * Exports the shown history to a workbook, at a given path or in a new file that is then opened,
 * both through the same column list and a row source over the dataset.
 */
#include "employees/jobs/History.h"

#include "data/Dataset.h"
#include "data/DatasetRowSource.h"
#include "employees/core/HistoryRules.h"
#include "platform/spreadsheet/Export.h"

namespace zz::employees {

namespace {
QList<spreadsheet::ExportColumn> historyColumns()
{
    using K = spreadsheet::ExportColumn::Kind;
    // Matched to the titles by position: a column added or moved in historyColumnTitles needs the
    // same change here, as the loop runs to the number of titles.
    const K kinds[] = {K::Number, K::Number, K::Number, K::Money, K::Text};
    QList<spreadsheet::ExportColumn> out;
    const auto titles = historyColumnTitles();
    for (qsizetype i = 0; i < titles.size(); ++i)
        out.push_back({titles[i].first, titles[i].second, kinds[i]});
    return out;
}
} // namespace

void exportHistory(const QString &path, const Dataset &history)
{
    const DatasetRowSource rows(history);
    spreadsheet::exportRows(path, kHistoryExportTitle, rows, historyColumns());
}

QString exportHistory(const Dataset &history)
{
    const DatasetRowSource rows(history);
    return spreadsheet::exportAndOpen(kHistoryExportTitle, rows, historyColumns());
}

} // namespace zz::employees
