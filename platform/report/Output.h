#pragma once

#include "platform/report/PageModel.h"

#include <QString>

class QPageLayout;
class QPainter;

// Where a laid-out report goes: a painter (PDF; the preview and the printer in
// platform/report/Print.h), HTML, plain text or a spreadsheet. Every file is written beside its target and put in
// place only when complete; failures throw zz::Error.
namespace zz::report {

// Paints one page; `dotsPerMm` is the device's resolution, the origin the paper's corner.
void paintPage(QPainter &painter, const Page &page, double dotsPerMm);

// A page of `mm` (width by height) with no margins, turned when wider than high.
QPageLayout pageLayout(const QSizeF &mm);

void writePdf(const PageModel &model, const QString &path);
void writeHtml(const PageModel &model, const QString &path);
QString toHtml(const PageModel &model);
// Text on a grid of 2 mm columns and 4.2 mm lines; pages end with a form feed.
void writeText(const PageModel &model, const QString &path);
QString toText(const PageModel &model);
// The texts in cells: one sheet row per line of a page, one column per position.
void writeXlsx(const PageModel &model, const QString &path);

// By the file's suffix: .pdf, .html/.htm, .txt, .xlsx.
void exportFile(const PageModel &model, const QString &path);

} // namespace zz::report
