// What the employee listings' reports share: how they are printed (ListingPrint), their
// fonts and width, the page header with the ranges, the page footer, and the texts of a few
// columns. When exporting each report leaves out its page furniture so a saved file holds
// little more than the data rows.
#pragma once

#include "employees/jobs/Listings.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace zz::employees {

struct ListingPrint
{
    QString companyName;
    QString footerText;
    bool exporting = false; // ListagemExcel
    QDateTime printedAt;    // invalid: now
    // Filled with the messages of the listing (cost centres missing from the year's table).
    QStringList *messages = nullptr;
};

namespace listing {

inline const report::Font kTitle{QStringLiteral("Arial"), 12, true};
inline const report::Font kHead{QStringLiteral("Arial"), 8, true};
inline const report::Font kBody{QStringLiteral("Arial"), 8};
inline constexpr double kWidth = 190.0;

// Title, order caption, the ranges and (033, 035, 032) the situation.
void pageHeader(report::Report &rep, const QString &title, const ListingRows &rows, bool situation, bool exporting);
void pageFooter(report::Report &rep, const ListingPrint &print);
// The report's print time, when the caller fixed one.
void start(report::Report &rep, const ListingPrint &print);
// The empty model of a listing with no rows.
report::PageModel nothing(const QString &title);
QString categoryOf(const ListingRows &rows, const report::Row &r);
QString dateText(const QVariant &v);
report::Element &right(report::Element &e);

} // namespace listing

} // namespace zz::employees
