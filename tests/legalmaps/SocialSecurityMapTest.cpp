/*
 * Runs the monthly social security map on a small test company and checks what it leaves behind:
 * the work rows in three MAPACAIXAR tables, the fixed-width file written from them, and the texts
 * of refusals. A test adds employees and receipts, calls run, which stores rows under the user's
 * name, then reads them back or has the file written. The file step is given a user and not a
 * request, so a completed run has to come before it. Later tests let runs overlap, hold a clerk's
 * rows or change a receipt during the reading, and compare with an undisturbed run.
 */
#include "legalmaps/jobs/SocialSecurityMap.h"
#include "data/OperationLock.h"
#include "install/Installer.h"
#include "legalmaps/store/SocialSecurityMapStore.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Paths.h"
#include "tests/legalmaps/SocialSecurityFixture.h"
#include "tests/support/ColleagueWrite.h"
#include "tests/support/FixedLayout.h"
#include "tests/support/HeldUserRows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <latch>
#include <thread>

using namespace zz::legalmaps;
using zz::test::FieldCheck;
using zz::test::matchesLayout;

namespace {

// GoogleTest makes a new object of this class for each test, so the temporary folder is new each
// time as well. The company connection and the add helpers come from the second base; the members
// here start runs and turn work rows into strings, so that a whole table can be compared in one
// expectation.
class SocialSecurityMap : public ::testing::Test, public zz::test::SocialSecurityCompany
{
protected:
    // Establishment 3 and user ANA are the case nearly all tests share. The regime range and the
    // reversal flag are left at the request type's own defaults, and a test that cares about them
    // sets them afterwards.
    SocialSecurityRequest request(int estabel = 3, const QString &user = QStringLiteral("ANA"))
    {
        SocialSecurityRequest rq;
        rq.user = user;
        rq.year = kYear;
        rq.month = kOpenMonth;
        rq.establishment = estabel;
        return rq;
    }
    // A run can be refused in two ways, and callers have to tell them apart. Faults in the data
    // come back in problems with complete() false, while rows held by another session, or a run
    // under way elsewhere, arrive as a zz::Error.
    SocialSecurityRun run(const SocialSecurityRequest &rq) { return runSocialSecurityMap(*company, rq); }
    SocialSecurityRun run() { return run(request()); }

    // Two clerks' runs started together, each on a connection of its own: what each was told
    // (empty when its map was made).
    std::array<QString, 2> runTogether(const SocialSecurityRequest &first, const SocialSecurityRequest &second)
    {
        // The latch counts both threads. Neither run begins until both connections are open, so
        // the time spent connecting does not pull the two runs apart.
        std::latch start(2);
        std::array<QString, 2> failures;
        // The texts are handed back instead of being checked in the thread. An exception that left
        // a thread function would end the whole test program, so a zz::Error is turned into its
        // message here, and an incomplete run into its problems joined by semicolons.
        auto clerk = [&](const SocialSecurityRequest &rq, QString &told) {
            try {
                auto db = inst.company();
                start.arrive_and_wait();
                const SocialSecurityRun r = runSocialSecurityMap(*db, rq);
                if (!r.complete())
                    told = r.problems.join(QLatin1Char(';'));
            } catch (const zz::Error &e) {
                told = e.message();
            }
        };
        // std::thread copies its arguments, so std::ref is needed for the text to land in
        // failures. The two threads write to different elements, which needs no lock as long as
        // the array is read after both joins.
        std::thread a(clerk, std::cref(first), std::ref(failures[0])),
            b(clerk, std::cref(second), std::ref(failures[1]));
        // Both joins must come before the return: the threads hold references to the latch, the
        // lambda and the array, which live in this call.
        a.join();
        b.join();
        return failures;
    }

