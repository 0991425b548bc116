// The window "Processamento de Movimentos": set-up, rights, the date check and the three
// commands with their confirmations.
#include "payroll/ui/AutomaticMovementsWindow.h"
#include "data/Session.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "tests/payroll/PayrollCompany.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using zz::test::PayrollCompany;

namespace {

// Shares its name with the window under test, so the tests write zz::AutomaticMovementsWindow in
// full for the real one. SetUp prepares the session, the rights and three employees before a test
// builds its window, because the window is handed nothing but the database.
class AutomaticMovementsWindow : public ::testing::Test
{
protected:
    PayrollCompany c;
    zz::Database &db = *c.company;
    zz::MessageRecorder messages;
    // The rights lookup reads these two members at the moment it is called. A test can therefore
    // change one and open a second window to see the other outcome.
    QString insertRight = QStringLiteral("S");
    QString deleteRight = QStringLiteral("S");

    void SetUp() override
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = PayrollCompany::kYear;
        s.DataProc = QDateTime(PayrollCompany::kDate, QTime(0, 0));
        s.UtilActual = QStringLiteral("DEMO");
        s.AplicacaoActual = QStringLiteral("LUMARVIA");
        // Returning false for other chapters or programs means a window asking under a wrong name
        // gets no rights row. The lambda holds this, so it must not outlive the fixture.
        zz::setSessionRightsLookup([this](const QString &, const QString &chapter, const QString &program,
                                          const QString &, zz::RightsFlags *row) {
            if (chapter != QLatin1String("Processamentos") || program != QLatin1String("Processamento de Movimentos"))
                return false;
            row->insert(QStringLiteral("INSERIR"), insertRight);
            row->insert(QStringLiteral("ELIMINAR"), deleteRight);
            return true;
        });
        db.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (1, 'Sede'), (2, 'Filial')"));
        // Employees 5 and 9 each get one fixed transaction, so a run is expected to create one
        // automatic movement apiece, two in all.
        for (int codigo : {5, 9}) {
            c.addEmployee(1, codigo, 1000); // base salary as a fixed transaction
            db.exec(QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                                   "VALUES (1, ?, ?, 3, 1, 'S')"),
                    {codigo, PayrollCompany::kYear});
        }
        // Employee 12 is made inactive. Establishment 2 still exists, so the upper establishment
        // shown is 2 although the grid lists nobody from it.
        c.addEmployee(2, 12, 0);
        db.exec(QStringLiteral("UPDATE FUNC SET ACTUAL = 'N' WHERE CODIGO = 12"));
    }
    // Drops the lambda before the fixture it points to is destroyed.
    void TearDown() override { zz::setSessionRightsLookup({}); }

    // Waits for activation because the tests depend on visibility, clicks and focus changes. It
    // returns void because ASSERT_TRUE can be used only in such a function.
    void showAndWait(zz::AutomaticMovementsWindow &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    // Leaves out movements of other types, so the manual one added by a test does not disturb the
    // count.
    int automatic() { return c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE TIPMOV = 'A'")); }
};

} // namespace

