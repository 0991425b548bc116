#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

// Text for people, written the Portuguese way whatever the machine's locale:
// "1.234,56", "05/03/2024", "14:07:09". Text for files and XML uses Money::toFixed.
namespace zz::Format {

// Thousands grouped with '.', decimals after ',' , rounded by Money::round:
// number(1234.565, 2) -> "1.234,57"; never "-0,00".
QString number(double value, int decimals);
// Money with the system's two decimals: "1.234,56".
inline QString money(double value) { return number(value, 2); }
// A plain number: no grouping, only the decimals it has (up to 15 significant
// digits): 8.5 -> "8,5", 40 -> "40", 0.1 + 0.2 -> "0,3".
QString plain(double value);
// A number as a refusal writes it: number(value, decimals), or plain(value) for negative
// decimals, while it has at most 15 whole digits; past that as a spreadsheet shows it,
// "1,5E+150", never hundreds of digits; "não é um número", "infinito" or "-infinito" for
// what is no number.
QString refusedNumber(double value, int decimals);

QString date(const QDate &value);         // "05/03/2024"; "" when invalid
QString time(const QTime &value);         // "14:07:09"
QString dateTime(const QDateTime &value); // "05/03/2024 14:07:09"

// A value read from a database or a dataset, as people read it: dates as dates
// (a timestamp at midnight as a date only), doubles as plain numbers, null as "".
// Text that is exactly an ISO timestamp ("2024-03-05 00:00:00", how SQLite returns
// stored dates) reads as the date it holds, so both backends print alike.
QString value(const QVariant &value);
// True for a value held as a number (any integer or floating type).
bool isNumber(const QVariant &value);
// True for "2024-03-05", "2024-03-05 14:07:09" (and milliseconds).
bool isIsoTimestamp(const QString &text);
// The date a stored value holds (QDate, QDateTime or ISO text); invalid otherwise.
QDateTime toDateTime(const QVariant &value);
// The date alone: the same date as toDateTime(value).date(), read straight from a date or
// from stored text, with no trip through local time (which reads the time zone each time).
QDate toDate(const QVariant &value);

// Text of files written on Windows: Windows-1252 bytes.
QString fromWindows1252(const QByteArray &bytes);

} // namespace zz::Format
