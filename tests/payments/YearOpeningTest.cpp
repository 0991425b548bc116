// The year opening: what the new year's parameters, letterhead, cost centres and month
// situations receive, the questions, the update-error answers and the all-or-nothing run.
#include "payments/jobs/YearOpening.h"
#include "data/OperationLock.h"
#include "data/SqlDialect.h"
#include "data/ui/UpdateErrorDialog.h"
#include "payments/core/YearOpeningRules.h"
#include "payments/ui/YearClosingWindow.h"
#include "platform/Error.h"
#include "shell/ui/SystemForm.h"
#include "tests/payments/ClosingSession.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using zz::test::ClosingSession;
namespace pay = zz::payments;
using Outcome = pay::YearOpening::Outcome;

namespace {

// The working year of these tests. SetUp gives it a full set of rows, and run() opens the year
// after it unless told otherwise.
const QString k2024 = QStringLiteral("2024");
// The year being opened. It starts with rows in CCUSTO and FUNCSITEMPR but none in PARGER or
// PARGEROBS, so a first run has nothing to ask about there.
const QString k2025 = QStringLiteral("2025");

// Fixture for running the opening from 2024 to 2025 against a seeded database. SetUp writes the
// source rows, run() calls openNextYear with callbacks that answer from a prepared list and record
// what they are given, and the reading helpers turn the resulting rows into short strings to
// compare. The recorded lists belong to the fixture, not to one run, so a test that runs twice
// must clear what it wants to check afresh.
class YearOpeningTest : public ::testing::Test
{
protected:
    // Must stay declared before db, which is bound to this session's database while the members
    // are being initialised.
    ClosingSession c;
    zz::Database &db = c.db();
    // Texts passed to the confirm callback, in the order asked, added up over all runs of one
    // test.
    QStringList questions;
    // Replies taken from the front, one per question. Once the list is empty the reply is yes, so
    // a test that wants existing rows kept has to queue false.
    QList<bool> answers;
    // Progress texts in the order received. The run ends with an empty one, which clears the
    // status line.
    QStringList statuses;

    void SetUp() override
    {
        // The values are chosen so that a copied column can be told from one left out: the tests
        // expect VENCBASE, the TRSBANCOHORAS pair or P1_DATAPROC in 2025, but NULL for
        // SALARIO_MINIMO, CONTAB, DIARIO and the other three dates. ULTMES is 12 here, so the 1
        // expected in the new year cannot come from plain copying.
        db.exec(QStringLiteral(
                    "INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, ESTAGIO, VENCESTRG, TRSBANCOHORAS_DEB, "
                    "TRSBANCOHORAS_CRE, SALARIO_MINIMO, P1_DATAPROC, P1_DUODECIM, P1_NATDATAPROC, P6_DATAPROC, CONTAB, "
                    "DIARIO, DIASUTEIS1, DIASUTEIS12, LEFTMARG, LOCEMICHQ, RELP_DATA011, TRFBANCVIA1) "
                    "VALUES (?, 1, 12, 1, 2, 3, 70, 71, 820, ?, 6, ?, ?, 'S', 'D01', 22, 21, 16.5, 'Lisboa', ?, "
                    "'Original')"),
                {k2024, QDateTime(QDate(2024, 6, 30), QTime()), QDateTime(QDate(2024, 12, 15), QTime()),
                 QDateTime(QDate(2024, 7, 31), QTime()), QDateTime(QDate(2024, 1, 31), QTime())});
        db.exec(
            QStringLiteral("INSERT INTO PARGEROBS (ANO, LOGODES1, LOGOFONT1, LOGOTAM1, LOGOCOR1, LOGOB01, LOGODES8) "
                           "VALUES (?, 'Empresa Demo', 'Arial', 14, 'Azul', 'S', 'Lisboa')"),
            {k2024});
        // Three cases in four rows: A exists in both years with different data, B only in 2024, C
        // only in 2025. Only the 2025 rows carry INTERFACE and SECATSU, so a code found on A after
        // the opening must have been there before it.
        centre(k2024, "A", "Administração 2024", 1);
        centre(k2024, "B", "Fábrica", 2);
        centre(k2025, "A", "Administração velha", 9, "IA25", "SEC-A");
        centre(k2025, "C", "Só em 2025", 3, "IC25", "SEC-C");
        // Employee 1: a whole year; 2: no December; 3: December and already January to March of 2025.
        for (int m = 1; m <= 12; ++m)
            situation(1, k2024, m, m == 12 ? 7 : 1, m == 12 ? "N" : "S");
        // Without a December row there is nothing to carry over, so this employee gets no row in
        // 2025.
        for (int m = 1; m <= 11; ++m)
            situation(2, k2024, m, 1, "S");
        // December gives 4S, while January to March of 2025 already hold 9D. The opening must fill
        // just the nine missing months, April to December.
        situation(3, k2024, 12, 4, "S");
        for (int m = 1; m <= 3; ++m)
            situation(3, k2025, m, 9, "D");
    }

