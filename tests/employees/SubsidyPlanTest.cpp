// The subsidy plan: the plan copied from the year's parameters, the two subsidy fixed
// transactions, the Christmas additions of the import for all and the night-work amount.
#include "employees/jobs/SubsidyPlan.h"
#include "employees/jobs/EmployeeRegister.h"
#include "employees/store/SubsidyPlanStore.h"
#include "employees/ui/EmployeeRegisterWindow.h"
#include "employees/ui/RegisterPages.h"
#include "employees/ui/SubsidyPage.h"
#include "platform/Format.h"
#include "tests/employees/EmployeesFixture.h"
#include "tests/support/ColleagueWrite.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

using namespace zz::employees;

class SubsidyPlan : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zz::Database &st = s.standard();
        st.exec(QStringLiteral("DELETE FROM TRANS WHERE CODIGO IN (1, 20, 21, 30, 31, 40)"));
        addTrans(1, "Vencimento Base", 1, "VB", "N", 0);
        addTrans(20, "Sub. Férias", 1, "SF", "N", 0);
        addTrans(21, "Sub. Natal", 9, "SN", "N", 0);
        addTrans(30, "Isenção Horário", 1, "OU", "S", 0);
        addTrans(31, "Trab. Nocturno", 16, "OU", "S", 25);
        addTrans(40, "Diuturnidades", 1, "VB", "N", 0);
        db().exec(QStringLiteral("UPDATE PARGER SET SUBFERIAS = 20, SUBNATAL = 21, VENCBASE = 1, P1_DATAPROC = ?, "
                                 "P1_DUODECIM = 12, P1_NATDATAPROC = ?, P1_NATDUODECIM = 12 WHERE ANO = '2024'"),
                  {QDateTime(QDate(2024, 6, 30), QTime()), QDateTime(QDate(2024, 11, 30), QTime())});
    }
    zz::Database &db() { return s.payroll(); }
    void addTrans(int codigo, const char *nome, int calculo, const char *agrupa, const char *procNatal, double perc)
    {
        s.standard().exec(QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, "
                                         "PROCNATAL, PERC, MAPCXA_SN, SEGURO_SN, IRS_SN, SINDICATO_SN) "
                                         "VALUES (?, ?, ?, 'A', ?, ?, ?, ?, 'S', 'N', 'S', 'N')"),
                          {codigo, QString::fromUtf8(nome), QString::fromUtf8(nome).left(15), calculo,
                           QString::fromLatin1(agrupa), QString::fromLatin1(procNatal), perc});
    }
    void addEmployee(int codigo, double weeklyHours = 40)
    {
        s.addEmployee(1, codigo, QStringLiteral("Empregado %1").arg(codigo));
        db().exec(QStringLiteral("UPDATE FUNC SET HORASSEMANA = ? WHERE ESTABEL = 1 AND CODIGO = ?"),
                  {weeklyHours, codigo});
    }
    void addFixed(int codigo, int trsnro, double valor, double horas = 0)
    {
        db().exec(QStringLiteral(
                      "INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, VALOR, HORAS, DIAS) VALUES (1, ?, ?, ?, ?, 0)"),
                  {codigo, trsnro, valor, horas});
    }
    // VALOR and DIAS of a fixed row; empty when the row is missing.
    std::optional<std::pair<double, double>> fixed(int codigo, int trsnro)
    {
        QSqlQuery q = db().query(
            QStringLiteral("SELECT VALOR, DIAS FROM FUNCFIXAS WHERE ESTABEL = 1 AND CODIGO = ? AND TRSNRO = ?"),
            {codigo, trsnro});
        if (!q.next())
            return std::nullopt;
        return std::make_pair(q.value(0).toDouble(), q.value(1).toDouble());
    }
    QVariant plan(int codigo, const char *column)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM FUNCSUBSID WHERE ESTABEL = 1 AND CODIGO = ? AND DETAIL = 1")
                               .arg(QString::fromLatin1(column)),
                           {codigo});
    }

    employeestest::EmployeesSession s;
};

