/*
 * Validates bank account numbers by their remainder modulo 97, taken digit by digit so that
 * numbers too long for any integer type still fit. One check classifies a typed number and the
 * refusal text is chosen from its result; the IBAN test runs its own loop because letters count
 * there too.
 */
#include "platform/Nib.h"

namespace zz::Nib {

namespace {
bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The number the digits spell, modulo 97, without ever holding it whole.
int mod97(const QString &digits)
{
    int r = 0;
    for (QChar c : digits)
        r = (r * 10 + (c.unicode() - '0')) % 97;
    return r;
}
} // namespace

int checkDigits(const QString &first19)
{
    if (first19.size() != 19 || !allDigits(first19))
        return -1;
    // Remainder 1 gives 100 % 97 = 3 and so 95; the full number then leaves 195 % 97 = 1, as check
    // requires. Results run from 2 to 98.
    return 98 - (mod97(first19) * 100) % 97;
}

Check check(const QString &nib)
{
    if (nib.isEmpty())
        return Check::Empty;
    if (nib.size() != 21 || !allDigits(nib))
        return Check::NotTwentyOneDigits;
    return mod97(nib) == 1 ? Check::Ok : Check::BadCheckDigits;
}

QString problem(const QString &nib)
{
    switch (check(nib)) {
    case Check::Ok:
    case Check::Empty:
        return QString();
    case Check::NotTwentyOneDigits:
        return kMsgNot21Digits;
    case Check::BadCheckDigits:
        return kMsgCheckDigits;
    }
    return QString();
}

bool ibanValid(const QString &iban)
{
    QString s = iban;
    s.remove(QLatin1Char(' '));
    if (s.size() < 5 || s.size() > 34)
        return false;
    const QString moved = s.mid(4) + s.left(4);
    int r = 0;
    for (QChar c : moved) {
        const ushort u = c.toUpper().unicode();
        // A letter stands for two digits (A is 10, Z is 35), hence the step of 100.
        if (u >= '0' && u <= '9')
            r = (r * 10 + (u - '0')) % 97;
        else if (u >= 'A' && u <= 'Z')
            r = (r * 100 + (u - 'A' + 10)) % 97;
        else
            return false;
    }
    return r == 1;
}

} // namespace zz::Nib
