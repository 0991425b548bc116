/*
 * Tests the monthly declaration from end to end: receipts go into a payroll company, a run turns
 * them into rows of MAPA_DMRAT1, MAPA_DMRAT2 and MAPA_DMRAT3 kept per user, and the fixed-width
 * file is written from those rows. Small structs with defaults describe the receipts, and the
 * fixtures build on one another, from database to file to window. Order matters: the writer uses
 * what the user's last run left in the tables, so a test runs the declaration first and changes
 * rows by hand, if at all, only afterwards. Amounts go in as euros and come out as whole cents.
 */
#include "legalmaps/jobs/MonthlyDeclaration.h"
#include "data/OperationLock.h"
#include "data/Session.h"
#include "legalmaps/store/MonthlyDeclarationStore.h"
#include "legalmaps/ui/MonthlyDeclarationWindow.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "tests/payroll/PayrollCompany.h"
#include "tests/support/ColleagueWrite.h"
#include "tests/support/FixedLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace zz::legalmaps;
using zz::test::FieldCheck;
using zz::test::matchesLayout;

namespace {

// One receipt line; the defaults make a regular earning of the working year.
struct L
{
    // Tests fill these fields with designated initializers, which must follow the order of
    // declaration, so moving a field here breaks the receipts further down.
    int trs = 1;
    const char *tipo = "A";
    double abono = 0;
    double desconto = 0;
    // Goes to VALNSUJEITO and may exceed the amount earned: an allowance of 4.00 with 4.27 here is
    // declared as 4.00.
    double exempt = 0;
    // Stored as AGRUPATRANS. Together with the transaction's own settings it steers the line type:
    // SF leads to A3 and SN to A4.
    const char *family = "VB";
    // The irs and caixa flags say whether the line belongs to the base of the tax and of the
    // contributions. With irs at N, the taxable rest of a meal allowance reaches no A line.
    const char *irs = "S";
    const char *caixa = "S";
    // Code 24 takes a line out of the declaration altogether.
    int calculo = 7;
    // Empty means the working year. A year such as 2023 moves the amount from VALOR_ANO to
    // ANOANT_VALOR and fills ANOANT_ANO.
    const char *year = "";
    const char *surtax = "N";
};

// One receipt: its employee, totals and state.
struct R
{
    int employee = 1;
    // Nothing here adds up the lines: a test states the receipt's totals itself and has to keep
    // them in step with the lines, because record 004 is worked out from the gross amount and the
    // splits from the lines.
    double gross = 0;
    double irs = 0;
    double caixa = 0;
    double dues = 0;
    double surtax = 0;
    double caixaIncid = 0;
    // E is the ordinary case. T marks a trainee, whose receipt stays out of record 004, and N an
    // employee whose receipt is not counted at all.
    const char *type = "E";
    bool closed = true;
    int month = 3;
    int establishment = 1;
};

// Sets up one company with three workers and offers short ways to add receipts, run the
// declaration and read its rows back as text. The members are public because the table of line
// cases calls receipt() from plain lambdas outside the class.
class MonthlyDeclaration : public ::testing::Test, public zz::test::PayrollCompany
{
public:
    MonthlyDeclaration()
    {
        zz::Database &db = *company;
        // Leaves exactly one company row, so that the NIF and the tax office in the file can be
        // foretold.
        db.exec(QStringLiteral("DELETE FROM EMPRESAQP"));
        db.exec(QStringLiteral("INSERT INTO EMPRESAQP (REGISTO, NOME, NIF, REP_FINANCAS, NIF_TOC, NIF_REPLEGAL) "
                               "VALUES (1, 'Empresa Exemplo', '501234567', '1234', '223344556', '112233445')"));
        // Holiday and Christmas subsidies, a holiday line retained elsewhere, allowances by nature
        // and by declaration code, the trainee bursary (PARGER.ESTAGIO 2).
        addTransaction(2, "A", 7, "VB");
        // Transactions 1, 20 and 40 are used by receipts too but not added here, so the payroll
        // fixture has to supply them; a line with an unknown transaction is reported as a problem.
        addTransaction(60, "A", 1, "SF");
        addTransaction(61, "A", 1, "SF");
        addTransaction(70, "A", 2, "SN");
        addTransaction(21, "A", 4, "SA");
        addTransaction(22, "A", 4, "AJ");
        addTransaction(91, "A", 4, "OU");
        addTransaction(92, "A", 4, "OU");
        // RETENSAO at S is what sets 61 apart from 60: both are SF, but lines of 61 are passed
        // over.
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET RETENSAO = 'S' WHERE CODIGO = 61"));
        // NATREM decides where the exempt part of these allowances goes: R leads to A21 and A, set
        // for 22 below, to A22. The updates must follow the additions above, or they would find no
        // row to change.
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET NATREM = 'R' WHERE CODIGO IN (20, 21)"));
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET NATREM = 'A' WHERE CODIGO = 22"));
        // Codes 91 and 92 share the family OU, so DMR_TMOV is what separates them into A20 and
        // A16.
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET DMR_TMOV = 'A20' WHERE CODIGO = 91"));
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET DMR_TMOV = 'A16' WHERE CODIGO = 92"));
        worker(1, 1, QStringLiteral("Ana Silva"), QStringLiteral("123456789"));
        worker(1, 2, QStringLiteral("Rui Costa"), QStringLiteral("234567890"));
        worker(1, 3, QStringLiteral("Eva Sousa"), QStringLiteral("345678901"));
    }

