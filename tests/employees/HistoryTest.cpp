// The salary history (rebuild, category change, export, its page) and the training actions.
#include "employees/jobs/History.h"
#include "data/Dataset.h"
#include "employees/store/HistoryStore.h"
#include "employees/ui/EmployeeRegisterWindow.h"
#include "employees/ui/HistoryPages.h"
#include "employees/ui/RegisterPages.h"
#include "employees/ui/SalaryHistoryRebuildWindow.h"
#include "platform/spreadsheet/SheetReader.h"
#include "shell/ui/LookupDialog.h"
#include "tests/employees/EmployeesFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using namespace zz::employees;

// Fixture over one fresh session per test. The standard database supplies the transaction and
// category names, the payroll database behind db() holds employees, movements and history. Tests
// seed with movement() and historyRow(), run a job, then compare rows() with a full list, so an
// extra or missing row fails as well as a wrong value.
class History : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Deleting codes 1 and 2 first lets the inserts succeed whether or not the standard
        // database already holds them.
        s.standard().exec(QStringLiteral("DELETE FROM TRANS WHERE CODIGO IN (1, 2)"));
        s.standard().exec(QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO) VALUES (1, 'Vencimento Base')"));
        s.standard().exec(QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO) VALUES (2, 'Diuturnidades')"));
        s.standard().exec(QStringLiteral("DELETE FROM CATEGORIAS WHERE CODIGO IN (4, 5)"));
        s.standard().exec(QStringLiteral("INSERT INTO CATEGORIAS (CODIGO, DESIGNACAO) VALUES (4, 'Escriturário')"));
        s.standard().exec(QStringLiteral("INSERT INTO CATEGORIAS (CODIGO, DESIGNACAO) VALUES (5, 'Chefe de Secção')"));
        s.addEmployee(1, 1, QStringLiteral("Ana"));
        s.addEmployee(1, 2, QStringLiteral("Bruno"));
        // Both employees stand in category 4, while several tests seed history rows with category
        // 3. A 4 after a rebuild therefore comes from the employee record and not from the
        // replaced row.
        db().exec(QStringLiteral("UPDATE FUNC SET CATEGORIA = 4"));
    }
    zz::Database &db() { return s.payroll(); }
    // The establishment is fixed at 1. A null QTime with a valid date gives midnight, so the
    // processing date carries no time of day.
    void movement(int y, int m, int d, int codigo, int trsnro, double valor)
    {
        db().exec(
            QStringLiteral("INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, VALOR) VALUES (?, 1, ?, ?, ?)"),
            {QDateTime(QDate(y, m, d), QTime()), codigo, trsnro, valor});
    }
    // Writes a history row directly, without the rebuild, so a test can set up a past that the
    // movements do not support.
    void historyRow(int ano, int codigo, int trsnro, int categoria, double valor)
    {
        db().exec(QStringLiteral("INSERT INTO FUNCHISTORICO (ANO, ESTABEL, CODIGO, TRSNRO, CATEGORIA, VALOR) "
                                 "VALUES (?, 1, ?, ?, ?, ?)"),
                  {ano, codigo, trsnro, categoria, valor});
    }
    // "ano/codigo/trsnro:categoria=valor", ordered.
    QStringList rows()
    {
        // The establishment is left out of the text because historyRow() writes 1. The ORDER BY
        // makes the list comparable as a whole, and whole amounts print without decimals, so
        // 1050.0 reads "1050".
        QStringList out;
        QSqlQuery q = db().query(QStringLiteral("SELECT ANO, CODIGO, TRSNRO, CATEGORIA, VALOR FROM FUNCHISTORICO "
                                                "ORDER BY ANO, CODIGO, TRSNRO"));
        while (q.next())
            out << QStringLiteral("%1/%2/%3:%4=%5")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toInt())
                       .arg(q.value(3).toInt())
                       .arg(q.value(4).toDouble());
        return out;
    }

    employeestest::EmployeesSession s;
};

