#include "platform/FocusMove.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zz {

namespace {
const QString kWayOutName = QStringLiteral("zzWayOut");

// Rides on a way-out button: remembers the field a click on it left unchecked, and gives that
// field the focus back once the click is over if the window is still there.
class WayOut : public QObject
{
public:
    explicit WayOut(QAbstractButton *button) : QObject(button), m_button(button)
    {
        setObjectName(kWayOutName);
        button->installEventFilter(this);
    }

    void left(QWidget *field) { m_left = field; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_button) {
            if (event->type() == QEvent::MouseButtonRelease && m_left)
                // After the release has done its work (the click, the close and what it asks).
                QTimer::singleShot(0, this, [this] { giveBack(); });
            else if (event->type() == QEvent::FocusOut)
                m_left = nullptr; // gone elsewhere: whatever it went to decides
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void giveBack()
    {
        QWidget *window = m_button->window();
        if (!m_left || !window->isVisible()) {
            m_left = nullptr;
            return;
        }
        // A question the close asked is still up: its answer decides first.
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != window) {
            QTimer::singleShot(50, this, [this] { giveBack(); });
            return;
        }
        QPointer<QWidget> field = m_left;
        m_left = nullptr;
        if (window->focusWidget() == m_button && field->isVisible() && field->isEnabled())
            field->setFocus(Qt::OtherFocusReason);
    }

    QAbstractButton *m_button;
    QPointer<QWidget> m_left;
};

WayOut *wayOutOf(const QObject *control)
{
    if (!control)
        return nullptr;
    return dynamic_cast<WayOut *>(control->findChild<QObject *>(kWayOutName, Qt::FindDirectChildrenOnly));
}
} // namespace

void markWayOut(QAbstractButton *button)
{
    if (button && !wayOutOf(button))
        new WayOut(button);
}

bool isWayOut(const QObject *control) { return wayOutOf(control) != nullptr; }

bool focusMovesWithin(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
    if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
        return false;
    if (event->type() == QEvent::FocusOut) {
        // The new focus is set before the old one hears of it.
        QWidget *left = qobject_cast<QWidget *>(watched);
        QWidget *now = QApplication::focusWidget();
        if (left && now && now->window() != left->window())
            return false;
        // A click on the way out: the window's close decides, not the field's check.
        if (why == Qt::MouseFocusReason && left && now && now != left) {
            if (WayOut *way = wayOutOf(now)) {
                way->left(left);
                return false;
            }
        }
    }
    return true;
}

} // namespace zz
