// The insurer remuneration file: its name, each record field by field, the rows per worker,
// nature and sign, the regime totals, and the refusals that keep the previous file.
#include "legalmaps/jobs/InsurerFile.h"
#include "platform/FixedWidthFile.h"
#include "tests/legalmaps/InsuranceFixture.h"
#include "tests/support/ColleagueWrite.h"
#include "tests/support/FixedLayout.h"
#include "tests/support/HeldUserRows.h"
#include "tests/support/RefusedCommit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zz::legalmaps;
using zz::test::FieldCheck;

namespace {

// Insurer code in 4 digits, policy in 20, then month and year in 2 each: "0012",
// "00000000000000000055", "0324".
const QString kName = QStringLiteral("0012000000000000000000550324.eur");

// Each test has its own installation, and the file goes into a folder under its root, so no file
// is left over from another test.
class InsurerFileTest : public ::testing::Test, public zz::test::InsuranceCompany
{
protected:
    QString folder() const { return QDir(inst.root()).filePath(QStringLiteral("mapaseg")); }
    QString path() const { return QDir(folder()).filePath(kName); }

    // Asks for the open month of establishment 1, the month that addReceipt fills by default.
    // Calling it again in a test writes to the same path, because the name depends on the insurer,
    // policy and month and not on the user.
    InsurerFileRun write(const QString &user = QStringLiteral("ANA"),
                         const std::function<void(int, int)> &progress = {})
    {
        InsurerFileRequest rq;
        rq.user = user;
        rq.year = kYear;
        rq.month = kOpenMonth;
        rq.establishment = QStringLiteral("1");
        rq.companyName = QStringLiteral("Empresa de Demonstração, Lda");
        rq.folder = folder();
        return writeInsurerFile(*company, rq, progress);
    }
    QByteArray bytes() const
    {
        QFile f(path());
        // A file that cannot be opened reads as empty, so callers assert that the first content is
        // not empty before comparing with it.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // One insured worker's month written: the file a refused run must leave as it was (empty
    // when it was not written).
    QByteArray writtenOnce()
    {
        // One worker with one salary line: the smallest month that gives a full set of records,
        // and one that a test can spoil with a single UPDATE.
        addInsured(1, QStringLiteral("Ana"));
        addLine(addReceipt(1), 1, 1000.0);
        return write().written() ? bytes() : QByteArray();
    }
    QStringList lines() const { return zz::readFixedWidthFile(path()); }
    // The lines of record type R2, in file order.
    QStringList records(const QString &type) const
    {
        // Reads the file again at each call, so the result is that of the latest run.
        QStringList out;
        for (const QString &l : lines())
            if (l.startsWith(type))
                out << l;
        return out;
    }
};

} // namespace

TEST_F(InsurerFileTest, EveryRecordFieldByField)
{
    addInsured(1, QStringLiteral("Conceição Araújo"));
    const int r = addReceipt(1);
    // Salary and absence are both of nature "P" but of opposite sign, so they make two R2 records.
    // The two lines after them add neither a record nor an amount.
    addLine(r, 1, 1000.00);
    addLine(r, 40, 100.00, 2, "Dias");
    addLine(r, 80, 5.00); // code 23: not declared
    addLine(r, kNotOnMap, 7.00);

    const InsurerFileRun run = write();
    ASSERT_TRUE(run.written()) << run.problems.join('\n').toStdString();
    EXPECT_EQ(QFileInfo(run.path).fileName(), kName);
    const QByteArray raw = bytes();
    const QList<QByteArray> raws = raw.split('\n');
    // The file ends in CR LF, so splitting at LF gives one empty piece more than there are lines.
    // The five lines are R0, R1, two R2 and R3.
    ASSERT_EQ(raws.size(), 6); // five lines and the empty rest after the last CR LF
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(raws[i].size(), 125) << i; // 124 and the CR
        EXPECT_TRUE(raws[i].endsWith('\r')) << i;
    }
    // Windows-1252: a byte a letter.
    EXPECT_TRUE(raw.contains(QByteArray("Concei\xe7\xe3o Ara\xfajo")));

