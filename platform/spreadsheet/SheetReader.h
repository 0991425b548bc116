#pragma once

#include "platform/ReadLimits.h"

#include <QHash>
#include <QString>

// The cells of one worksheet read from a file: the active sheet of an .xlsx
// workbook, the first sheet of an older .xls workbook, or a .csv file. A file that
// cannot be read as such, or that passes the limits (cells, decoded bytes), throws
// zz::Error.
namespace zz::spreadsheet {

class Sheet
{
public:
    // By the file's suffix (.xlsx, .xls or .csv, any case).
    static Sheet read(const QString &path, ReadLimits limits = ReadLimits());
    static Sheet readXlsx(const QString &path, ReadLimits limits = ReadLimits());
    // The first sheet, its values as stored (numbers as the .xlsx path gives them). The
    // library runs in a child process within the limits' memory and time: a file that
    // crashes it or passes them is refused "Não foi possível ler a folha de cálculo ...".
    static Sheet readXls(const QString &path, ReadLimits limits = ReadLimits());
    // Fields separated by ';' or ',' (whichever the first line uses more),
    // quoted with '"'; UTF-8, or Windows-1252 when the bytes are not UTF-8.
    static Sheet readCsv(const QString &path, ReadLimits limits = ReadLimits());

    // The cell's text; rows and columns count from 1 as the spreadsheet shows
    // them; an empty or missing cell gives "". Numbers come as written in the
    // file, with '.' for decimals ("8.5"); shared and inline strings as text.
    QString text(int row, int column) const;
    bool isNumber(int row, int column) const;
    int rowCount() const { return m_rows; }       // the last row holding a cell
    int columnCount() const { return m_columns; } // the last column holding a cell
    QString name() const { return m_name; }       // the worksheet's name

    void setCell(int row, int column, const QString &text, bool number = false);

private:
    static Sheet readXlsHere(const QString &path, ReadLimits limits);
    static quint64 key(int row, int column)
    {
        return (static_cast<quint64>(static_cast<quint32>(row)) << 32) | static_cast<quint32>(column);
    }

    QHash<quint64, QString> m_cells;
    QHash<quint64, bool> m_numbers;
    int m_rows = 0;
    int m_columns = 0;
    QString m_name;
};

} // namespace zz::spreadsheet
