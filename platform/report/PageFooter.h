#pragma once

#include "platform/report/Report.h"

#include <QString>

#include <optional>

namespace zz::report {

// The page footer of the listings: a rule, the footer text (element "Rodape") with
// "Data : " and the date and time on its right, then "Empresa : " with the company name
// (element "Empresa") and "Página :" with the page number. Lays it out from `top` in the
// report's page footer band, grown to top + 12 mm where it is lower. With
// `headerPageNumberTop` the page number goes instead to the right of the page header, as
// "Página : n" at that height.
void addPageFooter(Report &rep, double width, const QString &footerText, const QString &companyName, double top = 0,
                   std::optional<double> headerPageNumberTop = std::nullopt);

} // namespace zz::report