    // Worker rows of a user: "FUNCNRO|NATREM|DIASTRAB|SINDIA|VALREM|SINREM|TIPBEN|NUMBEN".
    QStringList workers(const QString &user = QStringLiteral("ANA"))
    {
        // Ordering by employee and then nature fixes the sequence, so tests can compare the full
        // list. NATREM has two characters, with a leading blank in values such as " P". Numbers go
        // through toString, which gives 900 or 0.1 without trailing zeros.
        QStringList out;
        QSqlQuery q =
            company->query(QStringLiteral("SELECT FUNCNRO, NATREM, DIASTRAB, SINDIA, VALREM, SINREM, TIPBEN, NUMBEN "
                                          "FROM MAPACAIXAR2 WHERE UTIL = ? ORDER BY FUNCNRO, NATREM"),
                           {user});
        while (q.next()) {
            QStringList f;
            // The bound has to match the number of columns in the SELECT; a column added there
            // without raising it would be left out of the strings unnoticed.
            for (int i = 0; i < 8; ++i)
                f << q.value(i).toString();
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    // Regime rows: "CAIXAPREV|NROREG|VALREM|VALPAGAR" and totals "CAIXAPREV|TOTREM|SINREM|TOTCON|SINCOM|TOTREGS".
    QStringList regimes(const QString &user = QStringLiteral("ANA"))
    {
        QStringList out;
        QSqlQuery q = company->query(QStringLiteral("SELECT CAIXAPREV, NROREG, VALREM, VALPAGAR FROM MAPACAIXAR1 "
                                                    "WHERE UTIL = ? ORDER BY CAIXAPREV"),
                                     {user});
        // The form of arg with several strings replaces the places in one pass, so a percent sign
        // inside a value could not be taken for a later place.
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        return out;
    }
    QStringList totals(const QString &user = QStringLiteral("ANA"))
    {
        QStringList out;
        QSqlQuery q = company->query(QStringLiteral("SELECT CAIXAPREV, TOTREM, SINREM, TOTCON, SINCOM, TOTREGS FROM "
                                                    "MAPACAIXAR3 WHERE UTIL = ? ORDER BY CAIXAPREV"),
                                     {user});
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 6; ++i)
                f << q.value(i).toString();
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }

    // The case of the layout: base salary 1000.00, an absence of 100.00 and 2 days, a subsidy
    // 120.00 with 100.00 exempt.
    void ana()
    {
        // Gives two rows for employee 7. Nature " P" gets 1000 - 100 = 900 and 30 - 2 = 28 days;
        // nature " R" gets 120 - 100 = 20 and no days. At 23.75 + 11 = 34.75 % the regime owes
        // 319.70 on the 920.
        addWorker(3, 7, QStringLiteral("Ana Conceição"));
        const int r = addReceipt(3, 7);
        addLine(r, 1, 1000, 0);
        // The arguments after the transaction code are the earning, the deduction, the days and
        // the exempt part. An absence is therefore a deduction that also carries days.
        addLine(r, 40, 0, 100, 2);
        addLine(r, 50, 120, 0, 0, 100);
        addLine(r, 80, 0, 35); // calculation 23: never on the map
    }

    QTemporaryDir dir;
};

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives a marker text instead of an empty array, so a failed
    // comparison shows whether the file was absent or merely empty.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST_F(SocialSecurityMap, WorkerRowsByNatureWithDaysValuesAndSigns)
{
    // Five employees, each for one rule: 7 is the plain case, 8 has no beneficiary number and a
    // fully exempt subsidy, 9 is of kind "L", 10 belongs to regime 2, and 11 has amounts that
    // cancel out. Just 7 and 8 may reach the rows of regime 1.
    ana();
    addWorker(3, 8, QStringLiteral("Bruno Sem Número"), QString());
    const int b = addReceipt(3, 8);
    addLine(b, 1, 500, 0);
    addLine(b, 50, 100, 0, 0, 100); // all exempt: nothing
    addWorker(3, 9, QStringLiteral("Carla Livre"), QStringLiteral("99988877766"), QDate(1990, 1, 1), 1, "L");
    addLine(addReceipt(3, 9, "E"), 1, 700, 0); // an "L" employee adds nothing
    addWorker(3, 10, QStringLiteral("Duarte Outro Regime"), QStringLiteral("55566677788"), QDate(1970, 2, 3), 2);
    addLine(addReceipt(3, 10), 1, 0.1, 0);
    // The float case: 100.10 - 100.00 - 0.10 leaves no row.
    addWorker(3, 11, QStringLiteral("Eva Zero"));
    company->exec(
        QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, TIPO, CALCULO, NATREM) VALUES (41, 'D', 10, 'F'), "
                       "(42, 'D', 10, 'F')"));
    // All three transactions have nature F, so they meet in one sum. In binary floating point
    // 100.10 - 100.00 - 0.10 leaves about -0.000000000000006, and a plain comparison with zero
    // would keep a row worth nothing.
    const int e = addReceipt(3, 11);
    addLine(e, 30, 100.10, 0);
    addLine(e, 41, 0, 100.00);
    addLine(e, 42, 0, 0.10);

