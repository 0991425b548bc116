// The yearly IRS map and the income declaration totals, read back from their tables.
#include "legalmaps/jobs/IrsMap.h"
#include "legalmaps/jobs/IncomeDeclaration.h"
#include "legalmaps/store/YearReceiptsStore.h"
#include "platform/Messages.h"
#include "tests/legalmaps/YearMapFixture.h"
#include "tests/support/ColleagueWrite.h"
#include "tests/support/HeldUserRows.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace zz::legalmaps;

namespace {

// Writes workers, receipts and their lines into a test company, runs the yearly jobs over them and
// checks the rows left in IRSMAS and DECLREND. The usual path has three stages: fixture calls lay
// down the input, build() or buildIncomeDeclaration() makes the run, and map() or decl() reads
// single columns back. The run's own result is checked too, since it tells what stopped it, what
// it skipped and how much it counted. A run belongs to a named user and replaces his earlier rows,
// so an expectation holds for his latest run.
class IrsMap : public ::testing::Test, public zz::test::YearMapCompany
{
protected:
    zz::MessageRecorder messages;
    const QString user = QStringLiteral("ANA");

    // The default for who repeats the literal held in user, because a default argument cannot read
    // a non-static member. The two must stay equal, or build() and decl() would work on different
    // users.
    YearMapRun build(bool liberal = false, const QString &who = QStringLiteral("ANA"))
    {
        return buildIrsMap(*company, {who, kYear, liberal});
    }
    double map(const QString &column, int funcnro, const QString &who = QStringLiteral("ANA"))
    {
        // The column is pasted into the text because SQL cannot bind an identifier; user, year and
        // worker are bound. No establishment is given, so the query expects a worker to have one
        // row per user and year, as he does with everything in establishment 1.
        return value(QStringLiteral("SELECT %1 FROM IRSMAS WHERE UTIL = ? AND ANO = ? AND FUNCNRO = ?").arg(column),
                     {who, kYear, funcnro});
    }
    double decl(const QString &column, int funcnro)
    {
        return value(QStringLiteral("SELECT %1 FROM DECLREND WHERE UTIL = ? AND ANO = ? AND FUNCNRO = ?").arg(column),
                     {user, kYear, funcnro});
    }
};

} // namespace

// January gets 100.10 + 50.25 = 150.35 of tax and 5 + 2.5 = 7.5 of surtax, March 20.01, so the
// year is 170.36. The receipts of the 31st check that the last day still belongs to its month.
// February must read 0.
TEST_F(IrsMap, ReceiptsFallIntoTheirMonthsAndTheYearSumsThem)
{
    addWorker(1, 7);
    addLine(addReceipt(1, 7, 1, 15, {100.10, 5.0}), 1, "A", 1000, 0, 0, 900);
    addLine(addReceipt(1, 7, 1, 31, {50.25, 2.5}), 1, "A", 500, 0, 0, 450);
    // No net value is given here, so this line adds 300.5 to the IRS incidence and nothing to the
    // surtax one, which stays at 900 + 450 = 1350.
    addLine(addReceipt(1, 7, 3, 31, {20.01, 0.0}), 1, "A", 300.5, 0);
    // The first flag makes the transaction count for IRS, the second for the surtax. The run reads
    // both, so setting them after the lines were added is early enough.
    setTransaction(1, "S", "S");
    const YearMapRun run = build();
    ASSERT_TRUE(run.complete());
    EXPECT_EQ(run.receipts, 3);
    EXPECT_EQ(run.rows, 1);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSMES1"), 7), 150.35);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSMES2"), 7), 0);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSMES3"), 7), 20.01);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSTOT"), 7), 170.36);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSINCID1"), 7), 1500);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSINCIDTOT"), 7), 1800.5);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSEXTRAMES1"), 7), 7.5);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSEXTRATOT"), 7), 7.5);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSEXTRAINCID1"), 7), 1350);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSEXTRAINCIDTOT"), 7), 1350);
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT FUNCNOME FROM IRSMAS WHERE FUNCNRO = 7")).toString(),
              QStringLiteral("Funcionário 7"));
}

