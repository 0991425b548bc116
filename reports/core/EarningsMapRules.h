#pragma once

// The earnings and deductions map's request, its columns and its outcome.
#include "reports/core/ReceiptSelectionRules.h"

#include <QString>
#include <QStringList>

#include <array>

namespace zz::reports {

inline const QString kEarningsMapProgram = QStringLiteral("SALP061");
inline const QString kEarningsMapCopy = QStringLiteral("Original");

// The ten amounts of a map row, in the order of the chart rows.
enum EarningsColumn {
    Col1,
    Col2,
    Col3,
    Col4,
    Col5,
    Col5A,
    ColCaixa,
    ColIrs,
    ColIrsExtra,
    ColSindicato,
    kEarningsColumns
};

struct EarningsMapRequest
{
    QString user;
    ReceiptSelection selection;
    bool chart = false; // "Gráfico ?"
};

struct EarningsMapResult
{
    bool done = false;                            // reached the end and wrote the user's rows
    QString stop;                                 // the message of the stop when not done
    int receipts = 0;                             // receipts of the selection
    int rows = 0;                                 // map rows written
    QStringList notes;                            // employees whose absences in hours could not be turned into days
    std::array<double, kEarningsColumns> chart{}; // the chart totals (when asked)
};

} // namespace zz::reports
