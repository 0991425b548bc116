/*
 * Shows the program's messages and questions as modal boxes over the window in front, through the
 * sink that Messages calls when no other has been set over it.
 */
#include "platform/MessageBoxes.h"

#include "platform/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace zz::Messages {

namespace {
class BoxSink : public MessageSink
{
public:
    void beep() override { QApplication::beep(); }
    void show(const QString &text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parentWindow());
        box.exec();
    }
    bool confirm(const QString &text) override
    {
        QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                        QMessageBox::Yes | QMessageBox::No, parentWindow());
        // Enter answers No, and Escape does too, so only a chosen Yes confirms.
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
};
} // namespace

void installMessageBoxes()
{
    // Static, because Messages keeps only a pointer to it.
    static BoxSink boxes;
    setProgramSink(&boxes);
}

QWidget *parentWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    // May be null, and the box then opens without a parent.
    return QApplication::activeWindow();
}

} // namespace zz::Messages
