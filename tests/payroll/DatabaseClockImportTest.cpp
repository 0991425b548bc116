// The database time-clock import over a real ODBC data source: the overtime and
// justification sums, the collection window, what refuses the import, and the runs.
#include "payroll/jobs/DatabaseClockImport.h"
#include "data/DbFailure.h"
#include "data/OperationLock.h"
#include "payroll/store/MovementsStore.h"
#include "platform/Error.h"
#include "tests/payroll/ClockFixture.h"
#include "tests/payroll/ClockSourceFixture.h"
#include "tests/support/ColleagueWrite.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QSqlError>

#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace zz::payroll;
using zz::test::ClockSession;
using zz::test::ClockSourceFile;

namespace {

class DatabaseClock : public ::testing::Test
{
protected:
    ClockSession s;
    ClockSourceFile src;
    const QDate date{2024, 3, 31};
    const QDate day{2024, 3, 5};

    void SetUp() override
    {
        s.addTransaction(30, "A", 16, "EX", 150);
        s.addTransaction(31, "A", 16, "EX", 200);
        s.addTransaction(32, "A", 3, "SA");       // not an overtime transaction
        s.addTransaction(40, "D", 2, "FI");       // absence in hours
        s.addTransaction(41, "A", 2, "OU");       // earning in hours
        s.addTransaction(42, "A", 16, "EX", 125); // night hours
        s.setParameters(QStringLiteral("R"), QString(), {30, 31, 32});
        for (int e : {1, 2, 3, 4})
            s.addEmployee(1, e);
        s.addEmployee(2, 9);
    }
    DatabaseClockRequest request(int from = 1, int to = 99)
    {
        DatabaseClockRequest r;
        r.company = 1;
        r.codigoFrom = from;
        r.codigoTo = to;
        r.date = date;
        r.workingYear = QStringLiteral("2024");
        r.openMonth = 3;
        return r;
    }
    DatabaseClockResult run(int from = 1, int to = 99)
    {
        ClockSource source(QStringLiteral("RelPonto"));
        return importDatabaseClock(s.db(), source, request(from, to));
    }
    // HORAS and PERC of an automatic movement; empty when none.
    QVariantList movement(int codigo, int trsnro)
    {
        QSqlQuery q =
            s.db().query(QStringLiteral("SELECT HORAS, PERC, TIPMOV, IRS_EXTRA FROM RECMOVIM WHERE DATAPROC = ? "
                                        "AND ESTABEL = 1 AND CODIGO = ? AND TRSNRO = ?"),
                         {date, codigo, trsnro});
        if (!q.next())
            return {};
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("A"));
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("S"));
        return {q.value(0).toDouble(), q.value(1).toDouble()};
    }
    // EXTRAS, PERC, JUSTIFICADO_NORMAL, AJUSTIFICAR_NORMAL, JUSTIFICADO_NOCTURNO, DEPARTAMENTO.
    QVariantList work(int codigo, int trsnro, int empresa = 1)
    {
        QSqlQuery q =
            s.db().query(QStringLiteral("SELECT EXTRAS, PERC, JUSTIFICADO_NORMAL, AJUSTIFICAR_NORMAL, "
                                        "JUSTIFICADO_NOCTURNO, DEPARTAMENTO FROM SALRELOGIO WHERE EMPRESA = ? "
                                        "AND CODIGO = ? AND TRSNRO = ?"),
                         {empresa, codigo, trsnro});
        if (!q.next())
            return {};
        return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(),
                q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toInt()};
    }
    int count(const char *table)
    {
        return s.count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table)));
    }
};

} // namespace

