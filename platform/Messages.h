#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace zz {

// Where messages, confirmations and beeps go. The programs show message boxes (the widget
// side installs them at start, platform/MessageBoxes.h); tests install a MessageRecorder so
// nothing ever blocks on a dialog. What calls these needs no window library.
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void beep() = 0;
    virtual void show(const QString &text) = 0;
    virtual bool confirm(const QString &text) = 0; // true only for Yes
};

// What a window asks before it drops changes it could not write.
inline const QString kMsgSairSemGravar = QStringLiteral("As alterações não foram gravadas. Sair sem gravar ?");

namespace Messages {
void beep();
void show(const QString &text);
// Beep, then the message: how the system reports an error.
void error(const QString &text);
bool confirm(const QString &text);

// Installs a sink (not owned); nullptr restores the program's own.
void setSink(MessageSink *sink);
// The program's own sink (not owned), in force while no other is installed: the message
// boxes. With none, a message goes to the log and a confirmation answers No.
void setProgramSink(MessageSink *sink);

// While one lives, a message whose text is in `seen` is not shown again (nor its beep);
// the ones shown are added. A window's activations use it: closing a message activates
// the window again, and the message must not come back for ever.
class ShownOnce
{
public:
    explicit ShownOnce(QSet<QString> &seen);
    ~ShownOnce();
    ShownOnce(const ShownOnce &) = delete;
    ShownOnce &operator=(const ShownOnce &) = delete;

private:
    QSet<QString> *m_previous;
};
} // namespace Messages

// Records what would have been shown; confirmations answer from a queue of
// answers (Yes when the queue is empty unless told otherwise).
class MessageRecorder : public MessageSink
{
public:
    MessageRecorder();
    ~MessageRecorder() override;

    void beep() override { ++beeps; }
    void show(const QString &text) override { shown << text; }
    bool confirm(const QString &text) override;

    QStringList shown;     // messages, in order
    QStringList confirmed; // confirmation questions, in order
    QList<bool> answers;   // next answers to confirmations
    bool defaultAnswer = true;
    int beeps = 0;
};

} // namespace zz
