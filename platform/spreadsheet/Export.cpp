/*
 * Turns the rows of a report source into an .xlsx workbook with libxlsxwriter, and can then hand
 * the file to the desktop. exportAndOpen makes a file name from the header line, has exportRows
 * fill the workbook and passes the path on. exportRows resolves the columns and checks the sheet's
 * limits before it creates the XlsxFile, so those refusals come before any workbook work. Cells
 * are written in one pass, which also gathers the column widths; these are set afterwards, and the
 * commit comes last.
 */
#include "platform/spreadsheet/Export.h"

#include "platform/DesktopOpen.h"

#include "platform/Error.h"
#include "platform/FileModes.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/spreadsheet/XlsxFile.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace zz::spreadsheet {

namespace {

using Kind = ExportColumn::Kind;

// A column ready for writing. The field is held by position, so a name is looked up once and not
// again for each row.
struct Resolved
{
    int field;
    QString title;
    Kind kind;
};

// Milliseconds travel as a fraction of the seconds: 5 s and 250 ms become 5.25. The caller passes
// only a valid date.
lxw_datetime toLxw(const QDateTime &dt)
{
    lxw_datetime out;
    out.year = dt.date().year();
    out.month = dt.date().month();
    out.day = dt.date().day();
    out.hour = dt.time().hour();
    out.min = dt.time().minute();
    out.sec = dt.time().second() + dt.time().msec() / 1000.0;
    return out;
}

} // namespace

void exportRows(const QString &path, const QString &headerLine, const report::RowSource &rows,
                const QList<ExportColumn> &columns)
{
    std::vector<Resolved> cols;
    if (columns.isEmpty()) {
        for (int f = 0; f < rows.fieldCount(); ++f)
            cols.push_back(Resolved{f, rows.fieldName(f), Kind::Auto});
    } else {
        for (const ExportColumn &c : columns)
            cols.push_back(Resolved{rows.requireField(c.field), c.title.isEmpty() ? c.field : c.title, c.kind});
    }
    if (cols.empty())
        throw Error(QStringLiteral("Nada a exportar para a folha de cálculo"));
    // An .xlsx sheet holds at most 16384 columns and 1048576 rows.
    if (cols.size() > 16384)
        throw Error(QStringLiteral("Demasiadas colunas para uma folha de cálculo"));
    // Four rows stand above the data: header, blank, titles, blank. At most 1048572 rows pass, and
    // the last of them, r = 1048571, is written at index 1048575, the sheet's last.
    if (rows.rowCount() > 1048576 - 4)
        throw Error(QStringLiteral("Demasiadas linhas para uma folha de cálculo"));

    XlsxFile file(path);
    lxw_worksheet *sheet = file.addSheet(QStringLiteral("Folha1"));

    lxw_format *header = file.addFormat();
    format_set_bold(header);
    format_set_font_name(header, "Arial Narrow");
    format_set_font_size(header, 12);
    format_set_align(header, LXW_ALIGN_CENTER);
    format_set_align(header, LXW_ALIGN_VERTICAL_CENTER);

    lxw_format *title = file.addFormat();
    format_set_bold(title);
    format_set_align(title, LXW_ALIGN_CENTER);
    format_set_pattern(title, LXW_PATTERN_SOLID);
    format_set_bg_color(title, 0xC0C0C0);
    format_set_border(title, LXW_BORDER_THIN);

    lxw_format *money = file.addFormat();
    format_set_num_format(money, "#,##0.00");
    lxw_format *date = file.addFormat();
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format *dateTime = file.addFormat();
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");

    // libxlsxwriter refuses to merge a range of a single cell, so a lone column gets the header
    // line as an ordinary cell.
    const int last = static_cast<int>(cols.size()) - 1;
    if (last > 0)
        file.check(worksheet_merge_range(sheet, 0, 0, 0, static_cast<lxw_col_t>(last), headerLine.toUtf8().constData(),
                                         header));
    else
        file.writeString(sheet, 0, 0, headerLine, header);

    // Widths are in characters: at least 8, at most 60, with 2 added to the longest text. A title
    // of 10 characters asks for 12.
    std::vector<double> widths(cols.size(), 8.0);
    auto widen = [&](std::size_t c, double chars) { widths[c] = std::min(60.0, std::max(widths[c], chars + 2)); };

    for (std::size_t c = 0; c < cols.size(); ++c) {
        file.writeString(sheet, 2, static_cast<int>(c), cols[c].title, title);
        widen(c, static_cast<double>(cols[c].title.size()));
    }

    const int n = rows.rowCount();
    for (int r = 0; r < n; ++r) {
        // libxlsxwriter counts rows from 0, so index 4 is row 5 on screen.
        const auto row = static_cast<lxw_row_t>(r + 4);
        for (std::size_t c = 0; c < cols.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            const QVariant v = rows.value(r, cols[c].field);
            // A null value leaves its cell unwritten and has no say in the width.
            if (v.isNull() || !v.isValid())
                continue;
            Kind kind = cols[c].kind;
            QDateTime dt;
            // Auto is settled cell by cell, so one column may mix kinds. ISO timestamps held as
            // strings are caught with the dates, before they could fall through to text; doubles
            // come before the general number test to get the money format.
            if (kind == Kind::Auto) {
                if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                    || (v.typeId() == QMetaType::QString && Format::isIsoTimestamp(v.toString())))
                    kind = Kind::Date;
                else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
                    kind = Kind::Money;
                else if (Format::isNumber(v))
                    kind = Kind::Number;
                else
                    kind = Kind::Text;
            }
            switch (kind) {
            case Kind::Date:
                dt = Format::toDateTime(v);
                // A value that does not convert to a date is kept as its text rather than dropped.
                if (dt.isValid()) {
                    lxw_datetime x = toLxw(dt);
                    file.check(
                        worksheet_write_datetime(sheet, row, col, &x, dt.time() == QTime(0, 0) ? date : dateTime));
                    // 10 and 19 are the lengths of dd/mm/yyyy and dd/mm/yyyy hh:mm:ss. A time of
                    // exactly midnight shows the date alone.
                    widen(c, dt.time() == QTime(0, 0) ? 10 : 19);
                } else {
                    file.writeString(sheet, static_cast<int>(row), static_cast<int>(col), v.toString());
                    widen(c, static_cast<double>(v.toString().size()));
                }
                break;
            case Kind::Money:
                file.check(worksheet_write_number(sheet, row, col, v.toDouble(), money));
                // Measured on the formatted amount, since the raw number may have more or fewer
                // characters than the cell shows.
                widen(c, static_cast<double>(Format::money(v.toDouble()).size()));
                break;
            case Kind::Number:
                file.check(worksheet_write_number(sheet, row, col, v.toDouble(), nullptr));
                widen(c, static_cast<double>(v.toString().size()));
                break;
            case Kind::Text:
            // Auto has been replaced by a definite kind above; its label only completes the
            // switch.
            case Kind::Auto: {
                const QString s = v.toString();
                file.writeString(sheet, static_cast<int>(row), static_cast<int>(col), s);
                widen(c, static_cast<double>(s.size()));
                break;
            }
            }
        }
    }
    for (std::size_t c = 0; c < cols.size(); ++c)
        file.check(
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr));
    file.commit();
}

