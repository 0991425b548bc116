#include "platform/Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace zz {

namespace {
MessageSink *g_sink = nullptr;
QSet<QString> *g_once = nullptr;

// False when the text was already shown under the ShownOnce in force.
bool firstTime(const QString &text)
{
    if (!g_once)
        return true;
    if (g_once->contains(text))
        return false;
    g_once->insert(text);
    return true;
}

class BoxSink : public MessageSink
{
public:
    void beep() override { QApplication::beep(); }
    void show(const QString &text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                        Messages::parentWindow());
        box.exec();
    }
    bool confirm(const QString &text) override
    {
        QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text,
                        QMessageBox::Yes | QMessageBox::No, Messages::parentWindow());
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
};

MessageSink &sink()
{
    static BoxSink boxes;
    return g_sink ? *g_sink : boxes;
}
} // namespace

namespace Messages {
QWidget *parentWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}
void beep() { sink().beep(); }
void show(const QString &text)
{
    if (firstTime(text))
        sink().show(text);
}
void error(const QString &text)
{
    if (!firstTime(text))
        return;
    sink().beep();
    sink().show(text);
}
bool confirm(const QString &text) { return sink().confirm(text); }
void setSink(MessageSink *s) { g_sink = s; }

ShownOnce::ShownOnce(QSet<QString> &seen) : m_previous(g_once) { g_once = &seen; }
ShownOnce::~ShownOnce() { g_once = m_previous; }
} // namespace Messages

MessageRecorder::MessageRecorder() { Messages::setSink(this); }
MessageRecorder::~MessageRecorder()
{
    if (g_sink == this)
        Messages::setSink(nullptr);
}

bool MessageRecorder::confirm(const QString &text)
{
    confirmed << text;
    if (!answers.isEmpty())
        return answers.takeFirst();
    return defaultAnswer;
}

} // namespace zz