TEST_F(SubsidyPlan, OneEmployeeImportKeepsOtherInstalmentsAndAddsNothing)
{
    addEmployee(1);
    addFixed(1, 1, 1300);
    addFixed(1, 30, 100);
    addFixed(1, 31, 0, 20);
    db().exec(QStringLiteral(
        "INSERT INTO FUNCSUBSID (ESTABEL, CODIGO, DETAIL, P2_DUODECIM, P1_DUODECIM) VALUES (1, 1, 1, 6, 2)"));

    const SubsidyImportResult r = importSubsidyPlan(db(), QStringLiteral("2024"), 1, 1);
    EXPECT_EQ(r.subsidyRows, 2);
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(plan(1, "P1_DUODECIM").toInt(), 12);
    EXPECT_EQ(plan(1, "P2_DUODECIM").toInt(), 6);
    EXPECT_EQ(zz::Format::toDateTime(plan(1, "P1_NATDATAPROC")).date(), QDate(2024, 11, 30));
    // The holiday row in full; the daily Christmas row holds 1300 / 30 beside 30 days, no additions.
    EXPECT_EQ(fixed(1, 20), std::make_pair(1300.0, 0.0));
    ASSERT_TRUE(fixed(1, 21));
    EXPECT_DOUBLE_EQ(fixed(1, 21)->first, 1300.0 / 30);
    EXPECT_EQ(fixed(1, 21)->second, 30.0);
    QSqlQuery q = db().query(QStringLiteral("SELECT DESCRED, QUAPESS, CAIXA, IRS, DATINI, DATFIM FROM FUNCFIXAS "
                                            "WHERE ESTABEL = 1 AND CODIGO = 1 AND TRSNRO = 20"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Sub. Férias"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("N"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("S"));
    EXPECT_EQ(zz::Format::toDateTime(q.value(4)).date(), QDate(2024, 1, 1));
    EXPECT_EQ(zz::Format::toDateTime(q.value(5)).date(), QDate(2024, 12, 31));
}

TEST_F(SubsidyPlan, OneEmployeeWithoutHolidayTransactionOrBaseSalary)
{
    addEmployee(1);
    addFixed(1, 1, 1300);
    addEmployee(2);
    addFixed(2, 30, 100); // no "VB" row: plan only
    db().exec(QStringLiteral("UPDATE PARGER SET SUBFERIAS = 0"));
    importSubsidyPlan(db(), QStringLiteral("2024"), 1, 1);
    EXPECT_FALSE(fixed(1, 20));
    EXPECT_TRUE(fixed(1, 21));
    importSubsidyPlan(db(), QStringLiteral("2024"), 1, 2);
    EXPECT_EQ(plan(2, "P1_DUODECIM").toInt(), 12);
    EXPECT_FALSE(fixed(2, 21));
}

TEST_F(SubsidyPlan, ImportForAllAddsChristmasValuesOnceAndDividesItsOwnRows)
{
    addEmployee(1, 40);
    addFixed(1, 1, 1300);
    addFixed(1, 30, 100);
    addFixed(1, 31, 0, 20); // 20 h at 25 %: 37.5
    // No "VB" row: his Christmas row is not this run's and stays as it was.
    addEmployee(2, 40);
    addFixed(2, 21, 900);
    addFixed(2, 30, 50);
    // Night work without the base-salary transaction row: skipped with both messages.
    addEmployee(3, 40);
    addFixed(3, 40, 800);
    addFixed(3, 31, 0, 10);

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        QStringList progress;
        const SubsidyImportResult r =
            importSubsidyPlans(db(), QStringLiteral("2024"), [&progress](const QString &t) { progress << t; });
        ASSERT_TRUE(fixed(1, 21));
        EXPECT_DOUBLE_EQ(fixed(1, 21)->first, 1437.5 / 30);
        EXPECT_EQ(fixed(1, 21)->second, 30.0);
        EXPECT_EQ(fixed(1, 20), std::make_pair(1300.0, 0.0));
        EXPECT_EQ(fixed(2, 21), std::make_pair(900.0, 0.0));
        EXPECT_FALSE(fixed(2, 20));
        // Employee 3's base comes from transaction 40 ("VB"); no additions without the VENCBASE row.
        EXPECT_DOUBLE_EQ(fixed(3, 21)->first, 800.0 / 30);
        EXPECT_EQ(r.messages, (QStringList{kMsgVencBaseInexistente,
                                           kMsgOrdenadoInvalido + QStringLiteral("3 Ordenado : 0 Trs Nº 1")}));
        EXPECT_EQ(plan(2, "P1_NATDUODECIM").toInt(), 12);
        EXPECT_TRUE(progress.contains(kMsgFuncionarioNro + QStringLiteral("3")));
        EXPECT_TRUE(progress.contains(kMsgCalculo16Natal));
    }
}

TEST_F(SubsidyPlan, ImportForAllSumsTheChristmasValuesExactly)
{
    // A monthly Christmas transaction, and 40 counting for it as 30 does.
    s.standard().exec(QStringLiteral("UPDATE TRANS SET CALCULO = 1 WHERE CODIGO = 21"));
    s.standard().exec(QStringLiteral("UPDATE TRANS SET PROCNATAL = 'S' WHERE CODIGO = 40"));
    addEmployee(1);
    addFixed(1, 1, 1300.1);
    addFixed(1, 30, 0.1);
    addFixed(1, 40, 0.2);
    importSubsidyPlans(db(), QStringLiteral("2024"));
    // Summed in doubles, 1300.1 + (0.1 + 0.2) is 1300.3999999999999.
    EXPECT_EQ(fixed(1, 21), std::make_pair(1300.4, 0.0));
    EXPECT_EQ(fixed(1, 20), std::make_pair(1300.1, 0.0));
}

TEST_F(SubsidyPlan, ImportForAllWithoutChristmasTransactionWritesPlansAndHolidayRows)
{
    addEmployee(1);
    addFixed(1, 1, 1300);
    addFixed(1, 30, 100);
    s.standard().exec(QStringLiteral("DELETE FROM TRANS WHERE CODIGO = 21"));
    const SubsidyImportResult r = importSubsidyPlans(db(), QStringLiteral("2024"));
    EXPECT_EQ(plan(1, "P1_DUODECIM").toInt(), 12);
    EXPECT_EQ(fixed(1, 20), std::make_pair(1300.0, 0.0));
    EXPECT_FALSE(fixed(1, 21));
    EXPECT_EQ(r.subsidyRows, 1);
}

TEST_F(SubsidyPlan, AFailingImportChangesNothing)
{
    addEmployee(1);
    addFixed(1, 1, 1300);
    addEmployee(2);
    addFixed(2, 1, 1500);
    // A row that the Christmas rows (30 days, QUAPESS "N") collide with once the holiday
    // rows and the plans are written.
    db().exec(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, VALOR, DIAS, QUAPESS) "
                             "VALUES (1, 9, 5, 1, 30, 'N')"));
    db().exec(QStringLiteral("CREATE UNIQUE INDEX IX_TEST_FAIL ON FUNCFIXAS (DIAS, QUAPESS)"));
    EXPECT_THROW(importSubsidyPlan(db(), QStringLiteral("2024"), 1, 1), zz::Error);
    EXPECT_THROW(importSubsidyPlans(db(), QStringLiteral("2024")), zz::Error);
    EXPECT_FALSE(fixed(1, 20));
    EXPECT_FALSE(fixed(2, 20));
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCSUBSID")), 0);
}

