#pragma once

// The cheques' sheets: three receipts to a sheet, the first sheet starting where the clerk
// says its paper is free, and the limit of the next cheque's number.

#include <QList>
#include <QString>

#include <array>

namespace zz::payments {

struct ChequeSheet
{
    int pagNro = 0;
    std::array<int, 3> aviso{};
};

// "Não pode exceder os 9 números ..." for a next-cheque text longer than 9 characters.
QString checkNextCheque(const QString &text);

// The sheets a start position ("1", "2" or "3") and the receipts give.
QList<ChequeSheet> layoutSheets(const QList<int> &recNros, const QString &startPosition);

} // namespace zz::payments
