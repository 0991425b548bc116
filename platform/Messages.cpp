#include "platform/Messages.h"

#include "platform/Log.h"

namespace zz {

namespace {
MessageSink *g_sink = nullptr;
MessageSink *g_program = nullptr;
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

// A program without windows: the text reaches its console and log, and nothing that
// asks goes ahead unanswered.
class LogSink : public MessageSink
{
public:
    void beep() override {}
    void show(const QString &text) override { qCWarning(lcPlatform).noquote() << "message:" << text; }
    bool confirm(const QString &text) override
    {
        qCWarning(lcPlatform).noquote() << "question answered No, no window to ask it:" << text;
        return false;
    }
};

MessageSink &sink()
{
    static LogSink log;
    if (g_sink)
        return *g_sink;
    return g_program ? *g_program : log;
}
} // namespace

namespace Messages {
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
void setProgramSink(MessageSink *s) { g_program = s; }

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
