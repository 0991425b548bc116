#pragma once

#include "platform/report/Fonts.h"
#include "platform/report/PageModel.h"

#include <QStringList>

#include <algorithm>

namespace zz::test {

// Where a printed text's ink lies across the page (mm), by its alignment in its box.
inline std::pair<double, double> inkSpan(const report::TextItem &t)
{
    const double w = report::textWidth(t.style().font, t.text);
    switch (t.style().align) {
    case report::Align::Right:
        return {t.rect().right() - w, t.rect().right()};
    case report::Align::Center:
        return {t.rect().center().x() - w / 2, t.rect().center().x() + w / 2};
    case report::Align::Left:
        break;
    }
    return {t.rect().left(), t.rect().left() + w};
}

// Space that keeps two texts of one line apart to the eye (mm): closer, "Est.Nº" and "Func. Nº" read as one.
inline constexpr double kTextsApart = 0.5;

// The texts of the page that run into each other: "a [from-to] | b [from-to]" (mm) for each pair on one line whose
// ink overlaps or touches (less than kTextsApart between). Wrapped texts stay inside their box and are left out.
inline QStringList textsRunningTogether(const report::Page &page)
{
    QStringList clashes;
    const auto &texts = page.texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const report::TextItem &a = texts[i], &b = texts[j];
            if (a.text.trimmed().isEmpty() || b.text.trimmed().isEmpty() || a.style().wrap || b.style().wrap)
                continue;
            const double top = std::max(a.rect().top(), b.rect().top());
            const double bottom = std::min(a.rect().bottom(), b.rect().bottom());
            if (bottom - top < 0.5)
                continue;
            const auto [al, ar] = inkSpan(a);
            const auto [bl, br] = inkSpan(b);
            if (std::min(ar, br) - std::max(al, bl) > -kTextsApart)
                clashes << QStringLiteral("%1 [%2-%3] | %4 [%5-%6]")
                               .arg(a.text)
                               .arg(al, 0, 'f', 1)
                               .arg(ar, 0, 'f', 1)
                               .arg(b.text)
                               .arg(bl, 0, 'f', 1)
                               .arg(br, 0, 'f', 1);
        }
    }
    return clashes;
}

} // namespace zz::test
