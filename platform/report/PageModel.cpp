/*
 * Stores laid-out pages compactly and answers questions about their texts. A text holds its own
 * string and a pointer to a shared place, which points in turn at a shared style, so repeated
 * rectangles and fonts exist once. The table of places must outlive the texts that point into it,
 * which is why pages hold it through a shared pointer. Searches compare exact text, and reading
 * order is worked out on request.
 */
#include "platform/report/PageModel.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <mutex>

namespace zz::report {

namespace {

struct StyleHash
{
    std::size_t operator()(const TextStyle &s) const
    {
        const Font &f = s.font;
        // Equal colours give equal rgba(), so the colour's model need not be hashed.
        return qHashMulti(0, f.family, f.size, f.bold, f.italic, f.underline, s.colour.rgba(),
                          static_cast<int>(s.align), s.wrap);
    }
};

} // namespace

const TextStyle *internStyle(const TextStyle &style)
{
    static std::mutex guard;
    // Node-based: a style keeps its address while others are added.
    static std::unordered_set<TextStyle, StyleHash> styles;
    const std::lock_guard lock(guard);
    // insert() hands back the style already stored when an equal one exists, so equal styles end
    // up with one address.
    return &*styles.insert(style).first;
}

namespace {

std::array<quint64, 4> bitsOf(const QRectF &r)
{
    return {std::bit_cast<quint64>(r.x()), std::bit_cast<quint64>(r.y()), std::bit_cast<quint64>(r.width()),
            std::bit_cast<quint64>(r.height())};
}

} // namespace

std::size_t TextPlaces::Hash::operator()(const TextPlace &p) const
{
    const auto b = bitsOf(p.rect);
    return qHashMulti(0, b[0], b[1], b[2], b[3], p.style);
}

bool TextPlaces::Same::operator()(const TextPlace &a, const TextPlace &b) const
{
    // Has to agree with Hash, which also takes the rectangle's bits and the style's address; 0.0
    // and -0.0 therefore make two places.
    return a.style == b.style && bitsOf(a.rect) == bitsOf(b.rect);
}

const TextPlace *TextPlaces::place(const QRectF &rect, const TextStyle *style)
{
    return &*m_places.insert(TextPlace{rect, style}).first;
}

TextItem &Page::addText(const QRectF &rect, QString text, const TextStyle *style)
{
    // A page filled outside a layout gets a table of its own here; the layout assigns its common
    // table beforehand.
    if (!places)
        places = std::make_shared<TextPlaces>();
    return texts.emplace_back(places->place(rect, style), std::move(text));
}

const TextItem *Page::findText(const QString &text) const
{
    for (const TextItem &t : texts) {
        if (t.text == text)
            return &t;
    }
    return nullptr;
}

QStringList Page::textsInOrder() const
{
    std::vector<const TextItem *> order;
    order.reserve(texts.size());
    for (const TextItem &t : texts)
        order.push_back(&t);
    // Items whose tops lie within half a millimetre share a line.
    std::stable_sort(order.begin(), order.end(), [](const TextItem *a, const TextItem *b) {
        // Rounding to half-millimetre steps gives the sort a consistent order, which a plain
        // tolerance would not: 10.1 and 10.2 both become 20, while 10.3 becomes 21 and starts the
        // next line.
        const double ya = std::round(a->rect().top() * 2.0), yb = std::round(b->rect().top() * 2.0);
        if (ya != yb)
            return ya < yb;
        return a->rect().left() < b->rect().left();
    });
    QStringList out;
    for (const TextItem *t : order)
        out << t->text;
    return out;
}

int PageModel::pageOf(const QString &text) const
{
    for (int i = 0; i < pageCount(); ++i) {
        if (pages[static_cast<std::size_t>(i)].findText(text))
            return i;
    }
    return -1;
}

QStringList PageModel::allTexts() const
{
    QStringList out;
    for (const Page &p : pages)
        out << p.textsInOrder();
    return out;
}

} // namespace zz::report
