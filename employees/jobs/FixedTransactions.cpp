/*
 * Saves and deletes an employee's fixed transactions, each write sharing one transaction with its
 * change-log entry. A save refuses bad input before the transaction opens, then holds the
 * employee, compares the stored row with the wanted mode, and only then writes row and log. A
 * throw on the way leaves before the commit, so neither is kept without the other. The log's
 * subject goes back to the caller for the notice.
 */
#include "employees/jobs/FixedTransactions.h"

#include "data/Database.h"
#include "employees/store/ChangeLogStore.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "employees/store/FixedTransactionsStore.h"
#include "platform/Error.h"

namespace zz::employees {

std::optional<QString> saveFixedTransaction(Database &company, const FixedTransaction &r, bool inserting,
                                            const ChangeAuthor &author)
{
    if (r.trsnro == 0)
        throw Error(kMsgCodigoInvalidoTrs);
    if (r.estabel == 0 || r.codigo == 0)
        throw Error(kMsgSemFuncionario);
    // Whichever date was typed last, the pair is checked here.
    const QString dates = checkValidity(r.datIni, r.datFim);
    if (!dates.isEmpty())
        throw Error(dates);

    Transaction tx(company);
    // The employee held first: a colleague's delete cannot come between this check and the row.
    if (!employeeHeld(company, r.estabel, r.codigo))
        throw Error(kMsgSemFuncionario);
    // The optional tells whether the row exists, the QVariant inside is its stored value. It is
    // read before the write because the log needs the old value.
    const std::optional<QVariant> stored = storedFixedValue(company, r.estabel, r.codigo, r.trsnro);
    const bool exists = stored.has_value();
    const QVariant valorAntes = exists ? *stored : QVariant();
    if (inserting && exists)
        throw Error(kMsgTrsExiste);
    if (!inserting && !exists)
        throw Error(kMsgTrsInexistente);
    const std::optional<QString> nome = fixedRowEmployeeName(company, r.estabel, r.codigo);
    if (!nome)
        throw Error(kMsgSemFuncionario);

    // The copies come from the row's own transaction, read now.
    const std::optional<TransactionCopies> copies = transactionCopies(company, r.trsnro);
    // An update may go on without copies, so that a row whose transaction has left TRANS can still
    // be saved; an insert dereferences them below and must stop here.
    if (!copies && inserting)
        throw Error(kMsgTrsInexistente);
    // Both ends are stored as midnight: a validity up to 31 March ends at 31 March 00:00.
    const QDateTime start(*r.datIni, QTime(0, 0));
    const QDateTime end(*r.datFim, QTime(0, 0));
    if (inserting)
        insertFixedRow(company, r, *copies, start, end);
    else
        updateFixedRow(company, r, copies, start, end);
    Change change;
    // An update counts as ValueChanged even when only the dates moved; before and after go along
    // so that an equal value can be told apart.
    change.kind = inserting ? ChangeKind::Inserted : ChangeKind::ValueChanged;
    change.estabel = r.estabel;
    change.codigo = r.codigo;
    change.name = *nome;
    change.trsnro = r.trsnro;
    change.before = valorAntes;
    change.after = r.valor;
    const std::optional<QString> logged = writeChangeLog(company, author, change);
    tx.commit();
    return logged;
}

bool deleteFixedTransaction(Database &company, int estabel, int codigo, int trsnro, const ChangeAuthor &author,
                            std::optional<QString> *logged)
{
    if (logged)
        logged->reset();
    Transaction tx(company);
    // Read before the delete, since the log entry needs the name and value that go with the row.
    const std::optional<FixedRowToDelete> row = fixedRowToDelete(company, estabel, codigo, trsnro);
    if (!row)
        return false;
    Change change;
    change.kind = ChangeKind::Deleted;
    change.estabel = estabel;
    change.codigo = codigo;
    change.name = row->nome;
    change.trsnro = trsnro;
    change.after = row->valor;
    const int n = deleteFixedRow(company, estabel, codigo, trsnro);
    std::optional<QString> subject;
    // Without a deleted row there is no log entry, and the caller gets an empty subject and false.
    if (n > 0)
        subject = writeChangeLog(company, author, change);
    tx.commit();
    // Handed over only after the commit, so the caller holds no subject for a deletion that
    // failed.
    if (logged)
        *logged = subject;
    return n > 0;
}

} // namespace zz::employees
