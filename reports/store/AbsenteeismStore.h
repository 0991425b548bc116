#pragma once

#include "data/UserWorkRows.h"
#include "reports/core/AbsenteeismRules.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace zz {
class Database;
} // namespace zz

// The absenteeism analysis's reads and writes: the month's closed receipts of one
// establishment with what classes their lines, and the user's rows of ABSENTMAS and
// ABSENTDET, which CostCentreAbsenteeismReport prints. The run is reports/jobs/Absenteeism.
namespace zz::reports {

// Gives ABSENTMAS and ABSENTDET their user key; a database made before holds only a past
// run there, so the tables are made again.
void ensureAbsenteeismTables(Database &company);

// What the analysis reads, each table once.
struct AbsenteeismInput
{
    struct Employee
    {
        QString costCentre;
        double horasSemana = 0;
        int diasSemana = 0;
        int centre = -1; // in `centres`, -1 when the code is not there
    };
    struct Trans
    {
        QString tipo;
        QString family;
        int calculo = 0;
        QString designacao;
        bool skipped = false; // a family the analysis leaves out
    };
    struct Centre
    {
        QString code;
        QString design;
        quint32 index = 0; // 0 is "TOTAIS"
    };
    struct Line
    {
        int trsnro = 0;
        double abono = 0, desconto = 0, qtd = 0;
        QString unidade;
    };
    struct Receipt
    {
        int recnro = 0;
        int estabel = 0;
        int employee = 0;
        int diasUteis = 0;
        QByteArray stored; // DATA as stored, for the order
        std::vector<Line> lines;
    };

    QHash<int, Employee> employees; // of the establishment, each with his centre found once
    std::vector<Centre> centres;    // the year's
    QHash<int, Trans> transactions;
    std::vector<Receipt> receipts; // in the run's order
};

// Receipts and lines come by one ordered query, the reference rows are read once.
AbsenteeismInput readAbsenteeism(Database &company, const AbsenteeismSelection &selection);

// Replaces the user's rows of ABSENTMAS and ABSENTDET with the run's, in one transaction.
void writeAbsenteeism(Database &company, const QString &user, const std::vector<WorkRows> &tables);

} // namespace zz::reports
