// The text time-clock import: the movements its lines add to, and what refuses a file
// whole.
#include "payroll/jobs/TextClockImport.h"
#include "data/OperationLock.h"
#include "data/ReadSnapshot.h"
#include "payroll/core/AutomaticMovementsRules.h"
#include "payroll/jobs/AutomaticMovements.h"
#include "payroll/jobs/ReceiptRun.h"
#include "payroll/store/MovementsStore.h"
#include "payroll/store/TextClockImportStore.h"
#include "platform/Crypto.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "tests/payroll/ClockFixture.h"
#include "tests/payroll/PayrollCompany.h"
#include "tests/support/ColleagueWrite.h"
#include "tests/support/TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <optional>
#include <thread>

#include <gtest/gtest.h>

using namespace zz::payroll;
using zz::test::ClockSession;

namespace {

// A line as the exporter writes it: employee, four unused fields, transaction, hours.
QByteArray line(int codigo, int trsnro, int whole, int tenths, char separator = ',')
{
    return QString::asprintf("%08d0101000 X%03d%05d%c%d", codigo, trsnro, whole, separator, tenths).toLatin1();
}

class TextClock : public ::testing::Test
{
protected:
    ClockSession s;
    QTemporaryDir dir;
    const QDate date{2024, 3, 31};

