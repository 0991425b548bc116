// The movement entry window, its day register and its import window.
#include "payroll/ui/MovementEntryWindow.h"
#include "data/Calendar.h"
#include "data/Session.h"
#include "payroll/ui/AnomalyCalendarWindow.h"
#include "payroll/ui/MovementImportWindow.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/LookupDialog.h"
#include "tests/payroll/MovementsFixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zz::payroll;
using zz::test::PayrollCompany;

namespace {

// Drives the movement entry window, the day register and the import window through their controls
// against a payroll test database, then checks fields, messages and stored rows. SetUp prepares
// the global session, answers the rights lookup from a map and adds employees and transactions.
// Entry tests build a window, call open so that it has the focus, and go field by field with
// typeAndLeave, as leaving a field sets off its checks. The fixture's messages object is shared:
// it records what was shown or asked and holds the answers to give, so tests clear it between
// steps.
class EntryWindow : public zz::test::MovementsFixture
{
protected:
    // The lookup installed in SetUp copies this map each time it is asked, so a test that wants
    // other rights must replace it before it builds the window.
    QHash<QString, QString> rights{{QStringLiteral("INSERIR"), QStringLiteral("S")},
                                   {QStringLiteral("ELIMINAR"), QStringLiteral("S")},
                                   {QStringLiteral("IMPORTAR"), QStringLiteral("S")}};

    void SetUp() override
    {
        zz::Session &s = zz::session();
        // The session must be filled before a window is built: the processing date field starts
        // from DataProc, and the import is handed the same year and date.
        s.AnoTrabalho = kYear;
        s.DataProc = QDateTime(kDate, QTime(0, 0));
        s.UtilActual = QStringLiteral("DEMO");
        s.AplicacaoActual = QStringLiteral("LUMARVIA");
        // The lambda holds the fixture's this pointer and reads rights when called, not when
        // installed. Returning false for other programs tells the session that there is no rights
        // row for them.
        zz::setSessionRightsLookup([this](const QString &, const QString &chapter, const QString &program,
                                          const QString &, zz::RightsFlags *row) {
            if (chapter == QLatin1String("Processamentos") && program == QLatin1String("Recolha de Movimentos")) {
                *row = rights;
                return true;
            }
            // Access to the transactions table is granted throughout, so whether its button shows
            // depends in these tests on TAB019 being registered.
            if (chapter == QLatin1String("Tabelas") && program == QLatin1String("Transaccoes")) {
                row->insert(QStringLiteral("ACEDER"), QStringLiteral("S"));
                return true;
            }
            return false;
        });
        // Both employees have number 5, in establishments 1 and 2, so the number alone cannot tell
        // them apart.
        addEmployee(1, 5, 1000);
        addEmployee(2, 5, 1000);
        // The 12.5 of transaction 33 comes back as the movement's value, and the 150 of
        // transaction 34 as its percentage.
        addTransaction(33, "A", 3, "EX", 0, 12.5);
        addTransaction(34, "A", 16, "EX", 150);
        // DETDIAS is set for 34 alone, which the per-day test enters through a day register; 33 is
        // typed straight into the fields.
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET DETDIAS = 'S' WHERE CODIGO = 34"));
    }
    // The lookup outlives the fixture unless it is replaced, and its captured this pointer would
    // then dangle in the next test.
    void TearDown() override { zz::setSessionRightsLookup({}); }

