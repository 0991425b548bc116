// The client clock's adjustments, driven by the automatic-movements run: justifications
// read through the VESKOR alias become movements and adjust the allowances and premiums.
#include "payroll/jobs/ClientClockAdjustments.h"
#include "data/Database.h"
#include "payroll/jobs/AutomaticMovements.h"
#include "payroll/store/MovementsStore.h"

#include "platform/Error.h"
#include "platform/Messages.h"
#include "tests/payroll/ClientClock.h"
#include "tests/payroll/PayrollCompany.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <gtest/gtest.h>

#include <optional>

namespace zz::test {
namespace {

using namespace zz::payroll;

// Each test adds employees and justifications, calls runAutomaticMovements and compares what is
// then in RECMOVIM. The clock is set to REL_CLIENTE 1 with a window from 26 February to 25 March
// 2024, so justifications dated early in March count for the run of that month.
class ClientClockTest : public ::testing::Test
{
protected:
    PayrollCompany c;
    MessageRecorder messages;
    static inline const QString kYear = PayrollCompany::kYear;
    static inline const QDate kDate = PayrollCompany::kDate;
    // The first four codes are repeated as plain numbers in SetUp's UPDATE of PARGER, and both
    // places must agree. kOtherMeal is not named there; it stands for a further movement with
    // calculation code 4.
    static constexpr int kSpecialMeal = 90, kPremium = 91, kQuality = 92, kMeal = 20, kOtherMeal = 25;

    // Goes through c.company on each call because SetUp replaces that connection; a reference
    // stored earlier would point to the old one.
    Database &db() { return *c.company; }

    void SetUp() override
    {
        installClock(c.inst, *c.company);
        // The company is opened again because the first connection dates from before the alias was
        // written.
        c.company = c.inst.company();
        db().exec(QStringLiteral(
            "INSERT INTO SQSSALSTANDARD.SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES (1, 'Activo', 'S')"));
        db().exec(QStringLiteral("UPDATE PARGER SET SUBALIM = 20, REL_CLIENTE = 1, RELP_DATA031 = ?, RELP_DATA032 = ?, "
                                 "T_ESP_SUBSALIM = 90, T_PREM_PROD = 91, T_PREM_PRODQUALID = 92"),
                  {QDate(2024, 2, 26), QDate(2024, 3, 25)});
        c.addTransaction(kSpecialMeal, "A", 1, "SA");
        c.addTransaction(kPremium, "A", 1, "PR");
        c.addTransaction(kQuality, "A", 1, "PR");
        c.addTransaction(kOtherMeal, "A", 4, "SA");
        // The third argument is the calculation code that ends up in CALCULO, the fourth the
        // family that decides what an absence costs. 500, 501 and 502 give one code for each of
        // FJ, FI and OU. 600 carries code 14, which marks a month-long absence.
        c.addTransaction(500, "D", 3, "FJ");
        c.addTransaction(501, "D", 3, "FI");
        c.addTransaction(502, "D", 3, "OU");
        c.addTransaction(600, "D", 14, "FI");
        // These four are the codes with exceptions. 306 shares code 14 with 600, so a test can
        // show that the month-long step passes it over.
        for (int code : {306, 309, 316, 322})
            c.addTransaction(code, "D", code == 306 ? 14 : 3, "OU");
    }