// Each seeded row covers one way a rebuild could go wrong: touching earlier years, keeping stale
// rows, missing a second processing date, or taking in another month or an unknown employee.
TEST_F(History, RebuildReplacesFromTheYearOnWithTheMonthsSums)
{
    historyRow(2018, 1, 1, 3, 900); // before the year: kept
    historyRow(2019, 1, 1, 3, 111); // replaced
    historyRow(2022, 2, 1, 3, 222); // no December movement in 2022: gone
    movement(2018, 12, 31, 1, 1, 950);
    movement(2019, 12, 15, 1, 1, 1000);
    movement(2019, 12, 31, 1, 1, 50); // a second processing date in the month
    movement(2019, 11, 30, 1, 1, 7);  // another month
    movement(2019, 12, 31, 1, 2, 30);
    movement(2020, 12, 31, 2, 1, 1200);
    movement(2020, 12, 31, 9, 1, 800); // employee since deleted

    // The answer -1 means nothing was done. The three seeded rows are still there, although the
    // movements do contain December rows for later years.
    EXPECT_EQ(rebuildHistory(db(), 2000, 12), -1);
    EXPECT_EQ(rows().size(), 3);

    // The result counts the rows written. For 2019, transaction 1 gives 1000 + 50 = 1050 and
    // transaction 2 gives 30; 2020 gives 1200 for employee 2. Employee 9 has no record and adds no
    // row, and the 2018 movement of 950 leaves the stored 900 alone.
    EXPECT_EQ(rebuildHistory(db(), 2019, 12), 3);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("2018/1/1:3=900"), QStringLiteral("2019/1/1:4=1050"),
                                   QStringLiteral("2019/1/2:4=30"), QStringLiteral("2020/2/1:4=1200")}));
}

TEST_F(History, AFailingRebuildKeepsThePreviousHistory)
{
    historyRow(2019, 1, 1, 3, 111);
    movement(2019, 12, 31, 1, 1, 1000);
    // The new column takes its default 0 in whatever the rebuild inserts. The unique index can be
    // created now because the table holds a single row, but two inserted rows would both carry 0.
    db().exec(QStringLiteral("ALTER TABLE FUNCHISTORICO ADD COLUMN OBRIGATORIO int NOT NULL DEFAULT 0"));
    db().exec(QStringLiteral("CREATE UNIQUE INDEX IX_TEST_FAIL ON FUNCHISTORICO (OBRIGATORIO)"));
    movement(2019, 12, 31, 1, 2, 30); // two rows: the second collides
    EXPECT_THROW(rebuildHistory(db(), 2019, 12), zz::Error);
    // The old row must be back with its 111, which shows that the removal of the old rows and the
    // first insert are undone together with the failed one.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("2019/1/1:3=111")});
}

TEST_F(History, CategoryChangeFromTheYearOnForEveryTransaction)
{
    // Three years by two transactions for employee 1. Employee 2 gets a row inside the changed
    // period, to show that the change stays with one employee.
    for (int ano : {2020, 2021, 2022})
        for (int trs : {1, 2})
            historyRow(ano, 1, trs, 4, 100);
    historyRow(2021, 2, 1, 4, 100);
    // The arguments are establishment 1, employee 1, from 2021, new category 5. Both transactions
    // of 2021 and 2022 change; the 2020 rows and employee 2's 2021 row keep category 4.
    changeHistoryCategory(db(), 1, 1, 2021, 5);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("2020/1/1:4=100"), QStringLiteral("2020/1/2:4=100"),
                                   QStringLiteral("2021/1/1:5=100"), QStringLiteral("2021/1/2:5=100"),
                                   QStringLiteral("2021/2/1:4=100"), QStringLiteral("2022/1/1:5=100"),
                                   QStringLiteral("2022/1/2:5=100")}));
}

