// The employee register window: browsing, filters, creation, editing, field checks, rights,
// detours to table forms, searching, deletion and closing.
#include "employees/ui/EmployeeRegisterWindow.h"
#include "data/UnitDtFiles.h"
#include "employees/jobs/EmployeeExport.h"
#include "employees/ui/CalculationTypesWindow.h"
#include "employees/ui/SubsidyPage.h"
#include "platform/Format.h"
#include "platform/spreadsheet/SheetReader.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/LookupDialog.h"
#include "tests/employees/EmployeesFixture.h"
#include "tests/support/ContextMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Each test runs on a fresh fixture object and so on its own session, seeded by SetUp. The tests
// arrange data, flags and rights first, then build a window on the stack and pass it to open().
// From there they act as the clerk would, moving the focus and typing, and check three things:
// what the window shows, what the session's messages recorded and what the database holds.
class RegisterWindow : public ::testing::Test
{
protected:
    // The four rows give each filter something of its own: 1/1 and 1/2 are active, 1/5 is
    // inactive, 2/3 dismissed. The gap in establishment 1 matters too: the creation tests expect 6
    // as the next number there, one above the highest, and not the free 3. Changing these rows
    // changes the expected keys and counts in many tests.
    void SetUp() override
    {
        s.addEmployee(1, 1, QStringLiteral("Ana Activa"));
        s.addEmployee(1, 2, QStringLiteral("Bruno Activo"));
        s.addEmployee(1, 5, QStringLiteral("Carla Inactiva"), QStringLiteral("N"));
        s.addEmployee(2, 3, QStringLiteral("Duarte Demitido"), QStringLiteral("D"));
    }
    // The command registry is one instance for the whole process, so a command added by a test
    // would outlive it, together with the test's locals its lambda captures. The removal runs
    // after each test, so it also meets codes that were not added. A test that registers another
    // code must add it to this list.
    void TearDown() override
    {
        for (const char *c : {"TAB002", "TAB012", "TAB013", "TAB022"})
            zz::CommandRegistry::instance().remove(QString::fromLatin1(c));
    }

    // The terminate hook is replaced before the window is shown, so that calling it has no effect
    // on the test process. The window must be active before any test goes on, because Qt gives the
    // keyboard focus only inside the active window, and edits, checks and saves here all hang on
    // focus changes. A failed ASSERT returns from this helper, not from the test that called it.
    void open(zz::employees::EmployeeRegisterWindow &w)
    {
        w.terminate = [] {};
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        settle();
    }
    // Handling one event may post others, such as a focus change that queues a further step, so
    // several rounds are run. It doesn't wait for timers that are not yet due.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Replaces the whole text in one call, then leaves with Tab so that the field's exit check
    // runs. setText() emits textChanged but not textEdited, and skips what happens key by key;
    // tests that depend on typing use keyClicks() instead.
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        e->setFocus(Qt::OtherFocusReason);
        settle();
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Tab);
        settle();
    }
    // Moves the focus without changing any text. With the grid as its target this is the clerk's
    // save: the window writes the open record when the focus returns there.
    static void enter(QWidget *w)
    {
        w->setFocus(Qt::OtherFocusReason);
        settle();
    }
    // The grid's rows as "estabel/codigo".
    static QStringList gridKeys(zz::employees::EmployeeRegisterWindow &w)
    {
        QStringList out;
        zz::Dataset &g = w.grid();
        // Rows are read by index. Going through them with moveTo() would change the employee the
        // window stands on, and with it what the test is checking.
        for (int r = 0; r < g.recordCount(); ++r)
            out << QStringLiteral("%1/%2")
                       .arg(g.value(r, g.fieldIndex(QStringLiteral("ESTABEL"))).toInt())
                       .arg(g.value(r, g.fieldIndex(QStringLiteral("CODIGO"))).toInt());
        return out;
    }
    // Reads through the session's own connection, so it sees what was stored and not what a window
    // still holds. The column name is put into the SQL text because a placeholder can stand for a
    // value but not for an identifier. NULL and an empty text both come back as an empty string,
    // so an isEmpty() check does not tell them apart.
    QString funcValue(int estabel, int codigo, const char *column)
    {
        return s.payroll()
            .scalar(
                QStringLiteral("SELECT %1 FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?").arg(QString::fromLatin1(column)),
                {estabel, codigo})
            .toString();
    }
    // Answers the next look-up dialog: accepts it on the row whose first two cells are the
    // key, or closes it with Escape.
    static void answerLookup(const QString &first, const QString &second, bool accept = true)
    {
        // Call this before the step that opens the dialog. The timer ticks from whichever event
        // loop is running, the nested one of a modal dialog included, so it can answer while the
        // caller is blocked. It stops only once it has answered a visible look-up, so each call
        // needs a dialog to follow it.
        auto *poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, first, second, accept] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<zz::LookupDialog *>(top);
                // A dialog that was closed but not yet destroyed is still among the top-level
                // widgets; the visibility test passes over it.
                if (!d || !d->isVisible())
                    continue;
                // Stopped before the dialog is answered, so that no further tick can answer a
                // second one. The timer is deleted later because this code runs inside its own
                // signal, and deleting it at once would destroy the running lambda.
                poll->stop();
                poll->deleteLater();
                QTableWidget *g = d->grid();
                // An empty second key matches on the first cell alone, as the postal code search
                // needs. The loop does not stop at a match, so the last matching row wins. With no
                // match the current row stays as the dialog set it.
                for (int r = 0; r < g->rowCount(); ++r)
                    if (g->item(r, 0)->text() == first && (second.isEmpty() || g->item(r, 1)->text() == second))
                        g->setCurrentCell(r, 0);
                if (accept)
                    d->accept();
                else
                    d->reject();
                return;
            }
        });
        poll->start();
    }

    // As a member it outlives the test body, so windows on the test's stack are destroyed before
    // the session they work on.
    employeestest::EmployeesSession s;
};

TEST_F(RegisterWindow, FiltersListTheirEmployeesOnBothBackends)
{
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    // The window opens on the active employees, while the count label speaks for the whole
    // register: two rows in the grid, 4 in the label. The first row of the new list becomes the
    // record on the window, which is why the name is checked after a filter change.
    EXPECT_EQ(gridKeys(w), (QStringList{QStringLiteral("1/1"), QStringLiteral("1/2")}));
    EXPECT_EQ(w.controls().count->text(), QStringLiteral("4"));
    EXPECT_EQ(w.edit(QStringLiteral("NOME"))->text(), QStringLiteral("Ana Activa"));
    w.showOnlyInactive();
    EXPECT_EQ(gridKeys(w), QStringList{QStringLiteral("1/5")});
    EXPECT_EQ(w.edit(QStringLiteral("NOME"))->text(), QStringLiteral("Carla Inactiva"));
    w.showDismissed();
    EXPECT_EQ(gridKeys(w), QStringList{QStringLiteral("2/3")});
    w.showAll();
    EXPECT_EQ(gridKeys(w), (QStringList{QStringLiteral("1/1"), QStringLiteral("1/2"), QStringLiteral("1/5"),
                                        QStringLiteral("2/3")}));
    // F2 on the grid is the same as the menu.
    enter(w.controls().grid);
    // The full list of four was on before this, so the return to the single row 1/5 can only come
    // from the key.
    QTest::keyClick(w.controls().grid, Qt::Key_F2);
    settle();
    EXPECT_EQ(gridKeys(w), QStringList{QStringLiteral("1/5")});
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'\n').toStdString();
}

