/*
 * Prepares the user's personnel rows for the annex and then builds the document from them. The two
 * functions share no memory, only the stored rows, so the rebuild must have succeeded before
 * buildAnnexA runs for the same user and year.
 */
#include "legalmaps/jobs/SingleReportAnnexA.h"

#include "legalmaps/jobs/PersonnelTablesRebuild.h"
#include "legalmaps/store/SingleReportStore.h"

namespace zz::legalmaps {

using namespace singlereport;

PersonnelTables rebuildSingleReportTables(Database &company, const QString &user, const QString &year,
                                          const PersonnelProgress &progress)
{
    PersonnelTables tables = rebuildPersonnelTables(company, {user, year, 6}, progress);
    // Changes the stored rows only; the tables returned still hold the figures from the rebuild.
    if (tables.complete())
        clearUnpaidHours(company, user, year);
    return tables;
}

SingleReportDocument buildAnnexA(Database &company, const QString &user, const QString &year,
                                 const SingleReportSettings &settings)
{
    const Frame frame = readFrame(company, year, settings);
    const WorkRows work = readWorkRows(company, user, year);
    if (QString stop = leftOutEstablishment(frame, work); !stop.isEmpty())
        return {stop, {}};

    // Both readers below fill this one object and the writer receives it with the employees, so it
    // must live until the document is made.
    Texts texts;
    const CodeTables tables = readCodeTables(company, texts);
    const Employees employees = readEmployees(company, texts, tables);
    const WorkerHours overtime = readWorkerOvertime(company, year);
    return writeAnnexA(frame, readPostalPlaces(company, frame.withEntity()), {work, employees, texts, overtime});
}

} // namespace zz::legalmaps
