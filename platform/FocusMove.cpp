#include "platform/FocusMove.h"

#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace zz {

bool focusMovesWithin(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
    if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
        return false;
    if (event->type() == QEvent::FocusOut) {
        // The new focus is set before the old one hears of it.
        const QWidget *left = qobject_cast<QWidget *>(watched);
        const QWidget *now = QApplication::focusWidget();
        if (left && now && now->window() != left->window())
            return false;
    }
    return true;
}

} // namespace zz
