/*
 * Checks the 21-digit NIB, its two check digits and the IBAN form against known numbers. The
 * digits computed from a 19-digit body are also fed back into the check, so the computing and the
 * checking sides must agree.
 */
#include "platform/Nib.h"

#include <gtest/gtest.h>

using namespace zz;

TEST(Nib, TwentyOneDigitsWithCheckDigits)
{
    struct Case
    {
        const char *nib;
        // A reference, so each row points at an existing message object; the empty one is the
        // local declared before the table.
        const QString &message;
    };
    const QString none;
    const Case cases[] = {
        {"", none},
        {"000201231234567890154", none},
        {"003506510000000000061", none},
        {"000201231234567890155", Nib::kMsgCheckDigits},
        {"100201231234567890154", Nib::kMsgCheckDigits},  // a digit changed in the bank part
        {"00020123123456789015", Nib::kMsgNot21Digits},   // 20 digits
        {"0002012312345678901540", Nib::kMsgNot21Digits}, // 22 digits
        {"ABCDEFGHIJKLMNOPQRSTU", Nib::kMsgNot21Digits},  // 21 letters
        {"0002 0123 1234567890154", Nib::kMsgNot21Digits},
        {"00020123123456789015 ", Nib::kMsgNot21Digits},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Nib::problem(QString::fromLatin1(c.nib)), c.message) << c.nib;
    // Empty input yields no message, as a good number does, but the check itself still tells the
    // two apart.
    EXPECT_EQ(Nib::check(QString()), Nib::Check::Empty);
}

TEST(Nib, CheckDigitsOfTheFirstNineteen)
{
    // 54 and 61 are the endings of the valid numbers in the test above; a body of 18 digits gives
    // -1.
    EXPECT_EQ(Nib::checkDigits(QStringLiteral("0002012312345678901")), 54);
    EXPECT_EQ(Nib::checkDigits(QStringLiteral("0035065100000000000")), 61);
    EXPECT_EQ(Nib::checkDigits(QStringLiteral("000201231234567890")), -1);
    // Every pair the routine computes makes a NIB that passes.
    for (const char *body : {"9999999999999999999", "0000000000000000000", "1234567890123456789"}) {
        const QString b = QString::fromLatin1(body);
        // Padding to two places keeps the length at 21 when the check number is below 10.
        const QString nib = b + QStringLiteral("%1").arg(Nib::checkDigits(b), 2, 10, QLatin1Char('0'));
        EXPECT_EQ(Nib::check(nib), Nib::Check::Ok) << body;
    }
}

TEST(Nib, IbanCheckDigits)
{
    // Unlike the NIB, an IBAN may be grouped with spaces and may hold letters after the country
    // code.
    struct Case
    {
        const char *iban;
        bool valid;
    } cases[] = {{"PT50000201231234567890154", true},
                 {"PT50 0002 0123 1234 5678 9015 4", true},
                 {"GB82WEST12345698765432", true},
                 {"PT50000201231234567890155", false},
                 {"PT51000201231234567890154", false},
                 {"PT50-0002", false},
                 {"", false}};
    for (const Case &c : cases)
        EXPECT_EQ(zz::Nib::ibanValid(QString::fromLatin1(c.iban)), c.valid) << c.iban;
}