    const QString company = QStringLiteral("Empresa de Demonstração, Lda").leftJustified(66);
    const QString name = QStringLiteral("Conceição Araújo").leftJustified(60);
    const QString policy = QStringLiteral("00000000000000000055");
    // Each check names the line from 0, the field, its first column from 1, its width and its
    // text. Days are in tenths and amounts in cents, with the sign in a column of its own: 30 days
    // are "300" and 1000.00 is "000100000". The absence gives "000" days with "-". In R3 the total
    // is 1000.00 - 100.00 = 900.00, and the contribution at 34.75 % is 312.75, written
    // "000000031275". TOTREGS counts the two R2 records.
    const std::vector<FieldCheck> checks = {
        {0, "R0", 1, 2, "R0"},
        {0, "FOLHAF", 3, 8, "FOLHAF  "},
        {0, "01", 11, 2, "01"},
        {0, "ANO", 13, 4, "2024"},
        {0, "MES", 17, 2, "03"},
        {0, "APOLICE", 19, 20, policy},
        {0, "COD_SEG", 39, 4, "0012"},
        {0, "blanks", 43, 82, QString(82, ' ')},
        {1, "R1", 1, 2, "R1"},
        {1, "NISSEE", 3, 11, "20000000000"},
        {1, "ESTABEL", 14, 4, "0001"},
        {1, "NIF", 18, 9, "500000000"},
        {1, "RAZSOCIAL", 27, 66, company},
        {1, "ANOREM", 93, 4, "2024"},
        {1, "MESREM", 97, 2, "03"},
        {1, "APOLICE", 99, 20, policy},
        {1, "COD_SEG", 119, 4, "0012"},
        {1, "blanks", 123, 2, "  "},
        {2, "R2", 1, 2, "R2"},
        {2, "NISSEE", 3, 11, "20000000000"},
        {2, "ESTABEL", 14, 4, "0001"},
        {2, "NISSPS", 18, 11, "12345678901"},
        {2, "NOMEBEN", 29, 60, name},
        {2, "ANONASC", 89, 4, "1980"},
        {2, "MESNASC", 93, 2, "07"},
        {2, "DIANASC", 95, 2, "04"},
        {2, "ANOREM", 97, 4, "2024"},
        {2, "MESREM", 101, 2, "03"},
        {2, "DIASTRAB", 103, 3, "300"},
        {2, "SINDIA", 106, 1, "0"},
        {2, "NATREM", 107, 2, " P"},
        {2, "VALREM", 109, 9, "000100000"},
        {2, "SINREM", 118, 1, "0"},
        {2, "PROFISS", 119, 5, "00411"},
        {2, "blank", 124, 1, " "},
        {3, "DIASTRAB", 103, 3, "000"},
        {3, "SINDIA", 106, 1, "-"},
        {3, "NATREM", 107, 2, " P"},
        {3, "VALREM", 109, 9, "000010000"},
        {3, "SINREM", 118, 1, "-"},
        {4, "R3", 1, 2, "R3"},
        {4, "NISSEE", 3, 11, "20000000000"},
        {4, "ESTABEL", 14, 4, "0001"},
        {4, "99999999999", 18, 11, "99999999999"},
        {4, "TOTREM", 29, 14, "00000000090000"},
        {4, "SINREM", 43, 1, "0"},
        {4, "TOTCON", 44, 12, "000000031275"},
        {4, "SINCOM", 56, 1, "0"},
        {4, "TAXA", 57, 4, "3475"},
        {4, "TOTREGS", 61, 6, "000002"},
        {4, "blanks", 67, 58, QString(58, ' ')},
    };
    EXPECT_TRUE(zz::test::matchesLayout(lines(), checks));
    // The work tables hold the user's rows.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MAPASEGR2 WHERE UTIL = 'ANA'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MAPASEGR1 WHERE UTIL = 'ANA'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MAPASEGR3 WHERE UTIL = 'ANA'")), 1);
}

