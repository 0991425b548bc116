/*
 * Drives the users form with real mouse and key events and checks the outcome in the form's
 * controls, in the messages the fixture recorded and in the database itself. Moving the focus is
 * what sets the form working: leaving a field runs its check, and a click on a grid row writes the
 * pending row. Most tests wrap a Company in a UsersForm; the payroll start test builds a
 * ShellSession instead. The recorded message lists are compared whole, so a test clears them
 * before a step that expects its own messages.
 */
#include "useradmin/ui/UsersWindow.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "shell/ui/PasswordChangeDialog.h"
#include "tests/useradmin/UserAdminFixture.h"
#include "useradmin/store/UserStore.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace zz::useradmin;
using useradmintest::Company;

namespace {

void click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
void clickField(QLineEdit *e) { QTest::mouseClick(e, Qt::LeftButton); }

// The rectangle of the cell in column 0 is in viewport coordinates, so the click goes to the
// viewport and not to the view. Besides selecting a row, the tests use it to make the form write
// what is pending, also when the row clicked is already the current one.
void clickRow(QTableView *grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
}

// Edits by key events, as a clerk would, because setText does not emit textEdited. With an empty
// text only the deletion happens, which is how the tests empty a field.
void retype(QLineEdit *e, const QString &text)
{
    e->selectAll();
    // One Backspace removes the whole selection.
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

// The users form of the company, shown and active.
struct UsersForm
{
    // An EXPECT is used because a fatal gtest assertion contains a return statement and cannot
    // stand in a constructor. Without an active window the focus checks of the tests would mean
    // nothing.
    explicit UsersForm(Company &c) : c(c), form(*c.payroll)
    {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Changes are dropped before closing: a test that stops early, or ends on a refused value,
    // would otherwise have close() ask about the row it cannot write.
    ~UsersForm()
    {
        form.cancelChanges();
        form.close();
    }
    QLineEdit *edit(const char *field) const { return form.editFor(QString::fromLatin1(field)); }
    // Reads the database and not the form's dataset, so an edit that is still pending does not
    // show here. The column name goes into the SQL text because a name cannot be bound; the user
    // code is bound. ANA is the default since most tests work on her row.
    QString stored(const char *column, const char *nro = "ANA")
    {
        return c.payroll
            ->scalar(QStringLiteral("SELECT %1 FROM UTILIZADORES WHERE NRO = ?").arg(QString::fromLatin1(column)),
                     {QString::fromLatin1(nro)})
            .toString();
    }
    int users() { return c.count(QStringLiteral("SELECT count(*) FROM UTILIZADORES")); }

    // Only a reference: the tests declare their Company before the UsersForm, so it is destroyed
    // after the form that uses its database.
    Company &c;
    UsersWindow form;
};

} // namespace

TEST(UsersForm, OpensAUserOnlyByANewCodeAndWithAPassword)
{
    Company c;
    UsersForm f(c);
    // The form opens on the grid, showing the one user the fixture has.
    ASSERT_TRUE(f.form.controls().grid->hasFocus());
    EXPECT_EQ(f.form.controls().code->text(), QStringLiteral("DEMO"));
    EXPECT_TRUE(f.form.controls().password->text().isEmpty());
    // Masked with "£", at most 15 characters.
    EXPECT_EQ(f.form.controls().password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.form.controls().password->maxLength(), 15);
    QStyleOptionFrame option;
    // The mask character is a style hint, so it is asked of the edit's own style with an option
    // filled from that edit. 0xA3 is the code of the pound sign.
    option.initFrom(f.form.controls().password);
    EXPECT_EQ(f.form.controls().password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option,
                                                             f.form.controls().password),
              0xA3);

    // A code that exists.
    click(f.form.controls().insert);
    ASSERT_TRUE(f.form.controls().code->hasFocus());
    // Typed in lower case, the code must still collide with the stored DEMO. The Tab leaves the
    // field and so runs the check, which drops the insert and puts the focus back on the grid.
    QTest::keyClicks(f.form.controls().code, QStringLiteral("demo"));
    QTest::keyClick(f.form.controls().code, Qt::Key_Tab);
    EXPECT_EQ(c.messages.shown, QStringList{kMsgUserExists});
    EXPECT_FALSE(f.form.inserting());
    EXPECT_TRUE(f.form.controls().grid->hasFocus());
    EXPECT_EQ(f.users(), 1);

    // A new user, first without a password: nothing is written.
    c.messages.shown.clear();
    click(f.form.controls().insert);
    QTest::keyClicks(f.form.controls().code, QStringLiteral("ana"));
    QTest::keyClick(f.form.controls().code, Qt::Key_Tab);
    ASSERT_TRUE(f.edit("NOM")->hasFocus());
    QTest::keyClicks(f.edit("NOM"), QStringLiteral("Ana Silva"));
    // The beeps are a running count, so the value before the step is kept and compared with one
    // more.
    const int beeps = c.messages.beeps;
    // The click tries to write the new row. Without a password it is refused, the focus moves to
    // the password edit and the table still holds one user.
    clickRow(f.form.controls().grid, 0);
    EXPECT_EQ(c.messages.beeps, beeps + 1);
    EXPECT_TRUE(f.form.controls().password->hasFocus());
    EXPECT_EQ(f.users(), 1);

    QTest::keyClicks(f.form.controls().password, QStringLiteral("abc"));
    EXPECT_EQ(f.form.controls().password->text(), QStringLiteral("ABC"));
    QTest::keyClick(f.form.controls().password, Qt::Key_Tab);
    // The same click now succeeds. The messages were last cleared before the insert, so the empty
    // list also shows that the refusal without a password only beeped.
    clickRow(f.form.controls().grid, 0);
    EXPECT_TRUE(c.messages.shown.isEmpty()) << c.messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.users(), 2);
    // The password is verified against what is stored, in upper case as the edit turned it.
    EXPECT_TRUE(zz::verifyPassword(QStringLiteral("ABC"), f.stored("PASSWOR")));
    EXPECT_EQ(f.stored("NOM"), QStringLiteral("Ana Silva"));
    // Neither this flag nor DATABERT was typed: the form fills them for a new user, while SUPUTIL
    // stays empty.
    EXPECT_EQ(f.stored("UPGRADE_LICENSE"), QStringLiteral("N"));
    EXPECT_FALSE(f.stored("DATABERT").isEmpty());
    EXPECT_TRUE(f.stored("SUPUTIL").isEmpty()); // never visited
    // The edit is emptied after the write, so it does not go on showing the password just given.
    EXPECT_TRUE(f.form.controls().password->text().isEmpty());
}

