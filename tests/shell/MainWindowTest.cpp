/*
 * Checks the main window's menu, captions, rights, log indicator and log popup without showing the
 * window. A command can run when applyRights allows it and CommandRegistry holds a form for it, so
 * the tests register counting commands, apply a rights map and then trigger menu items, buttons or
 * runCommand. The registry and the application name are shared by the whole process, so what a
 * test changes there is put back at its end.
 */
#include "shell/ui/MainWindow.h"
#include "data/Session.h"
#include "shell/core/ApplicationStart.h"
#include "shell/core/CommandRegistry.h"
#include "shell/core/MenuDefinition.h"
#include "tests/support/TestEnv.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QMenuBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Gives the same answer for each menu item that has a rights key; items without a key stay out of
// the map. Tests start from this and change single entries.
QHash<QString, bool> everything(bool value)
{
    QHash<QString, bool> out;
    for (const zz::MenuRow &r : zz::mainMenu())
        if (r.kind == zz::MenuRow::Item && !zz::rightsKeyOf(r.name).isNull())
            out.insert(r.name, value);
    return out;
}

// Registers a command for one test.
struct Registered
{
    explicit Registered(const QString &name, int *runs) : name(name)
    {
        // The command keeps the pointer, so the counter must outlive the registration; the tests
        // declare it first.
        zz::CommandRegistry::instance().add(name, [runs](QWidget *) { ++*runs; });
    }
    // Takes the command out again, or later tests in the same process would find it built.
    ~Registered() { zz::CommandRegistry::instance().remove(name); }
    QString name;
};
} // namespace

TEST(MainWindow, MenuHoldsEveryGroupAndItemWithItsCaption)
{
    zz::MainWindow w;
    QStringList groups;
    for (QAction *a : w.menuBar()->actions())
        groups << a->text();
    // Captions are compared with their ampersands, which mark the access keys, so a changed
    // shortcut letter fails here too.
    EXPECT_EQ(groups,
              (QStringList{"&Geral", "&A - Tabelas", "&B - Funcionários", "&C - Relógio Ponto", "&D - Processamento",
                           "E - Mapas Legais", "&F - Relatórios/Consultas", "&G - Proc.Periód.", "&I -Segurança"}));
    EXPECT_EQ(w.command(QStringLiteral("TAB001"))->text(), QStringLiteral("B - Códigos Postais"));
    EXPECT_EQ(w.command(QStringLiteral("MAPLEG009"))->text(), QStringLiteral("&E - Relatório Único "));
    for (const zz::MenuRow &r : zz::mainMenu()) {
        if (r.kind == zz::MenuRow::Item) {
            EXPECT_NE(w.command(r.name), nullptr) << r.name.toStdString();
        }
    }
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Lumarvia"));
}

// The application title names the program and heads its messages; the main window's
// caption stays its own.
TEST(MainWindow, ApplicationTitleStaysOutOfTheCaptions)
{
    // Kept to be restored below. EXPECT does not end the test on a mismatch, so the restore is
    // still reached.
    const QString oldName = QCoreApplication::applicationName();
    zz::setUpApplication();
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Velquarisen, Lumarvia"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Velquarisen, Lumarvia"));
    zz::MainWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Lumarvia"));
    QCoreApplication::setApplicationName(oldName);
}

TEST(MainWindow, CommandsNeedBothTheRightAndABuiltForm)
{
    zz::MainWindow w;
    int runs = 0;
    // Registered after the window is built but before applyRights, after which the enabled states
    // are read.
    Registered postal(QStringLiteral("TAB001"), &runs);
    Registered process(QStringLiteral("PROC004"), &runs);
    Registered calendar(QStringLiteral("CAL000"), &runs);

    // Starts with every right granted and then denies two: TAB002, a table, and PROC004, which is
    // registered, so the right alone can disable it.
    auto allowed = everything(true);
    allowed[QStringLiteral("TAB002")] = false;
    allowed[QStringLiteral("PROC004")] = false;
    w.applyRights(allowed);

    EXPECT_TRUE(w.command(QStringLiteral("TAB001"))->isEnabled());
    EXPECT_TRUE(w.command(QStringLiteral("CAL000"))->isEnabled());
    // Enabled although this test registers nothing for it.
    EXPECT_TRUE(w.command(QStringLiteral("Sair1"))->isEnabled());
    // Allowed but not built: disabled, and its shortcut shows but does not work.
    EXPECT_FALSE(w.command(QStringLiteral("TAB003"))->isEnabled());
    // The window is never shown, so isVisible would be false for all its children; isHidden tells
    // whether the widget itself was hidden.
    EXPECT_FALSE(w.button(QStringLiteral("BotNivQualif"))->isHidden());
    EXPECT_FALSE(w.button(QStringLiteral("BotNivQualif"))->isEnabled());
    EXPECT_FALSE(w.command(QStringLiteral("MAPLEG009"))->isEnabled());
    // Denied reference table: menu item disabled, shortcut label, frame and button hidden.
    EXPECT_FALSE(w.command(QStringLiteral("TAB002"))->isEnabled());
    for (const char *name : {"Label_CodFiscais", "Shape_CodFiscais", "BotCodFiscais"})
        EXPECT_TRUE(w.component(QString::fromLatin1(name))->isHidden()) << name;
    // Denied processing command: its window button is disabled, not hidden.
    EXPECT_FALSE(w.command(QStringLiteral("PROC004"))->isEnabled());
    EXPECT_FALSE(w.button(QStringLiteral("BotProcRec"))->isEnabled());
    EXPECT_FALSE(w.button(QStringLiteral("BotProcRec"))->isHidden());

    // The menu item and its shortcut run the same command; a disabled one runs nothing.
    w.command(QStringLiteral("TAB001"))->trigger();
    w.button(QStringLiteral("BotCodPostais"))->click();
    w.runCommand(QStringLiteral("PROC004"));
    // One run from the menu item and one from the button; the denied PROC004 adds none although
    // its command is registered.
    EXPECT_EQ(runs, 2);
}

