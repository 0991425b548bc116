/*
 * Gathers the year's absence and overtime figures and hands them, with the company frame, to the
 * writer that forms the cover sheet.
 */
#include "legalmaps/jobs/SingleReportAnnexZero.h"

#include "legalmaps/store/SingleReportStore.h"

namespace zz::legalmaps {

using namespace singlereport;

SingleReportDocument buildAnnexZero(Database &company, const QString &year, const SingleReportSettings &settings)
{
    const Frame frame = readFrame(company, year, settings);
    AnnexZeroFigures figures;
    figures.reasons = readAbsenceReasons(company, year);
    // The same reader serves both kinds of absence: true for paid, false for unpaid.
    figures.paid = readAbsenceHours(company, year, true);
    figures.unpaid = readAbsenceHours(company, year, false);
    figures.overtime = readYearOvertime(company, year);
    return writeAnnexZero(frame, readPostalPlaces(company, frame.withEntity()), figures);
}

} // namespace zz::legalmaps
