#include "tables/core/ReservedCodes.h"

#include <limits>

namespace zz::tables {

namespace {
constexpr int kLowRegimes = 990;
constexpr int kHighRegimes = 100000;
} // namespace

std::optional<int> socialSecurityRow(int regime)
{
    if (regime < 1)
        return std::nullopt;
    if (regime <= 10)
        return kLowRegimes + regime;
    if (regime > std::numeric_limits<int>::max() - kHighRegimes)
        return std::nullopt;
    return kHighRegimes + regime;
}

bool isSocialSecurityRow(qint64 trsnro)
{
    return (trsnro > kLowRegimes && trsnro <= kLowRegimes + 10)
           || (trsnro > kHighRegimes + 10 && trsnro <= std::numeric_limits<int>::max());
}

bool isReservedCode(qint64 code)
{
    switch (code) {
    case kTrsIrs:
    case kTrsIrsExtra:
    case kTrsIrsLiberal:
    case kTrsIrsExtraLiberal:
    case kTrsUnion:
        return true;
    default:
        return isSocialSecurityRow(code);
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

QString reservedCodeRefusal(qint64 code)
{
    return QStringLiteral("O código %1 está reservado: os mapas por centro de custo e o ficheiro SAP guardam os "
                          "descontos legais (Segurança Social, IRS, sobretaxa e sindicato) nas linhas %2. "
                          "Escolha outro código.")
        .arg(code)
        .arg(reservedCodesText());
}

} // namespace zz::tables
