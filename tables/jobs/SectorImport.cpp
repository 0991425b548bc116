/*
 * Reads the year's accounting codes, checks them all, then adds the ones payroll lacks through a
 * single prepared insert. The check loop ends before the transaction opens, so a refused code
 * leaves payroll untouched. The set of known codes is read inside the transaction and grows with
 * the inserts.
 */
#include "tables/jobs/SectorImport.h"

#include "data/Database.h"
#include "platform/Error.h"
#include "tables/store/SectorImportStore.h"

namespace zz::tables {

ImportResult importAccountingCodes(Database &accounting, Database &payroll, AccountingImport which, const QString &year,
                                   const std::function<void(int percent)> &progress)
{
    if (which != AccountingImport::Sectores && which != AccountingImport::Depart)
        throw Error(QStringLiteral("Esta tabela não se importa da contabilidade."));

    const std::vector<AccountingCode> rows = accountingCodes(accounting, which, year);
    for (const AccountingCode &r : rows) {
        bool ok = false;
        const qlonglong n = r.code.toLongLong(&ok);
        if (r.code.isNull() || !ok || n < -32768 || n > 32767)
            throw Error(QStringLiteral("O código %1 da contabilidade não cabe no código da tabela (até 32767): "
                                       "nada foi importado.")
                            .arg(r.code.isNull() ? QStringLiteral("(vazio)") : r.code.toString()));
    }

    ImportResult result;
    result.read = static_cast<int>(rows.size());
    Transaction t(payroll);
    QSet<qlonglong> present = payrollCodes(payroll, which);
    CodeInsert insert(payroll, which);
    int done = 0;
    for (const AccountingCode &r : rows) {
        // The conversion needs no check here, for the first loop refused whatever does not
        // convert.
        const qlonglong n = r.code.toLongLong();
        if (!present.contains(n)) {
            insert.add(n, r.design.left(25));
            // A code repeated among the accounting rows is then skipped the second time.
            present.insert(n);
            ++result.added;
        }
        ++done;
        // Widened to 64 bits before the multiplication; the divisor is at least 1 inside this
        // loop. Row 1 of 3 gives 33.
        if (progress)
            progress(static_cast<int>(static_cast<qint64>(done) * 100 / result.read));
    }
    t.commit();
    return result;
}

} // namespace zz::tables