// One worker per case keeps the cases apart: each gets its own IRSMAS row, with a single receipt
// in February, so month and year must show the same figure.
TEST_F(IrsMap, IncidenceOfEachKindOfLine)
{
    addTransaction(60, "A", 5, "SR"); // meal allowance
    addTransaction(61, "A", 5, "OU"); // a line whose transaction is no longer subject
    setTransaction(61, "N", "N");
    // Marked as subject to IRS, so the 0 expected for its 70.00 deduction cannot come from the
    // flag.
    setTransaction(80, "S", "N");
    struct Case
    {
        int trsnro;
        const char *tipo;
        double abono, desconto, exempt;
        const char *lineFlag;
        double expected;
    };
    // An exempt part is taken off only when positive and never pushes the line below zero: 100.76
    // - 93.94 = 6.82, 50.00 - 93.94 gives 0, and -1 leaves 100.76 whole. A subject deduction has
    // no such floor and comes out as -50.00.
    const Case cases[] = {
        {1, "A", 1000.00, 0, 0, "S", 1000.00},  // an IRS earning
        {60, "A", 100.76, 0, 93.94, "S", 6.82}, // less its exempt part
        {60, "A", 93.94, 0, 93.94, "S", 0},     // exempt equal to the earning
        {60, "A", 50.00, 0, 93.94, "S", 0},     // exempt above it
        {60, "A", 100.76, 0, 0, "S", 100.76},   // no exempt part
        {60, "A", 100.76, 0, -1, "S", 100.76},  // a negative exempt part
        {40, "D", 0, 50.00, 0, "S", -50.00},    // a subject deduction: the month goes negative
        {80, "D", 0, 70.00, 0, "S", 0},         // code 23
        {61, "A", 300.00, 0, 0, "S", 0},        // the transaction decides, not the line's copy
    };
    // Both loops count up from 100 in the order of the table, which is what ties a worker to his
    // case. A trace of 107 therefore means the seventh entry, the deduction of 50.00.
    int funcnro = 100;
    for (const Case &c : cases) {
        addWorker(1, ++funcnro);
        addLine(addReceipt(1, funcnro, 2, 28, {}), c.trsnro, c.tipo, c.abono, c.desconto, c.exempt, 0, c.lineFlag);
    }
    ASSERT_TRUE(build().complete());
    funcnro = 100;
    for (const Case &c : cases) {
        ++funcnro;
        SCOPED_TRACE(funcnro);
        EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSINCID2"), funcnro), c.expected);
        EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSINCIDTOT"), funcnro), c.expected);
    }
}

// Each net value is rounded to cents before it is added: 812.345 becomes 812.35, 10.004 becomes
// 10.00 and 1.006 becomes 1.01, giving 801.34. Only the "A" line adds; the "D" and "E" lines are
// both subtracted.
TEST_F(IrsMap, SurtaxIncidenceIsRoundedPerLineAndNegativeOffEarnings)
{
    addTransaction(62, "E", 5, "OU");
    // Subject to the surtax but not to IRS, so the two incidences must part: IRSINCID4 stays 0
    // while IRSEXTRAINCID4 is filled.
    for (int t : {1, 40, 62})
        setTransaction(t, "N", "S");
    addWorker(1, 7);
    const int r = addReceipt(1, 7, 4, 30, {});
    addLine(r, 1, "A", 1000, 0, 0, 812.345);
    addLine(r, 40, "D", 0, 10, 0, 10.004);
    addLine(r, 62, "E", 0, 0, 0, 1.006);
    ASSERT_TRUE(build().complete());
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSEXTRAINCID4"), 7), 812.35 - 10.00 - 1.01);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSINCID4"), 7), 0);
}