TEST_F(History, TrainingRules)
{
    // An employee without actions starts at 1.
    EXPECT_EQ(nextTrainingSequence(db(), 1, 1), 1);
    for (int n = 1; n <= 3; ++n) {
        TrainingAction a;
        a.estabel = 1;
        a.codigo = 1;
        // The number is read from what is stored, so each action has to be saved before the next
        // number is asked for. The loop gives 1, 2 and 3.
        a.sequencial = nextTrainingSequence(db(), 1, 1);
        a.nome = QStringLiteral("Acção %1").arg(n);
        a.mes = 5;
        saveTrainingAction(db(), a, true);
    }
    EXPECT_TRUE(deleteTrainingAction(db(), 1, 1, 2));
    // With 2 deleted, 1 and 3 remain. The next number is one past the highest, 4, and not the
    // count plus one, which would give 3 again and collide.
    EXPECT_EQ(nextTrainingSequence(db(), 1, 1), 4);
    // Numbering is per employee: employee 2 still starts at 1 after three actions for employee 1.
    EXPECT_EQ(nextTrainingSequence(db(), 1, 2), 1);

    // These cover empty text, both sides of the range 1 to 12, a letter and a negative number.
    for (const char *bad : {"", "0", "13", "x", "-1"})
        EXPECT_FALSE(validTrainingMonth(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(validTrainingMonth(QStringLiteral("12")));
    // The answer is an optional bool. Capital S and N give true and false; lower case gives no
    // value, which callers must keep apart from a "no".
    EXPECT_EQ(confirmAnswer(QStringLiteral("S")), true);
    EXPECT_EQ(confirmAnswer(QStringLiteral("N")), false);
    EXPECT_FALSE(confirmAnswer(QStringLiteral("n")).has_value());
    EXPECT_FALSE(confirmAnswer(QStringLiteral("s")).has_value());
}

// Adds the register's pages to the data fixture, with helpers that drive the real widgets through
// focus, keys and modal dialogs.
class HistoryPagesTest : public History
{
protected:
    void SetUp() override
    {
        // The base SetUp has to be called by hand, since this override replaces it; without it
        // there would be no employees or categories.
        History::SetUp();
        registerRegisterPages();
    }
    void TearDown() override
    {
        // The page registrations are not part of the fixture object, so they are taken back by
        // title before the next test registers them again.
        for (const QString &title : zz::employees::employeePageTitles())
            zz::employees::unregisterEmployeePage(title);
    }
    // The caller must pair P with the right title, because the cast is static and checks nothing
    // at run time. The window is activated first, as focus and key handling depend on it. EXPECT
    // is used instead of ASSERT because an ASSERT cannot return from a function that yields a
    // value.
    template <typename P>
    P *open(zz::employees::EmployeeRegisterWindow &w, const char *title)
    {
        w.terminate = [] {};
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        settle();
        auto *page = static_cast<P *>(w.page(QString::fromUtf8(title)));
        // The page's tab must be in front: widgets on a hidden tab report isVisible() as false and
        // cannot hold the focus.
        w.controls().pages->setCurrentIndex(w.controls().pages->indexOf(page->widget()));
        settle();
        return page;
    }
    static void settle()
    {
        // Several passes are made because handling one event can post others, such as focus
        // changes or deferred updates.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // The checks under test run when a field loses the focus, so the field must really have it
    // first. Setting the text alone would not trigger them.
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        e->setFocus(Qt::OtherFocusReason);
        settle();
        e->setText(text);
        e->clearFocus();
        settle();
    }
    // Closes the next look-up dialog on the row of `code`, accepting or with Escape.
    static void answerLookup(const QString &code, bool accept)
    {
        // Call this before the code that opens the dialog, since that code blocks in the dialog's
        // own event loop. The timer lives on the heap and its lambda captures by value because
        // this function has returned long before the dialog appears.
        auto *poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, code, accept] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<zz::LookupDialog *>(top);
                if (!d || !d->isVisible())
                    continue;
                // Stopping before the dialog is answered keeps a later tick from acting on it
                // again or on the next look-up.
                poll->stop();
                poll->deleteLater();
                QTableWidget *g = d->grid();
                for (int r = 0; r < g->rowCount(); ++r)
                    if (g->item(r, 0)->text() == code)
                        g->setCurrentCell(r, 0);
                if (accept)
                    d->accept();
                else
                    QTest::keyClick(d, Qt::Key_Escape);
                return;
            }
        });
        poll->start();
    }
};

