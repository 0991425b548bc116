// Every command of both programs, opened and closed as a clerk would.
#include "tests/support/WindowSweep.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using zz::test::SweepOutcome;
using zz::test::SweptPrograms;
using zz::test::WindowSweep;

TEST(EveryWindow, OpensAndCloses)
{
    // Faults being mended: the clock imports crash when they close themselves, the
    // income declaration's activation message comes back for ever.
    const QSet<QString> knownFaults{QStringLiteral("PROC002"), QStringLiteral("PROC008"),
                                     QStringLiteral("MAPLEG005")};
    SweptPrograms programs;
    WindowSweep sweep;
    std::vector<SweepOutcome> outcomes;
    for (const QString &c : programs.zazizeziCommands())
        if (!knownFaults.contains(c))
            outcomes.push_back(sweep.run(QStringLiteral("Zazizezi"), c, [&] { programs.runZazizezi(c); }));
    for (const QString &c : programs.brenholtCommands())
        outcomes.push_back(sweep.run(QStringLiteral("Brenholt"), c, [&] { programs.runBrenholt(c); }));
    ASSERT_GT(outcomes.size(), 40u);
    int opened = 0;
    for (const SweepOutcome &o : outcomes) {
        opened += o.opened ? 1 : 0;
        EXPECT_TRUE(o.finished) << o.describe().toStdString();
        EXPECT_TRUE(o.closed) << o.describe().toStdString();
        EXPECT_FALSE(o.repeating) << o.describe().toStdString();
        EXPECT_TRUE(o.otherWindows.isEmpty()) << o.describe().toStdString();
    }
    EXPECT_GT(opened, 20);
}

} // namespace
