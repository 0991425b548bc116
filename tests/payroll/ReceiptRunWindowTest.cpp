// The window "Processamento de Recibos": set-up, rights, field checks and the run.
#include "payroll/ui/ReceiptRunWindow.h"
#include "data/Session.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "tests/payroll/PayrollCompany.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using zz::test::PayrollCompany;

namespace {

// Gives the window tests a company with two establishments and three employees, a session set to
// the company's year and date, and a rights lookup the test can steer. A test changes the data
// first and builds the window afterwards, because the window reads the parameters when it opens.
class ReceiptWindow : public ::testing::Test
{
protected:
    PayrollCompany c;
    // Bound to the company inside c, so c has to be declared before it.
    zz::Database &db = *c.company;
    zz::MessageRecorder messages;
    // Read by the lookup at the moment of asking, so a new value counts for the next window a test
    // opens.
    QString insertRight = QStringLiteral("S");

    void SetUp() override
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = PayrollCompany::kYear;
        s.DataProc = QDateTime(PayrollCompany::kDate, QTime(0, 0));
        s.UtilActual = QStringLiteral("DEMO");
        s.AplicacaoActual = QStringLiteral("LUMARVIA");
        // The lookup holds this, so TearDown has to replace it before the fixture is destroyed.
        zz::setSessionRightsLookup([this](const QString &, const QString &chapter, const QString &program,
                                          const QString &, zz::RightsFlags *row) {
            // For another chapter or program the answer is false and the row stays untouched.
            if (chapter != QLatin1String("Processamentos") || program != QLatin1String("Processamento de Recibos"))
                return false;
            row->insert(QStringLiteral("INSERIR"), insertRight);
            return true;
        });
        db.exec(QStringLiteral("DELETE FROM ESTABEL")); // the demo's own
        db.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (1, 'Sede'), (2, 'Filial')"));
        // Codes 5, 9 and 12 leave gaps, so a proposed range of 5 to 12 can come only from the
        // lowest and highest code present.
        c.addEmployee(1, 5, 1000);
        c.addEmployee(1, 9, 1200);
        c.addEmployee(2, 12, 900);
    }
    void TearDown() override { zz::setSessionRightsLookup({}); }

    // Focus checks need an active window. The ASSERT leaves just this helper, so after a failure
    // here the calling test still goes on.
    void showAndWait(zz::ReceiptRunWindow &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    // Types into a field and leaves it with Tab.
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        // The field must own the focus first, or Tab would not be leaving it and its check would
        // not run.
        e->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        e->selectAll();
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
        // A second pass handles work queued during the first, such as a focus change asked for by
        // a check.
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(ReceiptWindow, SetUpProposesTheWorkingDateDaysAndRangesAndTheRightShowsProcessar)
{
    zz::ReceiptRunWindow w(db);
    showAndWait(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Processamento de Recibos"));
    EXPECT_EQ(w.controls().processingDate->text(), QStringLiteral("31/03/2024"));
    EXPECT_EQ(w.controls().workingDays->text(), QStringLiteral("21"));
    EXPECT_EQ(w.controls().establishmentFrom->text(), QStringLiteral("1"));
    EXPECT_EQ(w.controls().establishmentTo->text(), QStringLiteral("2"));
    EXPECT_EQ(w.controls().employeeFrom->text(), QStringLiteral("5"));
    EXPECT_EQ(w.controls().employeeTo->text(), QStringLiteral("12"));
    EXPECT_TRUE(w.controls().process->isVisible());
    EXPECT_FALSE(w.controls().progress->isVisible());
    EXPECT_TRUE(w.controls().processingDate->hasFocus());
    EXPECT_EQ(zz::session().CapituloActual, QStringLiteral("Processamentos"));

    // The first window stays open; the second asks for the right again and gets N.
    insertRight = QStringLiteral("N");
    zz::ReceiptRunWindow denied(db);
    showAndWait(denied);
    EXPECT_FALSE(denied.controls().process->isVisible());
}

TEST_F(ReceiptWindow, FieldsAreCheckedAsTheyAreLeft)
{
    zz::ReceiptRunWindow w(db);
    showAndWait(w);
    // Same year but another month than the working date of 31/03/2024: refused, and the focus
    // stays. The 15/03/2024 further down passes, so another day of the month is accepted.
    typeAndLeave(w.controls().processingDate, QStringLiteral("30/04/2024"));
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("Data de Processamento Inválida !!!"));
    EXPECT_TRUE(w.controls().processingDate->hasFocus());

    messages.shown.clear();
    db.exec(QStringLiteral("UPDATE PARGER SET DIASUTEIS3 = 19"));
    // Set without leaving the field, so no check runs on the 5. Leaving the date then writes 21
    // over it, not the 19 just stored.
    w.controls().workingDays->setText(QStringLiteral("5"));
    typeAndLeave(w.controls().processingDate, QStringLiteral("15/03/2024"));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(w.controls().workingDays->text(), QStringLiteral("21")); // the days of March as the window read them

    // The rows build on each other. The 2 accepted in establishmentFrom makes the later 1 in
    // establishmentTo too low, and the 9 in employeeFrom does the same to the 7 in employeeTo.
    // Changing the order changes the expected results.
    const struct
    {
        QLineEdit *field;
        const char *text;
        // Null means the value is accepted in silence.
        const char *message;
        // Where the focus must end. A bad establishmentTo keeps it, while a bad employeeTo sends
        // it back to employeeFrom.
        QLineEdit *focus;
    } cases[] = {
        {w.controls().workingDays, "24", "Nº de Dias Superior a 23", w.controls().workingDays},
        {w.controls().workingDays, "0", "Nº de Dias Inválido", w.controls().workingDays},
        {w.controls().workingDays, "23", nullptr, w.controls().establishmentFrom},
        {w.controls().establishmentFrom, "0", "Estabelecimento Inválido !!!", w.controls().establishmentFrom},
        {w.controls().establishmentFrom, "2", nullptr, w.controls().establishmentTo},
        {w.controls().establishmentTo, "1", "Estabelecimento Inválido !!!", w.controls().establishmentTo},
        {w.controls().establishmentTo, "", nullptr, w.controls().processingDate},
        {w.controls().employeeFrom, "0", "Código de Funcionário Inválido !!!", w.controls().employeeFrom},
        {w.controls().employeeFrom, "9", nullptr, w.controls().employeeTo},
        {w.controls().employeeTo, "7", "Código de Funcionário Inválido !!!", w.controls().employeeFrom},
        {w.controls().employeeTo, "", nullptr, w.controls().employeeFrom},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.field->objectName().toStdString() + " " + k.text);
        messages.shown.clear();
        typeAndLeave(k.field, QString::fromUtf8(k.text));
        // The whole list is compared, so a message shown twice fails too.
        if (k.message)
            EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8(k.message)});
        else
            EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
        EXPECT_TRUE(k.focus->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
        // Put a good value back for the next case.
        if (k.field == w.controls().establishmentTo)
            k.field->setText(QStringLiteral("2"));
        if (k.field == w.controls().employeeTo)
            k.field->setText(QStringLiteral("12"));
    }
}