TEST_F(HistoryPagesTest, HistoryPageShowsTheBaseSalaryAndChangesACategoryOnlyWhenChosen)
{
    // Transaction 1 gets 100 and transaction 2 gets 200, so the values tell which transaction a
    // row belongs to.
    for (int ano : {2020, 2021})
        for (int trs : {1, 2})
            historyRow(ano, 1, trs, 4, trs * 100.0);
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open<HistoryPage>(w, "Histórico");
    EXPECT_EQ(p->transaction(), 1); // PARGER.VENCBASE
    // Four rows are stored, but the page lists the two of the base salary's transaction, one per
    // year.
    ASSERT_EQ(p->history().recordCount(), 2);
    QStringList titles;
    const QAbstractItemModel *grid = p->controls().historyGrid->model();
    for (int c = 0; c < grid->columnCount(); ++c)
        titles << grid->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Ano"), QStringLiteral("Est.Nº"), QStringLiteral("Func.Nº"),
                                   QStringLiteral("Valor"), QStringLiteral("Categoria")}));
    // The current row decides the year the change starts from. On the last row that is 2021, so
    // 2020 has to stay as it is.
    p->history().last();
    // Row 5 is selected and then Escape is pressed: a selection without acceptance must write
    // nothing.
    answerLookup(QStringLiteral("5"), false);
    p->changeCategory();
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCHISTORICO WHERE CATEGORIA = 5")), 0);
    answerLookup(QStringLiteral("5"), true);
    p->changeCategory();
    // Transaction 2 of 2021 changes as well, although the page does not show it.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("2020/1/1:4=100"), QStringLiteral("2020/1/2:4=200"),
                                   QStringLiteral("2021/1/1:5=100"), QStringLiteral("2021/1/2:5=200")}));
    p->history().last();
    EXPECT_EQ(p->history().value(QStringLiteral("CATDESIGN")).toString(), QStringLiteral("Chefe de Secção"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("historico.xlsx"));
    exportHistory(path, p->history());
    // The exported file is read back: the title is in row 1, the data starts in row 5 with 2020,
    // and row 6 is 2021 with the new category's name in column 5.
    const zz::spreadsheet::Sheet sheet = zz::spreadsheet::Sheet::read(path);
    EXPECT_EQ(sheet.text(1, 1), kHistoryExportTitle);
    EXPECT_EQ(sheet.text(5, 1), QStringLiteral("2020"));
    EXPECT_EQ(sheet.text(6, 5), QStringLiteral("Chefe de Secção"));
}

