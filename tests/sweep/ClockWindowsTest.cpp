// The clock imports on a year without its general parameters, and without the clock's
// data source.
#include "tests/payroll/ClockSourceFixture.h"
#include "tests/support/WindowSweep.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using zz::test::SweepOutcome;
using zz::test::SweptPrograms;
using zz::test::WindowSweep;

// The demo company has no general parameters for the working year.
TEST(ClockWindows, WithoutTheYearsParametersSayItAndGoWithoutCrashing)
{
    zz::test::odbcFolder(); // the clock's data source is there
    SweptPrograms programs;
    WindowSweep sweep;
    for (const char *command : {"PROC002", "PROC008"}) {
        const QString c = QString::fromLatin1(command);
        const SweepOutcome o = sweep.run(QStringLiteral("Zazizezi"), c, [&] { programs.runZazizezi(c); });
        EXPECT_EQ(o.messages, QStringList{QStringLiteral("Parâmetros Gerais Inexistentes")})
            << o.describe().toStdString();
        EXPECT_TRUE(o.finished && o.closed) << o.describe().toStdString();
        EXPECT_TRUE(o.window.isEmpty() || o.closedItself) << o.describe().toStdString();
    }
}

TEST(ClockWindows, WithoutTheDataSourceTheDatabaseImportSaysWhyAndDoesNotOpen)
{
    zz::test::odbcFolder();
    SweptPrograms programs;
    QFile settings(programs.installation().root() + QStringLiteral("/Programas/Definicoes.ini"));
    ASSERT_TRUE(settings.open(QIODevice::Append));
    settings.write("RelPontoDSN = RelogioAusente\n");
    settings.close();
    WindowSweep sweep;
    const SweepOutcome o = sweep.run(QStringLiteral("Zazizezi"), QStringLiteral("PROC002"),
                                     [&] { programs.runZazizezi(QStringLiteral("PROC002")); });
    EXPECT_FALSE(o.opened) << o.describe().toStdString();
    ASSERT_EQ(o.messages.size(), 1) << o.describe().toStdString();
    EXPECT_TRUE(o.messages.first().startsWith(
        QStringLiteral("A origem de dados do relógio «RelogioAusente» não está definida neste computador")))
        << o.describe().toStdString();
    EXPECT_FALSE(o.messages.first().contains(QStringLiteral("ODBC]"))) << o.describe().toStdString();
}

} // namespace
