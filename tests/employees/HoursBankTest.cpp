// The bank of hours: the register's writes and running balance, and the monthly receipts.
#include "employees/jobs/HoursBank.h"
#include "employees/jobs/HoursReceipts.h"
#include "employees/store/HoursBankStore.h"
#include "employees/store/HoursReceiptsStore.h"
#include "employees/ui/reports/HoursReceiptReport.h"
#include "platform/Format.h"
#include "tests/employees/EmployeesFixture.h"

#include <QDir>
#include <QImage>

#include <atomic>
#include <tuple>

#include <thread>

using namespace zz;
using namespace zz::employees;

namespace {

// These must match the codes 70 and 71 written as literals in SetUp. In the transaction table the
// debit has type D and the credit type A, while the movements themselves use D and C.
constexpr int kDeb = 70;
constexpr int kCre = 71;

// Fixture for the bank of hours. Number 10 exists in establishments 1 and 2, so code that looked
// at the employee number alone would mix two people.
class HoursBank : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.standard().exec(
            QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, TIPO) VALUES (70, 'Débito de Horas', 'D')"));
        s.standard().exec(
            QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, TIPO) VALUES (71, 'Crédito de Horas', 'A')"));
        s.addEmployee(1, 10, QStringLiteral("Ana Horas"));
        s.addEmployee(1, 11, QStringLiteral("Bruno Horas"));
        s.addEmployee(2, 10, QStringLiteral("Carla Filial"));
    }
    Database &db() { return s.payroll(); }

    // Derives the transaction code and its name from the type: D is a debit and anything else is
    // taken as a credit. Errors from the insert pass through to the test.
    void add(int estabel, int codigo, const QDate &d, const QString &tipo, double hours)
    {
        insertHoursMovement(db(), HoursKey{estabel, codigo, d, tipo == QLatin1String("D") ? kDeb : kCre},
                            tipo == QLatin1String("D") ? QStringLiteral("Débito de Horas")
                                                       : QStringLiteral("Crédito de Horas"),
                            tipo, hours);
    }
    // (date, type, hours, real, balance) of the employee's rows in the register's order.
    QStringList rows(int estabel = 1, int codigo = 10, const QString &balanceColumn = QStringLiteral("NHORAS_SALDO"))
    {
        // The balance column is a parameter because one test renames it; a column name cannot be a
        // bound value, so it is put into the text. Sorting by type within a date puts C before D,
        // the order in which the balance runs.
        QStringList out;
        QSqlQuery q = db().query(QStringLiteral("SELECT DATA, TIPO, NHORAS, NHORAS_REAL, %1 FROM FUNCBANCOHORAS "
                                                "WHERE ESTABEL = ? AND CODIGO = ? ORDER BY DATA, TIPO")
                                     .arg(balanceColumn),
                                 {estabel, codigo});
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(Format::toDateTime(q.value(0)).date().toString(QStringLiteral("dd/MM")),
                            q.value(1).toString())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble())
                       .arg(q.value(4).toDouble());
        return out;
    }

    employeestest::EmployeesSession s;
};

} // namespace

TEST_F(HoursBank, OpeningChecksOfTheTwoTransactions)
{
    s.standard().exec(
        QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, TIPO) VALUES (72, 'Horas ao contrário', 'A')"));
    s.standard().exec(QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, TIPO) VALUES (73, 'Desconto', 'D')"));
    // The cases cover a code of 0, a code without a transaction (99), and a transaction of the
    // wrong type: 72 is of type A used as the debit, 73 of type D used as the credit. An empty
    // message means the pair is accepted.
    const struct
    {
        int deb, cre;
        QString message;
    } cases[] = {{0, kCre, kMsgDebitoNaoParametrizado},
                 {kDeb, 0, kMsgCreditoNaoParametrizado},
                 {99, kCre, kMsgDebitoNaoParametrizado},
                 {kDeb, 99, kMsgCreditoNaoParametrizado},
                 {72, kCre, kMsgDebitoMalParametrizado},
                 {kDeb, 73, kMsgCreditoMalParametrizado},
                 {kDeb, kCre, QString()}};
    for (const auto &c : cases) {
        HoursTransactions t;
        EXPECT_EQ(checkHoursTransactions(db(), c.deb, c.cre, &t), c.message) << c.deb << "/" << c.cre;
        // The names are checked for the accepted pair alone; nothing is expected of them when a
        // message comes back.
        if (c.message.isEmpty()) {
            EXPECT_EQ(t.debitName, QStringLiteral("Débito de Horas"));
            EXPECT_EQ(t.creditName, QStringLiteral("Crédito de Horas"));
        }
    }
}

