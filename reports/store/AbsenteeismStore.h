#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace zz {
class Database;
}

// Absenteeism by cost centre: a month's closed receipts of one establishment classed line by
// line by the absence rule (payroll/core/AbsenceRule, variant kAbsenteeism) into the user's rows
// of ABSENTMAS (one per cost centre and "TOTAIS") and ABSENTDET (one per cost centre and
// transaction), which CostCentreAbsenteeismReport prints.
namespace zz::reports {

struct AbsenteeismSelection
{
    QString year;
    int month = 0;
    int establishment = 0;
};

struct AbsenteeismResult
{
    bool done = false;          // reached the end and wrote the user's rows
    QString stop;               // the message of the stop when not done
    int receipts = 0;
    std::vector<int> noWeeklyHours;   // employees whose day and month lines counted 0 hours
};

inline const QString kTotaisDesign = QStringLiteral("Totais da Empresa");

// Gives ABSENTMAS and ABSENTDET their user key; a database made before holds only a past
// run there, so the tables are made again.
void ensureAbsenteeismTables(Database &company);

// Runs the analysis for `user`. Receipts and lines come by one ordered query, the reference
// rows are read once and the rows summed in memory; at the end the user's rows of both
// tables are replaced in one transaction. A stop (employee, cost centre or transaction
// missing) writes nothing: the user's previous analysis stays.
AbsenteeismResult runAbsenteeism(Database &company, const QString &user, const AbsenteeismSelection &selection,
                                 const std::function<void(int percent)> &progress = {});

// "O Funcionário n não tem horas semanais definidas ...", a line per employee.
QString noWeeklyHoursText(const std::vector<int> &employees);

} // namespace zz::reports