    SocialSecurityRequest rq = request();
    rq.lastRegime = 1;
    // The window shows whose receipt is being read; setting the signs names no one.
    QList<int> read;
    const SocialSecurityRun r = runSocialSecurityMap(*company, rq, [&read](int phase, int, int employee) {
        if (phase == 0 || employee != 0)
            read << employee;
    });
    ASSERT_TRUE(r.complete()) << r.problems.join(QLatin1Char('\n')).toStdString();
    // std::unique drops neighbouring repeats only, hence the sort before it. The check is about
    // whose receipts were read, not about their order or how often an employee was announced.
    // Employees 9 and 10 are in the list although they add no row here: they are left out after
    // the reading, not before it.
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    EXPECT_EQ(read, (QList<int>{7, 8, 9, 10, 11}));
    // An empty beneficiary number changes two columns: TIPBEN becomes 02 instead of 01, and NUMBEN
    // is filled with nine zeros. Bruno has no " R" row, as his 100 is wholly exempt.
    EXPECT_EQ(workers(), (QStringList{QStringLiteral("7| P|28|0|900|0|01|11122233344"),
                                      QStringLiteral("7| R|0|0|20|0|01|11122233344"),
                                      QStringLiteral("8| P|30|0|500|0|02|000000000")}));
    // The sum is 900 + 20 + 500 = 1420 over three rows, and 1420 x 34.75 % = 493.45. The count is
    // of worker rows, not of people: employee 7 counts twice.
    EXPECT_EQ(regimes(), QStringList{QStringLiteral("1|3|1420|493.45")});
    EXPECT_EQ(totals(), QStringList{QStringLiteral("1|1420|0|493.45|0|3")});

    // The other regime alone, and a rate of 0: nothing to pay.
    rq.firstRegime = rq.lastRegime = 2;
    // The second run replaces the user's earlier rows, so regime 1 is gone from the result and not
    // merely joined by regime 2.
    ASSERT_TRUE(run(rq).complete());
    EXPECT_EQ(regimes(), QStringList{QStringLiteral("2|1|0.1|0")});
}

TEST_F(SocialSecurityMap, ReversalSignsEverythingAndARegimeWithoutWorkersHasNoRows)
{
    ana();
    SocialSecurityRequest rq = request();
    rq.reversal = true;
    ASSERT_TRUE(run(rq).complete());
    // A reversal leaves the amounts unsigned and puts the minus in the sign columns. This holds
    // for a zero as well: the " R" row has 0 days and still carries a "-" for them.
    EXPECT_EQ(workers(), (QStringList{QStringLiteral("7| P|28|-|900|-|01|11122233344"),
                                      QStringLiteral("7| R|0|-|20|-|01|11122233344")}));
    EXPECT_EQ(totals(), QStringList{QStringLiteral("1|920|-|319.7|-|2")});
    EXPECT_EQ(regimes().size(), 1); // regime 2 has no workers
}

TEST_F(SocialSecurityMap, AnyMissingRowWritesNothingAndListsEachProblemOnce)
{
    // The first run has to succeed, so that there are rows to lose. With an empty table
    // beforehand, the last expectation could not tell rows left alone from rows deleted.
    ana();
    ASSERT_TRUE(run().complete());
    const QStringList before = workers();
    addWorker(3, 20, QStringLiteral("Sem Situação"), QStringLiteral("1"), QDate(1980, 1, 1), 1, "E", 99);
    addLine(addReceipt(3, 20), 1, 10, 0);
    // Two more receipts for employee 7 use the unknown transaction 99, which must still give a
    // single problem. Regime 3 gets no worker and adds no problem at all.
    const int r = addReceipt(3, 7, "E", kOpenMonth, 15);
    addLine(r, 99, 5, 0);
    addLine(addReceipt(3, 7, "E", kOpenMonth, 16), 99, 6, 0);
    addReceipt(3, 21); // no such employee
    company->exec(
        QStringLiteral("INSERT INTO SQSSALSTANDARD.CAIXAPREV (CODIGO, PRCDESCEMPR, PRCDESCFUNC) VALUES (3, 1, 1)"));

    const SocialSecurityRun failed = run();
    // The problems come out in the order of employees 7, 20, 21, although the receipt of 20 was
    // added before the two with transaction 99. The run goes on after the first problem, so the
    // clerk gets the full list at once.
    EXPECT_EQ(failed.problems, (QStringList{QStringLiteral("Transacção Inexistente 99"),
                                            QStringLiteral("Situação na Empresa Invalida, Func.Nº 20"),
                                            QStringLiteral("Funcionário Inexistente 21")}));
    EXPECT_EQ(workers(), before);
}

