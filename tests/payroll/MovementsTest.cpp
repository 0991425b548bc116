// Movements as every entry path writes them, their day rows, and the receipt run's view of them.
#include "data/Calendar.h"
#include "data/DbFailure.h"
#include "data/OperationLock.h"
#include "payroll/jobs/AutomaticMovements.h"
#include "payroll/jobs/MovementImport.h"
#include "payroll/jobs/ReceiptRun.h"
#include "payroll/store/MovementsStore.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/spreadsheet/SheetReader.h"
#include "tests/payroll/MovementsFixture.h"
#include "tests/support/ColleagueWrite.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

using namespace zz::payroll;
using zz::test::MovementsFixture;
using zz::test::PayrollCompany;

namespace {

class MovementsTest : public MovementsFixture
{
protected:
    // The clerk saves a movement of employee 1 (transaction 31) on a thread of his own while the
    // colleague's `held` write is open; the colleague commits once the save waits for it (at once on
    // PostgreSQL, after a moment on SQLite). The save's refusal, empty when it stored.
    QString saveBesideACommit(zz::Database &colleague, zz::Transaction &held, const QVariant &clerkPid)
    {
        QString failure;
        std::thread clerk([&] {
            try {
                storeEntry(db, key(1, 31), values(7, 0, 0), kYear);
            } catch (const zz::Error &e) {
                failure = e.message();
            }
        });
        zz::test::untilItWaits(colleague, clerkPid);
        held.commit();
        clerk.join();
        return failure;
    }
};

} // namespace

TEST_F(MovementsTest, PercentageCodesTakeTheTransactionsPercentageAndTheRunValuesThem)
{
    // S = 1000, 40 h a week: hourly value 1000 * 12 / 52 / 40 = 5.769...
    addTransaction(31, "A", 16, "EX", 150);
    addTransaction(32, "A", 21, "EX", 25);
    addEmployee(1, 1, 1000);
    addEmployee(1, 2, 1000);
    addEmployee(1, 3, 1000);
    storeEntry(db, key(1, 31), values(10, 0, 0), kYear);
    EXPECT_DOUBLE_EQ(readMovement(db, key(1, 31))->perc, 150);
    storeEntry(db, key(2, 32), values(2, 0, 0), kYear);
    EXPECT_DOUBLE_EQ(readMovement(db, key(2, 32))->perc, 25);

    // The 10 h of employee 3 come per day (8 + 2); the day rows carry no percentage.
    const EmployeeInfo e = *readEmployee(db, 1, 3);
    ASSERT_DOUBLE_EQ(hoursPerDay(e), 8);
    EXPECT_TRUE(writeDay(db, key(3, 31), 4, QStringLiteral("Trs 31"), 16, 8));
    EXPECT_TRUE(writeDay(db, key(3, 31), 5, QStringLiteral("Trs 31"), 16, 2));
    const DaySums sums = daySums(db, key(3, 31));
    EXPECT_DOUBLE_EQ(sums.horas, 10);
    EXPECT_DOUBLE_EQ(sums.perc, 0);
    storeEntry(db, key(3, 31), values(sums.horas, 0, sums.perc), kYear);

    const RunReport r = runReceipts(db, runRequest());
    EXPECT_TRUE(r.unfinished.empty()) << reportLines(r).join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(lineValue(1, 31), 86.54);
    EXPECT_DOUBLE_EQ(lineValue(2, 32), 63.46);
    EXPECT_DOUBLE_EQ(lineValue(3, 31), 86.54);
}

