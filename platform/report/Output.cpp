/*
 * Writes a laid-out page model as PDF, HTML, plain text or a spreadsheet, with exportFile()
 * choosing the writer by the path's suffix. The model's positions are in millimetres: PDF scales
 * them to device dots through paintPage(), HTML keeps them as they are, and the text and
 * spreadsheet writers rebuild rows and columns from where the texts stand. Text building is kept
 * apart from file writing in toHtml() and toText(). Each writer ends with a commit, and a failure
 * along the way is thrown as an Error.
 */
#include "platform/report/Output.h"

#include "platform/Error.h"
#include "platform/HeldFiles.h"
#include "platform/OutputFile.h"
#include "platform/SystemError.h"
#include "platform/report/Fonts.h"
#include "platform/spreadsheet/XlsxFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace zz::report {

namespace {

// Text starts at the top of its box and may run past it, so a line slightly taller than its box is
// not cut off.
int alignFlags(const TextStyle &s)
{
    int flags = Qt::AlignTop | Qt::TextDontClip;
    switch (s.align) {
    case Align::Left:
        flags |= Qt::AlignLeft;
        break;
    case Align::Center:
        flags |= Qt::AlignHCenter;
        break;
    case Align::Right:
        flags |= Qt::AlignRight;
        break;
    }
    if (s.wrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

// The file could not be written, and the system's reason why.
Error notWritten(const QString &path, const QFileDevice &file)
{
    return Error(QStringLiteral("Não foi possível gravar o ficheiro %1: %2").arg(path, fileErrorText(file)));
}

void writeFile(const QString &path, const QByteArray &data)
{
    OutputFile file(path);
    // The steps run in this order and the first failure skips the rest, so a short write is never
    // committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw notWritten(path, file);
}

// QString::number() writes a decimal point whatever the locale, as CSS and SVG require: 12.5 gives
// "12.50mm".
QString mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

QString num(double v) { return QString::number(v, 'f', 2); }

QString cssColour(const QColor &c) { return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("none"); }

} // namespace

QPageLayout pageLayout(const QSizeF &mm)
{
    // QPageSize is given the upright size and the orientation turns it: 297 x 210 mm becomes a 210
    // x 297 page in landscape. The margins are zero because the items' positions count from the
    // paper's corner.
    const bool landscape = mm.width() > mm.height();
    const QSizeF portrait = landscape ? mm.transposed() : mm;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// d is the number of device dots per millimetre. What is painted later covers what came before, so
// filled rectangles go first and lines last. The painter's state is saved and restored, leaving
// the caller's pen, brush and font as they were.
void paintPage(QPainter &painter, const Page &page, double d)
{
    auto dev = [d](const QRectF &r) { return QRectF(r.x() * d, r.y() * d, r.width() * d, r.height() * d); };
    painter.save();
    for (const RectItem &r : page.rects) {
        // A width of zero means no outline. It needs NoPen, because Qt draws a pen of width zero
        // as a line one pixel wide.
        if (r.width > 0) {
            QPen pen(r.colour, r.width * d);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
        } else {
            painter.setPen(Qt::NoPen);
        }
        painter.setBrush(r.fill.isValid() ? QBrush(r.fill) : QBrush(Qt::NoBrush));
        painter.drawRect(dev(r.rect));
    }
    painter.setBrush(Qt::NoBrush);
    for (const ImageItem &img : page.images) {
        QRectF target = dev(img.rect);
        if (img.keepAspect) {
            // The image is fitted inside its box and centred: one of 200 x 100 pixels in a box 40
            // by 40 is drawn 40 by 20, starting 10 below the top.
            const QSizeF s = QSizeF(img.image.size()).scaled(target.size(), Qt::KeepAspectRatio);
            target = QRectF(target.center().x() - s.width() / 2, target.center().y() - s.height() / 2, s.width(),
                            s.height());
        }
        painter.drawImage(target, img.image);
    }
    // Font and pen are set only when they change from one text to the next. Both start unset, so
    // the first text sets them whatever the rectangles left in the painter. lastFont points into
    // the page, which outlives the loop.
    const Font *lastFont = nullptr;
    QColor lastColour;
    for (const TextItem &t : page.texts) {
        if (!lastFont || !(*lastFont == t.style().font)) {
            painter.setFont(toQFont(t.style().font));
            lastFont = &t.style().font;
        }
        if (!lastColour.isValid() || lastColour != t.style().colour) {
            painter.setPen(t.style().colour);
            lastColour = t.style().colour;
        }
        painter.drawText(dev(t.rect()), alignFlags(t.style()), t.text);
    }
    for (const LineItem &l : page.lines) {
        // At least one dot wide, so that a hairline still shows on a coarse device. The square cap
        // extends each end by half the width, which fills the corner where two lines meet.
        QPen pen(l.colour, std::max(l.width * d, 1.0));
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(l.line.p1() * d, l.line.p2() * d));
    }
    painter.restore();
}

void writePdf(const PageModel &model, const QString &path)
{
    OutputFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw notWritten(path, file);
    {
        // The inner block destroys the painter and the writer before commit(), while the file they
        // write to is still open.
        QPdfWriter writer(&file);
        writer.setTitle(model.title);
        writer.setCreator(QStringLiteral("Zazizezi"));
        writer.setResolution(1200);
        // At 1200 dpi this is about 47.24 dots per millimetre, so a width of 210 mm spans about
        // 9921 dots.
        const double d = writer.resolution() / 25.4;
        QPainter painter;
        for (std::size_t i = 0; i < model.pages.size(); ++i) {
            // A layout applies to the next page started, so it is set before begin() for the first
            // page and before newPage() for the others. Pages of different sizes can therefore
            // share one document.
            writer.setPageLayout(pageLayout(model.pages[i].size));
            if (i == 0) {
                if (!painter.begin(&writer))
                    throw Error(QStringLiteral("Não foi possível gravar o ficheiro %1").arg(path));
            } else {
                writer.newPage();
            }
            paintPage(painter, model.pages[i], d);
        }
        // A model without pages never begins the painter.
        if (painter.isActive())
            painter.end();
    }
    if (!file.commit())
        throw notWritten(path, file);
}

QString toHtml(const PageModel &model)
{
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt\"><head><meta charset=\"utf-8\"><title>");
    out += model.title.toHtmlEscaped();
    // The page is positioned so that the absolute places of its children count from its own
    // corner. Texts keep their spaces and line breaks, and the class w adds wrapping at the box's
    // width.
    out += QStringLiteral(
        "</title>\n<style>\n"
        "body{margin:0;background:#888}\n"
        ".page{position:relative;background:#fff;margin:5mm auto;overflow:hidden;page-break-after:always}\n"
        ".page svg,.page img,.t{position:absolute}\n"
        ".t{white-space:pre;line-height:1.15}\n"
        ".w{white-space:pre-wrap}\n"
        "@media print{body{background:none}.page{margin:0}}\n"
        "</style></head><body>\n");
    for (const Page &p : model.pages) {
        const QSizeF s = p.size;
        out += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(mm(s.width()), mm(s.height()));
        // The viewBox has the page's size in millimetres, so shapes inside the drawing use the
        // model's numbers without a unit. As the first child of the page, the drawing lies beneath
        // the images and texts.
        out += QStringLiteral("<svg style=\"left:0;top:0\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">")
                   .arg(mm(s.width()), mm(s.height()), num(s.width()), num(s.height()));
        for (const RectItem &r : p.rects) {
            out +=
                QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\" stroke=\"%6\" "
                               "stroke-width=\"%7\"/>")
                    .arg(num(r.rect.x()), num(r.rect.y()), num(r.rect.width()), num(r.rect.height()), cssColour(r.fill),
                         r.width > 0 ? cssColour(r.colour) : QStringLiteral("none"), num(r.width));
        }
        for (const LineItem &l : p.lines) {
            out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>")
                       .arg(num(l.line.x1()), num(l.line.y1()), num(l.line.x2()), num(l.line.y2()), cssColour(l.colour),
                            num(l.width));
        }
        out += QStringLiteral("</svg>\n");
        for (const ImageItem &img : p.images) {
            // Images are embedded as base64 PNG data, so the HTML needs no files beside it.
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            img.image.save(&buf, "PNG");
            out += QStringLiteral("<img style=\"left:%1;top:%2;width:%3;height:%4%5\" alt=\"\" "
                                  "src=\"data:image/png;base64,%6\">\n")
                       .arg(mm(img.rect.x()), mm(img.rect.y()), mm(img.rect.width()), mm(img.rect.height()),
                            img.keepAspect ? QStringLiteral(";object-fit:contain") : QString(),
                            QString::fromLatin1(png.toBase64()));
        }
        for (const TextItem &t : p.texts) {
            const Font &f = t.style().font;
            const QString align = t.style().align == Align::Right    ? QStringLiteral("right")
                                  : t.style().align == Align::Center ? QStringLiteral("center")
                                                                     : QStringLiteral("left");
            // The report's own face is named first and the installed one after it, for a machine
            // that lacks the first. Apostrophes are removed from both because the names stand in
            // single quotes, which toHtmlEscaped() leaves alone. The first arg() call fills %1 to
            // %9 and the second %10 to %13, so a new placeholder shifts the arguments of both.
            out +=
                QStringLiteral("<div class=\"t%1\" style=\"left:%2;top:%3;width:%4;min-height:%5;"
                               "font:%6%7%8pt '%9','%10',sans-serif;%11color:%12;text-align:%13\">")
                    .arg(t.style().wrap ? QStringLiteral(" w") : QString(), mm(t.rect().x()), mm(t.rect().y()),
                         mm(t.rect().width()), mm(t.rect().height()), f.italic ? QStringLiteral("italic ") : QString(),
                         f.bold ? QStringLiteral("bold ") : QString(), num(f.size),
                         f.family.toHtmlEscaped().remove(QLatin1Char('\'')))
                    .arg(installedFamily(f.family).toHtmlEscaped().remove(QLatin1Char('\'')),
                         f.underline ? QStringLiteral("text-decoration:underline;") : QString(),
                         cssColour(t.style().colour), align);
            out += t.text.toHtmlEscaped();
            out += QStringLiteral("</div>\n");
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body></html>\n");
    return out;
}

void writeHtml(const PageModel &model, const QString &path) { writeFile(path, toHtml(model).toUtf8()); }

// Places each line of text on a grid of characters, 2 mm wide and 4.2 mm high whatever the font.
// The pieces are sorted by height, gathered into rows, sorted again by column within a row and
// then written out with spaces and blank lines between them.
QString toText(const PageModel &model)
{
    constexpr double kColumn = 2.0; // mm per character
    constexpr double kLine = 4.2;   // mm per line
    QString out;
    for (std::size_t pi = 0; pi < model.pages.size(); ++pi) {
        const Page &p = model.pages[pi];
        struct Piece
        {
            double top;
            int col;
            QString text;
        };
        std::vector<Piece> pieces;
        for (const TextItem &t : p.texts) {
            const QStringList lines = t.text.split(QLatin1Char('\n'));
            for (int k = 0; k < lines.size(); ++k) {
                const QString s = lines.at(k);
                // A blank line is dropped but still counts in k, so the lines below it keep their
                // height.
                if (s.trimmed().isEmpty())
                    continue;
                int col = 0;
                switch (t.style().align) {
                case Align::Left:
                    col = qRound(t.rect().left() / kColumn);
                    break;
                case Align::Right:
                    // Right-aligned text is placed by its end: with the right edge at 190 mm,
                    // column 95, a text of 8 characters starts at column 87.
                    col = qRound(t.rect().right() / kColumn) - static_cast<int>(s.size());
                    break;
                case Align::Center:
                    col = qRound(t.rect().center().x() / kColumn) - static_cast<int>(s.size()) / 2;
                    break;
                }
                // Text that would start left of the page is moved to column 0.
                pieces.push_back(Piece{t.rect().top() + k * kLine, std::max(0, col), s});
            }
        }
        // The grouping below walks the pieces from top to bottom and needs this order. Being
        // stable, the sort keeps pieces of equal height in the model's order.
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.top < b.top; });
        // Tops within 1 mm share a line; each later line keeps its distance to the
        // one before in whole lines, at least one, so evenly spaced rows stay together.
        std::vector<int> rowOf(pieces.size());
        double lineTop = 0.0;
        int lineRow = -1;
        // Tops of 10.0, 10.4 and 14.5 give rows 2, 2 and 3: 10.0 / 4.2 rounds to 2, 10.4 is within
        // 1 mm, and the gap of 4.5 rounds to one line. The distance is measured from the first
        // piece of the row, so a run of small steps cannot stretch a row without end.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (lineRow < 0) {
                lineRow = qRound(pieces[i].top / kLine);
                lineTop = pieces[i].top;
            } else if (pieces[i].top - lineTop > 1.0) {
                lineRow += std::max(1, static_cast<int>(qRound((pieces[i].top - lineTop) / kLine)));
                lineTop = pieces[i].top;
            }
            rowOf[i] = lineRow;
        }
        // Indices are sorted rather than the pieces, because rowOf runs parallel to them. Going
        // left to right lets each line grow only at its end.
        std::vector<std::size_t> order(pieces.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return rowOf[a] != rowOf[b] ? rowOf[a] < rowOf[b] : pieces[a].col < pieces[b].col;
        });
        std::map<int, QString> rows;
        for (std::size_t i : order) {
            const Piece &piece = pieces[i];
            QString &line = rows[rowOf[i]];
            int col = piece.col;
            const int used = static_cast<int>(line.size());
            // If the line already has 20 characters, a piece meant for column 18 goes to column
            // 21, after one space.
            if (col < used)
                col = used + (used > 0 ? 1 : 0); // never write over what is there
            line += QString(col - used, QLatin1Char(' '));
            line += piece.text;
        }
        int next = 0;
        // The map yields rows in ascending order, and next is the first row not yet written, so
        // the gaps become blank lines.
        for (const auto &[row, line] : rows) {
            for (; next < row; ++next)
                out += QLatin1Char('\n');
            out += line;
            out += QLatin1Char('\n');
            next = row + 1;
        }
        // A form feed separates pages; none follows the last.
        if (pi + 1 < model.pages.size())
            out += QLatin1Char('\f');
    }
    return out;
}