TEST_F(SocialSecurityMap, TwoClerksEachSeeOnlyTheirOwnRows)
{
    addEstablishment(1, QStringLiteral("11111111111"), QStringLiteral("111111111"));
    addEstablishment(2, QStringLiteral("22222222222"), QStringLiteral("222222222"));
    addWorker(1, 1, QStringLiteral("Um"));
    addWorker(2, 2, QStringLiteral("Dois"));
    addLine(addReceipt(1, 1), 1, 100, 0);
    addLine(addReceipt(2, 2), 1, 200, 0);
    ASSERT_TRUE(run(request(1, QStringLiteral("ANA"))).complete());
    ASSERT_TRUE(run(request(2, QStringLiteral("RUI"))).complete());
    // Running ANA a second time, after RUI, shows that replacing her rows takes none of his away
    // and does not double her own.
    ASSERT_TRUE(run(request(1, QStringLiteral("ANA"))).complete());
    EXPECT_EQ(workers(QStringLiteral("ANA")), QStringList{QStringLiteral("1| P|30|0|100|0|01|11122233344")});
    EXPECT_EQ(workers(QStringLiteral("RUI")), QStringList{QStringLiteral("2| P|30|0|200|0|01|11122233344")});

    const QString a = dir.filePath(QStringLiteral("ana.txt"));
    const QString b = dir.filePath(QStringLiteral("rui.txt"));
    writeSocialSecurityFile(*company, QStringLiteral("ANA"), a);
    writeSocialSecurityFile(*company, QStringLiteral("RUI"), b);
    EXPECT_EQ(zz::readFixedWidthFile(a).at(1).mid(2, 11), QStringLiteral("11111111111"));
    EXPECT_EQ(zz::readFixedWidthFile(b).at(1).mid(2, 11), QStringLiteral("22222222222"));
}

TEST_F(SocialSecurityMap, FileFollowsTheLayoutFieldByField)
{
    ana();
    addWorker(3, 8, QStringLiteral("Bruno"), QString(), QDate(2001, 12, 25));
    addLine(addReceipt(3, 8), 1, 1234.56, 0);
    ASSERT_TRUE(run().complete());
    const QString path = dir.filePath(QStringLiteral("cxa.txt"));
    // Six records: one R0, one R1, three R2 for the worker rows and one R3 for the regime's
    // totals. The return value counts all of them, not just the workers.
    EXPECT_EQ(writeSocialSecurityFile(*company, QStringLiteral("ANA"), path), 6);
    const QStringList lines = zz::readFixedWidthFile(path);
    ASSERT_EQ(lines.size(), 6);
    for (const QString &l : lines)
        EXPECT_EQ(l.size(), 118) << l.toStdString();
    // Rows in name order: Ana's two natures, then Bruno.
    EXPECT_TRUE(
        matchesLayout(lines, {
                                 {0, "tipo", 1, 12, QStringLiteral("R0RC4008  01")},
                                 {0, "resto", 13, 106, QString(106, QLatin1Char(' '))},
                                 {1, "tipo", 1, 2, QStringLiteral("R1")},
                                 {1, "NUMCONT", 3, 11, QStringLiteral("12345678901")},
                                 {1, "ESTABEL", 14, 4, QStringLiteral("0003")},
                                 {1, "NIF", 18, 9, QStringLiteral("500000000")},
                                 {1, "RAZSOC", 27, 66, QStringLiteral("Empresa Exemplo, Lda").leftJustified(66)},
                                 {1, "ANOREM", 93, 4, QStringLiteral("2024")},
                                 {1, "MESREM", 97, 2, QStringLiteral("03")},
                                 {1, "brancos", 99, 20, QString(20, QLatin1Char(' '))},
                                 {2, "tipo", 1, 2, QStringLiteral("R2")},
                                 {2, "NUMCONT", 3, 11, QStringLiteral("12345678901")},
                                 {2, "ESTABEL", 14, 4, QStringLiteral("0003")},
                                 {2, "NUMBEN", 18, 11, QStringLiteral("11122233344")},
                                 {2, "NOMEBEN", 29, 60, QStringLiteral("Ana Conceição").leftJustified(60)},
                                 {2, "nascimento", 89, 8, QStringLiteral("19800704")},
                                 {2, "ANOREM", 97, 6, QStringLiteral("202403")},
                                 {2, "DIASTRAB", 103, 3, QStringLiteral("280")},
                                 {2, "SINDIA", 106, 1, QStringLiteral("0")},
                                 {2, "NATREM", 107, 2, QStringLiteral(" P")},
                                 {2, "VALREM", 109, 9, QStringLiteral("000090000")},
                                 {2, "SINREM", 118, 1, QStringLiteral("0")},
                                 {3, "DIASTRAB", 103, 3, QStringLiteral("000")},
                                 {3, "NATREM", 107, 2, QStringLiteral(" R")},
                                 {3, "VALREM", 109, 9, QStringLiteral("000002000")},
                                 {4, "NUMBEN", 18, 11, QStringLiteral("000000000  ")},
                                 {4, "nascimento", 89, 8, QStringLiteral("20011225")},
                                 {4, "VALREM", 109, 9, QStringLiteral("000123456")},
                                 {5, "tipo", 1, 2, QStringLiteral("R3")},
                                 {5, "NUMCONT", 3, 11, QStringLiteral("12345678901")},
                                 {5, "ESTABEL", 14, 4, QStringLiteral("0003")},
                                 {5, "noves", 18, 11, QStringLiteral("99999999999")},
                                 {5, "TOTREM", 29, 14, QStringLiteral("00000000215456")},
                                 {5, "SINREM", 43, 1, QStringLiteral("0")},
                                 {5, "TOTCON", 44, 12, QStringLiteral("000000074871")},
                                 {5, "SINCOM", 56, 1, QStringLiteral("0")},
                                 {5, "TAXA", 57, 4, QStringLiteral("3475")},
                                 {5, "TOTREGS", 61, 6, QStringLiteral("000003")},
                                 {5, "brancos", 67, 52, QString(52, QLatin1Char(' '))},
                             }));
    // Windows-1252 with CR LF, byte for byte.
    const QByteArray bytes = readAll(path);
    // The raw bytes are read here since the decoded lines above no longer show line ends or
    // encoding. In the next check the hex escapes end where they should because "o" is not a hex
    // digit; a letter from a to f there would be taken into the escape.
    EXPECT_EQ(bytes.count("\r\n"), 6);
    EXPECT_TRUE(bytes.contains("Ana Concei\xE7\xE3o "));
}