TEST(UsersForm, FieldChecksThePasswordResetAndTheLastSupervisor)
{
    Company c;
    c.addUser(QStringLiteral("ANA"), QStringLiteral("ABC"), QStringLiteral("N"));
    UsersForm f(c);
    ASSERT_EQ(f.form.users().recordCount(), 2);

    // The last supervisor keeps the flag.
    clickRow(f.form.controls().grid, 1);
    clickField(f.edit("SUPUTIL"));
    retype(f.edit("SUPUTIL"), QStringLiteral("n"));
    clickField(f.edit("TITULO"));
    EXPECT_EQ(c.messages.shown, QStringList{kMsgOneSupervisorNeeded});
    EXPECT_TRUE(f.edit("SUPUTIL")->hasFocus());
    retype(f.edit("SUPUTIL"), QStringLiteral("s"));
    // Moving to ANA leaves DEMO's row with the flag back at "S", which the database must still
    // hold.
    clickRow(f.form.controls().grid, 0);
    EXPECT_EQ(f.stored("SUPUTIL", "DEMO"), QStringLiteral("S"));

    // ANA: the mail type, a supervisor flag typed in lower case, a new name.
    c.messages.shown.clear();
    ASSERT_EQ(f.form.controls().code->text(), QStringLiteral("ANA"));
    clickField(f.edit("TIPOEMAIL"));
    // One value out of range and one empty: both must be refused with a single message each, and
    // the focus must stay. The list is cleared in each round so that the second message is not
    // hidden by the first.
    for (const char *bad : {"3", ""}) {
        retype(f.edit("TIPOEMAIL"), QString::fromLatin1(bad));
        clickField(f.edit("SMTPSERVER"));
        EXPECT_EQ(c.messages.shown, QStringList{kMsgTypeZeroToTwo}) << bad;
        EXPECT_TRUE(f.edit("TIPOEMAIL")->hasFocus());
        c.messages.shown.clear();
    }
    retype(f.edit("TIPOEMAIL"), QStringLiteral("2"));
    clickField(f.edit("SUPUTIL"));
    retype(f.edit("SUPUTIL"), QStringLiteral("x"));
    clickField(f.edit("NOM"));
    EXPECT_EQ(c.messages.shown, QStringList{kMsgTypeYesNo});
    retype(f.edit("SUPUTIL"), QStringLiteral("s"));
    EXPECT_EQ(f.edit("SUPUTIL")->text(), QStringLiteral("S"));
    clickField(f.edit("NOM"));
    retype(f.edit("NOM"), QStringLiteral("Ana"));
    // ANA is already the current row; the click still writes her pending changes.
    clickRow(f.form.controls().grid, 0);
    EXPECT_EQ(f.stored("TIPOEMAIL"), QStringLiteral("2"));
    EXPECT_EQ(f.stored("SUPUTIL"), QStringLiteral("S"));
    EXPECT_EQ(f.stored("NOM"), QStringLiteral("Ana"));
    // The password edit was not touched, so writing the other fields must leave the old password
    // valid.
    EXPECT_TRUE(zz::verifyPassword(QStringLiteral("ABC"), f.stored("PASSWOR")));

    // A supervisor's reset: the old password no longer opens.
    clickField(f.form.controls().password);
    // The old password is not asked for. The next row click writes the new one, and both checks
    // are needed: the new password verifies and the old one no longer does.
    QTest::keyClicks(f.form.controls().password, QStringLiteral("nova"));
    clickRow(f.form.controls().grid, 0);
    EXPECT_TRUE(zz::verifyPassword(QStringLiteral("NOVA"), f.stored("PASSWOR")));
    EXPECT_FALSE(zz::verifyPassword(QStringLiteral("ABC"), f.stored("PASSWOR")));

    // Upgrades: S or N, with a beep.
    c.messages.shown.clear();
    clickField(f.edit("UPGRADE_LICENSE"));
    retype(f.edit("UPGRADE_LICENSE"), QStringLiteral("x"));
    const int beeps = c.messages.beeps;
    clickField(f.edit("NOM"));
    EXPECT_EQ(c.messages.shown, QStringList{kMsgTypeUpgradeYesNo});
    EXPECT_EQ(c.messages.beeps, beeps + 1);
}