    void open(zz::MovementEntryWindow &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        // Focus moves reach the fields only in an active window. A failed ASSERT leaves just this
        // helper, and the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        settle();
    }
    static void settle()
    {
        // Handling one event can post others, such as a focus change that moves the focus again,
        // so several passes are made before anything is checked.
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    // Types into a field and leaves it with Tab.
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        e->setFocus(Qt::OtherFocusReason);
        settle();
        // setText puts the whole text in at once and does not hold it against a validator; the Tab
        // that follows is the one real key press, and it makes the field lose focus.
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Tab);
        settle();
    }
    // Picks the employee of the establishment and number in the look-up by number.
    static void pickEmployee(zz::MovementEntryWindow &w, int estabel, int codigo)
    {
        // The dialog is modal: answer it once it shows.
        auto *poll = new QTimer;
        // The look-up call below blocks in the dialog's own event loop. A timer still fires inside
        // that loop, so it can find the dialog and answer it.
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, [poll, estabel, codigo] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<zz::LookupDialog *>(top);
                // A look-up from an earlier pick may still exist as a hidden top-level widget, so
                // only a visible one is answered.
                if (!d || !d->isVisible())
                    continue;
                poll->stop();
                // The timer is still emitting its own signal here, so it is stopped at once and
                // deleted later, from the event loop.
                poll->deleteLater();
                QTableWidget *g = d->grid();
                // Column 0 holds the establishment and column 1 the number. If no row matches, the
                // current row stays as it was and the dialog is accepted all the same.
                for (int r = 0; r < g->rowCount(); ++r)
                    if (g->item(r, 0)->text().toInt() == estabel && g->item(r, 1)->text().toInt() == codigo)
                        g->setCurrentCell(r, 0);
                d->accept();
                return;
            }
        });
        poll->start();
        w.controls().employee->setFocus(Qt::OtherFocusReason);
        settle();
        w.lookUpEmployeeByNumber();
        // The window is active again once the dialog is gone.
        QApplication::setActiveWindow(&w);
        settle();
    }
    // Date, employee 5 of establishment 1, and the transaction left.
    void reachTransaction(zz::MovementEntryWindow &w, int trsnro)
    {
        // The pick comes first because it sets the establishment; typing the 5 without it is
        // refused as an unknown employee.
        pickEmployee(w, 1, 5);
        typeAndLeave(w.controls().employee, QStringLiteral("5"));
        typeAndLeave(w.controls().transaction, QString::number(trsnro));
    }
};

} // namespace