TEST_F(HoursBank, HoursMustBeAboveZero)
{
    // Hours are given as a positive amount and the type supplies the sign, so a negative debit is
    // refused, and zero as well. The empty table shows that nothing was stored before the error.
    EXPECT_THROW(add(1, 10, QDate(2024, 3, 4), QStringLiteral("D"), -2), Error);
    EXPECT_THROW(add(1, 10, QDate(2024, 3, 4), QStringLiteral("C"), 0), Error);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCBANCOHORAS")), 0);
}

TEST_F(HoursBank, RunningBalanceFollowsEveryChange)
{
    // Without movements the sums are null and not 0, so a caller can tell "no rows" from a balance
    // that comes out at zero.
    const HoursSums none = hoursSums(db(), 1, 10);
    EXPECT_TRUE(none.debit.isNull() && none.credit.isNull() && none.saldo.isNull());

    add(1, 10, QDate(2024, 3, 5), QStringLiteral("C"), 4);
    add(1, 10, QDate(2024, 3, 5), QStringLiteral("D"), 1.5); // a debit and a credit the same day
    add(1, 10, QDate(2024, 3, 8), QStringLiteral("D"), 2);
    // The fourth figure is the signed hours and the fifth the running sum: 4, then 4 - 1.5 = 2.5,
    // then 2.5 - 2 = 0.5.
    EXPECT_EQ(rows(), (QStringList{"05/03 C 4 4 4", "05/03 D 1.5 -1.5 2.5", "08/03 D 2 -2 0.5"}));

    // A second debit that day is refused and nothing is written.
    EXPECT_TRUE(hoursMovementExists(db(), HoursKey{1, 10, QDate(2024, 3, 5), kDeb}));
    // A plain try is used so that the message can be compared; ADD_FAILURE covers the case where
    // no error is thrown.
    try {
        add(1, 10, QDate(2024, 3, 5), QStringLiteral("D"), 3);
        ADD_FAILURE() << "second debit accepted";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), kMsgJaExisteDebito);
    }
    EXPECT_EQ(duplicateHoursMessage(QStringLiteral("C")), kMsgJaExisteCredito);
    EXPECT_EQ(rows().size(), 3);

    // A movement dated before the others moves every later balance.
    add(1, 10, QDate(2024, 3, 1), QStringLiteral("C"), 10);
    // The credit of 10 is entered last but dated first, so it heads the list and raises the other
    // three balances by 10.
    EXPECT_EQ(rows(),
              (QStringList{"01/03 C 10 10 10", "05/03 C 4 4 14", "05/03 D 1.5 -1.5 12.5", "08/03 D 2 -2 10.5"}));

    // Altering changes the hours only; the sign follows the stored type.
    alterHoursMovement(db(), HoursKey{1, 10, QDate(2024, 3, 5), kDeb}, 3);
    // The debit goes from 1.5 to 3, so its balance is 14 - 3 = 11 and the following one 11 - 2 =
    // 9. The rows before it do not move.
    EXPECT_EQ(rows(), (QStringList{"01/03 C 10 10 10", "05/03 C 4 4 14", "05/03 D 3 -3 11", "08/03 D 2 -2 9"}));

    deleteHoursMovement(db(), HoursKey{1, 10, QDate(2024, 3, 1), kCre});
    // Without the opening 10 the balances are 4, 1 and -1: a delete is not refused for driving the
    // balance below zero.
    EXPECT_EQ(rows(), (QStringList{"05/03 C 4 4 4", "05/03 D 3 -3 1", "08/03 D 2 -2 -1"}));

    const HoursSums sums = hoursSums(db(), 1, 10);
    // The debit sum carries its sign: -3 - 2 = -5. With the credit of 4 this gives -1, which must
    // equal the last running balance.
    EXPECT_DOUBLE_EQ(sums.debit.toDouble(), -5);
    EXPECT_DOUBLE_EQ(sums.credit.toDouble(), 4);
    EXPECT_DOUBLE_EQ(sums.saldo.toDouble(), -1);
    // Section 4 is the fifth field of the row text, the balance, since sections count from 0.
    EXPECT_EQ(rows().last().section(QLatin1Char(' '), 4).toDouble(), sums.saldo.toDouble());
    // Another employee's rows are his own.
    EXPECT_TRUE(rows(1, 11).isEmpty());
}