// A colleague deletes an employee while the import for all runs: his delete waits for the run
// and takes the plan and subsidy rows it wrote for him; the others keep theirs.
TEST_F(SubsidyPlan, AnEmployeeDeletedDuringTheImportForAllKeepsNoRow)
{
    addEmployee(1);
    addFixed(1, 1, 1300);
    addEmployee(2);
    addFixed(2, 1, 1500);
    auto colleague = s.inst.company();
    {
        zz::test::WriteInBetween del(*colleague, db(), QStringLiteral("FROM FUNCFIXAS F LEFT JOIN"),
                                     [](zz::Database &o) { EXPECT_TRUE(deleteEmployee(o, 1, 2, QString())); });
        const SubsidyImportResult r = importSubsidyPlans(db(), QStringLiteral("2024"));
        EXPECT_TRUE(del.started());
        EXPECT_EQ(del.refusal(), QString());
        EXPECT_EQ(r.plans, 2);
    }
    for (const char *table : {"FUNC", "FUNCSUBSID", "FUNCFIXAS"})
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ESTABEL = 1 AND CODIGO = 2")
                              .arg(QString::fromLatin1(table))),
                  0)
            << table;
    EXPECT_EQ(plan(1, "P1_DUODECIM").toInt(), 12);
    EXPECT_EQ(fixed(1, 20), std::make_pair(1300.0, 0.0));
    EXPECT_TRUE(fixed(1, 21));
}

