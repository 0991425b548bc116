#pragma once

// The cost-centre map's ranges, the rows it numbers and its outcome.
#include <QString>

namespace zz::reports {

inline constexpr int kSelectionTotal = 99999999;
inline const QString kSelectionTotalName = QStringLiteral("TOTAIS SELECCAO");

struct CostCentreEarningsSelection
{
    QString year;
    int month = 0;
    int establishment1 = 1, establishment2 = kSelectionTotal;
    int employee1 = 0, employee2 = kSelectionTotal;
    QString centre1; // at most 10 characters
    QString centre2 = QStringLiteral("ZZZZZZZZZZ");
};

struct CostCentreEarningsResult
{
    bool done = false; // reached the end and wrote the user's rows
    QString stop;      // the message of the stop when not done
    int receipts = 0;  // receipts of the month in the establishment and employee ranges
    int taken = 0;     // of them, inside the cost-centre range
};

// Whether a cost centre lies inside the range, comparing character codes (as the map
// always has, whatever the database's collation).
bool centreInRange(const QString &centre, const QString &from, const QString &to);

} // namespace zz::reports