TEST_F(HoursBank, AFailingWriteLeavesRowsAndBalancesAsTheyWere)
{
    // Both movements are stored before the column is renamed, because adding them needs the
    // balance column under its usual name.
    add(1, 10, QDate(2024, 3, 5), QStringLiteral("C"), 4);
    add(1, 10, QDate(2024, 3, 8), QStringLiteral("D"), 1);
    // The balance column under another name: the recomputation fails after the change.
    db().exec(QStringLiteral("ALTER TABLE FUNCBANCOHORAS RENAME COLUMN NHORAS_SALDO TO SALDO_ANTES"));
    const QStringList before = rows(1, 10, QStringLiteral("SALDO_ANTES"));
    // Insert, alter and delete are each tried. Since the failure comes after the row itself was
    // changed, unchanged rows mean that the change and the recomputation succeed or fail as one.
    EXPECT_THROW(add(1, 10, QDate(2024, 3, 1), QStringLiteral("C"), 2), Error);
    EXPECT_THROW(alterHoursMovement(db(), HoursKey{1, 10, QDate(2024, 3, 5), kCre}, 9), Error);
    EXPECT_THROW(deleteHoursMovement(db(), HoursKey{1, 10, QDate(2024, 3, 8), kDeb}), Error);
    EXPECT_EQ(rows(1, 10, QStringLiteral("SALDO_ANTES")), before);
}

// ------------------------------------------------------------------ receipts

namespace {

// Covers establishments 1 to 2 and employees 1 to 99999999, which takes in the whole fixture for
// the given month.
HoursReceiptRange range(int year, int month) { return HoursReceiptRange{1, 2, 1, 99999999, year, month}; }

// One receipt header as read back from the table, with the date already formatted as text for
// comparison.
struct Receipt
{
    int recnro;
    QString data;
    int est, func;
    double abonos, descontos, saldo;
    QString printe;
};

} // namespace

// Adds the receipt headers to the hours fixture. Movements still go in through add(), so the
// generator reads rows that the register itself would have written.
class HoursReceipts : public HoursBank
{
protected:
    std::vector<Receipt> receipts()
    {
        std::vector<Receipt> out;
        QSqlQuery q = db().query(QStringLiteral("SELECT RECNRO, DATA, ESTNRO, FUNCNRO, ABONOS, DESCONTOS, SALDO, "
                                                "PRINTE FROM RECMAS_BNCHORAS ORDER BY RECNRO"));
        while (q.next())
            out.push_back(Receipt{q.value(0).toInt(), Format::date(Format::toDateTime(q.value(1)).date()),
                                  q.value(2).toInt(), q.value(3).toInt(), q.value(4).toDouble(), q.value(5).toDouble(),
                                  q.value(6).toDouble(), q.value(7).toString()});
        return out;
    }
};

