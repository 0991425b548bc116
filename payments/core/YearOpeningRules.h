#pragma once

// The year an opening makes from the working year.

#include <QString>

namespace zz::payments {

// "2024" -> "2025"; empty for a year that is not a number.
QString nextYear(const QString &workingYear);

} // namespace zz::payments
