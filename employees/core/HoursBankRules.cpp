/*
 * Holds the arithmetic and checks of the bank of hours: the debit and credit transactions are
 * checked as a pair, typed hours become a signed amount, and the rows' signed amounts add up to a
 * running balance.
 */
#include "employees/core/HoursBankRules.h"

#include "platform/NumberText.h"

namespace zz::employees {

QString hoursTransactionsMessage(int debit, const std::optional<TransactionKind> &debitKind, int credit,
                                 const std::optional<TransactionKind> &creditKind)
{
    if (debit == 0)
        return kMsgDebitoNaoParametrizado;
    // Both codes are tested before either kind, so a missing credit code is reported ahead of a
    // debit transaction not found.
    if (credit == 0)
        return kMsgCreditoNaoParametrizado;
    if (!debitKind)
        return kMsgDebitoNaoParametrizado;
    if (debitKind->tipo != QLatin1String("D"))
        return kMsgDebitoMalParametrizado;
    if (!creditKind)
        return kMsgCreditoNaoParametrizado;
    if (creditKind->tipo != QLatin1String("A"))
        return kMsgCreditoMalParametrizado;
    return QString();
}

std::optional<double> validHours(const QString &text)
{
    const std::optional<double> n = NumberText::toNumber(text.trimmed());
    // The negated test refuses NaN along with 0 and negatives.
    if (!n || !(*n > 0))
        return std::nullopt;
    return n;
}

double signedHours(const QString &tipo, double hours) { return tipo == QLatin1String("D") ? -hours : hours; }

QString duplicateHoursMessage(const QString &tipo)
{
    return tipo == QLatin1String("D") ? kMsgJaExisteDebito : kMsgJaExisteCredito;
}

std::vector<HoursBalanceChange> hoursBalanceChanges(const std::vector<HoursBalanceRow> &rows)
{
    std::vector<HoursBalanceChange> changes;
    double balance = 0;
    for (const HoursBalanceRow &r : rows) {
        // Amounts 8, -3 and 2 with stored balances 8, 4 and null give 8, 5 and 7, so the last two
        // rows are returned.
        balance += r.real;
        // Only the rows whose balance moved are written again.
        if (r.saldo.isNull() || r.saldo.toDouble() != balance)
            changes.push_back(HoursBalanceChange{r.data, r.trsnro, balance});
    }
    return changes;
}

} // namespace zz::employees