TEST_F(DatabaseClock, OvertimeMinutesAreRoundedPerRowAndAddedUp)
{
    src.add(1, day, {90, 20}, QString(), 0, 0, 1.5); // E1 2 h, E2 0 h
    src.add(2, day, {90});                           // two days of 90 minutes: 4 h
    src.add(2, day.addDays(1), {90});
    src.add(3, day, {}, QStringLiteral("40"), 45);                // deduction in hours: 0.75 h
    src.add(3, day.addDays(1), {}, QStringLiteral("41"), 45);     // earning in hours: 0 h
    src.add(4, day, {}, QStringLiteral("40"), 0);                 // no minutes: nothing
    src.add(4, day, {}, QStringLiteral(" 0 "), 30);               // justification 0: none
    src.add(4, day.addDays(2), {30}, QStringLiteral("42"), 0, 3); // night hours: paid with the overtime

    const QByteArray before = src.digest();
    const DatabaseClockResult r = run();
    ASSERT_TRUE(r.refused.isEmpty()) << r.refused.value(0).message.toStdString();
    EXPECT_EQ(r.sourceRows, 8);
    EXPECT_EQ(work(1, 30), (QVariantList{2.0, 150.0, 0.0, 1.5, 0.0, 4}));
    EXPECT_EQ(work(1, 31), (QVariantList{0.0, 200.0, 0.0, 1.5, 0.0, 4}));
    EXPECT_EQ(work(2, 30).value(0), 4.0);
    EXPECT_EQ(work(3, 40).value(2), 0.75);
    EXPECT_EQ(work(3, 41).value(2), 0.75);
    EXPECT_TRUE(work(4, 40).isEmpty());
    EXPECT_EQ(work(4, 30).value(0), 1.0); // 30 minutes round half away from zero
    EXPECT_EQ(work(4, 42), (QVariantList{0.0, 125.0, 0.0, 0.0, 3.0, 4}));
    EXPECT_EQ(r.workRows, 7);

    EXPECT_EQ(movement(1, 30), (QVariantList{2.0, 150.0}));
    EXPECT_EQ(movement(1, 31), (QVariantList{0.0, 200.0}));
    EXPECT_EQ(movement(2, 30), (QVariantList{4.0, 150.0}));
    EXPECT_EQ(movement(3, 40), (QVariantList{0.75, 0.0}));
    EXPECT_EQ(movement(3, 41), (QVariantList{0.0, 0.0}));
    EXPECT_EQ(movement(4, 42), (QVariantList{3.0, 125.0}));
    EXPECT_EQ(r.created, 7);
    // Asked for read-only access, which the test driver ignores: nothing was written there.
    EXPECT_EQ(src.digest(), before);

    // A second run rebuilds the same work rows and adds no movement.
    s.db().exec(QStringLiteral("UPDATE RECMOVIM SET HORAS = 9 WHERE CODIGO = 1 AND TRSNRO = 30"));
    const DatabaseClockResult again = run();
    EXPECT_EQ(again.created, 0);
    EXPECT_EQ(again.leftExisting, 7);
    EXPECT_EQ(work(1, 30), (QVariantList{2.0, 150.0, 0.0, 1.5, 0.0, 4}));
    EXPECT_EQ(count("SALRELOGIO"), 7);
    EXPECT_EQ(movement(1, 30), (QVariantList{9.0, 150.0}));
    EXPECT_EQ(count("RECMOVIM"), 7);
}

