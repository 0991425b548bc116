// The bank-of-hours windows: the register's states and rights, the consult and its map,
// the receipts window's checks and emission.
#include "employees/jobs/HoursBank.h"
#include "employees/store/HoursBankStore.h"
#include "employees/ui/EmployeeRegisterWindow.h"
#include "employees/ui/HoursBankConsultWindow.h"
#include "employees/ui/HoursBankWindow.h"
#include "employees/ui/ReceiptsIssueWindow.h"
#include "shell/core/CommandRegistry.h"
#include "tests/employees/EmployeesFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace zz;
using namespace zz::employees;

namespace {

// Fixture for the hours windows, built afresh for each test. It seeds transactions 70 (type D), 71
// and 72 (both type A), makes 70 and 71 the debit and credit of the 2024 parameters, and adds
// employees 10 and 11 to establishment 1. Tests drive a window by setting a field's text and
// calling its leave check, then compare the labels with the tables behind s.
class HoursWindows : public ::testing::Test
{
protected:
    HoursWindows()
    {
        s.standard().exec(
            QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, TIPO) VALUES (70, 'Débito de Horas', 'D')"));
        s.standard().exec(
            QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, TIPO) VALUES (71, 'Crédito de Horas', 'A')"));
        // A second type A transaction that exists but is not a debit, so a test can name it as the
        // debit transaction and provoke the wrong-type message.
        s.standard().exec(QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, TIPO) VALUES (72, 'Ganho', 'A')"));
        parametrise(70, 71);
        s.addEmployee(1, 10, QStringLiteral("Ana Horas"));
        s.addEmployee(1, 11, QStringLiteral("Bruno Horas"));
    }
    // Changes just the 2024 parameter row, binding the debit first and the credit second. A window
    // has to be built after the call to be tested against the new pair.
    void parametrise(int deb, int cre)
    {
        s.payroll().exec(
            QStringLiteral("UPDATE PARGER SET TRSBANCOHORAS_DEB = ?, TRSBANCOHORAS_CRE = ? WHERE ANO = '2024'"),
            {deb, cre});
    }
    static void settle()
    {
        // Several passes, because handling one event can post others that a single pass might
        // leave waiting.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // A failed ASSERT here or in choose returns from the helper alone, and the calling test
    // carries on with its next statement.
    void open(QDialog &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        settle();
    }
    // The register on an employee.
    void choose(HoursBankWindow &w, int codigo)
    {
        w.controls().employee->setText(QString::number(codigo));
        ASSERT_TRUE(w.leaveEmployee());
        settle();
    }
    // Type, date and hours through their checks; `yes` answers "Gravação !!! Confirma ?".
    void enter(HoursBankWindow &w, const char *tipo, const char *date, const char *hours, bool yes = true)
    {
        // Walks one entry through type, date and hours in the order the window expects. A refused
        // type or date returns before an answer is queued, so that path leaves no stray answer for
        // a later confirmation.
        w.insertMovement();
        w.controls().type->setText(QString::fromLatin1(tipo));
        if (!w.leaveType())
            return;
        w.controls().date->setText(QString::fromLatin1(date));
        if (!w.leaveDate())
            return;
        w.controls().hours->setText(QString::fromLatin1(hours));
        // The answer must be queued before leaveHours, which asks for the confirmation while it
        // runs. If the hours are refused first, the answer stays in the queue and the test has to
        // clear it.
        s.messages.answers << yes;
        w.leaveHours();
        settle();
    }
    int rows() { return s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCBANCOHORAS")); }

    // Shared by the helpers and the tests: the databases, the access flags, and the message log,
    // where shown holds the messages, confirmed the questions asked and answers the replies
    // waiting to be used.
    employeestest::EmployeesSession s;
};

} // namespace

TEST_F(HoursWindows, RegisterRefusesToOpenOnABadlyParametrisedTransaction)
{
    // Transaction 72 exists but has type A, so it is badly parametrised as a debit; 0 means no
    // debit transaction was set. The credit stays valid at 71, so the debit is what each message
    // is about.
    const struct
    {
        int deb, cre;
        QString message;
    } cases[] = {{72, 71, kMsgDebitoMalParametrizado}, {0, 71, kMsgDebitoNaoParametrizado}};
    for (const auto &c : cases) {
        parametrise(c.deb, c.cre);
        s.messages.shown.clear();
        HoursBankWindow w;
        // Shown directly and not through open(), which asserts that the window becomes active;
        // this one is expected to close itself.
        w.show();
        settle();
        EXPECT_TRUE(w.closing());
        EXPECT_EQ(s.messages.shown, QStringList{c.message});
        EXPECT_FALSE(w.isVisible());
    }
}

TEST_F(HoursWindows, RegisterInsertsAltersAndDeletesWithTheRunningBalance)
{
    HoursBankWindow w;
    open(w);
    ASSERT_FALSE(w.closing());
    choose(w, 10);
    // No movements: an empty grid and sums, and "&Inserir" works.
    EXPECT_EQ(w.movements().recordCount(), 0);
    EXPECT_TRUE(w.controls().balance->text().isEmpty());
    EXPECT_TRUE(w.controls().insert->isEnabled());
    EXPECT_FALSE(w.controls().remove->isEnabled());

    // Credit 4 and debit 1,5 on the same day give 4 - 1.5 = 2.5. The hours are typed without a
    // sign, and the debit total comes out negative because of type D.
    enter(w, "C", "05/03/2024", "4");
    enter(w, "D", "05/03/2024", "1,5");
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(w.state(), HoursBankWindow::State::Browsing);
    EXPECT_EQ(w.controls().balance->text(), QStringLiteral("2,50"));
    EXPECT_EQ(w.controls().debits->text(), QStringLiteral("-1,50"));
    EXPECT_EQ(w.controls().credits->text(), QStringLiteral("4,00"));

    // A second debit that day: its message, the entry cancelled, nothing written.
    s.messages.shown.clear();
    enter(w, "D", "05/03/2024", "2");
    EXPECT_EQ(s.messages.shown, QStringList{kMsgJaExisteDebito});
    EXPECT_EQ(w.state(), HoursBankWindow::State::Browsing);
    EXPECT_EQ(rows(), 2);

    // 0 and -2 hours are refused and the entry waits on the hours.
    s.messages.shown.clear();
    enter(w, "C", "01/03/2024", "-2");
    EXPECT_EQ(s.messages.shown, QStringList{kMsgIntroduzaHoras});
    // The two questions are those of the credit and the debit saved earlier, so the duplicate
    // debit did not reach the confirmation either.
    EXPECT_EQ(s.messages.confirmed.size(), 2); // refused hours ask nothing
    // Drops the yes that enter queued for the refused -2. Left in place, it would be used ahead of
    // the false queued below and the 3 hours would be saved.
    s.messages.answers.clear();
    EXPECT_EQ(w.state(), HoursBankWindow::State::Inserting);
    w.controls().hours->setText(QStringLiteral("0"));
    EXPECT_FALSE(w.leaveHours());
    // No to the confirmation keeps the row pending; "&Cancelar" drops it.
    w.controls().hours->setText(QStringLiteral("3"));
    s.messages.answers << false;
    EXPECT_FALSE(w.leaveHours());
    EXPECT_EQ(w.state(), HoursBankWindow::State::Inserting);
    EXPECT_EQ(rows(), 2);
    w.cancelChanges();
    EXPECT_EQ(w.state(), HoursBankWindow::State::Browsing);
    EXPECT_EQ(rows(), 2);

    // Altering the last row (the debit): only its hours, the sign from its type.
    w.movements().last();
    w.alterMovement();
    EXPECT_EQ(w.state(), HoursBankWindow::State::Altering);
    EXPECT_FALSE(w.controls().date->isEnabled());
    EXPECT_FALSE(w.controls().type->isEnabled());
    // Typed as a positive 3 and stored as -3 in NHORAS_REAL, so the balance becomes 4 - 3 = 1.
    w.controls().hours->setText(QStringLiteral("3"));
    s.messages.answers << true;
    EXPECT_TRUE(w.leaveHours());
    EXPECT_EQ(w.controls().balance->text(), QStringLiteral("1,00"));
    EXPECT_EQ(s.payroll().scalar(QStringLiteral("SELECT NHORAS_REAL FROM FUNCBANCOHORAS WHERE TIPO = 'D'")).toDouble(),
              -3);

    // Deleting the credit moves the balance of the debit after it.
    w.movements().first();
    s.messages.answers << true;
    w.removeMovement();
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(w.controls().balance->text(), QStringLiteral("-3,00"));
    // With the credit gone, the remaining debit's stored balance is rewritten from 1 to -3.
    // Deleting a movement must therefore recompute the rows after it, not just remove its own.
    EXPECT_EQ(s.payroll().scalar(QStringLiteral("SELECT NHORAS_SALDO FROM FUNCBANCOHORAS")).toDouble(), -3);
}

TEST_F(HoursWindows, RegisterWithoutRightsOnlyBrowses)
{
    // Stored straight in the table, since the window under test may not insert. It gives the alter
    // and delete commands a row they could act on, so their refusal is not due to an empty grid.
    insertHoursMovement(s.payroll(), HoursKey{1, 10, QDate(2024, 3, 5), 71}, QStringLiteral("Crédito de Horas"),
                        QStringLiteral("C"), 4);
    s.flags[QStringLiteral("Banco de Horas/Registo de Horas")] = {{QStringLiteral("INSERIR"), QStringLiteral("N")},
                                                                  {QStringLiteral("ELIMINAR"), QStringLiteral("N")}};
    HoursBankWindow w;
    open(w);
    choose(w, 10);
    EXPECT_EQ(w.movements().recordCount(), 1);
    EXPECT_EQ(w.controls().balance->text(), QStringLiteral("4,00"));
    for (QPushButton *b : {w.controls().insert, w.controls().alter, w.controls().cancel, w.controls().remove})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Called directly, past the disabled buttons, to prove that the methods check the rights
    // themselves. The queued yes would let a deletion through if it were asked for, and the empty
    // confirmed list shows that the question was never put.
    w.insertMovement();
    w.alterMovement();
    s.messages.answers << true;
    w.removeMovement();
    EXPECT_EQ(w.state(), HoursBankWindow::State::Browsing);
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(s.messages.confirmed.isEmpty());
}

TEST_F(HoursWindows, ConsultSumsAllDatesShowsThePeriodAndMapsOnlyThePeriod)
{
    Database &db = s.payroll();
    // Employee 10 has a credit of 5 in February and a debit of 2 in March, while employee 11 has a
    // February debit alone. With March as the period, the February credit still counts in the
    // balance, 5 - 2 = 3, and employee 11 has nothing to list.
    insertHoursMovement(db, HoursKey{1, 10, QDate(2024, 2, 10), 71}, QStringLiteral("Crédito"), QStringLiteral("C"), 5);
    insertHoursMovement(db, HoursKey{1, 10, QDate(2024, 3, 7), 70}, QStringLiteral("Débito"), QStringLiteral("D"), 2);
    insertHoursMovement(db, HoursKey{1, 11, QDate(2024, 2, 1), 70}, QStringLiteral("Débito"), QStringLiteral("D"), 1);
    HoursBankConsultWindow w;
    std::vector<report::PageModel> maps;
    // Captures each map in place of a real preview. The model is copied because it is examined
    // after the call has returned.
    w.previewer = [&](const report::PageModel &m) {
        maps.push_back(m);
        return false;
    };
    open(w);
    EXPECT_TRUE(w.controls().print->isVisible());
    ASSERT_TRUE(w.fieldExit(w.controls().establishmentTo)); // the movements follow the cursor from here on
    w.controls().dateFrom->setText(QStringLiteral("01/03/2024"));
    ASSERT_TRUE(w.fieldExit(w.controls().dateFrom));
    w.controls().dateTo->setText(QStringLiteral("31/03/2024"));
    ASSERT_TRUE(w.fieldExit(w.controls().dateTo));
    // Both employees are within the limits, so the cursor has to be put on 10 before the movements
    // and sums are read.
    ASSERT_TRUE(w.employees().locate(QStringLiteral("CODIGO"), 10));
    settle();
    EXPECT_EQ(w.movements().recordCount(), 1);
    // The stored balance, over all the employee's movements.
    EXPECT_DOUBLE_EQ(w.movements().value(QStringLiteral("NHORAS_SALDO")).toDouble(), 3);
    EXPECT_EQ(w.controls().debits->text(), QStringLiteral("2"));
    // The 5 is February's credit, outside the period shown in the grid: the sums, like the
    // balance, ignore the dates.
    EXPECT_EQ(w.controls().credits->text(), QStringLiteral("5"));

    // A last date before the first is refused.
    w.controls().dateTo->setText(QStringLiteral("29/02/2024"));
    EXPECT_FALSE(w.fieldExit(w.controls().dateTo));

    // The last date field still reads 29/02/2024, which was refused. The March debit appears in
    // the map all the same, so the map works from the limits last accepted and not from the
    // field's text.
    w.previewMap();
    ASSERT_EQ(maps.size(), 1u);
    QStringList texts;
    for (const report::TextItem &t : maps[0].pages[0].texts)
        texts << t.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Ana Horas")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Bruno Horas"))); // movements only outside the period
    EXPECT_TRUE(texts.contains(QStringLiteral("2,00")));         // hours, no currency sign
    EXPECT_TRUE(texts.contains(QStringLiteral("Débito")));
    EXPECT_TRUE(texts.contains(QStringLiteral("3,00")));

    // A period without movements: one page with the heading and the footer only.
    w.controls().dateFrom->setText(QStringLiteral("01/01/2023"));
    ASSERT_TRUE(w.fieldExit(w.controls().dateFrom));
    w.controls().dateTo->setText(QStringLiteral("31/01/2023"));
    ASSERT_TRUE(w.fieldExit(w.controls().dateTo));
    w.previewMap();
    ASSERT_EQ(maps.size(), 2u);
    ASSERT_EQ(maps[1].pageCount(), 1);
    QStringList empty;
    for (const report::TextItem &t : maps[1].pages[0].texts)
        empty << t.text;
    EXPECT_TRUE(empty.contains(QStringLiteral("Listagem de Banco de Horas")));
    EXPECT_FALSE(empty.contains(QStringLiteral("Ana Horas")));

    s.flags[QStringLiteral("Banco de Horas/Consulta de Movimentos")] = {
        {QStringLiteral("IMPRIMIR"), QStringLiteral("N")}};
    HoursBankConsultWindow denied;
    open(denied);
    EXPECT_FALSE(denied.controls().print->isVisible());
}