TEST(UsersForm, DeleteTakesTheRightsRowsAndARefusedWriteKeepsTheRow)
{
    Company c;
    c.addUser(QStringLiteral("ANA"), QStringLiteral("ABC"), QStringLiteral("N"));
    // Two rows for the same program that differ in the last argument, so that the deletion has
    // rights of more than one company to remove.
    c.addRight(QStringLiteral("ANA"), QStringLiteral("Tabelas"), QStringLiteral("Bancos"), QStringLiteral("S"), 1);
    c.addRight(QStringLiteral("ANA"), QStringLiteral("Tabelas"), QStringLiteral("Bancos"), QStringLiteral("S"), 2);
    // Counted before the form opens, to prove at the end that deleting ANA left DEMO's rights
    // alone.
    const int demoRights = c.count(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL = 'DEMO'"));
    UsersForm f(c);

    // The last supervisor cannot go.
    clickRow(f.form.controls().grid, 1);
    clickRow(f.form.controls().grid, 1);
    ASSERT_EQ(f.form.controls().code->text(), QStringLiteral("DEMO"));
    // The deletion question is asked and answered, and the supervisor rule still stops the
    // deletion: both lists hold one entry and both users remain.
    click(f.form.controls().remove);
    EXPECT_EQ(c.messages.confirmed, QStringList{kMsgConfirmDeletion});
    EXPECT_EQ(c.messages.shown, QStringList{kMsgOneSupervisorNeeded});
    EXPECT_EQ(f.users(), 2);

    // A write the database refuses: the error, and the row as typed.
    c.messages.shown.clear();
    // Only updates of the table are made to fail, so the deletion of ANA further down still works.
    useradmintest::refuse(*c.payroll, QStringLiteral("UTILIZADORES"), QStringLiteral("UPDATE"));
    clickField(f.edit("NOM"));
    retype(f.edit("NOM"), QStringLiteral("Outro"));
    clickRow(f.form.controls().grid, 1);
    ASSERT_EQ(c.messages.shown.size(), 1);
    EXPECT_TRUE(c.messages.shown.front().contains(QStringLiteral("recusado")));
    // The dataset keeps the typed name as a pending change while the database still has none for
    // DEMO.
    EXPECT_EQ(f.form.users().value(QStringLiteral("NOM")).toString(), QStringLiteral("Outro"));
    EXPECT_TRUE(f.form.users().updatesPending());
    EXPECT_TRUE(f.stored("NOM", "DEMO").isEmpty());
    // Updates are still refused, so the pending row has to be dropped before the test can move to
    // ANA.
    f.form.cancelChanges();
    EXPECT_FALSE(f.form.users().updatesPending());

    // ANA goes with her rights rows of every company; DEMO's stay.
    c.messages.shown.clear();
    clickRow(f.form.controls().grid, 0);
    ASSERT_EQ(f.form.controls().code->text(), QStringLiteral("ANA"));
    click(f.form.controls().remove);
    EXPECT_TRUE(c.messages.shown.isEmpty()) << c.messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f.users(), 1);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL = 'ANA'")), 0);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL = 'DEMO'")), demoRights);
    EXPECT_EQ(f.form.users().recordCount(), 1);
}