TEST_F(DatabaseClock, ARowThatCannotBeTakenIsListedAndTheOthersImported)
{
    src.add(1, day, {90});
    src.add(2, day, {0, 30, 30, 30}, QStringLiteral("30"), 60); // E3 on a transaction that is not overtime
    src.add(3, day, {0, 0, 0, 60});                             // E4 without its parameter
    src.add(4, day, {}, QStringLiteral("77"), 60);              // a justification that does not exist
    src.add(4, day, {}, QStringLiteral("4x"), 60);              // nor a number
    const DatabaseClockResult r = run();
    QStringList messages;
    QList<int> codigos;
    for (const auto &n : r.refused) {
        messages << n.message;
        codigos << n.codigo;
    }
    EXPECT_EQ(messages, (QStringList{QStringLiteral("Transação não é do tipo EXTRA E3, Func Nº : 2"),
                                     QStringLiteral("Não parametrizou as Horas Extras E4, Func Nº : 3"),
                                     QStringLiteral("Transacção Inex., Func Nº : 4"),
                                     QStringLiteral("Justificacao inválido: \"4x\", Func Nº : 4")}));
    EXPECT_EQ(codigos, (QList<int>{2, 3, 4, 4}));
    // The rows in the order read: each refusal names its own.
    ASSERT_EQ(r.refused.size(), 4);
    EXPECT_LT(r.refused[0].line, r.refused[1].line);
    EXPECT_LT(r.refused[2].line, r.refused[3].line);
    // The good row is written; so are the second employee's E2 before the bad column and his
    // justification after it, but not his E4.
    EXPECT_EQ(movement(1, 30).value(0), 2.0);
    EXPECT_EQ(work(2, 31).value(0), 1.0);
    EXPECT_FALSE(work(2, 30).isEmpty());
    EXPECT_EQ(count("RECMOVIM WHERE CODIGO IN (3, 4)"), 0);

    // The message names E1 and E2 with their own spelling; a bad E1 leaves E2 unread.
    s.setParameters(QStringLiteral("R"), QString(), {32, 32, 30});
    src.exec(QStringLiteral("DELETE FROM QARN WHERE Codigo IN (2, 3, 4)"));
    src.add(1, day.addDays(1), {0, 30});
    src.add(1, day.addDays(2), {60, 30});
    const DatabaseClockResult e12 = run();
    ASSERT_EQ(e12.refused.size(), 3);
    EXPECT_EQ(e12.refused[0].message, QStringLiteral("Transacção não é do tipo EXTRA E1, Func Nº : 1"));
    EXPECT_EQ(e12.refused[1].message, QStringLiteral("Transacção não é do tipo EXTRA E2, Func Nº : 1"));
    EXPECT_EQ(e12.refused[2].message, QStringLiteral("Transacção não é do tipo EXTRA E1, Func Nº : 1"));
}

// A figure beyond its column, or a sum beyond what a movement takes, refuses its row: the
// clock's typo never reaches a receipt.
TEST_F(DatabaseClock, ValuesBeyondTheirColumnsRefuseTheirRow)
{
    src.add(1, day, {90});
    src.add(2, day, {2000000000});
    src.add(3, day, {60}, QString(), 0, 0, 7.8e19);
    src.add(4, day, {60}, QString(), 0, 0, 0, 1, 40000);
    src.add(4, day.addDays(1), {}, QStringLiteral("42"), 0, 70000);
    src.add(2, day.addDays(1), {50000000}); // 833,333 hours: the most a movement takes is 999,999
    src.add(2, day.addDays(2), {50000000});
    const DatabaseClockResult r = run();
    QStringList messages;
    for (const QString &text : refusedRowTexts(r.refused))
        messages << text.section(QLatin1Char(','), 1); // the place in the read left out
    messages.sort();
    EXPECT_EQ(messages,
              (QStringList{QStringLiteral(" Func.Nº 2: valor fora dos limites: E1 = 2000000000"),
                           QStringLiteral(" Func.Nº 2: valor fora dos limites: Nº de horas da transacção 30 = 1666666"),
                           QStringLiteral(" Func.Nº 3: valor fora dos limites: A_Justificar = 7,8E+19"),
                           QStringLiteral(" Func.Nº 4: valor fora dos limites: Departamento = 40000"),
                           QStringLiteral(" Func.Nº 4: valor fora dos limites: Justificado_Noturno = 70000")}));
    EXPECT_EQ(movement(1, 30).value(0), 2.0);
    EXPECT_EQ(movement(2, 30).value(0), 833333.0);
    EXPECT_EQ(count("SALRELOGIO WHERE CODIGO IN (3, 4)"), 0);
    EXPECT_EQ(count("RECMOVIM WHERE CODIGO IN (3, 4)"), 0);
}

