// The client clock's rules: a justification's hours and what the steps do to an
// employee's movements, once and again.
#include "payroll/core/ClientClockRules.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zz::payroll;
using zz::Money::amountOf;

TEST(ClientClockHours, UpToTheNextHalfHourAfterTwoDecimals)
{
    // Minutes are divided by 60 and taken up to a multiple of 0.5, so 156 minutes, 2.6 hours,
    // become 3. Zero stays zero and doesn't earn a first half hour.
    const std::pair<double, double> cases[] = {
        {135, 2.5},    // 2.25
        {150, 2.5},    // 2.5 stays
        {156, 3},      // 2.6
        {6, 0.5},      // 0.1
        {149.94, 2.5}, // 2.499: 2.50 at two decimals
        {120, 2},      {0, 0},
    };
    for (const auto &[minutes, hours] : cases)
        EXPECT_DOUBLE_EQ(justifiedHours(minutes), hours) << minutes;
}

namespace {

// Holds one employee, number 7, with three allowances already among his movements. A test adds
// justifications and then runs the steps; the fixture is built anew for each test, so changes to e
// don't carry over.
class ClockSteps : public ::testing::Test
{
protected:
    ClientClockParameters p;
    // Keyed by transaction number, with the calculation code and the family as the value. Codes
    // 301 and 314 are the absences, the first in hours and the second for a whole month; 60 is
    // counted in days.
    ClockStepTransactions trans{{301, {2, QStringLiteral("FJ")}}, {50, {1, QStringLiteral("SA")}},
                                {51, {1, QStringLiteral("PR")}},  {52, {1, QStringLiteral("PR")}},
                                {60, {4, QStringLiteral("SA")}},  {314, {14, QStringLiteral("FI")}}};
    ClockEmployee e;

    void SetUp() override
    {
        p.relCliente = 1;
        p.tEspSubsAlim = 50;
        p.tPremProd = 51;
        p.tPremProdQualid = 52;
        e.exists = true;
        e.situation = QStringLiteral("A");
        // The arguments of clockFiguresOf are calculation, hours, value and days, so these
        // movements start with values of 10, 20 and 30.
        e.movements = {
            {50, clockFiguresOf(1, 0, 10, 0)}, {51, clockFiguresOf(1, 0, 20, 0)}, {52, clockFiguresOf(1, 0, 30, 0)}};
    }
    // Appends a row, so repeated calls add up. The code is passed as text because that is how a
    // justification carries it, and it may fail to be a number.
    void justify(const char *code, double minutes, int day)
    {
        JustificationRow r;
        r.funcionario = 7;
        r.justificacao = QString::fromLatin1(code);
        r.minutes = minutes;
        r.dia = QDate(2024, 3, day);
        e.rows.push_back(r);
    }
};

} // namespace