TEST_F(HoursReceipts, GenerationNumbersKeepsBothMovementsOfADayAndRefusesASecondSet)
{
    add(1, 10, QDate(2024, 2, 5), QStringLiteral("C"), 4);
    add(1, 10, QDate(2024, 2, 5), QStringLiteral("D"), 1.5);
    add(1, 10, QDate(2024, 2, 29), QStringLiteral("C"), 2);
    add(1, 11, QDate(2024, 2, 7), QStringLiteral("D"), 3);
    add(1, 11, QDate(2024, 2, 9), QStringLiteral("D"), 1);
    add(2, 10, QDate(2024, 3, 1), QStringLiteral("C"), 8);  // another month
    add(1, 10, QDate(2024, 1, 31), QStringLiteral("C"), 8); // and another

    std::vector<int> seen;
    // The callback receives the progress, and the last value reported has to be 100.
    const HoursGeneration g = GeraRecibos(db(), range(2024, 2), [&](int p) { seen.push_back(p); });
    EXPECT_EQ(g.receipts, 2);
    EXPECT_EQ(g.firstNumber, 1);
    EXPECT_TRUE(g.skipped.isEmpty());
    EXPECT_EQ(seen.back(), 100);
    const std::vector<Receipt> r = receipts();
    // ASSERT stops the test here if the count is wrong, because the lines below index into the
    // vector.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].recnro, 1);
    // A receipt is dated on the last day of its month, here the 29th because 2024 is a leap year.
    EXPECT_EQ(r[0].data, QStringLiteral("29/02/2024"));
    EXPECT_EQ(std::tie(r[0].est, r[0].func), std::make_tuple(1, 10));
    // Ana's credits are 4 + 2 = 6 and her debit 1.5, leaving 4.5. The credit of 8 dated 31 January
    // is not carried into February.
    EXPECT_DOUBLE_EQ(r[0].abonos, 6);
    EXPECT_DOUBLE_EQ(r[0].descontos, 1.5);
    EXPECT_DOUBLE_EQ(r[0].saldo, 4.5);
    EXPECT_EQ(r[0].printe, QStringLiteral("N"));
    // All debits: no credit and a negative balance.
    EXPECT_EQ(std::tie(r[1].recnro, r[1].func), std::make_tuple(2, 11));
    EXPECT_DOUBLE_EQ(r[1].abonos, 0);
    // Debits are totalled as a positive amount, 3 + 1 = 4, and the sign appears in the balance
    // alone.
    EXPECT_DOUBLE_EQ(r[1].descontos, 4);
    EXPECT_DOUBLE_EQ(r[1].saldo, -4);
    // Three movements give three lines. Two of them share the date 5 February, so a line needs
    // more than receipt number and date to be unique.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM RECDET_BNCHORAS WHERE RECNRO = 1")), 3);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM RECDET_BNCHORAS WHERE RECNRO = 1 AND DATA = ?"),
                      {QDate(2024, 2, 5)}),
              2);

    // A second run adds nothing and names who already has a receipt.
    const HoursGeneration again = GeraRecibos(db(), range(2024, 2));
    EXPECT_EQ(again.receipts, 0);
    EXPECT_EQ(again.skipped, (QStringList{"1 / 10  Ana Horas", "1 / 11  Bruno Horas"}));
    EXPECT_EQ(receipts().size(), 2u);

    // The next month goes on from the highest number.
    const HoursGeneration march = GeraRecibos(db(), range(2024, 3));
    // In March there is one movement, Carla's in establishment 2, and her receipt takes number 3
    // after February's 1 and 2.
    EXPECT_EQ(march.firstNumber, 3);
    EXPECT_EQ(receipts().back().data, QStringLiteral("31/03/2024"));

    // Annulment takes the month end's receipts of the ranges with their lines.
    EXPECT_EQ(AnulaRecibos(db(), HoursReceiptRange{1, 1, 11, 11, 2024, 2}), 1);
    EXPECT_EQ(AnulaRecibos(db(), range(2023, 2)), 0);
    // Three receipts less Bruno's leave two. The call for February 2023 found nothing to annul and
    // removed none.
    EXPECT_EQ(receipts().size(), 2u);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM RECDET_BNCHORAS WHERE RECNRO = 2")), 0);
    // Now Bruno's receipt can be made again, with a new number.
    const HoursGeneration redo = GeraRecibos(db(), range(2024, 2));
    EXPECT_EQ(redo.receipts, 1);
    // Bruno's old number 2 stays unused: numbering goes on from the highest existing number, 3,
    // and so gives 4.
    EXPECT_EQ(redo.firstNumber, 4);
    EXPECT_EQ(redo.skipped, QStringList{"1 / 10  Ana Horas"});
}

