// The money type: exact ten-thousandths, ties to even between steps, cents half away from
// zero when stored, withholdings cut to euros; and the rounding of doubles agreeing with it.
#include "platform/Amount.h"
#include "platform/Error.h"
#include "platform/Money.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zz::Money;

namespace {

constexpr Amount kStep[] = {10000, 1000, 100, 10, 1};

// Half away from zero on an exact amount, worked out apart from the type: the quotient is
// exact enough in long double that a tie is exactly .5 and nothing else comes near it.
Amount expectedRounding(Amount a, int decimals)
{
    const Amount step = kStep[decimals];
    return static_cast<Amount>(std::roundl(static_cast<long double>(a) / step)) * step;
}

} // namespace

TEST(Amount, StepsTiesToEvenStorageHalfAwayWithholdingTruncated)
{
    // Between steps: to ten-thousandths, a tie to the even one.
    EXPECT_EQ(fromUnits(0.5L), 0);
    EXPECT_EQ(fromUnits(1.5L), 2);
    EXPECT_EQ(fromUnits(2.5L), 2);
    EXPECT_EQ(fromUnits(-2.5L), -2);
    EXPECT_EQ(amountOf(12.345), 123450); // the float 12.3449999... reads as 12.3450
    // Storage: cents, half away from zero.
    EXPECT_EQ(roundCents(123450), 123500);
    EXPECT_EQ(roundCents(-123450), -123500);
    EXPECT_EQ(roundCents(123449), 123400);
    EXPECT_DOUBLE_EQ(stored(123450), 12.35);
    EXPECT_EQ(roundTo(1234565, 3), 1234570);
    // The integer rounding of amounts agrees with the shared rounding of their decimal value.
    for (int decimals = 0; decimals <= 3; ++decimals) {
        for (Amount a = -250000; a <= 250000; a += 5) {
            ASSERT_EQ(roundTo(a, decimals), amountOf(zz::Money::round(toDouble(a), decimals)))
                << a << " to " << decimals;
            ASSERT_EQ(roundTo(a, decimals), expectedRounding(a, decimals)) << a << " to " << decimals;
        }
        for (Amount a : {Amount(99999999995000), Amount(-99999999995000), Amount(123456789012345)})
            EXPECT_EQ(roundTo(a, decimals), amountOf(zz::Money::round(toDouble(a), decimals))) << a;
    }
    // Withholdings: whole euros toward zero.
    EXPECT_EQ(truncateEuros(1234560), 1230000);
    EXPECT_EQ(truncateEuros(-1234560), -1230000);
}

// Doubles read from the database round through the amount when their decimal fits it, and
// through their decimal text otherwise: both ways give the same figures and texts.
TEST(Amount, RoundingOfDoublesAgreesOnBothSidesOfTheExactRange)
{
    struct Case
    {
        double value;
        int decimals;
        const char *fixed;
        qint64 units;
    };
    const Case cases[] = {
        {1.005, 2, "1.01", 101}, // four places: the amount decides
        {-1.005, 2, "-1.01", -101},
        {0.125, 2, "0.13", 13},
        {-0.004, 2, "0.00", 0}, // never "-0.00"
        {-0.005, 2, "-0.01", -1},
        {0.00005, 4, "0.0001", 1}, // five places: the text decides
        {0.00004999, 4, "0.0000", 0},
        {2.675, 2, "2.68", 268},
        {1234.5, 0, "1235", 1235},
        {-1234.5, 0, "-1235", -1235},
        {9999999999.9995, 2, "10000000000.00", 1000000000000},      // the top of the amount's range
        {9999999999.99995, 4, "10000000000.0000", 100000000000000}, // five places: the text decides
        {99999999999.995, 2, "100000000000.00", 10000000000000},    // past it
        {1.15 * 3, 1, "3.5", 35},                                   // noise of a sum does not decide
    };
    for (const Case &c : cases) {
        EXPECT_EQ(toFixed(c.value, c.decimals), QString::fromLatin1(c.fixed)) << c.value;
        EXPECT_EQ(toUnits(c.value, c.decimals), c.units) << c.value;
        EXPECT_EQ(zz::Money::round(c.value, c.decimals), QString::fromLatin1(c.fixed).toDouble()) << c.value;
    }
    // Every amount of a range, as a double, rounds and writes as its exact rule says.
    for (int decimals = 0; decimals <= 4; ++decimals) {
        for (Amount a = -30000; a <= 30000; a += 7) {
            const Amount r = expectedRounding(a, decimals);
            ASSERT_EQ(zz::Money::round(toDouble(a), decimals), toDouble(r)) << a << " to " << decimals;
            ASSERT_EQ(toUnits(toDouble(a), decimals), r / kStep[decimals]) << a << " to " << decimals;
            ASSERT_EQ(toFixed(toDouble(a), decimals), QString::number(toDouble(r), 'f', decimals)) << a;
        }
    }
}

