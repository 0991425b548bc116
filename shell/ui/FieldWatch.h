#pragma once

#include <QHash>
#include <QLabel>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QColor;
class QLabel;
class QLineEdit;
class QWidget;

namespace zz {

// The captions and exit checks of a form's fields, kept once for every form. While a
// watched field has the focus its caption is painted in the focus colour. Leaving the
// field for another control of the window runs the form's check; a message box or a menu
// taking the focus is no leaving, and no check starts while another runs (a check that
// moves the focus would otherwise check the field it passes through). An Error the check
// throws is shown as a message.
class FieldWatch : public QObject
{
public:
    using Handler = std::function<void(QWidget *field)>;

    explicit FieldWatch(QObject *parent);

    void onEntered(Handler handler) { m_entered = std::move(handler); }
    void onLeft(Handler handler) { m_left = std::move(handler); }

    // Watches `field`; a null caption is a field without highlight.
    void add(QWidget *field, QLabel *caption = nullptr);
    bool watches(const QWidget *field) const { return m_captions.contains(const_cast<QWidget *>(field)); }
    QLabel *caption(const QWidget *field) const { return m_captions.value(const_cast<QWidget *>(field)); }

    // Off while the form sets itself up or a run holds the controls.
    void setActive(bool on) { m_active = on; }
    bool active() const { return m_active; }

    // Runs `f` with the exit checks held back: focus moves it makes check nothing.
    void quietly(const std::function<void()> &f);
    // Moves the focus to `field` now, without the check of the field being left.
    void focus(QWidget *field);
    // Once the current event is done: the focus back on `field`, its text selected.
    void refocus(QWidget *field);
    // The message, then the focus back on `field`.
    void refuse(QWidget *field, const QString &message);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A caption may go before its field as the window is taken apart.
    QHash<QWidget *, QPointer<QLabel>> m_captions;
    Handler m_entered;
    Handler m_left;
    bool m_active = false;
    bool m_checking = false;
};

// A field caption in the given colour; a null caption is left alone.
void paintCaption(QLabel *label, const QColor &colour);

// The field's text as a whole number; nothing when it is not one.
std::optional<int> wholeNumber(const QLineEdit *edit);

} // namespace zz
