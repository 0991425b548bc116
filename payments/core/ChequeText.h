#pragma once

// What a cheque form shows of an amount and a date: the amount in Portuguese words and
// the boxes of the figure, the cents and the date. Taken from whole cents and the date
// itself, never from the machine's locale.

#include <QDate>
#include <QString>

#include <array>

namespace zz::payments {

// The amount in words, upper case, currency words always plural, filled with twelve "="
// while it has at most 118 characters: 1500.00 -> "MIL QUINHENTOS  EUROS ============".
// Empty for a negative amount or one of more than 10 whole digits (no cheque takes it).
QString ExtensoRout(qint64 cents);

struct ChequeBoxes
{
    std::array<QString, 8> integer; // right-aligned digits, "-" before them; all empty beyond 8 digits
    std::array<QString, 2> cents;   // tenths and hundredths
    std::array<QString, 8> date;    // y y y y m m d d
};

ChequeBoxes chequeBoxes(qint64 cents, const QDate &date);

} // namespace zz::payments