TEST_F(ReceiptWindow, ProcessarRunsOnceAndReportsWhatIsLeftOpen)
{
    // One movement for each employee, so the run has three receipts to make.
    c.addMovement(1, 5, 1, 0, 0, 0);
    c.addMovement(1, 9, 1, 0, 0, 0);
    c.addMovement(2, 12, 1, 0, 0, 0);
    db.exec(QStringLiteral("UPDATE FUNC SET CXAPREV = 8 WHERE CODIGO = 12")); // no such regime
    zz::ReceiptRunWindow w(db);
    showAndWait(w);
    QTest::mouseClick(w.controls().process, Qt::LeftButton);
    QApplication::processEvents();

    // Employees 5 and 9 are closed; the receipt of 12 is still written, but stays open with N.
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBOMAS WHERE FECHADO = 'S'")), 2);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBOMAS WHERE FECHADO = 'N'")), 1);
    // The button stays disabled after the run, which keeps a second click from running it again.
    EXPECT_FALSE(w.controls().process->isEnabled());
    EXPECT_FALSE(w.controls().progress->isVisible());
    EXPECT_TRUE(w.controls().status->text().isEmpty());
    // Asks the window for its own focus widget, which holds even while another window is the
    // active one; hasFocus would not.
    EXPECT_EQ(w.focusWidget(), w.controls().processingDate); // the report, when there is one, is in front
    ASSERT_TRUE(w.lastReport().has_value());
    EXPECT_EQ(w.lastReport()->receiptsClosed, 2);
    // Looked up below w by object name, so the report must be a child of the window and keep that
    // name.
    auto *report = w.findChild<QDialog *>(QStringLiteral("RecibosPorConcluir"));
    ASSERT_NE(report, nullptr);
    const QString text = report->findChild<QPlainTextEdit *>(QStringLiteral("Relatorio"))->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Func. 12"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Regime de segurança social 8 inexistente"))) << text.toStdString();
}

// Uses plain show instead of showAndWait, which would insist on an active window while this one
// closes itself.
TEST_F(ReceiptWindow, WithoutTheYearsParametersTheWindowCloses)
{
    db.exec(QStringLiteral("DELETE FROM PARGER"));
    zz::ReceiptRunWindow w(db);
    w.show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Parâmetros Gerais Inexistentes")});
    EXPECT_EQ(messages.beeps, 1);
    EXPECT_FALSE(w.isVisible());
}

TEST(ReceiptWindowCommand, ProcessamentoDeRecibosIsRegistered)
{
    // The registry is shared by the whole process, so the command is taken out again at the end
    // and later tests do not find it.
    zz::payroll::registerCommands();
    EXPECT_TRUE(zz::CommandRegistry::instance().has(QStringLiteral("PROC004")));
    zz::CommandRegistry::instance().remove(QStringLiteral("PROC004"));
}
