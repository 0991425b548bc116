#pragma once

#include "platform/report/RowSource.h"

#include <QList>
#include <QString>

// A dataset exported to a new workbook the way the system exports: the header
// line in row 1, merged over the columns, bold Arial Narrow; the column titles in
// row 3, bold and centred on a coloured background; the data from row 5; no
// auto-filter and no totals.
namespace zz::spreadsheet {

struct ExportColumn
{
    enum class Kind { Auto, Text, Number, Money, Date };

    QString field;
    QString title; // empty: the field's name
    Kind kind = Kind::Auto;
};

// The rows (every field of the source when `columns` is empty) into a new
// workbook at `path`. Auto keeps numbers as numbers (doubles with two decimals
// shown), dates as dates shown dd/mm/yyyy (ISO text from SQLite included) and
// everything else as text. Throws zz::Error.
void exportRows(const QString &path, const QString &headerLine, const report::RowSource &rows,
                const QList<ExportColumn> &columns = {});

// Writes the rows to a new workbook in the user's export folder and opens it
// with the desktop's spreadsheet application; returns the workbook's path.
QString exportAndOpen(const QString &headerLine, const report::RowSource &rows,
                      const QList<ExportColumn> &columns = {});

// Opens a file with the application the desktop has for it (never through a
// shell). When there is none, says so through Messages and returns false.
bool openWithDesktop(const QString &path);

// Folder for exported workbooks: "Exportacoes" in the user's own data folder of
// the program (~/.local/share/<program>/Exportacoes), created when missing.
QString exportFolder();

} // namespace zz::spreadsheet
