// The bulk salary change: selection, simulation, totals, save and its notice; the window's
// checks and rights; the employee information panel.
#include "employees/jobs/SalaryChange.h"
#include "data/DataModules.h"
#include "data/UnitDtTabelas.h"
#include "employees/store/SalaryChangeStore.h"
#include "employees/ui/SalaryChangeWindow.h"
#include "platform/Paths.h"
#include "shell/ui/EmployeeInfoPanel.h"
#include "tests/employees/EmployeesFixture.h"
#include "tests/support/SmtpListener.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

using namespace zz::employees;

// Takes a salary raise from selection to saved base salary, first through the job functions and
// then through the window. buildSalarySimulation copies the chosen base salaries into SIMULAFUNC
// under the clerk's name, simulateRaise alters those copies, and saveSalaryChange sends any notice
// before writing them to FUNCFIXAS, so the calls go in that order. Tests compare simulation() with
// base() to tell proposed salaries from those in force. The window tests inherit the same five
// employees, and one test reads the employee information panel from them.
class SalaryChange : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Base salary transaction 1 (PARGER.VENCBASE of the fixture).
        employee(1, 1, "Ana", "S", 1000.00, 4);
        // The only employee of category 5, with cents that make a 1 % raise need rounding.
        employee(1, 2, "Bruno", "S", 1020.50, 5);
        employee(1, 3, "Carla", "D", 900, 4);       // dismissed
        employee(1, 4, "Duarte", "N", 0, 4, false); // no base-salary row
        // The only one in establishment 2, so a range that ends at establishment 1 leaves her out.
        employee(2, 5, "Eva", "N", 1100, 4);
        // A fixed row of another transaction, which a salary save must leave at 55.
        db().exec(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, VALOR) VALUES (1, 1, 7, 55)"));
    }
    zz::Database &db() { return s.payroll(); }
    void employee(int estabel, int codigo, const char *nome, const char *actual, double base, int categoria,
                  bool withBase = true)
    {
        s.addEmployee(estabel, codigo, QString::fromLatin1(nome), QString::fromLatin1(actual));
        db().exec(QStringLiteral("UPDATE FUNC SET CATEGORIA = ? WHERE ESTABEL = ? AND CODIGO = ?"),
                  {categoria, estabel, codigo});
        // Without the row the base argument is not used, as for Duarte.
        if (withBase)
            db().exec(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, VALOR) VALUES (?, ?, 1, ?)"),
                      {estabel, codigo, base});
    }
    // Establishments from and to, employees from and to, then the category, where 0 means no
    // filter.
    static SalarySelection all() { return {1, 9, 1, 99999999, 0}; }
    // "estabel/codigo=valor" of a user's simulation.
    QStringList simulation(const QString &util)
    {
        QStringList out;
        // Ordering by CODIGO alone is enough because no two employees here share a number.
        QSqlQuery q = db().query(
            QStringLiteral("SELECT ESTABEL, CODIGO, VALOR FROM SIMULAFUNC WHERE UTIL = ? ORDER BY CODIGO"), {util});
        while (q.next())
            out << QStringLiteral("%1/%2=%3")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toDouble());
        return out;
    }
    double base(int codigo)
    {
        // Asks by number without the establishment, which works only while the numbers in SetUp
        // stay unique.
        return db()
            .scalar(QStringLiteral("SELECT VALOR FROM FUNCFIXAS WHERE CODIGO = ? AND TRSNRO = 1"), {codigo})
            .toDouble();
    }
    static void writeFile(const QString &systemPath, const QByteArray &bytes)
    {
        const QString path = zz::mapSystemPath(systemPath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A failed ASSERT leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    employeestest::EmployeesSession s;
};

TEST_F(SalaryChange, SelectionLeavesOutDismissedAndEmployeesWithoutBaseSalary)
{
    // Three of five: Carla is dismissed and Duarte has no base-salary row.
    EXPECT_EQ(buildSalarySimulation(db(), QStringLiteral("DEMO"), 1, all()), 3);
    EXPECT_EQ(simulation(QStringLiteral("DEMO")),
              (QStringList{QStringLiteral("1/1=1000"), QStringLiteral("1/2=1020.5"), QStringLiteral("2/5=1100")}));
    buildSalarySimulation(db(), QStringLiteral("DEMO"), 1, {1, 1, 2, 5, 0});
    // A new selection replaces the clerk's earlier rows. Codes 2 to 5 in establishment 1 leave
    // only Bruno, since Eva's number 5 belongs to establishment 2.
    EXPECT_EQ(simulation(QStringLiteral("DEMO")), QStringList{QStringLiteral("1/2=1020.5")});
    buildSalarySimulation(db(), QStringLiteral("DEMO"), 1, {1, 2, 1, 99999999, 4});
    // Category 4 drops Bruno. Carla and Duarte are in it too, but stay out for the same reasons as
    // before.
    EXPECT_EQ(simulation(QStringLiteral("DEMO")),
              (QStringList{QStringLiteral("1/1=1000"), QStringLiteral("2/5=1100")}));
}

TEST_F(SalaryChange, EachClerkSimulatesAndSavesOnlyHisOwnRows)
{
    buildSalarySimulation(db(), QStringLiteral("DEMO"), 1, {1, 1, 1, 99999999, 0});
    buildSalarySimulation(db(), QStringLiteral("OUTRO"), 1, {2, 2, 1, 99999999, 0});
    // With neither a percentage nor a value the call returns false and leaves the copies alone.
    EXPECT_FALSE(simulateRaise(db(), QStringLiteral("DEMO"), 0, 0));
    EXPECT_EQ(simulation(QStringLiteral("DEMO")),
              (QStringList{QStringLiteral("1/1=1000"), QStringLiteral("1/2=1020.5")}));
    EXPECT_TRUE(simulateRaise(db(), QStringLiteral("DEMO"), 1, 0));
    EXPECT_TRUE(simulateRaise(db(), QStringLiteral("OUTRO"), 0, zz::Money::amountOf(30)));
    // 1 % on 1020.50 gives 1030.705, kept as 1030.71.
    EXPECT_EQ(simulation(QStringLiteral("DEMO")),
              (QStringList{QStringLiteral("1/1=1010"), QStringLiteral("1/2=1030.71")}));
    EXPECT_EQ(simulationTotals(db(), QStringLiteral("DEMO")).monthly, zz::Money::amountOf(2040.71));

    int sent = 0;
    // An empty string from the sender means that the notice went out; any other text is the error.
    const SalaryNoticeSender count = [&sent](const SalaryNotice &) {
        ++sent;
        return QString();
    };
    EXPECT_EQ(saveSalaryChange(db(), QStringLiteral("DEMO"), 1, {1, 1, 1, 99999999, 0}, count), 2);
    EXPECT_EQ(sent, 0); // no settings file
    EXPECT_DOUBLE_EQ(base(1), 1010);
    EXPECT_DOUBLE_EQ(base(2), 1030.71);
    EXPECT_DOUBLE_EQ(base(5), 1100); // the other clerk's simulation is not saved
    // Ana's row of transaction 7 is untouched: the save writes only the base-salary transaction.
    EXPECT_DOUBLE_EQ(
        db().scalar(QStringLiteral("SELECT VALOR FROM FUNCFIXAS WHERE CODIGO = 1 AND TRSNRO = 7")).toDouble(), 55);
    EXPECT_EQ(simulation(QStringLiteral("OUTRO")), QStringList{QStringLiteral("2/5=1130")});
    // A new selection of the first clerk leaves the other's rows.
    buildSalarySimulation(db(), QStringLiteral("DEMO"), 1, all());
    // DEMO's new selection takes in Eva as well, yet OUTRO's copy for her stays at 1130, because
    // rows are kept apart by clerk.
    EXPECT_EQ(simulation(QStringLiteral("OUTRO")), QStringList{QStringLiteral("2/5=1130")});
}

TEST_F(SalaryChange, NoticeGoesFirstAndItsFailureSavesNothing)
{
    buildSalarySimulation(db(), QStringLiteral("DEMO"), 1, {1, 1, 1, 2, 0});
    simulateRaise(db(), QStringLiteral("DEMO"), 0, zz::Money::amountOf(30));
    // The first line is the recipient and the second the mail host; the third reaches no field
    // checked below.
    writeFile(kSalaryNoticeSettings, "chefe@empresa.pt\r\nsmtp.empresa.pt\r\nignorada\r\n");
    QList<SalaryNotice> notices;
    const SalaryNoticeSender fail = [&notices](const SalaryNotice &n) {
        notices << n;
        return QStringLiteral("Ligação recusada");
    };
    try {
        saveSalaryChange(db(), QStringLiteral("DEMO"), 1, {1, 1, 1, 2, 0}, fail);
        // ADD_FAILURE does not leave the test, so the checks after the catch still run.
        ADD_FAILURE() << "no error";
    } catch (const zz::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ligação recusada"));
    }
    // The copy already stands at 1030, but the failed notice stops the save before FUNCFIXAS is
    // written.
    EXPECT_DOUBLE_EQ(base(1), 1000);
    // An ASSERT, because the lines below index the first notice.
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].recipient, QStringLiteral("chefe@empresa.pt"));
    EXPECT_EQ(notices[0].host, QStringLiteral("smtp.empresa.pt"));
    EXPECT_EQ(notices[0].sender, QStringLiteral("DEMO"));
    EXPECT_EQ(notices[0].subject, kSalaryNoticeSubject);
    EXPECT_TRUE(notices[0].attachment.isEmpty()); // no log file

    // With the log file: rewritten and attached; the save follows.
    writeFile(kSalaryNoticeLog, "antigo\r\n");
    const SalaryNoticeSender ok = [&notices](const SalaryNotice &n) {
        notices << n;
        return QString();
    };
    // No new raise is needed: the failed save kept the copy at 1030, and this call writes it. The
    // fixed time makes the log text predictable.
    saveSalaryChange(db(), QStringLiteral("DEMO"), 1, {1, 1, 1, 2, 0}, ok,
                     QDateTime(QDate(2024, 3, 7), QTime(9, 5, 1)));
    EXPECT_DOUBLE_EQ(base(1), 1030);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[1].attachment, zz::mapSystemPath(kSalaryNoticeLog));
    QFile log(notices[1].attachment);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The old content is gone, and each accented letter is a single byte. The "e" after \xf5 is
    // written as \x65 because a plain "e" would be read as another digit of the hex escape.
    EXPECT_EQ(log.readAll(),
              QByteArray("----Inicio------\r\n\r\nDEMO em : 07/03/2024 09:05:01\r\n"
                         ".Altera\xe7\xe3o e simula\xe7\xe3o de Remunera\xe7\xf5\x65s (Funcion\xe1rios) \r\n"
                         "Do Funcion\xe1rio N\xba : 1\r\nAo Funcion\xe1rio N\xba : 2\r\n\r\n------Fim------\r\n"));

    // An empty first line: nothing is sent and the save goes on.
    writeFile(kSalaryNoticeSettings, "\r\nsmtp.empresa.pt\r\n");
    // The raise builds on the copy, which the save left at 1030, so 10 more gives 1040.
    simulateRaise(db(), QStringLiteral("DEMO"), 0, zz::Money::amountOf(10));
    // The failing sender shows that it is not called: if it were, the save would throw and a third
    // notice would be listed.
    saveSalaryChange(db(), QStringLiteral("DEMO"), 1, {1, 1, 1, 2, 0}, fail);
    EXPECT_DOUBLE_EQ(base(1), 1040);
    EXPECT_EQ(notices.size(), 2);
}