TEST_F(HoursWindows, ReceiptsWindowChecksGeneratesAndEmits)
{
    Database &db = s.payroll();
    insertHoursMovement(db, HoursKey{1, 10, QDate(2024, 2, 10), 71}, QStringLiteral("Crédito"), QStringLiteral("C"), 5);
    db.exec(QStringLiteral("UPDATE PARGER SET RECIBOVIA1 = 'Original', RECIBOVIA2 = 'Duplicado' WHERE ANO = '2024'"));
    ReceiptsIssueWindow w;
    int previews = 0;
    w.previewer = [&](const report::PageModel &) {
        ++previews;
        return true;
    };
    open(w);
    EXPECT_TRUE(w.controls().generate->isChecked());
    EXPECT_TRUE(w.controls().print->isVisible());
    // Generate and annul exclude each other. Clicking annul a second time unticks it and brings
    // generate back, so one of the two is in force after either click.
    w.controls().annul->click();
    EXPECT_FALSE(w.controls().generate->isChecked());
    w.controls().annul->click();
    EXPECT_TRUE(w.controls().generate->isChecked());

    s.messages.shown.clear();
    // Too short, empty, and a letter O in place of the zero. The count of 3 below means that each
    // refusal shows exactly one message.
    for (const char *bad : {"24", "", "2O24"}) {
        w.controls().year->setText(QString::fromLatin1(bad));
        EXPECT_FALSE(w.fieldExit(w.controls().year)) << bad;
    }
    EXPECT_EQ(s.messages.shown.size(), 3);
    EXPECT_EQ(s.messages.shown.front(), kMsgInsiraAno);
    w.controls().year->setText(QStringLiteral("2024"));
    EXPECT_TRUE(w.fieldExit(w.controls().year));
    w.controls().month->setText(QStringLiteral("13"));
    EXPECT_FALSE(w.fieldExit(w.controls().month));
    w.controls().month->setText(QStringLiteral("2"));
    EXPECT_TRUE(w.fieldExit(w.controls().month));
    EXPECT_EQ(w.controls().monthName->text(), QStringLiteral("Fevereiro"));

    w.processReceipts();
    // The receipt is dated on the last day of the chosen month, the 29th because 2024 is a leap
    // year. Employee 11 has no movements and gets no receipt, hence a count of 1.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM RECMAS_BNCHORAS WHERE DATA = ?"), {QDate(2024, 2, 29)}), 1);
    s.messages.answers << true;
    w.previewReceipts();
    EXPECT_EQ(previews, 1);
    // Issuing marks the receipt as printed in PRINTE. The annulment that follows removes it even
    // so, leaving the table empty.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM RECMAS_BNCHORAS WHERE PRINTE = 'S'")), 1);
    w.controls().annul->click();
    w.processReceipts();
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM RECMAS_BNCHORAS")), 0);

    s.flags[QStringLiteral("Banco de Horas/Recibos")] = {{QStringLiteral("IMPRIMIR"), QStringLiteral("N")}};
    ReceiptsIssueWindow denied;
    open(denied);
    EXPECT_FALSE(denied.controls().print->isVisible());
}

