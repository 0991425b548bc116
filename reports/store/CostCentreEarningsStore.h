#pragma once

#include "data/UserWorkRows.h"
#include "reports/core/CostCentreEarningsRules.h"
#include "reports/core/ReceiptSelectionRules.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace zz {
class Database;
} // namespace zz

// The cost-centre earnings map's reads and writes: a month's closed receipts of the employees
// (never liberal professionals) inside ranges of establishment and employee with their lines,
// and the user's rows of FOLHAFERMAS and FOLHAFERDET. The run is reports/jobs/CostCentreEarnings.
namespace zz::reports {

// Gives FOLHAFERMAS and FOLHAFERDET their user key on an older database.
void ensureCostCentreEarningsTables(Database &company);

// What the map reads, each table once.
struct CostCentreEarningsInput
{
    struct Employee
    {
        QString name;
        QString centre;
        int regime = 0;
    };
    struct Trans
    {
        QString tipo;
        QString designation;
    };
    struct Line
    {
        int trsnro = 0;
        double abono = 0, desconto = 0;
    };
    struct Receipt
    {
        int recnro = 0;
        int estabel = 0;
        int employee = 0;
        QByteArray stored;                 // DATA as stored, for the order
        double withheld[4] = {0, 0, 0, 0}; // CAIXA, IRS, IRS_EXTRA, SINDICATO
        std::vector<Line> lines;
    };

    QHash<quint64, Employee> employees; // by employeeKey
    QHash<int, Trans> transactions;
    std::vector<Receipt> receipts; // in the run's order
};

// Receipts and their lines come by one ordered query and the reference rows are read once.
CostCentreEarningsInput readCostCentreEarnings(Database &company, const CostCentreEarningsSelection &selection);

// Replaces the user's rows of both tables with the run's, in one transaction.
void writeCostCentreEarnings(Database &company, const QString &user, const std::vector<WorkRows> &tables);

} // namespace zz::reports