// The clock's whole numbers are read whole, not cut to the driver's 32 bits: what is past its
// column's limits refuses its row with the value the clock holds.
TEST_F(DatabaseClock, NumbersPastThirtyTwoBitsAreCheckedWhole)
{
    src.add(1, day, {60});
    src.add(1, day.addDays(1), {90});
    src.add(2, day, {0, 60});
    src.add(3, day, {60});
    src.add(3, day.addDays(1), {}, QStringLiteral("40"), 45);
    src.add(4, day, {60});
    src.add(4, day.addDays(1), {60});
    src.exec(QStringLiteral("UPDATE QARN SET E1 = 4294967896 WHERE Codigo = 1 AND E1 = 60"));
    src.exec(QStringLiteral("UPDATE QARN SET E2 = 999999999999999 WHERE Codigo = 2"));
    src.exec(QStringLiteral("UPDATE QARN SET E1 = 1e308 WHERE Codigo = 3 AND Justificacao IS NULL"));
    src.exec(
        QStringLiteral("UPDATE QARN SET Justificado_Normal = 4294967341 WHERE Codigo = 3 AND Justificacao = '40'"));
    src.exec(QStringLiteral("UPDATE QARN SET E1 = -4294967896 WHERE Codigo = 4 AND Dia = ?"),
             {day.toString(Qt::ISODate)});
    src.exec(QStringLiteral("UPDATE QARN SET Departamento = 4294967297 WHERE Codigo = 4 AND Dia <> ?"),
             {day.toString(Qt::ISODate)});
    const DatabaseClockResult r = run();
    QStringList messages;
    for (const QString &text : refusedRowTexts(r.refused))
        messages << text.section(QLatin1Char(','), 1);
    messages.sort();
    EXPECT_EQ(messages.join(u'|').toStdString(),
              (QStringList{QStringLiteral(" Func.Nº 1: valor fora dos limites: E1 = 4294967896"),
                           QStringLiteral(" Func.Nº 2: valor fora dos limites: E2 = 999999999999999"),
                           QStringLiteral(" Func.Nº 3: valor fora dos limites: E1 = 1E+308"),
                           QStringLiteral(" Func.Nº 3: valor fora dos limites: Justificado_Normal = 4294967341"),
                           QStringLiteral(" Func.Nº 4: valor fora dos limites: Departamento = 4294967297"),
                           QStringLiteral(" Func.Nº 4: valor fora dos limites: E1 = -4294967896")})
                  .join(u'|')
                  .toStdString());
    // Only the good row makes a movement.
    EXPECT_EQ(movement(1, 30), (QVariantList{2.0, 150.0}));
    EXPECT_EQ(count("RECMOVIM"), 1);
    EXPECT_EQ(count("SALRELOGIO"), 1);
}

TEST_F(DatabaseClock, OnlyTheMonthsCollectionWindowAndTheCompanyAreTaken)
{
    src.add(1, QDate(2024, 2, 27), {60});
    src.add(1, QDate(2024, 3, 25), {120});
    src.add(1, QDate(2024, 3, 28), {180});
    src.add(1, QDate(2024, 3, 2), {600}, QString(), 0, 0, 0, 2); // another company
    s.db().exec(QStringLiteral("INSERT INTO SALRELOGIO (EMPRESA, CODIGO, TRSNRO, EXTRAS) VALUES (2, 1, 30, 7)"));

    // Without a window: the processing date's month. Both phases are told, the second from 0 %.
    DatabaseClockRequest r = request(1, 99);
    QList<QPair<int, int>> told;
    r.progress = [&told](int phase, int percent) { told.push_back({phase, percent}); };
    ClockSource source(QStringLiteral("RelPonto"));
    EXPECT_TRUE(importDatabaseClock(s.db(), source, r).refused.isEmpty());
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.front().first, 1);
    EXPECT_TRUE(told.contains(QPair<int, int>(2, 0)));
    EXPECT_EQ(told.back(), (QPair<int, int>(2, 100)));
    EXPECT_EQ(work(1, 30).value(0), 5.0);
    // With the window of March: 26 February to 25 March.
    s.db().exec(QStringLiteral("UPDATE PARGER SET RELP_DATA031 = ?, RELP_DATA032 = ? WHERE ANO = '2024'"),
                {QDateTime(QDate(2024, 2, 26), QTime(0, 0)), QDateTime(QDate(2024, 3, 25), QTime(0, 0))});
    EXPECT_EQ(collectionWindow(s.db(), QStringLiteral("2024"), date),
              std::make_pair(QDate(2024, 2, 26), QDate(2024, 3, 25)));
    EXPECT_TRUE(run().refused.isEmpty());
    EXPECT_EQ(work(1, 30).value(0), 3.0);
    EXPECT_EQ(work(1, 30, 2).value(0), 7.0); // the other company's work row stays
}

