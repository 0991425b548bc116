#include "data/ui/UpdateErrorDialog.h"
#include "platform/HandlerGuard.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The programs' own application: a handler's error ends in a message, as in the programs.
    zz::GuardedApplication app(argc, argv);
    // As in the programs, a refused row of a dataset that asks for it shows the dialog.
    zz::installUpdateErrorDialog();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