// A database whose receipt tables came with the day's line key (RECNRO, DATA) and no
// receipt index: its lines are kept, and a day's debit and credit then both make the receipt.
TEST_F(HoursReceipts, AnOlderDatabaseGetsTheLineKeyAndKeepsItsLines)
{
    // The test puts the tables back into their earlier shape by hand: no unique index on the
    // receipts, and a line key that allows one line per receipt and date.
    db().exec(QStringLiteral("DROP INDEX UX_RECMAS_BNCHORAS_DATA_FUNC"));
    db().exec(QStringLiteral("DROP TABLE RECDET_BNCHORAS"));
    db().exec(QStringLiteral("CREATE TABLE RECDET_BNCHORAS (RECNRO int NOT NULL, DATA %1 NOT NULL, TIPO varchar(1), "
                             "DESIGNACAO varchar(30), NHORAS float, NHORAS_REAL float, PRIMARY KEY (RECNRO, DATA))")
                  .arg(db().dialect().isPostgres() ? QStringLiteral("timestamp") : QStringLiteral("datetime")));
    // Receipt 1 belongs to Bruno for January and already has a line. It must survive the change of
    // key and must not stand in the way of February.
    db().exec(
        QStringLiteral("INSERT INTO RECMAS_BNCHORAS (RECNRO, DATA, ESTNRO, FUNCNRO, ABONOS, DESCONTOS, SALDO, PRINTE) "
                       "VALUES (1, ?, 1, 11, 2, 0, 2, 'S')"),
        {QDate(2024, 1, 31)});
    db().exec(QStringLiteral("INSERT INTO RECDET_BNCHORAS (RECNRO, DATA, TIPO, DESIGNACAO, NHORAS, NHORAS_REAL) "
                             "VALUES (1, ?, 'C', 'Crédito de Horas', 2, 2)"),
              {QDate(2024, 1, 10)});

    add(1, 10, QDate(2024, 2, 5), QStringLiteral("C"), 4);
    add(1, 10, QDate(2024, 2, 5), QStringLiteral("D"), 1.5);
    // No preparation is called first, so the generation itself has to bring the keys up to date
    // before it writes. With the earlier key the second line of 5 February would be refused.
    const HoursGeneration g = GeraRecibos(db(), range(2024, 2));
    EXPECT_EQ(g.receipts, 1);
    EXPECT_EQ(
        s.count(QStringLiteral("SELECT COUNT(*) FROM RECDET_BNCHORAS WHERE RECNRO = 1 AND TIPO = 'C' AND NHORAS = 2")),
        1);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM RECDET_BNCHORAS WHERE RECNRO = ?"), {g.firstNumber}), 2);
    // The receipt index is there: a second receipt of a month end is refused by the database too.
    EXPECT_THROW(
        db().exec(QStringLiteral("INSERT INTO RECMAS_BNCHORAS (RECNRO, DATA, ESTNRO, FUNCNRO) VALUES (99, ?, 1, 11)"),
                  {QDate(2024, 1, 31)}),
        zz::Error);
    ensureHoursReceiptKeys(db()); // a second time changes nothing
    // One kept line plus the two new ones makes three, also after the keys have been ensured once
    // more.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM RECDET_BNCHORAS")), 3);
}

// The month end is worked out from the year: 2023 leaves a remainder of 3 when divided by 4, so
// February ends on the 28th. Generating, printing and annulling must agree on that date, or they
// would not find each other's receipts.
TEST_F(HoursReceipts, FebruaryOfAYearNotDivisibleByFourEndsOnThe28th)
{
    add(1, 10, QDate(2023, 2, 28), QStringLiteral("C"), 1);
    EXPECT_EQ(GeraRecibos(db(), range(2023, 2)).receipts, 1);
    EXPECT_EQ(receipts().front().data, QStringLiteral("28/02/2023"));
    // With reprinting off the list still holds receipt 1, because it has not been printed yet.
    EXPECT_EQ(hoursReceiptsToPrint(db(), range(2023, 2), false), QList<int>{1});
    EXPECT_EQ(AnulaRecibos(db(), range(2023, 2)), 1);
}