TEST_F(SubsidyPlan, NoParametersForTheYearIsAnError)
{
    addEmployee(1);
    addFixed(1, 1, 1300);
    EXPECT_THROW(importSubsidyPlans(db(), QStringLiteral("2031")), zz::Error);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCSUBSID")), 0);
}

} // namespace

namespace {

class SubsidyPageTest : public SubsidyPlan
{
protected:
    void SetUp() override
    {
        SubsidyPlan::SetUp();
        zz::employees::registerRegisterPages();
    }
    void TearDown() override
    {
        for (const QString &title : zz::employees::employeePageTitles())
            zz::employees::unregisterEmployeePage(title);
    }
    zz::employees::SubsidyPage *open(zz::employees::EmployeeRegisterWindow &w)
    {
        w.terminate = [] {};
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        settle();
        auto *page = static_cast<zz::employees::SubsidyPage *>(w.page(QStringLiteral("Férias e Natal")));
        w.controls().pages->setCurrentIndex(w.controls().pages->indexOf(page->widget()));
        settle();
        return page;
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        e->setFocus(Qt::OtherFocusReason);
        settle();
        e->setText(text);
        e->setModified(true);
        e->clearFocus();
        settle();
    }
};

TEST_F(SubsidyPageTest, EachInputIsSavedAsItIsLeft)
{
    addEmployee(1);
    addFixed(1, 1, 1300);
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open(w);
    // Showing the page gives the employee his plan row.
    EXPECT_EQ(
        s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCSUBSID WHERE ESTABEL = 1 AND CODIGO = 1 AND DETAIL = 1")), 1);
    typeAndLeave(p->input(QStringLiteral("P2_DUODECIM")), QStringLiteral("3"));
    EXPECT_EQ(plan(1, "P2_DUODECIM").toInt(), 3);
    typeAndLeave(p->input(QStringLiteral("P2_NATDATAPROC")), QStringLiteral("15/12/2024"));
    EXPECT_EQ(zz::Format::toDateTime(plan(1, "P2_NATDATAPROC")).date(), QDate(2024, 12, 15));
    const int beeps = s.messages.beeps;
    typeAndLeave(p->input(QStringLiteral("P2_NATDATAPROC")), QStringLiteral("31/02/2024"));
    EXPECT_EQ(s.messages.beeps, beeps + 1);
    EXPECT_EQ(zz::Format::toDateTime(plan(1, "P2_NATDATAPROC")).date(), QDate(2024, 12, 15));

    s.messages.answers = {true};
    p->importForEmployee();
    settle();
    EXPECT_EQ(s.messages.confirmed, QStringList{kMsgImportarSubsConfirma});
    EXPECT_EQ(p->input(QStringLiteral("P1_DUODECIM"))->text(), QStringLiteral("12"));
    EXPECT_EQ(p->input(QStringLiteral("P2_DUODECIM"))->text(), QStringLiteral("3"));
    EXPECT_TRUE(fixed(1, 20));
}

// An impossible date typed and the register closed before leaving it: the close says why and
// asks, as the register's own fields do; the clerk stays to mend it, or leaves without it.
TEST_F(SubsidyPageTest, ClosingOnAnImpossibleDateSaysWhyAndAsks)
{
    addEmployee(1);
    const QString impossible = QStringLiteral("'31/02/2024' não é uma data válida");
    const auto typeAndStay = [](QLineEdit *e, const QString &text) {
        e->setFocus(Qt::OtherFocusReason);
        settle();
        e->setText(text);
        e->setModified(true);
    };
    {
        zz::employees::EmployeeRegisterWindow w;
        auto *p = open(w);
        QLineEdit *date = p->input(QStringLiteral("P2_NATDATAPROC"));
        typeAndStay(date, QStringLiteral("31/02/2024"));
        s.messages.answers = {false};
        w.close();
        settle();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(s.messages.shown, QStringList{impossible});
        EXPECT_EQ(s.messages.confirmed, QStringList{zz::kMsgSairSemGravar});
        EXPECT_TRUE(date->hasFocus());
        EXPECT_TRUE(plan(1, "P2_NATDATAPROC").isNull());

        // Mended, the close saves it and asks nothing.
        s.messages.shown.clear();
        s.messages.confirmed.clear();
        typeAndStay(date, QStringLiteral("15/12/2024"));
        w.close();
        settle();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
        EXPECT_TRUE(s.messages.confirmed.isEmpty());
        EXPECT_EQ(zz::Format::toDateTime(plan(1, "P2_NATDATAPROC")).date(), QDate(2024, 12, 15));
    }
    // Leaving without it: said once, asked once, and the stored date kept.
    s.messages.shown.clear();
    s.messages.confirmed.clear();
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open(w);
    typeAndStay(p->input(QStringLiteral("P2_NATDATAPROC")), QStringLiteral("31/02/2024"));
    s.messages.answers = {true};
    w.close();
    settle();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(s.messages.shown, QStringList{impossible});
    EXPECT_EQ(s.messages.confirmed, QStringList{zz::kMsgSairSemGravar});
    EXPECT_EQ(zz::Format::toDateTime(plan(1, "P2_NATDATAPROC")).date(), QDate(2024, 12, 15));
}

// An impossible date typed and another employee clicked in the grid: the click is a leaving of the
// record, as for the register's own fields. It says why once, and the register stays on the
// employee with the date as typed. "Cancelar" drops it; typed right, the next click saves it and goes
// to the one clicked.
TEST_F(SubsidyPageTest, ClickingAnotherEmployeeOnAnImpossibleDateStaysOnTheRecord)
{
    addEmployee(1);
    addEmployee(2);
    const QString impossible = QStringLiteral("'31/02/2024' não é uma data válida");
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open(w);
    ASSERT_EQ(w.currentCodigo(), 1);
    QLineEdit *date = p->input(QStringLiteral("P2_DATAPROC"));
    QTableView *grid = w.controls().grid;
    const auto typeAndClickSecond = [&](const QString &text) {
        date->setFocus(Qt::MouseFocusReason);
        settle();
        date->selectAll();
        QTest::keyClicks(date, text);
        const QRect second = grid->visualRect(grid->model()->index(1, 3));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
        settle();
    };
    typeAndClickSecond(QStringLiteral("31/02/2024"));
    EXPECT_EQ(s.messages.shown, QStringList{impossible});
    EXPECT_EQ(w.currentCodigo(), 1);
    EXPECT_EQ(date->text(), QStringLiteral("31/02/2024"));
    EXPECT_TRUE(date->hasFocus());
    EXPECT_TRUE(plan(1, "P2_DATAPROC").isNull());

    // "Cancelar" drops it with the rest, without a word more.
    s.messages.shown.clear();
    w.controls().cancel->click();
    settle();
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
    EXPECT_EQ(w.currentCodigo(), 1);
    EXPECT_TRUE(plan(1, "P2_DATAPROC").isNull());
    w.controls().pages->setCurrentIndex(w.controls().pages->indexOf(p->widget()));
    settle();
    EXPECT_TRUE(date->text().isEmpty());

    typeAndClickSecond(QStringLiteral("15/07/2024"));
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
    EXPECT_EQ(zz::Format::toDateTime(plan(1, "P2_DATAPROC")).date(), QDate(2024, 7, 15));
    EXPECT_EQ(w.currentCodigo(), 2);
    EXPECT_TRUE(date->text().isEmpty());
}

// A value refused (the subsidy page's or the register's own) holds the record: another employee
// clicked in the grid, or the grid entered and Down pressed, leaves the grid's highlight on the
// record the form shows, not on the one clicked.
TEST_F(SubsidyPageTest, TheGridStaysOnTheRecordARefusedValueHolds)
{
    addEmployee(1);
    addEmployee(2);
    addEmployee(3);
    struct Case
    {
        const char *field; // a subsidy page input, or else one of the register's own
        bool page;
        bool mouse; // a click on the second row; otherwise the grid entered and Down pressed
    };
    for (const Case &c : {Case{"P2_DATAPROC", true, true}, Case{"P2_DATAPROC", true, false},
                          Case{"DATADMISSAO", false, true}, Case{"DATADMISSAO", false, false}}) {
        SCOPED_TRACE(std::string(c.field) + (c.mouse ? " mouse" : " Down"));
        s.messages.shown.clear();
        zz::employees::EmployeeRegisterWindow w;
        auto *p = open(w);
        ASSERT_EQ(w.currentCodigo(), 1);
        QTableView *grid = w.controls().grid;
        ASSERT_EQ(grid->currentIndex().row(), 0);
        QLineEdit *input = c.page ? p->input(QString::fromLatin1(c.field)) : w.edit(QString::fromLatin1(c.field));
        for (int i = 0; i < w.controls().pages->count(); ++i)
            if (w.controls().pages->widget(i)->isAncestorOf(input))
                w.controls().pages->setCurrentIndex(i);
        settle();
        input->setFocus(Qt::MouseFocusReason);
        settle();
        input->selectAll();
        QTest::keyClicks(input, QStringLiteral("31/02/2024"));
        if (c.mouse) {
            const QRect second = grid->visualRect(grid->model()->index(1, 3));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
        } else {
            grid->setFocus(Qt::TabFocusReason);
            QTest::keyClick(grid, Qt::Key_Down);
        }
        settle();
        EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("'31/02/2024' não é uma data válida")});
        EXPECT_EQ(input->text(), QStringLiteral("31/02/2024"));
        EXPECT_TRUE(input->hasFocus());
        // The form and the grid both on the first employee.
        EXPECT_EQ(w.currentCodigo(), 1);
        EXPECT_EQ(w.controls().employee->text(), QStringLiteral("1"));
        EXPECT_EQ(w.edit(QStringLiteral("NOME"))->text(), QStringLiteral("Empregado 1"));
        EXPECT_EQ(grid->currentIndex().row(), 0);
        EXPECT_EQ(grid->model()->index(grid->currentIndex().row(), 3).data().toInt(), 1);
        const QModelIndexList selected = grid->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.front().row(), 0);
        EXPECT_EQ(w.grid().value(QStringLiteral("CODIGO")).toInt(), 1);
        w.controls().cancel->click();
        settle();
    }
}