void writeText(const PageModel &model, const QString &path) { writeFile(path, toText(model).toUtf8()); }

// Builds the sheet in two passes: the first gathers the anchors of the texts on all pages to
// settle the columns, the second goes page by page and writes one line of cells at a time. Sharing
// the columns keeps a table that runs over several pages aligned.
void writeXlsx(const PageModel &model, const QString &path)
{
    // item points into the model, so a cell must not outlive it.
    struct Cell
    {
        double top;
        double anchor;
        const TextItem *item;
    };
    // The anchor is the point that texts aligned alike have in common: right-aligned figures of
    // different lengths share their right edge, not their left.
    auto anchorOf = [](const TextItem &t) {
        switch (t.style().align) {
        case Align::Right:
            return t.rect().right();
        case Align::Center:
            return t.rect().center().x();
        case Align::Left:
            break;
        }
        return t.rect().left();
    };
    // Columns: the positions texts are anchored at, those within 2 mm taken as one.
    std::vector<double> anchors;
    for (const Page &p : model.pages) {
        for (const TextItem &t : p.texts)
            anchors.push_back(anchorOf(t));
    }
    std::sort(anchors.begin(), anchors.end());
    std::vector<double> columnStarts;
    for (double a : anchors) {
        // The distance is taken from the column's first anchor, not from the previous one: 10,
        // 11.5 and 13 give columns at 10 and 13.
        if (columnStarts.empty() || a - columnStarts.back() > 2.0)
            columnStarts.push_back(a);
    }
    auto columnOf = [&](double a) {
        // Finds the last column that starts at or before the anchor: with starts at 10 and 13,
        // 11.5 falls in column 0. Each anchor asked for was among those gathered above, so the
        // result is never -1.
        auto it = std::upper_bound(columnStarts.begin(), columnStarts.end(), a + 1e-9);
        return static_cast<int>(std::distance(columnStarts.begin(), it)) - 1;
    };

    // Only figures with a decimal comma count as numbers: "1.234,50" and "-12,5" match, while
    // "1234" and "1.234" stay text. The third group holds the decimals.
    static const QRegularExpression number(QStringLiteral("^-?(\\d{1,3}(\\.\\d{3})+|\\d+),(\\d+)$"));
    spreadsheet::XlsxFile file(path);
    lxw_worksheet *sheet = file.addSheet(QStringLiteral("Relatório"));
    // One format for each number of decimals up to 15, made when first needed and shared by all
    // pages.
    lxw_format *formats[16] = {};
    int row = 0;
    for (const Page &p : model.pages) {
        std::vector<Cell> cells;
        for (const TextItem &t : p.texts)
            cells.push_back(Cell{t.rect().top(), anchorOf(t), &t});
        std::stable_sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) { return a.top < b.top; });
        // So low that the first cell opens a line, which raises lineRow from row - 1 to row.
        double lineTop = -1e9;
        int lineRow = row - 1;
        std::map<int, QString> pending; // column -> text of the current line
        // Writes the gathered line at lineRow, so it must run before lineRow moves on and once
        // more after the last cell. Emptying pending makes a flush with nothing gathered harmless.
        auto flush = [&] {
            for (const auto &[col, text] : pending) {
                const QRegularExpressionMatch m = number.match(text);
                if (m.hasMatch()) {
                    const int places = std::min(15, static_cast<int>(m.captured(3).size()));
                    if (!formats[places]) {
                        formats[places] = file.addFormat();
                        const QString pattern = places > 0
                                                    ? QStringLiteral("#,##0.") + QString(places, QLatin1Char('0'))
                                                    : QStringLiteral("#,##0");
                        format_set_num_format(formats[places], pattern.toUtf8().constData());
                    }
                    // "1.234,50" becomes "1234.50". The grouping points must go before the comma
                    // turns into a point, or the decimal point would be removed with them.
                    QString plain = text;
                    plain.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
                    file.check(worksheet_write_number(sheet, static_cast<lxw_row_t>(lineRow),
                                                      static_cast<lxw_col_t>(col), plain.toDouble(), formats[places]));
                } else {
                    file.writeString(sheet, lineRow, col, text);
                }
            }
            pending.clear();
        };
        for (const Cell &c : cells) {
            if (c.top - lineTop > 1.0) {
                flush();
                lineTop = c.top;
                ++lineRow;
            }
            // Texts that fall into the same column of a line are joined with a space, and the
            // joined text is what is tested for being a number.
            QString &slot = pending[columnOf(c.anchor)];
            if (!slot.isEmpty())
                slot += QLatin1Char(' ');
            slot += c.item->text;
        }
        flush();
        // A page whose lines fill rows 0 to 2 leaves row 3 blank, and the next page starts at row
        // 4.
        row = lineRow + 2; // a blank row between pages
    }
    file.commit();
}

void exportFile(const PageModel &model, const QString &path)
{
    // Only what follows the last dot counts, in either case: "mapa.2.PDF" is written as a PDF.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        writePdf(model, path);
    else if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        writeHtml(model, path);
    else if (suffix == QLatin1String("txt"))
        writeText(model, path);
    else if (suffix == QLatin1String("xlsx"))
        writeXlsx(model, path);
    else {
        // A database the program holds is named as such, not as a file of an unknown type.
        refuseHeldFile(path);
        throw Error(QStringLiteral("Formato de ficheiro desconhecido: %1").arg(path));
    }
}

} // namespace zz::report