TEST(UsersForm, AUserOpenedHereStartsThePayrollProgramWithItsPassword)
{
    zz::test::ShellSession s;
    zz::test::raiseToProgramVersion(s.inst);
    auto payroll = s.inst.company();
    {
        // The form lives in its own block, so it is gone before the payroll program starts on the
        // same company.
        UsersWindow form(*payroll);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        click(form.controls().insert);
        QTest::keyClicks(form.controls().code, QStringLiteral("ANA"));
        QTest::keyClick(form.controls().code, Qt::Key_Tab);
        clickField(form.controls().password);
        QTest::keyClicks(form.controls().password, QStringLiteral("segredo"));
        // Clicking another field leaves the password edit; closing the form then writes the new
        // user without any question or message.
        clickField(form.editFor(QStringLiteral("NOM")));
        form.close();
        EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(QLatin1Char('|')).toStdString();
    }
    // The site's tools name ANA on this computer, with her database login.
    auto general = s.inst.general();
    // The password is given here in upper case, matching what the form stored from the lower case
    // typing.
    general->exec(QStringLiteral("UPDATE PARAMUTIL SET UTIL = 'ANA', PASSWOR = 'SEGREDO'"));
    // ANA gets a copy of DEMO's database login for each company DEMO has one for.
    general->exec(
        QStringLiteral("INSERT INTO UTILPASSWORD (UTIL, EMPRESA, BDUSERNAME, BDPASSWORD) "
                       "SELECT 'ANA', EMPRESA, BDUSERNAME, BDPASSWORD FROM UTILPASSWORD WHERE UTIL = 'DEMO'"));
    EXPECT_TRUE(s.window->activate());
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(zz::session().UtilActual, QStringLiteral("ANA"));
    // The first session is ended before a second one is started below.
    s.start->end();

    // The password now differs from the right one in its last letter only, so the start must fail
    // on the password and on nothing else.
    general->exec(QStringLiteral("UPDATE PARAMUTIL SET PASSWOR = 'SEGREDA'"));
    zz::MainWindow window;
    zz::SessionStart start(window, zz::defaultSessionHooks());
    // A second window with its own session start; activate() returns false when that start fails.
    window.setSessionStart([&](zz::MainWindow &) { return start.run(); });
    EXPECT_FALSE(window.activate());
    EXPECT_EQ(s.messages.shown, QStringList{zz::kMsgPasswordInvalida});
    start.end();
}

// Leaving with a row that cannot be written says why and asks; "No" stays on it, "Yes" goes
// without it: a new user without a password, and a change the database refuses.
TEST(UsersForm, ClosingWithARowThatCannotBeWrittenAsksToLeaveWithoutIt)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "no password");
        Company c;
        // The refusal must be in place before the row is written. It covers inserts only, and the
        // new user is one.
        if (refused)
            useradmintest::refuse(*c.payroll, QStringLiteral("UTILIZADORES"), QStringLiteral("INSERT"));
        UsersForm f(c);
        click(f.form.controls().insert);
        QTest::keyClicks(f.form.controls().code, QStringLiteral("ana"));
        QTest::keyClick(f.form.controls().code, Qt::Key_Tab);
        QTest::keyClicks(f.edit("NOM"), QStringLiteral("Ana Silva"));
        // With a password given, the database is the only thing left that can refuse the row.
        if (refused) {
            clickField(f.form.controls().password);
            QTest::keyClicks(f.form.controls().password, QStringLiteral("abc"));
            clickField(f.edit("NOM"));
        }
        for (const bool escape : {false, true}) {
            c.messages.shown.clear();
            c.messages.confirmed.clear();
            // The answer "No" for the question of this round.
            c.messages.answers = {false};
            if (escape)
                QTest::keyClick(&f.form, Qt::Key_Escape);
            else
                f.form.close();
            // Lets events queued by closing run before the visibility is read.
            QApplication::processEvents();
            // Fatal, because the second round closes the same form with the same unwritten row.
            ASSERT_TRUE(f.form.isVisible());
            ASSERT_EQ(c.messages.shown.size(), 1);
            if (refused)
                EXPECT_TRUE(c.messages.shown.front().contains(QStringLiteral("recusado")));
            else
                EXPECT_EQ(c.messages.shown.front(), kMsgUserWithoutPassword);
            EXPECT_EQ(c.messages.confirmed, QStringList{zz::kMsgSairSemGravar});
            // Only the missing password has a field to go back to.
            if (!refused) {
                EXPECT_TRUE(f.form.controls().password->hasFocus());
            }
        }
        // Two refused closings must not have lost what was typed.
        EXPECT_EQ(f.form.users().value(QStringLiteral("NOM")).toString(), QStringLiteral("Ana Silva"));

        // With "Yes" the form closes, the new user is dropped and DEMO stays the only one; the
        // dataset is closed as well.
        c.messages.answers = {true};
        f.form.close();
        EXPECT_FALSE(f.form.isVisible());
        EXPECT_EQ(f.users(), 1);
        EXPECT_FALSE(f.form.users().isOpen());
    }
}

