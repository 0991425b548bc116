/*
 * Reads typed dates in two steps, the pattern fixing the shape and QDate refusing impossible days,
 * and words the refusal.
 */
#include "platform/DateText.h"

#include <QRegularExpression>

namespace zz::DateText {

std::optional<QDate> toDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // Typed day first, QDate takes the year first: "1/2/1980" becomes QDate(1980, 2, 1).
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

bool isBlank(const QString &text)
{
    // An empty text skips the loop and counts as blank.
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('/'))
            return false;
    return true;
}

QString notADate(const QString &text) { return QStringLiteral("'%1' não é uma data válida").arg(text); }

} // namespace zz::DateText