// The clerk types on one employee, moves to another through the grid and closes with
// "&Terminar": what he typed is written for the first, and the second's plan is as stored,
// a date the page does not show (30/12/1899) included. The page's reload is no typing.
TEST_F(SubsidyPageTest, BrowsingToAnotherEmployeeAndClosingWritesOnlyWhatWasTyped)
{
    addEmployee(1);
    addEmployee(2);
    const QDateTime shown(QDate(2024, 6, 30), QTime(0, 0));
    const QDateTime hidden(QDate(1899, 12, 30), QTime(0, 0));
    db().exec(QStringLiteral("INSERT INTO FUNCSUBSID (ESTABEL, CODIGO, DETAIL, P1_DATAPROC, P1_DUODECIM, P2_DUODECIM) "
                             "VALUES (1, 1, 1, ?, 6, 2), (1, 2, 1, ?, 7, NULL)"),
              {shown, hidden});
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open(w);
    QLineEdit *duodecim = p->input(QStringLiteral("P2_DUODECIM"));
    ASSERT_EQ(p->input(QStringLiteral("P1_DATAPROC"))->text(), QStringLiteral("30/06/2024"));
    duodecim->setFocus(Qt::MouseFocusReason);
    settle();
    QTest::keyClick(duodecim, Qt::Key_Backspace);
    QTest::keyClicks(duodecim, QStringLiteral("4"));
    // The next employee, from the grid.
    w.controls().grid->setFocus(Qt::MouseFocusReason);
    settle();
    QTest::keyClick(w.controls().grid, Qt::Key_Down);
    settle();
    ASSERT_EQ(w.currentCodigo(), 2);
    EXPECT_TRUE(p->input(QStringLiteral("P1_DATAPROC"))->text().isEmpty());
    EXPECT_EQ(p->input(QStringLiteral("P1_DUODECIM"))->text(), QStringLiteral("7"));
    w.controls().close->click();
    settle();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
    EXPECT_TRUE(s.messages.confirmed.isEmpty());
    EXPECT_EQ(plan(1, "P2_DUODECIM").toInt(), 4);
    EXPECT_EQ(zz::Format::toDateTime(plan(1, "P1_DATAPROC")), shown);
    EXPECT_EQ(zz::Format::toDateTime(plan(2, "P1_DATAPROC")), hidden);
    EXPECT_EQ(plan(2, "P1_DUODECIM").toInt(), 7);
    EXPECT_TRUE(plan(2, "P2_DUODECIM").isNull());
}

