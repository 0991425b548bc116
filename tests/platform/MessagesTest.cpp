/*
 * Follows errors, notices and questions from the static calls of Messages to whatever is installed
 * to receive them: a counting sink, a recorder placed over it, nothing at all, or the real message
 * box. The receiver is shared by the whole process, so a test that replaces it also declares a
 * guard that reinstalls the message boxes at the end. The last test relies on those boxes being in
 * place.
 */
#include "platform/Messages.h"
#include "platform/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Stands for the program's message boxes where a test must see what reached them.
struct CountingSink : zz::MessageSink
{
    void beep() override { ++beeps; }
    void show(const QString &text) override { shown << text; }
    bool confirm(const QString &text) override
    {
        asked << text;
        return true;
    }
    int beeps = 0;
    QStringList shown;
    QStringList asked;
};

// Puts the message boxes back as the test harness's application left them.
struct BoxesBack
{
    // Being a destructor, it runs however the test ends, so later tests are not left with a
    // pointer to a sink that died with this one.
    ~BoxesBack() { zz::Messages::installMessageBoxes(); }
};

} // namespace

TEST(Messages, ARecorderStandsOverTheProgramsSinkAndHandsItBack)
{
    BoxesBack back;
    CountingSink program;
    zz::Messages::setProgramSink(&program);
    {
        zz::MessageRecorder recorder;
        zz::Messages::error(QStringLiteral("Código inválido"));
        // The answer is queued before the question. The program's sink would say yes, so a no
        // shows that the recorder replied.
        recorder.answers << false;
        EXPECT_FALSE(zz::Messages::confirm(QStringLiteral("Apagar ?")));
        EXPECT_EQ(recorder.shown, QStringList{QStringLiteral("Código inválido")});
        EXPECT_EQ(recorder.beeps, 1);
        EXPECT_TRUE(program.shown.isEmpty());
    }
    zz::Messages::error(QStringLiteral("Sem dados"));
    EXPECT_TRUE(zz::Messages::confirm(QStringLiteral("Continuar ?")));
    EXPECT_EQ(program.shown, QStringList{QStringLiteral("Sem dados")});
    EXPECT_EQ(program.asked, QStringList{QStringLiteral("Continuar ?")});
    // Only the error raised after the recorder went is counted; the earlier one beeped in the
    // recorder.
    EXPECT_EQ(program.beeps, 1);
}

TEST(Messages, WithNoWindowToAskAQuestionAnswersNo)
{
    BoxesBack back;
    zz::Messages::setProgramSink(nullptr);
    zz::Messages::show(QStringLiteral("Processamento terminado"));
    EXPECT_FALSE(zz::Messages::confirm(QStringLiteral("Apagar todos os recibos ?")));
}

// The application the programs run installs the boxes: a question is a modal box whose
// default is No, over the window that asked.
TEST(Messages, TheProgramsApplicationAsksInAMessageBox)
{
    QString text;
    QString title;
    bool defaultNo = false;
    QTimer answer;
    // confirm does not return until the box is answered, so a repeating timer looks for the box
    // every 10 ms and answers it from inside that wait.
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the click so that the box is answered once; its texts are also copied out
        // first, while it is still open.
        answer.stop();
        text = box->text();
        title = box->windowTitle();
        defaultNo = box->standardButton(box->defaultButton()) == QMessageBox::No;
        box->button(QMessageBox::Yes)->click();
    });
    answer.start();
    EXPECT_TRUE(zz::Messages::confirm(QStringLiteral("Gravar as alterações ?")));
    EXPECT_EQ(text, QStringLiteral("Gravar as alterações ?"));
    EXPECT_EQ(title, QApplication::applicationName());
    EXPECT_TRUE(defaultNo);
}
