// A fixed transaction's validity, the input its calculation code sends the cursor to, and
// the check of its dates.
#include "employees/core/FixedTransactionRules.h"

#include <gtest/gtest.h>

#include <utility>

// Checks three independent rules on plain values: the end date derived from a start, the input
// name chosen by calculation code, and the message for a pair of dates, where an empty message
// means valid.
TEST(FixedTransactionRules, ValidityLastsThreeHundredSixtyFiveDaysAndTheCursorFollowsTheCalculation)
{
    // The end is the start plus 365 days, so a span containing 29 February ends one calendar day
    // earlier.
    EXPECT_EQ(zz::employees::fixedTransactionEnd(QDate(2024, 2, 1)), QDate(2025, 1, 31));
    EXPECT_EQ(zz::employees::fixedTransactionEnd(QDate(2024, 3, 15)), QDate(2025, 3, 15));
    const std::pair<int, const char *> cursor[] = {{16, "HORAS"}, {8, "PERC"}, {20, "QTD"},
                                                   {5, ""},       {9, "DIAS"}, {1, "VALOR"}};
    for (const auto &[code, input] : cursor)
        EXPECT_EQ(zz::employees::inputForCalculation(code), QString::fromLatin1(input)) << code;
    const QDate d(2024, 3, 1);
    EXPECT_TRUE(zz::employees::checkValidity(d, d).isEmpty());
    EXPECT_EQ(zz::employees::checkValidity(d, d.addDays(-1)), zz::employees::kMsgLimiteDatas);
    EXPECT_EQ(zz::employees::checkValidity(std::nullopt, d), zz::employees::kMsgDataInvalida);
}