TEST_F(AutomaticMovementsWindow, SetUpAndRights)
{
    zz::AutomaticMovementsWindow w(db);
    showAndWait(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Processamento de Movimentos"));
    EXPECT_EQ(w.controls().processingDate->text(), QStringLiteral("31/03/2024"));
    // March 2024 has 21 days from Monday to Friday.
    EXPECT_EQ(w.controls().workingDays->text(), QStringLiteral("21"));
    EXPECT_EQ(w.controls().establishmentFrom->text(), QStringLiteral("1"));
    EXPECT_EQ(w.controls().establishmentTo->text(), QStringLiteral("2"));
    EXPECT_EQ(w.controls().employeeFrom->text(), QStringLiteral("5"));
    EXPECT_TRUE(w.controls().salaries->isChecked());
    EXPECT_FALSE(w.controls().holidayPay->isChecked());
    EXPECT_EQ(w.controls().employees->rowCount(), 2); // the inactive employee is not listed
    // The navigator under the employees' grid.
    for (const auto &[button, row] : {std::pair{"DBGrid1NavigLast", 1}, std::pair{"DBGrid1NavigPrior", 0},
                                      std::pair{"DBGrid1NavigNext", 1}, std::pair{"DBGrid1NavigFirst", 0}}) {
        // The buttons are looked up by object name. The expected rows run 1, 0, 1, 0, so Prior,
        // Next and First each have to move the selection and one that did nothing would fail.
        auto *b = w.findChild<QPushButton *>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        EXPECT_TRUE(b->isVisible()) << button;
        b->click();
        EXPECT_EQ(w.controls().employees->currentRow(), row) << button;
    }
    EXPECT_TRUE(w.controls().process->isVisible());
    EXPECT_TRUE(w.controls().annul->isVisible());
    EXPECT_TRUE(w.controls().remove->isVisible());

    // Processar follows INSERIR, while Anular and Eliminar both follow ELIMINAR. Withdrawing the
    // latter must hide two buttons and leave the first.
    deleteRight = QStringLiteral("N");
    zz::AutomaticMovementsWindow onlyInsert(db);
    showAndWait(onlyInsert);
    EXPECT_TRUE(onlyInsert.controls().process->isVisible());
    EXPECT_FALSE(onlyInsert.controls().annul->isVisible());
    EXPECT_FALSE(onlyInsert.controls().remove->isVisible());
}

TEST_F(AutomaticMovementsWindow, ProcessarAnularAndEliminar)
{
    c.addMovement(1, 5, 20, 0, 1, 0); // a manual movement
    zz::AutomaticMovementsWindow w(db);
    showAndWait(w);
    QTest::mouseClick(w.controls().process, Qt::LeftButton);
    QApplication::processEvents();
    // One per employee; the manual movement stays outside this figure.
    EXPECT_EQ(automatic(), 2);
    ASSERT_TRUE(w.lastReport().has_value());
    EXPECT_EQ(w.lastReport()->written, 2);
    // Each run says what it did.
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("2 movimentos criados para 2 funcionários")});

    // The answer is set before each click because the confirmation is asked during the click.
    // Questions pile up in confirmed: the two clicks on Anular take places 0 and 1, so the first
    // one on Eliminar is found at 2.
    messages.answers = {false}; // Anular: keep the automatic ones
    QTest::mouseClick(w.controls().annul, Qt::LeftButton);
    EXPECT_EQ(messages.confirmed.value(0), QStringLiteral("Deseja Anular Movimentos Automáticos !!! Confirma ?"));
    EXPECT_EQ(automatic(), 2);
    messages.answers = {true};
    QTest::mouseClick(w.controls().annul, Qt::LeftButton);
    EXPECT_EQ(automatic(), 0);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("2 movimentos anulados, 0 recibos eliminados"));

    messages.answers = {false};
    QTest::mouseClick(w.controls().remove, Qt::LeftButton);
    EXPECT_EQ(messages.confirmed.value(2), QStringLiteral("Deseja Anular todos os Movimentos !!! Confirma ?"));
    // The automatic movements are already gone, so the one left is the manual movement, kept
    // because the answer was no.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM")), 1);
    messages.answers = {true};
    QTest::mouseClick(w.controls().remove, Qt::LeftButton);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM")), 0);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("1 movimentos eliminados"));
}