TEST_F(MovementsTest, AStoredMovementCarriesTheCopiesTheRunNeedsAndATraineeIsPaid)
{
    addEmployee(1, 7, 0, "T");
    c.company->exec(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, VALOR) VALUES (1, 7, 2, 600)"));
    storeEntry(db, key(7, 1), values(0, 0, 0), kYear);
    const MovementRow m = *readMovement(db, key(7, 1));
    EXPECT_EQ(m.tipoFunc, QStringLiteral("T"));
    EXPECT_EQ(m.tipo, QStringLiteral("A"));
    EXPECT_EQ(m.calculo, 7);
    EXPECT_EQ(m.caixa + m.seguro + m.irs + m.sindicato + m.irsExtra, QStringLiteral("SSSSN"));
    EXPECT_EQ(m.tipMov + m.processado, QStringLiteral("MN"));
    EXPECT_EQ(m.mes, 3);
    EXPECT_EQ(m.ano, kYear);
    // Numbers not given are 0, not null: the run and the sums read them.
    EXPECT_EQ(
        c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE RECNRO = 0 AND VALEQUIP = 0 AND DIASUTEIS = 0 "
                               "AND QTD = 0 AND SUBALIM = 0")),
        1);

    const RunReport r = runReceipts(db, runRequest());
    EXPECT_TRUE(r.unfinished.empty()) << reportLines(r).join(u'\n').toStdString();
    EXPECT_DOUBLE_EQ(lineValue(7, 1), 600);
}

TEST_F(MovementsTest, TheEmployeeChecksStopAtTheFirstFailure)
{
    db.exec(QStringLiteral(
        "INSERT INTO SQSSALSTANDARD.SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES (9, 'Despedido', 'D')"));
    addEmployee(1, 1, 1000);
    addEmployee(1, 2, 1000, "L");
    addEmployee(1, 3, 1000);
    addEmployee(1, 4, 1000);
    addEmployee(1, 5, 1000);
    db.exec(QStringLiteral("UPDATE FUNC SET SITEMPRESA = 8 WHERE CODIGO = 3"));
    db.exec(QStringLiteral("UPDATE FUNC SET SITEMPRESA = 9 WHERE CODIGO = 4"));
    db.exec(QStringLiteral("UPDATE FUNC SET APROVADO = 'N' WHERE CODIGO IN (2, 5)"));
    struct Case
    {
        std::optional<int> estabel;
        int codigo;
        const char *message;
    };
    for (const Case &k : std::vector<Case>{
             {std::nullopt, 1, "Funcionário Inexistente !!!"},
             {2, 1, "Funcionário Inexistente !!!"},
             {1, 2, "Funcionário está como Profissional Livre"},
             {1, 3, "Preencha a Situação na Empresa do Funcionário"},
             {1, 4, "Situação na Empresa Inválida, Despedido"},
             {1, 5, "Existem alterações a este funcionário por aprovar"},
             {1, 1, ""},
         })
        EXPECT_EQ(checkEmployee(db, k.estabel, k.codigo), QString::fromUtf8(k.message)) << k.codigo;
}

TEST_F(MovementsTest, EditsKeepTheOriginAndStateAndProcessedMovementsAreRefused)
{
    addEmployee(1, 1, 1000);
    addTransaction(50, "A", 2, "OU");
    // An automatic movement already on a receipt that is not closed yet.
    db.exec(QStringLiteral("INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, TIPMOV, PROCESSADO, MES, RECNRO, "
                           "HORAS, PERC) VALUES (?, 1, 1, 50, 'A', 'N', 3, 12, 1, 7)"),
            {kDate});
    EntryValues v = values(4, 0, 0);
    v.valor = 3.5;
    v.ano = QStringLiteral("2023");
    storeEntry(db, key(1, 50), v, kYear);
    storeEntry(db, key(1, 50), v, kYear);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM")), 1);
    MovementRow m = *readMovement(db, key(1, 50));
    EXPECT_EQ(m.tipMov + m.processado, QStringLiteral("AN"));
    EXPECT_EQ(m.mes, 3);
    EXPECT_EQ(m.recnro, 12);
    EXPECT_DOUBLE_EQ(m.horas, 4);
    EXPECT_DOUBLE_EQ(m.valor, 3.5);
    EXPECT_DOUBLE_EQ(m.perc, 7); // code 2 takes no percentage: left as it was
    EXPECT_EQ(m.ano, QStringLiteral("2023"));
    EXPECT_EQ(m.tipo, QStringLiteral("A"));

    db.exec(QStringLiteral("UPDATE RECMOVIM SET PROCESSADO = 'S'"));
    db.exec(QStringLiteral(
                "INSERT INTO RECMOVIMDET (DATAPROC, ESTABEL, CODIGO, DIA, TRSNRO, HORAS) VALUES (?, 1, 1, 4, 50, 4)"),
            {kDate});
    try {
        storeEntry(db, key(1, 50), values(9, 0, 0), kYear);
        ADD_FAILURE() << "a processed movement was changed";
    } catch (const zz::Error &e) {
        EXPECT_EQ(e.message(), kMsgNaoPodeAlterar);
    }
    try {
        deleteMovement(db, key(1, 50));
        ADD_FAILURE() << "a processed movement was deleted";
    } catch (const zz::Error &e) {
        EXPECT_EQ(e.message(), kMsgNaoPodeEliminar);
    }
    EXPECT_DOUBLE_EQ(readMovement(db, key(1, 50))->horas, 4);
    EXPECT_EQ(dayRows(db, key(1, 50)).size(), 1);

    // Unprocessed again, it goes with its day rows.
    db.exec(QStringLiteral("UPDATE RECMOVIM SET PROCESSADO = ''"));
    EXPECT_TRUE(deleteMovement(db, key(1, 50)));
    EXPECT_FALSE(readMovement(db, key(1, 50)));
    EXPECT_TRUE(dayRows(db, key(1, 50)).isEmpty());
    EXPECT_FALSE(deleteMovement(db, key(1, 50)));
}

