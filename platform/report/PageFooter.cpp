#include "platform/report/PageFooter.h"

#include "platform/Format.h"

#include <algorithm>

namespace zz::report {

void addPageFooter(Report &rep, double width, const QString &footerText, const QString &companyName, double top)
{
    const Font font{QStringLiteral("Arial"), 8};
    Band &footer = rep.band(BandType::PageFooter);
    footer.height = std::max(footer.height, top + 12);
    footer.line({0, top + 1}, {width, top + 1});
    footer.label(footerText, QRectF(0, top + 2, width * 0.6, 4.5), font).named(QStringLiteral("Rodape"));
    footer.computed([](const PrintContext &ctx) { return Format::dateTime(ctx.report.printedAt); },
                    QRectF(width * 0.6, top + 2, width * 0.4, 4.5), font)
        .aligned(Align::Right);
    footer.label(QStringLiteral("Empresa : "), QRectF(0, top + 7, 16, 4.5), font);
    footer.label(companyName, QRectF(16, top + 7, width * 0.6, 4.5), font).named(QStringLiteral("Empresa"));
    footer.label(QStringLiteral("Página :"), QRectF(width - 28, top + 7, 16, 4.5), font).aligned(Align::Right);
    footer.pageNumber(QStringLiteral("%1"), QRectF(width - 11, top + 7, 11, 4.5), font).aligned(Align::Right);
}

} // namespace zz::report