// "Anular" takes the date from its field, which judges a date only when it is left: a date of a
// closed month that reached the field otherwise (a drop, with no leaving) is refused at "Anular"
// too, and that month's receipt and movements stay.
TEST_F(AutomaticMovementsWindow, AnularRefusesAClosedMonthsDateTheFieldWasNeverLeftWith)
{
    const QDateTime february(QDate(2024, 2, 29), QTime(0, 0));
    db.exec(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO) "
                           "VALUES (1, ?, 1, 5, 2, '2024', 'S')"),
            {february});
    c.addMovement(1, 5, 20, 0, 1, 0);
    // Turns the movement just added into an automatic one already on receipt 1. No WHERE is needed
    // while it is the only row in the table.
    db.exec(QStringLiteral("UPDATE RECMOVIM SET DATAPROC = ?, MES = 2, TIPMOV = 'A', PROCESSADO = 'S', RECNRO = 1"),
            {february});
    // Packs two counts into one number: 11 is one receipt and one processed movement, 10 means the
    // movement was lost, 1 the receipt, 0 both.
    const auto kept = [&] {
        return c.count(QStringLiteral("SELECT COUNT(*) FROM RECIBOMAS")) * 10
               + c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE PROCESSADO = 'S'"));
    };
    ASSERT_EQ(kept(), 11);
    zz::AutomaticMovementsWindow w(db);
    showAndWait(w);
    // A day in the closed month, a day one year before the session's processing date, and an empty
    // date mask.
    for (const char *date : {"29/02/2024", "31/03/2023", "  /  /    "}) {
        SCOPED_TRACE(date);
        messages.shown.clear();
        w.controls().processingDate->setText(QString::fromLatin1(date));
        // A yes is kept ready, so if the date check let the date through, the annulment would go
        // ahead and show up in kept().
        messages.answers = {true};
        QTest::mouseClick(w.controls().annul, Qt::LeftButton);
        QApplication::processEvents();
        // Said by "Anular", and by the field too where the click took the focus from it.
        EXPECT_FALSE(messages.shown.isEmpty());
        for (const QString &m : std::as_const(messages.shown))
            EXPECT_EQ(m, QStringLiteral("Data de Processamento Inválida !!!"));
        EXPECT_EQ(kept(), 11);
    }
}

TEST_F(AutomaticMovementsWindow, ProcessarStopsOnTheInitialTest)
{
    // The blocked employee is the second of the two. Zero movements at the end shows that the
    // check covers everybody before employee 5 is written.
    db.exec(QStringLiteral("UPDATE FUNC SET APROVADO = 'N' WHERE CODIGO = 9"));
    zz::AutomaticMovementsWindow w(db);
    showAndWait(w);
    QTest::mouseClick(w.controls().process, Qt::LeftButton);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Existem alterações para aprovar no Funcionário Nº : 9")});
    EXPECT_EQ(w.controls().status->text(), QStringLiteral("Fase de Teste Inicial"));
    EXPECT_EQ(automatic(), 0);
}

TEST_F(AutomaticMovementsWindow, ClockWindowShownAndChecked)
{
    zz::AutomaticMovementsWindow plain(db);
    showAndWait(plain);
    EXPECT_FALSE(plain.controls().justificationsPanel->isVisible()); // no client clock
    plain.close();

    db.exec(QStringLiteral("UPDATE PARGER SET REL_CLIENTE = 2, RELP_DATA031 = ?, RELP_DATA032 = ?"),
            {QDate(2024, 2, 26), QDate(2024, 3, 25)});
    // A new window is opened after PARGER is changed, since the first was built while no client
    // clock was set.
    zz::AutomaticMovementsWindow w(db);
    showAndWait(w);
    EXPECT_TRUE(w.controls().justificationsPanel->isVisible());
    EXPECT_TRUE(w.controls().clockWindowPanel->isVisible());
    EXPECT_EQ(w.controls().clockWindowFrom->text(), QStringLiteral("26/02/2024"));
    EXPECT_EQ(w.controls().clockWindowTo->text(), QStringLiteral("25/03/2024"));
    EXPECT_EQ(w.controls().justifications->rowCount(), 0); // the clock's database is not reachable here

    // A window ending before it starts refuses the date.
    db.exec(QStringLiteral("UPDATE PARGER SET RELP_DATA032 = ?"), {QDate(2024, 2, 1)});
    // The field checks its date when focus leaves it, so it must have the focus first. PARGER was
    // changed with this window already open, so leaving the field has to read the clock's dates
    // again.
    w.controls().processingDate->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    w.controls().processingDate->setText(QStringLiteral("30/03/2024"));
    w.controls().workingDays->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(messages.shown, QStringList{zz::payroll::kMsgJanelaRelogio});
    EXPECT_FALSE(w.controls().clockWindowPanel->isVisible());
}

// A plain TEST, as registering the command needs neither a company nor a session.
TEST(AutomaticMovementsWindowCommand, IsRegistered)
{
    zz::payroll::registerAutomaticMovementCommands();
    EXPECT_TRUE(zz::CommandRegistry::instance().has(QStringLiteral("PROC007")));
    // The registry is shared by the whole process, so the command is taken out again for the tests
    // that follow.
    zz::CommandRegistry::instance().remove(QStringLiteral("PROC007"));
}