// With the grid emptied by a filter nothing on the register acts for the employee it stood on: the
// record is blank, "&Eliminar" (a click, Alt+E) deletes no one, and "Histórico" lists nothing and
// its "Procurar" (Insert on its grid) writes no category. On Ana's row again the same steps act for her.
TEST_F(HistoryPagesTest, AnEmptyGridsButtonsAndHistoryActForNobody)
{
    for (int codigo : {1, 2})
        historyRow(2021, codigo, 1, 4, 100);
    // The categories' look-up is answered on category 5, and counted; any other is closed.
    int lookups = 0;
    // Unlike answerLookup(), this timer keeps running through the whole test, so a look-up that
    // opens when none should is closed and counted instead of blocking the run.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<zz::LookupDialog *>(top);
            if (!d || !d->isVisible())
                continue;
            // The second column's heading tells the category look-up from the others.
            if (d->grid()->horizontalHeaderItem(1)->text() != QLatin1String("Categoria")) {
                d->reject();
                continue;
            }
            ++lookups;
            for (int r = 0; r < d->grid()->rowCount(); ++r)
                if (d->grid()->item(r, 0)->text() == QLatin1String("5"))
                    d->grid()->setCurrentCell(r, 0);
            d->accept();
        }
    });
    watch.start();
    const QString employees = QStringLiteral("SELECT COUNT(*) FROM FUNC");
    const QStringList stored = rows();
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open<HistoryPage>(w, "Histórico");
    QTableView *grid = w.controls().grid;
    QTableView *history = p->controls().historyGrid;
    employeestest::clickRow(grid, 0); // Ana
    ASSERT_EQ(w.edit(QStringLiteral("NOME"))->text(), QStringLiteral("Ana"));
    QTest::keyClick(grid, Qt::Key_F2); // "Só os Inactivos": nobody
    settle();
    ASSERT_TRUE(w.grid().isEmpty());

    for (QLineEdit *e : {w.controls().establishment, w.controls().employee, w.edit(QStringLiteral("NOME"))})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    // A closed query and an open one without rows are both accepted as "lists nothing".
    EXPECT_FALSE(p->history().isOpen() && !p->history().isEmpty());
    // The boxes are answered with yes, so a question that slipped through would go on to delete
    // someone and show up in the counts below too.
    const QStringList asked = employeestest::throughTheBoxes(s.messages, true, [&] {
        QTest::mouseClick(w.controls().remove, Qt::LeftButton);
        employeestest::altKey(&w, Qt::Key_E);
        // Insert wherever the click on the history grid left the focus.
        QTest::mouseClick(history->viewport(), Qt::LeftButton);
        // There may be no focus widget at all; the key then goes to the window itself.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &w, Qt::Key_Insert);
    });
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u'|').toStdString();
    EXPECT_EQ(lookups, 0);
    EXPECT_EQ(s.count(employees), 2);
    EXPECT_EQ(rows(), stored);

    // Ana's row again: her history, its category, and her deletion.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton);
    // F1 undoes the F2 filter and brings the employees back.
    QTest::keyClick(grid, Qt::Key_F1);
    settle();
    ASSERT_EQ(w.edit(QStringLiteral("NOME"))->text(), QStringLiteral("Ana"));
    EXPECT_EQ(p->history().recordCount(), 1);
    // Clicking the middle of the first cell gives the grid the focus and makes that row current
    // before Insert is pressed.
    QTest::mouseClick(history->viewport(), Qt::LeftButton, {},
                      history->visualRect(history->model()->index(0, 0)).center());
    QTest::keyClick(history, Qt::Key_Insert);
    // The look-up took the activation when it opened, so the window is made active again for the
    // keys that follow.
    QApplication::setActiveWindow(&w);
    settle();
    EXPECT_EQ(lookups, 1);
    // Ana's row moves to category 5, Bruno's row of the same year stays at 4.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("2021/1/1:5=100"), QStringLiteral("2021/2/1:4=100")}));
    employeestest::clickRow(grid, 0);
    EXPECT_EQ(employeestest::throughTheBoxes(s.messages, true, [&] { employeestest::altKey(&w, Qt::Key_E); }),
              QStringList{QStringLiteral("Eliminação !!! Confirma ?")});
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 1")), 0);
    EXPECT_EQ(s.count(employees), 1);
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
}