    // An employee of establishment 1 with his month situation and the four fixed earnings
    // the clock adjusts (the meal allowance by the working days).
    void employee(int codigo, const char *situation = "S", int estabel = 1)
    {
        c.addEmployee(estabel, codigo, 0);
        // The situation row is for month 3, the month of the run. ACTUAL holds "S" by default, and
        // "D" makes the run pass the employee over.
        db().exec(QStringLiteral(
                      "INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) VALUES (?, ?, ?, 3, 1, ?)"),
                  {estabel, codigo, kYear, QString::fromLatin1(situation)});
        // The starting figures for all later expectations: 50, 100 and 80 as values. The meal
        // allowance has no value here and is followed through its DIAS, which start from the
        // request's 22 working days. The validity dates span 2024, so the run's date lies inside
        // them.
        const std::pair<int, double> fixed[] = {{kSpecialMeal, 50}, {kPremium, 100}, {kQuality, 80}, {kMeal, 0}};
        for (const auto &[trs, valor] : fixed)
            db().exec(QStringLiteral(
                          "INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, VALOR, DIAS, PERC, HORAS, QTD, VALEQUIP, "
                          "DATINI, DATFIM) VALUES (?, ?, ?, ?, 0, 0, 0, 0, 0, ?, ?)"),
                      {estabel, codigo, trs, valor, QDate(2024, 1, 1), QDate(2024, 12, 31)});
    }
    // The day is always one of March 2024, so 26 already falls after the window. The code is text,
    // as in the clock's table, which lets a test store one that is not a number.
    void justification(int funcionario, const QString &code, int day, int minutes, int night = 0)
    {
        db().exec(
            QStringLiteral("INSERT INTO VESKOR.JUSTIFICACOES (FUNCIONARIO, JUSTIFICACAO, DIA, \"TEMPO JUSTIFICADO\", "
                           "\"TEMPO JUSTIFICADO NOTURNO\") VALUES (?, ?, ?, ?, ?)"),
            {funcionario, code, QDateTime(QDate(2024, 3, day), QTime(8, 0)), minutes, night});
    }
    AutoRequest request()
    {
        // The ranges are wide enough to take in every employee the tests create, in both
        // establishments. The 22 working days are the figure from which absence days are taken.
        AutoRequest r;
        r.date = kDate;
        r.workingDays = 22;
        r.estabelFrom = 1;
        r.estabelTo = 9;
        r.codigoFrom = 1;
        r.codigoTo = 9999;
        r.workingYear = kYear;
        r.workingDate = kDate;
        return r;
    }
    // VALOR of a movement, or nullopt when there is none.
    std::optional<double> value(int codigo, int trsnro, const char *column = "VALOR", int estabel = 1)
    {
        // The column name is put in with arg() because SQL placeholders can stand for values but
        // not for names. The date is not part of the condition, so this relies on a test keeping
        // its movements to one processing date.
        QSqlQuery q =
            db().query(QStringLiteral("SELECT %1 FROM RECMOVIM WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?")
                           .arg(QString::fromLatin1(column)),
                       {estabel, codigo, trsnro});
        return q.next() ? std::optional<double>(q.value(0).toDouble()) : std::nullopt;
    }
    int count(const QString &sql) { return c.count(sql); }
    // Gives RECMOVIM as ordered text lines, so two states can be compared with one EXPECT_EQ. Each
    // line begins with establishment and employee, which the batch test uses to pick out single
    // employees.
    QStringList dump()
    {
        QStringList out;
        QSqlQuery q =
            db().query(QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, HORAS, DIAS, VALOR, TIPMOV, PROCESSADO "
                                      "FROM RECMOVIM ORDER BY ESTABEL, CODIGO, TRSNRO"));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 8; ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(ClientClockTest, JustificationsBecomeMovementsOfEstablishmentOne)
{
    employee(1);
    justification(1, QStringLiteral("502"), 4, 135);    // 2.25 -> 2.5
    justification(1, QStringLiteral("502"), 5, 6, 120); // 0.1 -> 0.5: one movement with both
    justification(1, QStringLiteral("309"), 6, 60);     // counts nowhere but still a movement
    justification(1, QStringLiteral("502"), 26, 60);    // after the window
    employee(2, "D");                                   // dismissed in the month: passed over
    justification(2, QStringLiteral("502"), 4, 60);
    // Number 3 in establishments 1 and 2: counted once, only establishment 1's rows touched.
    employee(3);
    employee(3, "S", 2);
    justification(3, QStringLiteral("502"), 4, 60);
    // A situation row but no employee: that justification is passed over with a message.
    db().exec(QStringLiteral(
                  "INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) VALUES (1, 8, ?, 3, 1, 'S')"),
              {kYear});
    justification(8, QStringLiteral("502"), 4, 60);

    AutoRequest rq = request();
    QStringList steps;
    rq.step = [&steps](const QString &step) { steps << step; };
    // The step callback collects the names of the phases. The first must be the initial test, and
    // the reading of the clock must appear among them.
    const AutoReport report = runAutomaticMovements(db(), rq);
    EXPECT_EQ(steps.first(), QStringLiteral("Fase de Teste Inicial"));
    EXPECT_TRUE(steps.contains(QStringLiteral("Leitura Transacções Relógio ..."))) << steps.join('|').toStdString();
    ASSERT_FALSE(report.stopped) << report.messages.join(QLatin1Char('\n')).toStdString();
    // 2.5 from day 4 and 0.5 from day 5. Each justification is rounded up to the half hour before
    // adding. The 120 night minutes do not enter HORAS, and the hour on day 26 would have made it
    // 4.
    EXPECT_EQ(value(1, 502, "HORAS"), 3.0);
    EXPECT_EQ(value(1, 309, "HORAS"), 1.0);
    EXPECT_FALSE(value(2, 502));
    EXPECT_EQ(value(3, 502, "HORAS"), 1.0);
    EXPECT_FALSE(value(3, 502, "HORAS", 2));
    // Establishment 2's employee with the same number keeps his full 50, while the one in
    // establishment 1 loses 5 for his single hour.
    EXPECT_EQ(value(3, kSpecialMeal, "VALOR", 2), 50.0);
    EXPECT_EQ(value(3, kSpecialMeal), 45.0);
    EXPECT_TRUE(report.messages.contains(QStringLiteral("Funcionário Inexistente : 8")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE CODIGO = 8")), 0);

    // The movement made from a justification carries hours alone: days, value and working days
    // stay 0. It is automatic, not yet processed, and takes calculation code 3 from transaction
    // 502.
    QSqlQuery q =
        db().query(QStringLiteral("SELECT DIAS, VALOR, PERC, QTD, TIPMOV, PROCESSADO, DIASUTEIS, TIPOFUNC, CALCULO, "
                                  "MES FROM RECMOVIM WHERE CODIGO = 1 AND TRSNRO = 502"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 0);
    EXPECT_EQ(q.value(1).toDouble(), 0);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("A"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("N"));
    EXPECT_EQ(q.value(6).toInt(), 0);
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("E"));
    EXPECT_EQ(q.value(8).toInt(), 3);
    EXPECT_EQ(q.value(9).toInt(), 3);
}

TEST_F(ClientClockTest, AbsencesAdjustTheAllowanceAndThePremiums)
{
    // One employee is created per case. An empty optional means that the movement must be gone,
    // which is different from a value of 0.
    struct Case
    {
        const char *name;
        std::vector<std::pair<const char *, int>> rows;  // code, minutes (one day each)
        std::optional<double> special, premium, quality; // nullopt: deleted
    };
    // The allowance loses 5 below three hours and is deleted from three hours on. For FJ, each
    // started eight hours take 2.5 from the premium and 6.25 from the quality premium: 8 h gives
    // 97.5 and 73.75, 9 h gives 95 and 67.5, and 17 h, a third step, deletes both. One hour of FI
    // deletes both premiums at once. In the case of 90 + 90 minutes the sum is 3 h; cutting each
    // to whole hours first would give 2 and leave 45.
    const Case cases[] = {
        {"FJ 2 h", {{"500", 120}}, 45, 97.5, 73.75},
        {"FJ 3 h", {{"500", 180}}, std::nullopt, 97.5, 73.75},
        {"FJ 8 h", {{"500", 300}, {"500", 180}}, std::nullopt, 97.5, 73.75},
        {"FJ 9 h", {{"500", 540}}, std::nullopt, 95, 67.5},
        {"FJ 17 h", {{"500", 1020}}, std::nullopt, std::nullopt, std::nullopt},
        {"FI", {{"501", 60}}, 45, std::nullopt, std::nullopt},
        {"minutes added before whole hours", {{"500", 90}, {"500", 90}}, std::nullopt, 97.5, 73.75},
        {"other family: allowance only", {{"502", 600}}, std::nullopt, 100, 80},
        {"codes left out of the totals", {{"306", 600}, {"309", 600}, {"316", 600}, {"322", 600}}, 50, 100, 80},
        {"a code that is no transaction", {{"777", 600}}, 50, 100, 80},
    };
    // Makes sure 777 is unknown, whatever transactions the company was created with.
    db().exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.TRANS WHERE CODIGO = 777"));
    // Employees are numbered from 11 in the order of the cases, so the tenth case, code 777, is
    // employee 20. That number is written out below; a case added before it or a change of order
    // must move it too.
    int codigo = 10;
    for (const Case &k : cases) {
        ++codigo;
        employee(codigo);
        // The day is raised before use, so the rows of a case fall on different days from 2 March
        // on, all inside the window.
        int day = 1;
        for (const auto &[code, minutes] : k.rows)
            justification(codigo, QString::fromLatin1(code), ++day, minutes);
    }
    // 777 is not a transaction: step 1 would stop the run, so that employee's situation is
    // missing, which passes his justifications over in step 1.
    db().exec(QStringLiteral("DELETE FROM FUNCSITEMPR WHERE CODIGO = 20"));
    db().exec(QStringLiteral("DELETE FROM FUNC WHERE CODIGO = 20"));
    db().exec(QStringLiteral("DELETE FROM FUNCFIXAS WHERE CODIGO = 20"));
    AutoRequest r = request();
    const AutoReport report = runAutomaticMovements(db(), r);
    ASSERT_FALSE(report.stopped) << report.messages.join(QLatin1Char('\n')).toStdString();
    codigo = 10;
    // Must count exactly as the loop that created the employees, otherwise figures are compared
    // with another case.
    for (const Case &k : cases) {
        ++codigo;
        // His situation, his employee row and his fixed earnings were all removed, so what is
        // expected of him is no movement at all rather than the figures of the case.
        if (codigo == 20) {
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE CODIGO = 20")), 0);
            continue;
        }
        // Comparing doubles exactly works here because amounts such as 97.5, 73.75 and 67.5 have
        // exact binary forms.
        EXPECT_EQ(value(codigo, kSpecialMeal), k.special) << k.name;
        EXPECT_EQ(value(codigo, kPremium), k.premium) << k.name;
        EXPECT_EQ(value(codigo, kQuality), k.quality) << k.name;
    }
}

TEST_F(ClientClockTest, DaysAndMonthLongAbsences)
{
    // Three days with justifications (322 counts, 306 does not): 22 - 3.
    employee(1);
    // Two justifications on day 4 count as one day. With days 5 and 6 that makes three, and the
    // 306 on day 7 adds none, so 19 days remain.
    justification(1, QStringLiteral("322"), 4, 60);
    justification(1, QStringLiteral("502"), 4, 60);
    justification(1, QStringLiteral("502"), 5, 60);
    justification(1, QStringLiteral("500"), 6, 60);
    justification(1, QStringLiteral("306"), 7, 60);
    // One day left after the meal deductions: held at 0, not -2.
    employee(2);
    c.addMovement(1, 2, 30, 0, 0, 0);
    // The run takes these 21 meals from the 22 working days and leaves 1. Three absence days would
    // then bring it to -2. The UPDATE has to come before the run, which reads the movement.
    db().exec(QStringLiteral("UPDATE RECMOVIM SET SUBALIM = 21 WHERE CODIGO = 2"));
    justification(2, QStringLiteral("500"), 4, 60);
    justification(2, QStringLiteral("500"), 5, 60);
    justification(2, QStringLiteral("500"), 6, 60);
    // Month-long absence: the allowance, both premiums and every code-4 movement go, with
    // their day rows.
    employee(3);
    // This movement is not the run's own work but was there before it, and the month-long absence
    // must still remove it.
    c.addMovement(1, 3, kOtherMeal, 0, 5, 4);
    db().exec(QStringLiteral(
                  "INSERT INTO RECMOVIMDET (DATAPROC, ESTABEL, CODIGO, DIA, TRSNRO, DIAS) VALUES (?, 1, 3, 4, ?, 1)"),
              {kDate, kOtherMeal});
    // 480 minutes become 8 hours. The absence itself stays as a movement although the earnings are
    // deleted.
    justification(3, QStringLiteral("600"), 4, 480);
    // 306 is a month-long code too, but left out of that step.
    employee(4);
    justification(4, QStringLiteral("306"), 4, 480);

    const AutoReport report = runAutomaticMovements(db(), request());
    ASSERT_FALSE(report.stopped) << report.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(value(1, kMeal, "DIAS"), 19.0);
    EXPECT_EQ(value(2, kMeal, "DIAS"), 0.0);
    for (int trs : {kSpecialMeal, kPremium, kQuality, kMeal, kOtherMeal})
        EXPECT_FALSE(value(3, trs)) << trs;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIMDET WHERE CODIGO = 3")), 0);
    EXPECT_EQ(value(3, 600, "HORAS"), 8.0);
    EXPECT_EQ(value(4, kSpecialMeal), 50.0);
    // Code 306 takes no day off the meal allowance either, so all 22 are left.
    EXPECT_EQ(value(4, kMeal, "DIAS"), 22.0);
}

TEST_F(ClientClockTest, RerunAndAnnulTakeTheAbsencesOnce)
{
    for (int codigo : {1, 2}) {
        employee(codigo);
        // Day 4 brings one hour of FJ and day 5 three quarters of an hour of OU. Together they
        // stay under three hours, so the allowance is 45 and not deleted, and two absence days
        // turn 22 into 20.
        justification(codigo, QStringLiteral("500"), 4, 60);
        justification(codigo, QStringLiteral("502"), 5, 45);
    }
    runAutomaticMovements(db(), request());
    const QStringList first = dump();
    EXPECT_EQ(value(1, kSpecialMeal), 45.0);
    EXPECT_EQ(value(1, kMeal, "DIAS"), 20.0);

    AutoReport again = runAutomaticMovements(db(), request());
    // A second run must recognise its own deductions. Taking them again would bring the allowance
    // under 45 and the days under 20, and would show in both counters.
    EXPECT_EQ(again.written, 0);
    EXPECT_EQ(again.clockChanged, 0);
    EXPECT_EQ(dump(), first);

    // No: the automatic movements and the adjustments stay, and are not taken again.
    annulMovements(db(), request(), false);
    runAutomaticMovements(db(), request());
    EXPECT_EQ(dump(), first);

    // Yes: everything goes, a new run gives the same movements.
    annulMovements(db(), request(), true);
    // Nothing was entered by hand in this test, so a full annulment leaves the table empty.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM")), 0);
    runAutomaticMovements(db(), request());
    EXPECT_EQ(dump(), first);

    // An employee on a receipt is left alone; a failure at the second employee keeps the
    // first whole and leaves the second untouched.
    annulMovements(db(), request(), true);
    AutoRequest r = request();
    // The callback throws when employee 2 is reached. As none of his movements may be found
    // afterwards, it has to be called before they are final, while those of employee 1 already
    // are.
    r.afterEmployee = [](int, int codigo) {
        if (codigo == 2)
            throw Error(QStringLiteral("injected"));
    };
    EXPECT_THROW(runAutomaticMovements(db(), r), Error);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE CODIGO = 2")), 0);
    EXPECT_EQ(value(1, kSpecialMeal), 45.0);
    // The run is simply repeated after the failure: it must add employee 2 and leave employee 1
    // without a second deduction.
    runAutomaticMovements(db(), request());
    EXPECT_EQ(dump(), first);

    c.addMovement(1, 3, 30, 0, 0, 0);
    employee(3);
    // PROCESSADO 'S' is what locks the employee. The ten hours added next would otherwise create a
    // movement and delete his allowance; instead his one old movement stays alone and he is the
    // single entry in passedOver.
    db().exec(QStringLiteral("UPDATE RECMOVIM SET PROCESSADO = 'S' WHERE CODIGO = 3"));
    justification(3, QStringLiteral("502"), 4, 600);
    const AutoReport locked = runAutomaticMovements(db(), request());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE CODIGO = 3")), 1);
    EXPECT_EQ(locked.passedOver.size(), 1U);
}

TEST_F(ClientClockTest, RefusedWriteKeepsTheEmployeesBeforeTheFailingOne)
{
    // With batches of four, employees 1 to 4 form the first batch and 5 and 6 the next. The
    // failing one therefore has others both before and after him.
    for (int codigo = 1; codigo <= 6; ++codigo) {
        employee(codigo);
        justification(codigo, QStringLiteral("500"), 4, 60);
        justification(codigo, QStringLiteral("502"), 5, 45);
    }
    // Reads the table in which the run remembers what the clock changed. It has to stay in step
    // with the movements, so it is compared at the same points as dump().
    const auto records = [&] {
        QStringList out;
        QSqlQuery q =
            db().query(QStringLiteral("SELECT CODIGO, TRSNRO, CRIADO, HORAS, VALOR, DIAS, HORASFIM, VALORFIM, "
                                      "DIASFIM FROM %1 ORDER BY CODIGO, TRSNRO")
                           .arg(kClockRecordTable));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 9; ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    };
    runAutomaticMovements(db(), request());
    // The result of an undisturbed run is the measure for everything below. It is then annulled so
    // that the failing run starts without movements.
    const QStringList first = dump(), firstRecords = records();
    annulMovements(db(), request(), true);

    // Another workstation's movement of employee 3 appears once the run has read the date's:
    // the batch of 1 to 4 is refused, and written again employee by employee.
    AutoRequest r = request();
    r.batchSize = 4;
    // The row inserted has the date, establishment, employee and transaction that the run itself
    // is about to write for employee 3 from his 500 justification. The two collide, and the run
    // ends in a DbError.
    r.afterEmployee = [this](int, int codigo) {
        if (codigo == 2)
            db().exec(
                QStringLiteral("INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, TIPMOV, PROCESSADO, RECNRO) "
                               "VALUES (?, 1, 3, 500, 'A', 'N', 0)"),
                {kDate});
    };
    EXPECT_THROW(runAutomaticMovements(db(), r), DbError);
    // Lines of dump() begin with establishment and employee, so "1|2|" is employee 2. The closing
    // bar keeps a number such as 20 from matching.
    const auto kept = [](const QStringList &rows) {
        QStringList out;
        for (const QString &row : rows)
            if (row.startsWith(QLatin1String("1|1|")) || row.startsWith(QLatin1String("1|2|")))
                out << row;
        return out;
    };
    // The record lines have no establishment in front, hence the shorter prefixes.
    const auto keptRecords = [](const QStringList &rows) {
        QStringList out;
        for (const QString &row : rows)
            if (row.startsWith(QLatin1String("1|")) || row.startsWith(QLatin1String("2|")))
                out << row;
        return out;
    };
    ASSERT_FALSE(kept(first).isEmpty());
    EXPECT_EQ(kept(dump()), kept(first));
    // The whole record table is compared, not a filtered part: employees whose movements were not
    // written must have left no record behind.
    EXPECT_EQ(records(), keptRecords(firstRecords));
    // The single row is the one inserted by the callback; employees 3 to 6 have nothing from the
    // run.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE CODIGO >= 3")), 1);

    // The other workstation's movement gone, a run finishes the rest as a clean one.
    db().exec(QStringLiteral("DELETE FROM RECMOVIM WHERE CODIGO = 3"));
    runAutomaticMovements(db(), request());
    EXPECT_EQ(dump(), first);
    EXPECT_EQ(records(), firstRecords);
}

TEST_F(ClientClockTest, EveryRunLeavesWhatTheClockGivesAsItStands)
{
    employee(1);
    justification(1, QStringLiteral("500"), 4, 60);
    justification(1, QStringLiteral("502"), 5, 45);
    runAutomaticMovements(db(), request());
    const QStringList first = dump();
    // One hour of FJ is one step for each premium, 100 - 2.5 and 80 - 6.25, and days 4 and 5 leave
    // 20 of the 22 days.
    EXPECT_EQ(value(1, kSpecialMeal), 45.0);
    EXPECT_EQ(value(1, kPremium), 97.5);
    EXPECT_EQ(value(1, kQuality), 73.75);
    EXPECT_EQ(value(1, kMeal, "DIAS"), 20.0);

    // The clerk deletes the movements, all or one: the next run gives the same figures.
    const auto remove = [&](int trsnro) { deleteMovement(db(), MovementKey{kDate, 1, 1, trsnro}); };
    // The list includes 500 and 502, the movements made from the clock itself, so the run has to
    // build these again as well as the four adjusted earnings.
    for (int trs : {kSpecialMeal, kPremium, kQuality, kMeal, 500, 502})
        remove(trs);
    runAutomaticMovements(db(), request());
    EXPECT_EQ(dump(), first);
    // With one movement missing, the run must bring it back with its deduction and not take
    // anything more from those still there.
    remove(kPremium);
    runAutomaticMovements(db(), request());
    EXPECT_EQ(dump(), first);

    // A justification added after the first run: its deduction is applied once, however
    // often the run is repeated.
    justification(1, QStringLiteral("500"), 6, 480);
    for (int run = 0; run < 2; ++run) {
        runAutomaticMovements(db(), request());
        EXPECT_FALSE(value(1, kSpecialMeal)) << run;
        EXPECT_EQ(value(1, kPremium), 95.0) << run;
        EXPECT_EQ(value(1, kQuality), 67.5) << run;
        EXPECT_EQ(value(1, kMeal, "DIAS"), 19.0) << run;
        EXPECT_EQ(value(1, 500, "HORAS"), 9.0) << run;
    }

    // The clock's data going back gives the first figures back; none left, the fixed ones.
    db().exec(QStringLiteral("DELETE FROM VESKOR.JUSTIFICACOES WHERE \"TEMPO JUSTIFICADO\" = 480"));
    runAutomaticMovements(db(), request());
    EXPECT_EQ(dump(), first);
    db().exec(QStringLiteral("DELETE FROM VESKOR.JUSTIFICACOES"));
    runAutomaticMovements(db(), request());
    // With no justification left, the fixed earnings stand undiminished and the movements made
    // from the clock are gone.
    EXPECT_EQ(value(1, kSpecialMeal), 50.0);
    EXPECT_EQ(value(1, kPremium), 100.0);
    EXPECT_EQ(value(1, kQuality), 80.0);
    EXPECT_EQ(value(1, kMeal, "DIAS"), 22.0);
    EXPECT_FALSE(value(1, 500));
    EXPECT_FALSE(value(1, 502));

    // Hours added to the clerk's own movement of the code are taken back likewise, and
    // deleting his manual movements forgets them.
    c.addMovement(1, 1, 502, 2, 0, 0);
    justification(1, QStringLiteral("502"), 5, 45);
    runAutomaticMovements(db(), request());
    runAutomaticMovements(db(), request());
    EXPECT_EQ(value(1, 502, "HORAS"), 3.0);
    deleteManualMovements(db(), kDate);
    runAutomaticMovements(db(), request());
    // The clerk's 2 hours went with his movement, so what remains is the clock's 1 hour.
    EXPECT_EQ(value(1, 502, "HORAS"), 1.0);
}

TEST_F(ClientClockTest, ChecksBeforeAnythingIsWritten)
{
    employee(7);
    struct Case
    {
        const char *code;
        QString message;
    };
    const Case cases[] = {
        {"999", QStringLiteral("Transacção Inexistente Func.Nº: 7Trans Nº : 999")},
        {"X1", QStringLiteral("'X1' não é um número inteiro válido")},
    };
    for (const Case &k : cases) {
        db().exec(QStringLiteral("DELETE FROM VESKOR.JUSTIFICACOES"));
        // A valid justification goes along with the bad one. The count of 0 shows that it is not
        // written either, since the codes are checked before the first movement.
        justification(7, QStringLiteral("502"), 4, 60);
        justification(7, QString::fromLatin1(k.code), 5, 60);
        const AutoReport report = runAutomaticMovements(db(), request());
        EXPECT_TRUE(report.stopped) << k.code;
        EXPECT_EQ(report.messages, QStringList{k.message});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM")), 0) << k.code;
    }

    // A window that ends before it starts refuses the date.
    db().exec(QStringLiteral("DELETE FROM VESKOR.JUSTIFICACOES"));
    // 1 February lies before the window's start of 26 February.
    db().exec(QStringLiteral("UPDATE PARGER SET RELP_DATA032 = ?"), {QDate(2024, 2, 1)});
    AutoReport report = runAutomaticMovements(db(), request());
    EXPECT_EQ(report.messages, QStringList{kMsgJanelaRelogio});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM")), 0);

    // REL_CLIENTE 2: the window is checked, no step runs.
    db().exec(QStringLiteral("UPDATE PARGER SET RELP_DATA032 = ?, REL_CLIENTE = 2"), {QDate(2024, 3, 25)});
    // Ten hours would delete the allowance if the steps ran, so the unchanged 50 shows they did
    // not.
    justification(7, QStringLiteral("502"), 4, 600);
    report = runAutomaticMovements(db(), request());
    EXPECT_FALSE(report.stopped);
    EXPECT_FALSE(value(7, 502));
    EXPECT_EQ(value(7, kSpecialMeal), 50.0);
    // The justification can still be read, so it is the setting and not an unreachable clock that
    // keeps it out of the movements.
    EXPECT_EQ(readJustifications(db(), 1, 9999, QDate(2024, 2, 26), QDate(2024, 3, 25)).size(), 1);
}

TEST(ClientClockWithoutAlias, RefusesTheRunWithoutWriting)
{
    // Built without installClock and outside the fixture, so the company has no VESKOR alias.
    PayrollCompany c;
    MessageRecorder messages;
    Database &db = *c.company;
    // The window is a proper one, 1 to 31 March, so the refusal can come from the missing clock
    // alone and not from the date check.
    db.exec(QStringLiteral("UPDATE PARGER SET REL_CLIENTE = 1, RELP_DATA031 = ?, RELP_DATA032 = ?"),
            {QDate(2024, 3, 1), QDate(2024, 3, 31)});
    db.exec(QStringLiteral(
                "INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) VALUES (1, 1, ?, 3, 1, 'S')"),
            {PayrollCompany::kYear});
    c.addEmployee(1, 1, 1000);
    AutoRequest r;
    r.date = r.workingDate = PayrollCompany::kDate;
    r.estabelFrom = r.codigoFrom = 1;
    r.estabelTo = r.codigoTo = 9;
    r.workingYear = PayrollCompany::kYear;
    EXPECT_FALSE(clockReachable(db));
    const AutoReport report = runAutomaticMovements(db, r);
    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(report.messages, QStringList{kMsgSemRelogio});
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM")), 0);
    // Reading directly without the alias gives an empty list rather than an error. The run
    // therefore has to test for the clock itself, or it would take a missing one for a month
    // without absences.
    EXPECT_TRUE(readJustifications(db, 1, 9, QDate(2024, 3, 1), QDate(2024, 3, 31)).isEmpty());
}

} // namespace
} // namespace zz::test