    // SECTOR and DEPART are derived from grau, so grau 2 gives 20 and 200 and a mixed-up row shows
    // in the comparison. A null interface or secatsu is stored as NULL, not as an empty string.
    // The design is read as UTF-8 because it holds accented letters.
    void centre(const QString &year, const char *code, const char *design, int grau, const char *interface = nullptr,
                const char *secatsu = nullptr)
    {
        db.exec(
            QStringLiteral("INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO, GRAU, INTEGRA, SECTOR, DEPART, INTERFACE, "
                           "SECATSU) VALUES (?, ?, ?, 'L', ?, 'TOP', ?, ?, ?, ?)"),
            {year, QString::fromLatin1(code), QString::fromUtf8(design), grau, grau * 10, grau * 100,
             interface ? QVariant(QString::fromLatin1(interface)) : QVariant(),
             secatsu ? QVariant(QString::fromLatin1(secatsu)) : QVariant()});
    }
    // Writes one month of one employee, with ESTABEL fixed at 1, the same value situations()
    // filters on.
    void situation(int codigo, const QString &year, int month, int sit, const char *actual)
    {
        db.exec(QStringLiteral(
                    "INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) VALUES (1, ?, ?, ?, ?, ?)"),
                {codigo, year, month, sit, QString::fromLatin1(actual)});
    }

    // Runs the opening with the fixture's callbacks. Without a handler a refused row comes out as
    // a DbError; with one, the handler's answer decides whether the row is retried, skipped or
    // ends the run.
    pay::YearOpening run(zz::UpdateErrorHandler handler = {}, const QString &year = k2024)
    {
        pay::YearOpeningSteps steps;
        steps.confirm = [this](const QString &q) {
            questions << q;
            // takeFirst would fail on an empty list, hence the test before it. The fallback is
            // yes, meaning replace.
            return answers.isEmpty() ? true : answers.takeFirst();
        };
        steps.status = [this](const QString &s) { statuses << s; };
        steps.updateError = std::move(handler);
        return pay::openNextYear(db, year, steps);
    }