TEST_F(MovementsTest, DayRowsFillTheColumnsOfTheirCodeAndSumOnce)
{
    addEmployee(1, 1, 1000);
    // Code 20: the quantity a day comes back as the quantity of the movement.
    EXPECT_TRUE(writeDay(db, key(1, 60), 4, QStringLiteral("Qtd"), 20, 2));
    EXPECT_TRUE(writeDay(db, key(1, 60), 5, QStringLiteral("Qtd"), 20, 9));
    EXPECT_TRUE(writeDay(db, key(1, 60), 5, QStringLiteral("Qtd"), 20, 3)); // overwrites the day
    EXPECT_FALSE(writeDay(db, key(1, 60), 6, QStringLiteral("Qtd"), 20, 0));
    DaySums s = daySums(db, key(1, 60));
    EXPECT_DOUBLE_EQ(s.qtd, 5);
    EXPECT_EQ(dayRows(db, key(1, 60)).size(), 2);

    // Code 19: the days, not the percentage; code 21: hours and days.
    writeDay(db, key(1, 61), 4, QString(), 19, 1);
    writeDay(db, key(1, 62), 4, QString(), 21, 1);
    const DayRow d19 = dayRows(db, key(1, 61)).value(0);
    EXPECT_DOUBLE_EQ(d19.dias, 1);
    EXPECT_DOUBLE_EQ(d19.perc, 0);
    s = daySums(db, key(1, 62));
    EXPECT_DOUBLE_EQ(s.horas, 1);
    EXPECT_DOUBLE_EQ(s.dias, 1);
    EXPECT_DOUBLE_EQ(daySums(db, key(1, 99)).horas, 0);
}

TEST_F(MovementsTest, Code14FillsEveryWorkingDayOfTheMonthAgainAfterADelete)
{
    addEmployee(1, 1, 1000);
    zz::generateCalendarYear(db, kYear, QStringLiteral("SEG")); // 1 January 2024 was a Monday
    db.exec(QStringLiteral("UPDATE CALENDARIO SET TIPODIA = 'FR' WHERE DATA = ?"), {QDate(2024, 3, 29)});
    EXPECT_EQ(fillWorkingDays(db, key(1, 70), QStringLiteral("Mensal"), 8, kYear), 20);
    EXPECT_TRUE(deleteDay(db, key(1, 70), 4));
    EXPECT_EQ(fillWorkingDays(db, key(1, 70), QStringLiteral("Mensal"), 8, kYear), 20);
    const QList<DayRow> rows = dayRows(db, key(1, 70));
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows.first().dia, 1);
    EXPECT_DOUBLE_EQ(rows.first().horas, 8);
    EXPECT_DOUBLE_EQ(daySums(db, key(1, 70)).horas, 160);
    EXPECT_EQ(*calendarDayType(db, QDate(2024, 3, 2), kYear), QStringLiteral("FS"));
    EXPECT_FALSE(calendarDayType(db, QDate(2025, 3, 3), kYear));
}

