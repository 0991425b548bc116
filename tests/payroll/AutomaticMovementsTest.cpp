/*
 * Runs the automatic movements of a month against a test company and reads back what they leave in
 * RECMOVIM. A test gives an employee a month situation, fixed transactions and sometimes a subsidy
 * plan, starts the run with an AutoRequest, and compares the rows and the AutoReport. Later tests
 * take the movements through receipts, annulment and deletion, and break a run halfway through a
 * callback or a colleague's write. The rule behind those is that an employee's automatic movements
 * are written or undone as a whole, and that employees finished before a failure keep theirs.
 */
#include "payroll/jobs/AutomaticMovements.h"

#include "data/OperationLock.h"
#include "platform/Error.h"
#include "tests/payroll/MovementsFixture.h"
#include "tests/support/ColleagueWrite.h"

#include <QSqlQuery>

#include <set>

namespace zz::test {
namespace {

using namespace zz::payroll;

class AutomaticMovementsTest : public MovementsFixture
{
protected:
    AutomaticMovementsTest()
    {
        addTransaction(2, "A", 1, "VB", 0, 950); // salary of code 1
        addTransaction(50, "A", 1, "SF");        // the plan's holiday subsidy
        addTransaction(51, "A", 1, "SF");        // another holiday subsidy
        addTransaction(60, "A", 1, "SN");        // the plan's Christmas subsidy
        addTransaction(61, "A", 1, "SN");
        addTransaction(70, "A", 13, "OU", 7.5);   // a percentage
        addTransaction(21, "A", 4, "SA", 0, 6.0); // meal allowance
        // PARGER names 50 and 60 as the plan's own subsidies. 51 and 61 share their families, SF
        // and SN, but are not named here, and that is the difference between {50} and {50, 51} in
        // the cases below.
        db.exec(QStringLiteral("UPDATE PARGER SET SUBALIM = 21, SUBFERIAS = 50, SUBNATAL = 60"));
    }

