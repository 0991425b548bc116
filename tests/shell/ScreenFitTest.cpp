#include "shell/ui/ScreenFit.h"
#include "shell/ui/SystemForm.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

// A window bigger than the screen, or placed past its edge, is brought within it; the
// system's forms do that on every showing.
TEST(ScreenFit, WindowsOpenWithinTheScreen)
{
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    QWidget big;
    big.resize(area.width() + 300, area.height() + 200);
    big.move(area.left() + 50, area.top() + 40);
    big.show();
    zz::keepWithinScreen(&big);
    EXPECT_TRUE(area.contains(big.frameGeometry()))
        << big.frameGeometry().width() << "x" << big.frameGeometry().height();

    QWidget away;
    away.resize(200, 100);
    away.move(area.right() - 20, area.bottom() - 10);
    away.show();
    zz::keepWithinScreen(&away);
    EXPECT_TRUE(area.contains(away.frameGeometry()));
    EXPECT_EQ(away.size(), QSize(200, 100));

    zz::SystemForm form;
    form.resize(area.width() + 240, area.height() + 160);
    form.show();
    EXPECT_TRUE(area.contains(form.frameGeometry()));
}
