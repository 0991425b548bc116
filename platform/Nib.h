#pragma once

#include <QString>

// The Portuguese bank identification number (NIB): 21 digits whose last two are check
// digits, chosen so that the whole number modulo 97 is 1. Shared by the banks window and
// the employee register.
namespace zz::Nib {

inline const QString kMsgNot21Digits = QStringLiteral("O Nib digitado não contém 21 Digitos");
inline const QString kMsgCheckDigits = QStringLiteral("O Nib digitado não é válido (dígitos de controlo)");

enum class Check { Ok, Empty, NotTwentyOneDigits, BadCheckDigits };

Check check(const QString &nib);
// The check digits (00..97) of the first 19 digits; -1 when they are not 19 digits.
int checkDigits(const QString &first19);
// Why a NIB typed by a clerk is refused, or an empty text when it passes (an empty NIB
// passes: not every bank or employee has one).
QString problem(const QString &nib);

// An IBAN whose check digits hold (ISO 13616, modulo 97); blanks are ignored.
bool ibanValid(const QString &iban);

} // namespace zz::Nib
