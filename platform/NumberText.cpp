/*
 * Turns typed text into numbers and words the refusals when that fails. Both parsers first let
 * split take off the blanks and one sign, then accept only the characters they know, and finally
 * require from_chars to consume the whole text. A failure of any kind comes back as nullopt, so
 * the caller picks the message.
 */
#include "platform/NumberText.h"

#include "platform/Format.h"

#include <charconv>

namespace zz::NumberText {

namespace {
// The sign and the body of a trimmed text; false when the text is empty.
bool split(const QString &text, bool &negative, QString &body)
{
    body = text.trimmed();
    negative = false;
    // Only one sign is taken: in "--5" or "- 5" the rest still holds a character that the parsers
    // refuse. A lone "-" leaves an empty body and fails here.
    if (!body.isEmpty() && (body.front() == QLatin1Char('-') || body.front() == QLatin1Char('+'))) {
        negative = body.front() == QLatin1Char('-');
        body.remove(0, 1);
    }
    return !body.isEmpty();
}
} // namespace

std::optional<double> toNumber(const QString &text)
{
    bool negative = false;
    QString body;
    if (!split(text, negative, body))
        return std::nullopt;
    QByteArray ascii;
    ascii.reserve(body.size());
    int separators = 0;
    int digits = 0;
    for (QChar c : body) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ascii += static_cast<char>(c.unicode());
            ++digits;
        } else if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (++separators > 1)
                return std::nullopt;
            // from_chars knows only the point, whatever the locale, so "8,5" is handed on as
            // "8.5".
            ascii += '.';
        } else {
            return std::nullopt;
        }
    }
    // Refuses a lone separator, while ",5" and "5," pass.
    if (digits == 0)
        return std::nullopt;
    double v = 0;
    const auto res = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), v);
    if (res.ec != std::errc() || res.ptr != ascii.constData() + ascii.size())
        return std::nullopt;
    return negative ? -v : v;
}

std::optional<qint64> toWhole(const QString &text)
{
    bool negative = false;
    QString body;
    if (!split(text, negative, body))
        return std::nullopt;
    for (QChar c : body) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const QByteArray ascii = body.toLatin1();
    qint64 v = 0;
    const auto res = std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), v);
    if (res.ec != std::errc() || res.ptr != ascii.constData() + ascii.size())
        return std::nullopt;
    // The magnitude is parsed before the sign is applied, so negating cannot overflow; the lowest
    // qint64 is refused, since its magnitude does not fit.
    return negative ? -v : v;
}

QString notANumber(const QString &text) { return QStringLiteral("'%1' não é um número válido").arg(text); }

QString notAWholeNumber(const QString &text) { return QStringLiteral("'%1' não é um número inteiro válido").arg(text); }

QString outOfRange(const QString &text, double low, double high)
{
    // One arg call fills all three places at once, so a "%2" typed by the user is shown as it is.
    return QStringLiteral("'%1' não é um valor válido: o intervalo permitido é de %2 até %3")
        .arg(text, Format::plain(low), Format::plain(high));
}

QString required() { return QStringLiteral("Este campo não pode ficar vazio"); }

} // namespace zz::NumberText