    void SetUp() override
    {
        s.addTransaction(301, "A", 16, "EX", 150);
        s.addTransaction(302, "A", 3, "SA", 0, "S"); // meal-deducting
        s.addTransaction(401, "D", 2, "FI");         // absence in hours
        s.addTransaction(402, "E", 12, "FJ");
        s.addTransaction(403, "D", 1, "FI"); // absence not counted in hours
        for (int e : {1, 2, 3, 4, 5, 15})
            s.addEmployee(1, e);
        s.addEmployee(2, 7);
    }
    QString write(const QList<QByteArray> &lines, const QByteArray &end = "\r\n")
    {
        const QString path = dir.filePath(QStringLiteral("relogio.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QByteArray &l : lines)
            f.write(l + end);
        return path;
    }
    TextClockRequest request(const QString &path)
    {
        TextClockRequest r;
        r.path = path;
        r.date = date;
        r.workingYear = QStringLiteral("2024");
        r.openMonth = 3;
        r.user = QStringLiteral("DEMO");
        return r;
    }
    TextClockResult run(const QList<QByteArray> &lines) { return importTextClock(s.db(), request(write(lines))); }
    // HORAS, SUBALIM, MAPCXADIAS of a movement; empty when there is none.
    QVariantList movement(int codigo, int trsnro)
    {
        QSqlQuery q = s.db().query(QStringLiteral("SELECT HORAS, SUBALIM, MAPCXADIAS FROM RECMOVIM WHERE DATAPROC = ? "
                                                  "AND ESTABEL = 1 AND CODIGO = ? AND TRSNRO = ?"),
                                   {date, codigo, trsnro});
        if (!q.next())
            return {};
        return {q.value(0).toDouble(), q.value(1).toInt(), q.value(2).toInt()};
    }
    int movements() { return s.count(QStringLiteral("SELECT COUNT(*) FROM RECMOVIM")); }
};

} // namespace

TEST_F(TextClock, ALineAddsItsHoursToTheEmployeesManualMovement)
{
    const TextClockResult r = run({line(15, 301, 12, 5)});
    ASSERT_TRUE(r.written());
    EXPECT_EQ(r.created, 1);
    QSqlQuery q = s.db().query(QStringLiteral("SELECT HORAS, TIPMOV, PROCESSADO, MES, ANO, TIPO, CALCULO, IRS_EXTRA, "
                                              "CAIXA, TIPOFUNC, DIAS, VALOR, PERC, MAPCXADIAS, SUBALIM FROM RECMOVIM "
                                              "WHERE ESTABEL = 1 AND CODIGO = 15 AND TRSNRO = 301"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 12.5);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("M"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("N"));
    EXPECT_EQ(q.value(3).toInt(), 3);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("2024"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("A"));
    EXPECT_EQ(q.value(6).toInt(), 16);
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("S")); // the surtax flag of the transaction
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(9).toString(), QStringLiteral("E"));
    // Overtime carries its transaction's percentage.
    EXPECT_EQ(q.value(12).toDouble(), 150);
    for (int i : {10, 11, 13, 14})
        EXPECT_EQ(q.value(i).toDouble(), 0) << i;
}

TEST_F(TextClock, LinesOfOneKeyAccumulateHoursMealDaysAndSocialSecurityDays)
{
    const TextClockResult r = run({
        line(1, 302, 4, 0), line(1, 302, 3, 5), // meal-deducting: 7.5 h, 2 days
        line(2, 401, 4, 0), line(3, 401, 8, 0), // absences of 4, 8, 16 and 20 hours
        line(4, 401, 16, 0), line(5, 402, 20, 0), line(15, 401, 8, 0), line(15, 401, 8, 0), // two 8-hour lines: 2 days
        line(15, 301, 10, 0),                                                               // overtime: no days
        line(0, 301, 5, 0), line(15, 0, 5, 0),                                              // zero fields: ignored
    });
    ASSERT_TRUE(r.written());
    EXPECT_EQ(r.ignored, 2);
    EXPECT_EQ(r.created, 7);
    EXPECT_EQ(movement(1, 302), (QVariantList{7.5, 2, 0}));
    EXPECT_EQ(movement(2, 401), (QVariantList{4.0, 0, 1}));
    EXPECT_EQ(movement(3, 401), (QVariantList{8.0, 0, 1}));
    EXPECT_EQ(movement(4, 401), (QVariantList{16.0, 0, 2}));
    EXPECT_EQ(movement(5, 402), (QVariantList{20.0, 0, 2}));
    EXPECT_EQ(movement(15, 401), (QVariantList{16.0, 0, 2}));
    EXPECT_EQ(movement(15, 301), (QVariantList{10.0, 0, 0}));
    EXPECT_EQ(movements(), 7);
}

TEST_F(TextClock, AnEmployeeAColleagueDeletesMidImportGetsNothingAndIsNamed)
{
    // Employee 2 has a movement the file adds to, and one it makes.
    s.db().exec(QStringLiteral("INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, HORAS, SUBALIM, MAPCXADIAS, "
                               "PROCESSADO, RECNRO, TIPMOV) VALUES (?, 1, 2, 401, 1, 0, 0, 'N', 0, 'M')"),
                {date});
    const QString path = write({line(1, 301, 2, 0), line(2, 301, 3, 0), line(2, 401, 1, 5), line(3, 301, 4, 0)});
    previousImport(s.db(), date, QStringLiteral("-")); // the record table is there
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted after the import read him" : "no colleague");
        s.db().exec(QStringLiteral("DELETE FROM RELPONTOFICHEIRO"));
        s.db().exec(QStringLiteral("DELETE FROM RECMOVIM WHERE TRSNRO = 301"));
        s.db().exec(QStringLiteral("UPDATE RECMOVIM SET HORAS = 1"));
        // The file's lines are checked against the employees, then earlier imports looked for.
        std::optional<zz::test::ColleagueWrite> colleague;
        if (deleted)
            colleague.emplace(s.inst, QStringLiteral("FROM RELPONTOFICHEIRO WHERE DATAPROC"),
                              [](zz::Database &other) { zz::test::deleteEmployee(other, 1, 2); });
        const TextClockResult r = importTextClock(s.db(), request(path));
        ASSERT_TRUE(r.written());
        EXPECT_EQ(movement(1, 301).value(0), 2.0);
        EXPECT_EQ(movement(3, 301).value(0), 4.0);
        if (!deleted) {
            EXPECT_EQ(movement(2, 301).value(0), 3.0);
            EXPECT_EQ(movement(2, 401).value(0), 2.5);
            EXPECT_EQ(r.created, 3);
            EXPECT_TRUE(r.refused.isEmpty());
            continue;
        }
        ASSERT_TRUE(colleague->done());
        EXPECT_TRUE(movement(2, 301).isEmpty());
        EXPECT_EQ(movement(2, 401).value(0), 1.0); // his movement stored before is not added to
        EXPECT_EQ(r.created, 2);
        EXPECT_EQ(r.addedTo, 0);
        const QString gone = QStringLiteral("Func.Nº 2: ") + kMsgFuncionarioEliminado;
        EXPECT_EQ(refusedRowTexts(r.refused),
                  (QStringList{QStringLiteral("Linha 2, ") + gone, QStringLiteral("Linha 3, ") + gone}));
    }
}