TEST_F(HoursReceipts, TwoWorkstationsGeneratingAtOnceTakeDifferentNumbers)
{
    // Forty employees in each of two establishments, with one credit each, make 80 receipts. That
    // gives the two runs many chances to ask for a number at the same moment.
    for (int c = 1; c <= 40; ++c) {
        s.addEmployee(1, 100 + c, QStringLiteral("Um %1").arg(c));
        s.addEmployee(2, 100 + c, QStringLiteral("Dois %1").arg(c));
        add(1, 100 + c, QDate(2024, 4, 2), QStringLiteral("C"), 1);
        add(2, 100 + c, QDate(2024, 4, 2), QStringLiteral("C"), 1);
    }
    std::atomic<int> failures{0};
    // The connection is opened inside the thread because a Qt database connection may be used only
    // in the thread that created it. The error is caught here too, since an exception leaving a
    // thread function ends the program; the counter is atomic as both threads may raise it.
    const auto station = [&](int estabel) {
        try {
            std::unique_ptr<Database> own = s.inst.company();
            GeraRecibos(*own, HoursReceiptRange{estabel, estabel, 1, 99999999, 2024, 4});
        } catch (const Error &) {
            ++failures;
        }
    };
    // The stations work on different establishments, so they do not compete for the same employee,
    // just for receipt numbers.
    std::thread a(station, 1), b(station, 2);
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);
    // Eighty different numbers with a highest of 80 mean that no number was given twice and,
    // counting from 1, none was left out.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(DISTINCT RECNRO) FROM RECMAS_BNCHORAS")), 80);
    EXPECT_EQ(s.count(QStringLiteral("SELECT MAX(RECNRO) FROM RECMAS_BNCHORAS")), 80);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM RECDET_BNCHORAS")), 80);
}

namespace {

// Counts exact matches over all pages; a text that merely contains the words does not count.
int textsLike(const report::PageModel &m, const QString &text)
{
    int n = 0;
    for (const report::Page &p : m.pages)
        for (const report::TextItem &t : p.texts)
            n += t.text == text ? 1 : 0;
    return n;
}

} // namespace

TEST_F(HoursReceipts, PrintingMarksOnlyWhatLeftThePreview)
{
    add(1, 10, QDate(2024, 2, 5), QStringLiteral("C"), 4);
    add(1, 11, QDate(2024, 2, 6), QStringLiteral("D"), 2);
    GeraRecibos(db(), range(2024, 2));

    HoursPrintRequest rq;
    rq.range = range(2024, 2);
    rq.util = QStringLiteral("DEMO");
    rq.empNro = kDemoCompany;
    // Eight caption places, of which the first and third are filled. The empty one between them
    // must be skipped and not end the list.
    rq.captions = QStringList{QStringLiteral("Original"), QString(), QStringLiteral("Duplicado")} + QStringList(5);
    report::PageModel shown;
    int previews = 0;
    bool answer = false;
    const auto show = [&](const report::PageModel &m) {
        ++previews;
        shown = m;
        // The print rows are there while the preview is.
        EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM BNCHORAS_IMPR WHERE UTIL = 'DEMO'")), m.pageCount() * 2);
        return answer;
    };

    // A preview closed without printing leaves them unprinted.
    HoursPrintRun run = PrintReciboPaisagem(db(), rq, show);
    EXPECT_EQ(run.receipts, 2);
    // Two receipts with two captions each make four copies.
    EXPECT_EQ(run.copies, 4);
    EXPECT_FALSE(run.delivered);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM RECMAS_BNCHORAS WHERE PRINTE = 'N'")), 2);
    // The temporary print rows are gone once the run returns, even though nothing was printed.
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM BNCHORAS_IMPR")), 0);
    // Two captions: each receipt twice, side by side, on a landscape page of its own.
    ASSERT_EQ(shown.pageCount(), 2);
    EXPECT_GT(shown.pages[0].size.width(), shown.pages[0].size.height());
    EXPECT_EQ(textsLike(shown, QStringLiteral("Original")), 2);
    EXPECT_EQ(textsLike(shown, QStringLiteral("Duplicado")), 2);
    // Returns the horizontal position of the first matching text on a page, or -1 if it is not
    // there.
    const auto xOf = [&](int page, const QString &text) {
        for (const report::TextItem &t : shown.pages[static_cast<std::size_t>(page)].texts)
            if (t.text == text)
                return t.rect().x();
        return -1.0;
    };
    EXPECT_LT(xOf(0, QStringLiteral("Original")), xOf(0, QStringLiteral("Duplicado")));
    // Bruno's single debit line appears once on each of his two copies.
    EXPECT_EQ(textsLike(shown, QStringLiteral("Débito")), 2);
    EXPECT_EQ(textsLike(shown, QStringLiteral("-2,00")), 2); // Bruno's month balance

    // Printed: both marked; without "Reimpressão ?" the next run finds nothing.
    answer = true;
    rq.captions = QStringList{QStringLiteral("Original")};
    // Both receipts are offered again because the closed preview left them marked N; this time
    // they become S.
    run = PrintReciboPaisagem(db(), rq, show);
    EXPECT_TRUE(run.delivered);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM RECMAS_BNCHORAS WHERE PRINTE = 'S'")), 2);
    previews = 0;
    run = PrintReciboPaisagem(db(), rq, show);
    // With both receipts marked S and reprinting off there is nothing to show, so the preview is
    // not even opened.
    EXPECT_EQ(run.receipts, 0);
    EXPECT_EQ(previews, 0);
    rq.reprint = true;
    run = PrintReciboPaisagem(db(), rq, show);
    EXPECT_EQ(run.receipts, 2);

    // No caption, no copy and no preview.
    previews = 0;
    // Eight empty captions ask for no copy. Reprinting is still on, so it is the captions that
    // keep the preview from opening, not the printed mark.
    rq.captions = QStringList(8);
    run = PrintReciboPaisagem(db(), rq, show);
    EXPECT_EQ(run.copies, 0);
    EXPECT_EQ(previews, 0);
}