TEST_F(SocialSecurityMap, GoldenFileOfOneRegimeAndItsTotals)
{
    ana();
    ASSERT_TRUE(run().complete());
    const QString path = dir.filePath(QStringLiteral("cxa.txt"));
    writeSocialSecurityFile(*company, QStringLiteral("ANA"), path);
    // The comparison covers padding, encoding and line ends, so an intended change of the layout
    // needs the stored file changed with it. ZZ_TEST_FIXTURES has to expand to a string literal,
    // as it is joined to the file name at compile time.
    EXPECT_EQ(readAll(path), readAll(QStringLiteral(ZZ_TEST_FIXTURES "/seguranca-social.txt")));
}

TEST_F(SocialSecurityMap, NegativeTotalsAndOtherRates)
{
    addWorker(3, 7, QStringLiteral("Ana"));
    // An absence with no salary to take it from makes the sum -50.00. The file has no negative
    // digits: it holds 000005000 with "-" in the sign column. At a rate of 11 % the contribution
    // is 5.50, written 000000000550, and it has a sign of its own.
    addLine(addReceipt(3, 7), 40, 0, 50, 0);
    company->exec(
        QStringLiteral("UPDATE SQSSALSTANDARD.CAIXAPREV SET PRCDESCEMPR = 11, PRCDESCFUNC = 0 WHERE CODIGO = 1"));
    ASSERT_TRUE(run().complete());
    const QString path = dir.filePath(QStringLiteral("cxa.txt"));
    writeSocialSecurityFile(*company, QStringLiteral("ANA"), path);
    const QStringList lines = zz::readFixedWidthFile(path);
    EXPECT_TRUE(matchesLayout(lines, {
                                         {2, "SINREM", 118, 1, QStringLiteral("-")},
                                         {2, "VALREM", 109, 9, QStringLiteral("000005000")},
                                         {3, "TOTREM", 29, 14, QStringLiteral("00000000005000")},
                                         {3, "SINREM", 43, 1, QStringLiteral("-")},
                                         {3, "TOTCON", 44, 12, QStringLiteral("000000000550")},
                                         {3, "SINCOM", 56, 1, QStringLiteral("-")},
                                         {3, "TAXA", 57, 4, QStringLiteral("1100")},
                                     }));
}

