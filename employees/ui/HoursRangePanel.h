#pragma once

// The establishment and employee range of the bank-of-hours windows on the shared range
// panel: rows 0 and 1 of the window's grid, the hours windows' messages, and the window's
// range kept in step with the fields.

#include "employees/store/HoursBankStore.h"
#include "shell/ui/RangePanel.h"

class QGridLayout;
class QLineEdit;
class QWidget;

namespace zz {

class FieldWatch;

namespace employees {

RangePanel *addHoursRange(QWidget *form, QGridLayout *grid, FieldWatch *watch, RangePanel::CompanyOf company);
// The first values: the establishments' bounds (1 and 1 when there is none), the lowest
// and highest employee number within them.
void startHoursRange(const RangePanel &panel, EmployeeRange &range);
void showHoursRange(const RangePanel &panel, const EmployeeRange &range);
// The exit of one of the four fields, its value taken into `range`: false when refused or
// sent back.
bool checkHoursRange(const RangePanel &panel, QLineEdit *field, EmployeeRange &range);

} // namespace employees
} // namespace zz