TEST_F(SalaryChange, NoticeBySmtpWithoutLogFileThenTheSave)
{
    zz::test::SmtpListener listener;
    const SalarySelection range{1, 1, 1, 2, 0};
    buildSalarySimulation(db(), QStringLiteral("DEMO"), 1, range);
    simulateRaise(db(), QStringLiteral("DEMO"), 0, zz::Money::amountOf(30));
    // The listener's own address serves as the mail host, so the default sender really talks SMTP
    // to it.
    writeFile(kSalaryNoticeSettings, QByteArray("chefe@empresa.pt\r\n") + listener.address().toUtf8() + "\r\n");
    saveSalaryChange(db(), QStringLiteral("DEMO"), 1, range, defaultSalaryNoticeSender());
    EXPECT_DOUBLE_EQ(base(1), 1030);
    const auto sent = listener.messages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].from, QStringLiteral("DEMO"));
    EXPECT_EQ(sent[0].recipients, QStringList{QStringLiteral("chefe@empresa.pt")});
    const zz::test::MimeMessage m = zz::test::parseMime(sent[0].data);
    EXPECT_EQ(m.headers.value(QStringLiteral("subject")), kSalaryNoticeSubject);
    // This test writes no log file, so no part of the mail may be an attachment.
    for (const zz::test::MimePart &p : m.parts)
        EXPECT_FALSE(p.headers.value(QStringLiteral("content-disposition")).contains(QStringLiteral("attachment")));

    // The server refusing the message: nothing is saved.
    listener.setRefuseRecipients(true);
    simulateRaise(db(), QStringLiteral("DEMO"), 0, zz::Money::amountOf(10));
    EXPECT_THROW(saveSalaryChange(db(), QStringLiteral("DEMO"), 1, range, defaultSalaryNoticeSender()), zz::Error);
    // The copy went up to 1040, but the refusal came before the save, so the salary stays at 1030.
    EXPECT_DOUBLE_EQ(base(1), 1030);
}