// A filling by working days, again after a day became a holiday: the rows are the calendar's
// working days, a row's quantity stays (only a quantity code's day writes it), and a year or a
// month the calendar does not hold is told with the rows left as they were.
TEST_F(MovementsTest, FillingByWorkingDaysFollowsTheCalendarAndKeepsTheQuantities)
{
    addEmployee(1, 1, 1000);
    const MovementKey k = key(1, 70);
    // Older rows: a weekday with a quantity, a Saturday the clerk confirmed.
    for (int dia : {4, 9})
        db.exec(QStringLiteral("INSERT INTO RECMOVIMDET (DATAPROC, ESTABEL, CODIGO, DIA, TRSNRO, HORAS, QTD) "
                               "VALUES (?, 1, 1, ?, 70, 1, 3)"),
                {kDate, dia});
    const auto days = [&] {
        QList<int> out;
        for (const DayRow &r : dayRows(db, k))
            out << r.dia;
        return out;
    };
    const QList<int> older = days();
    struct Refusal
    {
        const char *name;
        bool year; // the year's calendar there, without March
        QString message;
    } refusals[] = {
        {"no calendar", false, QStringLiteral("Não existe o Calendário de 2024: os dias úteis não foram preenchidos")},
        {"no March", true,
         QStringLiteral("O Calendário de 2024 não tem os dias de Março: os dias úteis não foram preenchidos")},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        db.exec(QStringLiteral("DELETE FROM CALENDARIO"));
        if (r.year) {
            zz::generateCalendarYear(db, kYear, QStringLiteral("SEG"));
            db.exec(QStringLiteral("DELETE FROM CALENDARIO WHERE DATA >= ? AND DATA < ?"),
                    {QDate(2024, 3, 1), QDate(2024, 4, 1)});
        }
        try {
            fillWorkingDays(db, k, QStringLiteral("Mensal"), 8, kYear);
            ADD_FAILURE() << "filled";
        } catch (const zz::Error &e) {
            EXPECT_EQ(e.message(), r.message);
        }
        EXPECT_EQ(days(), older);
    }

    db.exec(QStringLiteral("DELETE FROM CALENDARIO"));
    zz::generateCalendarYear(db, kYear, QStringLiteral("SEG")); // 1 January 2024 was a Monday
    EXPECT_EQ(fillWorkingDays(db, k, QStringLiteral("Mensal"), 8, kYear), 21);
    db.exec(QStringLiteral("UPDATE CALENDARIO SET TIPODIA = 'FR' WHERE DATA = ?"), {QDate(2024, 3, 29)});
    EXPECT_EQ(fillWorkingDays(db, k, QStringLiteral("Mensal"), 8, kYear), 20);
    QList<int> working;
    for (int d = 1; d <= 31; ++d) {
        const QDate day(2024, 3, d);
        if (day.dayOfWeek() <= 5 && d != 29)
            working << d;
    }
    EXPECT_EQ(days(), working);
    const DaySums sums = daySums(db, k);
    EXPECT_DOUBLE_EQ(sums.horas, 160);
    EXPECT_DOUBLE_EQ(sums.qtd, 3);

    // A day typed over a row with a quantity: an hours code leaves it, the quantity code writes it.
    EXPECT_TRUE(writeDay(db, k, 4, QStringLiteral("Mensal"), 16, 2));
    const DayRow fourth = dayRows(db, k).value(1);
    ASSERT_EQ(fourth.dia, 4);
    EXPECT_DOUBLE_EQ(fourth.horas, 2);
    EXPECT_DOUBLE_EQ(fourth.qtd, 3);
    EXPECT_TRUE(writeDay(db, k, 4, QStringLiteral("Mensal"), 20, 5));
    EXPECT_DOUBLE_EQ(daySums(db, k).qtd, 5);
}

