// The cheque's amount in words and in boxes, and its sheets of three.
#include "payments/core/ChequeText.h"
#include "payments/core/ChequeLayout.h"

#include <QDate>
#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

using namespace zz::payments;

// The words carry their own spaces and are joined as they are, so a case also fixes the spacing.
// The cases come in near pairs where the wording turns: 100 euros is CEM but 101 is CENTO UM, 101
// has no E but 101000 has one, and 1500 starts with MIL, not UM MIL.
TEST(ChequeWords, EveryAmountInWordsAndInItsBoxes)
{
    const QString fill = QStringLiteral("============");
    struct Case
    {
        // Amounts are whole cents: 2100 is 21 euros and 123456789 is 1234567.89.
        qint64 cents;
        QStringList words;
        QStringList integer; // empty: not checked
        QStringList dec;
    } cases[] = {
        {0, {" EUROS "}, {"-", "-", "-", "-", "-", "-", "-", "0"}, {"0", "0"}},
        {50, {" EUROS ", "E ", "CINQUENTA ", " CENTIMOS"}, {"-", "-", "-", "-", "-", "-", "-", "0"}, {"5", "0"}},
        {5, {" EUROS ", "E ", "CINCO ", " CENTIMOS"}, {}, {"0", "5"}},
        {2100, {"VINTE ", "UM ", " EUROS "}, {}, {}},
        {10100, {"CENTO ", "UM ", " EUROS "}, {}, {}},
        {150000, {"MIL ", "QUINHENTOS ", " EUROS "}, {}, {}},
        {250000, {"DOIS ", "MIL ", "E ", "QUINHENTOS ", " EUROS "}, {}, {}},
        {10100000, {"CENTO ", "E ", "UM ", "MIL ", " EUROS "}, {}, {}},
        {20050000, {"DUZENTOS ", "MIL ", "E ", "QUINHENTOS ", " EUROS "}, {}, {}},
        {23000000000, {"DUZENTOS ", "TRINTA ", "MILHÕES ", " EUROS "}, {}, {}},
        {100050000, {"UM ", "MILHÃO ", ", ", "QUINHENTOS ", " EUROS "}, {}, {}},
        {123456789,
         {"UM ", "MILHÃO ", ", ", "DUZENTOS ", "E ", "TRINTA ", "QUATRO ", "MIL ", "E ", "QUINHENTOS ", "SESSENTA ",
          "SETE ", " EUROS ", "E ", "OITENTA ", "NOVE ", " CENTIMOS"},
         {"-", "1", "2", "3", "4", "5", "6", "7"},
         {"8", "9"}},
        {200000000000, {"DOIS ", "BILIÕES ", " EUROS "}, {"", "", "", "", "", "", "", ""}, {}},
        {1100, {"ONZE ", " EUROS "}, {}, {}},
        {1000, {"DEZ ", " EUROS "}, {}, {}},
        {10000, {"CEM ", " EUROS "}, {}, {}},
        {10000000, {"CEM ", "MIL ", " EUROS "}, {}, {}},
    };
    for (const Case &k : cases) {
        const QString expected = k.words.join(QString()) + fill;
        EXPECT_EQ(ExtensoRout(k.cents), expected) << k.cents;
        // The empty date is enough here, as only the amount boxes are compared. Digits are set to
        // the right of eight boxes with dashes before them, so 1234567 gives one dash. Two
        // thousand million euros needs ten digits and leaves all eight blank.
        const ChequeBoxes b = chequeBoxes(k.cents, {});
        if (!k.integer.isEmpty()) {
            EXPECT_EQ(QStringList(b.integer.begin(), b.integer.end()), k.integer) << k.cents;
        }
        if (!k.dec.isEmpty()) {
            EXPECT_EQ(QStringList(b.cents.begin(), b.cents.end()), k.dec) << k.cents;
        }
    }
    // A text of 119 characters or more gets no fill.
    const QString longest = ExtensoRout(777777777777);
    EXPECT_FALSE(longest.endsWith(fill));
    EXPECT_GE(longest.size(), 119);
    // A negative amount gives an empty text, without even the fill.
    EXPECT_EQ(ExtensoRout(-100), QString());
}

TEST(ChequeWords, TheDateBoxesDoNotFollowTheMachinesLocale)
{
    // Keeps the current default so that it can be put back.
    const QLocale old;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const ChequeBoxes b = chequeBoxes(100, QDate(2025, 3, 2));
    // The default locale holds for the whole process, so it is restored at once for the tests that
    // follow.
    QLocale::setDefault(old);
    EXPECT_EQ(QStringList(b.date.begin(), b.date.end()), (QStringList{"2", "0", "2", "5", "0", "3", "0", "2"}));
}

// The start position shortens the first sheet alone: starting at 2 leaves two slots, so five
// receipts split into two and three. Starting at 3 they split into one, three and one.
TEST(ChequeSheets, TheStartPositionLeavesTheUsedSlotsOfTheFirstSheet)
{
    struct Case
    {
        QString start;
        int receipts;
        // Receipt numbers per sheet, filled from the front, with 0 for a slot without a receipt.
        QList<std::array<int, 3>> sheets;
    } cases[] = {
        {QStringLiteral("1"), 5, {{1, 2, 3}, {4, 5, 0}}},
        {QStringLiteral("2"), 5, {{1, 2, 0}, {3, 4, 5}}},
        {QStringLiteral("3"), 5, {{1, 0, 0}, {2, 3, 4}, {5, 0, 0}}},
        {QStringLiteral("3"), 1, {{1, 0, 0}}},
        {QStringLiteral("x"), 3, {{1, 2, 3}}},
        {QStringLiteral("2"), 0, {}},
    };
    for (const Case &k : cases) {
        QList<int> recs;
        for (int i = 1; i <= k.receipts; ++i)
            recs << i;
        const QList<ChequeSheet> s = layoutSheets(recs, k.start);
        // Stops here if the number of sheets differs, since the loop below indexes both lists. A
        // start that is not a number counts as 1, and no receipts give no sheet.
        ASSERT_EQ(s.size(), k.sheets.size()) << k.start.toStdString() << k.receipts;
        for (qsizetype i = 0; i < s.size(); ++i) {
            EXPECT_EQ(s[i].pagNro, i + 1);
            EXPECT_EQ(s[i].aviso, k.sheets[i]) << k.start.toStdString() << " sheet " << i;
        }
    }
}