TEST_F(TextClock, ABlankLineEndsTheFile)
{
    const TextClockResult r = run({line(1, 301, 1, 0), "", line(2, 301, 1, 0), "not read either"});
    ASSERT_TRUE(r.written());
    EXPECT_EQ(r.lines, 1);
    EXPECT_EQ(movements(), 1);
    EXPECT_TRUE(movement(2, 301).isEmpty());
}

TEST_F(TextClock, AnExistingMovementIsAddedToAndAProcessedOneRefusesItsLines)
{
    s.db().exec(
        QStringLiteral("INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, HORAS, SUBALIM, MAPCXADIAS, "
                       "PROCESSADO, RECNRO, TIPMOV, DESCRED) VALUES (?, 1, 1, 401, 2, 0, 1, 'N', 0, 'M', 'Mantida')"),
        {date});
    TextClockResult r = run({line(1, 401, 8, 0), line(1, 401, 16, 0)});
    ASSERT_TRUE(r.written());
    EXPECT_EQ(r.addedTo, 1);
    EXPECT_EQ(movement(1, 401), (QVariantList{26.0, 0, 4}));
    EXPECT_EQ(s.db().scalar(QStringLiteral("SELECT DESCRED FROM RECMOVIM WHERE CODIGO = 1")).toString(),
              QStringLiteral("Mantida"));

    s.db().exec(QStringLiteral("UPDATE RECMOVIM SET RECNRO = 12 WHERE CODIGO = 1"));
    r = run({line(2, 301, 1, 0), line(1, 401, 8, 0)});
    ASSERT_EQ(r.refused.size(), 1);
    EXPECT_EQ(r.refused[0].line, 2);
    EXPECT_EQ(r.refused[0].message, QStringLiteral("Não Pode Alterar o Movimento, Anule o Processamento"));
    EXPECT_EQ(movement(1, 401), (QVariantList{26.0, 0, 4}));
    EXPECT_FALSE(movement(2, 301).isEmpty());
}

TEST_F(TextClock, EveryBadLineIsListedAndTheGoodOnesWritten)
{
    QByteArray letter = line(2, 301, 12, 5);
    letter[22] = 'O';
    const TextClockResult r = run({line(1, 301, 1, 0), line(3, 403, 8, 0), letter, line(4, 999, 1, 0),
                                   line(5, 301, 1, 0).left(20), line(7, 301, 1, 0), line(1, 302, 2, 0)});
    ASSERT_TRUE(r.written());
    // The employee of establishment 2 only is missing from the head office.
    const std::pair<int, int> expected[] = {{2, 3}, {3, 0}, {4, 4}, {5, 0}, {6, 7}};
    ASSERT_EQ(r.refused.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(r.refused[static_cast<qsizetype>(i)].line, expected[i].first) << i;
        EXPECT_EQ(r.refused[static_cast<qsizetype>(i)].codigo, expected[i].second) << i;
    }
    EXPECT_EQ(r.refused[0].message, QStringLiteral("As Faltas deverão ser contabilizadas em Horas Func.Nº : 3"));
    EXPECT_EQ(r.refused[2].message, QStringLiteral("Transacção Inex., Func Nº : 4"));
    EXPECT_EQ(r.refused[4].message, QStringLiteral("Funcionário Inexistente : 7"));
    EXPECT_EQ(movements(), 2);
    EXPECT_FALSE(movement(1, 301).isEmpty());
    EXPECT_FALSE(movement(1, 302).isEmpty());
}

