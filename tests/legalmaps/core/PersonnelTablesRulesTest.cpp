// The personnel tables' rules on the values read: what a receipt line adds to its employee's
// row, the units as stored and the contact page of the file.
#include "legalmaps/core/PersonnelTablesRules.h"

#include <gtest/gtest.h>

using namespace zz::legalmaps;
using namespace zz::legalmaps::personnel;

namespace {

// The calculation comes last here so it can default to 1, although transCodeOf takes it before the
// column; mind the order when adding a case.
TransCode code(const char *type, const char *family, int column, int calculation = 1)
{
    return transCodeOf(QString::fromLatin1(type), QString::fromLatin1(family), calculation, column);
}

} // namespace

TEST(PersonnelTablesRules, LinesOfOneEmployee)
{
    const Employee e{QStringLiteral("Ana"), 40, 1, 1}; // eight hours a day
    // With the eight-hour day, 22 working days make the 176 paid hours of the base pay case,
    // whatever the line's own quantity of 30. The same day length turns two days of absence into
    // 16 hours off.
    const double workingDays = 22;
    struct Case
    {
        const char *what;
        TransCode t;
        Line line;
        int columns;
        // Holds six values even for a case of four columns. Those left out of the braces are zero,
        // so {} expects an amount in no column.
        std::array<double, 6> values;
        double paid;
        double overtime;
    };
    // Amounts round half up to the cent, 1000.005 giving 1000.01, while hours round to whole ones:
    // 3.4 becomes 3 and 5.5 becomes 6. A deduction goes into its column with a minus sign.
    const Case cases[] = {
        {"base pay: its amount, the month's working days",
         code("A", "VB", 1),
         {1, 1000.005, 0, 30, Unit::Days},
         4,
         {1000.01, 0, 0, 0, 0, 0},
         176,
         0},
        {"absence in days: its deduction, the days' hours off",
         code("D", "FJ", 1),
         {2, 0, 50, 2, Unit::Days},
         4,
         {-50, 0, 0, 0, 0, 0},
         -16,
         0},
        {"absence in hours, rounded", code("D", "FI", 1), {3, 0, 0, 3.4, Unit::Hours}, 4, {}, -3, 0},
        {"absence in another unit: no hours", code("D", "FI", 1), {3, 0, 0, 3, Unit::Other}, 4, {}, 0, 0},
        {"overtime in hours, half up", code("A", "EX", 3), {4, 60, 0, 5.5, Unit::Hours}, 4, {0, 0, 60, 0, 0, 0}, 0, 6},
        {"overtime in days: no hours", code("A", "EX", 3), {4, 60, 0, 2, Unit::Days}, 4, {0, 0, 60, 0, 0, 0}, 0, 0},
        {"exempt: a row, nothing in it", code("E", "VB", 2), {5, 70, 0, 1, Unit::Hours}, 4, {}, 0, 0},
        {"fifth column dropped with four", code("A", "", 5), {6, 80, 0, 0, Unit::Other}, 4, {}, 0, 0},
        {"fifth column kept with six", code("A", "", 5), {6, 80, 0, 0, Unit::Other}, 6, {0, 0, 0, 0, 80, 0}, 0, 0},
        {"no column", code("A", "", 0), {7, 80, 0, 0, Unit::Other}, 6, {}, 0, 0},
    };
    for (const Case &c : cases) {
        // Fresh sums for each case, since lines of the same employee would otherwise add up across
        // cases.
        Sums sums;
        sums.addLine({11, 7}, 1, e, c.t, c.line, workingDays, c.columns);
        const std::vector<PersonnelRow> rows = sums.rows();
        // Even a line that adds no amount and no hours makes its employee's row. The assertion
        // also guards front(), which must not be called on an empty vector.
        ASSERT_EQ(rows.size(), 1u) << c.what;
        const PersonnelRow &r = rows.front();
        EXPECT_EQ(r.name, QStringLiteral("Ana")) << c.what;
        EXPECT_EQ(r.weeklyHours, 40) << c.what;
        for (size_t i = 0; i < 6; ++i)
            EXPECT_DOUBLE_EQ(r.values[i], c.values[i]) << c.what << " column " << i + 1;
        EXPECT_EQ(r.paidHours, c.paid) << c.what;
        EXPECT_EQ(r.overtimeHours, c.overtime) << c.what;
    }
}