// A colleague's import holds the movements while it writes: a save, a delete, the date's manual
// movements deleted, each waits for it (the busy time on SQLite) rather than being refused.
TEST_F(MovementsTest, AMovementWriteBesideAnImportWaitsForIt)
{
    addTransaction(31, "A", 3, "EX");
    addEmployee(1, 1, 1000);
    const std::unique_ptr<zz::Database> colleague = c.inst.company();
    struct Case
    {
        const char *name;
        std::function<void()> write;
        int left; // movements of employee 1 after it
    } cases[] = {
        {"a new movement", [&] { storeEntry(db, key(1, 31), values(5, 0, 0), kYear); }, 2},
        {"a movement changed", [&] { storeEntry(db, key(1, 1), values(7, 0, 0), kYear); }, 1},
        {"a movement deleted", [&] { deleteMovement(db, key(1, 1)); }, 0},
        {"the date's manual movements deleted", [&] { deleteManualMovements(db, kDate); }, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        db.exec(QStringLiteral("DELETE FROM RECMOVIM"));
        storeEntry(db, key(1, 1), values(1, 0, 0), kYear);
        zz::Transaction held(*colleague);
        lockMovements(*colleague);
        colleague->exec(QStringLiteral("UPDATE RECMOVIM SET HORAS = HORAS + 2"));
        std::thread importing([&] {
            QThread::msleep(500);
            held.commit();
        });
        QString failure;
        try {
            k.write();
        } catch (const zz::Error &e) {
            failure = e.message();
        }
        importing.join();
        EXPECT_EQ(failure, QString());
        EXPECT_EQ(employeeMovements(db, kDate, 1, 1).size(), k.left);
    }
}

// A colleague's import stopped while it holds the movements: a clerk's save, delete,
// annulment or import gives up in a few seconds with the words of the movements being written elsewhere
// (on SQLite once the engine's busy time has passed), and nothing is written.
TEST_F(MovementsTest, AMovementWriteBesideAStoppedImportIsRefusedInWords)
{
    addTransaction(31, "A", 3, "EX");
    addTransaction(32, "A", 3, "EX");
    addEmployee(1, 1, 1000);
    storeEntry(db, key(1, 1), values(1, 0, 0), kYear);
    db.exec(QStringLiteral("UPDATE RECMOVIM SET TIPMOV = 'A', RECNRO = 5"));
    storeEntry(db, key(1, 31), values(2, 0, 0), kYear);
    const auto state = [&] {
        return c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM WHERE CODIGO = 1 AND (TRSNRO = 1 AND HORAS = 1 "
                                      "AND RECNRO = 5 OR TRSNRO = 31 AND HORAS = 2)"));
    };
    ASSERT_EQ(state(), 2);
    zz::payroll::AutoRequest annul;
    annul.date = kDate;
    annul.estabelFrom = 1;
    annul.estabelTo = 9;
    annul.codigoFrom = 1;
    annul.codigoTo = 9999;
    annul.workingYear = kYear;
    zz::spreadsheet::Sheet sheet;
    const QStringList cells{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("32"), QString(),
                            QStringLiteral("5")}; // 5 h of transaction 32 for employee 1
    for (int i = 0; i < cells.size(); ++i)
        sheet.setCell(2, i + 1, cells[i]);
    const ImportRequest sheetImport{kDate, kYear, PayrollCompany::kOpenMonth, QStringLiteral("DEMO"), {}};
    const QString busy = zz::dbFailureText(zz::DbFailure::Busy, QString(), QSqlError());
    struct Case
    {
        const char *name;
        std::function<void()> write;
        QString sqliteRefusal; // the write transaction's own wait on SQLite
    } cases[] = {
        {"a new movement", [&] { storeEntry(db, key(1, 32), values(5, 0, 0), kYear); }, busy},
        {"a movement changed", [&] { storeEntry(db, key(1, 31), values(7, 0, 0), kYear); }, busy},
        {"a movement deleted", [&] { deleteMovement(db, key(1, 31)); }, busy},
        {"the date's receipts annulled", [&] { annulMovements(db, annul, true); }, busy},
        {"the date's manual movements deleted", [&] { deleteManualMovements(db, kDate); }, kMsgMovimentosNoutroPosto},
        {"a sheet of movements imported", [&] { importMovements(db, sheet, sheetImport); }, busy},
    };
    const std::unique_ptr<zz::Database> colleague = c.inst.company();
    // Without a bounded wait of its own the write would hang here: the test ends it after 30 s.
    db.exec(zz::test::usePostgres() ? QStringLiteral("SET lock_timeout = 30000")
                                    : QStringLiteral("PRAGMA busy_timeout = 200"));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        zz::Transaction held(*colleague);
        lockMovements(*colleague);
        QElapsedTimer took;
        took.start();
        QString failure;
        try {
            k.write();
        } catch (const zz::Error &e) {
            failure = e.message();
        }
        EXPECT_EQ(failure, zz::test::usePostgres() ? kMsgMovimentosNoutroPosto : k.sqliteRefusal);
        EXPECT_LT(took.elapsed(), zz::kTableLockWait.count() + 2000);
        EXPECT_EQ(state(), 2);
        EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM")), 2);
    }
    if (zz::test::usePostgres())
        db.exec(QStringLiteral("RESET lock_timeout"));
}