    // An employee with his month situation; fixed transactions added apart.
    void employee(int codigo, const char *situation = "S", int estabel = 1)
    {
        // The situation row is not optional: the run's initial test stops for everybody when one
        // employee has none for the month.
        addEmployee(estabel, codigo, 0);
        db.exec(QStringLiteral(
                    "INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) VALUES (?, ?, ?, ?, 1, ?)"),
                {estabel, codigo, kYear, kDate.month(), QString::fromLatin1(situation)});
    }
    void fixed(int codigo, int trsnro, double valor, double dias = 0, double perc = 0, QDate from = kDate.addDays(-30),
               QDate to = kDate.addDays(30), int estabel = 1)
    {
        // The default dates put the processing date well inside the period. VALEQUIP is fixed at 3
        // so that a test can recognise it in the movement.
        db.exec(
            QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, VALOR, DIAS, PERC, HORAS, QTD, VALEQUIP, "
                           "DATINI, DATFIM) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 3, ?, ?)"),
            {estabel, codigo, trsnro, valor, dias, perc, from, to});
    }
    // Plan row: holiday period 1 and Christmas period 2 processed on `date`.
    void plan(int codigo, int ferias, int natal, QDate date = kDate)
    {
        // ferias and natal are numbers of twelfths, and both periods share one processing date.
        // With 0 twelfths the subsidy is paid whole.
        db.exec(QStringLiteral("INSERT INTO FUNCSUBSID (ESTABEL, CODIGO, DETAIL, P1_DATAPROC, P1_DUODECIM, "
                               "P2_NATDATAPROC, P2_NATDUODECIM) VALUES (1, ?, 1, ?, ?, ?, ?)"),
                {codigo, date, ferias, date, natal});
    }
    AutoRequest request(bool o = true, bool f = false, bool n = false)
    {
        // By default only salaries are asked for, and the ranges take in every employee of the
        // tests that do not narrow them. The date lies in the working month; a date a month later
        // is refused.
        AutoRequest r;
        r.date = kDate;
        r.workingDays = 22;
        r.estabelFrom = 1;
        r.estabelTo = 9;
        r.codigoFrom = 1;
        r.codigoTo = 9999;
        r.ordenados = o;
        r.ferias = f;
        r.natal = n;
        r.workingYear = kYear;
        r.workingDate = kDate;
        return r;
    }
    std::set<int> written(int codigo, int estabel = 1)
    {
        // Only type 'A' rows count, so the manual movements that a test adds do not show up here.
        std::set<int> out;
        QSqlQuery q =
            db.query(QStringLiteral("SELECT TRSNRO FROM RECMOVIM WHERE ESTABEL = ? AND CODIGO = ? AND TIPMOV = 'A'"),
                     {estabel, codigo});
        while (q.next())
            out.insert(q.value(0).toInt());
        return out;
    }
    double col(const char *column, int codigo, int trsnro)
    {
        // The column name is placed in the text because a bound parameter can stand for a value
        // but not for a column. It must therefore be a literal of the test.
        return db
            .scalar(QStringLiteral("SELECT %1 FROM RECMOVIM WHERE ESTABEL = 1 AND CODIGO = ? AND TRSNRO = ?")
                        .arg(QString::fromLatin1(column)),
                    {codigo, trsnro})
            .toDouble();
    }
    int movements() { return c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM")); }
    // Every movement as text, to compare two states.
    QStringList dump()
    {
        QStringList out;
        // The fixed order makes two dumps comparable whatever order the rows were written in.
        QSqlQuery q = db.query(QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, VALOR, DIAS, PERC, TIPMOV, PROCESSADO, "
                                              "RECNRO FROM RECMOVIM ORDER BY ESTABEL, CODIGO, TRSNRO"));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 9; ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(AutomaticMovementsTest, BoxesAndMonthSituationSelectTheFamilies)
{
    struct Case
    {
        const char *name;
        bool o, f, n;
        const char *situation;
        std::set<int> expected;
    };
    // The same six fixed transactions meet each choice of boxes. A subsidy box alone brings just
    // the plan's subsidy, while together with salaries it brings the whole family. An inactive
    // month drops 70 but keeps the base salary and the subsidies asked for, and a dismissed
    // employee gets nothing without stopping the run.
    const Case cases[] = {
        {"salaries only", true, false, false, "S", {2, 70}},
        {"no box counts as salaries", false, false, false, "S", {2, 70}},
        {"salaries and holiday", true, true, false, "S", {2, 50, 51, 70}},
        {"holiday alone: the plan's subsidy", false, true, false, "S", {50}},
        {"Christmas alone", false, false, true, "S", {60}},
        {"both subsidies alone", false, true, true, "S", {50, 60}},
        {"everything", true, true, true, "S", {2, 50, 51, 60, 61, 70}},
        {"inactive month: base and subsidies", true, true, false, "N", {2, 50, 51}},
        {"inactive month, salaries", true, false, false, "N", {2}},
        {"dismissed in the month", true, true, true, "D", {}},
    };
    int codigo = 100;
    for (const Case &k : cases) {
        ++codigo;
        employee(codigo, k.situation);
        for (int t : {2, 50, 51, 60, 61, 70})
            fixed(codigo, t, 1000);
        plan(codigo, 6, 12);
        AutoRequest r = request(k.o, k.f, k.n);
        // Each case has its own employee and a range of only him, so the employees of earlier
        // cases are not processed again.
        r.codigoFrom = r.codigoTo = codigo;
        const AutoReport report = runAutomaticMovements(db, r);
        EXPECT_FALSE(report.stopped) << k.name;
        EXPECT_EQ(written(codigo), k.expected) << k.name;
    }
}

TEST_F(AutomaticMovementsTest, SubsidiesByTheTwelfthsOfThePlan)
{
    struct Case
    {
        int twelfths;
        bool periodOnDate;
        std::optional<double> holiday; // nullopt: not written
    };
    // From 1000: 6 twelfths give 500.00 and 7 give 583.33, rounded from 583.333. In the last case
    // the plan's date is a day early, so the subsidy is left out although the salaries box is
    // ticked too.
    const Case cases[] = {{6, true, 500.00}, {7, true, 583.33}, {0, true, 1000.00}, {12, false, std::nullopt}};
    int codigo = 200;
    for (const Case &k : cases) {
        ++codigo;
        employee(codigo);
        fixed(codigo, 50, 1000);
        fixed(codigo, 51, 800);
        plan(codigo, k.twelfths, 0, k.periodOnDate ? kDate : kDate.addDays(-1));
        AutoRequest r = request(true, true, false);
        r.codigoFrom = r.codigoTo = codigo;
        runAutomaticMovements(db, r);
        if (k.holiday)
            EXPECT_DOUBLE_EQ(col("VALOR", codigo, 50), *k.holiday) << k.twelfths;
        else
            EXPECT_FALSE(written(codigo).count(50));
        EXPECT_DOUBLE_EQ(col("VALOR", codigo, 51), 800.00) << "another holiday subsidy is paid whole";
    }
}

TEST_F(AutomaticMovementsTest, ValueStepsAndMealDays)
{
    // Employee 1 has one fixed transaction for each way a value is found; employee 2 covers the
    // meal allowance at 0 and too many deducted days.
    employee(1);
    fixed(1, 2, 0);        // code 1 at 0: the transaction's fixed value
    fixed(1, 21, -5);      // meal allowance, negative: 0
    fixed(1, 70, 0, 0, 0); // percentage from the transaction
    fixed(1, 80, 0);       // code 23 at 0: 0
    fixed(1, 40, 12, 3);   // code 10: days and value of the fixed transaction
    c.addMovement(1, 1, 30, 1, 0, 0);
    c.addMovement(1, 1, 1, 0, 0, 100);
    // This update selects by transaction number alone, so it must come before employee 2's 25 is
    // stored on his own movement 30, or it would overwrite it with 2.
    db.exec(QStringLiteral("UPDATE RECMOVIM SET SUBALIM = 2 WHERE TRSNRO = 30"));
    db.exec(QStringLiteral("UPDATE RECMOVIM SET SUBALIM = 1 WHERE TRSNRO = 1"));
    employee(2);
    fixed(2, 21, 0); // meal allowance at 0: the transaction's fixed value
    c.addMovement(1, 2, 30, 1, 0, 0);
    db.exec(QStringLiteral("UPDATE RECMOVIM SET SUBALIM = 25 WHERE CODIGO = 2"));

    AutoRequest rq = request();
    QStringList steps;
    rq.step = [&steps](const QString &step) { steps << step; };
    const AutoReport report = runAutomaticMovements(db, rq);
    // Five movements for employee 1 and the meal allowance of employee 2.
    EXPECT_EQ(report.written, 6);
    const QString fixas = QStringLiteral("Leitura Transacções Fixas"),
                  meal = QStringLiteral("Leitura Subs.Alimentação");
    // The initial test is announced once for the whole run, and then the two reading steps come
    // again for each of the two employees.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("Fase de Teste Inicial"), fixas, meal, fixas, meal}));
    EXPECT_DOUBLE_EQ(col("VALOR", 1, 2), 950);
    EXPECT_DOUBLE_EQ(col("VALOR", 1, 21), 0);
    EXPECT_DOUBLE_EQ(col("DIAS", 1, 21), 19); // 22 - (2 + 1)
    EXPECT_DOUBLE_EQ(col("PERC", 1, 70), 7.5);
    EXPECT_DOUBLE_EQ(col("VALOR", 1, 80), 0);
    EXPECT_DOUBLE_EQ(col("DIAS", 1, 40), 3);
    EXPECT_DOUBLE_EQ(col("VALOR", 1, 40), 12);
    EXPECT_DOUBLE_EQ(col("VALOR", 2, 21), 6.0);
    EXPECT_DOUBLE_EQ(col("DIAS", 2, 21), 0); // deductions above the working days
    // The copies the receipt run reads.
    QSqlQuery q =
        db.query(QStringLiteral("SELECT TIPO, CALCULO, CAIXA, IRS, TIPOFUNC, DIASUTEIS, VALEQUIP, MES, PROCESSADO "
                                "FROM RECMOVIM WHERE CODIGO = 1 AND TRSNRO = 2"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("A"));
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("E"));
    // 22 is the request's working days, not reduced by the meal deductions that gave 19 above.
    EXPECT_EQ(q.value(5).toInt(), 22);
    EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 3);
    EXPECT_EQ(q.value(7).toInt(), 3);
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("N"));
}

TEST_F(AutomaticMovementsTest, EachFixedTransactionByItsOwnDates)
{
    employee(1);
    // Has the lowest number and comes first, so the run must go past an expired transaction and
    // still look at the rest. Both ends of a period count as inside it: 50 starts and 70 ends on
    // the processing date.
    fixed(1, 2, 100, 0, 0, kDate.addDays(-60), kDate.addDays(-1)); // expired, first
    fixed(1, 50, 100, 0, 0, kDate, kDate.addDays(10));             // starts on the date
    fixed(1, 70, 100, 0, 0, kDate.addDays(-10), kDate);            // ends on the date
    fixed(1, 80, 100, 0, 0, kDate.addDays(1), kDate.addDays(10));  // not yet
    plan(1, 12, 12);
    runAutomaticMovements(db, request(true, true, false));
    EXPECT_EQ(written(1), (std::set<int>{50, 70}));
}

TEST_F(AutomaticMovementsTest, InitialTestStopsBeforeWriting)
{
    employee(1);
    fixed(1, 2, 100);
    // Employee 1 is in order, yet he gets no movements either: all employees are tested before the
    // first write.
    addEmployee(1, 2, 0); // no situation row for the month
    fixed(2, 2, 100);
    AutoRequest rq = request();
    QStringList steps;
    rq.step = [&steps](const QString &step) { steps << step; };
    AutoReport report = runAutomaticMovements(db, rq);
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(steps, QStringList{QStringLiteral("Fase de Teste Inicial")});
    EXPECT_EQ(report.messages, QStringList{QStringLiteral("Situação na Empresa Inválida Funcionário Nº : 2")});
    EXPECT_EQ(movements(), 0);

    // With the situation in place, the pending approval is the only thing left that can stop the
    // run. The month 3 written here has to match kDate.
    db.exec(QStringLiteral(
                "INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) VALUES (1, 2, ?, 3, 1, 'S')"),
            {kYear});
    db.exec(QStringLiteral("UPDATE FUNC SET APROVADO = 'N' WHERE CODIGO = 2"));
    report = runAutomaticMovements(db, request());
    EXPECT_EQ(report.messages, QStringList{QStringLiteral("Existem alterações para aprovar no Funcionário Nº : 2")});
    EXPECT_EQ(movements(), 0);

    AutoRequest bad = request();
    // Employee 2 is still not approved, but the date is the only message, so a refused date ends
    // the run before the employees are tested.
    bad.date = kDate.addMonths(1);
    EXPECT_EQ(runAutomaticMovements(db, bad).messages,
              QStringList{QStringLiteral("Data de Processamento Inválida !!!")});
}

TEST_F(AutomaticMovementsTest, ASecondWorkstationIsToldTheRunIsBeingMadeElsewhere)
{
    employee(1);
    fixed(1, 2, 100);
    auto other = c.inst.company();
    {
        // Another workstation's run holds the operation.
        const zz::OperationLock running(*other, kAutoMovementsOperation);
        try {
            runAutomaticMovements(db, request());
            ADD_FAILURE() << "ran";
        } catch (const zz::Error &e) {
            EXPECT_EQ(e.message(), zz::kOperationElsewhere);
        }
        EXPECT_EQ(movements(), 0);
    }
    // The first run writes the one movement. The other workstation then finds it in place and
    // writes 0, but it returns without an error, which it could not do if the lock were still
    // held.
    EXPECT_EQ(runAutomaticMovements(db, request()).written, 1);
    // The lock went with the run: the other workstation may run now.
    EXPECT_EQ(runAutomaticMovements(*other, request()).written, 0);
}

TEST_F(AutomaticMovementsTest, SecondRunWritesNothingAndLockedEmployeesArePassedOver)
{
    employee(1);
    fixed(1, 2, 100);
    fixed(1, 70, 0, 0, 4);
    EXPECT_EQ(runAutomaticMovements(db, request()).written, 2);
    // An existing movement is not refreshed from its fixed transaction: after the next run the
    // value is still 100, not 999.
    db.exec(QStringLiteral("UPDATE FUNCFIXAS SET VALOR = 999 WHERE TRSNRO = 2"));
    db.exec(QStringLiteral("DELETE FROM RECMOVIM WHERE TRSNRO = 70"));
    EXPECT_EQ(runAutomaticMovements(db, request()).written, 1); // only the missing one
    EXPECT_DOUBLE_EQ(col("VALOR", 1, 2), 100);

    // A processed movement that is not the first one still keeps the employee off.
    employee(2);
    fixed(2, 2, 100);
    fixed(2, 21, 0);
    c.addMovement(1, 2, 80, 0, 0, 5);
    // A receipt number on one movement is enough to pass over the whole employee, so his
    // transactions 2 and 21 are not written either. Employee 1 already has all of his, which makes
    // the total 0.
    db.exec(QStringLiteral("UPDATE RECMOVIM SET RECNRO = 7 WHERE CODIGO = 2 AND TRSNRO = 80"));
    const AutoReport report = runAutomaticMovements(db, request());
    EXPECT_EQ(report.written, 0);
    ASSERT_EQ(report.passedOver.size(), 1);
    EXPECT_EQ(report.passedOver[0].codigo, 2);
}

TEST_F(AutomaticMovementsTest, ReceiptAnnulAndDeleteRoundTrip)
{
    for (int codigo : {1, 2}) {
        employee(codigo);
        fixed(codigo, 2, 1000);
        fixed(codigo, 21, 0);
    }
    c.addMovement(1, 1, 30, 2, 0, 0); // a manual movement with a day row
    db.exec(QStringLiteral(
                "INSERT INTO RECMOVIMDET (DATAPROC, ESTABEL, CODIGO, DIA, TRSNRO, HORAS) VALUES (?, 1, 1, 4, 30, 2)"),
            {kDate});
    // Receipt numbers are part of the text, so the comparison after the annulment also demands
    // that the second receipt run gives the same numbers again.
    auto receipts = [&] {
        QStringList out;
        QSqlQuery q =
            db.query(QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.VALLIQUIDO, D.TRSNRO, D.VALORBRUTO FROM "
                                    "RECIBOMAS M JOIN RECIBODET D ON D.RECNRO = M.RECNRO ORDER BY M.RECNRO, D.TRSNRO"));
        while (q.next())
            out << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()}
                       .join(QLatin1Char('|'));
        return out;
    };
    runAutomaticMovements(db, request());
    runReceipts(db, runRequest());
    const QStringList first = receipts();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(runAutomaticMovements(db, request()).passedOver.size(), 2); // on receipts now

    // With true, the receipts and the automatic movements both go. Manual movements stay, but lose
    // their processed mark and receipt number so that the next receipt run can take them.
    AutoReport annul = annulMovements(db, request(), true);
    EXPECT_EQ(annul.receiptsDeleted, 2);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM RECIBODET")), 0);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE TIPMOV = 'A'")), 0);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE PROCESSADO = 'S' OR RECNRO <> 0")), 0);
    runAutomaticMovements(db, request());
    runReceipts(db, runRequest());
    EXPECT_EQ(receipts(), first);

    // With false, only the receipts go: the four automatic movements, two for each employee, stay
    // and are open for processing again.
    annul = annulMovements(db, request(), false);
    EXPECT_EQ(annul.deleted, 0);
    EXPECT_EQ(
        c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE TIPMOV = 'A' AND PROCESSADO = 'N' AND RECNRO = 0")),
        4);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM RECIBOMAS")), 0);

    // Eliminar: the manual one of any employee with its day rows; a processed manual stays.
    c.addMovement(7, 9, 30, 1, 0, 0);
    c.addMovement(1, 2, 80, 0, 0, 5);
    db.exec(QStringLiteral("UPDATE RECMOVIM SET PROCESSADO = 'S' WHERE CODIGO = 2 AND TRSNRO = 80"));
    const AutoReport del = deleteManualMovements(db, kDate);
    // The two are transaction 30 of employee 1 and that of employee 9 in establishment 7, as the
    // deletion takes a date and no range. Transaction 80 is marked processed and remains as the
    // single manual movement.
    EXPECT_EQ(del.deleted, 2);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIMDET")), 0);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE TIPMOV = 'M'")), 1);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE TIPMOV = 'A'")), 4);
}