    // Reads one column of the year's row. The column name is put into the text because a
    // placeholder can stand for a value but not for an identifier.
    QVariant parGer(const QString &year, const char *column)
    {
        return db.scalar(
            QStringLiteral("SELECT %1 FROM PARGER WHERE ANO = ? AND REGISTO = 1").arg(QString::fromLatin1(column)),
            {year});
    }
    // One string per centre, ordered by code, with its nine columns joined by a bar. NULL turns
    // into empty text, so a centre without INTERFACE and SECATSU ends in two bars, as in
    // "B|Fábrica|L|20|200|2|TOP||".
    QStringList centres(const QString &year)
    {
        QStringList out;
        QSqlQuery q =
            db.query(QStringLiteral("SELECT CODIGO, DESIGN, TIPO, SECTOR, DEPART, GRAU, INTEGRA, INTERFACE, SECATSU "
                                    "FROM CCUSTO WHERE ANO = ? ORDER BY CODIGO"),
                     {year});
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 9; ++i)
                f << q.value(i).toString();
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    // One string per month in month order, as month:SITEMPR followed by ACTUAL. Month 4 with
    // situation 4 and S reads "4:4S".
    QStringList situations(int codigo, const QString &year)
    {
        QStringList out;
        QSqlQuery q =
            db.query(QStringLiteral("SELECT MES, SITEMPR, ACTUAL FROM FUNCSITEMPR WHERE ESTABEL = 1 AND CODIGO = ? "
                                    "AND ANO = ? ORDER BY MES"),
                     {codigo, year});
        while (q.next())
            out << QStringLiteral("%1:%2%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toString());
        return out;
    }
    // Total rows of a year over the four tables the opening writes. For 2025 the seed gives 5: two
    // centres and three situations. Tests compare it before and after a run that must leave
    // nothing behind.
    int rowsOf(const QString &year)
    {
        int n = 0;
        for (const char *t : {"PARGER", "PARGEROBS", "CCUSTO", "FUNCSITEMPR"})
            n += c.count(QStringLiteral("SELECT count(*) FROM %1 WHERE ANO = ?").arg(QString::fromLatin1(t)), {year});
        return n;
    }
};

// Builds the list situations() should return when a range of months shares one value: months(1, 3,
// "9D") gives "1:9D", "2:9D", "3:9D". Both ends are included.
QStringList months(int from, int to, const QString &rest)
{
    QStringList out;
    for (int m = from; m <= to; ++m)
        out << QStringLiteral("%1:%2").arg(m).arg(rest);
    return out;
}

} // namespace

TEST_F(YearOpeningTest, TheNewYearTakesTheWorkingYearsRowsAndStartsAtMonthOne)
{
    EXPECT_EQ(pay::nextYear(k2024), k2025);
    // A year that is not a number yields an empty string rather than an error.
    EXPECT_EQ(pay::nextYear(QStringLiteral("abcd")), QString());
    // Removes the 2025 centres so that A is created from 2024 alone. With them left in, A would
    // keep its old interface codes, which another test covers.
    db.exec(QStringLiteral("DELETE FROM CCUSTO WHERE ANO = ?"), {k2025});

    const pay::YearOpening r = run();
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(r.newYear, k2025);
    EXPECT_FALSE(r.letterheadMissing);
    EXPECT_TRUE(questions.isEmpty());
    // The order of the steps is part of the check, with the closing empty text that clears the
    // status.
    EXPECT_EQ(statuses, (QStringList{pay::kStepParGer, pay::kStepLetterhead, pay::kStepCostCentres,
                                     pay::kStepSituations, QString()}));
    EXPECT_EQ(r.parameters, 1);
    EXPECT_EQ(r.letterhead, 1);
    EXPECT_EQ(r.costCentres, 2);
    // Twelve months for employee 1, none for employee 2 and nine for employee 3, whose first three
    // months were already there.
    EXPECT_EQ(r.situations, 12 + 9);

    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM PARGER WHERE ANO = ?"), {k2025}), 1);
    EXPECT_EQ(parGer(k2025, "REGISTO").toInt(), 1);
    EXPECT_EQ(parGer(k2025, "ULTMES").toInt(), 1);
    // Copied, the subsidy dates keeping their year.
    EXPECT_EQ(zz::SqlDialect::dateFromDb(parGer(k2025, "P1_DATAPROC")).toDateTime().date(), QDate(2024, 6, 30));
    EXPECT_EQ(parGer(k2025, "P1_DUODECIM").toInt(), 6);
    EXPECT_EQ(parGer(k2025, "VENCBASE").toInt(), 1);
    EXPECT_EQ(parGer(k2025, "ESTAGIO").toInt(), 2);
    EXPECT_EQ(parGer(k2025, "VENCESTRG").toInt(), 3);
    EXPECT_EQ(parGer(k2025, "TRSBANCOHORAS_DEB").toInt(), 70);
    EXPECT_EQ(parGer(k2025, "TRSBANCOHORAS_CRE").toInt(), 71);
    EXPECT_EQ(parGer(k2025, "DIASUTEIS12").toInt(), 21);
    EXPECT_DOUBLE_EQ(parGer(k2025, "LEFTMARG").toDouble(), 16.5);
    EXPECT_EQ(parGer(k2025, "LOCEMICHQ").toString(), QStringLiteral("Lisboa"));
    EXPECT_EQ(parGer(k2025, "TRFBANCVIA1").toString(), QStringLiteral("Original"));
    // Of one year only: empty, or the table's default.
    for (const char *col : {"CONTAB", "DIARIO", "P1_NATDATAPROC", "RELP_DATA011", "SALARIO_MINIMO", "P6_DATAPROC"})
        EXPECT_TRUE(parGer(k2025, col).isNull()) << col;
    // The working year is left as it was.
    EXPECT_EQ(parGer(k2024, "ULTMES").toInt(), 12);
    EXPECT_EQ(parGer(k2024, "CONTAB").toString(), QStringLiteral("S"));

    QSqlQuery obs =
        db.query(QStringLiteral("SELECT LOGODES1, LOGOFONT1, LOGOTAM1, LOGOCOR1, LOGOB01, LOGODES8 FROM PARGEROBS "
                                "WHERE ANO = ?"),
                 {k2025});
    ASSERT_TRUE(obs.next());
    EXPECT_EQ(obs.value(0).toString(), QStringLiteral("Empresa Demo"));
    EXPECT_EQ(obs.value(2).toInt(), 14);
    EXPECT_EQ(obs.value(4).toString(), QStringLiteral("S"));
    EXPECT_EQ(obs.value(5).toString(), QStringLiteral("Lisboa"));

    EXPECT_EQ(centres(k2025), (QStringList{QStringLiteral("A|Administração 2024|L|10|100|1|TOP||"),
                                           QStringLiteral("B|Fábrica|L|20|200|2|TOP||")}));
    // December's 7N goes into all twelve months, not the 1S that January to November had.
    EXPECT_EQ(situations(1, k2025), months(1, 12, QStringLiteral("7N")));
    EXPECT_TRUE(situations(2, k2025).isEmpty());
    // Rows already present keep their 9D; only the gaps take December's 4S.
    EXPECT_EQ(situations(3, k2025), months(1, 3, QStringLiteral("9D")) + months(4, 12, QStringLiteral("4S")));

    // A second run adds nothing to the situations and asks before replacing.
    statuses.clear();
    // Parameters and letterhead now exist in 2025, so both questions come. Two refusals are queued
    // because an empty list would answer yes and replace them.
    answers = {false, false};
    const pay::YearOpening again = run();
    EXPECT_EQ(questions, (QStringList{pay::kMsgRewriteParGer, pay::kMsgRewriteLetterhead}));
    EXPECT_EQ(again.parameters, 0);
    EXPECT_EQ(again.letterhead, 0);
    EXPECT_EQ(again.situations, 0);
    // A step whose question is answered no announces no status, so the first two texts are absent.
    EXPECT_EQ(statuses, (QStringList{pay::kStepCostCentres, pay::kStepSituations, QString()}));
}

TEST_F(YearOpeningTest, ExistingParametersAreKeptOnNoAndReplacedOnYesAtTheirOpenMonth)
{
    // A 2025 row that differs from 2024 in every value checked later: VENCBASE 99 against 1, wage
    // 900 against 820, and month 4 against 12.
    db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, SALARIO_MINIMO, CONTAB) "
                           "VALUES (?, 1, 4, 99, 900, 'N')"),
            {k2025});
    // The first answer is for the parameters. 2025 has no letterhead yet, so that step writes its
    // row without needing a yes.
    answers = {false, true};
    pay::YearOpening r = run();
    EXPECT_EQ(questions.value(0), pay::kMsgRewriteParGer);
    EXPECT_EQ(r.parameters, 0);
    EXPECT_EQ(parGer(k2025, "VENCBASE").toInt(), 99);
    EXPECT_EQ(parGer(k2025, "SALARIO_MINIMO").toDouble(), 900.0);
    EXPECT_EQ(r.letterhead, 1);
    // A is rewritten and B added. C exists only in 2025 and is not counted.
    EXPECT_EQ(r.costCentres, 2);
    EXPECT_EQ(r.situations, 21);

    questions.clear();
    // Assigning the list discards any answer the first run left over, which would otherwise shift
    // the replies. The letterhead written by that run now brings its own question.
    answers = {true, false};
    r = run();
    EXPECT_EQ(questions, (QStringList{pay::kMsgRewriteParGer, pay::kMsgRewriteLetterhead}));
    EXPECT_EQ(r.parameters, 1);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM PARGER WHERE ANO = ?"), {k2025}), 1);
    EXPECT_EQ(parGer(k2025, "ULTMES").toInt(), 4); // the months closed there stay closed
    EXPECT_EQ(parGer(k2025, "VENCBASE").toInt(), 1);
    EXPECT_EQ(parGer(k2025, "ESTAGIO").toInt(), 2);
    // Replacing is more than overwriting the copied columns: the 900 and the N that the old row
    // held are gone, since these belong to one year.
    EXPECT_TRUE(parGer(k2025, "SALARIO_MINIMO").isNull());
    EXPECT_TRUE(parGer(k2025, "CONTAB").isNull());
}