TEST_F(HistoryPagesTest, RebuildWindowAsksAndFollowsTheImportRight)
{
    movement(2023, 12, 31, 1, 1, 1000);
    zz::employees::SalaryHistoryRebuildWindow b;
    b.controls().year->setValue(2023);
    b.controls().month->setValue(12);
    int rebuilt = 0;
    b.rebuilt = [&rebuilt] { ++rebuilt; };
    // The answers are used in order: the first request is declined and must write nothing, the
    // second is accepted.
    s.messages.answers = {false, true};
    b.rebuildHistory();
    EXPECT_TRUE(rows().isEmpty());
    b.rebuildHistory();
    EXPECT_EQ(s.messages.confirmed, (QStringList{kMsgImportHistoricoConfirma, kMsgImportHistoricoConfirma}));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("2023/1/1:4=1000")});
    // The callback ran once for two requests, so a declined one does not report a rebuild.
    EXPECT_EQ(rebuilt, 1);

    // The right is withdrawn before the register window is created, and its page then shows the
    // rebuild button disabled.
    s.flags.insert(QStringLiteral("Funcionarios/Ficha dos Funcionarios"),
                   {{QStringLiteral("IMPORTAR"), QStringLiteral("N")}});
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open<HistoryPage>(w, "Histórico");
    EXPECT_FALSE(p->controls().rebuild->isEnabled());
}

TEST_F(HistoryPagesTest, TrainingPageChecksMonthAndAnswerAndNumbersActions)
{
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open<TrainingPage>(w, "Ações Formação");
    EXPECT_FALSE(p->controls().actionName->isEnabled());
    p->insertAction();
    settle();
    EXPECT_TRUE(p->controls().actionName->isEnabled());
    p->controls().actionName->setText(QStringLiteral("Segurança no Trabalho"));
    for (const char *bad : {"13", "0"}) {
        // The count is taken anew for each value, so each bad month must cause exactly one beep.
        // The focus has to return to the month field, without a message box.
        const int beeps = s.messages.beeps;
        typeAndLeave(p->controls().month, QString::fromLatin1(bad));
        EXPECT_EQ(s.messages.beeps, beeps + 1) << bad;
        EXPECT_EQ(QApplication::focusWidget(), p->controls().month) << bad;
    }
    EXPECT_TRUE(s.messages.shown.isEmpty());
    typeAndLeave(p->controls().month, QStringLiteral("5"));
    const int beeps = s.messages.beeps;
    // A lower-case n is no answer: it beeps and nothing is stored. Leaving the field with a
    // capital S is what saves the action, as number 1 with month 5.
    typeAndLeave(p->controls().confirm, QStringLiteral("n"));
    EXPECT_EQ(s.messages.beeps, beeps + 1);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCFORMACAO")), 0);
    typeAndLeave(p->controls().confirm, QStringLiteral("S"));
    EXPECT_EQ(
        s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCFORMACAO WHERE ESTABEL = 1 AND CODIGO = 1 AND SEQUENCIAL = 1 "
                               "AND MES = 5")),
        1);
    EXPECT_FALSE(p->pending());
    EXPECT_EQ(p->actions().recordCount(), 1);

    s.messages.answers = {true};
    p->removeAction();
    EXPECT_EQ(s.messages.confirmed.last(), kMsgEliminacaoFormacao);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCFORMACAO")), 0);
}

TEST_F(HistoryPagesTest, TrainingButtonsFollowTheRegisterRights)
{
    s.flags.insert(
        QStringLiteral("Funcionarios/Ficha dos Funcionarios"),
        {{QStringLiteral("INSERIR"), QStringLiteral("N")}, {QStringLiteral("ELIMINAR"), QStringLiteral("S")}});
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open<TrainingPage>(w, "Ações Formação");
    // Without the right to insert, the insert, alter and cancel buttons are hidden. The delete
    // button follows its own right and stays.
    EXPECT_FALSE(p->controls().insert->isVisible());
    EXPECT_FALSE(p->controls().alter->isVisible());
    EXPECT_FALSE(p->controls().cancel->isVisible());
    EXPECT_TRUE(p->controls().remove->isVisible());
}

} // namespace