TEST(MainWindow, LogIndicatorFollowsTheCompanysLogRows)
{
    zz::test::Installation inst;
    auto general = inst.general();
    zz::MainWindow w;
    const auto shape = [&] { return w.findChild<QFrame *>(QStringLiteral("ShapeLog")); };
    // Refreshes the indicator for company 1 and names what it shows. Any colour but red counts as
    // white, and the button must be shown whenever the frame is.
    const auto state = [&] {
        w.showLogIndicator(*general, 1);
        if (shape()->isHidden())
            return QStringLiteral("hidden");
        EXPECT_FALSE(w.button(QStringLiteral("BotLog"))->isHidden());
        return shape()->palette().color(QPalette::Window) == Qt::red ? QStringLiteral("red") : QStringLiteral("white");
    };
    EXPECT_EQ(state(), QStringLiteral("hidden"));
    const QString insert = QStringLiteral("INSERT INTO LOGGERAL (EMPNRO, UTIL, APLICACAO, PROGRAMA, DETAIL, HISTORICO) "
                                          "VALUES (?, 'DEMO', ?, 'Funcionários', ?, ?)");
    // Rows of another company or application do not count.
    general->exec(insert, {2, QStringLiteral("Salários"), 1, QStringLiteral("N")});
    general->exec(insert, {1, QStringLiteral("Outra"), 2, QStringLiteral("N")});
    EXPECT_EQ(state(), QStringLiteral("hidden"));
    // A row with HISTORICO S brings the indicator up in white. The N row added next turns it red
    // while the S row is still there, so one N is enough.
    general->exec(insert, {1, QStringLiteral("Salários"), 3, QStringLiteral("S")});
    EXPECT_EQ(state(), QStringLiteral("white"));
    general->exec(insert, {1, QStringLiteral("Salários"), 4, QStringLiteral("N")});
    EXPECT_EQ(state(), QStringLiteral("red"));
}

TEST(MainWindow, PopupLogOnlyForUsersWhoConsultTheLog)
{
    zz::MainWindow w;
    EXPECT_EQ(w.contextMenuPolicy(), Qt::NoContextMenu);
    w.setPopupLog(true);
    EXPECT_EQ(w.contextMenuPolicy(), Qt::CustomContextMenu);
    // Asserted, not just expected, because first() on an empty list is not allowed.
    ASSERT_EQ(w.controls().popupLog->actions().size(), 1);
    EXPECT_EQ(w.controls().popupLog->actions().first()->text(), QStringLiteral("Procura de Novidades de Log"));
}

TEST(MainWindow, PopupItemAndReturnFromTheLogFormRecountTheLog)
{
    zz::MainWindow w;
    int checks = 0;
    int runs = 0;
    w.setLogCheck([&] { ++checks; });
    Registered log(QStringLiteral("BotLog"), &runs);
    // Even an empty rights map leaves BotLog able to run, as the count of runs shows below.
    w.applyRights({});
    w.controls().popupLog->actions().first()->trigger();
    EXPECT_EQ(checks, 1);
    w.runCommand(QStringLiteral("BotLog"));
    EXPECT_EQ(runs, 1);
    // The popup item made the first check and the return from the log command the second, so the
    // indicator is recounted after the log has been consulted.
    EXPECT_EQ(checks, 2);
}