TEST_F(YearOpeningTest, CostCentresOfBothYearsKeepTheirInterfaceCodes)
{
    const pay::YearOpening r = run();
    EXPECT_EQ(r.costCentres, 2);
    // A takes its design, levels and grau from 2024 but keeps IA25 and SEC-A, B arrives with
    // neither code, and C is untouched.
    EXPECT_EQ(centres(k2025), (QStringList{QStringLiteral("A|Administração 2024|L|10|100|1|TOP|IA25|SEC-A"),
                                           QStringLiteral("B|Fábrica|L|20|200|2|TOP||"),
                                           QStringLiteral("C|Só em 2025|L|30|300|3|TOP|IC25|SEC-C")}));
}

TEST_F(YearOpeningTest, WithoutTheWorkingYearsParametersNothingIsWritten)
{
    // The row is moved to 2023 instead of deleted, so the later count of exactly 1 over all years
    // shows that no parameter row was added.
    db.exec(QStringLiteral("UPDATE PARGER SET ANO = '2023' WHERE ANO = ?"), {k2024});
    const int before = rowsOf(k2025);
    const pay::YearOpening r = run();
    // Missing parameters stop the run before any question or write, unlike a missing letterhead,
    // which is merely reported.
    EXPECT_EQ(r.outcome, Outcome::NoParameters);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(rowsOf(k2025), before);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM PARGER")), 1);
    EXPECT_EQ(parGer(QStringLiteral("2023"), "ULTMES").toInt(), 12);
}