    // The NIF has to have nine digits. A shorter one makes the run report a problem and write
    // nothing.
    void worker(int estabel, int codigo, const QString &name, const QString &nif)
    {
        company->exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, CONTRIB) VALUES (?, ?, ?, ?)"),
                      {estabel, codigo, name, nif});
    }

    // Stores the header and its lines and returns the new receipt number, for tests that change
    // that receipt later.
    int receipt(const R &r, const std::vector<L> &lines)
    {
        // Numbers keep rising within a test, even after receipts are deleted. A test can therefore
        // remove what it added by deleting everything above a remembered number.
        const int recnro = ++m_last;
        // The day is 10 plus the remainder of the number by 15: receipt 1 falls on the 11th,
        // receipt 14 on the 24th and receipt 15 on the 10th again. It stays between 10 and 24,
        // which exists in every month.
        company->exec(
            QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, "
                           "VALBRUTO, IRS, CAIXA, SINDICATO, IRS_EXTRA, CAIXAINCID) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {recnro, QDateTime(QDate(2024, r.month, 10 + recnro % 15), QTime(0, 0)), r.establishment, r.employee,
             r.month, kYear, QString::fromLatin1(r.closed ? "S" : "N"), QString::fromLatin1(r.type), r.gross, r.irs,
             r.caixa, r.dues, r.surtax, r.caixaIncid});
        // An empty list is allowed and leaves a header without lines.
        for (const L &l : lines)
            company->exec(
                QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, VALNSUJEITO, IRS, "
                               "IRS_EXTRA, CAIXA, AGRUPATRANS, CALCULO, ANO) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {recnro, l.trs, QString::fromLatin1(l.tipo), l.abono, l.desconto, l.exempt, QString::fromLatin1(l.irs),
                 QString::fromLatin1(l.surtax), QString::fromLatin1(l.caixa), QString::fromLatin1(l.family), l.calculo,
                 QString::fromLatin1(l.year)});
        return recnro;
    }

    // The user is part of the result: each run fills the rows of its own user and leaves those of
    // others alone.
    DeclarationRun run(int month = 3, const QString &user = QStringLiteral("ANA"))
    {
        return runMonthlyDeclaration(*company, {user, kYear, month});
    }

    // "TIPO|NIF|ANOANT_VALOR|ANOANT_ANO|VALOR_ANO|IRS|CAIXA_VALOR|CAIXA_ENT1|SINDICATO|SIRS" by LINHA.
    QStringList lines(const QString &user = QStringLiteral("ANA"))
    {
        // Ordered by LINHA, so a comparison checks the sequence of the lines as well as their
        // content. TIPO comes padded to three characters, hence "A  " in the expected texts.
        QStringList out;
        QSqlQuery q =
            company->query(QStringLiteral("SELECT TIPO, NIF, ANOANT_VALOR, ANOANT_ANO, VALOR_ANO, IRS, CAIXA_VALOR, "
                                          "CAIXA_ENT1, SINDICATO, SIRS FROM MAPA_DMRAT3 WHERE UTIL = ? ORDER BY LINHA"),
                           {user});
        while (q.next()) {
            QStringList f;
            // The limit matches the ten columns selected above; change both together. A NULL
            // column reads as empty text, so it shows as nothing between two bars.
            for (int i = 0; i < 10; ++i)
                f << q.value(i).toString();
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    // "RS_VALOR|RS_IRS|RS_CAIXA|RS_SIND|RS_SIRS" of "004", "" when there is none.
    QString totals004(const QString &user = QStringLiteral("ANA"))
    {
        QSqlQuery q =
            company->query(QStringLiteral("SELECT RS_VALOR, RS_IRS, RS_CAIXA, RS_SIND, RS_SIRS FROM MAPA_DMRAT1 "
                                          "WHERE UTIL = ? AND TIPOREG = '004'"),
                           {user});
        // No row gives an empty string, while a row of NULLs would still give the four bars, so
        // the two cases can be told apart.
        if (!q.next())
            return QString();
        QStringList f;
        for (int i = 0; i < 5; ++i)
            f << q.value(i).toString();
        return f.join(QLatin1Char('|'));
    }
    // "RNS_VALOR|TOTAL_VALOR|TOTAL_IRS" of "005".
    QString totals005(const QString &user = QStringLiteral("ANA"))
    {
        QSqlQuery q = company->query(QStringLiteral("SELECT RNS_VALOR, TOTAL_VALOR, TOTAL_IRS FROM MAPA_DMRAT2 "
                                                    "WHERE UTIL = ? AND TIPOREG = '005'"),
                                     {user});
        if (!q.next())
            return QString();
        return QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    }

    int m_last = 0;
};

// One row of the table of receipt cases: what to store and which lines must come out, in order.
struct LineCase
{
    // Shown through SCOPED_TRACE, so that a failure names its case.
    const char *name;
    // Takes the fixture as an argument, which lets the lambdas in the table do without a capture.
    std::function<void(MonthlyDeclaration &)> build;
    QStringList expected;
};

TEST_F(MonthlyDeclaration, WorkerLinesOfOneReceipt)
{
    const QString ss = QStringLiteral("500715505");
    const QString none = QStringLiteral("000000000");
    // Builds an expected line in the same shape as lines() returns it, with amounts already in
    // cents.
    auto ln = [](const char *type, const char *nif, qint64 earlier, const char *year, qint64 working, qint64 irs,
                 qint64 caixa, const QString &entity, qint64 dues, qint64 surtax) {
        // Each arg() fills the lowest marker still open, so the order of the calls is the order of
        // the columns. Marker %10 is read as ten, not as %1 followed by a zero.
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
            .arg(QString::fromLatin1(type), QString::fromLatin1(nif))
            .arg(earlier)
            .arg(QString::fromLatin1(year))
            .arg(working)
            .arg(irs)
            .arg(caixa)
            .arg(entity)
            .arg(dues)
            .arg(surtax);
    };
    const std::vector<LineCase> cases = {
        {"regular and holiday subsidy share the IRS",
         [](MonthlyDeclaration &t) {
             // The receipt's deductions are shared out by each line's part of the base: 1000 of
             // 2000, so 300.00 of IRS gives 15000 cents to both lines and 220.00 of contributions
             // gives 11000.
             t.receipt({.gross = 2000, .irs = 300, .caixa = 220}, {{.abono = 1000}, {.trs = 60, .abono = 1000, .family = "SF"}});
         },
         {ln("A  ", "123456789", 0, "", 100000, 15000, 11000, ss, 0, 0),
          ln("A3 ", "123456789", 0, "", 100000, 15000, 11000, ss, 0, 0)}},
        {"with a Christmas subsidy too each takes a third",
         [](MonthlyDeclaration &t) {
             // Three equal parts of 300.00 make 10000 cents each. With no contributions the entity
             // is nine zeros instead of a number.
             t.receipt({.gross = 3000, .irs = 300},
                       {{.abono = 1000}, {.trs = 60, .abono = 1000, .family = "SF"}, {.trs = 70, .abono = 1000, .family = "SN"}});
         },
         {ln("A  ", "123456789", 0, "", 100000, 10000, 0, none, 0, 0),
          ln("A3 ", "123456789", 0, "", 100000, 10000, 0, none, 0, 0),
          ln("A4 ", "123456789", 0, "", 100000, 10000, 0, none, 0, 0)}},
        {"a holiday subsidy alone takes the whole IRS and the dues",
         [](MonthlyDeclaration &t) {
             // Without a regular earning there is no A line, so A3 comes first and carries the
             // dues of 5.00 as well as the undivided 123.45.
             t.receipt({.gross = 1000, .irs = 123.45, .dues = 5}, {{.trs = 60, .abono = 1000, .family = "SF"}});
         },
         {ln("A3 ", "123456789", 0, "", 100000, 12345, 0, none, 500, 0)}},
        {"union dues only on the first line written",
         [](MonthlyDeclaration &t) {
             // The IRS is shared by base but the dues are not: all of the 7.50 lands on A and A3
             // shows 0.
             t.receipt({.gross = 2000, .irs = 300, .dues = 7.5}, {{.abono = 1000}, {.trs = 60, .abono = 1000, .family = "SF"}});
         },
         {ln("A  ", "123456789", 0, "", 100000, 15000, 0, none, 750, 0),
          ln("A3 ", "123456789", 0, "", 100000, 15000, 0, none, 0, 0)}},
        {"meal allowance: the exempt part to A21, the rest to A",
         [](MonthlyDeclaration &t) {
             // Of 7.63 the part of 4.27 is exempt and goes to A21. The remaining 3.36 joins the
             // salary: 1000.00 + 3.36 = 100336 cents. The whole IRS stays on A.
             t.receipt({.gross = 1007.63, .irs = 100}, {{.abono = 1000}, {.trs = 20, .abono = 7.63, .exempt = 4.27, .family = "SA"}});
         },
         {ln("A  ", "123456789", 0, "", 100336, 10000, 0, none, 0, 0),
          ln("A21", "123456789", 0, "", 427, 0, 0, none, 0, 0)}},
        {"a fully exempt allowance is out of the bases",
         [](MonthlyDeclaration &t) {
             // Counted, its family would make a holiday line.
             t.receipt({.gross = 1004, .irs = 300}, {{.abono = 1000}, {.trs = 22, .abono = 4, .exempt = 4.27, .family = "SF"}});
         },
         {ln("A  ", "123456789", 0, "", 100000, 30000, 0, none, 0, 0),
          ln("A22", "123456789", 0, "", 400, 0, 0, none, 0, 0)}},
        {"a holiday line retained elsewhere is passed over",
         [](MonthlyDeclaration &t) {
             // The 500.00 of transaction 61 leaves both the amount and the base, so transaction 60
             // takes the full 90.00 of IRS, although the gross is 1500.
             t.receipt({.gross = 1500, .irs = 90},
                       {{.trs = 61, .abono = 500, .family = "SF"}, {.trs = 60, .abono = 1000, .family = "SF"}});
         },
         {ln("A3 ", "123456789", 0, "", 100000, 9000, 0, none, 0, 0)}},
        {"two earlier-year meal lines make one A21 with their year",
         [](MonthlyDeclaration &t) {
             // Transactions 20 and 21 lead to the same type and year, so their exempt parts add
             // up: 2 x 4.27 = 8.54, written as 854 under the earlier year while the working year
             // stays at 0.
             t.receipt({.gross = 15.26},
                       {{.trs = 20, .abono = 7.63, .exempt = 4.27, .family = "SA", .irs = "N", .year = "2023"},
                        {.trs = 21, .abono = 7.63, .exempt = 4.27, .family = "SA", .irs = "N", .year = "2023"}});
         },
         {ln("A21", "123456789", 854, "2023", 0, 0, 0, none, 0, 0)}},
        {"two declaration codes on one receipt make two lines",
         [](MonthlyDeclaration &t) {
             // Just the exempt part counts, 150.00 of the 200.00 of transaction 91. The lines do
             // not follow the order of insertion: A20 comes first although transaction 92 was
             // stored first.
             t.receipt({.gross = 300},
                       {{.trs = 92, .abono = 100, .exempt = 100, .family = "OU", .irs = "N"},
                        {.trs = 91, .abono = 200, .exempt = 150, .family = "OU", .irs = "N"}});
         },
         {ln("A20", "123456789", 0, "", 15000, 0, 0, none, 0, 0),
          ln("A16", "123456789", 0, "", 10000, 0, 0, none, 0, 0)}},
        {"calculation code 24 never counts",
         [](MonthlyDeclaration &t) {
             // Neither the subsidy nor the allowance with code 24 makes a line, and neither draws
             // on the IRS: the A line keeps all of the 100.00.
             t.receipt({.gross = 1000, .irs = 100},
                       {{.abono = 1000}, {.trs = 60, .abono = 500, .exempt = 500, .family = "SF", .calculo = 24},
                        {.trs = 20, .abono = 50, .exempt = 50, .family = "SA", .calculo = 24}});
         },
         {ln("A  ", "123456789", 0, "", 100000, 10000, 0, none, 0, 0)}},
        {"no IRS and no contribution base: the dues still reach a line",
         [](MonthlyDeclaration &t) { t.receipt({.gross = 300, .dues = 5}, {{.abono = 300, .caixa = "N"}}); },
         {ln("A  ", "123456789", 0, "", 30000, 0, 0, none, 500, 0)}},
        {"a base of 0: no division, the holiday line takes the rest",
         [](MonthlyDeclaration &t) {
             // The earning of 100 and the deduction of 100 cancel out to a base of 0, so no share
             // can be worked out by division. A gets 0 and the last line gets what is left, the
             // full 10.00.
             t.receipt({.gross = 0, .irs = 10},
                       {{.trs = 60, .abono = 100, .family = "SF"}, {.trs = 40, .tipo = "D", .desconto = 100, .family = "FI"}});
         },
         {ln("A  ", "123456789", 0, "", -10000, 0, 0, none, 0, 0),
          ln("A3 ", "123456789", 0, "", 10000, 1000, 0, none, 0, 0)}},
        {"an earlier-year earning in A with its year",
         [](MonthlyDeclaration &t) {
             // Both years fit on one line: 200.00 under 2023 and 1000.00 under the working year.
             // The tax of 120.00 and the surtax of 12.00 are not divided between them.
             t.receipt({.gross = 1200, .irs = 120, .surtax = 12},
                       {{.abono = 1000, .surtax = "S"}, {.trs = 2, .abono = 200, .year = "2023", .surtax = "S"}});
         },
         {ln("A  ", "123456789", 20000, "2023", 100000, 12000, 0, none, 0, 1200)}},
        {"a trainee's bursary: A23 with its share of the contributions",
         [](MonthlyDeclaration &t) {
             // A23 carries the exempt part's share of the contributions, 33.00 x 300 / 800 =
             // 12.375, rounded to 1238 cents. The A line still shows the full 3300.
             t.receipt({.gross = 800, .caixa = 33, .type = "T"},
                       {{.abono = 500, .caixa = "S"}, {.trs = 2, .abono = 300, .exempt = 300, .irs = "N", .caixa = "S"}});
         },
         {ln("A  ", "123456789", 0, "", 50000, 0, 3300, ss, 0, 0),
          ln("A23", "123456789", 0, "", 30000, 0, 1238, ss, 0, 0)}},
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A run covers the whole month, so receipts left from the previous case would merge into
        // this one's lines.
        company->exec(QStringLiteral("DELETE FROM RECIBODET"));
        company->exec(QStringLiteral("DELETE FROM RECIBOMAS"));
        c.build(*this);
        const DeclarationRun r = run();
        // Prints the reported problems on failure, since comparing the lines would say nothing
        // about why a run stopped.
        ASSERT_TRUE(r.complete()) << r.problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines(), c.expected);
    }
}