// Hours add up over the lines of a key; the line that takes the movement past what the entry
// takes is refused, the others of the key are written.
TEST_F(TextClock, TheLineThatTakesAMovementPastItsLimitIsRefused)
{
    s.db().exec(QStringLiteral("INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, HORAS, SUBALIM, MAPCXADIAS, "
                               "PROCESSADO, RECNRO, TIPMOV) VALUES (?, 1, 2, 301, 999990, 0, 0, 'N', 0, 'M')"),
                {date});
    QList<QByteArray> lines;
    for (int i = 0; i < 10; ++i)
        lines << line(1, 301, 99999, 0);
    lines << line(1, 301, 9, 0) << line(1, 301, 0, 1) << line(2, 301, 9, 0) << line(2, 301, 9, 0);
    const TextClockResult r = run(lines);
    ASSERT_TRUE(r.written());
    EXPECT_EQ(refusedRowTexts(r.refused),
              (QStringList{QStringLiteral("Linha 12, Func.Nº 1: valor fora dos limites: Nº de horas do movimento = "
                                          "999999,1"),
                           QStringLiteral("Linha 14, Func.Nº 2: valor fora dos limites: Nº de horas do movimento = "
                                          "1000008")}));
    EXPECT_EQ(movement(1, 301).value(0), 999999.0);
    EXPECT_EQ(movement(2, 301).value(0), 999999.0);
}

// The clerk sees each line's employee field as it is read; a line of employee 0 is passed over.
TEST_F(TextClock, EachLineTellsItsEmployeeField)
{
    TextClockRequest rq = request(write({line(15, 301, 1, 0), line(0, 301, 1, 0), "ABCDEFGH0101000 X301000010,0",
                                         line(3, 301, 1, 0), "", line(4, 301, 1, 0)}));
    QList<std::pair<int, QByteArray>> told;
    rq.reading = [&told](int n, QByteArrayView employee) { told.push_back({n, employee.toByteArray()}); };
    ASSERT_TRUE(importTextClock(s.db(), rq).written());
    const QList<std::pair<int, QByteArray>> expected = {{1, "00000015"}, {3, "ABCDEFGH"}, {4, "00000003"}};
    EXPECT_EQ(told, expected);
}