TEST_F(InsurerFileTest, RowsPerWorkerNatureAndSign)
{
    // A second deduction in days, so that two absences can meet in one record. It is added after
    // the fixture has set the transactions, hence the UPDATE that follows.
    addTransaction(41, "D", 10, "FJ");
    company->exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET MAPSEGURO = 'S', NATREM = 'P' WHERE CODIGO = 41"));
    addInsured(1, QStringLiteral("Ana"));
    int r = addReceipt(1);
    addLine(r, 1, 1234.56);
    // The 22 days come from the line's MAPCXADIAS and are written as "220" in the commission's
    // record.
    addLine(r, kCommission, 10.0, 0, "", 22);
    addLine(r, kBonus, 20.0);
    // This and the next line have the same nature and the same sign, so they become one record of
    // 30.00 + 12.50 = 42.50.
    addLine(r, 40, 30.0, 1, "Dias");
    addLine(r, 41, 12.5, 1, "Dias");
    // Two employees without a social security number stay two lines under their own names.
    addInsured(2, QStringLiteral("Bruno"), 1, QString());
    // Nine zeros count as no number, just like the NULL of the employee before.
    addInsured(3, QStringLiteral("Carla"), 1, QStringLiteral("000000000"));
    addLine(addReceipt(2), 1, 500.0);
    addLine(addReceipt(3), 1, 600.0);

    // The window shows whose receipt is being read.
    QList<int> read;
    // The callback may name an employee more than once and in any order, so the list is sorted and
    // stripped of repeats before it is compared.
    const InsurerFileRun run = write(QStringLiteral("ANA"), [&read](int, int employee) { read << employee; });
    ASSERT_TRUE(run.written()) << run.problems.join('\n').toStdString();
    std::sort(read.begin(), read.end());
    read.erase(std::unique(read.begin(), read.end()), read.end());
    EXPECT_EQ(read, (QList<int>{1, 2, 3}));
    const QStringList r2 = records(QStringLiteral("R2"));
    // One record each for Bruno and Carla and four for Ana: salary, commission, bonus and
    // absences.
    ASSERT_EQ(r2.size(), 6);
    // Without a number first ("000000000" sorts before the others), each under its name.
    EXPECT_EQ(r2[0].mid(17, 11), QStringLiteral("000000000  "));
    EXPECT_EQ(r2[0].mid(28, 5), QStringLiteral("Bruno"));
    EXPECT_EQ(r2[1].mid(17, 11), QStringLiteral("000000000  "));
    EXPECT_EQ(r2[1].mid(28, 5), QStringLiteral("Carla"));
    struct Row
    {
        QString nature, days, daysSign, value, sign;
    };
    // Days go with the salary, 30 of them in spite of the two days of absence, and with the
    // commission. The bonus has none, and the record of the absences shows "000" with a minus.
    const std::vector<Row> expected = {{QStringLiteral(" P"), QStringLiteral("300"), QStringLiteral("0"),
                                        QStringLiteral("000123456"), QStringLiteral("0")},
                                       {QStringLiteral(" C"), QStringLiteral("220"), QStringLiteral("0"),
                                        QStringLiteral("000001000"), QStringLiteral("0")},
                                       {QStringLiteral(" B"), QStringLiteral("000"), QStringLiteral("0"),
                                        QStringLiteral("000002000"), QStringLiteral("0")},
                                       {QStringLiteral(" P"), QStringLiteral("000"), QStringLiteral("-"),
                                        QStringLiteral("000004250"), QStringLiteral("-")}};
    for (const Row &e : expected) {
        // The search skips the two workers without a number and finds Ana's records by nature and
        // sign, so their order among themselves is left open. mid() counts from 0: mid(106, 2) is
        // the field at column 107.
        const auto hit = std::find_if(r2.begin() + 2, r2.end(), [&](const QString &l) {
            return l.mid(106, 2) == e.nature && l.mid(117, 1) == e.sign;
        });
        // Must be an ASSERT, as the lines after it read through hit.
        ASSERT_NE(hit, r2.end()) << e.nature.toStdString() << e.sign.toStdString();
        EXPECT_EQ(hit->mid(102, 3), e.days) << e.nature.toStdString();
        EXPECT_EQ(hit->mid(105, 1), e.daysSign) << e.nature.toStdString();
        EXPECT_EQ(hit->mid(108, 9), e.value) << e.nature.toStdString();
    }
    const QStringList r3 = records(QStringLiteral("R3"));
    // All three workers are in regime 1, so there is one total.
    ASSERT_EQ(r3.size(), 1);
    // 1234.56 + 10 + 20 - 42.50 + 500 + 600 = 2322.06
    EXPECT_EQ(r3[0].mid(28, 14), QStringLiteral("00000000232206"));
    // The count of R2 records, not of workers.
    EXPECT_EQ(r3[0].mid(60, 6), QStringLiteral("000006"));
}