TEST_F(SocialSecurityMap, AValueTheFileCannotHoldKeepsThePreviousFile)
{
    const QString path = dir.filePath(QStringLiteral("cxa.txt"));
    // In each case the map itself can be made and one field of the file cannot take its value. The
    // setUp function spoils that one value, and field is the text the error must contain so that
    // the clerk knows what to correct.
    struct Case
    {
        const char *name;
        std::function<void(SocialSecurityMap &)> setUp;
        const char *field;
    } cases[] = {
        {"establishment 10000",
         [](SocialSecurityMap &t) {
             t.addEstablishment(10000, QStringLiteral("12345678901"), QStringLiteral("500000000"));
             t.addWorker(10000, 1, QStringLiteral("Ana"));
             t.addLine(t.addReceipt(10000, 1), 1, 10, 0);
         },
         "campo ESTABEL"},
        {"employer number of 10 characters",
         [](SocialSecurityMap &t) {
             t.company->exec(QStringLiteral("UPDATE ESTABEL SET BENEFICIARIO = '1234567890' WHERE CODIGO = 3"));
             t.addWorker(3, 1, QStringLiteral("Ana"));
             t.addLine(t.addReceipt(3, 1), 1, 10, 0);
         },
         "campo NUMCONT"},
        {"rate 12.345",
         [](SocialSecurityMap &t) {
             t.company->exec(QStringLiteral(
                 "UPDATE SQSSALSTANDARD.CAIXAPREV SET PRCDESCEMPR = 12.345, PRCDESCFUNC = 0 WHERE CODIGO = 1"));
             t.addWorker(3, 1, QStringLiteral("Ana"));
             t.addLine(t.addReceipt(3, 1), 1, 10, 0);
         },
         "campo TAXA"},
        {"no birth date",
         [](SocialSecurityMap &t) {
             t.addWorker(3, 1, QStringLiteral("Ana"), QStringLiteral("1"), QDate());
             t.addLine(t.addReceipt(3, 1), 1, 10, 0);
         },
         "campo ANONASC"},
        {"a name outside Windows-1252",
         [](SocialSecurityMap &t) {
             t.addWorker(3, 1, QStringLiteral("Łucja"));
             t.addLine(t.addReceipt(3, 1), 1, 10, 0);
         },
         "campo NOMEBEN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so what an earlier one changed is put back first: lines,
        // then receipts, then employees, then the employer's number and the rates. Establishment
        // 10000 stays behind, which does no harm because the other cases ask for 3.
        company->exec(QStringLiteral("DELETE FROM RECIBODET"));
        company->exec(QStringLiteral("DELETE FROM RECIBOMAS"));
        company->exec(QStringLiteral("DELETE FROM FUNC"));
        company->exec(QStringLiteral("UPDATE ESTABEL SET BENEFICIARIO = '12345678901' WHERE CODIGO = 3"));
        company->exec(QStringLiteral("UPDATE SQSSALSTANDARD.CAIXAPREV SET PRCDESCEMPR = 23.75, PRCDESCFUNC = 11 "
                                     "WHERE CODIGO = 1"));
        {
            // The inner block closes the file, and so flushes it, before the writer is called.
            // Without the text flag the CR LF goes to disk as it stands.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("ficheiro anterior\r\n");
        }
        c.setUp(*this);
        // The establishment follows from the start of the case's name, so renaming that case would
        // silently send its run to establishment 3.
        const int estabel = QString::fromLatin1(c.name).startsWith(QLatin1String("establishment")) ? 10000 : 3;
        // The run must succeed: these limits belong to the file and not to the map. An employer
        // number that is too short passes here, whereas one that is too long is refused by the run
        // itself.
        ASSERT_TRUE(run(request(estabel)).complete());
        try {
            writeSocialSecurityFile(*company, QStringLiteral("ANA"), path);
            ADD_FAILURE() << "written";
        } catch (const zz::Error &e) {
            EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.field))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("Registo R"))) << e.message().toStdString();
        }
        // Two things must hold after a refusal: the old content is unchanged, and nothing
        // half-written lies beside it. Hidden files are listed too, as a temporary file could be
        // one.
        EXPECT_EQ(readAll(path), QByteArray("ficheiro anterior\r\n"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("cxa.txt")});
    }

    // A folder where the file cannot go, and a path the parameters do not hold; a missing folder
    // is said in words.
    const QString missing = dir.filePath(QStringLiteral("falta"));
    try {
        writeSocialSecurityFile(*company, QStringLiteral("ANA"), missing + QStringLiteral("/cxa.txt"));
        ADD_FAILURE() << "written";
    } catch (const zz::Error &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("a pasta %1 não existe").arg(missing)))
            << e.message().toStdString();
    }
    EXPECT_THROW(socialSecurityFilePath(*company, kYear), zz::Error);
    // The stored path is in Windows form and is mapped to a place on this machine, so just the end
    // is checked. The spelling of the file name, capitals included, has to survive the mapping.
    company->exec(QStringLiteral("UPDATE PARGER SET PATHCXAPREV = 'C:\\Qarn\\Cxa.Txt' WHERE ANO = ?"), {kYear});
    EXPECT_TRUE(socialSecurityFilePath(*company, kYear).endsWith(QStringLiteral("/Cxa.Txt")));
}