QString exportFolder()
{
    // The user's own data folder, not the shared temporary one, which others can write.
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/Exportacoes");
    makeFolder(folder); // private: exports hold salaries
    return folder;
}

QString exportAndOpen(const QString &headerLine, const report::RowSource &rows, const QList<ExportColumn> &columns)
{
    // The file is named after the header line, made safe for a file name.
    QString stem;
    // Accented letters stay, and other signs become underscores: "Vendas 05/24" gives "Vendas
    // 05_24".
    for (QChar c : headerLine) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            stem += c;
        else
            stem += QLatin1Char('_');
    }
    // Runs of spaces shrink to one and the ends are trimmed before the cut at 80 characters. The
    // fallback name serves an empty or blank header line; one made of signs alone keeps its
    // underscores.
    stem = stem.simplified().left(80);
    if (stem.isEmpty())
        stem = QStringLiteral("Exportacao");
    // The time down to the millisecond keeps repeated exports under the same header line apart.
    const QString name = stem + QLatin1Char(' ')
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"))
                         + QStringLiteral(".xlsx");
    const QString path = safeJoin(exportFolder(), name);
    if (path.isEmpty())
        throw Error(QStringLiteral("Nome de ficheiro inválido: %1").arg(name));
    // An Error thrown here leaves before anything is opened. Once the rows are written the path is
    // returned whether or not an application was found.
    exportRows(path, headerLine, rows, columns);
    openWithDesktop(path);
    return path;
}

bool openWithDesktop(const QString &path) { return openFileOnDesktop(path); }

} // namespace zz::spreadsheet
