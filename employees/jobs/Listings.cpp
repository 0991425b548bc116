#include "employees/jobs/Listings.h"

#include "data/ReadSnapshot.h"
#include "employees/store/ListingsStore.h"

#include <QSet>

#include <vector>

namespace zz::employees {

using report::Row;
using report::VectorRowSource;

EmployeeKey employeeKey(const Row &row)
{
    return employeeKey(row.value(QStringLiteral("ESTABEL")).toInt(), row.value(QStringLiteral("CODIGO")).toInt());
}

const BaseSalary *ListingRows::salaryOf(const Row &employee) const
{
    const auto it = baseSalary.constFind(employeeKey(employee));
    return it == baseSalary.cend() ? nullptr : &*it;
}

int ListingRows::planOf(const Row &employee) const { return planRow.value(employeeKey(employee), -1); }

ListingRows readListingRows(Database &company, ListingKind kind, const ListingSelection &sel, const QString &year,
                            const QString &pathFoto)
{
    ListingRows rows;
    rows.kind = kind;
    rows.selection = sel;
    rows.pathFoto = pathFoto;
    // The employees, then their rows by the employees listed: both as they stood together,
    // whatever a colleague writes meanwhile.
    ReadSnapshot snapshot(company);
    QSet<EmployeeKey> listed;
    rows.employees = readListingEmployees(company, kind, sel, &listed);
    const bool training = kind == ListingKind::Complete && sel.list == CompleteList::Training;

    if (kind == ListingKind::Category || kind == ListingKind::CostCentre) {
        // Only the rows of a base-salary transaction: the rest is neither printed nor counted.
        // The family's transactions are read first and named in the query, so no plan joins
        // TRANS once per fixed row, whatever the tables' statistics say.
        const std::vector<int> transactions = baseSalaryTransactions(company);
        QHash<int, QString> family;
        for (const int t : transactions)
            family.insert(t, QStringLiteral("VB"));
        // Only what the salaries need, not kept as rows: nothing prints them.
        rows.baseSalary = baseSalaries(readSalaryRows(company, sel, transactions, listed), family);
    } else if (!training) {
        VectorRowSource fixed = readFixedRows(company, sel, listed);
        if (kind == ListingKind::Movements) {
            // One empty line under an employee without fixed transactions.
            QSet<EmployeeKey> withRows;
            for (int r = 0; r < fixed.rowCount(); ++r)
                withRows.insert(employeeKey(fixed.value(r, 0).toInt(), fixed.value(r, 1).toInt()));
            for (int r = 0; r < rows.employees.rowCount(); ++r) {
                const Row e(&rows.employees, r);
                if (!withRows.contains(employeeKey(e)))
                    fixed.addRow({e.value(QStringLiteral("ESTABEL")), e.value(QStringLiteral("CODIGO"))});
            }
        }
        rows.fixed = std::move(fixed);
    }

    if (kind == ListingKind::Complete && !training) {
        VectorRowSource plans = readPlanRows(company, sel, listed);
        // The sheet prints the first row of each plan.
        QList<int> firstRows;
        EmployeeKey last = 0;
        for (int r = 0; r < plans.rowCount(); ++r) {
            const EmployeeKey k = employeeKey(plans.value(r, 0).toInt(), plans.value(r, 1).toInt());
            if (!firstRows.isEmpty() && k == last)
                continue;
            last = k;
            rows.planRow.insert(k, static_cast<int>(firstRows.size()));
            firstRows << r;
        }
        if (firstRows.size() == plans.rowCount()) {
            rows.plans = std::move(plans);
        } else {
            QStringList names;
            for (int f = 0; f < plans.fieldCount(); ++f)
                names << plans.fieldName(f);
            VectorRowSource first(names);
            for (const int r : firstRows) {
                QVariantList v;
                for (int f = 0; f < names.size(); ++f)
                    v << plans.value(r, f);
                first.addRow(std::move(v));
            }
            rows.plans = std::move(first);
        }
        for (const QString &f : sheetLookupFields())
            readListingLookup(company, rows.lookups, f, year);
    }

    if (kind == ListingKind::Category || kind == ListingKind::CostCentre || kind == ListingKind::Movements)
        readListingLookup(company, rows.lookups, QStringLiteral("CATEGORIA"), year);
    if (kind == ListingKind::CostCentre)
        readListingLookup(company, rows.lookups, QStringLiteral("CCUSTO"), year);

    if (training)
        rows.training = readTrainingRows(company, sel, listed);
    return rows;
}

} // namespace zz::employees