TEST_F(TextClock, TheSameFileAgainForTheDateIsAskedAbout)
{
    const QString path = write({line(1, 302, 4, 0)});
    TextClockRequest r = request(path);
    int asked = 0;
    PreviousImport seen;
    r.importAgain = [&](const PreviousImport &p) {
        ++asked;
        seen = p;
        return false;
    };
    ASSERT_TRUE(importTextClock(s.db(), r).written());
    EXPECT_EQ(asked, 0);
    const TextClockResult again = importTextClock(s.db(), r);
    EXPECT_TRUE(again.cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(seen.user, QStringLiteral("DEMO"));
    EXPECT_TRUE(seen.when.isValid());
    EXPECT_TRUE(importAgainQuestion(seen).contains(QStringLiteral("por DEMO")));
    EXPECT_EQ(movement(1, 302), (QVariantList{4.0, 1, 0}));

    r.importAgain = [](const PreviousImport &) { return true; };
    ASSERT_TRUE(importTextClock(s.db(), r).written());
    EXPECT_EQ(movement(1, 302), (QVariantList{8.0, 2, 0}));
    // Another file (one byte more) is not the same file.
    write({line(1, 302, 4, 0), line(2, 302, 1, 0)});
    r.importAgain = {};
    EXPECT_TRUE(importTextClock(s.db(), r).written());
}

// A colleague commits while "Importar de novo ?" is open: the import adds to the movements
// as they stand once it is answered, never to one he deleted (its hours lost) or processed.
TEST_F(TextClock, AColleaguesCommitWhileTheQuestionIsOpenIsSeenByTheImport)
{
    const QString path = write({line(1, 401, 8, 0), line(1, 302, 4, 0), line(2, 301, 1, 0)});
    const std::unique_ptr<zz::Database> colleague = s.inst.company();
    struct Case
    {
        const char *name;
        const char *change; // on employee 1's two movements
        int created, addedTo;
        QStringList refused;
    } cases[] = {
        // Deleted: made again with the file's hours.
        {"deleted", "DELETE FROM RECMOVIM WHERE CODIGO = 1", 2, 1, {}},
        {"processed",
         "UPDATE RECMOVIM SET PROCESSADO = 'S' WHERE CODIGO = 1",
         0,
         1,
         {QStringLiteral("Linha 1, Func.Nº 1: Não Pode Alterar o Movimento, Anule o Processamento"),
          QStringLiteral("Linha 2, Func.Nº 1: Não Pode Alterar o Movimento, Anule o Processamento")}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        s.db().exec(QStringLiteral("DELETE FROM RECMOVIM"));
        TextClockRequest r = request(path);
        r.importAgain = [](const PreviousImport &) { return true; };
        ASSERT_TRUE(importTextClock(s.db(), r).written());
        ASSERT_EQ(movement(1, 401), (QVariantList{8.0, 0, 1}));

        int asked = 0;
        r.importAgain = [&](const PreviousImport &) {
            ++asked;
            zz::Transaction t(*colleague);
            colleague->exec(QString::fromLatin1(k.change));
            t.commit();
            return true;
        };
        const TextClockResult again = importTextClock(s.db(), r);
        EXPECT_EQ(asked, 1);
        ASSERT_TRUE(again.written());
        EXPECT_EQ(again.created, k.created);
        EXPECT_EQ(again.addedTo, k.addedTo);
        EXPECT_EQ(refusedRowTexts(again.refused), k.refused);
        // Employee 1's movements hold the file's hours and meal day once; employee 2's twice.
        EXPECT_EQ(movement(1, 401), (QVariantList{8.0, 0, 1}));
        EXPECT_EQ(movement(1, 302), (QVariantList{4.0, 1, 0}));
        EXPECT_EQ(movement(2, 301), (QVariantList{2.0, 0, 0}));
        EXPECT_EQ(movements(), 3);
    }
}

// A movement the import adds to and finds gone (its update matches no row) refuses the
// import whole: nothing is written, nor the file recorded, rather than its hours dropped.
TEST_F(TextClock, AMovementGoneWhenAddedToRefusesTheImport)
{
    zz::Database &db = s.db();
    db.exec(QStringLiteral("INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, HORAS, SUBALIM, MAPCXADIAS, "
                           "PROCESSADO, RECNRO, TIPMOV) VALUES (?, 1, 1, 401, 2, 0, 1, 'N', 0, 'M')"),
            {date});
    // Every update of a movement skipped, as if its row were no longer there.
    if (zz::test::usePostgres()) {
        db.exec(QStringLiteral("CREATE FUNCTION ZZ_SALTA() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN RETURN NULL; END $$"));
        db.exec(QStringLiteral(
            "CREATE TRIGGER ZZ_SALTA BEFORE UPDATE ON RECMOVIM FOR EACH ROW EXECUTE FUNCTION ZZ_SALTA()"));
    } else {
        db.exec(QStringLiteral("CREATE TRIGGER ZZ_SALTA BEFORE UPDATE ON RECMOVIM BEGIN SELECT RAISE(IGNORE); END"));
    }
    TextClockRequest r = request(write({line(2, 301, 1, 0), line(1, 401, 8, 0)}));
    try {
        importTextClock(db, r);
        ADD_FAILURE() << "imported";
    } catch (const zz::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O movimento do Func.Nº 1, transacção 401, deixou de existir durante a "
                                              "importação: não foi importada nenhuma linha"));
    }
    EXPECT_EQ(movements(), 1);
    EXPECT_EQ(movement(1, 401), (QVariantList{2.0, 0, 1}));
    int asked = 0;
    r.importAgain = [&asked](const PreviousImport &) {
        ++asked;
        return false;
    };
    db.exec(QStringLiteral("DROP TRIGGER ZZ_SALTA%1").arg(zz::test::usePostgres() ? " ON RECMOVIM" : ""));
    EXPECT_TRUE(importTextClock(db, r).written());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(movement(1, 401), (QVariantList{10.0, 0, 2}));
}

