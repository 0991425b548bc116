#pragma once

#include "platform/report/Report.h"

#include <QString>

namespace zz::report {

// The page footer of the listings: a rule, the footer text (element "Rodape") with the
// date and time on its right, then "Empresa : " with the company name (element
// "Empresa") and "Página :" with the page number. Lays it out from `top` in the
// report's page footer band, grown to top + 12 mm where it is lower.
void addPageFooter(Report &rep, double width, const QString &footerText, const QString &companyName,
                   double top = 0);

} // namespace zz::report
