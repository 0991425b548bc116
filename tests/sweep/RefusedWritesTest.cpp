// Every command of both programs on a company whose database refuses every write: each window
// opens or says why, each button that writes says that it could not, and each window closes.
#include "tests/support/WindowSweep.h"

#include <gtest/gtest.h>

namespace {

using zz::test::SweepOutcome;
using zz::test::SweepPress;
using zz::test::SweptPrograms;
using zz::test::WindowSweep;

// The sweep runs in parts so CTest can run them side by side.
constexpr int kParts = 6;

// The object name of the shared dialog of a failed cached write.
const QString kUpdateError = QStringLiteral("UpdateErrorForm");

// Words of a driver or server that must never reach the clerk.
bool nativeText(const QString &message)
{
    for (const char *w : {"constraint failed", "Unable to", "ERROR:", "QSQLITE", "QPSQL", "SQLSTATE", "syntax error",
                          "no such table", "CONTEXT:", "PL/pgSQL"})
        if (message.contains(QLatin1String(w), Qt::CaseInsensitive))
            return true;
    return false;
}

class RefusedWrites : public ::testing::TestWithParam<int>
{};

TEST_P(RefusedWrites, EveryWindowSaysWhyAndCloses)
{
    // With the sample year, so the windows open on data instead of closing for want of it.
    SweptPrograms programs(true);
    programs.refuseCompanyWrites();
    WindowSweep::Options options;
    options.watchdogMs = 60000;
    options.nestedGraceMs = 300;
    WindowSweep sweep(options);
    const std::vector<SweepOutcome> outcomes =
        programs.sweepPart(sweep, GetParam(), kParts, zz::test::pressWriteButtons);
    ASSERT_FALSE(outcomes.empty());
    int refusedAndSaid = 0;
    for (const SweepOutcome &o : outcomes) {
        const std::string what = o.describe().toStdString();
        EXPECT_TRUE(o.finished) << what;
        EXPECT_TRUE(o.closed) << what;
        EXPECT_FALSE(o.repeating) << what;
        for (const QString &m : o.messages)
            EXPECT_FALSE(nativeText(m)) << what;
        // A command whose writes were refused says so, whether or not its window opened: in a
        // message, or in the shared update-error dialog, which shows the failure in words.
        bool dialog = o.otherWindows.contains(kUpdateError);
        for (const SweepPress &p : o.presses)
            dialog = dialog || p.otherWindows.contains(kUpdateError);
        if (o.refusedWrites > 0) {
            EXPECT_TRUE(!o.messages.isEmpty() || dialog) << what;
        }
        for (const SweepPress &p : o.presses) {
            if (p.refusedWrites == 0)
                continue;
            const bool said = !p.messages.isEmpty() || p.otherWindows.contains(kUpdateError);
            EXPECT_TRUE(said) << "pressed " << p.button.toStdString() << ": " << what;
            refusedAndSaid += said ? 1 : 0;
        }
    }
    // The writes were refused indeed: the sweep saw it (in each part of the whole sweep).
    if (!qEnvironmentVariableIsSet("ZZ_SWEEP_ONLY")) {
        EXPECT_GT(refusedAndSaid, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Parts, RefusedWrites, ::testing::Range(0, kParts));

} // namespace
