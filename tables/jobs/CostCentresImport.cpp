/*
 * Copies a year's accounting centres into the payroll database in two passes. The first checks
 * every row and throws on the first bad one, before the transaction is opened; the second inserts
 * the centres whose code is not there yet and counts them.
 */
#include "tables/jobs/CostCentresImport.h"

#include "data/Database.h"
#include "platform/Error.h"
#include "tables/store/CostCentresStore.h"

#include <utility>

namespace zz::tables {

ImportResult importAccountingCentres(Database &accounting, Database &payroll, const QString &year,
                                     const std::function<void(int percent)> &progress)
{
    const std::vector<AccountingCentre> rows = accountingCentres(accounting, year);
    // Every value must fit before anything is written.
    for (const AccountingCentre &r : rows) {
        // A code made only of spaces counts as missing; a null one does too, since it reads as
        // empty text.
        if (r.code.toString().trimmed().isEmpty())
            throw Error(QStringLiteral("Há um centro de custo da contabilidade sem código: nada foi importado."));
        const std::pair<const char *, QVariant> numbers[] = {
            {"Sector", r.sector}, {"Departamento", r.depart}, {"Grau", r.level}};
        // Null is allowed and skipped. Otherwise the value must read as a whole number within a
        // smallint: 32767 passes, 32768 refuses the import.
        for (const auto &[what, value] : numbers) {
            if (value.isNull())
                continue;
            bool ok = false;
            const qlonglong n = value.toLongLong(&ok);
            if (!ok || n < -32768 || n > 32767)
                throw Error(
                    QStringLiteral("Centro de custo %1: %2 %3 não cabe na tabela (até 32767): nada foi importado.")
                        .arg(r.code.toString(), QString::fromUtf8(what), value.toString()));
        }
    }

    ImportResult result;
    result.read = static_cast<int>(rows.size());
    Transaction t(payroll);
    // Read once, then kept up to date in memory by the loop.
    QSet<QString> present = centreCodes(payroll, year);
    CentreInsert insert(payroll);
    int done = 0;
    for (const AccountingCentre &r : rows) {
        const QString code = r.code.toString();
        if (!present.contains(code)) {
            insert.add(year, r);
            // Remembering the new code makes a second accounting row with the same code a skip
            // instead of a duplicate insert.
            present.insert(code);
            ++result.added;
        }
        ++done;
        // The division is safe because the loop runs only when there are rows. The product is
        // taken in 64 bits so a large count cannot overflow; row 2 of 3 reports 66.
        if (progress)
            progress(static_cast<int>(static_cast<qint64>(done) * 100 / result.read));
    }
    // An exception in the loop, including one thrown by `progress`, leaves before this point, so
    // the commit is never reached.
    t.commit();
    return result;
}

} // namespace zz::tables
