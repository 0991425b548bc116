// The demo installation's closed months give the earnings maps and the movements report rows.
#include "data/Database.h"
#include "reports/jobs/CostCentreEarnings.h"
#include "reports/jobs/EarningsMap.h"
#include "reports/jobs/EmployeeMovements.h"
#include "tests/support/TestEnv.h"

#include <QDate>

#include <gtest/gtest.h>

// Both reports run over one real demo company: the earnings map first, checked against a direct
// sum of receipt lines, then the cost centre run and the movement rows over the same closed month.
TEST(EarningsDemo, ALastMonthOfTheDemoGivesTheMapsAndTheMovements)
{
    const QDate today = QDate::currentDate();
    // In January, month() - 1 would be 0 and first an invalid date. The skip stands before the
    // installation is built, so nothing is set up for it.
    if (today.month() == 1)
        GTEST_SKIP() << "the demo pays the months before the open one: none in January";
    zz::test::Installation inst(true, QStringLiteral("PC-TESTE"), true);
    auto company = inst.company();
    const QString year = QString::number(today.year());
    const QDate first(today.year(), today.month() - 1, 1);
    // The first of the next month less one day gives the right end for any month length: first = 1
    // February 2024 gives 1 March, then 29 February.
    const QDate last = first.addMonths(1).addDays(-1);

    zz::reports::EarningsMapRequest map;
    map.user = QStringLiteral("DEMO");
    map.selection = {year, first, last, 1, zz::reports::EmployeeClass::Employees};
    const zz::reports::EarningsMapResult earnings = zz::reports::runEarningsMap(*company, map);
    ASSERT_TRUE(earnings.done) << earnings.stop.toStdString();
    EXPECT_GT(earnings.rows, 0);
    // Overtime and the attendance bonus are other earnings: the demo pays no shift subsidy.
    const double others = company
                              ->scalar(QStringLiteral("SELECT SUM(D.ABONO) FROM RECIBODET D JOIN RECIBOMAS M "
                                                      "ON M.RECNRO = D.RECNRO WHERE M.ANO = ? AND M.MES = ? AND "
                                                      "M.ESTNRO = 1 AND M.FECHADO = 'S' AND M.TIPOFUNC <> 'L' "
                                                      "AND D.AGRUPATRANS IN ('EX', 'PR')"),
                                       {year, first.month()})
                              .toDouble();
    // Guards the comparison below: with a sum of 0, the check on VALORCOL4 would prove nothing.
    EXPECT_GT(others, 0);
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM MAPADET WHERE VALORCOL3 <> 0")).toInt(), 0);
    // At least, not equal, because column 4 may hold more than the EX and PR families. The 0.005
    // absorbs floating-point error below half a cent.
    EXPECT_GE(company->scalar(QStringLiteral("SELECT SUM(VALORCOL4) FROM MAPADET")).toDouble(), others - 0.005);

    zz::reports::CostCentreEarningsSelection byCentre;
    byCentre.year = year;
    byCentre.month = first.month();
    const zz::reports::CostCentreEarningsResult centres =
        zz::reports::runCostCentreEarnings(*company, QStringLiteral("DEMO"), byCentre);
    ASSERT_TRUE(centres.done) << centres.stop.toStdString();
    EXPECT_GT(centres.taken, 0);

    zz::reports::MovementsSelection movements;
    movements.year = year;
    movements.firstDate = first;
    movements.lastDate = last;
    // Only the first row is asked for, which is enough to show that the selection finds movements.
    const std::unique_ptr<zz::reports::MovementRows> rows = zz::reports::streamedMovementRows(*company, movements);
    EXPECT_TRUE(rows->hasRow(0));
}
