#pragma once

// The earnings and deductions map's request, its columns and its outcome.
#include "reports/core/ReceiptSelectionRules.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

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

// The map column of a counted line, or -1: by the transaction's COLMAPAABONDESC, a code-23
// deduction of column 5 apart in 5A.
int earningsColumnOf(int mapColumn, const QString &tipo, int calculo);

// An employee's month situation by establishment, number, year and month.
inline quint64 situationKey(int estabel, int codigo, int year, int month)
{
    return (quint64(quint32(estabel)) << 40) ^ (quint64(quint32(codigo)) << 16) ^ (quint64(year) << 4) ^ quint64(month);
}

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
