#pragma once

#include <QString>

// Month names as the maps and the receipts print them.
namespace zz::Format {

// "Janeiro" .. "Dezembro"; "" outside 1..12.
QString monthName(int month);
// "Março/2024".
QString monthOfYear(int month, int year);
// The header line of the monthly maps: "Referente ao Mês : Março/2024".
QString referenceMonth(int month, int year);

} // namespace zz::Format