// Two clerks import the same file at once. The second read no earlier import while the first
// held the movements; once he has them he finds the first's import and is asked, and his No
// writes nothing. Answered Yes about an import recorded since his question, he is asked again.
TEST_F(TextClock, AnImportRecordedWhileTheSecondClerkWaitedIsAskedAbout)
{
    const QString path = write({line(1, 302, 4, 0)});
    QString sha;
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        sha = QString::fromLatin1(zz::sha256(f.readAll()).toHex());
    }
    previousImport(s.db(), date, sha); // the record table is there before the first clerk writes
    const std::unique_ptr<zz::Database> first = s.inst.company();
    // The first clerk's import of the file, up to its commit: the movement and the record.
    const auto importing = [&](const QString &user) {
        lockMovements(*first);
        if (first->exec(QStringLiteral("UPDATE RECMOVIM SET HORAS = HORAS + 4, SUBALIM = SUBALIM + 1 "
                                       "WHERE CODIGO = 1 AND TRSNRO = 302"))
            == 0) {
            MovementRow m = newMovement({date, 1, 1, 302}, *readTransaction(*first, 302), QStringLiteral("E"),
                                        QStringLiteral("2024"));
            m.horas = 4;
            m.subAlim = 1;
            insertMovement(*first, m);
        }
        recordImport(*first, date, sha, user);
    };

    QList<PreviousImport> asked;
    TextClockRequest r = request(path);
    r.importAgain = [&](const PreviousImport &p) {
        asked << p;
        return false;
    };
    {
        zz::Transaction t(*first);
        importing(QStringLiteral("COLEGA"));
        TextClockResult second;
        QString failure;
        std::thread clerk([&] {
            try {
                second = importTextClock(s.db(), r);
            } catch (const zz::Error &e) {
                failure = e.message();
            }
        });
        // Let go once the second clerk waits for the movements (a moment, on SQLite).
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < (zz::test::usePostgres() ? 2000 : 500)
               && (!zz::test::usePostgres()
                   || first->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND database = "
                                                   "(SELECT oid FROM pg_database WHERE datname = current_database())"))
                              .toInt()
                          == 0))
            QThread::msleep(20);
        t.commit();
        clerk.join();
        EXPECT_EQ(failure, QString()) << failure.toStdString();
        EXPECT_TRUE(second.cancelled);
    }
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].user, QStringLiteral("COLEGA"));
    EXPECT_EQ(movement(1, 302), (QVariantList{4.0, 1, 0}));

    // Asked about that import, the second clerk says Yes; meanwhile a third imports the file.
    asked.clear();
    r.importAgain = [&](const PreviousImport &p) {
        asked << p;
        if (asked.size() > 1)
            return false;
        zz::Transaction t(*first);
        importing(QStringLiteral("ANA"));
        t.commit();
        return true;
    };
    EXPECT_TRUE(importTextClock(s.db(), r).cancelled);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].user, QStringLiteral("ANA"));
    EXPECT_EQ(movement(1, 302), (QVariantList{8.0, 2, 0}));
}

// While the automatic movements run at another workstation, and while a colleague holds the
// movements past a few seconds (a transaction left open), the import is refused with nothing
// written; once they let go it goes in.
TEST_F(TextClock, AnImportBesideAnotherWriterOfTheMovementsIsRefusedInWords)
{
    const TextClockRequest r = request(write({line(1, 301, 2, 0)}));
    previousImport(s.db(), date, QStringLiteral("-")); // the record table is there
    const std::unique_ptr<zz::Database> colleague = s.inst.company();
    colleague->exec(
        QStringLiteral("INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, HORAS, PROCESSADO, RECNRO, "
                       "TIPMOV) VALUES (?, 1, 2, 301, 1, 'N', 0, 'M')"),
        {date.addDays(-1)});
    // Each case on its own: what one let in is not there for the next.
    const auto clean = [&] {
        s.db().exec(QStringLiteral("DELETE FROM RELPONTOFICHEIRO"));
        s.db().exec(QStringLiteral("DELETE FROM RECMOVIM WHERE DATAPROC = ?"), {date});
    };
    const auto refused = [&](qint64 longestMs) {
        QElapsedTimer took;
        took.start();
        try {
            importTextClock(s.db(), r);
            ADD_FAILURE() << "imported";
        } catch (const zz::Error &e) {
            EXPECT_EQ(e.message(), kMsgMovimentosNoutroPosto);
        }
        EXPECT_LT(took.elapsed(), longestMs);
        EXPECT_EQ(movements(), 1);
    };
    {
        SCOPED_TRACE("automatic movements");
        clean();
        const zz::OperationLock running(*colleague, kAutoMovementsOperation);
        refused(1000);
    }
    {
        SCOPED_TRACE("a colleague's open transaction on a movement of another date");
        clean();
        // Without a wait of its own the import would hang here: the guard ends it after 30 s. On
        // SQLite the engine's busy time, short here, is the wait.
        s.db().exec(zz::test::usePostgres() ? QStringLiteral("SET lock_timeout = 30000")
                                            : QStringLiteral("PRAGMA busy_timeout = 200"));
        zz::Transaction open(*colleague);
        colleague->exec(QStringLiteral("UPDATE RECMOVIM SET HORAS = 3 WHERE DATAPROC = ?"), {date.addDays(-1)});
        // PostgreSQL gives up after a few seconds, SQLite once its busy timeout has passed.
        refused(zz::test::usePostgres() ? zz::kTableLockWait.count() + 2000 : 1000);
    }
    if (zz::test::usePostgres())
        s.db().exec(QStringLiteral("RESET lock_timeout"));
    // Nor was the file recorded: it goes in without a question.
    EXPECT_EQ(importTextClock(s.db(), r).created, 1);
    EXPECT_EQ(movement(1, 301), (QVariantList{2.0, 0, 0}));
}