TEST_F(SocialSecurityMap, TheFileNeverGoesOverAFileTheProgramDidNotWrite)
{
    // Stored paths are resolved against this variable. With it set to the installation's root,
    // C:\Qarn\Outro.txt means Outro.txt in that root, which is the foreign file made below.
    zz::test::ScopedEnv root("VELQUARISEN_ROOT", inst.root().toUtf8());
    ana();
    ASSERT_TRUE(run().complete());
    const QString database = inst.root() + QStringLiteral("/Dados/") + zz::kDemoCompanyAlias + QStringLiteral(".db");
    const QString foreign = inst.root() + QStringLiteral("/Outro.txt");
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("de outro programa\r\n");
    }
    const QByteArray databaseBefore = zz::test::fileStamp(database);
    // The first two and the last are files that exist before the writing; the other two are new
    // names in the folders Programas and Dados. Those folders are refused even when there is
    // nothing to overwrite.
    const QString refused[] = {
        QStringLiteral("X:\\Dados\\%1.db").arg(zz::kDemoCompanyAlias),
        QStringLiteral("X:\\Programas\\Aliases.ini"),
        QStringLiteral("C:\\Qarn\\Programas\\Novo.txt"),
        QStringLiteral("C:\\Qarn\\Dados\\Novo.txt"),
        QStringLiteral("C:\\Qarn\\Outro.txt"),
    };
    for (const QString &stored : refused) {
        SCOPED_TRACE(stored.toStdString());
        company->exec(QStringLiteral("UPDATE PARGER SET PATHCXAPREV = ? WHERE ANO = ?"), {stored, kYear});
        try {
            // Finding the path and writing the file stand in the same try, so the test does not
            // fix which of them refuses. It does fix the message, which has to name both the
            // parameter and the mapped path.
            writeSocialSecurityFile(*company, QStringLiteral("ANA"), socialSecurityFilePath(*company, kYear));
            ADD_FAILURE() << "written";
        } catch (const zz::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("PATHCXAPREV"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(zz::mapSystemPath(stored))) << e.message().toStdString();
        }
    }
    EXPECT_EQ(readAll(foreign), QByteArray("de outro programa\r\n"));
    EXPECT_FALSE(QFile::exists(inst.root() + QStringLiteral("/Programas/Novo.txt")));
    if (!zz::test::usePostgres()) {
        EXPECT_EQ(zz::test::fileStamp(database), databaseBefore);
    }
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM ESTABEL WHERE CODIGO = 3")).toInt(), 1);

    // A file of its own, the program writes again; a new one anywhere else under the root too.
    for (const char *stored :
         {"C:\\Velquarisen\\SegSocial.Txt", "C:\\Velquarisen\\SegSocial.Txt", "C:\\Qarn\\B\\Cxa.txt"}) {
        company->exec(QStringLiteral("UPDATE PARGER SET PATHCXAPREV = ? WHERE ANO = ?"),
                      {QString::fromLatin1(stored), kYear});
        QDir().mkpath(inst.root() + QStringLiteral("/B"));
        const QString path = socialSecurityFilePath(*company, kYear);
        EXPECT_GT(writeSocialSecurityFile(*company, QStringLiteral("ANA"), path), 0) << stored;
    }
}

TEST_F(SocialSecurityMap, TwoClerksAtOnceBothFinishOneAfterTheOther)
{
    addEstablishment(1, QStringLiteral("11111111111"), QStringLiteral("111111111"));
    addWorker(1, 1, QStringLiteral("Um"));
    addLine(addReceipt(1, 1), 1, 100, 0);
    ana();
    ASSERT_TRUE(run().complete());
    ASSERT_TRUE(run(request(1, QStringLiteral("RUI"))).complete());
    // The rows of two runs made one after the other are the measure for the trials. They must not
    // be empty, or a trial that lost them would still compare equal.
    const QStringList anaRows = workers(QStringLiteral("ANA"));
    const QStringList ruiRows = workers(QStringLiteral("RUI"));
    ASSERT_FALSE(anaRows.isEmpty());
    // Both clerks start together, each on a connection of its own, twelve times over.
    for (int trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(trial);
        const std::array<QString, 2> failures = runTogether(request(3), request(1, QStringLiteral("RUI")));
        EXPECT_EQ(failures[0], QString());
        EXPECT_EQ(failures[1], QString());
        EXPECT_EQ(workers(QStringLiteral("ANA")), anaRows);
        EXPECT_EQ(workers(QStringLiteral("RUI")), ruiRows);
    }
}