// A colleague deletes the movement the clerk is saving, and commits while the save waits for
// it: on PostgreSQL the save is told the movement went, and writes nothing. On SQLite the save
// waits for the delete before it reads, and stores the movement anew.
TEST_F(MovementsTest, ASaveOfAMovementDeletedMeanwhileSaysItWasDeletedElsewhere)
{
    addTransaction(31, "A", 3, "EX");
    addEmployee(1, 1, 1000);
    storeEntry(db, key(1, 31), values(2, 0, 0), kYear);
    const std::unique_ptr<zz::Database> colleague = c.inst.company();
    const QVariant clerkPid =
        zz::test::usePostgres() ? db.scalar(QStringLiteral("SELECT pg_backend_pid()")) : QVariant();
    zz::Transaction deleting(*colleague);
    ASSERT_EQ(colleague->exec(QStringLiteral("DELETE FROM RECMOVIM WHERE CODIGO = 1 AND TRSNRO = 31")), 1);
    // Commit once the save waits for the deleted row (a moment, on SQLite).
    const QString failure = saveBesideACommit(*colleague, deleting, clerkPid);
    const std::optional<MovementRow> m = readMovement(db, key(1, 31));
    if (zz::test::usePostgres()) {
        EXPECT_EQ(failure, kMsgMovimentoEliminadoNoutroPosto);
        EXPECT_FALSE(m);
    } else {
        EXPECT_EQ(failure, QString());
        ASSERT_TRUE(m);
        EXPECT_DOUBLE_EQ(m->horas, 7);
    }
}

// A colleague deletes the employee while the clerk's new movement is being saved, and commits while
// the save waits for him: the save is told the employee is gone and writes nothing for him.
TEST_F(MovementsTest, ANewMovementOfAnEmployeeDeletedMeanwhileIsNotWritten)
{
    addTransaction(31, "A", 3, "EX");
    addEmployee(1, 1, 1000);
    const std::unique_ptr<zz::Database> colleague = c.inst.company();
    const QVariant clerkPid =
        zz::test::usePostgres() ? db.scalar(QStringLiteral("SELECT pg_backend_pid()")) : QVariant();
    zz::Transaction deleting(*colleague);
    ASSERT_EQ(colleague->exec(QStringLiteral("DELETE FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 1")), 1);
    // Commit once the save waits for the employee (a moment, on SQLite).
    const QString failure = saveBesideACommit(*colleague, deleting, clerkPid);
    EXPECT_EQ(failure, QStringLiteral("Funcionário Inexistente !!!"));
    EXPECT_FALSE(readMovement(db, key(1, 31)));
}