// Worker 7 is complete and his receipt is dated first, yet he gets no row either: worker 8, who
// has a receipt but no employee record, stops the whole run. Both jobs keep this rule and give the
// same text.
TEST_F(IrsMap, AMissingEmployeeStopsTheRunBeforeAnythingIsWritten)
{
    addWorker(1, 7);
    addLine(addReceipt(1, 7, 1, 15, {10}), 1, "A", 100, 0);
    addLine(addReceipt(1, 8, 2, 15, {10}), 1, "A", 100, 0);
    const YearMapRun run = build();
    EXPECT_EQ(run.stoppedOn, QStringLiteral("Funcionário Inexistente 8"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM IRSMAS")), 0);
    EXPECT_EQ(buildIncomeDeclaration(*company, user, kYear).stoppedOn, QStringLiteral("Funcionário Inexistente 8"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM DECLREND")), 0);
}

// In each of the two months only the 100 before the missing transaction counts, so the incidence
// is 200 and not 1000. The tax stands on the receipt itself and is not cut: 10 + 10 = 20. The
// message comes once although both receipts meet transaction 55.
TEST_F(IrsMap, AMissingTransactionLeavesTheRestOfItsReceiptOutOnce)
{
    addWorker(1, 7);
    for (int month : {1, 2}) {
        const int r = addReceipt(1, 7, month, 15, {10});
        addLine(r, 1, "A", 100, 0);
        addLine(r, 55, "A", 200, 0); // no such transaction
        addLine(r, 60, "A", 400, 0); // comes after it
    }
    // Transaction 60 has to exist, otherwise its 400 could be left out for being missing itself
    // instead of for standing after 55.
    addTransaction(60, "A", 5, "OU");
    const YearMapRun run = build();
    ASSERT_TRUE(run.complete());
    EXPECT_EQ(run.missingTransactions, QStringList{QStringLiteral("Transacção foi Eliminada 55")});
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSINCIDTOT"), 7), 200);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSTOT"), 7), 20);
}

TEST_F(IrsMap, EachUserKeepsHisOwnMapOfOneKind)
{
    addWorker(1, 7);
    addWorker(1, 9, "L");
    addLine(addReceipt(1, 7, 1, 15, {10}, "E"), 1, "A", 100, 0);
    addLine(addReceipt(1, 9, 1, 15, {30}, "L"), 1, "A", 300, 0);
    // Counting this receipt would turn the 10 expected for worker 7 into 109.
    addReceipt(1, 7, 1, 20, {99}, "E", false); // open: not in the map
    ASSERT_TRUE(build(false, QStringLiteral("RUI")).complete());
    // The liberal run gives ANA the row of worker 9; the employees' run below replaces it with
    // that of worker 7, so she ends with one row. RUI's map, built before both, must survive them.
    ASSERT_TRUE(build(true).complete());
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSTOT"), 9), 30);
    ASSERT_TRUE(build(false).complete());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM IRSMAS WHERE UTIL = 'ANA'")), 1);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSTOT"), 7), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM IRSMAS WHERE UTIL = 'RUI' AND FUNCNRO = 7")), 1);
}

// The old table has neither UTIL nor the month columns, and its key allows one row per worker and
// year. Two users mapping worker 7 would collide on it, so both runs succeeding shows that the key
// now includes the user.
TEST_F(IrsMap, AnOlderDatabaseGetsTheUserKey)
{
    company->exec(QStringLiteral("DROP TABLE IRSMAS"));
    company->exec(
        QStringLiteral("CREATE TABLE IRSMAS (ANO varchar(4) not null, ESTABEL int not null, FUNCNRO int not null, "
                       "FUNCNOME varchar(40), IRSTOT float, PRIMARY KEY (ANO, ESTABEL, FUNCNRO))"));
    company->exec(QStringLiteral("INSERT INTO IRSMAS (ANO, ESTABEL, FUNCNRO, IRSTOT) VALUES ('2024', 1, 7, 5)"));
    addWorker(1, 7);
    addLine(addReceipt(1, 7, 1, 15, {10}), 1, "A", 100, 0);
    ASSERT_TRUE(build(false, QStringLiteral("RUI")).complete());
    ASSERT_TRUE(build().complete());
    // One row each for RUI and ANA. The old row, which named no user and held 5, is gone.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM IRSMAS")), 2);
    EXPECT_DOUBLE_EQ(map(QStringLiteral("IRSTOT"), 7), 10);
}