// Follows one edit through its states: looking, changed, saved. The window tells them apart by the
// first change of text and not by the focus, so passing through a field must leave editing()
// false.
TEST_F(RegisterWindow, EditingBeginsAtTheFirstChangeAndReturningSaves)
{
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    EXPECT_TRUE(w.controls().grid->hasFocus());
    w.grid().moveTo(1); // Bruno
    settle();
    // Leaving the grid only looks.
    enter(w.edit(QStringLiteral("MORADA1")));
    EXPECT_FALSE(w.editing());
    // The number is part of the key and stays closed for an employee who already exists, both
    // while looking at him and while editing.
    EXPECT_FALSE(w.controls().employee->isEnabled());
    typeAndLeave(w.edit(QStringLiteral("MORADA1")), QStringLiteral("Rua Nova, 3"));
    EXPECT_TRUE(w.editing());
    // "&Terminar" stays: closing writes what was typed.
    EXPECT_TRUE(w.controls().close->isEnabled());
    EXPECT_FALSE(w.controls().employee->isEnabled());
    // No save button is pressed: the focus arriving in the grid writes the record and ends the
    // edit.
    enter(w.controls().grid);
    EXPECT_FALSE(w.editing());
    EXPECT_EQ(funcValue(1, 2, "MORADA1"), QStringLiteral("Rua Nova, 3"));
    EXPECT_EQ(w.grid().value(QStringLiteral("CODIGO")).toInt(), 2); // back where the edit began
    EXPECT_TRUE(w.controls().close->isEnabled());
}

// With everybody inactive the opening filter finds no rows. Entering a field then has no record to
// edit, and the window must neither open an edit nor trouble the clerk with a message or a beep.
TEST_F(RegisterWindow, AnEmptyGridBeginsNoEditSilently)
{
    s.payroll().exec(QStringLiteral("UPDATE FUNC SET ACTUAL = 'N'"));
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    EXPECT_TRUE(w.grid().isEmpty());
    enter(w.edit(QStringLiteral("NOME")));
    EXPECT_FALSE(w.editing());
    EXPECT_TRUE(s.messages.shown.isEmpty());
    EXPECT_EQ(s.messages.beeps, 0);
}

