#pragma once

// The absenteeism analysis's selection, its outcome and the texts it shows.
#include <QString>

#include <vector>

namespace zz::reports {

struct AbsenteeismSelection
{
    QString year;
    int month = 0;
    int establishment = 0;
};

struct AbsenteeismResult
{
    bool done = false; // reached the end and wrote the user's rows
    QString stop;      // the message of the stop when not done
    int receipts = 0;
    std::vector<int> noWeeklyHours; // employees whose day and month lines counted 0 hours
};

inline const QString kTotaisDesign = QStringLiteral("Totais da Empresa");

// Whether the analysis leaves a transaction family out (base pay, complements, the
// holiday and Christmas subsidies, meal allowance, others).
bool absenteeismSkipsFamily(const QString &family);

// "O Funcionário n não tem horas semanais definidas ...", a line per employee.
QString noWeeklyHoursText(const std::vector<int> &employees);

} // namespace zz::reports
