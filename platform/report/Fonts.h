#pragma once

#include "platform/report/PageModel.h"

#include <QFont>
#include <QString>

namespace zz::report {

// The installed face that stands in for a face a report names: Arial and the
// old sans-serif screen faces -> Liberation Sans, Arial Narrow -> Liberation
// Sans Narrow, Times New Roman -> Liberation Serif, Courier New -> Liberation Mono.
QString installedFamily(const QString &family);
QFont toQFont(const Font &font);

// Text measures in millimetres, the same on every machine and printer.
double textWidth(const Font &font, const QString &text);
// The height of the text's lines; wrapped at word ends within `width` when `wrap`.
double textHeight(const Font &font, const QString &text, double width, bool wrap);

} // namespace zz::report