// A password typed and not yet left counts when the window is closed (close box or Escape): a
// new user is written with it, an existing one gets it with the other changes.
TEST(UsersForm, ClosingTakesThePasswordTypedAndNotLeft)
{
    for (const bool existing : {false, true})
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(std::string(existing ? "existing" : "new") + (escape ? ", Escape" : ", close box"));
            Company c;
            UsersForm f(c);
            const char *nro = existing ? "DEMO" : "TESTE3";
            // DEMO's stored password before the change. It is compared only when DEMO is the user
            // edited.
            const QString oldHash = f.stored("PASSWOR", "DEMO");
            if (existing) {
                clickField(f.edit("NOM"));
                retype(f.edit("NOM"), QStringLiteral("Demo Alterado"));
            } else {
                click(f.form.controls().insert);
                QTest::keyClicks(f.form.controls().code, QStringLiteral("TESTE3"));
                QTest::keyClick(f.form.controls().code, Qt::Key_Tab);
                QTest::keyClicks(f.edit("NOM"), QStringLiteral("Demo Alterado"));
            }
            clickField(f.form.controls().password);
            QTest::keyClicks(f.form.controls().password, QStringLiteral("pw12"));
            // The point of the test: the focus is still in the password edit, so no leaving has
            // taken the password over yet.
            ASSERT_TRUE(f.form.controls().password->hasFocus());
            if (escape)
                QTest::keyClick(&f.form, Qt::Key_Escape);
            else
                f.form.close();
            QApplication::processEvents();
            EXPECT_FALSE(f.form.isVisible());
            EXPECT_TRUE(c.messages.shown.isEmpty()) << c.messages.shown.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(c.messages.confirmed.isEmpty());
            // An existing user adds no row; a new one makes two with DEMO.
            EXPECT_EQ(f.users(), existing ? 1 : 2);
            EXPECT_EQ(f.stored("NOM", nro), QStringLiteral("Demo Alterado"));
            EXPECT_TRUE(zz::verifyPassword(QStringLiteral("PW12"), f.stored("PASSWOR", nro)));
            if (existing) {
                EXPECT_NE(f.stored("PASSWOR", nro), oldHash);
            }
        }
}

// A value its field refuses, typed and closed on (the close box or Escape never leave the
// field): said as leaving it says it, then the clerk stays to mend it or leaves without it;
// never written.
TEST(UsersForm, ClosingOnARefusedValueNeverWritesIt)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        Company c;
        UsersForm f(c);
        // Kept to compare at the end, whatever value the fixture gave DEMO.
        const QString stored = f.stored("TIPOEMAIL", "DEMO");
        clickField(f.edit("TIPOEMAIL"));
        retype(f.edit("TIPOEMAIL"), QStringLiteral("9"));
        const auto close = [&] {
            if (escape)
                QTest::keyClick(&f.form, Qt::Key_Escape);
            else
                f.form.close();
            QApplication::processEvents();
        };
        // The first closing is answered "No": the field's own message comes first in the clerk's
        // way, then the form stays open with the focus on the refused value.
        c.messages.answers = {false};
        close();
        EXPECT_TRUE(f.form.isVisible());
        EXPECT_EQ(c.messages.shown, QStringList{zz::useradmin::kMsgTypeZeroToTwo});
        EXPECT_EQ(c.messages.confirmed, QStringList{zz::kMsgSairSemGravar});
        EXPECT_TRUE(f.edit("TIPOEMAIL")->hasFocus());
        // The second closing is answered "Yes": the form goes, and the database must hold the
        // value it had before.
        c.messages.answers = {true};
        close();
        EXPECT_FALSE(f.form.isVisible());
        EXPECT_EQ(f.stored("TIPOEMAIL", "DEMO"), stored);
    }
}