TEST_F(SalaryChange, InformationPanel)
{
    // Deleted first so that the insert cannot clash with a category 4 already stored.
    s.standard().exec(QStringLiteral("DELETE FROM CATEGORIAS WHERE CODIGO = 4"));
    s.standard().exec(QStringLiteral("INSERT INTO CATEGORIAS (CODIGO, DESIGNACAO) VALUES (4, 'Escriturário')"));
    db().exec(QStringLiteral("UPDATE FUNC SET ESTADOCIVIL = 'C', SEXO = 'F', DEFICIENTE = 'N', DEPENDENTES = 2, "
                             "DATANASC = ?, DATINICONTRACTO = ?, PROFISSAO = 7 WHERE CODIGO = 1"),
              {QDateTime(QDate(1988, 8, 1), QTime()), QDateTime(QDate(2024, 3, 1), QTime())});
    db().exec(QStringLiteral("UPDATE FUNC SET ESTADOCIVIL = 'S', DATINICONTRACTO = ? WHERE CODIGO = 2"),
              {QDateTime(QDate(2024, 4, 1), QTime())});
    // The working date is passed in, so age and days do not depend on the day the test runs.
    const zz::EmployeeInfo a = zz::readEmployeeInfo(db(), 1, 1, QDate(2024, 3, 7));
    EXPECT_EQ(a.estadoCivil, QStringLiteral("Casado"));
    EXPECT_EQ(a.sexo, QStringLiteral("Feminino"));
    EXPECT_EQ(a.deficiente, QStringLiteral("Não"));
    EXPECT_EQ(a.dependentes, QStringLiteral("2"));
    EXPECT_EQ(a.categoria, QStringLiteral("Escriturário"));
    EXPECT_EQ(a.profissao, QStringLiteral("Escriturário"));
    EXPECT_EQ(a.habilitacoes, QString());
    EXPECT_EQ(a.idade, QStringLiteral("35")); // 35 years and 7 months
    // From 1 March to 7 March: the first day is not counted.
    EXPECT_EQ(a.dias, QStringLiteral("6"));
    EXPECT_EQ(a.dataNascimento, QStringLiteral("01/08/1988"));
    EXPECT_EQ(a.fimContracto, QString());
    const zz::EmployeeInfo b = zz::readEmployeeInfo(db(), 1, 2, QDate(2024, 3, 7));
    EXPECT_EQ(b.estadoCivil, QStringLiteral("Solteiro"));
    EXPECT_EQ(b.sexo, QStringLiteral("Masculina"));
    EXPECT_EQ(b.dias, QString()); // the contract starts after the working date
    EXPECT_EQ(b.idade, QString());
    // The birthday itself completes the year; a birthday one day later still gives 33.
    EXPECT_EQ(zz::ageInYears(QDate(1990, 3, 7), QDate(2024, 3, 7)), 34);
    EXPECT_EQ(zz::ageInYears(QDate(1990, 3, 8), QDate(2024, 3, 7)), 33);
}