TEST_F(AutomaticMovementsTest, FailureAtOneEmployeeKeepsTheOthersWhole)
{
    for (int codigo = 1; codigo <= 120; ++codigo) {
        employee(codigo);
        fixed(codigo, 2, 1000 + codigo);
        fixed(codigo, 21, 0);
        fixed(codigo, 70, 0);
    }
    AutoRequest r = request();
    // The batches are 1 to 40, 41 to 80 and 81 to 120, so the failure at 100 falls inside the
    // third. Employees 81 to 99 must be kept all the same, which makes 99 * 3 movements.
    r.batchSize = 40;
    r.afterEmployee = [](int, int codigo) {
        if (codigo == 100)
            throw Error(QStringLiteral("injected"));
    };
    EXPECT_THROW(runAutomaticMovements(db, r), Error);
    EXPECT_EQ(written(99), (std::set<int>{2, 21, 70}));
    EXPECT_TRUE(written(100).empty());
    EXPECT_TRUE(written(101).empty());
    EXPECT_EQ(movements(), 99 * 3);

    // Running again after the failure fills in employees 100 to 120, and the result must equal
    // that of a single run on an empty table.
    runAutomaticMovements(db, request());
    const QStringList resumed = dump();
    db.exec(QStringLiteral("DELETE FROM RECMOVIM"));
    runAutomaticMovements(db, request());
    EXPECT_EQ(dump(), resumed);

    // Anular undoes an employee whole too.
    r.afterEmployee = [](int, int codigo) {
        if (codigo == 50)
            throw Error(QStringLiteral("injected"));
    };
    // The failure comes at employee 50, so 49 has lost his movements while 50 still has all three,
    // not just some of them.
    EXPECT_THROW(annulMovements(db, r, true), Error);
    EXPECT_TRUE(written(49).empty());
    EXPECT_EQ(written(50), (std::set<int>{2, 21, 70}));
}

