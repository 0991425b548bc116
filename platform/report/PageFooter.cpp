/*
 * Adds the listings' standard footer to a report's own bands, as elements placed in millimetres
 * relative to their band. Nothing is drawn here: the layout later works out the date and the page
 * numbers for the page at hand, so this has to be called before the report is laid out.
 */
#include "platform/report/PageFooter.h"

#include "platform/Format.h"

#include <algorithm>

namespace zz::report {

void addPageFooter(Report &rep, double width, const QString &footerText, const QString &companyName, double top,
                   std::optional<double> headerPageNumberTop)
{
    const Font font{QStringLiteral("Arial"), 8};
    // Wide enough for "dd/mm/yyyy hh:mm:ss" at this size.
    const double dateWidth = 30;
    const double captionWidth = 10;
    Band &footer = rep.band(BandType::PageFooter);
    // The band only ever grows, so a taller footer set up earlier keeps its height; with `top` at
    // 5 a lower band becomes 17 mm high.
    footer.height = std::max(footer.height, top + 12);
    footer.line({0, top + 1}, {width, top + 1});
    footer.label(footerText, QRectF(0, top + 2, width - dateWidth - captionWidth - 2, 4.5), font)
        .named(QStringLiteral("Rodape"));
    footer.label(QStringLiteral("Data : "), QRectF(width - dateWidth - captionWidth, top + 2, captionWidth, 4.5), font)
        .aligned(Align::Right);
    // Read while laying out, because printedAt may stay unset until the layout starts.
    footer
        .computed([](const PrintContext &ctx) { return Format::dateTime(ctx.report.printedAt); },
                  QRectF(width - dateWidth, top + 2, dateWidth, 4.5), font)
        .aligned(Align::Right);
    footer.label(QStringLiteral("Empresa : "), QRectF(0, top + 7, 16, 4.5), font);
    footer.label(companyName, QRectF(16, top + 7, width * 0.6, 4.5), font).named(QStringLiteral("Empresa"));
    if (headerPageNumberTop) {
        Band &header = rep.band(BandType::PageHeader);
        // The number is 5 mm high and must fit inside the header band: placed at 12, it needs a
        // band of at least 17 mm.
        header.height = std::max(header.height, *headerPageNumberTop + 5);
        header
            .pageNumber(QStringLiteral("Página : %1"), QRectF(width - 40, *headerPageNumberTop, 40, 5),
                        Font{QStringLiteral("Arial"), 9, true})
            .aligned(Align::Right);
        return;
    }
    footer.label(QStringLiteral("Página :"), QRectF(width - 28, top + 7, 16, 4.5), font).aligned(Align::Right);
    footer.pageNumber(QStringLiteral("%1"), QRectF(width - 11, top + 7, 11, 4.5), font).aligned(Align::Right);
}

} // namespace zz::report
