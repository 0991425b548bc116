#include "shell/ui/ScreenFit.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zz {

void keepWithinScreen(QWidget *window)
{
    if (!window || !window->isWindow() || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager adds is outside geometry(); it is known once shown.
    const QSize frame = window->frameGeometry().size() - window->geometry().size();
    const QSize most = (area.size() - frame).expandedTo(window->minimumSize());
    if (window->width() > most.width() || window->height() > most.height())
        window->resize(window->size().boundedTo(most));
    const QRect outer = window->frameGeometry();
    const int x = std::clamp(outer.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(outer.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (x != outer.x() || y != outer.y())
        window->move(x, y);
}

void widenToTitle(QWidget *window)
{
    if (!window || !window->isWindow() || window->windowTitle().isEmpty())
        return;
    // Window managers draw the caption bold, a little larger than the text of the window.
    QFont font = window->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    const int barRoom = 130; // icon and the three buttons
    int need = QFontMetrics(font).horizontalAdvance(window->windowTitle()) + barRoom;
    if (const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        need = std::min(need, screen->availableGeometry().width());
    if (window->maximumWidth() < need)
        return;
    if (window->width() < need)
        window->resize(need, window->height());
}

} // namespace zz
