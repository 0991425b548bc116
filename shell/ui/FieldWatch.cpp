/*
 * Follows the focus of registered fields through an event filter, which repaints the caption and
 * calls the form's entered or left handler. m_checking is the shared guard: it is on while a left
 * handler runs and inside quietly, so focus moves made there start no further check. The filter
 * does nothing with a field until setActive(true).
 */
#include "shell/ui/FieldWatch.h"

#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "shell/ui/SystemForm.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace zz {

FieldWatch::FieldWatch(QObject *parent) : QObject(parent) {}

void FieldWatch::add(QWidget *field, QLabel *caption)
{
    m_captions.insert(field, caption);
    if (caption)
        paintCaption(caption, windowColour());
    field->installEventFilter(this);
}

void FieldWatch::quietly(const std::function<void()> &f)
{
    // The earlier value is put back rather than false, so a call made from within a running check
    // leaves that check's guard on.
    const bool was = m_checking;
    m_checking = true;
    try {
        f();
    } catch (...) {
        m_checking = was;
        throw;
    }
    m_checking = was;
}

void FieldWatch::focus(QWidget *field)
{
    quietly([field] { field->setFocus(Qt::OtherFocusReason); });
}

void FieldWatch::refocus(QWidget *field)
{
    QPointer<QWidget> target(field);
    // The zero delay lets the focus change in progress finish first, or it would take the focus
    // away again. The field may be destroyed before the timer fires, hence the QPointer.
    QTimer::singleShot(0, this, [this, target] {
        if (!target)
            return;
        focus(target);
        if (auto *edit = qobject_cast<QLineEdit *>(target.data()))
            edit->selectAll();
    });
}

void FieldWatch::refuse(QWidget *field, const QString &message)
{
    Messages::error(message);
    refocus(field);
}

bool FieldWatch::eventFilter(QObject *watched, QEvent *event)
{
    const bool in = event->type() == QEvent::FocusIn;
    if (!in && event->type() != QEvent::FocusOut)
        return QObject::eventFilter(watched, event);
    auto *field = qobject_cast<QWidget *>(watched);
    // A field of a window no longer shown (being taken apart) is not left by the clerk.
    if (!m_active || !m_captions.contains(field) || !field->window()->isVisible())
        return QObject::eventFilter(watched, event);
    if (QLabel *label = m_captions.value(field))
        paintCaption(label, in ? focusColour() : windowColour());
    if (in) {
        if (m_entered)
            m_entered(field);
        return QObject::eventFilter(watched, event);
    }
    // The caption is repainted by now, so a menu taking the focus still removes the highlight
    // although no check runs.
    if (!focusMovesWithin(watched, event) || m_checking || !m_left)
        return QObject::eventFilter(watched, event);
    m_checking = true;
    try {
        m_left(field);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_checking = false;
    return QObject::eventFilter(watched, event);
}

void paintCaption(QLabel *label, const QColor &colour)
{
    if (!label)
        return;
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
}

std::optional<int> wholeNumber(const QLineEdit *edit)
{
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace zz