// Checks the start state of the buttons, then the date and employee fields. The same 5 is refused
// before the look-up has given an establishment and accepted after establishment 2 is picked.
TEST_F(EntryWindow, AnEmployeeNeedsTheLookUpsEstablishmentAndDatesOutsideTheOpenMonthAreRefused)
{
    zz::MovementEntryWindow w(db);
    open(w);
    EXPECT_EQ(w.controls().processingDate->text(), QStringLiteral("31/03/2024"));
    EXPECT_TRUE(w.controls().remove->isVisible());
    EXPECT_TRUE(w.controls().importSheet->isVisible());
    EXPECT_FALSE(w.controls().transactions->isVisible()); // no transactions window registered
    // Import works from the date field only: enabled on entering it, disabled on leaving it.
    EXPECT_TRUE(w.controls().processingDate->hasFocus());
    EXPECT_TRUE(w.controls().importSheet->isEnabled());
    w.controls().employee->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_FALSE(w.controls().importSheet->isEnabled());
    w.controls().processingDate->setFocus(Qt::TabFocusReason);
    settle();
    EXPECT_TRUE(w.controls().importSheet->isEnabled());

    // The open month is March 2024: the first date has the right month in the wrong year, the
    // second the right year but the month after. Both keep the focus in the field.
    for (const char *bad : {"31/03/2023", "30/04/2024"}) {
        typeAndLeave(w.controls().processingDate, QString::fromLatin1(bad));
        // value() returns an empty string for an index outside the list, so if no message was
        // shown the comparison fails instead of crashing.
        EXPECT_EQ(messages.shown.value(messages.shown.size() - 1),
                  QStringLiteral("Data de Processamento Inválida !!!"));
        EXPECT_TRUE(w.controls().processingDate->hasFocus());
    }
    messages.shown.clear();
    typeAndLeave(w.controls().processingDate, QStringLiteral("31/03/2024"));
    EXPECT_TRUE(messages.shown.isEmpty());

    typeAndLeave(w.controls().employee, QStringLiteral("5"));
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("Funcionário Inexistente !!!"));
    pickEmployee(w, 2, 5);
    EXPECT_EQ(w.controls().establishment->text(), QStringLiteral("2"));
    messages.shown.clear();
    typeAndLeave(w.controls().employee, QStringLiteral("5"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(w.controls().employeeName->text(), QStringLiteral("Funcionário 5"));
    EXPECT_EQ(w.controls().year->text(), kYear);
}

// Follows transaction 33 through its whole life: abandoned with F7, stored, blocked while
// processed, and deleted. Each stage relies on the database state the one before it left.
TEST_F(EntryWindow, AFixedValueInADisabledFieldIsStoredAndF7WritesNothing)
{
    zz::MovementEntryWindow w(db);
    open(w);
    reachTransaction(w, 33);
    EXPECT_EQ(w.controls().calculationName->text(), QStringLiteral("Nº de Horas * Valor Horário"));
    EXPECT_EQ(w.controls().transactionType->text(), QStringLiteral("Abono"));
    EXPECT_EQ(w.controls().value->text(), QStringLiteral("12,5"));
    typeAndLeave(w.controls().year, kYear);
    // The value field is disabled because the transaction fixes it, so Tab from the year lands on
    // the hours.
    EXPECT_TRUE(w.controls().hours->hasFocus());
    EXPECT_FALSE(w.controls().value->isEnabled());

    // F7 abandons the new movement.
    w.controls().hours->setText(QStringLiteral("3"));
    QTest::keyClick(w.controls().hours, Qt::Key_F7);
    settle();
    EXPECT_TRUE(w.controls().transaction->hasFocus());
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM")), 0);

    // F7 went back to the transaction and kept the employee, so the entry restarts here without
    // another pick.
    typeAndLeave(w.controls().transaction, QStringLiteral("33"));
    typeAndLeave(w.controls().year, kYear);
    typeAndLeave(w.controls().hours, QStringLiteral("2,5"));
    // The S in the confirm field is what stores the movement. The hours typed as 2,5 are read with
    // a decimal comma and stored as 2.5.
    typeAndLeave(w.controls().confirm, QStringLiteral("S"));
    const std::optional<MovementRow> m = readMovement(db, key(5, 33));
    ASSERT_TRUE(m.has_value()) << messages.shown.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(m->horas, 2.5);
    EXPECT_DOUBLE_EQ(m->valor, 12.5);
    EXPECT_EQ(w.controls().movements->rowCount(), 1);
    EXPECT_TRUE(w.controls().transaction->text().isEmpty());

    // A processed movement can be neither changed nor deleted, and the clerk is told both.
    db.exec(QStringLiteral("UPDATE RECMOVIM SET PROCESSADO = 'S'"));
    messages.shown.clear();
    typeAndLeave(w.controls().transaction, QStringLiteral("33"));
    w.removeMovement();
    // The order matters: leaving the transaction field gives the first message, removeMovement the
    // second. The refusal comes before any question, so nothing is recorded as confirmed.
    EXPECT_EQ(messages.shown, (QStringList{kMsgNaoPodeAlterar, kMsgNaoPodeEliminar}));
    EXPECT_TRUE(messages.confirmed.isEmpty());
    EXPECT_TRUE(readMovement(db, key(5, 33)).has_value());
    db.exec(QStringLiteral("UPDATE RECMOVIM SET PROCESSADO = 'N'"));
    w.controls().transaction->clear();

    // Deleting it asks first; No keeps it.
    typeAndLeave(w.controls().transaction, QStringLiteral("33"));
    EXPECT_TRUE(w.controls().remove->isEnabled());
    // Answers are used up one per question: the first call to removeMovement gets No, the second
    // Yes.
    messages.answers = {false, true};
    w.removeMovement();
    EXPECT_TRUE(readMovement(db, key(5, 33)).has_value());
    w.removeMovement();
    EXPECT_FALSE(readMovement(db, key(5, 33)).has_value());
    EXPECT_EQ(messages.confirmed.value(0), QStringLiteral("ELIMINAÇÃO !!! Confirma ?"));
}

TEST_F(EntryWindow, RightsHideDeleteAndImportAndWithoutInsertNothingIsStored)
{
    // ELIMINAR and IMPORTAR are missing from this map altogether, and a missing right counts as
    // not granted: both buttons stay hidden.
    rights = {{QStringLiteral("INSERIR"), QStringLiteral("N")}};
    // An empty command is enough for the transactions button to show. The registry is shared by
    // the whole process, so the entry is removed as soon as the window is open; the button,
    // already decided, stays visible.
    zz::CommandRegistry::instance().add(QStringLiteral("TAB019"), [](QWidget *) {});
    zz::MovementEntryWindow w(db);
    open(w);
    zz::CommandRegistry::instance().remove(QStringLiteral("TAB019"));
    EXPECT_FALSE(w.controls().remove->isVisible());
    EXPECT_FALSE(w.controls().importSheet->isVisible());
    EXPECT_TRUE(w.controls().transactions->isVisible());
    reachTransaction(w, 33);
    typeAndLeave(w.controls().year, kYear);
    typeAndLeave(w.controls().hours, QStringLiteral("2"));
    typeAndLeave(w.controls().confirm, QStringLiteral("S"));
    EXPECT_FALSE(readMovement(db, key(5, 33)).has_value());
}

TEST_F(EntryWindow, ThePerDaySumsComeBackIntoTheFields)
{
    zz::MovementEntryWindow w(db);
    // This function takes the place of the register window: it writes 8 hours on day 4 and 2 on
    // day 5 and returns their sums, so the hours field must show 10.
    w.setDayRegister([this](const MovementKey &k, const TransInfo &t, const EmployeeInfo &, double perDay) {
        EXPECT_DOUBLE_EQ(perDay, 8);
        writeDay(db, k, 4, t.descred, t.calculo, 8);
        writeDay(db, k, 5, t.descred, t.calculo, 2);
        return daySums(db, k);
    });
    open(w);
    reachTransaction(w, 34);
    EXPECT_EQ(w.controls().hours->text(), QStringLiteral("10"));
    EXPECT_TRUE(w.controls().percentage->text().isEmpty());
    typeAndLeave(w.controls().year, kYear);
    typeAndLeave(w.controls().hours, QStringLiteral("10"));
    // The percentage is left empty, yet the movement is stored with 150, the figure of transaction
    // 34.
    typeAndLeave(w.controls().percentage, QString());
    typeAndLeave(w.controls().confirm, QStringLiteral("S"));
    const std::optional<MovementRow> m = readMovement(db, key(5, 34));
    ASSERT_TRUE(m.has_value()) << messages.shown.join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(m->horas, 10);
    EXPECT_DOUBLE_EQ(m->perc, 150);

    // An employee without weekly days gets no register.
    db.exec(QStringLiteral("UPDATE FUNC SET DIASSEMANA = 0"));
    messages.shown.clear();
    typeAndLeave(w.controls().transaction, QStringLiteral("34"));
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("Nº de Horas Diárias Errado"));
}

