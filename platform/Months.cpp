/*
 * Builds Portuguese month captions in layers: the header line wraps the month and year text, which
 * in turn wraps the bare month name.
 */
#include "platform/Months.h"

namespace zz::Format {

QString monthName(int month)
{
    static const char *const names[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                          "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // A month outside the range leaves monthOfYear with only "/2024".
    if (month < 1 || month > 12)
        return QString();
    return QString::fromUtf8(names[month - 1]);
}

QString monthOfYear(int month, int year) { return monthName(month) + QLatin1Char('/') + QString::number(year); }

QString referenceMonth(int month, int year) { return QStringLiteral("Referente ao Mês : ") + monthOfYear(month, year); }

} // namespace zz::Format
