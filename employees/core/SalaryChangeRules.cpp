#include "employees/core/SalaryChangeRules.h"

#include "platform/Money.h"

namespace zz::employees {

std::optional<Money::Amount> raisedSalary(Money::Amount valor, double perc, Money::Amount amount)
{
    if (!(perc > 0) && amount <= 0)
        return std::nullopt;
    if (amount > 0)
        return Money::roundCents(valor + amount);
    // A typed percentage: the raised value is brought to cents once, on its decimal value, so
    // no rounding between the product and the sum moves a cent.
    const double v = Money::toDouble(valor);
    return Money::amountOf(Money::round(v * perc / 100 + v, 2));
}

SalaryTotals salaryTotals(Money::Amount monthlySum)
{
    SalaryTotals t;
    t.monthly = Money::roundCents(monthlySum);
    if (t.monthly > 0) {
        t.annual = t.monthly * 14;
        t.x14by11 = Money::fromUnits(Money::units(t.monthly) * 14 / 11);
    }
    return t;
}

QStringList salaryNoticeLog(const QString &util, const QDateTime &now, const SalarySelection &sel)
{
    return {QStringLiteral("----Inicio------"),
            QString(),
            util + QStringLiteral(" em : ") + now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
            QStringLiteral(".Alteração e simulação de Remunerações (Funcionários) "),
            QStringLiteral("Do Funcionário Nº : ") + QString::number(sel.codigo1),
            QStringLiteral("Ao Funcionário Nº : ") + QString::number(sel.codigo2),
            QString(),
            QStringLiteral("------Fim------")};
}

} // namespace zz::employees