// The clerk's rows held by another session (his run on another workstation stopped half way):
// each yearly run is refused within seconds and keeps his previous rows.
TEST_F(IrsMap, ARunWhileAnotherSessionHoldsTheClerksRowsIsRefusedAndWritesNothing)
{
    addWorker(1, 7);
    addLine(addReceipt(1, 7, 1, 15, {10, 0, 20, 1}), 1, "A", 100, 0);
    ASSERT_TRUE(build().complete());
    ASSERT_TRUE(buildIncomeDeclaration(*company, user, kYear).complete());
    // Added after both first runs, so the stored tax is 10 while a new run would give 15. That gap
    // tells a refused run from one that wrote.
    addLine(addReceipt(1, 7, 2, 15, {5, 0, 10, 1}), 1, "A", 50, 0);
    const struct
    {
        const char *name;
        std::function<YearMapRun()> run;
        std::function<double()> stored;
    } cases[] = {
        {"IRS map", [&] { return build(); }, [&] { return map(QStringLiteral("IRSTOT"), 7); }},
        {"income declaration", [&] { return buildIncomeDeclaration(*company, user, kYear); },
         [&] { return decl(QStringLiteral("IRSVAL"), 7); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const double before = c.stored();
        {
            // The inner block bounds the hold: the rows are released at its closing brace, before
            // the last run, which has to succeed.
            const zz::test::HeldUserRows held(inst, user, *company);
            QElapsedTimer waited;
            waited.start();
            try {
                c.run();
                // ADD_FAILURE records the failure without leaving the test, so the checks of the
                // stored value below still run.
                ADD_FAILURE() << "made while the clerk's rows were held";
            } catch (const zz::Error &e) {
                EXPECT_EQ(e.message(), zz::test::HeldUserRows::refusal());
            }
            // The wait is measured only on PostgreSQL; the refusal text and the kept rows are
            // checked on either database.
            if (zz::test::usePostgres()) {
                EXPECT_LT(waited.elapsed(), zz::test::HeldUserRows::longestWaitMs());
            }
        }
        EXPECT_DOUBLE_EQ(c.stored(), before);
        ASSERT_TRUE(c.run().complete());
        EXPECT_DOUBLE_EQ(c.stored(), 15);
    }
}

// ---------------------------------------------------------------- the declaration

TEST_F(IrsMap, DeclarationSumsFourteenReceiptsExactly)
{
    addWorker(1, 7);
    // Twelve receipts on the 25th of each month, then one on 10 June and one on 10 December.
    // Fourteen equal amounts make the sums easy to follow: 14 x 1234.56 = 17283.84 and 14 x 12.34
    // = 172.76, with no drift of cents.
    for (int i = 0; i < 14; ++i)
        addLine(addReceipt(1, 7, i < 12 ? i + 1 : (i == 12 ? 6 : 12), i < 12 ? 25 : 10, {12.34, 0.0, 135.80, 6.17}), 1,
                "A", 1234.56, 0);
    const YearMapRun run = buildIncomeDeclaration(*company, user, kYear);
    ASSERT_TRUE(run.complete());
    EXPECT_EQ(run.rows, 1);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("IRSINCID"), 7), 17283.84);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("IRSVAL"), 7), 172.76);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("CAIXAVAL"), 7), 1901.20);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("SINDICATOVAL"), 7), 86.38);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("IRS_EXTRA"), 7), 0);
}

TEST_F(IrsMap, DeclarationIrsAndIncidenceByTheLinesOwnFlag)
{
    addTransaction(24, "A", 24, "OU");
    addTransaction(25, "D", 24, "OU");
    addTransaction(61, "A", 5, "OU");
    setTransaction(61, "N", "N");
    // Worker 5 is of kind "L" and the rest "E". One declaration run covers both kinds, whereas the
    // map is built for one kind at a time.
    for (int f : {1, 2, 3, 4, 5})
        addWorker(1, f, f == 5 ? "L" : "E");
    // A code-24 earning the run already took off the IRS, and a code-24 deduction it did not.
    addLine(addReceipt(1, 1, 3, 31, {300.00}), 24, "A", 50.00, 0);
    // The deduction is added back to the tax, 300 + 20 = 320, while the earning of worker 1 leaves
    // his 300 alone.
    addLine(addReceipt(1, 2, 3, 31, {300.00}), 25, "D", 0, 20.00);
    // The line's flag decides: "S" counts though the transaction is now "N"; "N" does not.
    const int r = addReceipt(1, 3, 3, 31, {});
    addLine(r, 61, "A", 500, 0, 0, 0, "S");
    addLine(r, 1, "A", 700, 0, 0, 0, "N");
    // Without lines, and open, and without surtax.
    addReceipt(1, 4, 5, 15, {40.00, QVariant(), 11.00, 2.00}, "E", false);
    addLine(addReceipt(1, 5, 5, 15, {25.00, 1.50}, "L"), 1, "A", 250, 0);
    const YearMapRun run = buildIncomeDeclaration(*company, user, kYear);
    ASSERT_TRUE(run.complete());
    // An open receipt is reported but still summed: its 40 of tax appears below. The map leaves
    // such receipts out.
    EXPECT_EQ(run.openReceipts, QStringList{QStringLiteral("Func.Nº 4 de 15/05/2024")});
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("IRSVAL"), 1), 300.00);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("IRSINCID"), 1), 0);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("IRSVAL"), 2), 320.00);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("IRSINCID"), 3), 500);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("IRSVAL"), 4), 40);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("CAIXAVAL"), 4), 11);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("SINDICATOVAL"), 4), 2);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("IRSINCID"), 4), 0);
    // The receipt was given no surtax, and the declaration must store 0 for it. NULL is tested
    // separately because a null read as a number can look like 0.
    EXPECT_FALSE(company->scalar(QStringLiteral("SELECT IRS_EXTRA FROM DECLREND WHERE FUNCNRO = 4")).isNull());
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("IRS_EXTRA"), 4), 0);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("IRSINCID"), 5), 250);
    EXPECT_DOUBLE_EQ(decl(QStringLiteral("IRS_EXTRA"), 5), 1.5);
}

