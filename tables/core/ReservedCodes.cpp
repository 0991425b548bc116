/*
 * Maps social security regimes to reserved row numbers, recognises the whole reserved set and
 * words the refusals. socialSecurityRow and isSocialSecurityRow share the two bases below and must
 * change together. Both refusal texts draw the list of codes from the same constants.
 */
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
    // Tested before adding, so the sum cannot overflow: the largest regime that fits is
    // 2147383647.
    if (regime > std::numeric_limits<int>::max() - kHighRegimes)
        return std::nullopt;
    return kHighRegimes + regime;
}

bool isSocialSecurityRow(qint64 trsnro)
{
    // The high range starts at 100011, because regimes 1 to 10 use 991 to 1000 and never give
    // 100001 to 100010. The 64-bit parameter lets a code beyond int compare as it is, without
    // being cut down.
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

namespace {
// What the reserved rows hold, said once for the window and the runs.
QString whyReserved()
{
    return QStringLiteral("os mapas por centro de custo e o ficheiro SAP guardam os descontos legais (Segurança "
                          "Social, IRS, sobretaxa e sindicato) nas linhas %1")
        .arg(reservedCodesText());
}
} // namespace

QString reservedCodeRefusal(qint64 code)
{
    return QStringLiteral("O código %1 está reservado: %2. Escolha outro código.").arg(code).arg(whyReserved());
}

QString reservedCodeOnReceipt(qint64 code, const QString &employee, int receipt, qint64 lineCode)
{
    // A line that goes under another transaction names both codes, so the clerk can find the line
    // on the receipt and see which code stopped the run.
    const QString line =
        lineCode == code
            ? QStringLiteral("a linha da transacção %1 tem").arg(code)
            : QStringLiteral("a linha da transacção %1 lança-se na transacção %2, que tem").arg(lineCode).arg(code);
    return QStringLiteral("%1, recibo Nº %2: %3 um código reservado (%4). Nada foi gravado.")
        .arg(employee)
        .arg(receipt)
        .arg(line, whyReserved());
}

} // namespace zz::tables