TEST_F(DatabaseClock, AnEmployeeMissingFromTheHeadOfficeIsListedAndTheOthersImported)
{
    src.add(9, day, {60});
    src.add(1, day, {60});
    src.add(9, day.addDays(1), {0, 0, 30});
    const DatabaseClockResult r = run();
    ASSERT_EQ(r.refused.size(), 2);
    EXPECT_EQ(r.refused[0].message, QStringLiteral("Funcionário Inexistente : 9"));
    EXPECT_EQ(r.refused[0].codigo, 9);
    EXPECT_EQ(movement(1, 30), (QVariantList{1.0, 150.0}));
    EXPECT_EQ(count("RECMOVIM"), 1);
    // The range leaves out who is outside it.
    s.db().exec(QStringLiteral("DELETE FROM RECMOVIM"));
    EXPECT_EQ(run(2, 8).sourceRows, 0);
    EXPECT_EQ(count("RECMOVIM"), 0);
}

TEST_F(DatabaseClock, AnEmployeeAColleagueDeletesMidImportGetsNoMovementAndIsNamed)
{
    src.add(1, day, {60});
    src.add(2, day, {120});
    src.add(3, day, {180});
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted after the import read him" : "no colleague");
        s.db().exec(QStringLiteral("DELETE FROM RECMOVIM"));
        // The employees and the source are read, then the date's movements.
        std::optional<zz::test::ColleagueWrite> colleague;
        if (deleted)
            colleague.emplace(s.inst, QStringLiteral("FROM RECMOVIM WHERE DATAPROC = ? AND ESTABEL = ? ORDER BY"),
                              [](zz::Database &other) { zz::test::deleteEmployee(other, 1, 2); });
        const DatabaseClockResult r = run();
        EXPECT_EQ(movement(1, 30), (QVariantList{1.0, 150.0}));
        EXPECT_EQ(movement(3, 30), (QVariantList{3.0, 150.0}));
        if (!deleted) {
            EXPECT_EQ(movement(2, 30), (QVariantList{2.0, 150.0}));
            EXPECT_EQ(r.created, 3);
            EXPECT_TRUE(r.refused.isEmpty());
            continue;
        }
        ASSERT_TRUE(colleague->done());
        EXPECT_TRUE(movement(2, 30).isEmpty());
        EXPECT_EQ(count("RECMOVIM"), 2);
        EXPECT_EQ(r.created, 2);
        EXPECT_EQ(refusedRowTexts(r.refused), QStringList{QStringLiteral("Func.Nº 2: ") + kMsgFuncionarioEliminado});
    }
}