TEST(PersonnelTablesRules, RowsSumInCentsAndComeInEstablishmentAndFirstReceiptOrder)
{
    const Employee ana{QStringLiteral("Ana"), 40, 1, 1};
    const Employee rui{QStringLiteral("Rui"), 35, 1, 1};
    const TransCode premium = code("A", "", 2);
    Sums sums;
    // Ten lines of 0.10 make exactly 1.00: no float drift.
    for (int i = 0; i < 10; ++i)
        sums.addLine({12, 3}, 1, ana, premium, {9, 0.1, 0, 0, Unit::Other}, 22, 4);
    // A later receipt does not move the row: its order is the first one's.
    sums.addLine({12, 3}, 4, ana, premium, {9, 0.2, 0, 0, Unit::Other}, 22, 4);
    // An employee added without a line still gets a row, and so does the next one, whose only line
    // is of amount zero.
    sums.addEmployee({11, 5}, 2, rui);
    sums.addLine({11, 9}, 3, rui, premium, {9, 0, 0, 0, Unit::Other}, 22, 4);
    // Calculation 23 alone makes no row.
    sums.addLine({11, 8}, 5, rui, code("A", "VB", 1, 23), {1, 500, 0, 0, Unit::Other}, 22, 4);

    // Establishment sorts first, then the number given with the employee's first receipt: 11/5
    // with 2, 11/9 with 3, and last 12/3, although it was added first and has the lowest number,
    // 1.
    const std::vector<PersonnelRow> rows = sums.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::make_pair(rows[0].establishment, rows[0].employee), std::make_pair(11, 5));
    EXPECT_EQ(rows[0].detail, 2);
    EXPECT_EQ(std::make_pair(rows[1].establishment, rows[1].employee), std::make_pair(11, 9));
    EXPECT_EQ(std::make_pair(rows[2].establishment, rows[2].employee), std::make_pair(12, 3));
    EXPECT_EQ(rows[2].detail, 1);
    // Compared exactly, not within a tolerance: ten times 10 cents plus 20 cents is 120 cents,
    // which must come back as 1.2.
    EXPECT_EQ(rows[2].values[1], 1.2);
}

TEST(PersonnelTablesRules, StoredUnitsAndTexts)
{
    // Blanks around the stored unit are dropped, but its case counts: "Hrs " is hours and "hrs" is
    // not. A null view falls under the other units too.
    EXPECT_EQ(unitOf("Hrs "), Unit::Hours);
    EXPECT_EQ(unitOf(" Dias"), Unit::Days);
    EXPECT_EQ(unitOf("Dias\xc2\xa0"), Unit::Days); // a non-breaking space is a blank too
    EXPECT_EQ(unitOf("hrs"), Unit::Other);
    EXPECT_EQ(unitOf(QByteArrayView()), Unit::Other);
    EXPECT_EQ(trimmedText(" Maria Jo\xc3\xa3o "), QStringLiteral("Maria João"));
    // The leading blank is skipped before the first letter is taken, and that letter comes back in
    // upper case.
    EXPECT_EQ(firstChar(QStringLiteral(" nao activo")), QStringLiteral("N"));
}

TEST(PersonnelTablesRules, ContactPage)
{
    struct Case
    {
        PersonnelContact contact;
        // An empty text means the page is accepted. QString compares null and empty as equal, so
        // either may be returned.
        QString problem;
    };
    // A missing contact or a blank first phone gives the message naming both fields, even when
    // just one is at fault. A phone of "0" counts as not filled in and has its own message. A
    // blank inside the number makes it no integer, and the fourth field is checked for that as
    // well, but only when it has text.
    const std::vector<Case> cases = {
        {{QString(), QStringLiteral("912345678"), {}, {}, {}},
         QStringLiteral("O Campo Contacto e Telefone(1) são Obrigatórios")},
        {{QStringLiteral("Maria"), QStringLiteral("  "), {}, {}, {}},
         QStringLiteral("O Campo Contacto e Telefone(1) são Obrigatórios")},
        {{QStringLiteral("Maria"), QStringLiteral("0"), {}, {}, {}},
         QStringLiteral("O Campo Telefone(1) é Obrigatório")},
        {{QStringLiteral("Maria"), QStringLiteral("91 234"), {}, {}, {}},
         QStringLiteral("'91 234' não é um número inteiro válido")},
        {{QStringLiteral("Maria"), QStringLiteral("912345678"), {}, QStringLiteral("fax"), {}},
         QStringLiteral("'fax' não é um número inteiro válido")},
        {{QStringLiteral("Maria"), QStringLiteral("912345678"), {}, {}, {}}, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(personnelContactProblem(c.contact), c.problem) << c.contact.phone1.toStdString();
}
