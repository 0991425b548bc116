// Every command of both programs, opened and closed as a clerk would.
#include "tests/support/WindowSweep.h"

#include "data/DataModules.h"
#include "data/Dataset.h"
#include "data/UnitDtTabelas.h"
#include "shell/ui/SystemForm.h"

#include <gtest/gtest.h>

namespace {

using zz::test::SweepOutcome;
using zz::test::SweptPrograms;
using zz::test::WindowSweep;

TEST(EveryWindow, OpensAndCloses)
{
    SweptPrograms programs;
    WindowSweep sweep;
    const std::vector<SweepOutcome> outcomes = programs.sweepAll(sweep);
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

// The income declaration without the company's letterhead for the year: its activation
// says so once per showing, though closing the message activates the window again.
TEST(EveryWindow, AnActivationMessageComesOncePerShowing)
{
    SweptPrograms programs;
    WindowSweep sweep;
    const QString missing = QStringLiteral("Ainda não parametrizou a Identificação da Empresa");
    for (int showing = 0; showing < 2; ++showing) {
        const SweepOutcome o = sweep.run(QStringLiteral("Zazizezi"), QStringLiteral("MAPLEG005"),
                                         [&] { programs.runZazizezi(QStringLiteral("MAPLEG005")); });
        EXPECT_EQ(o.window, QStringLiteral("TSALF055"));
        EXPECT_EQ(o.count(missing), 1) << o.describe().toStdString();
        EXPECT_TRUE(o.closed) << o.describe().toStdString();
    }
}

// The employee listings need the year's general parameters: without them each says so once
// and goes, though closing the message activates the window again.
TEST(EveryWindow, AListingWithoutGeneralParametersSaysSoOnce)
{
    SweptPrograms programs;
    programs.installation().company()->exec(QStringLiteral("DELETE FROM PARGER"));
    zz::DTTABELAS().PARGER.close();
    WindowSweep sweep;
    for (const QString &command : {QStringLiteral("FUNC002"), QStringLiteral("FUNC003"), QStringLiteral("FUNC005")}) {
        const SweepOutcome o = sweep.run(QStringLiteral("Zazizezi"), command, [&] { programs.runZazizezi(command); });
        EXPECT_EQ(o.count(zz::kMsgParGerInexistentes), 1) << o.describe().toStdString();
        EXPECT_EQ(o.messages.size(), 1) << o.describe().toStdString();
        EXPECT_TRUE(o.closed) << o.describe().toStdString();
        EXPECT_TRUE(o.finished) << o.describe().toStdString();
    }
}

} // namespace
