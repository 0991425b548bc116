/*
 * Turns a social security regime into the row number of its withheld amounts, recognises withheld
 * rows by number and words the refusal of a transaction coded on one.
 */
#include "reports/core/WithheldRows.h"

#include <limits>

namespace zz::reports {

namespace {
constexpr int kLowRegimes = 990;
constexpr int kHighRegimes = 100000;
} // namespace

std::optional<int> socialSecurityRow(int regime)
{
    if (regime < 1)
        return std::nullopt;
    // Regimes 1 to 10 land on 991 to 1000 and larger ones start at 100011, so regime 11 gives
    // 100011 and no two share a row.
    if (regime <= 10)
        return kLowRegimes + regime;
    // Tested before adding, since the sum could overflow int.
    if (regime > std::numeric_limits<int>::max() - kHighRegimes)
        return std::nullopt;
    return kHighRegimes + regime;
}

bool isSocialSecurityRow(int trsnro)
{
    // 100010 is no such row: regime 10 already sits on 1000.
    return (trsnro > kLowRegimes && trsnro <= kLowRegimes + 10) || trsnro > kHighRegimes + 10;
}

bool isWithheldRow(int trsnro)
{
    switch (trsnro) {
    case kTrsIrs:
    case kTrsIrsExtra:
    case kTrsIrsLiberal:
    case kTrsIrsExtraLiberal:
    case kTrsUnion:
        return true;
    default:
        return isSocialSecurityRow(trsnro);
    }
}

QString reservedCodesText()
{
    return QStringLiteral("%1 a %2, %3, %4, %5, %6 e %7")
        .arg(kLowRegimes + 1)
        .arg(kLowRegimes + 10)
        .arg(kTrsIrs)
        .arg(kTrsIrsExtra)
        .arg(kTrsIrsLiberal)
        .arg(kTrsIrsExtraLiberal)
        .arg(kTrsUnion);
}

QString reservedTransactionRefusal(int trsnro)
{
    return QStringLiteral("A transacção %1 tem um código reservado às linhas de descontos legais (%2): "
                          "os seus valores juntar-se-iam aos desses descontos. Processe os seus movimentos "
                          "numa transacção de outro código.")
        .arg(trsnro)
        .arg(reservedCodesText());
}

} // namespace zz::reports