TEST_F(InsurerFileTest, RegimesInOrderOnlyWithWorkersAndTheirTotals)
{
    // Regime 2 is 5.50 + 3.00 = 8.50.
    addInsured(1, QStringLiteral("Ana"), 2);
    addLine(addReceipt(1), kBonus, 2.50);
    const InsurerFileRun run = write();
    ASSERT_TRUE(run.written()) << run.problems.join('\n').toStdString();
    const QStringList l = lines();
    // R0, then R1, R2 and R3 of regime 2.
    ASSERT_EQ(l.size(), 4); // no group for regime 1
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("R1")));
    // 2.50 in cents, its sign, the contribution, its sign and the rate. 2.50 x 8.50 % = 0.2125,
    // which is written as 21 cents.
    EXPECT_EQ(l[3].mid(28, 32), QStringLiteral("00000000000250") + QStringLiteral("0") + QStringLiteral("000000000021")
                                    + QStringLiteral("0") + QStringLiteral("0850"));

    // A regime whose total is below 0 carries "-" in both signs.
    addInsured(2, QStringLiteral("Bruno"), 1);
    // The absence is Bruno's only line, so his regime totals -100.00 and its contribution at 34.75
    // % is -34.75.
    addLine(addReceipt(2), 40, 100.0, 1, "Dias");
    ASSERT_TRUE(write().written());
    const QStringList r3 = records(QStringLiteral("R3"));
    ASSERT_EQ(r3.size(), 2);
    // Regime 1 comes first, although its worker was added last.
    EXPECT_EQ(r3[0].mid(28, 28), QStringLiteral("00000000010000-000000003475-"));
    EXPECT_EQ(r3[1].mid(28, 14), QStringLiteral("00000000000250"));

    // Nothing qualifying: R0 alone.
    company->exec(QStringLiteral("UPDATE FUNC SET MAPASEGURO = 'N'"));
    // The employees' own MAPASEGURO takes them out of the file; an empty month is still written
    // and is not a refusal.
    ASSERT_TRUE(write().written());
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(InsurerFileTest, ARefusalKeepsThePreviousFileAndLeavesNoTemporaryFile)
{
    const QByteArray before = writtenOnce();
    ASSERT_FALSE(before.isEmpty());

    struct Case
    {
        const char *change;
        const char *undo;
        const char *expected; // a piece of the message
    };
    // Some of the values just miss their field. 10000000.00 is 1000000000 cents, ten digits for
    // the nine of VALREM. The NIF has 8 digits for 9 and the BENEFICIARIO 10 for 11. An employer's
    // rate of 89 with the employee's 11 makes 100.00 %, five digits for the four of TAXA. The rest
    // are missing records, empty values or a policy that is not a number.
    const Case cases[] = {
        {"UPDATE RECIBODET SET ABONO = 10000000", "UPDATE RECIBODET SET ABONO = 1000", "VALREM"},
        {"UPDATE ESTABEL SET NIF = '50000000'", "UPDATE ESTABEL SET NIF = '500000000'", "NIF"},
        {"UPDATE FUNC SET DATANASC = NULL", "UPDATE FUNC SET DATANASC = '1980-07-04 00:00:00'", "DATANASC"},
        {"UPDATE FUNC SET PROFISSAO = 9", "UPDATE FUNC SET PROFISSAO = 1", "Profissão Inexistente do Funcionário : 1"},
        {"UPDATE ESTABEL SET APOLICE = 'A/1'", "UPDATE ESTABEL SET APOLICE = '55'", "A/1"},
        {"UPDATE ESTABEL SET BENEFICIARIO = '2000000000'", "UPDATE ESTABEL SET BENEFICIARIO = '20000000000'", "NISSEE"},
        {"UPDATE SQSSALSTANDARD.TRANS SET NATREM = NULL", "UPDATE SQSSALSTANDARD.TRANS SET NATREM = 'P'", "NATREM"},
        {"UPDATE SQSSALSTANDARD.CAIXAPREV SET PRCDESCEMPR = 89",
         "UPDATE SQSSALSTANDARD.CAIXAPREV SET PRCDESCEMPR = 23.75 "
         "WHERE CODIGO = 1",
         "TAXA"},
    };
    for (const Case &c : cases) {
        company->exec(QString::fromLatin1(c.change));
        const InsurerFileRun run = write();
        // Undone before the checks, so that each run meets one fault. The undo for NATREM gives
        // all transactions "P", which does no harm as the month has just a salary line.
        company->exec(QString::fromLatin1(c.undo));
        EXPECT_FALSE(run.written()) << c.change;
        EXPECT_TRUE(run.problems.join('\n').contains(QString::fromUtf8(c.expected)))
            << c.change << ": " << run.problems.join('\n').toStdString();
        // The comparison is of bytes, so even a rewritten file with one changed field would show.
        EXPECT_EQ(bytes(), before) << c.change;
        // The listing must hold the one file: a temporary file left in the folder would appear
        // here.
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{kName}) << c.change;
    }
    // The last case changed the rate of both regimes and its undo put back regime 1 alone.
    company->exec(QStringLiteral("UPDATE SQSSALSTANDARD.CAIXAPREV SET PRCDESCEMPR = 5.5 WHERE CODIGO = 2"));
    // With everything put back the same month is accepted again, so the refusals came from the
    // changes and not from a lasting effect of an earlier run.
    EXPECT_TRUE(write().written());
}