// The same clerk twice at once (two windows, or two workstations with one user): the second
// run waits for the first, or is told the run is under way elsewhere; never a duplicate key.
TEST_F(SocialSecurityMap, OneClerkTwiceAtOnceEndsWithOneMap)
{
    ana();
    // Sixty more workers make a run longer, so two runs have more time to overlap. Ana gives two
    // rows and the others one each, 62 in all, which meets the lower bound of 61 checked below.
    for (int codigo = 100; codigo < 160; ++codigo) {
        addWorker(3, codigo, QStringLiteral("Trabalhador %1").arg(codigo));
        addLine(addReceipt(3, codigo), 1, 500 + codigo, 0);
    }
    ASSERT_TRUE(run().complete());
    const QStringList alone = workers();
    const QStringList aloneRegimes = regimes();
    ASSERT_GE(alone.size(), 61);
    for (int trial = 0; trial < 15; ++trial) {
        SCOPED_TRACE(trial);
        const std::array<QString, 2> failures = runTogether(request(), request());
        // A refusal with kOperationElsewhere is as good as success for either run. The rows must
        // match in both cases, because the data does not change between trials and the map from
        // before is still in place.
        for (const QString &f : failures)
            EXPECT_TRUE(f.isEmpty() || f == zz::kOperationElsewhere) << f.toStdString();
        EXPECT_EQ(workers(), alone);
        EXPECT_EQ(regimes(), aloneRegimes);
    }
}

// The clerk's rows held by another session (his run on another workstation stopped half way):
// the map, which runs on the window's thread, is refused within seconds and writes nothing.
TEST_F(SocialSecurityMap, ARunWhileAnotherSessionHoldsTheClerksRowsIsRefusedAndWritesNothing)
{
    ana();
    ASSERT_TRUE(run().complete());
    // The snapshot is taken before Bruno is added. A run that got through in spite of the hold
    // would add his row and so differ from it.
    const QStringList before = workers() + regimes() + totals();
    addWorker(3, 8, QStringLiteral("Bruno"));
    addLine(addReceipt(3, 8), 1, 500, 0);
    {
        // The rows are held for as long as this object lives, so the block decides when they are
        // free again; the run that must succeed stands after it.
        const zz::test::HeldUserRows held(inst, QStringLiteral("ANA"), *company);
        QElapsedTimer waited;
        waited.start();
        try {
            run();
            ADD_FAILURE() << "made while the clerk's rows were held";
        } catch (const zz::Error &e) {
            EXPECT_EQ(e.message(), zz::test::HeldUserRows::refusal());
        }
        if (zz::test::usePostgres()) {
            EXPECT_LT(waited.elapsed(), zz::test::HeldUserRows::longestWaitMs());
        }
    }
    EXPECT_EQ(workers() + regimes() + totals(), before);
    const qsizetype workersBefore = workers().size();
    // With the rows free, the same request goes through and Bruno appears, so the refusal left
    // nothing behind that blocks a later run.
    ASSERT_TRUE(run().complete());
    EXPECT_GT(workers().size(), workersBefore);
}

TEST_F(SocialSecurityMap, TheRunRefusesAnEmployerNumberTooLongByName)
{
    company->exec(QStringLiteral("UPDATE ESTABEL SET BENEFICIARIO = '123456789012' WHERE CODIGO = 3"));
    addWorker(3, 1, QStringLiteral("Ana"), QStringLiteral("123456789012"));
    addLine(addReceipt(3, 1), 1, 10, 0);
    const SocialSecurityRun r = run();
    // Both numbers have 12 characters where the file has room for 11. The first problem quotes the
    // employer's number, and the second names the employee, since several workers could have such
    // a number.
    ASSERT_EQ(r.problems.size(), 2);
    EXPECT_TRUE(r.problems.at(0).contains(QStringLiteral("123456789012")));
    EXPECT_TRUE(r.problems.at(1).contains(QStringLiteral("Func.Nº 1")));
    EXPECT_TRUE(workers().isEmpty());
}

// A colleague processing Ana's receipt again while the map reads changes none of its rows.
TEST_F(SocialSecurityMap, AReceiptProcessedAgainWhileTheMapReadsKeepsItsRows)
{
    ana();
    addWorker(3, 8, QStringLiteral("Bruno"));
    addLine(addReceipt(3, 8), 1, 500, 0);
    ASSERT_TRUE(run().complete());
    const QStringList before = workers() + regimes() + totals();
    ASSERT_FALSE(workers().isEmpty());

    // The query relies on employee 7 having a single receipt. The number is fetched before the
    // colleague is set up, as it is what he changes.
    const int anas = company->scalar(QStringLiteral("SELECT RECNRO FROM RECIBOMAS WHERE FUNCNRO = 7")).toInt();
    zz::test::ColleagueWrite colleague(inst, QStringLiteral("FROM RECIBODET"),
                                       [anas](zz::Database &db) { zz::test::renumberReceipt(db, anas, 100); });
    ASSERT_TRUE(run().complete());
    // Without this check the test could pass with no change made during the reading. The
    // renumbering alters no amount, so the map must equal the earlier one, with Ana's lines
    // neither lost nor counted twice.
    ASSERT_TRUE(colleague.done());
    EXPECT_EQ(workers() + regimes() + totals(), before);
}