// Lines of one worker and type are added up across receipts, and the entity is chosen from the
// summed contributions. The first receipt has none, yet the merged A line names the entity because
// the second brings 110.00.
TEST_F(MonthlyDeclaration, ReceiptsMergeByWorkerAndTypeAndTheEntityFollowsTheTotal)
{
    receipt({.gross = 500, .irs = 50}, {{.abono = 500, .caixa = "N"}});
    receipt({.gross = 1000, .irs = 100, .caixa = 110}, {{.abono = 1000}});
    receipt({.employee = 2, .gross = 100}, {{.trs = 20, .abono = 7.63, .exempt = 4.27, .family = "SA", .irs = "N"}});
    // Stored after the other worker's receipt, so this A21 line comes last: lines follow the
    // receipts, not the employee numbers.
    receipt({.employee = 1, .gross = 7.63}, {{.trs = 20, .abono = 7.63, .exempt = 4.27, .family = "SA", .irs = "N"}});
    ASSERT_TRUE(run().complete());
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("A  |123456789|0||150000|15000|11000|500715505|0|0"),
                                    QStringLiteral("A21|234567890|0||427|0|0|000000000|0|0"),
                                    QStringLiteral("A21|123456789|0||427|0|0|000000000|0|0")}));
    // lines() sorts by LINHA but does not show it. This checks that the numbers run from 1 without
    // a gap across all workers.
    QSqlQuery q = company->query(QStringLiteral("SELECT LINHA FROM MAPA_DMRAT3 WHERE UTIL = 'ANA' ORDER BY LINHA"));
    for (int expected = 1; expected <= 3; ++expected) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), expected);
    }

    // The entity's number is a setting.
    QDir(inst.root()).mkpath(QStringLiteral("Programas"));
    // The default number was used in the run above. The second run picks up the new one in the
    // same process, so the setting is not fixed by its first use.
    QFile ini(inst.root() + QStringLiteral("/Programas/Definicoes.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("NifSegurancaSocial = 600012345\n");
    // Must come before the run, as buffered text might otherwise not be on disk when the settings
    // are read.
    ini.close();
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", inst.root().toUtf8());
    ASSERT_TRUE(run().complete());
    EXPECT_EQ(lines().value(0), QStringLiteral("A  |123456789|0||150000|15000|11000|600012345|0|0"));
}

// A colleague processing a receipt again while the declaration reads changes none of its figures.
TEST_F(MonthlyDeclaration, AReceiptProcessedAgainWhileTheRunReadsKeepsItsLines)
{
    const int first = receipt({.gross = 1000, .irs = 100, .caixa = 110}, {{.abono = 1000}});
    receipt({.employee = 2, .gross = 500, .irs = 50}, {{.abono = 500}});
    ASSERT_TRUE(run().complete());
    // Puts the lines and both totals into one list, so one comparison covers everything the run
    // writes. It is taken before the colleague exists, as the undisturbed result.
    const QStringList before = lines() << totals004() << totals005();

    zz::test::ColleagueWrite colleague(inst, QStringLiteral("FROM RECIBODET"),
                                       [first](zz::Database &db) { zz::test::renumberReceipt(db, first, 100); });
    ASSERT_TRUE(run().complete());
    // Without this check the test would also pass if the colleague's write had never taken place.
    ASSERT_TRUE(colleague.done());
    EXPECT_EQ(lines() << totals004() << totals005(), before);
}

// Follows the rounding and the rules for counting employees through records 004 and 005.
TEST_F(MonthlyDeclaration, TotalsInCentsByReceiptAndTypeOfEmployee)
{
    // Half a cent goes away from zero, per receipt.
    receipt({.gross = 0.125, .irs = 0.125, .dues = -0.125}, {{.abono = 0.125}});
    // Added to the first receipt's 0.13, this gives an IRS of 100.13 and dues of 5.00 - 0.13 =
    // 4.87. 0.125 is exact in binary, so that receipt tests a true half cent.
    receipt({.employee = 2, .gross = 1007.63, .irs = 100, .caixa = 110.84, .dues = 5, .surtax = 3.5},
            {{.abono = 1000}, {.trs = 20, .abono = 7.63, .exempt = 4.27, .family = "SA"}});
    // Employees of type "N" never count; trainees only from the second phase on.
    receipt({.employee = 3, .gross = 999, .irs = 99, .type = "N"}, {{.abono = 999}});
    // Shares its worker with the receipt of type N above. The line check below would therefore
    // also show any amount of 999 that slipped through.
    receipt({.employee = 3, .gross = 300, .caixa = 10, .type = "T"},
            {{.trs = 2, .abono = 300, .exempt = 300, .irs = "N", .caixa = "S"}});
    const DeclarationRun r = run();
    ASSERT_TRUE(r.complete());
    // The receipt of type N is left out of this count; the trainee's is included.
    EXPECT_EQ(r.receipts, 3);
    // Subject income: 0.13 + (1007.63 - 4.27).
    EXPECT_EQ(totals004(), QStringLiteral("100349|10013|11084|487|350"));
    // Income that is not subject is 4.27 + 300.00 = 304.27, and the total is 1003.49 + 304.27 =
    // 1307.76. The trainee's contributions of 10.00 are on the A23 line but not in record 004.
    EXPECT_EQ(totals005(), QStringLiteral("30427|130776|10013"));
    EXPECT_EQ(lines().filter(QStringLiteral("345678901")),
              QStringList{QStringLiteral("A23|345678901|0||30000|0|1000|500715505|0|0")});

    // Deletes headers and leaves their detail rows behind. These add nothing to the result,
    // because a line counts through its receipt.
    company->exec(QStringLiteral("DELETE FROM RECIBOMAS WHERE TIPOFUNC <> 'T'"));
    ASSERT_TRUE(run().complete());
    // With trainees alone there is no record 004 at all, rather than one full of zeros.
    EXPECT_EQ(totals004(), QString());
    EXPECT_EQ(totals005(), QStringLiteral("30000|30000|0"));
}

// An open receipt is no problem that stops the run: its 500.00 is in the totals, and it is
// reported so that the user can decide.
TEST_F(MonthlyDeclaration, OpenReceiptsAreDeclaredAndListed)
{
    receipt({.gross = 1000, .irs = 100}, {{.abono = 1000}});
    receipt({.employee = 2, .gross = 500, .irs = 50, .closed = false}, {{.abono = 500}});
    const DeclarationRun r = run();
    ASSERT_TRUE(r.complete());
    EXPECT_EQ(totals004(), QStringLiteral("150000|15000|0|0|0"));
    ASSERT_EQ(r.openReceipts.size(), 1u);
    EXPECT_EQ(r.openReceipts[0].employee, 2);
    EXPECT_EQ(r.openReceipts[0].name, QStringLiteral("Rui Costa"));
    EXPECT_EQ(r.openReceipts[0].date.month(), 3);
}

// The operation is guarded across connections, whoever the user is. A refusal arrives as an
// exception, not as an entry in the list of problems.
TEST_F(MonthlyDeclaration, ASecondWorkstationIsToldTheRunIsBeingMadeElsewhere)
{
    receipt({.gross = 1000, .irs = 100}, {{.abono = 1000}});
    auto other = inst.company();
    {
        // Another workstation's run holds the operation.
        const zz::OperationLock running(*other, kMonthlyDeclarationOperation);
        try {
            run();
            ADD_FAILURE() << "ran";
        } catch (const zz::Error &e) {
            EXPECT_EQ(e.message(), zz::kOperationElsewhere);
        }
    }
    ASSERT_TRUE(run().complete());
    // The refused run has left nothing behind that would double the line.
    EXPECT_EQ(lines().size(), 1);
    EXPECT_TRUE(runMonthlyDeclaration(*other, {QStringLiteral("RUI"), kYear, 3}).complete());
}

// A run that finds a problem leaves the user's earlier rows as they were. The first run supplies
// those rows; with empty tables the test could not tell keeping from clearing.
TEST_F(MonthlyDeclaration, ProblemsWriteNothing)
{
    receipt({.gross = 1000, .irs = 100}, {{.abono = 1000}});
    ASSERT_TRUE(run().complete());
    const QStringList before = lines();
    ASSERT_EQ(before.size(), 1);

    struct Case
    {
        const char *name;
        // Puts one error into the data, always with a new receipt, so that the clean-up in the
        // loop can find it.
        std::function<void()> spoil;
        QStringList messages;
    };
    const std::vector<Case> cases = {
        {"employee missing",
         [this] { receipt({.employee = 9, .gross = 10}, {{.abono = 10}}); },
         {QStringLiteral("Funcionário -> 1 9 Inexistente !!!")}},
        {"transaction missing",
         [this] { receipt({.employee = 2, .gross = 10}, {{.trs = 555, .abono = 10}}); },
         {QStringLiteral("ERRO Transação -> 555Inexistente!!!  Funcionário : 2")}},
        {"worker NIF of eight digits",
         [this] {
             // The loop does not restore this NIF. That does no harm in the last case, but a case
             // added after it would still find worker 3 with eight digits.
             company->exec(QStringLiteral("UPDATE FUNC SET CONTRIB = '12345678' WHERE CODIGO = 3"));
             receipt({.employee = 3, .gross = 10}, {{.abono = 10}});
         },
         {QStringLiteral("Nif Inválido !!! Estabel. 1 Func. 3 : \"12345678\"")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Marks where this case's receipts begin; everything numbered above it is deleted at the
        // end of the pass.
        const int last = m_last;
        c.spoil();
        const DeclarationRun r = run();
        // Compares the whole list, so an extra problem fails the test just as a missing one does.
        EXPECT_EQ(r.problems, c.messages);
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(totals004(), QStringLiteral("100000|10000|0|0|0"));
        company->exec(QStringLiteral("DELETE FROM RECIBODET WHERE RECNRO > ?"), {last});
        company->exec(QStringLiteral("DELETE FROM RECIBOMAS WHERE RECNRO > ?"), {last});
    }
}

// Tables from before the user column must be brought up to date without help. With TIPOREG alone
// as key, the second user's record 004 would clash with the first's.
TEST_F(MonthlyDeclaration, OlderTablesGetTheUserKey)
{
    zz::Database &db = *company;
    for (const char *t : {"MAPA_DMRAT1", "MAPA_DMRAT2", "MAPA_DMRAT3"})
        db.exec(QStringLiteral("DROP TABLE %1").arg(QLatin1String(t)));
    db.exec(QStringLiteral(
        "CREATE TABLE MAPA_DMRAT1 (TIPOREG varchar(3) NOT NULL, RS_VALOR bigint, PRIMARY KEY (TIPOREG))"));
    db.exec(QStringLiteral("INSERT INTO MAPA_DMRAT1 (TIPOREG, RS_VALOR) VALUES ('004', 1)"));
    ensureMonthlyDeclarationTables(db);
    ensureMonthlyDeclarationTables(db); // a second time changes nothing
    receipt({.gross = 1000, .irs = 100}, {{.abono = 1000}});
    ASSERT_TRUE(run(3, QStringLiteral("ANA")).complete());
    ASSERT_TRUE(run(3, QStringLiteral("RUI")).complete());
    // One record 004 for each of the two users; the old row without a user is no longer there.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM MAPA_DMRAT1")).toInt(), 2);
    EXPECT_EQ(lines(QStringLiteral("RUI")), lines(QStringLiteral("ANA")));
}

// ---------------------------------------------------------------- the file

class MonthlyDeclarationFile : public MonthlyDeclaration
{
protected:
    MonthlyDeclarationFile() : env("VELQUARISEN_ROOT", root.path().toUtf8())
    {
        // The folder has to exist beforehand: asking for the path does not create it and fails
        // without it.
        QDir(root.path()).mkpath(QStringLiteral("M10"));
    }

    // The two dates differ on purpose, so the layout checks can tell which one reached a field.
    // The fields not set here keep their defaults.
    DeclarationFileOptions options(int month = 3)
    {
        DeclarationFileOptions o;
        o.year = kYear;
        o.month = month;
        o.fileDate = QDate(2025, 1, 31);
        o.factDate = QDate(2025, 2, 15);
        return o;
    }
    QString path() { return monthlyDeclarationPath(*company); }
    // Returns what was read back from disk, not what was handed to the writer, so the tests check
    // the real file.
    QStringList write(const DeclarationFileOptions &o, const QString &user = QStringLiteral("ANA"))
    {
        writeMonthlyDeclarationFile(*company, user, o, path());
        return zz::readFixedWidthFile(path());
    }
    // An unreadable file gives empty bytes, and two of those compare equal. A test that compares
    // contents should first make sure that they are not empty.
    QByteArray bytes()
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Must stay above env, since members are built in order of declaration and env takes its value
    // from this path.
    QTemporaryDir root;
    zz::test::ScopedEnv env;
};

TEST_F(MonthlyDeclarationFile, RecordsAgainstTheLayout)
{
    // The meal line has irs at N, so its taxable 3.36 is in record 004 but on no 006 line. That is
    // why the VALOR_ANO total in record 009 is 250427 and TOTAL_VALOR is 250763.
    receipt({.gross = 2007.63, .irs = 300, .caixa = 220, .dues = 5, .surtax = 12},
            {{.abono = 1000, .surtax = "S"},
             {.trs = 60, .abono = 1000, .family = "SF", .surtax = "S"},
             {.trs = 20, .abono = 7.63, .exempt = 4.27, .family = "SA", .irs = "N", .caixa = "N"}});
    // A negative tax tests the sign: the line shows -150, and the totals fall from 30000 to 29850.
    receipt({.employee = 2, .gross = 500, .irs = -1.5}, {{.abono = 500, .caixa = "N"}});
    ASSERT_TRUE(run().complete());
    EXPECT_EQ(path(), root.path() + QStringLiteral("/M10/501234567_DRM.txt"));
    const QStringList l = write(options());
    // One each of 001, 002, 003, 004, 005, 009, 099 and 999, plus four of 006: three for the first
    // worker and one for the second.
    ASSERT_EQ(l.size(), 12);
    const QString zeros14 = QString(14, QLatin1Char('0'));
    // Each entry gives a line index from 0, a label, a position from 1, a width and the expected
    // text. The counts differ in reach: 009 counts 004 to 006 and gives 6, 099 counts 003 to 009
    // and gives 8, and 999 counts 002 to 099 and gives 10.
    EXPECT_TRUE(
        matchesLayout(l, {
                             {0, "tipo", 1, 18, QStringLiteral("001ASCII0220250131")},
                             {0, "brancos", 19, 154, QString(154, QLatin1Char(' '))},
                             {1, "002", 1, 27, QStringLiteral("002DMR-AT5012345672024") + QStringLiteral("03EUR")},
                             {2, "tipo", 1, 3, QStringLiteral("003")},
                             {2, "REP_FINANCAS", 4, 4, QStringLiteral("1234")},
                             {2, "1ª declaração", 8, 1, QStringLiteral("1")},
                             {2, "art. 119", 9, 1, QStringLiteral("0")},
                             {2, "data do facto", 10, 8, QStringLiteral("00000000")},
                             {2, "NIF_TOC", 18, 9, QStringLiteral("223344556")},
                             {2, "NIF_REPLEGAL", 27, 9, QStringLiteral("112233445")},
                             {2, "NIF", 36, 9, QStringLiteral("501234567")},
                             {2, "ano e mês", 45, 9, QStringLiteral("202403EUR")},
                             {3, "tipo", 1, 3, QStringLiteral("004")},
                             {3, "RS_VALOR", 4, 16, QStringLiteral("+000000000250336")},
                             {3, "RS_IRS", 20, 15, QStringLiteral("+00000000029850")},
                             {3, "RS_CAIXA", 35, 15, QStringLiteral("+00000000022000")},
                             {3, "RS_SIND", 50, 15, QStringLiteral("+00000000000500")},
                             {3, "RS_SIRS", 65, 15, QStringLiteral("+00000000001200")},
                             {3, "RI_VALOR", 80, 16, QStringLiteral("+000000000000000")},
                             {3, "RI_SIRS", 141, 15, QStringLiteral("+") + zeros14},
                             {3, "brancos", 156, 17, QString(17, QLatin1Char(' '))},
                             {4, "tipo", 1, 3, QStringLiteral("005")},
                             {4, "RNS_VALOR", 4, 16, QStringLiteral("+000000000000427")},
                             {4, "RNS_SIRS", 65, 15, QStringLiteral("+") + zeros14},
                             {4, "TOTAL_VALOR", 80, 17, QStringLiteral("+0000000000250763")},
                             {4, "TOTAL_IRS", 97, 16, QStringLiteral("+000000000029850")},
                             {4, "TOTAL_CAIXA", 113, 16, QStringLiteral("+000000000022000")},
                             {4, "TOTAL_SIND", 129, 16, QStringLiteral("+000000000000500")},
                             {4, "TOTAL_SIRS", 145, 16, QStringLiteral("+000000000001200")},
                             {4, "brancos", 161, 12, QString(12, QLatin1Char(' '))},
                             {5, "tipo", 1, 3, QStringLiteral("006")},
                             {5, "LINHA", 4, 7, QStringLiteral("+000001")},
                             {5, "NIF", 11, 9, QStringLiteral("123456789")},
                             {5, "ANOANT_VALOR", 20, 15, QStringLiteral("+") + zeros14},
                             {5, "ANOANT_ANO", 35, 4, QStringLiteral("0000")},
                             {5, "VALOR_ANO", 39, 15, QStringLiteral("+00000000100000")},
                             {5, "TIPO", 54, 3, QStringLiteral("A  ")},
                             {5, "LOCAL", 57, 2, QStringLiteral("C ")},
                             {5, "IRS", 59, 14, QStringLiteral("+0000000015000")},
                             {5, "CAIXA_VALOR", 73, 14, QStringLiteral("+0000000011000")},
                             {5, "CAIXA_ENT1", 87, 9, QStringLiteral("500715505")},
                             {5, "CAIXA_ENT2", 96, 9, QStringLiteral("000000000")},
                             {5, "CAIXA_ENT3", 105, 9, QStringLiteral("000000000")},
                             {5, "SINDICATO", 114, 14, QStringLiteral("+0000000000500")},
                             {5, "SIRS", 128, 14, QStringLiteral("+0000000000600")},
                             {5, "brancos", 142, 31, QString(31, QLatin1Char(' '))},
                             {6, "TIPO", 54, 3, QStringLiteral("A3 ")},
                             {6, "SINDICATO", 114, 14, QStringLiteral("+0000000000000")},
                             {7, "LINHA", 4, 7, QStringLiteral("+000003")},
                             {7, "TIPO", 54, 3, QStringLiteral("A21")},
                             {7, "VALOR_ANO", 39, 15, QStringLiteral("+00000000000427")},
                             {8, "NIF", 11, 9, QStringLiteral("234567890")},
                             {8, "IRS", 59, 14, QStringLiteral("-0000000000150")},
                             {8, "CAIXA_ENT1", 87, 9, QStringLiteral("000000000")},
                             {9, "tipo", 1, 3, QStringLiteral("009")},
                             {9, "ANOANT_VALOR", 4, 16, QStringLiteral("+") + QString(15, QLatin1Char('0'))},
                             {9, "VALOR_ANO", 20, 17, QStringLiteral("+0000000000250427")},
                             {9, "IRS", 37, 16, QStringLiteral("+000000000029850")},
                             {9, "CAIXA_VALOR", 53, 16, QStringLiteral("+000000000022000")},
                             {9, "SINDICATO", 69, 16, QStringLiteral("+000000000000500")},
                             {9, "SIRS", 85, 16, QStringLiteral("+000000000001200")},
                             {9, "registos", 101, 7, QStringLiteral("0000006")},
                             {10, "099", 1, 12, QStringLiteral("099000000008")},
                             {11, "999", 1, 12, QStringLiteral("999000000010")},
                         }));

    // Byte for byte: 172 characters and CR LF a line, as the golden file has it.
    const QByteArray raw = bytes();
    // Reading the file as lines would hide a wrong line ending or a missing one at the end, so the
    // raw size and each CR LF are checked as well.
    EXPECT_EQ(raw.size(), 12 * 174);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(raw.mid(i * 174 + 172, 2), QByteArray("\r\n")) << i;
    // The full comparison also covers positions that no entry above names. A deliberate change of
    // layout has to update this fixture too.
    QFile golden(QStringLiteral(ZZ_TEST_FIXTURES "/legalmaps/DeclaracaoMensal.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw, golden.readAll());
}

TEST_F(MonthlyDeclarationFile, DeclarationKindAndCounts)
{
    // An empty tax office keeps its four positions; a replacement carries the date of the fact.
    company->exec(QStringLiteral("UPDATE EMPRESAQP SET REP_FINANCAS = NULL"));
    ASSERT_TRUE(run().complete()); // no receipts at all: "005" only
    // The writer refuses to work without a record 004, so one with zeros is added by hand. This
    // has to follow the run, which made none.
    company->exec(QStringLiteral(
        "INSERT INTO MAPA_DMRAT1 (UTIL, TIPOREG, RS_VALOR, RS_IRS, RS_CAIXA, RS_SIND, RS_SIRS, "
        "RI_VALOR, RI_IRS, RI_CAIXA, RI_SIND, RI_SIRS) VALUES ('ANA', '004', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
    // A replacement has 2 in position 8. With article119 off, position 9 holds 3, and the date of
    // the fact follows; a first declaration shows 10 in the same two places.
    DeclarationFileOptions o = options();
    o.firstDeclaration = false;
    o.article119 = false;
    QStringList l = write(o);
    // The smallest file, without a 006 line. Its counts are 2, 4 and 6, by the same rules as in
    // the full file.
    ASSERT_EQ(l.size(), 8);
    // A zero amount with its sign, 16 characters wide. The total of VALOR_ANO is one character
    // wider and is therefore spelled out below.
    const QString plusZeros = [](int width) { return QStringLiteral("+") + QString(width - 1, QLatin1Char('0')); }(16);
    EXPECT_TRUE(
        matchesLayout(l, {
                             {2, "REP_FINANCAS", 4, 4, QStringLiteral("    ")},
                             {2, "tipo e data", 8, 10, QStringLiteral("2320250215")},
                             {2, "NIF_TOC", 18, 9, QStringLiteral("223344556")},
                             {5, "009 totais", 1, 107,
                              QStringLiteral("009") + plusZeros + QStringLiteral("+") + QString(16, QLatin1Char('0'))
                                  + plusZeros + plusZeros + plusZeros + plusZeros + QStringLiteral("0000002")},
                             {6, "099", 1, 12, QStringLiteral("099000000004")},
                             {7, "999", 1, 12, QStringLiteral("999000000006")},
                         }));

    for (int e = 1; e <= 3; ++e)
        receipt({.employee = e, .gross = 100, .irs = 10}, {{.abono = 100}});
    // Replaces the record 004 that was added by hand, so the count of 5 is one 004, one 005 and
    // three 006.
    ASSERT_TRUE(run().complete());
    l = write(options());
    ASSERT_EQ(l.size(), 11);
    EXPECT_TRUE(matchesLayout(l, {
                                     {2, "tipo", 8, 2, QStringLiteral("10")},
                                     {8, "registos", 101, 7, QStringLiteral("0000005")},
                                     {9, "099", 1, 12, QStringLiteral("099000000007")},
                                     {10, "999", 1, 12, QStringLiteral("999000000009")},
                                 }));
}

// Whatever makes the writer refuse, the file already there must stay byte for byte and nothing
// half written may be left beside it.
TEST_F(MonthlyDeclarationFile, RefusalsKeepThePreviousFile)
{
    receipt({.gross = 100, .irs = 10}, {{.abono = 100}});
    ASSERT_TRUE(run().complete());
    write(options());
    const QByteArray previous = bytes();
    // Guards the comparisons below, which would pass on two empty results.
    ASSERT_FALSE(previous.isEmpty());
    const QStringList before = QDir(root.path() + QStringLiteral("/M10")).entryList(QDir::Files);

    // A month without receipts has no "004".
    ASSERT_TRUE(run(4).complete());
    // The run for this month was complete, so the refusal comes from the writer, when it looks for
    // record 004.
    try {
        write(options(4));
        ADD_FAILURE() << "written";
    } catch (const zz::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("ERRO REGISTO 004"));
    }
    EXPECT_EQ(bytes(), previous);

    // A value its field cannot hold, past the first records.
    ASSERT_TRUE(run().complete());
    // Changed after the run, because a run would write a proper year again. The fault sits in a
    // 006 record, so the writer meets it after the leading records and must still leave the old
    // file whole.
    company->exec(QStringLiteral("UPDATE MAPA_DMRAT3 SET ANOANT_ANO = '20X3' WHERE UTIL = 'ANA'"));
    EXPECT_THROW(write(options()), zz::Error);
    EXPECT_EQ(bytes(), previous);
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/M10")).entryList(QDir::Files), before);

    // A company NIF that is no number names no file.
    ASSERT_TRUE(run().complete());
    // Used as a file name, this would lead out of M10 into the root folder, which is why both
    // folders are listed below.
    company->exec(QStringLiteral("UPDATE EMPRESAQP SET NIF = '../123456'"));
    EXPECT_THROW(monthlyDeclarationPath(*company), zz::Error);
    // Given an explicit path, the writer still refuses, so it checks the NIF itself and does not
    // leave that to the function that builds the path.
    EXPECT_THROW(writeMonthlyDeclarationFile(*company, QStringLiteral("ANA"), options(),
                                             root.filePath(QStringLiteral("M10/x.txt"))),
                 zz::Error);
    EXPECT_EQ(QDir(root.path() + QStringLiteral("/M10")).entryList(QDir::Files), before);
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList());

    // The folder is not made.
    company->exec(QStringLiteral("UPDATE EMPRESAQP SET NIF = '501234567'"));
    // The NIF is valid again, so the missing folder is the one reason left for path() to fail.
    QDir(root.path() + QStringLiteral("/M10")).removeRecursively();
    try {
        path();
        ADD_FAILURE() << "a path without its folder";
    } catch (const zz::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("M10"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QDir(root.path() + QStringLiteral("/M10")).exists());
}

// The rows are kept per user, but the path depends on the company and is the same for both. The
// second write replaces the first file, so each result is checked from the lines read back at
// once.
TEST_F(MonthlyDeclarationFile, TwoClerksEachWriteTheirOwnMonth)
{
    receipt({.gross = 100, .irs = 10}, {{.abono = 100}});
    receipt({.gross = 200, .irs = 20, .month = 4}, {{.abono = 200}});
    ASSERT_TRUE(run(3, QStringLiteral("ANA")).complete());
    ASSERT_TRUE(run(4, QStringLiteral("RUI")).complete());
    QStringList ana = write(options(3), QStringLiteral("ANA"));
    EXPECT_TRUE(matchesLayout(
        ana, {{1, "mês", 23, 2, QStringLiteral("03")}, {3, "RS_VALOR", 4, 16, QStringLiteral("+000000000010000")}}));
    QStringList rui = write(options(4), QStringLiteral("RUI"));
    EXPECT_TRUE(matchesLayout(
        rui, {{1, "mês", 23, 2, QStringLiteral("04")}, {3, "RS_VALOR", 4, 16, QStringLiteral("+000000000020000")}}));
}

// Prepares the global session that the window relies on. This happens in the constructor, so it is
// in place before a test creates its window.
class MonthlyDeclarationWindowTest : public MonthlyDeclarationFile
{
protected:
    MonthlyDeclarationWindowTest()
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = kYear;
        s.DataProc = QDateTime(kDate, QTime(0, 0));
        s.UtilActual = QStringLiteral("ANA");
        // Grants the right to print for this one program and reports no row for any other, so a
        // window asking under a different chapter or name gets nothing.
        zz::setSessionRightsLookup([](const QString &, const QString &chapter, const QString &program, const QString &,
                                      zz::RightsFlags *row) {
            if (chapter != QLatin1String("Mapas Legais") || program != QLatin1String("Declaracao Mensal Rendimentos"))
                return false;
            row->insert(QStringLiteral("IMPRIMIR"), QStringLiteral("S"));
            return true;
        });
    }
    // The lookup is global and would otherwise stay in force for the tests that follow.
    ~MonthlyDeclarationWindowTest() override { zz::setSessionRightsLookup({}); }

    // Collects the messages shown, so that a test can read them.
    zz::MessageRecorder messages;
};

// The file button depends on a run for the month on display. Changing the month withdraws it, so a
// file cannot be written for a month other than the one processed.
TEST_F(MonthlyDeclarationWindowTest, TheFileTakesTheMonthThatWasProcessed)
{
    receipt({.gross = 100, .irs = 10}, {{.abono = 100}});
    receipt({.employee = 2, .gross = 500, .irs = 50, .closed = false, .month = 5}, {{.abono = 500}});
    zz::legalmaps::MonthlyDeclarationWindow w(*company);
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(w.controls().month->value(), kOpenMonth);
    EXPECT_EQ(w.controls().monthName->text(), QStringLiteral("Março"));
    EXPECT_TRUE(w.controls().process->isVisible());
    EXPECT_FALSE(w.controls().file->isVisible());
    EXPECT_TRUE(w.controls().firstDeclaration->isChecked());
    EXPECT_TRUE(w.controls().article119->isChecked());
    EXPECT_EQ(w.controls().fileName->text(), QStringLiteral("501234567_DRM.txt"));
    EXPECT_TRUE(w.controls().folder->text().startsWith(root.path())) << w.controls().folder->text().toStdString();

    w.controls().month->setValue(5);
    EXPECT_EQ(w.controls().monthName->text(), QStringLiteral("Maio"));
    w.runDeclaration();
    EXPECT_TRUE(w.controls().file->isVisible());
    // The open receipt is listed by name before the file can be written.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("Rui Costa"))) << messages.shown[0].toStdString();

    // Going to June and back to May does not bring the button back. A new run is needed even
    // though the month is again the one processed before.
    w.controls().month->setValue(6);
    EXPECT_FALSE(w.controls().file->isVisible());
    w.controls().month->setValue(5);
    EXPECT_FALSE(w.controls().file->isVisible());
    w.runDeclaration();
    ASSERT_TRUE(w.controls().file->isVisible());
    // Drops the lists of open receipts from the two runs, so that the one message left is the
    // writer's.
    messages.shown.clear();
    w.controls().firstDeclaration->setChecked(false);
    w.writeFile();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0], QDir::toNativeSeparators(path()) + QStringLiteral(" --> Gerado com sucesso !!"));
    const QStringList l = zz::readFixedWidthFile(path());
    // Month 05 comes from the run, while both dates are the session's processing date, 31 March.
    // The amount is May's 500.00, not March's 100.00. Article 119 stays ticked, so the replacement
    // starts with 20.
    EXPECT_TRUE(matchesLayout(l, {{0, "data", 11, 8, QStringLiteral("20240331")},
                                  {1, "mês", 23, 2, QStringLiteral("05")},
                                  {2, "substituição", 8, 10, QStringLiteral("2020240331")},
                                  {3, "RS_VALOR", 4, 16, QStringLiteral("+000000000050000")}}));
}

// The window is created without an exception and shown, then closes itself once events are
// handled, after exactly one message about the NIF.
TEST_F(MonthlyDeclarationWindowTest, ACompanyNifThatIsNoNumberClosesTheWindow)
{
    company->exec(QStringLiteral("UPDATE EMPRESAQP SET NIF = '../123456'"));
    zz::legalmaps::MonthlyDeclarationWindow w(*company);
    w.show();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("NIF da empresa inválido")))
        << messages.shown[0].toStdString();
}

} // namespace