TEST_F(YearOpeningTest, ASecondWorkstationIsToldTheOpeningIsBeingMadeElsewhere)
{
    // A second connection to the same company. It is declared outside the block so that it
    // outlives the lock that refers to it.
    auto other = c.inst.company();
    const int before = rowsOf(k2025);
    {
        // Another workstation's opening holds the operation.
        const zz::OperationLock opening(*other, pay::kYearOpeningOperation);
        try {
            // The throw has to come before any question, so the user is not asked about an opening
            // that cannot go ahead.
            run();
            ADD_FAILURE() << "opened";
        } catch (const zz::Error &e) {
            EXPECT_EQ(e.message(), zz::kOperationElsewhere);
        }
        EXPECT_TRUE(questions.isEmpty());
        EXPECT_EQ(rowsOf(k2025), before);
    }
    // The lock ended with the block, and the same call now goes through.
    EXPECT_EQ(run().outcome, Outcome::Done);
}

TEST_F(YearOpeningTest, WithoutTheWorkingYearsLetterheadTheRestIsWritten)
{
    // The letterhead moves to another year, leaving 2024 without one while its parameters stay.
    db.exec(QStringLiteral("UPDATE PARGEROBS SET ANO = '2023'"));
    const pay::YearOpening r = run();
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_TRUE(r.letterheadMissing);
    EXPECT_EQ(r.letterhead, 0);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM PARGEROBS WHERE ANO = ?"), {k2025}), 0);
    EXPECT_EQ(r.parameters, 1);
    EXPECT_EQ(r.costCentres, 2);
    EXPECT_EQ(r.situations, 21);
    // The step is not announced when there is nothing to copy.
    EXPECT_FALSE(statuses.contains(pay::kStepLetterhead));
}

TEST_F(YearOpeningTest, AFailureOnTheLastSituationLeavesNothingOfTheNewYear)
{
    // Both deletions bring 2025 down to no rows at all, so the check after the failure can demand
    // exactly 0. They also make employee 3 receive all twelve months.
    db.exec(QStringLiteral("DELETE FROM CCUSTO WHERE ANO = ?"), {k2025});
    db.exec(QStringLiteral("DELETE FROM FUNCSITEMPR WHERE ANO = ?"), {k2025});
    // The refused row comes after parameters, letterhead and centres have been written, so the
    // rollback has real work to undo.
    c.refuse(QStringLiteral("FUNCSITEMPR"), QStringLiteral("ANO = '2025' AND CODIGO = 3 AND MES = 12"));
    EXPECT_THROW(run(), zz::DbError);
    EXPECT_EQ(rowsOf(k2025), 0);
    // The connection must be usable again after the error, and the status line cleared as after a
    // normal run.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(statuses.last(), QString());
}

