// The demo installation's closed months give the insurance map and the insurer file rows.
#include "data/Database.h"
#include "legalmaps/jobs/InsuranceMap.h"
#include "legalmaps/jobs/InsurerFile.h"
#include "tests/support/TestEnv.h"

#include <QDate>
#include <QDir>

#include <gtest/gtest.h>

TEST(InsuranceDemo, ALastMonthOfTheDemoGivesTheMapAndTheFile)
{
    // The date is read once, so that the year and the month asked for below come from the same
    // day.
    const QDate today = QDate::currentDate();
    if (today.month() == 1)
        GTEST_SKIP() << "the demo pays the months before the open one: none in January";
    zz::test::Installation inst(true, QStringLiteral("PC-TESTE"), true);
    auto company = inst.company();
    const QString year = QString::number(today.year());
    // January has left above, so this is 1 to 11 and stays within the current year: in March the
    // test asks for month 2.
    const int month = today.month() - 1;

    const zz::legalmaps::InsuranceMapRun map =
        zz::legalmaps::runInsuranceMap(*company, {QStringLiteral("DEMO"), year, month, 1});
    ASSERT_TRUE(map.complete()) << map.problem.toStdString();
    EXPECT_FALSE(map.rows.empty());
    EXPECT_GT(map.totalCents, 0);

    zz::legalmaps::InsurerFileRequest rq;
    rq.user = QStringLiteral("DEMO");
    rq.year = year;
    rq.month = month;
    rq.establishment = QStringLiteral("1");
    rq.companyName = QStringLiteral("Empresa de Demonstração, Lda");
    rq.folder = QDir(inst.root()).filePath(QStringLiteral("mapaseg"));
    const zz::legalmaps::InsurerFileRun file = zz::legalmaps::writeInsurerFile(*company, rq);
    EXPECT_TRUE(file.written()) << file.problems.join(u'\n').toStdString();
    // Four is the smallest file with a worker in it: R0 for the file, then R1, one R2 and R3 for a
    // regime. A month with nobody to declare gives R0 alone.
    EXPECT_GE(file.records, 4);
}
