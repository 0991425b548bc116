#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace zz::report {

enum class Align { Left, Center, Right };

// A type face as the report names it ("Arial"); painters map it onto an
// installed face (Arial -> Liberation Sans).
struct Font
{
    QString family = QStringLiteral("Arial");
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const Font &) const = default;
};

struct TextStyle
{
    Font font;
    QColor colour = Qt::black;
    Align align = Align::Left;
    bool wrap = false;

    bool operator==(const TextStyle &) const = default;
};

// The one shared copy of a style. A long report holds millions of texts in a handful of
// styles: each text points at its style instead of carrying a copy. Copies live as long as
// the program.
const TextStyle *internStyle(const TextStyle &style);

// Every position and size is in millimetres from the page's top-left corner.
struct TextItem
{
    TextItem() = default;
    TextItem(const QRectF &rect, QString text, const TextStyle *style)
        : rect(rect), text(std::move(text)), m_style(style)
    {
    }

    QRectF rect;
    QString text;

    const TextStyle &style() const { return *m_style; }

private:
    const TextStyle *m_style = internStyle(TextStyle());
};

struct LineItem
{
    QLineF line;
    double width = 0.2; // mm
    QColor colour = Qt::black;
};

struct RectItem
{
    QRectF rect;
    double width = 0.2; // mm; 0 draws no border
    QColor colour = Qt::black;
    QColor fill;        // invalid: not filled
};

struct ImageItem
{
    QRectF rect;
    QImage image;
    bool keepAspect = false; // false: stretched to fill the rectangle
};

struct Page
{
    QSizeF size;       // mm
    int number = 1;    // page number within its numbering run (a copy)
    int runPages = 1;  // pages in that run
    std::vector<RectItem> rects;
    std::vector<ImageItem> images;
    std::vector<TextItem> texts;
    std::vector<LineItem> lines;

    // The first text item with exactly this text, or nullptr.
    const TextItem *findText(const QString &text) const;
    // Every text of the page in reading order (top to bottom, left to right).
    QStringList textsInOrder() const;
};

// What a report lays out: pages of positioned items that painters draw and tests read.
struct PageModel
{
    QString title;
    std::vector<Page> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // The index of the first page holding this text, or -1.
    int pageOf(const QString &text) const;
    // Every text of every page, in reading order.
    QStringList allTexts() const;
};

} // namespace zz::report