TEST_F(EntryWindow, TheDayRegisterStoresWorkingDaysAndAsksForTheOthers)
{
    zz::generateCalendarYear(db, kYear, QStringLiteral("SEG"));
    // Both reads are dereferenced unchecked; they rely on the transaction and employee added in
    // SetUp.
    const TransInfo t = *readTransaction(db, 34);
    const EmployeeInfo e = *readEmployee(db, 1, 5);
    zz::AnomalyCalendarWindow w(db, key(5, 34), t, e, 8, kYear, QString());
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.controls().monthTitle->text(), QStringLiteral("Março"));
    EXPECT_EQ(w.controls().inputCaption->text(), QStringLiteral("Nº Horas : "));
    EXPECT_EQ(w.controls().calendar->firstDayOfWeek(), Qt::Sunday);
    EXPECT_EQ(w.controls().calendar->maximumDate(), QDate(2024, 3, 31));

    // The limit is the 8 passed to the constructor: 8,5 is refused with that figure in the
    // message, while exactly 8 is accepted.
    w.controls().hours->setText(QStringLiteral("8,5"));
    w.storeDay(QDate(2024, 3, 4));
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("Nº de Horas não pode exceder : 8 Hrs"));
    w.controls().hours->setText(QStringLiteral("8"));
    w.storeDay(QDate(2024, 3, 4));
    messages.answers = {false};
    w.storeDay(QDate(2024, 3, 2)); // a Saturday, answered No
    EXPECT_EQ(messages.confirmed.value(0), QStringLiteral("Não seleccionou um dia Útil !!! Confirma o Movimento?"));
    EXPECT_EQ(w.controls().days->rowCount(), 1);
    w.controls().hours->setText(QStringLiteral("2"));
    // 5 March is a Tuesday, so no question is asked. With the Saturday declined, the sum is 8 + 2
    // = 10.
    w.storeDay(QDate(2024, 3, 5));
    w.close();
    // The sums can still be read once the window is closed.
    EXPECT_DOUBLE_EQ(w.sums().horas, 10);
    EXPECT_DOUBLE_EQ(w.sums().perc, 0);
}

