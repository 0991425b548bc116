#pragma once

#include "legalmaps/core/SingleReportRules.h"

#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::legalmaps {

// The cover sheet of the year: the company's figures and the year's absence hours by reason.
// Query errors throw.
SingleReportDocument buildAnnexZero(Database &company, const QString &year, const SingleReportSettings &settings);

} // namespace zz::legalmaps