namespace {

// Three workers paid every month of the year, and a colleague's receipt of worker 2 dated the
// first of January: in the read order it comes before every other receipt.
class IrsMapBesideWrites : public IrsMap
{
protected:
    void SetUp() override
    {
        // Gives 36 receipts in all and 12 x 1000 = 12000 of incidence per worker, the figures both
        // tests below rely on.
        setTransaction(1, "S", "S");
        for (int f : {1, 2, 3}) {
            addWorker(1, f);
            for (int month = 1; month <= 12; ++month)
                addLine(addReceipt(1, f, month, 20, {100, 1}), 1, "A", 1000, 0, 0, 900);
        }
    }
    // Static, so that it can be handed over as a plain function and write through whichever
    // connection it is given. The receipt is closed and has a subject line of 500, so a run that
    // sees it adds exactly that.
    static void colleagueReceipt(zz::Database &db)
    {
        db.exec(
            QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, IRS, "
                           "IRS_EXTRA, CAIXA, SINDICATO) VALUES (900, ?, 1, 2, 1, ?, 'S', 'E', 50, 0, 0, 0)"),
            {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), kYear});
        db.exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, VALNSUJEITO, "
                               "VALOR_LIQUIDO, IRS) VALUES (900, 1, 'A', 500, 0, 0, 450, 'S')"));
    }
};

} // namespace

// The receipt written between the reads of the receipts and of their lines is in neither;
// every other receipt keeps its lines; the next run takes it.
TEST_F(IrsMapBesideWrites, AReceiptWrittenWhileTheMapsReadLeavesTheOthersWhole)
{
    struct Case
    {
        const char *name;
        std::function<YearMapRun()> run;
        std::function<double(int)> incidence;
    };
    const Case cases[] = {
        {"IRS map", [&] { return build(); }, [&](int f) { return map(QStringLiteral("IRSINCIDTOT"), f); }},
        {"income declaration", [&] { return buildIncomeDeclaration(*company, user, kYear); },
         [&](int f) { return decl(QStringLiteral("IRSINCID"), f); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case leaves receipt 900 behind. Unless it is removed, the next case would
        // start with 37 receipts and the colleague's insert would repeat the number.
        company->exec(QStringLiteral("DELETE FROM RECIBODET WHERE RECNRO = 900"));
        company->exec(QStringLiteral("DELETE FROM RECIBOMAS WHERE RECNRO = 900"));
        {
            zz::test::ColleagueWrite colleague(inst, QStringLiteral("FROM RECIBODET"), colleagueReceipt);
            const YearMapRun run = c.run();
            // Without this check the test could pass with the colleague's write never having
            // happened.
            ASSERT_TRUE(colleague.done());
            ASSERT_TRUE(run.complete());
            EXPECT_EQ(run.receipts, 36);
        }
        for (int f : {1, 2, 3})
            EXPECT_DOUBLE_EQ(c.incidence(f), 12000) << f;
        ASSERT_TRUE(c.run().complete());
        // The colleague's receipt is now there from the start: 12000 + 500.
        EXPECT_DOUBLE_EQ(c.incidence(2), 12500);
    }
}

// Inside the caller's own transaction the reads need not share a snapshot (PostgreSQL reads
// each statement afresh): a line of a receipt the first read did not see is left out, and the
// receipts after it keep theirs.
TEST_F(IrsMapBesideWrites, LinesOfAnUnseenReceiptAreLeftOutInsideTheCallersTransaction)
{
    zz::test::ColleagueWrite colleague(inst, QStringLiteral("FROM RECIBODET"), colleagueReceipt);
    // Opened before the walk, so that the reads run inside the caller's transaction instead of one
    // of their own.
    zz::Transaction t(*company);
    int receipts = 0;
    forEachYearReceipt(*company, kYear, QString(), {},
                       [&](const YearReceipt &r, const std::vector<YearReceiptLine> &lines) {
                           ++receipts;
                           EXPECT_EQ(lines.size(), 1u) << r.recnro;
                           return true;
                       });
    EXPECT_TRUE(colleague.done());
    EXPECT_EQ(receipts, 36);
}
