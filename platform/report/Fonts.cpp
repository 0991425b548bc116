/*
 * Turns a report's font into a Qt font of an installed family and measures text with it in
 * millimetres. Both measures go through metrics(), which keeps one QFontMetricsF for each distinct
 * font, built from toQFont() against a one-pixel image set to 1200 dpi in place of a screen or
 * printer.
 */
#include "platform/report/Fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <memory>

namespace zz::report {

namespace {

constexpr double kDpi = 1200.0;
constexpr double kMmPerDot = 25.4 / kDpi;

const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        // QImage keeps its resolution in whole dots per metre: 1200 / 0.0254 rounds to 47244.
        const int dpm = qRound(kDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}

// Holds every field that toQFont() reads; one left out would make two different fonts share
// metrics. Bold Arial at 10 points gives "Arial|10|b--".
QString fontKey(const Font &f)
{
    return f.family + QLatin1Char('|') + QString::number(f.size) + QLatin1Char('|') + QLatin1Char(f.bold ? 'b' : '-')
           + QLatin1Char(f.italic ? 'i' : '-') + QLatin1Char(f.underline ? 'u' : '-');
}

const QFontMetricsF &metrics(const Font &font)
{
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = fontKey(font);
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<QFontMetricsF>(toQFont(font), &measureDevice()));
    // The metrics live on the heap, so the reference stays valid when the hash grows and moves its
    // entries.
    return *it.value();
}

} // namespace

QString installedFamily(const QString &family)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("verdana"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
    };
    // Looked up trimmed and in lower case; an unlisted family comes back exactly as given.
    return map.value(family.trimmed().toLower(), family);
}

QFont toQFont(const Font &font)
{
    QFont f(installedFamily(font.family));
    f.setPointSizeF(font.size > 0 ? font.size : 10.0);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Metrics must not depend on the screen's hinting.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

double textWidth(const Font &font, const QString &text)
{
    const QFontMetricsF &fm = metrics(font);
    double widest = 0.0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest * kMmPerDot;
}

double textHeight(const Font &font, const QString &text, double width, bool wrap)
{
    const QFontMetricsF &fm = metrics(font);
    const int flags = Qt::AlignLeft | Qt::AlignTop | (wrap ? Qt::TextWordWrap : 0);
    // Qt measures in dots, so 50 mm becomes about 2362; 1e9 stands for no limit.
    const QRectF r = fm.boundingRect(QRectF(0, 0, wrap ? width / kMmPerDot : 1e9, 1e9), flags, text);
    return r.height() * kMmPerDot;
}

} // namespace zz::report
