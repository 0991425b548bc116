/*
 * Takes a password change from the dialog's fields to the stored hash and on to the next session
 * start. The dialog checks its fields both on confirming and on leaving them, and its answer is 9
 * while open, 0 once accepted and 1 when cancelled. storeNewPassword then writes the hash to the
 * user's row in UTILIZADORES, and a later session start compares the password in PARAMUTIL with
 * it. Both tables therefore have to agree before a window can be activated again.
 */
#include "data/Session.h"
#include "platform/MessageBoxes.h"
#include "platform/PasswordHash.h"
#include "shell/ui/PasswordChangeDialog.h"
#include "shell/ui/SystemForm.h"
#include "tests/shell/ShellSession.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Focus checks need an active window. An ASSERT here ends this helper alone, and the calling test
// goes on with the failure recorded.
void showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}
} // namespace

TEST(PasswordChange, ConfirmChecksBothFieldsWithTheirMessages)
{
    const QString p15 = QStringLiteral("ABCDEFGHIJKLMNO");
    const QString p16 = p15 + QStringLiteral("P");
    // One attempt to confirm. A case with an empty message has no focusOn, as the dialog closes
    // and no field gets the focus back.
    struct Case
    {
        const char *what;
        QString pass1, pass2;
        QString message;     // empty: accepted
        const char *focusOn; // where the focus goes back
    };
    // The limit is 15 characters: p15 passes and p16, one longer, is refused. The first field is
    // checked before the second, so with both empty the focus goes to Edit_Pass1. A confirmation
    // that differs also sends the user back to the first field, not to the confirmation.
    const Case cases[] = {
        {"15 characters", p15, p15, {}, nullptr},
        {"16 characters", p16, p16, zz::kMsgExcedeuCaracteres, "Edit_Pass1"},
        {"empty", {}, {}, zz::kMsgPalavraPasseInvalida, "Edit_Pass1"},
        {"empty confirmation", p15, {}, zz::kMsgPalavraPasseInvalida, "Edit_Pass2"},
        {"confirmation too long", p15, p16, zz::kMsgExcedeuCaracteres, "Edit_Pass2"},
        {"different confirmation", p15, QStringLiteral("ABC"), zz::kMsgConfirmacaoDiferente, "Edit_Pass1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, so the messages and beeps counted below belong to this case alone.
        zz::MessageRecorder messages;
        zz::PasswordChangeDialog dialog;
        showActive(dialog);
        EXPECT_EQ(dialog.answer(), 9);
        EXPECT_EQ(QApplication::focusWidget(), dialog.controls().password);
        dialog.controls().password->setText(c.pass1);
        dialog.controls().confirmation->setText(c.pass2);
        // click() does not move the focus by itself, so the check on leaving a field stays out of
        // it and one message is expected.
        dialog.controls().confirm->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.shown.isEmpty());
            EXPECT_EQ(dialog.answer(), 0);
            EXPECT_EQ(dialog.newPassword(), c.pass1);
            EXPECT_FALSE(dialog.isVisible());
        } else {
            EXPECT_EQ(messages.shown, QStringList{c.message});
            EXPECT_EQ(messages.beeps, 1);
            EXPECT_EQ(dialog.answer(), 9);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focusOn));
        }
    }
}

