#include "reports/core/WithheldRows.h"

#include <limits>

namespace zz::reports {

namespace {
constexpr int kLowRegimes = 990;
constexpr int kHighRegimes = 100000;
} // namespace

std::optional<int> socialSecurityRow(int regime)
{
    if (regime <= 10)
        return kLowRegimes + regime;
    if (regime > std::numeric_limits<int>::max() - kHighRegimes)
        return std::nullopt;
    return kHighRegimes + regime;
}

bool isSocialSecurityRow(int trsnro)
{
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

} // namespace zz::reports
