#include "platform/report/PageModel.h"

#include <algorithm>
#include <cmath>

namespace zz::report {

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
        const double ya = std::round(a->rect.top() * 2.0), yb = std::round(b->rect.top() * 2.0);
        if (ya != yb)
            return ya < yb;
        return a->rect.left() < b->rect.left();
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
