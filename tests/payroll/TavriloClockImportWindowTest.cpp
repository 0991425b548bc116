// The database time-clock import window: the month's rows and the work rows in the two
// grids, when Processar shows, and a run.
#include "payroll/ui/TavriloClockImportWindow.h"
#include "platform/Settings.h"
#include "shell/core/CommandRegistry.h"
#include "tests/payroll/ClockFixture.h"
#include "tests/payroll/ClockSourceFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using zz::test::ClockSession;
using zz::test::ClockSourceFile;

namespace {

class DatabaseClockWindow : public ::testing::Test
{
protected:
    ClockSession s;
    ClockSourceFile src;

    void SetUp() override
    {
        s.rights[QStringLiteral("Importacao do Relogio")] = {{QStringLiteral("INSERIR"), QStringLiteral("S")}};
        s.addTransaction(30, "A", 16, "EX", 150);
        s.setParameters(QStringLiteral("R"), QString(), {30});
        s.addEmployee(1, 1);
        s.addEmployee(1, 2);
        src.add(1, QDate(2024, 3, 5), {90});
        src.add(2, QDate(2024, 3, 6), {60});
        src.add(2, QDate(2024, 2, 6), {60}); // another month
    }
    static void open(zz::TavriloClockImportWindow &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(DatabaseClockWindow, ShowsTheMonthsRowsAndProcessarImportsThem)
{
    zz::TavriloClockImportWindow w(s.db());
    open(w);
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(w.controls().employeeFrom->text(), QStringLiteral("1"));
    EXPECT_EQ(w.controls().employeeTo->text(), QStringLiteral("2"));
    EXPECT_EQ(w.controls().clockRows->model()->rowCount(), 2);
    EXPECT_EQ(w.controls().clockRows->model()->index(0, 0).data().toString(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(w.controls().workRows->model()->rowCount(), 0);
    ASSERT_TRUE(w.controls().process->isVisible());

    QTest::mouseClick(w.controls().process, Qt::LeftButton);
    // The run says what it did.
    EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("2 registos do relógio lidos, 2 movimentos criados")});
    ASSERT_TRUE(w.lastResult().has_value());
    EXPECT_EQ(w.lastResult()->created, 2);
    EXPECT_EQ(w.controls().workRows->model()->rowCount(), 2);
    EXPECT_EQ(w.controls().workRows->model()->index(0, 2).data().toString(), QStringLiteral("2,00"));
    EXPECT_EQ(w.controls().progress->value(), 100);
    // Each grid has its navigator, which moves that grid only.
    for (QTableView *grid : {w.controls().clockRows, w.controls().workRows}) {
        QTableView *other = grid == w.controls().clockRows ? w.controls().workRows : w.controls().clockRows;
        other->setCurrentIndex(other->model()->index(0, 0));
        for (const auto &[button, row] : {std::pair{"NavigLast", 1}, std::pair{"NavigPrior", 0},
                                          std::pair{"NavigNext", 1}, std::pair{"NavigFirst", 0}}) {
            auto *b = w.findChild<QPushButton *>(grid->objectName() + QLatin1String(button));
            ASSERT_NE(b, nullptr) << button;
            EXPECT_TRUE(b->isVisible()) << button;
            b->click();
            EXPECT_EQ(grid->currentIndex().row(), row) << button;
            EXPECT_EQ(other->currentIndex().row(), 0) << button;
        }
    }
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE TIPMOV = 'A'")), 2);
}

TEST_F(DatabaseClockWindow, EmployeeRangeFieldsKeepTheirNamesCaptionsAndLookUps)
{
    zz::TavriloClockImportWindow w(s.db());
    open(w);
    QLineEdit *from = w.controls().employeeFrom;
    QLineEdit *to = w.controls().employeeTo;
    EXPECT_EQ(from->objectName(), QStringLiteral("Edit_Codigo1"));
    EXPECT_EQ(to->objectName(), QStringLiteral("Edit_Codigo2"));
    auto *caption = w.findChild<QLabel *>(QStringLiteral("Label_Codigo1"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("Do Func.Nº : "));
    EXPECT_EQ(caption->buddy(), from);
    ASSERT_NE(w.findChild<QLabel *>(QStringLiteral("Label_Codigo2")), nullptr);
    for (QLineEdit *e : {from, to}) {
        ASSERT_EQ(e->actions().size(), 2);
        EXPECT_EQ(e->actions().at(0)->shortcut(), QKeySequence(Qt::Key_Insert));
        EXPECT_EQ(e->actions().at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    }
    // The clerk goes working days, first, last; the caption of the field in hand is lit.
    QList<QWidget *> chain;
    for (QWidget *x = w.nextInFocusChain(); x != &w; x = x->nextInFocusChain())
        chain << x;
    EXPECT_LT(chain.indexOf(w.controls().workingDays), chain.indexOf(from));
    EXPECT_LT(chain.indexOf(from), chain.indexOf(to));
    from->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(caption->palette().color(QPalette::Window), zz::focusColour());
    EXPECT_EQ(w.controls().status->text(), QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética"));
}

TEST_F(DatabaseClockWindow, ProcessarOnlyForTheDatabaseClockAndAnUnreachableSourceIsReported)
{
    s.setParameters(QStringLiteral("M"), QString(), {30});
    {
        zz::TavriloClockImportWindow w(s.db());
        open(w);
        EXPECT_FALSE(w.controls().process->isVisible());
    }
    s.setParameters(QStringLiteral("R"), QString(), {30});
    s.rights.clear();
    {
        zz::TavriloClockImportWindow w(s.db());
        open(w);
        EXPECT_FALSE(w.controls().process->isVisible());
    }
    // The setting names a data source that does not exist.
    QFile ini(zz::settingsFile());
    ASSERT_TRUE(ini.open(QIODevice::Append));
    ini.write("\nRelPontoDSN = NaoExiste\n");
    ini.close();
    zz::TavriloClockImportWindow w(s.db());
    open(w);
    ASSERT_EQ(s.messages.shown.size(), 1);
    // In words; the driver manager's own text goes to the log.
    EXPECT_TRUE(s.messages.shown[0].startsWith(
        QStringLiteral("A origem de dados do relógio «NaoExiste» não está definida neste computador")))
        << s.messages.shown[0].toStdString();
    EXPECT_EQ(w.controls().clockRows->model()->rowCount(), 0);
}

TEST(DatabaseClockWindowCommand, IsRegistered)
{
    zz::payroll::registerDatabaseClockCommands();
    EXPECT_TRUE(zz::CommandRegistry::instance().has(QStringLiteral("PROC002")));
}