TEST_F(YearOpeningTest, ARefusedRowIsRetriedLeftOutOrAbortsTheWholeOpening)
{
    const int before = rowsOf(k2025);
    // Stays in force through the abort and skip runs, until the retry handler lifts it.
    c.refuse(QStringLiteral("CCUSTO"), QStringLiteral("ANO = '2025' AND CODIGO = 'B'"));
    // Abort: nothing at all, not even the rows written before the refused one.
    QStringList shown;
    pay::YearOpening r = run([&](zz::Dataset &ds, const zz::DbError &, zz::UpdateKind kind) {
        // Records which row the handler was given, so the list also proves it was called once, for
        // B as an insert.
        shown << ds.name() + QLatin1Char(' ') + ds.value(QStringLiteral("CODIGO")).toString() + QLatin1Char(' ')
                     + ds.value(QStringLiteral("DESIGN")).toString() + QLatin1Char(' ')
                     + QString::number(static_cast<int>(kind));
        return zz::UpdateAction::Abort;
    });
    EXPECT_EQ(r.outcome, Outcome::Aborted);
    EXPECT_EQ(shown,
              QStringList{QStringLiteral("NEWCCUSTO B Fábrica %1").arg(static_cast<int>(zz::UpdateKind::Insert))});
    EXPECT_EQ(rowsOf(k2025), before);

    // Skip: that centre is left out, the rest written.
    r = run([](zz::Dataset &, const zz::DbError &, zz::UpdateKind) { return zz::UpdateAction::Skip; });
    // The abort left no parameters or letterhead in 2025, so this run asks nothing. Of the two
    // centres A is written and B counted as skipped.
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(r.costCentres, 1);
    EXPECT_EQ(r.parameters, 1);
    EXPECT_EQ(r.situations, 21);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM CCUSTO WHERE ANO = ? AND CODIGO = 'B'"), {k2025}), 0);

    // Retry: the cause is gone by the second try.
    int asked = 0;
    // The skip run did write parameters and letterhead, so this time both questions come and are
    // answered no.
    answers = {false, false};
    r = run([&](zz::Dataset &, const zz::DbError &, zz::UpdateKind) {
        ++asked;
        // The refusal is lifted before answering Retry. Otherwise the same row would fail again
        // and the handler would be asked without end.
        c.allow(QStringLiteral("CCUSTO"));
        return zz::UpdateAction::Retry;
    });
    EXPECT_EQ(asked, 1);
    // A is written again and B goes in on its second try, so both count.
    EXPECT_EQ(r.costCentres, 2);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM CCUSTO WHERE ANO = ? AND CODIGO = 'B'"), {k2025}), 1);
}

TEST_F(YearOpeningTest, TheWindowShowsTheNewYearAndRunsWithTheSharedErrorDialog)
{
    // Makes the run end with the message about the missing letterhead, which is checked below.
    db.exec(QStringLiteral("UPDATE PARGEROBS SET ANO = '2023'"));
    // Without this right the window still opens and shows the new year, but hides the start
    // button.
    c.rights[QStringLiteral("Fecho Ano")][QStringLiteral("INSERIR")] = QStringLiteral("N");
    {
        zz::payments::YearClosingWindow w;
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Abertura Tabelas Novo Ano"));
        EXPECT_EQ(w.controls().newYear->text(), k2025);
        EXPECT_FALSE(w.controls().start->isVisible());
        w.close();
    }
    c.rights[QStringLiteral("Fecho Ano")][QStringLiteral("INSERIR")] = QStringLiteral("S");
    c.refuse(QStringLiteral("CCUSTO"), QStringLiteral("ANO = '2025' AND CODIGO = 'B'"));
    QStringList dialogs;
    // Stands in for the user: presses ignore on the real dialog and hands back the answer that the
    // click produced.
    zz::setUpdateErrorAnswer([&](zz::UpdateErrorDialog &f) {
        dialogs << f.controls().kind->text();
        QTest::mouseClick(f.controls().ignore, Qt::LeftButton);
        return f.answer();
    });
    // A new window is made after the right is granted, the first having been destroyed with its
    // block.
    zz::payments::YearClosingWindow w;
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(w.controls().start->isVisible());
    QTest::mouseClick(w.controls().start, Qt::LeftButton);
    // The answer function is shared by the whole program and refers to local variables of this
    // test, so it must be removed before they go out of scope.
    zz::setUpdateErrorAnswer({});
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Inserted")});
    EXPECT_TRUE(c.messages.confirmed.isEmpty()); // 2025 had no parameters yet
    EXPECT_EQ(c.messages.shown, QStringList{pay::kMsgNoLetterhead});
    EXPECT_EQ(w.controls().status->text(), QString());
    // A and C remain. B was refused and ignored, which leaves it out as Skip does.
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM CCUSTO WHERE ANO = ?"), {k2025}), 2);
    w.close();
}
