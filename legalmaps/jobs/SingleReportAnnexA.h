#pragma once

#include "legalmaps/core/PersonnelTablesRules.h"
#include "legalmaps/core/SingleReportRules.h"

#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::legalmaps {

// The personnel tables rebuild with six columns, then no paid hours on the rows of the year
// without base pay. A failure leaves the rows as the rebuild left them.
PersonnelTables rebuildSingleReportTables(Database &company, const QString &user, const QString &year,
                                          const PersonnelProgress &progress = {});

// The personnel table of the year from the user's QUADPESSOALDET rows (rebuilt first by
// rebuildSingleReportTables). A missing employee, code, date or establishment entity stops it.
SingleReportDocument buildAnnexA(Database &company, const QString &user, const QString &year,
                                 const SingleReportSettings &settings);

} // namespace zz::legalmaps
