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

} // namespace zz::NumberText