TEST_F(AutomaticMovementsTest, RefusedWriteKeepsTheEmployeesBeforeTheFailingOne)
{
    for (int codigo = 1; codigo <= 60; ++codigo) {
        employee(codigo);
        fixed(codigo, 2, 1000 + codigo);
        fixed(codigo, 70, 0);
    }
    // Another workstation's movement of employee 50 appears once the run has read the date's.
    AutoRequest r = request();
    r.batchSize = 40;
    r.afterEmployee = [this](int, int codigo) {
        // Employee 45 is in the same batch as 50 but before him. The run has already read the
        // date's movements, so it does not know of this row and tries to write transaction 70 for
        // employee 50 again.
        if (codigo == 45)
            db.exec(
                QStringLiteral("INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, TIPMOV, PROCESSADO, RECNRO) "
                               "VALUES (?, 1, 50, 70, 'A', 'N', 0)"),
                {kDate});
    };
    EXPECT_THROW(runAutomaticMovements(db, r), DbError);
    EXPECT_EQ(written(40), (std::set<int>{2, 70}));
    EXPECT_EQ(written(49), (std::set<int>{2, 70}));
    // Only the inserted row is left: the run's own transaction 2 for this employee is undone with
    // the refused write. Hence 49 * 2 + 1 movements in all.
    EXPECT_EQ(written(50), (std::set<int>{70}));
    EXPECT_TRUE(written(51).empty());
    EXPECT_EQ(movements(), 49 * 2 + 1);
}

