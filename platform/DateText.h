#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Dates typed by people: "1/2/1980" or "01/02/1980" (day, month, a four-digit year).
// Anything else (an impossible day, a partial date, letters) is no date, so a mistyped
// value is refused rather than guessed.
namespace zz::DateText {

// The date of `text` (spaces around ignored); nullopt when it is none.
std::optional<QDate> toDate(const QString &text);
// True when nothing but spaces and slashes is typed: the field is being emptied.
bool isBlank(const QString &text);
// The refusal of a text that is no date: "'31/02/2024' não é uma data válida".
QString notADate(const QString &text);

} // namespace zz::DateText