// The file goes into the folder only once its rows are committed: a commit that fails (as a
// run killed before it) leaves the previous file as it was, and no temporary file.
TEST_F(InsurerFileTest, AFileIsInTheFolderOnlyOnceItsRowsAreCommitted)
{
    const QByteArray before = writtenOnce();
    ASSERT_FALSE(before.isEmpty());

    zz::test::refuseCommitsInserting(*company, QStringLiteral("MAPASEGR2"));
    // A run that went through would now write 000150000 in place of 000100000, so equal bytes
    // prove that the previous file was kept.
    company->exec(QStringLiteral("UPDATE RECIBODET SET ABONO = 1500"));
    const InsurerFileRun run = write();
    EXPECT_FALSE(run.written());
    // The failed commit must reach the user as a message and not just as a missing file.
    EXPECT_FALSE(run.problems.isEmpty());
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{kName});
}

// The clerk's rows held by another session (his run on another workstation stopped half way):
// refused within seconds, the previous file and rows kept, no temporary file.
TEST_F(InsurerFileTest, ARunWhileAnotherSessionHoldsTheClerksRowsKeepsThePreviousFile)
{
    const QByteArray before = writtenOnce();
    ASSERT_FALSE(before.isEmpty());
    // Counted before the refused run, to be compared after it.
    const QVariant rows = company->scalar(QStringLiteral("SELECT count(*) FROM MAPASEGR2 WHERE UTIL = 'ANA'"));
    // Done before the rows are held. The new amount makes a file written by mistake differ from
    // the previous one.
    company->exec(QStringLiteral("UPDATE RECIBODET SET ABONO = 1500"));
    {
        // Lives until the end of this block, so the rows are free again for the last run of the
        // test.
        const zz::test::HeldUserRows held(inst, QStringLiteral("ANA"), *company);
        QElapsedTimer waited;
        waited.start();
        const InsurerFileRun run = write();
        EXPECT_FALSE(run.written());
        EXPECT_EQ(run.problems, QStringList{zz::test::HeldUserRows::refusal()});
        // The time limit is checked on PostgreSQL alone; the refusal and its message are expected
        // on either database.
        if (zz::test::usePostgres()) {
            EXPECT_LT(waited.elapsed(), zz::test::HeldUserRows::longestWaitMs());
        }
    }
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{kName});
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM MAPASEGR2 WHERE UTIL = 'ANA'")), rows);
    // Once the other session lets go, the same request is written with no repair in between, and
    // the file now has the new amount.
    EXPECT_TRUE(write().written());
    EXPECT_NE(bytes(), before);
}

TEST_F(InsurerFileTest, EveryMissingPieceIsListedOnce)
{
    addInsured(1);
    addInsured(2);
    // The category does not appear in the file, but it must exist all the same.
    company->exec(QStringLiteral("UPDATE FUNC SET CATEGORIA = 7 WHERE CODIGO = 2"));
    // The same unknown transaction is on two receipts, the 27th and the 28th, and must be named
    // once.
    addLine(addReceipt(1), 998, 1.0);
    addLine(addReceipt(1, kOpenMonth, "S", "E", 27), 998, 1.0);
    addLine(addReceipt(2), 1, 1.0);
    // Employee 5 was never added; only the receipt knows the number.
    addLine(addReceipt(5), 1, 1.0);
    const InsurerFileRun run = write();
    EXPECT_FALSE(run.written());
    // Unlike the map, which stops at its first problem, this job reads on and lists them all. They
    // come in the order of the receipts: the 27th first, then the 28th by employee.
    EXPECT_EQ(run.problems, (QStringList{QStringLiteral("Transacção Inexistente 998"),
                                         QStringLiteral("Categoria Inexistente do Funcionário : 2"),
                                         QStringLiteral("Funcionário Inexistente 5")}));
    // There was no earlier file, and a refused run must not create one.
    EXPECT_FALSE(QFile::exists(path()));
}