// With no employee to open, the record on the window takes no text: not a paste from the
// context menu, nor keys; and entering the situation page begins no edit that the grid would write.
TEST_F(RegisterWindow, AnEmptyGridsRecordTakesNoPasteAndNothingIsWritten)
{
    // Declared before the window, so it is in place when the window is built and goes only after
    // the window has gone.
    employeestest::RegisterPages pages;
    s.payroll().exec(QStringLiteral("UPDATE FUNC SET ACTUAL = 'N'"));
    const QString names = QStringLiteral("SELECT NOME FROM FUNC ORDER BY ESTABEL, CODIGO");
    const auto stored = [&] {
        QStringList out;
        QSqlQuery q = s.payroll().query(names);
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    // The names are taken before the window exists and compared twice, after the return to the
    // grid and after closing, since both are moments at which the window saves.
    const QStringList before = stored();
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    ASSERT_TRUE(w.grid().isEmpty());
    QLineEdit *name = w.edit(QStringLiteral("NOME"));
    const QString shown = name->text();
    EXPECT_FALSE(zz::test::pasteFromContextMenu(name, QStringLiteral("PT5")));
    QTest::keyClicks(name, QStringLiteral("X"));
    EXPECT_EQ(name->text(), shown);
    QWidget *situation = w.findChild<QWidget *>(QStringLiteral("Edit_SitEmpresaPage"));
    ASSERT_TRUE(situation);
    // The page is found by its title and not by a fixed index, and brought forward first, since a
    // widget on a hidden page cannot take the focus.
    w.controls().pages->setCurrentIndex(w.controls().pages->indexOf(w.page(QStringLiteral("Sit.Empresa"))->widget()));
    enter(situation);
    EXPECT_FALSE(w.editing());
    enter(w.controls().grid);
    EXPECT_EQ(stored(), before);

    // Employees again in the grid: the record is the clerk's.
    w.showAll();
    // Shows that the read-only state follows the empty grid and is lifted when a record is opened
    // again. Nothing was changed since, so the close that follows has nothing to write.
    EXPECT_FALSE(name->isReadOnly());
    w.close();
    EXPECT_EQ(stored(), before);
}

// Every column of the rows the pages write, and the record's own, read as stored.
static QStringList storedUnderEmployees(zz::Database &db)
{
    // A snapshot to compare before and after a test: a change in any column of these five tables
    // shows up, without the test naming the column. The ORDER BY clauses keep the row order the
    // same from one call to the next. NULL and empty text look alike in it.
    QStringList out;
    for (const char *sql :
         {"SELECT * FROM FUNCSUBSID ORDER BY ESTABEL, CODIGO, DETAIL",
          "SELECT * FROM FUNCSITEMPR ORDER BY ESTABEL, CODIGO, ANO, MES",
          "SELECT * FROM FUNCFORMACAO ORDER BY ESTABEL, CODIGO, SEQUENCIAL",
          "SELECT * FROM FUNCFIXAS ORDER BY ESTABEL, CODIGO, TRSNRO", "SELECT * FROM FUNC ORDER BY ESTABEL, CODIGO"}) {
        QSqlQuery q = db.query(QString::fromLatin1(sql));
        while (q.next()) {
            // The table's name is the fourth word of the statement, counted from 0: SELECT, *,
            // FROM, FUNCSUBSID. It leads the row, so equal values in two tables cannot be
            // confused. The statements must keep single spaces and this word order.
            QStringList row{QString::fromLatin1(sql).section(u' ', 3, 3)};
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(u'|');
        }
    }
    return out;
}

// With no record opened (an empty grid) the pages "Férias e Natal" and "Sit.Empresa" take no
// paste nor keys, their buttons and a grid move write nothing, and nothing is written for the
// employee the header still shows.
TEST_F(RegisterWindow, AnEmptyGridsPagesTakeNothingAndWriteForNobody)
{
    employeestest::RegisterPages pages;
    // Everybody is active here, so the window opens on a real employee and only F2 then empties
    // the grid. That leaves an employee in the header with no record behind him, which a grid
    // empty from the start would not do.
    s.payroll().exec(QStringLiteral("UPDATE FUNC SET ACTUAL = 'S'"));
    const QStringList before = storedUnderEmployees(s.payroll());
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    enter(w.controls().grid);
    QTest::keyClick(w.controls().grid, Qt::Key_F2); // "Só os Inactivos": nobody
    settle();
    ASSERT_TRUE(w.grid().isEmpty());
    const auto show = [&](const QString &title) {
        w.controls().pages->setCurrentIndex(w.controls().pages->indexOf(w.page(title)->widget()));
        settle();
    };
    // Into each input as a clerk: a right-click paste where the input's menu has one, Ctrl+V,
    // keys, and out with Tab.
    const auto tryInput = [&](QLineEdit *e, bool menuPaste) {
        // Names the input in a failure, since the same steps run for several of them.
        SCOPED_TRACE(e->objectName().toStdString());
        const QString shown = e->text();
        EXPECT_TRUE(e->isReadOnly());
        // A read-only input on an enabled page still opens its menu, but paste must not be
        // possible there. On a disabled page no menu may open at all, hence the two branches.
        // Callers pass false where the input's menu is something other than the usual one.
        if (menuPaste && e->isEnabled()) {
            EXPECT_FALSE(zz::test::pasteFromContextMenu(e, QStringLiteral("7")));
        } else if (menuPaste) {
            // On a page disabled with no employee: a right click opens no menu.
            QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, e->mapTo(&w, e->rect().center()));
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
        e->setFocus(Qt::MouseFocusReason);
        settle();
        // Each route has a digit of its own, 7 for the menu, 8 for Ctrl+V and 9 for typed keys, so
        // the text in a failure shows which one got through.
        QGuiApplication::clipboard()->setText(QStringLiteral("8"));
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(e, QStringLiteral("9"));
        EXPECT_EQ(e->text(), shown);
        QTest::keyClick(e, Qt::Key_Tab);
        settle();
    };
    show(QStringLiteral("Férias e Natal"));
    auto *subsidy = static_cast<zz::employees::SubsidyPage *>(w.page(QStringLiteral("Férias e Natal")));
    // One input of each of three column groups, P1, P2 and P6.
    for (const char *c : {"P2_DUODECIM", "P1_DATAPROC", "P6_NATDUODECIM"})
        tryInput(subsidy->input(QString::fromLatin1(c)), true);
    // A "Yes" stands ready in case the button asks something. Without it, a question answered "No"
    // could be what kept the tables unchanged, and the test would prove less.
    s.messages.answers = {true};
    QTest::mouseClick(subsidy->controls().importPlan, Qt::LeftButton);
    settle();
    show(QStringLiteral("Sit.Empresa"));
    auto *situation = static_cast<zz::employees::SituationPage *>(w.page(QStringLiteral("Sit.Empresa")));
    // Its menu is the situations' look-up.
    tryInput(situation->controls().situation, false);
    s.messages.answers = {true};
    QTest::mouseClick(situation->controls().save, Qt::LeftButton);
    settle();
    enter(w.controls().grid);
    // Moving in the grid is one of the moments when a page may write for the employee being left.
    // Here there is no row to move to and none to leave.
    QTest::keyClick(w.controls().grid, Qt::Key_Down);
    settle();
    EXPECT_FALSE(w.editing());
    w.close();
    settle();
    EXPECT_FALSE(w.isVisible());
    // Compared after the close as well, because closing writes whatever is still pending.
    EXPECT_EQ(storedUnderEmployees(s.payroll()), before);
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
}

// A colleague, on a connection of his own, deletes employee 2 between the clerk's reading and
// his write on a page: nothing is stored under him, the clerk is told and the register reads
// again; with no colleague the same steps store it.
TEST_F(RegisterWindow, PagesWriteNothingForAnEmployeeAColleagueDeleted)
{
    employeestest::RegisterPages pages;
    const QString gone = QStringLiteral("O funcionário 2 (estabelecimento 1) já não existe: foi eliminado ou "
                                        "renumerado por outro utilizador. Nada foi gravado.");
    // Counts the rows stored for employee 1/2 in one table, read on the session's connection and
    // independent of what the window shows.
    const auto under = [&](const char *table) {
        return s.count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ESTABEL = 1 AND CODIGO = 2").arg(QString::fromLatin1(table)));
    };
    // Each case hands the moment of the deletion to its own steps: drive calls colleague() exactly
    // between the clerk's last reading and the action that writes. A new page that writes under
    // the key can be covered by adding a case here.
    struct Case
    {
        const char *name;
        const char *page;
        // The clerk's steps up to the write, the colleague's delete where `colleague` is called.
        std::function<void(zz::employees::EmployeeRegisterWindow &, const std::function<void()> &colleague)> drive;
        // Run when no colleague interferes. It proves that the same steps do write, so that the
        // zero counts of the other run mean a refusal and not steps that missed their target.
        std::function<void()> stored; // what the positive control stores
    };
    // Goes from the first row to the next, from employee 1 to employee 2, and so depends on the
    // window standing on employee 1.
    const auto down = [](zz::employees::EmployeeRegisterWindow &w) {
        enter(w.controls().grid);
        QTest::keyClick(w.controls().grid, Qt::Key_Down);
        settle();
    };
    // Types key by key and stays in the field, unlike typeAndLeave(). The colleague can then
    // delete the employee after the typing and before the exit that writes.
    const auto typeInto = [](QLineEdit *e, const QString &text) {
        e->setFocus(Qt::MouseFocusReason);
        settle();
        e->selectAll();
        QTest::keyClicks(e, text);
    };
    const std::vector<Case> cases{
        {"the subsidy plan's row, given as the employee is shown", "Férias e Natal",
         [&](zz::employees::EmployeeRegisterWindow &w, const std::function<void()> &colleague) {
             // Nothing is typed in this case. The grid was read before the deletion and still
             // lists employee 2, and merely moving to him makes the page store his FUNCSUBSID row.
             colleague();
             down(w); // employee 2, still listed
         },
         [&] { EXPECT_EQ(under("FUNCSUBSID"), 1); }},
        {"a subsidy instalment typed", "Férias e Natal",
         [&](zz::employees::EmployeeRegisterWindow &w, const std::function<void()> &colleague) {
             down(w);
             auto *p = static_cast<zz::employees::SubsidyPage *>(w.page(QStringLiteral("Férias e Natal")));
             QLineEdit *e = p->input(QStringLiteral("P2_DUODECIM"));
             typeInto(e, QStringLiteral("7"));
             colleague();
             QTest::keyClick(e, Qt::Key_Tab);
             settle();
         },
         [&] {
             EXPECT_EQ(s.count(QStringLiteral("SELECT P2_DUODECIM FROM FUNCSUBSID WHERE ESTABEL = 1 AND CODIGO = 2")),
                       7);
         }},
        {"the situation's \"Gravar\"", "Sit.Empresa",
         [&](zz::employees::EmployeeRegisterWindow &w, const std::function<void()> &colleague) {
             down(w);
             auto *p = static_cast<zz::employees::SituationPage *>(w.page(QStringLiteral("Sit.Empresa")));
             typeInto(p->controls().situation, QStringLiteral("9"));
             // Leaving the situation opens the edit but stores nothing yet; the button does that,
             // so the deletion falls between the two.
             QTest::keyClick(p->controls().situation, Qt::Key_Tab);
             settle();
             EXPECT_TRUE(w.editing());
             colleague();
             QTest::mouseClick(p->controls().save, Qt::LeftButton);
             settle();
         },
         [&] {
             // One press stores twelve FUNCSITEMPR rows, and the situation on the employee's own
             // record as well.
             EXPECT_EQ(under("FUNCSITEMPR"), 12);
             EXPECT_EQ(funcValue(1, 2, "SITEMPRESA"), QStringLiteral("9"));
         }},
    };
    for (const Case &c : cases) {
        for (const bool colleague : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (colleague ? ", the colleague deleting" : ", alone"));
            // Puts employee 2 back as he was before each run, since the run before has either
            // deleted him or given him rows. Leftover rows would make the counts below wrong for
            // both kinds of run.
            s.payroll().exec(QStringLiteral("DELETE FROM FUNCSUBSID"));
            s.payroll().exec(QStringLiteral("DELETE FROM FUNCSITEMPR"));
            s.payroll().exec(QStringLiteral("DELETE FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 2"));
            s.addEmployee(1, 2, QStringLiteral("Bruno Activo"));
            s.messages.shown.clear();
            zz::employees::EmployeeRegisterWindow w;
            open(w);
            w.controls().pages->setCurrentIndex(
                w.controls().pages->indexOf(w.page(QString::fromUtf8(c.page))->widget()));
            settle();
            // The steps rely on starting here: one Down from employee 1 reaches employee 2.
            ASSERT_EQ(w.currentCodigo(), 1);
            c.drive(w, [&] {
                if (!colleague)
                    return;
                // A connection of its own, so the deletion reaches the window only through the
                // database. The transaction makes the three deletes visible together at the
                // commit, with FUNC last, after the rows that hang on it. FUNCSITEMPR is left
                // alone, as it is when the register itself deletes an employee.
                auto other = s.inst.company();
                zz::Transaction t(*other);
                for (const char *table : {"FUNCFIXAS", "FUNCSUBSID", "FUNC"})
                    other->exec(QStringLiteral("DELETE FROM %1 WHERE ESTABEL = 1 AND CODIGO = 2")
                                    .arg(QString::fromLatin1(table)));
                t.commit();
            });
            if (colleague) {
                EXPECT_EQ(under("FUNCSUBSID"), 0);
                EXPECT_EQ(under("FUNCSITEMPR"), 0);
                EXPECT_EQ(under("FUNC"), 0);
                // Compared as a whole list: the clerk must be told once, with this text and no
                // other message beside it.
                EXPECT_EQ(s.messages.shown, QStringList{gone});
                // The edit ended and the register read again: he is no longer listed.
                EXPECT_FALSE(w.editing());
                EXPECT_EQ(gridKeys(w), QStringList{QStringLiteral("1/1")});
                EXPECT_EQ(w.currentCodigo(), 1);
            } else {
                EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
                // Ends the edit and writes what is still open before the tables are read.
                enter(w.controls().grid);
                c.stored();
            }
            w.close();
            settle();
            EXPECT_FALSE(w.isVisible());
            if (colleague) {
                // Checked again because closing is one more chance to write, and it must not bring
                // the deleted employee back.
                EXPECT_EQ(under("FUNCSUBSID") + under("FUNCSITEMPR") + under("FUNC"), 0);
            }
        }
    }
}