TEST(PasswordChange, LeavingAFieldChecksItButCancellingDoesNot)
{
    zz::MessageRecorder messages;
    zz::PasswordChangeDialog dialog;
    showActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Alteração de Palavra Passe"));
    EXPECT_EQ(dialog.controls().password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.controls().passwordCaption->palette().color(QPalette::Window), zz::focusColour());

    // Sixteen letters are typed and all sixteen stay: the field does not cut the text at the
    // limit, the check on leaving it refuses it.
    QTest::keyClicks(dialog.controls().password, QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(dialog.controls().password->text(), QStringLiteral("ABCDEFGHIJKLMNOP")); // upper case as typed
    QTest::keyClick(dialog.controls().password, Qt::Key_Return);                       // Enter leaves the field
    EXPECT_EQ(messages.shown, QStringList{zz::kMsgExcedeuCaracteres});
    EXPECT_EQ(QApplication::focusWidget(), dialog.controls().password);

    // Four characters pass the check, so the same key now moves on to the confirmation and the
    // highlight goes with it.
    dialog.controls().password->setText(QStringLiteral("NOVA"));
    QTest::keyClick(dialog.controls().password, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.controls().confirmation);
    EXPECT_EQ(dialog.controls().passwordCaption->palette().color(QPalette::Window), zz::windowColour());
    EXPECT_EQ(dialog.controls().confirmationCaption->palette().color(QPalette::Window), zz::focusColour());
    QTest::keyClicks(dialog.controls().confirmation, QStringLiteral("OUTRA"));
    // Leaving the confirmation compares OUTRA with NOVA. The focus ends on the password, which is
    // also where a differing confirmation sends it.
    dialog.controls().password->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(messages.shown.last(), zz::kMsgConfirmacaoDiferente);
    EXPECT_EQ(QApplication::focusWidget(), dialog.controls().password);

    // Leaving for "Anular" checks nothing; it cancels.
    messages.shown.clear();
    // An empty password would be refused on leaving the field, so the lack of a message below
    // shows that the way to the cancel button skips the check.
    dialog.controls().password->clear();
    dialog.controls().cancel->setFocus(Qt::MouseFocusReason);
    dialog.controls().cancel->click();
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(dialog.answer(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(PasswordChange, StoresTheHashOfTheNewPasswordOnlyForAKnownUser)
{
    zz::test::Installation inst;
    auto company = inst.company();
    const QString before =
        company->scalar(QStringLiteral("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = 'DEMO'")).toString();
    // An unknown user gives false, and the row of the user who does exist must keep its old value.
    EXPECT_FALSE(zz::storeNewPassword(*company, QStringLiteral("NINGUEM"), QStringLiteral("NOVA")));
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = 'DEMO'")).toString(),
              before);

    // Fifteen characters, the longest password the dialog accepts.
    EXPECT_TRUE(zz::storeNewPassword(*company, QStringLiteral("DEMO"), QStringLiteral("ABCDEFGHIJKLMNO")));
    const QString stored =
        company->scalar(QStringLiteral("SELECT PASSWOR FROM UTILIZADORES WHERE NRO = 'DEMO'")).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("ABCDEFGHIJKLMNO")));
    // The stored value is tested through verifyPassword, for the new password and against the old
    // one, and not by comparing hash texts.
    EXPECT_TRUE(zz::verifyPassword(QStringLiteral("ABCDEFGHIJKLMNO"), stored));
    EXPECT_FALSE(zz::verifyPassword(QStringLiteral("DEMO"), stored));
    // Another column of the same row, to show that the update touched the password and left the
    // user's SUPUTIL as it was.
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT SUPUTIL FROM UTILIZADORES WHERE NRO = 'DEMO'")).toString(),
              QStringLiteral("S"));
}

TEST(PasswordChange, TheUserButtonChangesThePasswordTheNextSessionChecks)
{
    {
        zz::test::ShellSession f;
        ASSERT_TRUE(f.window->activate());
        QToolButton *button = f.window->button(QStringLiteral("BotPassord"));
        ASSERT_TRUE(button->isEnabled());
        // Queued before the click, because click() does not return while the modal dialog is open.
        // The timer fires inside the dialog's own event loop, where activeModalWidget finds it,
        // fills both fields and confirms.
        QTimer::singleShot(0, [] {
            auto *d = qobject_cast<zz::PasswordChangeDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->controls().password->setText(QStringLiteral("SEGREDO"));
            d->controls().confirmation->setText(QStringLiteral("SEGREDO"));
            d->controls().confirm->click();
        });
        button->click();
        EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(QLatin1Char('|')).toStdString();

        // The computer's session row still holds the old password: the next start refuses it
        // until the outside writer of that row knows the new one.
        auto general = f.inst.general();
        {
            // This window lives in a block of its own, so it and its session start are gone before
            // the second attempt below.
            zz::MainWindow window;
            zz::SessionStart start(window, zz::defaultSessionHooks());
            // The hook holds start by reference, so the window must not be activated once start is
            // gone.
            window.setSessionStart([&](zz::MainWindow &) { return start.run(); });
            EXPECT_FALSE(window.activate());
            EXPECT_EQ(f.messages.shown, QStringList{zz::kMsgPasswordInvalida});
            // Called after the refused start as well as after the one that succeeds.
            start.end();
        }
        // Plays the outside writer: the session row now holds the password whose hash was stored,
        // so the next start can match the two.
        general->exec(QStringLiteral("UPDATE PARAMUTIL SET PASSWOR = 'SEGREDO'"));
        // The recorder still holds the refusal of the first attempt, which would spoil the check
        // for no messages below.
        f.messages.shown.clear();
        zz::MainWindow window;
        zz::SessionStart start(window, zz::defaultSessionHooks());
        window.setSessionStart([&](zz::MainWindow &) { return start.run(); });
        EXPECT_TRUE(window.activate());
        EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(QLatin1Char('|')).toStdString();
        start.end();
    }
}

// The dialog has a window frame, and a message it raises belongs to it (shown over it),
// not to the main window behind.
TEST(PasswordChange, FramedAndItsMessagesOverIt)
{
    QWidget main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    zz::PasswordChangeDialog dialog(&main);
    // open() returns at once, where exec() would wait for the dialog to close, so the test can
    // look at it while it is on the screen.
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(zz::Messages::parentWindow(), &dialog);
    dialog.cancel();
    // With the dialog closed, messages belong to the main window again and not to a window that is
    // no longer shown.
    EXPECT_EQ(zz::Messages::parentWindow(), &main);
}
