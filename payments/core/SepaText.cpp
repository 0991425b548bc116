/*
 * Builds the text values of a payment message: cleaned names, trimmed amounts and identifiers. The
 * functions share no state and do not call one another, so they can be used in any order.
 */
#include "payments/core/SepaText.h"

#include "platform/Money.h"

namespace zz::payments {

QString strReplace(const QString &text)
{
    // At most two characters for one ("º" -> "o."): the room made once, filled in place.
    QString out(text.size() * 2, Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    const auto two = [&to](char16_t a, char16_t b) {
        *to++ = a;
        *to++ = b;
    };
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        switch (c) {
        // Becomes the Portuguese "and": "Silva & Filhos" gives "Silva e Filhos".
        case u'&':
            *to++ = u'e';
            break;
        // Dropped with nothing in their place, so the blanks on both sides stay: "A < B" keeps
        // two.
        case u'<':
        case u'>':
            break;
        case u'ç':
            *to++ = u'c';
            break;
        case u'Ç':
            *to++ = u'C';
            break;
        case u'ã':
        case u'á':
        case u'à':
        case u'â':
            *to++ = u'a';
            break;
        case u'Ã':
        case u'Á':
        case u'À':
        case u'Â':
            *to++ = u'A';
            break;
        case u'é':
        case u'ê':
            *to++ = u'e';
            break;
        case u'É':
        case u'Ê':
            *to++ = u'E';
            break;
        case u'í':
            *to++ = u'i';
            break;
        case u'Í':
            *to++ = u'I';
            break;
        case u'ó':
        case u'õ':
        case u'ô':
            *to++ = u'o';
            break;
        case u'Ó':
        case u'Õ':
        case u'Ô':
            *to++ = u'O';
            break;
        case u'º':
            two(u'o', u'.');
            break;
        case u'ª':
            two(u'a', u'.');
            break;
        default:
            *to++ = c;
        }
    }
    // Cuts off the room not written, which is still uninitialized: "Nº 5" gets room for 8
    // characters and fills 5, "No. 5".
    out.truncate(to - reinterpret_cast<const char16_t *>(out.constData()));
    return out;
}

QString sepaAmount(double value)
{
    QString s = Money::toFixed(value, 2);
    // The point stops this loop, so zeros of the whole part survive: "1250.00" shrinks to "1250."
    // and then loses its point.
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

QString endToEndId(const QString &year, int month, int estabel, int funcNro)
{
    // The month goes in without a leading zero: 2024, 3, 1 and 57 give "PT02-2024-3-KTAV 57".
    return QStringLiteral("PT02-%1-%2%3%4")
        .arg(year)
        .arg(month)
        .arg(estabel == 1 ? QStringLiteral("-KTAV ") : QStringLiteral("-KDUR "))
        .arg(funcNro);
}

} // namespace zz::payments