// A value the database does not take (here one that collides with a colleague's under a
// unique index) is not written: leaving the input says why and keeps the focus there, and the
// close says it once and asks "Sair sem gravar ?"; No stays, Yes leaves without it.
TEST_F(SubsidyPageTest, AFailedWriteHoldsTheCloseAndAsks)
{
    addEmployee(1);
    addEmployee(2);
    db().exec(QStringLiteral("INSERT INTO FUNCSUBSID (ESTABEL, CODIGO, DETAIL, P2_DUODECIM, P3_DUODECIM) "
                             "VALUES (1, 1, 1, 1, 1), (1, 2, 1, 5, 6)"));
    db().exec(QStringLiteral("CREATE UNIQUE INDEX IX_TEST_P2 ON FUNCSUBSID (P2_DUODECIM)"));
    db().exec(QStringLiteral("CREATE UNIQUE INDEX IX_TEST_P3 ON FUNCSUBSID (P3_DUODECIM)"));
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open(w);
    ASSERT_EQ(w.currentCodigo(), 1);
    const auto type = [](QLineEdit *e, const QString &text) {
        e->setFocus(Qt::MouseFocusReason);
        settle();
        e->selectAll();
        QTest::keyClicks(e, text);
    };
    QLineEdit *second = p->input(QStringLiteral("P2_DUODECIM"));
    QLineEdit *third = p->input(QStringLiteral("P3_DUODECIM"));
    type(second, QStringLiteral("5"));
    QTest::keyClick(second, Qt::Key_Tab);
    settle();
    ASSERT_EQ(s.messages.shown.size(), 1);
    EXPECT_TRUE(second->hasFocus());
    // Mended on one input, the other typed and the window closed on it.
    type(second, QStringLiteral("3"));
    type(third, QStringLiteral("6"));
    s.messages.shown.clear();
    s.messages.answers = {false};
    w.controls().close->click();
    settle();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(s.messages.shown.size(), 1) << s.messages.shown.join(u'|').toStdString();
    EXPECT_EQ(s.messages.confirmed, QStringList{zz::kMsgSairSemGravar});
    EXPECT_TRUE(third->hasFocus());
    EXPECT_EQ(plan(1, "P2_DUODECIM").toInt(), 3);

    s.messages.shown.clear();
    s.messages.answers = {true};
    w.controls().close->click();
    settle();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(s.messages.shown.size(), 1);
    EXPECT_EQ(s.messages.confirmed, (QStringList{zz::kMsgSairSemGravar, zz::kMsgSairSemGravar}));
    EXPECT_EQ(plan(1, "P3_DUODECIM").toInt(), 1);
    EXPECT_EQ(plan(2, "P3_DUODECIM").toInt(), 6);
}