class SalaryWindow : public SalaryChange
{
protected:
    void open(zz::employees::SalaryChangeWindow &w)
    {
        // The window must be shown and active before an input can take the focus that typeAndLeave
        // moves.
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        settle();
    }
    static void settle()
    {
        // Handling one event can post others, so a single round may not be enough.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        // clearFocus does nothing on an input without focus, so it is focused first; leaving it is
        // what makes the window take the text.
        e->setFocus(Qt::OtherFocusReason);
        settle();
        e->setText(text);
        e->clearFocus();
        settle();
    }
};

TEST_F(SalaryWindow, SimulatesShowsTotalsAndSavesWithTheInsertRight)
{
    zz::employees::SalaryChangeWindow w;
    open(w);
    // Opening the window already builds the selection of all eligible employees, without a button
    // pressed.
    EXPECT_EQ(w.simulation().recordCount(), 3);
    // 1000 + 1020.50 + 1100.
    EXPECT_EQ(w.controls().selectionMonthly->text(), QStringLiteral("3.120,50"));
    EXPECT_TRUE(w.controls().save->isEnabled());

    // "0" and nothing: refused, nothing zeroed.
    w.controls().percent->setText(QStringLiteral("0"));
    w.simulateSelection();
    settle();
    EXPECT_EQ(s.messages.shown.last(), kMsgIndiquePercValor);
    EXPECT_EQ(QApplication::focusWidget(), w.controls().percent);
    EXPECT_EQ(w.controls().selectionMonthly->text(), QStringLiteral("3.120,50"));

    typeAndLeave(w.controls().establishmentTo, QStringLiteral("1"));
    // Leaving the input rebuilds the selection; without Eva the total falls by 1100.
    EXPECT_EQ(w.simulation().recordCount(), 2);
    EXPECT_EQ(w.controls().selectionMonthly->text(), QStringLiteral("2.020,50"));
    w.controls().percent->setText(QStringLiteral("2,5"));
    w.simulateSelection();
    // The employee labels follow the simulation's current row, so it is put on Ana before they are
    // read: 1000 and 2.5 % make 1025.
    w.simulation().first();
    settle();
    EXPECT_EQ(w.controls().employeeMonthly->text(), QStringLiteral("1.025,00"));
    // The annual figure is fourteen times the monthly one: 14 x 1025.
    EXPECT_EQ(w.controls().employeeAnnual->text(), QStringLiteral("14.350,00"));

    s.messages.answers = {true};
    w.saveRaise();
    EXPECT_EQ(s.messages.confirmed.last(), kMsgConfirmaOrdenado);
    EXPECT_DOUBLE_EQ(base(1), 1025);
    // Eva was outside the selection when the raise was saved.
    EXPECT_DOUBLE_EQ(base(5), 1100);

    // An upper limit of 0 lies below the lower limit and is refused with a message.
    typeAndLeave(w.controls().establishmentTo, QStringLiteral("0"));
    EXPECT_EQ(s.messages.shown.last(), kMsgCodigoFuncInvalido);
    w.annulRaise();
    settle();
    // Annulling empties the clerk's simulation, and the total falls to zero with it.
    EXPECT_EQ(w.simulation().recordCount(), 0);
    EXPECT_EQ(w.controls().selectionMonthly->text(), QStringLiteral("0,00"));
}

