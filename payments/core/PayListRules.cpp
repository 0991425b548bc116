/*
 * Decides which receipts a cash or transfer list pays, on values alone. choosePaid goes through
 * the receipts once, filling paid and leftOut, or stops at the first error; payListTotal and
 * inAccountOrder take rows of the kind it puts in paid, and leftOutMessage words its leftOut.
 */
#include "payments/core/PayListRules.h"

#include "platform/Months.h"
#include "platform/Nib.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace zz::payments {

namespace {
const QString kMsgMesInvalido = QStringLiteral("Mês Inválido");
const QString kMsgMesEncerrado = QStringLiteral("Este Mês já foi Encerrado");
} // namespace

QString payTypeCode(PayType t) { return t == PayType::Transfer ? QStringLiteral("T") : QStringLiteral("D"); }

QString checkMonth(int month, int open)
{
    // The range is tested first, so month 0 is refused even when open is 0 as well.
    if (month < 1 || month > 12)
        return kMsgMesInvalido;
    if (month != open)
        return kMsgMesEncerrado;
    return QString();
}

QString leftOutMessage(const QList<LeftOut> &leftOut)
{
    if (leftOut.isEmpty())
        return QString();
    QStringList lines{QStringLiteral("Recibos não incluídos (forma de pagamento alterada no funcionário) :")};
    for (const LeftOut &l : leftOut) {
        // The last arg() takes two texts and fills %3 and %4 in one pass, so a "%" inside a
        // payment method is not read as a marker.
        lines << QStringLiteral("Func.Nº : %1  Recibo Nº : %2  Forma Pag. Recibo : %3  Forma Pag. Funcionário : %4")
                     .arg(l.funcNro)
                     .arg(l.recNro)
                     .arg(l.receiptMethod, l.employeeMethod.isEmpty() ? QStringLiteral("-") : l.employeeMethod);
    }
    return lines.join(QLatin1Char('\n'));
}

QString rightTrimmed(const QString &s)
{
    // Leading blanks stay, unlike with trimmed(), and so count against the 21 characters of an
    // account.
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

PayListSelection choosePaid(const std::vector<PayListReceipt> &recs, PayType type, const Progress &progress)
{
    PayListSelection s;
    const bool transfer = type == PayType::Transfer;
    s.receipts = static_cast<int>(recs.size());
    const QString own = payTypeCode(type);
    QSet<int> seen;
    int done = 0;
    PercentSteps percent(progress, s.receipts);
    for (const PayListReceipt &r : recs) {
        if (!r.found) {
            // On an error, paid and leftOut keep what earlier receipts put there, so a caller must
            // look at error first.
            s.error = QStringLiteral("Funcionário Inexistente ") + QString::number(r.funcNro);
            return s;
        }
        // The account is checked by the employee's method now, before the net is looked at, so a
        // bad NIB stops the list even on a receipt with net 0.
        if (transfer && r.empMethod == QLatin1String("T")) {
            const QString conta = rightTrimmed(r.conta);
            const Nib::Check c = Nib::check(conta);
            if (conta.size() != 21 || c == Nib::Check::NotTwentyOneDigits || c == Nib::Check::Empty) {
                s.error = QStringLiteral("Nº de Digitos do NIB Errado, Func.Nº : ") + QString::number(r.funcNro);
                return s;
            }
            if (c == Nib::Check::BadCheckDigits) {
                s.error = QStringLiteral("NIB Inválido (dígitos de controlo), Func.Nº : ") + QString::number(r.funcNro);
                return s;
            }
        }
        const bool employeeHere = r.empMethod == own;
        // Cash: a cheque receipt is paid by cheque whatever the employee's method now.
        const bool receiptElsewhere = !transfer && r.recMethod == QLatin1String("C");
        if (employeeHere && !receiptElsewhere) {
            if (r.net > 0 && !seen.contains(r.funcNro)) {
                seen.insert(r.funcNro);
                s.paid.push_back({r.funcNro, r.nome, rightTrimmed(r.conta), Money::roundCents(r.net)});
            }
        } else if (r.net > 0 && (r.recMethod == own || employeeHere)) {
            // On a cash list, a "D" receipt whose employee is now "T" is named, and so is a "C"
            // receipt of a "D" employee. A "T" receipt of a "C" employee does not concern this
            // list and is not named.
            s.leftOut.push_back({r.recNro, r.funcNro, r.recMethod, r.empMethod});
        }
        percent.step(++done);
    }
    return s;
}

Money::Amount payListTotal(const QList<PaidEmployee> &paid)
{
    Money::Amount total = 0;
    for (const PaidEmployee &p : paid)
        total += p.valor;
    return total;
}

QList<PaidEmployee> inAccountOrder(QList<PaidEmployee> paid)
{
    // Accounts compare as text, not as numbers. The list came in by value, so the caller's own
    // keeps its order.
    std::stable_sort(paid.begin(), paid.end(),
                     [](const PaidEmployee &a, const PaidEmployee &b) { return a.nib < b.nib; });
    return paid;
}

QString transferObservation(const QDate &dataProc)
{
    return QStringLiteral("%1/%2").arg(dataProc.year()).arg(Format::monthName(dataProc.month()).left(3));
}

} // namespace zz::payments
