#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_set>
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

// Where a text stands (in millimetres from the page's top-left corner, as every position
// and size) and how it looks.
struct TextPlace
{
    QRectF rect;
    const TextStyle *style = nullptr;
};

// One copy of each place the texts of a layout take. A listing of thousands of pages repeats
// a few hundred places over millions of texts: each text points at its place instead of
// carrying a rectangle and a style. Places keep their addresses while others are added.
class TextPlaces
{
public:
    const TextPlace *place(const QRectF &rect, const TextStyle *style);
    std::size_t size() const { return m_places.size(); }

private:
    // Bit for bit: QRectF's own == is fuzzy, and a text keeps exactly the place it was given.
    struct Hash
    {
        std::size_t operator()(const TextPlace &p) const;
    };
    struct Same
    {
        bool operator()(const TextPlace &a, const TextPlace &b) const;
    };
    std::unordered_set<TextPlace, Hash, Same> m_places;
};

struct TextItem
{
    TextItem(const TextPlace *place, QString text) : text(std::move(text)), m_place(place) {}

    QString text;

    const QRectF &rect() const { return m_place->rect; }
    const TextStyle &style() const { return *m_place->style; }

private:
    const TextPlace *m_place;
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
    QColor fill; // invalid: not filled
};

struct ImageItem
{
    QRectF rect;
    QImage image;
    bool keepAspect = false; // false: stretched to fill the rectangle
};

struct Page
{
    QSizeF size;      // mm
    int number = 1;   // page number within its numbering run (a copy)
    int runPages = 1; // pages in that run
    std::vector<RectItem> rects;
    std::vector<ImageItem> images;
    std::vector<TextItem> texts;
    std::vector<LineItem> lines;
    // Where the texts' places are kept; the pages of one layout share it.
    std::shared_ptr<TextPlaces> places;

    // Adds a text at the end of `texts`.
    TextItem &addText(const QRectF &rect, QString text, const TextStyle *style);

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
