#pragma once

#include "data/UserWorkRows.h"
#include "reports/core/EarningsMapRules.h"
#include "reports/store/ReceiptSelectionStore.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// The earnings and deductions map's reads and writes: the closed receipts of a selection with
// their lines and what the map prints of their employees, and the user's rows of MAPAMAS,
// MAPADET and MAPAIMPR (one copy, "Original") with ten chart rows in SALDOS on request. The
// run is reports/jobs/EarningsMap.
namespace zz::reports {

// Gives MAPAMAS and MAPADET their user key on an older database.
void ensureEarningsMapTables(Database &company);

// What the map reads, each table once.
struct EarningsMapInput
{
    struct Employee
    {
        QString name;
        QVariant category;
        double weeklyHours = 0;
        int weeklyDays = 0;
    };
    struct Trans
    {
        QString tipo;
        QString mapas;
        int column = 0;
        int calculo = 0;
    };
    struct Situation
    {
        bool inactive = false; // FUNCSITEMPR.ACTUAL "N"
        QString designation;
    };
    struct Line
    {
        int trsnro = 0;
        QString tipo, family, unit; // the line's own copies
        double qtd = 0, abono = 0, desconto = 0;
    };
    struct Receipt
    {
        int recnro = 0;
        int estabel = 0;
        int employee = 0;
        QString tipoFunc;
        QByteArray stored; // DATA as stored, for the order
        QDate date;
        double withheld[4] = {0, 0, 0, 0}; // CAIXA, IRS, IRS_EXTRA, SINDICATO
        std::vector<Line> lines;
    };

    QHash<int, Employee> employees;
    QHash<quint64, Situation> situations; // by situationKey
    QHash<int, QString> categories;
    QHash<int, Trans> transactions;
    std::vector<Receipt> receipts; // in the run's order
};

// The receipts and their lines come by one ordered query and the reference rows are read once.
EarningsMapInput readEarningsMap(Database &company, const ReceiptSelection &selection);

// Replaces the user's map and copy rows and, given the chart totals, the chart rows, in one
// transaction.
void writeEarningsMap(Database &company, const QString &user, const std::vector<WorkRows> &tables,
                      const std::optional<std::array<double, kEarningsColumns>> &chart);

} // namespace zz::reports
