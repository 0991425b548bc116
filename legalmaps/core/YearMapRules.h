#pragma once

// The rules of the yearly maps on the year's receipts as read: the IRS incidence of a line and
// the rows the IRS map and the income declaration keep per employee, in cents.
#include "platform/Amount.h"

#include <QString>

#include <array>

namespace zz::legalmaps {

// The IRS incidence of one receipt line of a subject transaction: an earning less its
// exempt part (nothing when the exempt part reaches the earning; compared in cents), a
// deduction subtracted, anything else nothing.
Money::Amount irsIncidence(const QString &tipo, Money::Amount abono, Money::Amount desconto, Money::Amount exempt);

namespace yearmap {

// An employee's key in the runs' tables: establishment and number.
inline qint64 employeeKey(int estabel, int funcnro)
{
    return (static_cast<qint64>(estabel) << 32) | static_cast<quint32>(funcnro);
}

// Twelve months and the year, in cents.
using Months = std::array<qint64, 13>;

// An employee's row of the IRS map (IRSMAS).
struct IrsMapRow
{
    int estabel = 0;
    int funcnro = 0;
    QString name;
    Months irs{}, incidence{}, surtax{}, surtaxIncidence{};
};

// An employee's row of the income declaration (DECLREND).
struct IncomeDeclarationRow
{
    int estabel = 0;
    int funcnro = 0;
    qint64 incidence = 0, irs = 0, caixa = 0, sindicato = 0, surtax = 0; // cents
};

} // namespace yearmap
} // namespace zz::legalmaps