// The automatic movements asked for while an import writes the movements are told so, with
// nothing written, and the import goes on.
TEST_F(TextClock, TheAutomaticMovementsBesideAnImportWritingAreToldTheMovementsAreBeingWritten)
{
    const TextClockRequest r = request(write({line(1, 301, 2, 0)}));
    const std::unique_ptr<zz::Database> colleague = s.inst.company();
    AutoRequest run;
    run.date = date;
    run.estabelFrom = 1;
    run.estabelTo = 9;
    run.codigoFrom = 1;
    run.codigoTo = 9999;
    run.workingYear = QStringLiteral("2024");
    QString refusal;
    // The colleague asks for them as the import reads the date's movements under its locks.
    zz::setBeforeRead([&](const QString &statement) {
        if (!refusal.isEmpty()
            || !statement.contains(QStringLiteral("FROM RECMOVIM WHERE DATAPROC = ? AND ESTABEL = ?")))
            return;
        try {
            runAutomaticMovements(*colleague, run);
            refusal = QStringLiteral("ran");
        } catch (const zz::Error &e) {
            refusal = e.message();
        }
    });
    const TextClockResult done = importTextClock(s.db(), r);
    zz::setBeforeRead({});
    EXPECT_EQ(refusal, kMsgMovimentosNoutroPosto);
    EXPECT_EQ(done.created, 1);
    EXPECT_EQ(movements(), 1);
}

