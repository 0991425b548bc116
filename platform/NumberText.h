#pragma once

#include <QString>

#include <optional>

// Numbers typed by people or read from a sheet cell, the inverse of Format for input:
// "8,5", "8.5", "-3", "+2" (spaces around are ignored). No grouping, no exponent:
// "1.234,5" or "1e3" is no number, so a mistyped value is refused rather than guessed.
namespace zz::NumberText {

// A decimal number with at most one separator ("," or "."); nullopt otherwise.
std::optional<double> toNumber(const QString &text);
// A whole number, optionally signed, digits only; nullopt otherwise (also on overflow).
std::optional<qint64> toWhole(const QString &text);

// The refusals of a typed text, one wording for every window.
QString notANumber(const QString &text);      // "'abc' não é um número válido"
QString notAWholeNumber(const QString &text); // "'1,5' não é um número inteiro válido"
// "'40000' não é um valor válido: o intervalo permitido é de 1 até 32767"
QString outOfRange(const QString &text, double low, double high);
// The refusal of an emptied input whose field cannot be empty.
QString required();

} // namespace zz::NumberText