TEST_F(SubsidyPageTest, ImportsFollowTheImportRight)
{
    addEmployee(1);
    addFixed(1, 1, 1300);
    s.flags.insert(QStringLiteral("Funcionarios/Ficha dos Funcionarios"),
                   {{QStringLiteral("IMPORTAR"), QStringLiteral("N")}});
    {
        zz::employees::EmployeeRegisterWindow w;
        auto *p = open(w);
        EXPECT_FALSE(p->controls().importPlanForAll->isEnabled());
        EXPECT_FALSE(p->controls().importPlan->isEnabled());
        p->importForAll();
        EXPECT_FALSE(fixed(1, 20));
    }
    s.flags.clear();
    zz::employees::EmployeeRegisterWindow w;
    auto *p = open(w);
    ASSERT_TRUE(p->controls().importPlanForAll->isEnabled());
    s.messages.answers = {false, true};
    p->controls().importPlanForAll->click();
    EXPECT_FALSE(fixed(1, 20));
    p->controls().importPlanForAll->click();
    EXPECT_EQ(s.messages.confirmed, (QStringList{kMsgImportarTodosConfirma, kMsgImportarTodosConfirma}));
    EXPECT_TRUE(fixed(1, 20));
    EXPECT_EQ(p->input(QStringLiteral("P1_NATDUODECIM"))->text(), QStringLiteral("12"));
    EXPECT_TRUE(w.controls().status->text().isEmpty());
}

} // namespace