TEST_F(SalaryWindow, WithoutInsertRightOnlySimulates)
{
    // Set before the window opens, so the save button is already off at the first check.
    s.flags.insert(QStringLiteral("Funcionarios/Alteracao de Remuneracoes"),
                   {{QStringLiteral("INSERIR"), QStringLiteral("N")}});
    zz::employees::SalaryChangeWindow w;
    open(w);
    EXPECT_FALSE(w.controls().save->isEnabled());
    w.controls().value->setText(QStringLiteral("30"));
    w.simulateSelection();
    // Simulating stays allowed: 30 for each of three employees adds 90 to 3120.50.
    EXPECT_EQ(w.controls().selectionMonthly->text(), QStringLiteral("3.210,50"));
    // Called directly, past the disabled button, to show that the method itself also writes
    // nothing without the right.
    w.saveRaise();
    EXPECT_DOUBLE_EQ(base(1), 1000);
}

TEST_F(SalaryWindow, CategoryFilterAndItsRemoval)
{
    s.standard().exec(QStringLiteral("DELETE FROM CATEGORIAS WHERE CODIGO IN (4, 5)"));
    s.standard().exec(QStringLiteral("INSERT INTO CATEGORIAS (CODIGO, DESIGNACAO) VALUES (5, 'Chefe')"));
    // Closed so that the window reads the categories just changed and not rows loaded earlier.
    zz::DTTABELAS().CATEGORIAS.close();
    zz::employees::SalaryChangeWindow w;
    open(w);
    typeAndLeave(w.controls().category, QStringLiteral("5"));
    EXPECT_EQ(w.controls().categoryName->text(), QStringLiteral("Chefe"));
    // Only Bruno is in category 5.
    EXPECT_EQ(w.simulation().recordCount(), 1);
    typeAndLeave(w.controls().category, QString());
    EXPECT_TRUE(w.controls().categoryName->text().isEmpty());
    // An empty category lifts the filter, so all three eligible employees return.
    EXPECT_EQ(w.simulation().recordCount(), 3);
}

} // namespace
