#pragma once

// The company's time-clock parameters (PARRELPONTO row 1), read for both clock imports;
// their rules are in payroll/core/ClockParametersRules.

#include "payroll/core/ClockParametersRules.h"

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// Row 1, or nullopt when the company has none.
std::optional<ClockParameters> readClockParameters(Database &company);

} // namespace zz::payroll
