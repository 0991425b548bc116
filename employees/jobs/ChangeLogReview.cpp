/*
 * Marks one change-log entry seen and approves its employee when that was the last one unseen,
 * with the check, the mark and the approval in one transaction.
 */
#include "employees/jobs/ChangeLogReview.h"

#include "data/Database.h"
#include "employees/store/ChangeLogReviewStore.h"
#include "employees/store/EmployeeRegisterStore.h"

namespace zz::employees {

MarkResult markLogEntrySeen(Database &company, int empNro, const QString &viewer, const QString &entryUtil, int detail,
                            const QDateTime &now)
{
    Transaction tx(company);
    const std::optional<LogEntryState> entry = readLogEntry(company, empNro, entryUtil, detail);
    if (!entry || entry->seen)
        return MarkResult::AlreadySeen;
    markLogEntry(company, empNro, viewer, entryUtil, detail, now);
    if (!employeeExists(company, entry->estabel, entry->entidade)) {
        // Committed here because the mark must stay although there is no employee to approve.
        tx.commit();
        return MarkResult::EmployeeMissing;
    }
    // Counted after the mark within the same transaction, so the entry just seen no longer counts.
    if (unseenLogEntries(company, empNro, entry->estabel, entry->entidade) == 0)
        approveEmployee(company, entry->estabel, entry->entidade);
    tx.commit();
    return MarkResult::Marked;
}

} // namespace zz::employees