// Runs the steps twice over the same justification. The second run is fed the results and records
// of the first, which is what lets it see that the reduction has been made.
TEST_F(ClockSteps, AbsencesReduceTheAllowancesAndARerunTakesThemOnce)
{
    justify("301", 90, 5); // 1.5 hours of a justified absence on one day
    const std::map<int, ClockFigures> fresh{{60, clockFiguresOf(4, 0, 4.5, 22)}};
    ClockNewRows newRows;
    ClockWrites writes;
    const ClientResult first = adjustClockFigures(7, e, true, p, fresh, trans, newRows, writes);
    EXPECT_EQ(first.inserted, 1);
    // The three allowances the employee had, reported in writes.changed, and the fresh movement
    // 60, reported in newRows.changed because it isn't stored yet.
    EXPECT_EQ(first.updated, 4);
    EXPECT_EQ(first.deleted, 0);
    ASSERT_EQ(newRows.added.size(), 1u);
    EXPECT_EQ(newRows.added[0].first, 301);
    EXPECT_DOUBLE_EQ(newRows.added[0].second, 1.5);
    ASSERT_EQ(newRows.changed.size(), 1u); // the new meal allowance loses the day
    EXPECT_EQ(newRows.changed[0].first, 60);
    EXPECT_DOUBLE_EQ(newRows.changed[0].second.dias, 21);
    // Gathered by transaction number so that the comparison doesn't depend on the order of the
    // writes.
    std::map<int, double> value;
    for (const ClockWrites::Change &c : writes.changed)
        value[c.trsnro] = c.valor;
    EXPECT_EQ(value, (std::map<int, double>{{50, 5}, {51, 17.5}, {52, 23.75}}));
    // Without earlier records there is nothing to forget; the rerun, which starts from records,
    // expects the opposite.
    EXPECT_FALSE(writes.forget);

    // The next run finds the movements as this one left them and its record: the same
    // absence is not taken again, nothing changes.
    ClockEmployee again = e;
    // The copy keeps the justification row, so the absence is met again. The figures must match
    // the first run's results, such as 21 days for movement 60, or the rerun would be tested from
    // a state that never arose.
    again.movements = {{50, clockFiguresOf(1, 0, 5, 0)},
                       {51, clockFiguresOf(1, 0, 17.5, 0)},
                       {52, clockFiguresOf(1, 0, 23.75, 0)},
                       {60, clockFiguresOf(4, 0, 4.5, 21)},
                       {301, clockFiguresOf(2, 1.5, 0, 0)}};
    // A record holds the figures before the steps and, in the fields ending in Fim, those after
    // them. Both sides are needed to tell a reduction already made from a new one.
    for (const ClockWrites::Record &r : writes.records)
        again.records[r.trsnro] = ClockRecorded{r.created, r.horas, amountOf(r.valor), r.dias,
                                                clockFiguresOf(0, r.horasFim, r.valorFim, r.diasFim)};
    ClockNewRows none;
    ClockWrites second;
    // No fresh movements this time: 60 is now among the employee's own.
    const ClientResult rerun = adjustClockFigures(7, again, true, p, {}, trans, none, second);
    EXPECT_EQ(rerun.inserted + rerun.updated + rerun.deleted, 0);
    EXPECT_TRUE(second.changed.empty() && second.deleted.empty() && none.added.empty());
    EXPECT_TRUE(second.forget);
    // Although no movement changes, the records are written again in the same number, so a third
    // run would still find them.
    EXPECT_EQ(second.records.size(), writes.records.size());
}

TEST_F(ClockSteps, AMonthLongAbsenceRemovesTheAllowancesAndTheDayBasedOnes)
{
    justify("314", 600, 4);
    // Stored rather than fresh, so its removal shows up in writes.deleted with the three
    // allowances.
    e.movements[60] = clockFiguresOf(4, 0, 4.5, 22);
    ClockNewRows newRows;
    ClockWrites writes;
    const ClientResult out = adjustClockFigures(7, e, true, p, {}, trans, newRows, writes);
    // The deletions are sorted first because their order isn't part of the rule.
    std::sort(writes.deleted.begin(), writes.deleted.end());
    EXPECT_EQ(writes.deleted, (std::vector<int>{50, 51, 52, 60}));
    EXPECT_EQ(out.deleted, 4);
    EXPECT_EQ(out.inserted, 1); // the absence itself
}

// An empty text means the test passed; otherwise it is the message to show, compared here to the
// letter.
TEST_F(ClockSteps, TheInitialTestRefusesWhatStepOneCannotTake)
{
    std::map<int, ClockEmployee> employees{{7, e}};
    EXPECT_TRUE(clockInitialTest(employees, trans).isEmpty());
    employees[7].rows.push_back(JustificationRow{7, {}, QStringLiteral("3x"), QDate(2024, 3, 1), 1, 0, 60});
    EXPECT_EQ(clockInitialTest(employees, trans), QStringLiteral("'3x' não é um número inteiro válido"));
    // The same row is altered instead of adding another, so the earlier bad code can't be the one
    // reported.
    employees[7].rows.back().justificacao = QStringLiteral("999");
    EXPECT_EQ(clockInitialTest(employees, trans), QStringLiteral("Transacção Inexistente Func.Nº: 7Trans Nº : 999"));
    // The unknown transaction 999 is still in his rows; the situation alone makes the test pass
    // over them.
    employees[7].situation = QStringLiteral("D"); // dismissed in the month: step 1 leaves him
    EXPECT_TRUE(clockInitialTest(employees, trans).isEmpty());
}