// Two clerks' first imports of a company at once both find no record of imported files: the
// table that records them is made once, and the second import goes on as any other.
TEST_F(TextClock, TwoFirstImportsAtOnceMakeTheRecordOfFilesOnce)
{
    const TextClockRequest r = request(write({line(1, 301, 2, 0)}));
    ASSERT_FALSE(s.db().dialect().tableExists(s.db(), QStringLiteral("RELPONTOFICHEIRO")));
    const std::unique_ptr<zz::Database> colleague = s.inst.company();
    // Just as this import makes the table, the colleague's has made it in a transaction it
    // commits a moment later.
    std::optional<zz::Transaction> his;
    std::thread committing;
    zz::setBeforeRead([&](const QString &statement) {
        if (his || !statement.startsWith(QStringLiteral("CREATE TABLE RELPONTOFICHEIRO")))
            return;
        his.emplace(*colleague);
        previousImport(*colleague, date, QStringLiteral("-"));
        committing = std::thread([&] {
            QThread::msleep(300);
            his->commit();
        });
    });
    QString failure;
    TextClockResult done;
    try {
        done = importTextClock(s.db(), r);
    } catch (const zz::Error &e) {
        failure = e.message();
    }
    zz::setBeforeRead({});
    if (committing.joinable())
        committing.join();
    ASSERT_TRUE(his);
    EXPECT_EQ(failure, QString()) << failure.toStdString();
    EXPECT_EQ(done.created, 1);
    EXPECT_EQ(movement(1, 301), (QVariantList{2.0, 0, 0}));
    // Recorded in the colleague's table: importing the file again is asked about.
    QFile f(r.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(previousImport(*colleague, date, QString::fromLatin1(zz::sha256(f.readAll()).toHex())));
}

// A wrong file picked refuses each of its lines: the clerk's list holds them all, the log
// the first ones and how many more.
TEST_F(TextClock, TheLogHoldsTheFirstRefusedLinesAndACount)
{
    QList<QByteArray> lines;
    for (int i = 0; i < 300; ++i)
        lines << QByteArray("Linha de uma folha de cálculo, não do relógio");
    lines.insert(5, line(1, 301, 1, 0));
    QTemporaryDir data;
    zz::test::ScopedEnv home("XDG_DATA_HOME", data.path().toUtf8());
    zz::startLog(QStringLiteral("zazizezi"));
    const TextClockResult r = run(lines);
    zz::stopLog();
    ASSERT_TRUE(r.written());
    EXPECT_EQ(r.refused.size(), 300);
    EXPECT_EQ(r.created, 1);

    QFile f(zz::logFilePath(QStringLiteral("zazizezi")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList log = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList refused = log.filter(QStringLiteral("Importação do Relógio de Ponto (ficheiro)"));
    ASSERT_EQ(refused.size(), zz::payroll::kLoggedRefusedRows + 1) << log.join(QLatin1Char('\n')).toStdString();
    const QStringList texts = refusedRowTexts(r.refused);
    for (int i = 0; i < zz::payroll::kLoggedRefusedRows; ++i)
        EXPECT_TRUE(refused[i].endsWith(QStringLiteral("- linha não importada: ") + texts[i])) << i;
    EXPECT_TRUE(refused.last().endsWith(QStringLiteral("- e mais 280 linha(s) não importada(s)")))
        << refused.last().toStdString();
}

TEST_F(TextClock, FilesBeyondTheLimitsAndBadDatesAreRefusedBeforeReading)
{
    TextClockRequest r = request(write({line(1, 301, 1, 0), line(2, 301, 1, 0), line(3, 301, 1, 0)}));
    r.limits.items = 2;
    EXPECT_THROW(importTextClock(s.db(), r), zz::Error);
    r.limits = zz::ReadLimits();
    r.limits.bytes = 40;
    EXPECT_THROW(importTextClock(s.db(), r), zz::Error);
    r.limits = zz::ReadLimits();
    r.date = QDate(2024, 4, 30);
    EXPECT_THROW(importTextClock(s.db(), r), zz::Error);
    r.date = date;
    r.path = dir.filePath(QStringLiteral("missing.txt"));
    EXPECT_THROW(importTextClock(s.db(), r), zz::Error);
    EXPECT_EQ(movements(), 0);
}

// The receipt pays the overtime the clock brought: hours x hourly wage x the transaction's
// percentage.
TEST(TextClockPay, ImportedOvertimeIsPaidOnTheReceipt)
{
    zz::test::PayrollCompany c;
    zz::MessageRecorder messages;
    zz::Database &db = *c.company;
    db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET PERC = 150 WHERE CODIGO = 30"));
    c.addEmployee(1, 1, 1000);
    c.addMovement(1, 1, 1, 0, 0, 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relogio.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(line(1, 30, 2, 5) + "\r\n");
    f.close();

    TextClockRequest in;
    in.path = path;
    in.date = zz::test::PayrollCompany::kDate;
    in.workingYear = zz::test::PayrollCompany::kYear;
    in.openMonth = zz::test::PayrollCompany::kOpenMonth;
    in.user = QStringLiteral("DEMO");
    const TextClockResult imported = importTextClock(db, in);
    ASSERT_EQ(imported.created, 1);

    RunRequest run;
    run.date = in.date;
    run.workingDays = 22;
    run.estabelFrom = run.estabelTo = 1;
    run.codigoFrom = run.codigoTo = 1;
    run.workingYear = in.workingYear;
    run.workingDate = in.date;
    ASSERT_EQ(runReceipts(db, run).receiptsClosed, 1);
    // 40 hours a week: 1000 x 12 / 2080 = 5,7692 an hour; 2,5 h x 5,7692 x 150 % = 21,63.
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT VALOR FROM RECMOVIM WHERE TRSNRO = 30")).toDouble(), 5.7692);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT ABONO FROM RECIBODET WHERE TRSNRO = 30")).toDouble(), 21.63);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT VALBRUTO FROM RECIBOMAS")).toDouble(), 1021.63);
    EXPECT_EQ(messages.shown, QStringList());
}
