/*
 * Sends a page model to a printer through one painter, with the page layout taken from the first
 * page.
 */
#include "platform/report/Print.h"

#include "platform/Error.h"
#include "platform/report/Output.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace zz::report {

void print(const PageModel &model, QPrinter &printer)
{
    if (model.pages.empty())
        return;
    printer.setFullPage(true);
    printer.setDocName(model.title);
    // The layout has to be in place before the painter begins on the printer.
    printer.setPageLayout(pageLayout(model.pages.front().size));
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QStringLiteral("Não foi possível imprimir o relatório %1").arg(model.title));
    // Dots per millimetre: 1200 dpi gives about 47.24.
    const double d = printer.resolution() / 25.4;
    for (std::size_t i = 0; i < model.pages.size(); ++i) {
        // begin() already opens the first sheet, so a new page is needed only between pages.
        if (i > 0)
            printer.newPage();
        paintPage(painter, model.pages[i], d);
    }
    painter.end();
}

} // namespace zz::report