TEST_F(HoursReceipts, LetterheadStylesAndPhotos)
{
    const QString folder = QDir(s.inst.root()).filePath(QStringLiteral("Fotos"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(QDir(folder).filePath(QStringLiteral("ana.png"))));
    // The layout is fed from data built in memory, so neither movements nor generated receipts are
    // needed here.
    HoursPrintData d;
    d.companyFound = true;
    // The stored folder is a Windows path, while the picture lies in Fotos below the test's root
    // folder. The image check further down depends on the layout finding it there.
    d.pathFoto = QStringLiteral("C:\\Velquarisen\\Fotos");
    for (int n : {1, 2}) {
        HoursReceiptDoc r;
        r.recnro = n;
        r.data = QDate(2024, 2, 29);
        r.employeeFound = r.establishmentFound = true;
        r.nome = n == 1 ? QStringLiteral("Ana") : QStringLiteral("Bruno");
        r.nomeFoto = n == 1 ? QStringLiteral("ana.png") : QStringLiteral("bruno.png"); // Bruno's file is missing
        d.receipts[n] = r;
        // A copy refers to its receipt by number, which must be a key of the receipts map.
        d.copies.push_back(HoursPrintCopy{n, QStringLiteral("Original")});
    }
    // Bold and italic are set separately by S and N. In the last row the unknown bold value X also
    // switches off the italic, although that is set to S.
    const struct
    {
        const char *bold, *italic;
        bool isBold, isItalic;
    } styles[] = {{"S", "S", true, true},
                  {"S", "N", true, false},
                  {"N", "S", false, true},
                  {"N", "N", false, false},
                  {"X", "S", false, false}};
    std::vector<LetterheadParams> lh;
    for (int i = 0; i < 5; ++i)
        lh.push_back(LetterheadParams{QStringLiteral("Linha %1").arg(i + 1), QStringLiteral("Arial"), 10,
                                      QStringLiteral("Azul"), QString::fromLatin1(styles[i].bold),
                                      QString::fromLatin1(styles[i].italic)});
    const report::PageModel m = layoutHoursReceipts(d, lh, true);
    // The two copies share one page, Ana's on the left because hers was added first.
    ASSERT_EQ(m.pageCount(), 1);
    for (int i = 0; i < 5; ++i) {
        int found = 0;
        for (const report::TextItem &t : m.pages[0].texts)
            if (t.text == QStringLiteral("Linha %1").arg(i + 1)) {
                ++found;
                EXPECT_EQ(t.style().font.bold, styles[i].isBold) << i;
                EXPECT_EQ(t.style().font.italic, styles[i].isItalic) << i;
            }
        // The letterhead is printed on both halves of the page, so each line is found twice with
        // the same style.
        EXPECT_EQ(found, 2) << i;
    }
    // Ana's photo, none on Bruno's copy beside it.
    ASSERT_EQ(m.pages[0].images.size(), 1u);
    EXPECT_LT(m.pages[0].images[0].rect.x(), 140);
    // Without the session's switch no photo at all.
    EXPECT_TRUE(layoutHoursReceipts(d, lh, false).pages[0].images.empty());
}