TEST_F(HoursWindows, RangeFieldsStartAtTheBoundsAndRefuseBadLimits)
{
    // Added before the window is built so that the starting limits include it. Number 3 also
    // checks numeric order: compared as text, 10 and 11 would come before it.
    s.addEmployee(1, 3, QStringLiteral("Carla Horas"));
    ReceiptsIssueWindow w;
    open(w);
    EXPECT_EQ(w.controls().establishmentFrom->text(), QStringLiteral("1"));
    EXPECT_EQ(w.controls().employeeFrom->text(), QStringLiteral("3"));
    EXPECT_EQ(w.controls().employeeTo->text(), QStringLiteral("11"));
    // The employees within the bounds, under their captions.
    const auto gridRows = [&w] {
        QStringList rows;
        const QAbstractItemModel *m = w.controls().employeeGrid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            rows << m->index(r, 0).data().toString() + QLatin1Char('|') + m->index(r, 1).data().toString()
                        + QLatin1Char('|') + m->index(r, 2).data().toString();
        return rows;
    };
    ASSERT_EQ(w.controls().employeeGrid->model()->columnCount(), 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(w.controls().employeeGrid->model()->headerData(c, Qt::Horizontal).toString(),
                  (QStringList{QStringLiteral("Est.Nº"), QStringLiteral("Func. Nº"), QStringLiteral("Nome")}.at(c)));
    EXPECT_EQ(gridRows(), (QStringList{QStringLiteral("1|3|Carla Horas"), QStringLiteral("1|10|Ana Horas"),
                                       QStringLiteral("1|11|Bruno Horas")}));

    struct Case
    {
        QLineEdit *field;
        const char *text;
        QString message; // empty: sent back without a message
    };
    const QString badEmployee = QStringLiteral("Código de Funcionário Inválido !!!");
    const std::vector<Case> refused = {
        {w.controls().establishmentFrom, "0", kMsgEstabelInvalido},
        {w.controls().establishmentFrom, "x", QStringLiteral("'x' não é um valor inteiro válido")},
        {w.controls().establishmentTo, "0", kMsgLimiteEstabel},
        {w.controls().employeeFrom, "0", badEmployee},
        {w.controls().employeeTo, "2", badEmployee},
        {w.controls().employeeTo, "", QString()},
    };
    for (const Case &c : refused) {
        s.messages.shown.clear();
        // Puts valid lower limits back through their own checks before each case. Otherwise
        // employeeTo "2" would be judged against the 0 left by the case before it and not against
        // 3, which is what makes it invalid.
        w.controls().establishmentFrom->setText(QStringLiteral("1"));
        w.controls().employeeFrom->setText(QStringLiteral("3"));
        ASSERT_TRUE(w.fieldExit(w.controls().establishmentFrom));
        ASSERT_TRUE(w.fieldExit(w.controls().employeeFrom));
        c.field->setText(QString::fromLatin1(c.text));
        EXPECT_FALSE(w.fieldExit(c.field)) << c.field->objectName().toStdString() << " " << c.text;
        if (c.message.isEmpty())
            EXPECT_TRUE(s.messages.shown.isEmpty());
        else
            EXPECT_EQ(s.messages.shown.value(0), c.message) << c.text;
    }
    w.controls().employeeTo->setText(QStringLiteral("10"));
    EXPECT_TRUE(w.fieldExit(w.controls().employeeTo));
    // Leaving the field with 10 updates both the range and the grid, which loses employee 11; the
    // upper limit itself is included.
    EXPECT_EQ(w.range().codigo1, 3);
    EXPECT_EQ(w.range().codigo2, 10);
    EXPECT_EQ(gridRows(), (QStringList{QStringLiteral("1|3|Carla Horas"), QStringLiteral("1|10|Ana Horas")}));
}

TEST_F(HoursWindows, TheThreeCommandsAreRegistered)
{
    registerEmployeeCommands();
    for (const char *c : {"FUNC008", "FUNC009", "FUNC010"})
        EXPECT_TRUE(CommandRegistry::instance().has(QString::fromLatin1(c))) << c;
}

// Beside a colleague who deletes the employee while a movement is typed, or the movement being
// altered: nothing is written, the clerk is told what is gone, and the window ends the entry and
// shows the movements as they are stored.
TEST_F(HoursWindows, RegisterEndsAnEntryUnderWhatAColleagueDeleted)
{
    HoursBankWindow w;
    open(w);
    choose(w, 10);
    enter(w, "C", "05/03/2024", "4");
    ASSERT_EQ(rows(), 1);
    // The colleague works through a Database object of their own, so the deletions below happen
    // without the window being told.
    const std::unique_ptr<zz::Database> colleague = s.inst.company();

    // The movement being altered.
    w.movements().first();
    w.alterMovement();
    // The row disappears after the alteration has begun and before the hours are left, so saving
    // is the first step that can find it missing.
    colleague->exec(QStringLiteral("DELETE FROM FUNCBANCOHORAS"));
    w.controls().hours->setText(QStringLiteral("6"));
    s.messages.shown.clear();
    s.messages.answers << true;
    // True although nothing was written: the entry is over and the clerk may leave the field.
    // Answering no to the confirmation, by contrast, returns false and keeps the entry open.
    EXPECT_TRUE(w.leaveHours());
    ASSERT_EQ(s.messages.shown.size(), 1);
    EXPECT_TRUE(s.messages.shown.first().contains(QStringLiteral("já não existe")))
        << s.messages.shown.first().toStdString();
    EXPECT_EQ(w.state(), HoursBankWindow::State::Browsing);
    EXPECT_EQ(w.movements().recordCount(), 0);
    EXPECT_EQ(rows(), 0);

    // The employee, while a new movement is typed.
    w.insertMovement();
    w.controls().type->setText(QStringLiteral("C"));
    ASSERT_TRUE(w.leaveType());
    w.controls().date->setText(QStringLiteral("06/03/2024"));
    ASSERT_TRUE(w.leaveDate());
    // Type and date have already passed their checks, so the missing employee has to be noticed
    // when the movement is saved. Without that check the insert would leave a movement for an
    // employee who is gone.
    colleague->exec(QStringLiteral("DELETE FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 10"));
    w.controls().hours->setText(QStringLiteral("2"));
    s.messages.shown.clear();
    s.messages.answers << true;
    EXPECT_TRUE(w.leaveHours());
    EXPECT_EQ(s.messages.shown,
              QStringList{QStringLiteral("O funcionário 10 (estabelecimento 1) já não existe: foi eliminado ou "
                                         "renumerado por outro utilizador. Nada foi gravado.")});
    EXPECT_EQ(w.state(), HoursBankWindow::State::Browsing);
    EXPECT_EQ(rows(), 0);
}