// After "Gravar" on "Sit.Empresa", the focus still in the situation, the record stays open with
// nothing to write: a colleague's later change to the row stands when the clerk clicks another
// employee. So it does where the clerk only passed through the situation (an empty text stored is
// no change). What the clerk types after "Gravar" is still written.
TEST_F(RegisterWindow, AfterAPagesWriteAGridClickWritesOnlyWhatTheClerkChanged)
{
    employeestest::RegisterPages pages;
    enum class Clerk { Saves, SavesAndTypes, PassesThrough };
    struct Case
    {
        const char *name;
        const char *colleague; // his update of Bruno's row
        Clerk clerk;
        // For example "SITEMPRESA=9": the part before the sign is the column to read, and the
        // whole text is what must be found there.
        QStringList stands; // "COLUMN=value" read back after the click
    };
    const std::vector<Case> cases{
        {"the telephone", "TELEFONE = '219999999'", Clerk::Saves, {QStringLiteral("TELEFONE=219999999")}},
        {"the situation",
         "SITEMPRESA = 9, ACTUAL = 'D'",
         Clerk::Saves,
         {QStringLiteral("SITEMPRESA=9"), QStringLiteral("ACTUAL=D")}},
        {"the situation passed through",
         "TELEFONE = '219999999'",
         Clerk::PassesThrough,
         {QStringLiteral("TELEFONE=219999999")}},
        {"the clerk's own change",
         "TELEFONE = '219999999'",
         Clerk::SavesAndTypes,
         {QStringLiteral("MORADA1=Rua Nova, 3")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s.payroll().exec(QStringLiteral("DELETE FROM FUNCSITEMPR"));
        // Sets known values before each case, so that what the colleague writes differs from what
        // was stored. EMAIL is stored as an empty text and not as NULL, so that showing it and
        // reading it back can be seen not to count as a change.
        s.payroll().exec(QStringLiteral("UPDATE FUNC SET TELEFONE = '210000000', SITEMPRESA = NULL, ACTUAL = 'S', "
                                        "MORADA1 = NULL, EMAIL = '' WHERE CODIGO = 2"));
        s.messages.shown.clear();
        zz::employees::EmployeeRegisterWindow w;
        open(w);
        // Real clicks on rows and tabs are used here instead of moveTo() and setCurrentIndex(),
        // because the test is about what a click in the grid writes for the record being left.
        employeestest::clickRow(w.controls().grid, 1); // Bruno
        employeestest::clickTab(w.controls().pages, QStringLiteral("Sit.Empresa"));
        auto *page = static_cast<zz::employees::SituationPage *>(w.page(QStringLiteral("Sit.Empresa")));
        QLineEdit *situation = page->controls().situation;
        QTest::mouseClick(situation, Qt::LeftButton);
        settle();
        if (c.clerk != Clerk::PassesThrough) {
            situation->selectAll();
            QTest::keyClicks(situation, QStringLiteral("1"));
            QTest::mouseClick(page->controls().save, Qt::LeftButton);
            settle();
            // The colleague's update must come after the clerk's write. If the button stored
            // nothing, the rest of the case would prove nothing, so the test stops here.
            ASSERT_EQ(funcValue(1, 2, "SITEMPRESA"), QStringLiteral("1"));
        }
        // Typed after the button, so this belongs to no write yet and must still go out with the
        // grid click. The field is not left, which also covers a change whose exit check has not
        // run.
        if (c.clerk == Clerk::SavesAndTypes) {
            employeestest::clickTab(w.controls().pages, QStringLiteral("Identificação"));
            QLineEdit *morada = w.edit(QStringLiteral("MORADA1"));
            QTest::mouseClick(morada, Qt::LeftButton);
            settle();
            QTest::keyClicks(morada, QStringLiteral("Rua Nova, 3"));
        }
        {
            // The block ends the colleague's connection before the clerk goes on.
            auto other = s.inst.company();
            other->exec(QStringLiteral("UPDATE FUNC SET %1 WHERE ESTABEL = 1 AND CODIGO = 2")
                            .arg(QString::fromLatin1(c.colleague)));
        }
        // The click both takes the focus to the grid and leaves Bruno for Ana, so anything still
        // pending for Bruno is written now. Writing the record as it was read, and not just its
        // changes, would undo the colleague's update.
        employeestest::clickRow(w.controls().grid, 0); // Ana
        EXPECT_FALSE(w.editing());
        for (const QString &stand : c.stands) {
            const QString column = stand.section(u'=', 0, 0);
            EXPECT_EQ(column + u'=' + funcValue(1, 2, column.toLatin1().constData()), stand);
        }
        EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
        w.close();
        settle();
    }
}

// Walks the fields in the order the window leads the clerk: establishment, number, name. Each
// refused establishment leaves him in the same field, so the next value is typed there, and the
// number is proposed only once the establishment is accepted.
TEST_F(RegisterWindow, CreationProposesTheNumberAndSavesTheDefaults)
{
    // With this flag at N the user's new employees are stored unapproved, but only while the log
    // is switched on by the session flag below; the next test covers it switched off.
    s.flags.insert(QStringLiteral("Log/Aprovacao Alteracoes"), {{QStringLiteral("INSERIR"), QStringLiteral("N")}});
    zz::session().FlagLogGeral = QStringLiteral("S");
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    w.insertEmployee();
    settle();
    EXPECT_TRUE(w.controls().establishment->hasFocus());
    typeAndLeave(w.controls().establishment, QStringLiteral("0"));
    // value() gives an empty string when there is no such entry, so a message that was not shown
    // fails the comparison instead of reading past the end of the list.
    EXPECT_EQ(s.messages.shown.value(0), QStringLiteral("Estabelecimento Inválido !!!"));
    typeAndLeave(w.controls().establishment, QStringLiteral("7"));
    EXPECT_EQ(s.messages.shown.value(1), QStringLiteral("Estabelecimento Inexistente !!!"));
    typeAndLeave(w.controls().establishment, QStringLiteral("1"));
    EXPECT_EQ(w.controls().employee->text(), QStringLiteral("6")); // after 1, 2 and 5
    EXPECT_TRUE(w.controls().employee->hasFocus());
    typeAndLeave(w.controls().employee, QStringLiteral("6"));
    // Still the two refusals above: taking the proposed number adds no third message.
    EXPECT_EQ(s.messages.shown.size(), 2) << s.messages.shown.join(u'\n').toStdString();
    EXPECT_TRUE(w.edit(QStringLiteral("NOME"))->hasFocus());
    EXPECT_EQ(w.edit(QStringLiteral("TIPOFUNC"))->text(), QStringLiteral("E"));
    typeAndLeave(w.edit(QStringLiteral("NOME")), QStringLiteral("Eva Nova"));
    typeAndLeave(w.edit(QStringLiteral("SIGLA")), QStringLiteral("Eva"));
    enter(w.controls().grid);
    EXPECT_FALSE(w.inserting());
    EXPECT_EQ(funcValue(1, 6, "NOME"), QStringLiteral("Eva Nova"));
    EXPECT_EQ(funcValue(1, 6, "TIPOFUNC"), QStringLiteral("E"));
    // These columns were not typed by the clerk. They come from the defaults given at creation,
    // and must reach the database and not just the window.
    EXPECT_EQ(funcValue(1, 6, "REFORMADO"), QStringLiteral("N"));
    EXPECT_EQ(funcValue(1, 6, "MAIORIDADE"), QStringLiteral("S"));
    EXPECT_EQ(funcValue(1, 6, "DEFICIENTE"), QStringLiteral("N"));
    EXPECT_EQ(funcValue(1, 6, "ACTUAL"), QStringLiteral("S"));
    EXPECT_EQ(funcValue(1, 6, "APROVADO"), QStringLiteral("N")); // the user may not approve
    EXPECT_EQ(w.controls().count->text(), QStringLiteral("5"));
    // The creation's log entry, written with the record.
    EXPECT_EQ(s.payroll()
                  .scalar(QStringLiteral("SELECT ASSUNTO FROM QARNGERAL.LOGGERAL WHERE UTIL = 'DEMO' AND ENTIDADE = 6 "
                                         "AND ESTABEL = 1 AND DETAIL = 1"))
                  .toString(),
              QStringLiteral("Foi Adicionado um Novo Funcionário,  Func. Nº : 6, Eva Nova"));
}

TEST_F(RegisterWindow, ANewEmployeeIsLoggedOnlyForLoggedUsersAndWithHisRecord)
{
    // Without the log flag nobody could ever approve him: he is approved at once.
    s.flags.insert(QStringLiteral("Log/Aprovacao Alteracoes"), {{QStringLiteral("INSERIR"), QStringLiteral("N")}});
    zz::session().FlagLogGeral = QStringLiteral("N");
    // Each creation has a window of its own, destroyed on return. A record that could not be saved
    // is thus gone from the screen before the checks are made.
    const auto create = [&](int codigo, const QString &nome) {
        zz::employees::EmployeeRegisterWindow w;
        open(w);
        w.insertEmployee();
        settle();
        typeAndLeave(w.controls().establishment, QStringLiteral("1"));
        typeAndLeave(w.controls().employee, QString::number(codigo));
        typeAndLeave(w.edit(QStringLiteral("NOME")), nome);
        enter(w.controls().grid);
    };
    create(6, QStringLiteral("Eva Nova"));
    EXPECT_EQ(funcValue(1, 6, "APROVADO"), QStringLiteral("S"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM QARNGERAL.LOGGERAL")), 0);

    // A refused entry leaves the new employee unsaved.
    zz::session().FlagLogGeral = QStringLiteral("S");
    // Makes the log table refuse inserts by a trigger. PostgreSQL needs a separate function that
    // raises the exception, while SQLite aborts from within the trigger itself.
    if (zz::test::usePostgres()) {
        s.general->exec(QStringLiteral("CREATE FUNCTION recusa_log() RETURNS trigger AS $$ BEGIN "
                                       "RAISE EXCEPTION 'recusado'; END; $$ LANGUAGE plpgsql"));
        s.general->exec(QStringLiteral(
            "CREATE TRIGGER recusa BEFORE INSERT ON LOGGERAL FOR EACH ROW EXECUTE FUNCTION recusa_log()"));
    } else {
        s.general->exec(QStringLiteral(
            "CREATE TRIGGER recusa BEFORE INSERT ON LOGGERAL BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    }
    create(7, QStringLiteral("Filipe Recusado"));
    // One message, and no employee 7 in FUNC: the record and its log entry are stored together or
    // not at all.
    EXPECT_EQ(s.messages.shown.size(), 1);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNC WHERE CODIGO = 7")), 0);
}

// A taken number ends the creation altogether instead of keeping the clerk in the field. The name
// is read back to show that the existing employee was not overwritten.
TEST_F(RegisterWindow, ExistingNumberIsRefusedAndNothingInserted)
{
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    w.insertEmployee();
    settle();
    typeAndLeave(w.controls().establishment, QStringLiteral("1"));
    typeAndLeave(w.controls().employee, QStringLiteral("2"));
    settle();
    EXPECT_EQ(s.messages.shown.value(0), QStringLiteral("Funcionário já existe"));
    EXPECT_FALSE(w.inserting());
    EXPECT_FALSE(w.editing());
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNC")), 4);
    EXPECT_EQ(funcValue(1, 2, "NOME"), QStringLiteral("Bruno Activo"));
}

TEST_F(RegisterWindow, AFailedSaveCanBeDroppedAndTheWindowLeft)
{
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    w.insertEmployee();
    settle();
    typeAndLeave(w.controls().establishment, QStringLiteral("1"));
    typeAndLeave(w.controls().employee, QStringLiteral("6"));
    typeAndLeave(w.edit(QStringLiteral("NOME")), QStringLiteral("Eva Nova"));
    // Another workstation saves number 6 meanwhile.
    s.addEmployee(1, 6, QStringLiteral("Outro Posto"));
    enter(w.controls().grid);
    ASSERT_EQ(s.messages.shown.size(), 1);
    EXPECT_EQ(s.messages.shown.first(),
              QStringLiteral("Já existe um registo com esta chave: estabelecimento 1, código 6"));

    // Leaving tries again, then offers to drop the record: "No" keeps the window.
    s.messages.answers = {false};
    w.close();
    settle();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(s.messages.confirmed, QStringList{zz::kMsgSairSemGravar});
    // "&Cancelar" offers it too; "Yes" drops it and reads the register again.
    w.controls().cancel->click();
    settle();
    EXPECT_EQ(s.messages.confirmed.size(), 2);
    // The dropped record must leave the shared FUNC dataset too, or the next close would try to
    // write it again.
    EXPECT_FALSE(zz::DTFILES().FUNC.updatesPending());
    // Nothing is left to ask about: the window closes.
    w.controls().close->click();
    settle();
    EXPECT_FALSE(w.isVisible());
    // The count stands at two, so the last close asked nothing.
    EXPECT_EQ(s.messages.confirmed.size(), 2);
    EXPECT_EQ(funcValue(1, 6, "NOME"), QStringLiteral("Outro Posto"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 6")), 1);
}

TEST_F(RegisterWindow, DeletedEmployeesNumberAsksBeforeItIsUsedAgain)
{
    // History rows for number 6 with no employee 6 in FUNC, which is the state that deleting an
    // employee leaves behind.
    s.payroll().exec(QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                                    "VALUES (1, 6, '2024', 1, 1, 'S')"));
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    w.insertEmployee();
    settle();
    typeAndLeave(w.controls().establishment, QStringLiteral("1"));
    // The proposal looks at the history as well as at FUNC: 5 is the highest employee, 6 the
    // highest number in use anywhere, so 7 is offered.
    EXPECT_EQ(w.controls().employee->text(), QStringLiteral("7")); // 6 has a deleted employee's rows
    s.messages.answers = {false};
    typeAndLeave(w.controls().employee, QStringLiteral("6"));
    settle();
    EXPECT_EQ(s.messages.confirmed.value(0),
              QStringLiteral("O Nº já tem registos de um funcionário eliminado. Confirma ?"));
    // Answering "No" ends just as a number that is taken does: the same message, and no creation
    // left open.
    EXPECT_EQ(s.messages.shown.value(0), QStringLiteral("Funcionário já existe"));
    EXPECT_FALSE(w.inserting());
    // Yes takes the number.
    w.insertEmployee();
    settle();
    typeAndLeave(w.controls().establishment, QStringLiteral("1"));
    s.messages.answers = {true};
    typeAndLeave(w.controls().employee, QStringLiteral("6"));
    EXPECT_TRUE(w.inserting());
    typeAndLeave(w.edit(QStringLiteral("NOME")), QStringLiteral("Fábio"));
    enter(w.controls().grid);
    EXPECT_EQ(funcValue(1, 6, "NOME"), QStringLiteral("Fábio"));
}

TEST_F(RegisterWindow, FieldChecksOnTheWindow)
{
    // The required codes the focus passes through are filled.
    s.payroll().exec(QStringLiteral(
        "UPDATE FUNC SET BANCO = 1, CCUSTO = '101010', REFORMADO = 'N', MAIORIDADE = 'S' WHERE CODIGO = 1"));
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    QLineEdit *forma = w.edit(QStringLiteral("FORMAPAG"));
    w.controls().pages->setCurrentIndex(3);
    settle();
    forma->setFocus(Qt::OtherFocusReason);
    settle();
    QTest::keyClick(forma, Qt::Key_Backspace);
    QTest::keyClicks(forma, QStringLiteral("t"));
    EXPECT_EQ(forma->text(), QStringLiteral("T")); // typed in upper case
    QTest::keyClick(forma, Qt::Key_Tab);
    settle();
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'\n').toStdString();
    // Tab is pressed, yet the focus must end up back in the field: a refused value does not let
    // the clerk go on.
    typeAndLeave(w.edit(QStringLiteral("BANCO2")), QString());
    EXPECT_EQ(s.messages.shown.value(0), QStringLiteral("Código Inválido"));
    EXPECT_TRUE(w.edit(QStringLiteral("BANCO2"))->hasFocus());
    typeAndLeave(w.edit(QStringLiteral("BANCO2")), QStringLiteral("1"));
    EXPECT_EQ(w.description(QStringLiteral("BANCO2"))->text(), QStringLiteral("Banco de Teste"));
    typeAndLeave(w.edit(QStringLiteral("BANCOCONTA")), QStringLiteral("000201231234567890154"));
    // Cheque empties the account.
    typeAndLeave(forma, QStringLiteral("C"));
    EXPECT_TRUE(w.edit(QStringLiteral("BANCOCONTA"))->text().isEmpty());

    // A liberal professional has only the fixed IRS rate and the VAT rate.
    w.controls().pages->setCurrentIndex(1);
    settle();
    typeAndLeave(w.edit(QStringLiteral("TIPOFUNC")), QStringLiteral("L"));
    EXPECT_FALSE(w.edit(QStringLiteral("CODIRS"))->isEnabled());
    EXPECT_FALSE(w.edit(QStringLiteral("DEPENDENTES"))->isEnabled());
    EXPECT_TRUE(w.edit(QStringLiteral("TAXFIXIRS"))->isEnabled());
    EXPECT_TRUE(w.edit(QStringLiteral("TAXAIVA"))->isEnabled());

    // A cost centre that is not a posting centre is refused; a good one returns to the grid.
    w.controls().pages->setCurrentIndex(3);
    settle();
    s.messages.shown.clear();
    typeAndLeave(w.edit(QStringLiteral("CCUSTO")), QStringLiteral("10"));
    EXPECT_EQ(s.messages.shown.value(0), QStringLiteral("CCusto não é de Lançamento"));
    typeAndLeave(w.edit(QStringLiteral("CCUSTO")), QStringLiteral("101010"));
    settle();
    // No call to enter() here: leaving the last field with a good value takes the focus to the
    // grid by itself, and that saves the record.
    EXPECT_FALSE(w.editing());
    EXPECT_EQ(funcValue(1, 1, "CCUSTO"), QStringLiteral("101010"));
    EXPECT_EQ(funcValue(1, 1, "FORMAPAG"), QStringLiteral("C"));
    EXPECT_EQ(funcValue(1, 1, "TIPOFUNC"), QStringLiteral("L"));
    EXPECT_EQ(funcValue(1, 1, "BANCO2"), QStringLiteral("1"));
    EXPECT_TRUE(funcValue(1, 1, "BANCOCONTA").isEmpty());
}

// Closing runs no exit check: a code its field refuses (left or not) is not written by it;
// the clerk is asked, and stays to mend it or leaves without the record's changes.
TEST_F(RegisterWindow, ACodeItsFieldRefusesIsNotWrittenByClosing)
{
    const QString stored = funcValue(1, 1, "CODFISCAL");
    // The two runs differ in whether the field's own check has already run. The outcome of closing
    // must be the same in both.
    for (const bool leave : {true, false}) {
        s.messages.shown.clear();
        s.messages.confirmed.clear();
        zz::employees::EmployeeRegisterWindow w;
        open(w);
        QLineEdit *fiscal = w.edit(QStringLiteral("CODFISCAL"));
        // Finds the page that holds the field, so the test does not depend on the order of the
        // tabs.
        for (int p = 0; p < w.controls().pages->count(); ++p)
            if (w.controls().pages->widget(p)->isAncestorOf(fiscal))
                w.controls().pages->setCurrentIndex(p);
        settle();
        enter(fiscal);
        ASSERT_TRUE(fiscal->hasFocus()) << leave;
        fiscal->selectAll();
        QTest::keyClicks(fiscal, QStringLiteral("99999"));
        if (leave) {
            QTest::keyClick(fiscal, Qt::Key_Tab);
            settle();
            EXPECT_TRUE(fiscal->hasFocus());
        }
        // "No" keeps the window, the focus on the code.
        s.messages.answers = {false};
        w.controls().close->click();
        settle();
        EXPECT_TRUE(w.isVisible()) << leave;
        EXPECT_TRUE(fiscal->hasFocus()) << leave;
        // With the field left first, its check has already given message 0 and closing gives
        // message 1. Without that, closing is the first to refuse and its message is number 0.
        EXPECT_EQ(s.messages.shown.value(leave ? 1 : 0), QStringLiteral("Código Fiscal Inexistente !!!")) << leave;
        EXPECT_EQ(s.messages.confirmed, QStringList{zz::kMsgSairSemGravar}) << leave;
        s.messages.answers = {true};
        // "Yes" gives up the changes: the window closes, and the stored code is the one read at
        // the start.
        w.controls().close->click();
        settle();
        EXPECT_FALSE(w.isVisible()) << leave;
        EXPECT_EQ(funcValue(1, 1, "CODFISCAL"), stored) << leave;
    }
}

TEST_F(RegisterWindow, DatesAreStoredAsTypedOrRefusedWithNothingStored)
{
    // A known date is stored first, so that the refused one can be seen to have left it alone.
    s.payroll().exec(QStringLiteral("UPDATE FUNC SET DATADMISSAO = ? WHERE CODIGO = 2"), {QDate(2019, 9, 1)});
    // The column's value is turned into a date before it is compared, so the test does not depend
    // on how the database hands it over. A column with no date gives an invalid QDate, which is
    // what the check on DATANASC looks for.
    const auto stored = [this](const char *column) {
        return zz::Format::toDateTime(
                   s.payroll().scalar(QStringLiteral("SELECT %1 FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 2")
                                          .arg(QString::fromLatin1(column))))
            .date();
    };
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    w.grid().moveTo(1); // Bruno
    settle();
    // Typed key by key, then the focus taken elsewhere in the window.
    const auto type = [&](QLineEdit *e, const QString &text, QWidget *next) {
        for (int i = 0; i < w.controls().pages->count(); ++i)
            if (w.controls().pages->widget(i)->isAncestorOf(e))
                w.controls().pages->setCurrentIndex(i);
        enter(e);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, text);
        enter(next);
    };
    QLineEdit *nasc = w.edit(QStringLiteral("DATANASC"));
    QLineEdit *adm = w.edit(QStringLiteral("DATADMISSAO"));
    QLineEdit *morada = w.edit(QStringLiteral("MORADA1"));
    // Read as day, month, year: 1/2/1980 is stored as 1 February 1980 and shown afterwards as
    // 01/02/1980.
    type(nasc, QStringLiteral("1/2/1980"), morada);
    type(morada, QStringLiteral("Rua Nova, 3"), adm);
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'\n').toStdString();
    // February 2020 had 29 days. The refused text stays in the field as typed, so that the clerk
    // can mend it.
    type(adm, QStringLiteral("31/02/2020"), w.edit(QStringLiteral("DATINICONTRACTO")));
    const QString refused = QStringLiteral("'31/02/2020' não é uma data válida");
    EXPECT_EQ(s.messages.shown, QStringList{refused});
    EXPECT_TRUE(adm->hasFocus());
    EXPECT_EQ(adm->text(), QStringLiteral("31/02/2020"));
    // Back to the grid (the save): refused once more, nothing of the record written.
    s.messages.shown.clear();
    enter(w.controls().grid);
    EXPECT_EQ(s.messages.shown, QStringList{refused});
    EXPECT_TRUE(w.editing());
    EXPECT_TRUE(adm->hasFocus());
    // The birth date and the address were good, but the record is written whole or not at all, so
    // they wait until the admission date is mended.
    EXPECT_FALSE(stored("DATANASC").isValid());
    EXPECT_EQ(stored("DATADMISSAO"), QDate(2019, 9, 1));
    EXPECT_TRUE(funcValue(1, 2, "MORADA1").isEmpty());
    // Mended, the whole record is saved.
    type(adm, QStringLiteral("01/03/2020"), w.controls().grid);
    EXPECT_FALSE(w.editing());
    EXPECT_EQ(stored("DATANASC"), QDate(1980, 2, 1));
    EXPECT_EQ(stored("DATADMISSAO"), QDate(2020, 3, 1));
    EXPECT_EQ(funcValue(1, 2, "MORADA1"), QStringLiteral("Rua Nova, 3"));
    EXPECT_EQ(nasc->text(), QStringLiteral("01/02/1980"));
}

TEST_F(RegisterWindow, RightsShapeTheButtons)
{
    // The tables the main menu refuses this clerk: their windows do not open from here either.
    for (const char *program : {"Sindicatos", "IRS", "Nacionalidades"})
        s.denied.insert(QString::fromLatin1(program));
    s.flags.insert(
        QStringLiteral("Funcionarios/Ficha dos Funcionarios"),
        {{QStringLiteral("INSERIR"), QStringLiteral("N")}, {QStringLiteral("ELIMINAR"), QStringLiteral("N")}});
    QStringList opened;
    // Registered before the window is built: a table button whose command is unknown is shown but
    // disabled. The lambdas hold a reference to the local list, so they must not run after this
    // test; TearDown removes them.
    for (const char *command : {"TAB012", "TAB013", "TAB022", "TAB002"})
        zz::CommandRegistry::instance().add(QString::fromLatin1(command),
                                            [&opened, command](QWidget *) { opened << QString::fromLatin1(command); });
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    for (const char *field : {"SINDICATO", "CODIRS", "NACIONALIDADE"}) {
        SCOPED_TRACE(field);
        EXPECT_TRUE(w.tableButton(QString::fromLatin1(field))->isHidden());
        // A hidden button is not enough. The call itself must do nothing for a denied table,
        // although its command is registered, and the list of opened commands below confirms it.
        w.openTable(QString::fromLatin1(field));
    }
    EXPECT_FALSE(w.tableButton(QStringLiteral("CXAPREV"))->isHidden());
    EXPECT_FALSE(w.tableButton(QStringLiteral("CODFISCAL"))->isHidden());
    w.openTable(QStringLiteral("CODFISCAL"));
    EXPECT_EQ(opened, QStringList{QStringLiteral("TAB002")});
    // Table windows not registered here cannot be opened.
    EXPECT_FALSE(w.tableButton(QStringLiteral("CXAPREV"))->isEnabled());
    EXPECT_FALSE(w.controls().insert->isVisible());
    EXPECT_FALSE(w.controls().cancel->isVisible());
    EXPECT_FALSE(w.controls().remove->isVisible());
    EXPECT_FALSE(w.controls().establishment->isEnabled());
    EXPECT_FALSE(w.controls().employee->isEnabled());
    // Called directly, past the hidden button, the creation is refused as well.
    w.insertEmployee();
    EXPECT_FALSE(w.inserting());
}

TEST_F(RegisterWindow, TableDetourKeepsTheEditAndFindsTheNewCode)
{
    // The union table's window: the clerk adds union 99 there.
    zz::CommandRegistry::instance().add(QStringLiteral("TAB012"), [this](QWidget *) {
        s.standard().exec(QStringLiteral("INSERT INTO SINDICATOS (CODIGO, DESIGNACAO) VALUES (99, 'Novo Sindicato')"));
    });
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    EXPECT_TRUE(w.tableButton(QStringLiteral("SINDICATO"))->isEnabled());
    w.controls().pages->setCurrentIndex(1);
    settle();
    typeAndLeave(w.edit(QStringLiteral("TITULARES")), QStringLiteral("2"));
    // Refused at first because union 99 is not stored yet. After the detour the same code must
    // pass with no message, so the check has to read the table again and not a list it kept.
    typeAndLeave(w.edit(QStringLiteral("SINDICATO")), QStringLiteral("99"));
    EXPECT_EQ(s.messages.shown.value(0), QStringLiteral("Código de Sindicato Inexistente !!!"));
    w.openTable(QStringLiteral("SINDICATO"));
    settle();
    EXPECT_TRUE(w.editing());
    // Typed before the detour and not yet written: opening the table's window must neither save
    // the edit nor lose it.
    EXPECT_EQ(w.edit(QStringLiteral("TITULARES"))->text(), QStringLiteral("2"));
    EXPECT_EQ(w.description(QStringLiteral("SINDICATO"))->text(), QStringLiteral("Novo Sindicato"));
    s.messages.shown.clear();
    typeAndLeave(w.edit(QStringLiteral("SINDICATO")), QStringLiteral("99"));
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'\n').toStdString();
    // Closing writes what was typed.
    w.close();
    EXPECT_EQ(funcValue(1, 1, "TITULARES"), QStringLiteral("2"));
    EXPECT_EQ(funcValue(1, 1, "SINDICATO"), QStringLiteral("99"));
}

TEST_F(RegisterWindow, SearchOutsideTheFilterShowsEveryoneAndStandsOnHim)
{
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    // Employee 2/3 is dismissed and so outside the opening filter. To stand on him the window has
    // to drop the filter, which is why it is expected to be empty.
    answerLookup(QStringLiteral("2"), QStringLiteral("3"));
    w.findByNumber();
    settle();
    EXPECT_TRUE(w.filter().isEmpty());
    EXPECT_EQ(w.grid().value(QStringLiteral("ESTABEL")).toInt(), 2);
    EXPECT_EQ(w.grid().value(QStringLiteral("CODIGO")).toInt(), 3);
    EXPECT_EQ(w.edit(QStringLiteral("NOME"))->text(), QStringLiteral("Duarte Demitido"));
    // Escape leaves everything where it was.
    answerLookup(QStringLiteral("1"), QStringLiteral("1"), false);
    w.findByNumber();
    settle();
    EXPECT_EQ(w.edit(QStringLiteral("NOME"))->text(), QStringLiteral("Duarte Demitido"));
}

TEST_F(RegisterWindow, FieldSearchWritesTheChosenCodeAndEscapeNothing)
{
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    typeAndLeave(w.edit(QStringLiteral("MORADA1")), QStringLiteral("Rua"));
    ASSERT_TRUE(w.editing());
    answerLookup(QStringLiteral("1100-148"), QString(), false);
    w.lookUp(QStringLiteral("CODPOSTAL"));
    // The dialog was the active window. The register is made active again so that the focus
    // returns to it before the fields are read.
    QApplication::setActiveWindow(&w);
    settle();
    EXPECT_TRUE(w.edit(QStringLiteral("CODPOSTAL"))->text().isEmpty());
    answerLookup(QStringLiteral("1100-148"), QString());
    w.lookUp(QStringLiteral("CODPOSTAL"));
    QApplication::setActiveWindow(&w);
    settle();
    EXPECT_EQ(w.edit(QStringLiteral("CODPOSTAL"))->text(), QStringLiteral("1100-148"));
    EXPECT_EQ(w.description(QStringLiteral("CODPOSTAL"))->text(), QStringLiteral("Lisboa"));
    // The chosen postal code fills more than its own field: the place name beside it and the area
    // code come with it, and both codes are stored on the return to the grid.
    EXPECT_EQ(w.edit(QStringLiteral("INDICATIVO"))->text(), QStringLiteral("21"));
    enter(w.controls().grid);
    EXPECT_EQ(funcValue(1, 1, "CODPOSTAL"), QStringLiteral("1100-148"));
    EXPECT_EQ(funcValue(1, 1, "INDICATIVO"), QStringLiteral("21"));
}

TEST_F(RegisterWindow, DeleteAsksThenKeepsTheHistory)
{
    s.payroll().exec(QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                                    "VALUES (1, 2, '2024', 1, 1, 'S')"));
    zz::employees::EmployeeRegisterWindow w;
    open(w);
    w.grid().moveTo(1);
    settle();
    s.messages.answers = {false};
    // The queued "No" is spent here. The second call finds no answer waiting and is taken as
    // "Yes", so that one deletes.
    w.removeEmployee();
    EXPECT_EQ(s.messages.confirmed.value(0), QStringLiteral("Eliminação !!! Confirma ?"));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNC")), 4);
    w.removeEmployee();
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNC WHERE CODIGO = 2")), 0);
    // The history stays under the old number. This is what later makes the window ask before that
    // number is given to a new employee.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCSITEMPR WHERE CODIGO = 2")), 1);
    EXPECT_EQ(gridKeys(w), QStringList{QStringLiteral("1/1")});
    EXPECT_EQ(w.controls().count->text(), QStringLiteral("3"));
}

TEST_F(RegisterWindow, PagesWritingUnderTheKeyStayClosedWhileCreating)
{
    struct Page : zz::employees::EmployeePage
    {
        QWidget *w = new QWidget;
        int shownCount = 0;
        QWidget *widget() override { return w; }
        void shown() override { ++shownCount; }
    };
    // The `true` marks a page that needs a stored employee: the window closes its tab while one is
    // being created. The page has to be registered before the window is built.
    zz::employees::registerEmployeePage(
        QStringLiteral("Histórico"),
        {true, [](zz::employees::EmployeeRegisterWindow &) { return std::make_unique<Page>(); }});
    {
        // The inner block destroys the window, and the page with it, before the registration is
        // taken back.
        zz::employees::EmployeeRegisterWindow w;
        open(w);
        // Counted from the end, where these two tabs stand side by side: one with the page
        // registered above, the other with no page behind it and so disabled from the start.
        const int historico = w.controls().pages->count() - 2;
        const int formacao = w.controls().pages->count() - 1;
        EXPECT_EQ(w.controls().pages->tabText(historico), QStringLiteral("Histórico"));
        EXPECT_TRUE(w.controls().pages->isTabEnabled(historico));
        EXPECT_FALSE(w.controls().pages->isTabEnabled(formacao)); // nothing registered
        w.controls().pages->setCurrentIndex(historico);
        EXPECT_EQ(static_cast<Page *>(w.page(QStringLiteral("Histórico")))->shownCount, 1);
        w.insertEmployee();
        settle();
        EXPECT_FALSE(w.controls().pages->isTabEnabled(historico));
        // Dropping the creation brings back a stored employee, and with him the tab.
        w.cancelChanges();
        settle();
        EXPECT_TRUE(w.controls().pages->isTabEnabled(historico));
    }
    zz::employees::unregisterEmployeePage(QStringLiteral("Histórico"));
}

TEST_F(RegisterWindow, ExportLeavesOutTheAreaCode)
{
    zz::Dataset &f = zz::DTFILES().FUNC;
    f.open();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("func.xlsx"));
    zz::employees::exportEmployees(path, f);
    const zz::spreadsheet::Sheet sheet = zz::spreadsheet::Sheet::read(path);
    QStringList titles;
    // Rows and columns of the sheet count from 1. The heading is in row 1, the column titles in
    // row 3 and the first employee in row 5.
    for (int c = 1; c <= sheet.columnCount(); ++c)
        titles << sheet.text(3, c);
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("Tabela de Funcionários"));
    EXPECT_TRUE(titles.contains(QStringLiteral("NOME")));
    EXPECT_TRUE(titles.contains(QStringLiteral("MAPASEGURO")));
    EXPECT_FALSE(titles.contains(QStringLiteral("INDICATIVO")));
    // Exactly one field fewer than the dataset has, so no other column may go missing along with
    // INDICATIVO.
    EXPECT_EQ(titles.size(), f.fieldCount() - 1);
    // indexOf() counts from 0 and the sheet from 1, hence the added 1: a title at index 2 stands
    // in column 3.
    EXPECT_EQ(sheet.text(5, titles.indexOf(QStringLiteral("NOME")) + 1), QStringLiteral("Ana Activa"));
}

TEST(CalculationTypes, TwentyTwoCodes)
{
    const auto &t = zz::employees::CalculationTypesWindow::calculationTypes();
    // An ASSERT, because front() and back() below are undefined on an empty list.
    ASSERT_EQ(t.size(), 22u);
    EXPECT_EQ(t.front().first, QStringLiteral("01"));
    EXPECT_EQ(t.back().second, QStringLiteral("Nº de Dias Úteis * Valor Fixo"));
    zz::employees::CalculationTypesWindow form;
    EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("Formula08"))->text(), QStringLiteral("Percentagem S/ Ordenado"));
}

} // namespace
