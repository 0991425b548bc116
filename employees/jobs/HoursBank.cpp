/*
 * Checks the two transactions of the bank of hours and writes its movements. Each insertion,
 * alteration or deletion calls ActSaldos after its own write and before the commit, because one
 * changed movement shifts the running balances after it. The hours come in as a positive figure,
 * and signedHours gives them their sign by the movement's type.
 */
#include "employees/jobs/HoursBank.h"

#include "data/Database.h"
#include "data/StoredRow.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "employees/store/HoursBankStore.h"
#include "platform/Error.h"
#include "platform/Format.h"

namespace zz::employees {

QString checkHoursTransactions(Database &company, int debit, int credit, HoursTransactions *out)
{
    // Each read only when the checks before it passed, as the register opens.
    std::optional<TransactionKind> debitKind, creditKind;
    if (debit != 0 && credit != 0) {
        debitKind = transactionKind(company, debit);
        // The credit transaction is looked up only once the debit is a "D"; otherwise creditKind
        // stays empty, which here means not read rather than unknown.
        if (debitKind && debitKind->tipo == QLatin1String("D"))
            creditKind = transactionKind(company, credit);
    }
    const QString message = hoursTransactionsMessage(debit, debitKind, credit, creditKind);
    // An empty message has to mean that both kinds were found, since their names are dereferenced
    // here. On a refusal *out stays untouched.
    if (message.isEmpty() && out)
        *out = HoursTransactions{debit, credit, debitKind->name, creditKind->name};
    return message;
}

void insertHoursMovement(Database &company, const HoursKey &key, const QString &designacao, const QString &tipo,
                         double hours)
{
    // Written as a negation so that NaN is refused along with zero and negative hours.
    if (!(hours > 0))
        throw Error(kMsgIntroduzaHoras);
    Transaction tc(company);
    // No movement under an employee a colleague deleted or renumbered since the window read him.
    holdEmployee(company, key.estabel, key.codigo);
    if (hoursMovementExists(company, key))
        throw Error(duplicateHoursMessage(tipo));
    insertHoursRow(company, key, designacao, tipo, hours, signedHours(tipo, hours));
    ActSaldos(company, key.estabel, key.codigo);
    tc.commit();
}

void alterHoursMovement(Database &company, const HoursKey &key, double hours)
{
    if (!(hours > 0))
        throw Error(kMsgIntroduzaHoras);
    Transaction tc(company);
    // The type comes from the stored row, not from the caller, so an alteration cannot flip the
    // sign. An empty type is taken as the row being gone.
    const QString tipo = storedHoursType(company, key);
    if (tipo.isEmpty())
        throw RowGone(QStringLiteral("O movimento de %1 do funcionário %2").arg(Format::date(key.data)).arg(key.codigo),
                      QStringLiteral("FUNCBANCOHORAS"));
    updateHoursRow(company, key, hours, signedHours(tipo, hours));
    ActSaldos(company, key.estabel, key.codigo);
    tc.commit();
}

void deleteHoursMovement(Database &company, const HoursKey &key)
{
    Transaction tc(company);
    deleteHoursRow(company, key);
    ActSaldos(company, key.estabel, key.codigo);
    tc.commit();
}

void ActSaldos(Database &company, int estabel, int codigo)
{
    // Reads the rows again inside the caller's transaction, so the movement just written or
    // deleted is already reflected in the balances.
    writeHoursBalances(company, estabel, codigo, hoursBalanceChanges(hoursBalanceRows(company, estabel, codigo)));
}

} // namespace zz::employees