// Code 14 fills the month's working days as the register opens; without the year's calendar the
// clerk is told that nothing was filled.
TEST_F(EntryWindow, TheMonthlyRegisterSaysSoWhenTheCalendarIsMissing)
{
    addTransaction(35, "D", 14, "FI");
    const TransInfo t = *readTransaction(db, 35);
    const EmployeeInfo e = *readEmployee(db, 1, 5);
    // The pass without a calendar must come first, since the calendar generated in the second
    // stays in the database.
    for (bool calendar : {false, true}) {
        SCOPED_TRACE(calendar);
        if (calendar)
            zz::generateCalendarYear(db, kYear, QStringLiteral("SEG"));
        messages.shown.clear();
        zz::AnomalyCalendarWindow w(db, key(5, 35), t, e, 8, kYear, QString());
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(messages.shown, calendar ? QStringList() : QStringList{kMsgSemCalendarioAno.arg(kYear)});
        // March 2024 has 21 days from Monday to Friday: the 1st, then the four full weeks from the
        // 4th to the 29th.
        EXPECT_EQ(w.controls().days->rowCount(), calendar ? 21 : 0);
        w.close();
    }
}

TEST_F(EntryWindow, TheImportWindowShowsTheWorkRowsAndTheRefusedRows)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("bom.csv"));
    const QString bad = dir.filePath(QStringLiteral("mau.csv"));
    for (const auto &[path, text] : {std::pair{good, "Est;Func;Trans;Dias;Horas;Dias;Valor\n1;5;33;;8,5;;\n"},
                                     std::pair{bad, "Est;Func;Trans\n1;5;33\n1.5;5;34\n"}}) {
        // The file object ends with each pass, which flushes and closes the file before the import
        // opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const ImportRequest rq{kDate, kYear, PayrollCompany::kOpenMonth, QStringLiteral("DEMO"), {}};
    {
        zz::MovementImportWindow w(db, rq);
        w.show();
        QApplication::processEvents();
        w.setFileName(bad);
        w.importSheet();
        // The refused row is listed once, the good one written.
        EXPECT_EQ(
            w.controls().refused->toPlainText(),
            QStringLiteral("Linha 3, Func.Nº 5: coluna 1 (Estabelecimento): «1.5» não é um número inteiro positivo"));
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_TRUE(messages.shown.last().contains(QStringLiteral("Linha 3, Func.Nº 5")));
        EXPECT_EQ(w.controls().movements->rowCount(), 1);
        // Once the import has run, its button is disabled, even though a row was refused.
        EXPECT_FALSE(w.controls().import->isEnabled());
        EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM")), 1);
    }
    // Without this the movement of 1;5;33 would already exist, and the second import would leave
    // it alone instead of writing its 8,5 hours.
    db.exec(QStringLiteral("DELETE FROM RECMOVIM"));
    zz::MovementImportWindow w(db, rq);
    w.show();
    QApplication::processEvents();
    w.setFileName(good);
    w.importSheet();
    ASSERT_EQ(w.controls().movements->rowCount(), 1);
    EXPECT_EQ(w.controls().movements->item(0, 4)->text(), QStringLiteral("8,5"));
    EXPECT_DOUBLE_EQ(readMovement(db, key(5, 33))->horas, 8.5);
}