// Receipts numbered out of the month's order (date, then employee): the rows, the order among
// equal worker numbers and the problems follow the month's order, an employee's receipts
// make one row per nature, and a receipt without lines still answers for its employee.
// A colleague processing a receipt again while the file reads (on PostgreSQL the lines through a
// second session) changes none of its amounts.
TEST_F(InsurerFileTest, AReceiptProcessedAgainWhileTheFileReadsKeepsItsLines)
{
    addInsured(2, QStringLiteral("Bruno"), 1, QString());
    addInsured(3, QStringLiteral("Carla"), 1, QString());
    const int bruno = addReceipt(2);
    addLine(bruno, 1, 500.0);
    addLine(addReceipt(3), 1, 600.0);
    // The colleague's write is tied to the reading of RECIBODET and moves Bruno's receipt from 1
    // to 101. If the job then looked for lines under the old number, Bruno's 500.00 would be lost.
    zz::test::ColleagueWrite colleague(inst, QStringLiteral("FROM RECIBODET"), [bruno](zz::Database &other) {
        zz::test::renumberReceipt(other, bruno, bruno + 100);
    });
    const InsurerFileRun run = write();
    ASSERT_TRUE(run.written()) << run.problems.join('\n').toStdString();
    // Without this the test would also pass if the colleague's write had never taken place.
    EXPECT_TRUE(colleague.done());
    const QStringList r2 = records(QStringLiteral("R2"));
    ASSERT_EQ(r2.size(), 2);
    // Bruno's full 500.00, in cents.
    EXPECT_EQ(r2[0].mid(108, 9), QStringLiteral("000050000"));
    // 500.00 + 600.00: the stored rows hold both workers' amounts, as the file does.
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT sum(VALREM) FROM MAPASEGR2 WHERE UTIL = 'ANA'")).toDouble(),
              1100.0);
}

TEST_F(InsurerFileTest, TheMonthsOrderHoldsWhateverTheReceiptNumbers)
{
    addInsured(2, QStringLiteral("Bruno"), 1, QString());
    addInsured(3, QStringLiteral("Carla"), 1, QString());
    // Carla gets receipt 1 with the later date and Bruno receipts 2 and 3. Following the numbers
    // would put Carla first; following date and employee puts Bruno first, on the 27th.
    addLine(addReceipt(3, kOpenMonth, "S", "E", 28), 1, 600.0);
    addLine(addReceipt(2, kOpenMonth, "S", "E", 27), 1, 500.0);
    addLine(addReceipt(2, kOpenMonth, "S", "E", 28), 1, 25.0);

    InsurerFileRun run = write();
    ASSERT_TRUE(run.written()) << run.problems.join('\n').toStdString();
    const QStringList r2 = records(QStringLiteral("R2"));
    // Neither worker has a social security number, so they sort as equals and the order of the
    // month decides.
    ASSERT_EQ(r2.size(), 2);
    EXPECT_EQ(r2[0].mid(28, 5), QStringLiteral("Bruno"));
    // Bruno's two receipts are added up in one record: 500.00 + 25.00 = 525.00.
    EXPECT_EQ(r2[0].mid(108, 9), QStringLiteral("000052500"));
    EXPECT_EQ(r2[1].mid(28, 5), QStringLiteral("Carla"));
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT sum(VALREM) FROM MAPASEGR2 WHERE UTIL = 'ANA'")).toDouble(),
              1125.0);
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM MAPASEGR2 WHERE UTIL = 'ANA'")).toInt(), 2);

    // A missing employee on a later day with no lines, a missing category on an earlier one.
    addReceipt(7, kOpenMonth, "S", "E", 28);
    company->exec(QStringLiteral("UPDATE FUNC SET CATEGORIA = 7 WHERE CODIGO = 3"));
    // This receipt has a higher number than employee 7's but an earlier date, the 26th against the
    // 28th, so its problem must be listed first.
    addLine(addReceipt(3, kOpenMonth, "S", "E", 26), 1, 1.0);
    run = write();
    EXPECT_FALSE(run.written());
    // Employee 7 is reported although the receipt has no lines, so employees are checked by
    // receipt and not by line.
    EXPECT_EQ(run.problems, (QStringList{QStringLiteral("Categoria Inexistente do Funcionário : 3"),
                                         QStringLiteral("Funcionário Inexistente 7")}));
    // The previous rows stand.
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT count(*) FROM MAPASEGR2 WHERE UTIL = 'ANA'")).toInt(), 2);
}
