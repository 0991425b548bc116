#pragma once

// Closing the open month of a year: PARGER.ULTMES moves one month forward, never past
// December. Only ULTMES is written, and only while it still holds the month the clerk
// saw, so a closing made meanwhile elsewhere is refused instead of being closed twice.

#include "payments/store/MonthClosingStore.h"

#include <QString>

#include <functional>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

inline const QString kMsgMonthClosed = QStringLiteral("MÊS ENCERRADO, Prima Qualquer Tecla para Continuar");
inline const QString kMsgClosedElsewhere = QStringLiteral("O Mês já foi encerrado por outro utilizador");
inline const QString kMsgOpenReceipts = QStringLiteral("Existem Recibos por Fechar no Mês !!! Mês não Encerrado");
inline const QString kMsgPendingMovements = QStringLiteral("Existem Movimentos por Processar no Mês !!! Encerrar ?");

struct MonthClosing
{
    enum class Outcome {
        Closed,          // the month shown is closed: `month` is the new open month
        December,        // the month shown is 12: nothing to do
        ClosedElsewhere, // the stored month is no longer the one shown: `month` is the stored one
        OpenReceipts,    // refused: `openReceipts` receipts of the month are not closed
        Cancelled,       // the clerk kept the month open for its pending movements
        NoParameters,    // the year has no parameters row
    };
    Outcome outcome = Outcome::Cancelled;
    int month = 0;
    int openReceipts = 0;
};

// Closes `shownMonth` of `year`. Refuses while the month has open receipts; asks
// `closeWithPendingMovements` (true: close anyway) when it has unprocessed movements.
// Database errors rise as DbError, with nothing written.
MonthClosing closeMonth(Database &company, const QString &year, int shownMonth,
                        const std::function<bool()> &closeWithPendingMovements);

} // namespace zz::payments