TEST_F(AutomaticMovementsTest, AnEmployeeAColleagueDeletesMidRunGetsNothingAndTheClerkIsTold)
{
    struct Case
    {
        const char *name;
        bool colleague;
        int batchSize;
    };
    // A batch of 500 holds all three employees, so the deleted one must not take the others down
    // with him. A batch of 1 leaves him with nobody else to write.
    const Case cases[] = {{"no colleague", false, 500},
                          {"deleted after the run read him", true, 500},
                          {"deleted, a batch of his own", true, 1}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        db.exec(QStringLiteral("DELETE FROM RECMOVIM"));
        for (int codigo : {1, 2, 3})
            if (!c.count(QStringLiteral("SELECT COUNT(*) FROM FUNC WHERE CODIGO = %1").arg(codigo))) {
                // A case may have deleted employee 2, so he is set up again for the next one.
                // Clearing his situation first keeps employee() from adding a second row for the
                // month.
                db.exec(QStringLiteral("DELETE FROM FUNCSITEMPR WHERE CODIGO = ?"), {codigo});
                employee(codigo);
                fixed(codigo, 2, 1000);
                fixed(codigo, 70, 0);
            }
        // The run has read the employees and their fixed items; the date's movements come last.
        std::optional<ColleagueWrite> colleague;
        // The optional limits the colleague to one case: it is created only when needed and ends
        // with the loop's turn.
        if (k.colleague)
            colleague.emplace(c.inst, QStringLiteral("SUBALIM, PROCESSADO, RECNRO FROM RECMOVIM"),
                              [](Database &other) { deleteEmployee(other, 1, 2); });
        AutoRequest r = request();
        r.batchSize = k.batchSize;
        const AutoReport report = runAutomaticMovements(db, r);
        EXPECT_EQ(written(1), (std::set<int>{2, 70}));
        EXPECT_EQ(written(3), (std::set<int>{2, 70}));
        const QString summary = autoReportSummary(report, AutoRun::Process);
        // This branch must leave by continue, because without a colleague the optional is empty
        // and may not be read below.
        if (!k.colleague) {
            EXPECT_EQ(written(2), (std::set<int>{2, 70}));
            EXPECT_EQ(report.written, 6);
            EXPECT_TRUE(report.passedOver.isEmpty()) << summary.toStdString();
            continue;
        }
        // Without this check a deletion that never took place could be mistaken for a fault in the
        // run.
        ASSERT_TRUE(colleague->done());
        EXPECT_TRUE(written(2).empty());
        EXPECT_EQ(movements(), 4);
        EXPECT_EQ(report.written, 4);
        EXPECT_EQ(report.employees, 2);
        // The clerk sees the employee as establishment/number, here 1/2, followed by the reason.
        EXPECT_TRUE(summary.contains(QStringLiteral("1/2 (") + kMsgFuncionarioEliminado)) << summary.toStdString();
    }
}

} // namespace
} // namespace zz::test