// An amount never wraps: at its range it is exact, past it (or not a number) it is refused.
TEST(Amount, AValueBeyondTheRangeIsRefusedNotWrapped)
{
    EXPECT_EQ(fromUnits(static_cast<long double>(kMaxAmount)), kMaxAmount);
    EXPECT_EQ(fromUnits(-static_cast<long double>(kMaxAmount)), -kMaxAmount);
    EXPECT_EQ(amountOf(99999999999.9999), kMaxAmount - 1);
    EXPECT_EQ(amountOf(-100000000000.0), -kMaxAmount);
    for (double beyond :
         {100000000000.0001, -100000000000.0001, 1e15, 7.8e19, -7.8e19, 1e300, std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        try {
            const Amount a = amountOf(beyond);
            ADD_FAILURE() << beyond << " became " << a;
        } catch (const zz::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Valor fora dos limites"))) << beyond;
        }
    }
    // A product that passes the range is refused too, not cut to 64 bits.
    EXPECT_THROW(fromUnits(units(kMaxAmount) * 2), zz::Error);
}

// The refusal writes the value as the clerk reads numbers, says what a value that is no number
// is, never spells out hundreds of digits, and names where the value came from.
TEST(Amount, TheRangeRefusalWritesTheValueInTheSystemsFormat)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, const char *> cases[] = {
        {108461538620.68, "Valor fora dos limites: 108.461.538.620,68 (o máximo é 100.000.000.000,00)"},
        {-250000000000.5, "Valor fora dos limites: -250.000.000.000,50 (o mínimo é -100.000.000.000,00)"},
        {100000000000.0001, "Valor fora dos limites: 100.000.000.000,0001 (o máximo é 100.000.000.000,00)"},
        {999999999999999.0, "Valor fora dos limites: 999.999.999.999.999,00 (o máximo é 100.000.000.000,00)"},
        {1.5e150, "Valor fora dos limites: 1,5E+150 (o máximo é 100.000.000.000,00)"},
        {-1e308, "Valor fora dos limites: -1E+308 (o mínimo é -100.000.000.000,00)"},
        {std::numeric_limits<double>::quiet_NaN(), "Valor fora dos limites: não é um número"},
        {inf, "Valor fora dos limites: infinito"},
        {-inf, "Valor fora dos limites: -infinito"},
    };
    for (const auto &[value, text] : cases) {
        try {
            amountOf(value);
            ADD_FAILURE() << value << " taken";
        } catch (const RangeError &e) {
            EXPECT_EQ(e.message().toStdString(), std::string(text)) << value;
        }
    }

    // The place is put before the refusal, the outer one first; the value stays.
    try {
        fromUnits(units(kMaxAmount) * 2);
        ADD_FAILURE() << "taken";
    } catch (const RangeError &e) {
        const RangeError named = e.within(QStringLiteral("IRSDET, coluna VALOR2")).within(QStringLiteral("Tabela 3"));
        EXPECT_EQ(named.message(), QStringLiteral("Tabela 3, IRSDET, coluna VALOR2: Valor fora dos limites: "
                                                  "200.000.000.000,00 (o máximo é 100.000.000.000,00)"));
        EXPECT_EQ(named.value(), e.value());
    }
}
