/*
 * Turns numbers, dates and variants into display text, with dots between thousands, a decimal
 * comma and day/month/year, and reads stored dates back. value() picks the formatter from the
 * variant's type and sends timestamp-like text through toDateTime first. toDate tries a quick
 * reader for the plain stored forms before that general parser. Invalid dates and non-finite
 * numbers come out empty, except in refusedNumber, which puts the latter into words.
 */
#include "platform/Format.h"
#include "platform/Windows1252.h"

#include "platform/Money.h"

#include <QRegularExpression>

#include <cmath>

namespace zz::Format {

namespace {

QString twoDigits(int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); }

} // namespace

// Checks the shape alone: "2024-13-45" passes, so a caller must still test the parsed date.
bool isIsoTimestamp(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}:\\d{2}(\\.\\d{1,3})?)?$"));
    return re.match(s).hasMatch();
}

QString number(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString();
    const QString fixed = Money::toFixed(value, decimals); // "-1234.56"
    const bool negative = fixed.startsWith(QLatin1Char('-'));
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    // The digits between the sign and the point, or up to the end when there are no decimals.
    const QString whole = fixed.mid(negative ? 1 : 0, (dot < 0 ? fixed.size() : dot) - (negative ? 1 : 0));
    QString out;
    out.reserve(fixed.size() + whole.size() / 3 + 1);
    if (negative)
        out += QLatin1Char('-');
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A dot goes in wherever the digits still to come are a multiple of three: "1234567" gets
        // one before the 2 and one before the 5. Testing i keeps "123" from starting with a dot.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            out += QLatin1Char('.');
        out += whole.at(i);
    }
    if (dot >= 0) {
        out += QLatin1Char(',');
        out += QStringView(fixed).mid(dot + 1);
    }
    return out;
}

QString plain(double value)
{
    if (!std::isfinite(value))
        return QString();
    // 15 significant digits, then drop the zeros that carry nothing.
    const int wholeDigits =
        value == 0.0 ? 1 : std::max(1, static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1);
    // 1234.5 has 4 whole digits, so 11 decimals are asked for and the zeros trimmed to leave
    // "1234,5". Values below 1 count as having one whole digit, and zero is set apart because it
    // has no logarithm.
    const int decimals = std::max(0, 15 - wholeDigits);
    QString fixed = Money::toFixed(value, decimals);
    // Trimming needs a decimal point, or "100" would shrink to "1".
    if (fixed.contains(QLatin1Char('.'))) {
        while (fixed.endsWith(QLatin1Char('0')))
            fixed.chop(1);
        if (fixed.endsWith(QLatin1Char('.')))
            fixed.chop(1);
    }
    // A tiny negative value can round to zero and keep its minus sign.
    if (fixed == QLatin1String("-0"))
        fixed = QStringLiteral("0");
    fixed.replace(QLatin1Char('.'), QLatin1Char(','));
    return fixed;
}

// Below 1e15 in size, negative decimals choose the form of plain() and others that of number().
// Beyond it, 1.5e150 is first written "1.50000e+150", then trimmed and given a comma to read
// "1,5E+150".
QString refusedNumber(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("não é um número");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("infinito") : QStringLiteral("-infinito");
    // Past 15 whole digits a double's digits carry nothing more: its magnitude is what tells.
    if (std::fabs(value) < 1e15)
        return decimals < 0 ? plain(value) : number(value, decimals);
    QString e = QString::number(value, 'e', 5); // "1.50000e+150"
    const qsizetype at = e.indexOf(QLatin1Char('e'));
    QString mantissa = e.left(at);
    while (mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    if (mantissa.endsWith(QLatin1Char('.')))
        mantissa.chop(1);
    mantissa.replace(QLatin1Char('.'), QLatin1Char(','));
    return mantissa + QLatin1Char('E') + e.mid(at + 1);
}

QString date(const QDate &value)
{
    if (!value.isValid())
        return QString();
    return twoDigits(value.day()) + QLatin1Char('/') + twoDigits(value.month()) + QLatin1Char('/')
           + QString::number(value.year()).rightJustified(4, QLatin1Char('0'));
}

QString time(const QTime &value)
{
    if (!value.isValid())
        return QString();
    return twoDigits(value.hour()) + QLatin1Char(':') + twoDigits(value.minute()) + QLatin1Char(':')
           + twoDigits(value.second());
}

QString dateTime(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    return date(value.date()) + QLatin1Char(' ') + time(value.time());
}

QDateTime toDateTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        // A date without a time becomes midnight, which value() shows as the date alone.
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        // Ten characters can only be a bare date here; an impossible one yields an invalid result.
        if (s.size() == 10)
            return QDateTime(QDate::fromString(s, Qt::ISODate), QTime(0, 0));
        QString iso = s;
        // Stored text has a blank between date and time, where ISO 8601 puts a 'T'.
        if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
            iso[10] = QLatin1Char('T');
        return QDateTime::fromString(iso, Qt::ISODateWithMs);
    }
    default:
        return QDateTime();
    }
}

namespace {

// "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss": the date of its first ten characters; invalid for
// any other form, which the general parser then reads.
QDate plainStoredDate(QStringView s)
{
    if (s.size() != 10 && s.size() != 19)
        return QDate();
    // A 'd' stands for a digit and other characters must match as they are. Ten-character text is
    // compared with the date part alone.
    static constexpr char kForm[] = "dddd-dd-dd dd:dd:dd";
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (kForm[i] == 'd' ? (c < u'0' || c > u'9') : c != static_cast<char16_t>(kForm[i]))
            return QDate();
    }
    const auto digits = [&](int at, int n) {
        int v = 0;
        for (int i = 0; i < n; ++i)
            v = v * 10 + (s[at + i].unicode() - u'0');
        return v;
    };
    // "24:00:00" is the next day's midnight to the general parser: left to it.
    if (s.size() == 19 && (digits(11, 2) > 23 || digits(14, 2) > 59 || digits(17, 2) > 59))
        return QDate();
    // QDate rejects days that do not exist, such as 30 February, and toDate then turns to the
    // general parser.
    return QDate(digits(0, 4), digits(5, 2), digits(8, 2));
}

} // namespace

QDate toDate(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    case QMetaType::QString: {
        const QString s = value.toString();
        const QDate d = plainStoredDate(QStringView(s).trimmed());
        // Text with milliseconds, for instance, fails the quick reader by its length and is parsed
        // here.
        return d.isValid() ? d : toDateTime(value).date();
    }
    default:
        return QDate();
    }
}

// Goes by the stored type, so a string of digits and a bool are not numbers.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString value(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return date(v.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight is taken to mean that no time was given, so a real midnight also shows as a
        // date alone.
        return dt.time() == QTime(0, 0) ? date(dt.date()) : dateTime(dt);
    }
    case QMetaType::QTime:
        return time(v.toTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return plain(v.toDouble());
    case QMetaType::QString: {
        // SQLite hands stored timestamps back as ISO text.
        if (isIsoTimestamp(v.toString())) {
            const QDateTime dt = toDateTime(v);
            // Text with the right shape but an impossible date falls through and is shown as
            // stored.
            if (dt.isValid())
                return dt.time() == QTime(0, 0) ? date(dt.date()) : dateTime(dt);
        }
        return v.toString();
    }
    // Integers end up here and get no thousands dots, just as plain() gives none to doubles.
    default:
        return v.toString();
    }
}

QString fromWindows1252(const QByteArray &bytes) { return Windows1252::decode(bytes); }

} // namespace zz::Format
