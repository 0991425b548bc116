#pragma once

#include "data/UserWorkRows.h"
#include "reports/core/CostCentreDistributionRules.h"
#include "reports/store/ReceiptSelectionStore.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

namespace zz {
class Database;
} // namespace zz

// The cost-centre distribution's reads and writes: the year's reference rows, the closed
// receipts of a selection with their lines, and the user's rows of CCUSTOMAS (one per cost
// centre) and CCUSTODET (one per cost centre and transaction or tax), read by the accounting
// map and the SAP posting file. The run is reports/jobs/CostCentreDistribution.
namespace zz::reports {

// Gives the two work tables their user key (UTIL, first key column). A database made
// before it holds only a past run there: the tables are made again.
void ensureCostCentreTables(Database &company);

// What the distribution reads, each table once.
struct DistributionInput
{
    struct Employee
    {
        QString costCentre;
        bool hasSituation = false;
        int situation = 0;
        QString situationText;
        int regime = 0;
        QString kind; // FUNC.TIPOFUNC
    };
    struct Trans
    {
        QString tipo;
        int calculo = 0;
        QString designacao;
        QString family;  // AGRUPATRANS
        QString account; // CONTABCRE
        QString subject; // MAPCXA_SN: "N" when not subject to social security
    };
    struct Regime
    {
        QString designacao;
        double employerRate = 0;
    };
    struct Centre
    {
        QString code;
        QString design;
        quint32 index = 0; // 0 is "TOTAIS"
        QString interface; // the accounting system's code of the centre
    };
    // One receipt as the ordered query gives it.
    struct Receipt
    {
        int recnro = 0;
        int employee = 0;
        QString kind; // RECIBOMAS.TIPOFUNC
        double caixa = 0, incidence = 0, irs = 0, irsExtra = 0, union_ = 0;
        struct Line
        {
            int trsnro = 0;
            double abono = 0, desconto = 0;
        };
        std::vector<Line> lines;
    };

    // The year's reference rows.
    QHash<int, Employee> employees;
    QSet<int> situations;
    QHash<QString, Centre> centres; // by centreKey
    QHash<int, Trans> transactions;
    QHash<int, Regime> regimes;
    int vencBase = 0;
    int estagio = 0;
    int vencEstrg = 0;

    std::vector<Receipt> receipts; // in the run's order, each one's lines by transaction
};

// The year's reference rows of the selection.
DistributionInput readDistributionLookups(Database &company, const ReceiptSelection &selection);
// The receipts with their lines, into `input` (its employees read).
void readDistributionReceipts(Database &company, const ReceiptSelection &selection, DistributionInput &input);

// Replaces the user's rows of CCUSTOMAS and CCUSTODET with the run's, in one transaction (or
// inside the caller's open one).
void writeDistribution(Database &company, const QString &user, const std::vector<WorkRows> &tables);

} // namespace zz::reports
