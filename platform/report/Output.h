#pragma once

#include "platform/report/PageModel.h"

#include <QString>

class QPainter;
class QPrinter;

// Where a laid-out report goes: a painter (preview, printer, PDF), HTML, plain
// text or a spreadsheet. Every file is written beside its target and put in
// place only when complete; failures throw zz::Error.
namespace zz::report {

// Paints one page; `dotsPerMm` is the device's resolution, the origin the paper's corner.
void paintPage(QPainter &painter, const Page &page, double dotsPerMm);

// Prints every page on a printer already chosen (full page, sizes from the pages).
void print(const PageModel &model, QPrinter &printer);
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
