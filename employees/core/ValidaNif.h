#pragma once

#include <QString>

// The Portuguese tax number (NIF) check of the employee register.
namespace zz::employees {

// True when every character is a decimal digit; true for an empty text.
bool SoDigitos(const QString &text);

// Nine digits, the first 1..9, the last the check digit of the first eight (weights 9..2,
// modulo 11; a remainder of 0 or 1 gives 0).
bool ValidaNif(const QString &nif);

} // namespace zz::employees