TEST_F(DatabaseClock, AnUnreachableDataSourceWritesNothing)
{
    src.add(1, day, {60});
    EXPECT_THROW(ClockSource(QStringLiteral("NaoExiste")), zz::Error);
    src.close();
    ASSERT_TRUE(QFile::remove(src.file));
    ASSERT_TRUE(QDir().mkdir(src.file)); // the file is now a folder: the driver cannot open it
    try {
        ClockSource source(QStringLiteral("RelPonto"));
        importDatabaseClock(s.db(), source, request());
        ADD_FAILURE() << "no error";
    } catch (const zz::Error &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(count("SALRELOGIO"), 0);
    EXPECT_EQ(count("RECMOVIM"), 0);
}

TEST_F(DatabaseClock, TheReadIsBounded)
{
    for (int i = 0; i < 5; ++i)
        src.add(1, day.addDays(i), {60});
    ClockSource source(QStringLiteral("RelPonto"));
    DatabaseClockRequest r = request();
    r.limits.items = 4;
    EXPECT_THROW(importDatabaseClock(s.db(), source, r), zz::Error);
    EXPECT_EQ(count("SALRELOGIO"), 0);
}

TEST_F(DatabaseClock, AnUnreadableClockTableIsSaidInWordsAndWritesNothing)
{
    src.add(1, day, {90});
    src.exec(QStringLiteral("DROP TABLE QARN"));
    try {
        run();
        ADD_FAILURE() << "no error";
    } catch (const zz::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro de leitura do relógio de ponto")))
            << e.message().toStdString();
        for (const char *driver : {"no such table", "QODBC", "[SQLite]", "Unable to"})
            EXPECT_FALSE(e.message().contains(QLatin1String(driver), Qt::CaseInsensitive)) << e.message().toStdString();
    }
    EXPECT_EQ(count("SALRELOGIO"), 0);
    EXPECT_EQ(count("RECMOVIM"), 0);
}

// The driver manager loads the data source's driver through the dynamic loader, whose open and
// close are past the process's guard: a driver that names a database the program holds, by its
// path or through a driver of odbcinst.ini, is refused in words before anything loads it, and
// the database keeps its locks.
TEST_F(DatabaseClock, ADriverThatIsAHeldDatabaseIsRefusedBeforeItIsLoaded)
{
    // The clock's file in the middle of a write: SQLite holds it, and its lock.
    src.exec(QStringLiteral("BEGIN"));
    src.exec(QStringLiteral("INSERT INTO QARN (Codigo) VALUES (1)"));
    const quint64 inode = zz::test::inodeOf(src.file);
    ASSERT_TRUE(zz::test::lockedInodes().contains(inode));
    QTemporaryDir odbc;
    const auto write = [](const QString &path, const QString &text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    };
    write(odbc.filePath(QStringLiteral("odbc.ini")),
          QStringLiteral("[PeloCaminho]\nDriver = %1\nDatabase = %1\n\n; por nome\n[PeloNome]\ndriver=Guardado\n")
              .arg(src.file));
    write(odbc.filePath(QStringLiteral("odbcinst.ini")), QStringLiteral("[Guardado]\nDriver=%1\n").arg(src.file));
    const zz::test::ScopedEnv ini("ODBCINI", odbc.filePath(QStringLiteral("odbc.ini")).toUtf8());
    const zz::test::ScopedEnv sysIni("ODBCSYSINI", odbc.path().toUtf8());
    for (const QString &dataSource : {QStringLiteral("PeloCaminho"), QStringLiteral("PeloNome")}) {
        SCOPED_TRACE(dataSource.toStdString());
        try {
            ClockSource source(dataSource);
            ADD_FAILURE() << "opened";
        } catch (const zz::Error &e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("A origem de dados do relógio «%1» não foi aberta: o controlador ODBC que ela "
                                     "indica, %2, é uma base de dados que o programa tem aberta. Peça ao "
                                     "administrador que corrija a sua definição no ODBC (odbc.ini).")
                          .arg(dataSource, src.file));
        }
        EXPECT_TRUE(zz::test::lockedInodes().contains(inode));
    }
    src.exec(QStringLiteral("ROLLBACK"));
}

// A colleague's text import stopped while it holds the movements: this import gives up in a few
// seconds (on SQLite once the engine's busy time has passed), with nothing written.
TEST_F(DatabaseClock, AnImportBesideAStoppedImportIsRefusedInWords)
{
    src.add(1, day, {90});
    const std::unique_ptr<zz::Database> colleague = s.inst.company();
    zz::Transaction held(*colleague);
    lockMovements(*colleague);
    // Without a bounded wait of its own the import would hang here: the test ends it after 30 s.
    s.db().exec(zz::test::usePostgres() ? QStringLiteral("SET lock_timeout = 30000")
                                        : QStringLiteral("PRAGMA busy_timeout = 200"));
    QElapsedTimer took;
    took.start();
    try {
        run();
        ADD_FAILURE() << "imported";
    } catch (const zz::Error &e) {
        EXPECT_EQ(e.message(), zz::test::usePostgres()
                                   ? kMsgMovimentosNoutroPosto
                                   : zz::dbFailureText(zz::DbFailure::Busy, QString(), QSqlError()));
    }
    EXPECT_LT(took.elapsed(), zz::kTableLockWait.count() + 2000);
    held.commit();
    EXPECT_EQ(count("RECMOVIM"), 0);
    EXPECT_EQ(count("SALRELOGIO"), 0);
}
