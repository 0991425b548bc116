// The PS2 bank file: its records field by field, the whole file against the layout, and
// every stop keeping the earlier file as it was.
#include "payments/jobs/Ps2File.h"
#include "data/Database.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "tests/payments/PaymentsCompany.h"
#include "tests/support/FixedLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zz::payments;
using zz::test::FieldCheck;
using zz::test::PaymentsCompany;

namespace {

const QString kDebitNib = QStringLiteral("000700001234567890160");
const QDate kValor(2024, 3, 5);

class Ps2 : public ::testing::Test
{
protected:
    // Members initialise in declaration order: db, root and path all read c, so c must stay first.
    PaymentsCompany c;
    zz::Database &db = *c.company;
    zz::test::ScopedEnv root{"VELQUARISEN_ROOT", c.inst.root().toUtf8()};
    QString path = QDir(c.inst.root()).filePath(QStringLiteral("B/ps2.txt"));

    void SetUp() override
    {
        QDir(c.inst.root()).mkpath(QStringLiteral("B"));
        // The setting holds a Windows path, while the tests expect the file at B/ps2.txt under the
        // test root.
        db.exec(QStringLiteral("UPDATE PARGER SET FICHBANCO = ?"), {QStringLiteral("C:\\Qarn\\B\\ps2.txt")});
        // Replaces the bank's seeded NIB with the one the expected header record carries.
        db.exec(QStringLiteral("UPDATE BANCOS SET NIB = ? WHERE CODIGO = 1"), {kDebitNib});
    }
    // Establishment and bank match what pay() inserts, the bank through receipt()'s default, so
    // those receipts fall in the list.
    static PayListRequest request()
    {
        PayListRequest rq;
        rq.year = PaymentsCompany::kYear;
        rq.month = PaymentsCompany::kOpenMonth;
        rq.estabel = 1;
        rq.banco = 1;
        rq.dataProc = PaymentsCompany::kDate;
        return rq;
    }
    // Adds both the employee and the receipt, so each codigo is meant to be used once per test.
    void pay(int codigo, double net)
    {
        c.employee(1, codigo, QStringLiteral("Func %1").arg(codigo), "T");
        c.receipt(1, codigo, net, "T");
    }
    QByteArray bytes() const
    {
        QFile f(path);
        // The marker keeps a missing file distinct from an empty one, which the empty-list test
        // depends on.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

} // namespace

TEST_F(Ps2, ThreeEmployeesGiveTheWholeFile)
{
    pay(1, 1.00);
    pay(2, 2.25);
    pay(3, 0.75);
    const Ps2Result r = writePs2File(db, request(), kValor);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.path, path);
    // Each record adds up to 80 characters before its CR LF: the header is 9+21+3+8+39, an
    // employee 9+21+13+37 and the trailer 15+14+13+38. The trailer's total is the sum in cents,
    // 100+225+75 = 400.
    const QByteArray expected = "PS2108000" + kDebitNib.toLatin1() + "EUR20240305" + QByteArray(39, '0') + "\r\n"
                                + "PS2208000" + PaymentsCompany::nib(1).toLatin1() + "0000000000100"
                                + QByteArray(37, '0') + "\r\n" + "PS2208000" + PaymentsCompany::nib(2).toLatin1()
                                + "0000000000225" + QByteArray(37, '0') + "\r\n" + "PS2208000"
                                + PaymentsCompany::nib(3).toLatin1() + "0000000000075" + QByteArray(37, '0') + "\r\n"
                                + "PS2908000000000" + "00000000000003" + "0000000000400" + QByteArray(38, '0') + "\r\n";
    EXPECT_EQ(bytes(), expected);
    const QStringList lines = zz::readFixedWidthFile(path);
    ASSERT_EQ(lines.size(), 5);
    for (const QString &l : lines)
        EXPECT_EQ(l.size(), 80) << l.toStdString();
    // Records are counted from 0 but columns from 1: the value date starts at 34 because 9+21+3
    // characters precede it.
    EXPECT_TRUE(zz::test::matchesLayout(lines, {{0, "value date", 34, 8, QStringLiteral("20240305")},
                                                {0, "debit NIB", 10, 21, kDebitNib},
                                                {4, "count", 16, 14, QStringLiteral("00000000000003")},
                                                {4, "total", 30, 13, QStringLiteral("0000000000400")},
                                                {4, "filler", 43, 38, QString(38, QLatin1Char('0'))}}));
}

TEST_F(Ps2, AmountsAreCentsZeroFilledUpToThirteenDigits)
{
    struct Case
    {
        double net;
        const char *field;
    } cases[] = {
        {1.50, "0000000000150"}, {0.07, "0000000000007"}, {1.15, "0000000000115"}, {12345678901.23, "1234567890123"}};
    int n = 0;
    for (const Case &k : cases)
        pay(++n, k.net);
    const Ps2Result r = writePs2File(db, request(), kValor);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    std::vector<FieldCheck> checks;
    for (int i = 0; i < n; ++i)
        checks.push_back({i + 1, "amount", 31, 13, QString::fromLatin1(cases[i].field)});
    EXPECT_TRUE(zz::test::matchesLayout(zz::readFixedWidthFile(path), checks));
}

TEST_F(Ps2, EveryStopSaysWhyAndKeepsTheEarlierFile)
{
    // A good file has to exist first, or there would be nothing to compare after each stop.
    pay(1, 10);
    ASSERT_TRUE(writePs2File(db, request(), kValor).ok());
    const QByteArray earlier = bytes();
    ASSERT_TRUE(earlier.startsWith("PS2108000"));

    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        // Compared as a prefix. "Banco" appears twice because the stored bank name, Banco Um,
        // itself begins with it.
        QString message;
    } cases[] = {
        {"a 20-digit debit NIB",
         [&] { db.exec(QStringLiteral("UPDATE BANCOS SET NIB = '00070000123456789016' WHERE CODIGO = 1")); },
         QStringLiteral("Banco Banco Um não tem NIB válido")},
        {"debit NIB with wrong check digits",
         [&] { db.exec(QStringLiteral("UPDATE BANCOS SET NIB = '000700001234567890161' WHERE CODIGO = 1")); },
         QStringLiteral("Banco Banco Um não tem NIB válido")},
        {"a missing bank", [&] { db.exec(QStringLiteral("DELETE FROM BANCOS WHERE CODIGO = 1")); },
         QStringLiteral("Banco Inexistente !!!")},
    };
    // 14 digits of cents are past what an amount holds: the read refuses it, before anything is written.
    pay(2, 123456789012.34);
    // This stop arrives as an exception, unlike the cases below, which come back in the result's
    // error.
    try {
        writePs2File(db, request(), kValor);
        ADD_FAILURE() << "an amount beyond the money's range was written";
    } catch (const zz::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Valor fora dos limites"))) << e.message().toStdString();
    }
    EXPECT_EQ(bytes(), earlier);
    // Without this the oversized amount would still be in the list and could stop the later cases
    // before their own fault is reached.
    db.exec(QStringLiteral("DELETE FROM RECIBOMAS WHERE FUNCNRO = 2"));

    for (Case &k : cases) {
        // Undoes the previous case's NIB. An UPDATE cannot bring back a deleted row, so the
        // missing-bank case has to stay last.
        db.exec(QStringLiteral("UPDATE BANCOS SET NIB = ? WHERE CODIGO = 1"), {kDebitNib});
        k.arrange();
        const Ps2Result r = writePs2File(db, request(), kValor);
        EXPECT_TRUE(r.error.startsWith(k.message)) << k.name << ": " << r.error.toStdString();
        EXPECT_EQ(bytes(), earlier) << k.name;
        // The folder must list ps2.txt alone, so a stop may not leave a second, partly written
        // file beside it.
        EXPECT_EQ(QDir(c.inst.root() + QStringLiteral("/B")).entryList(QDir::Files),
                  QStringList{QStringLiteral("ps2.txt")})
            << k.name;
    }
}

TEST_F(Ps2, AnEmptyListLeavesTheFileEmpty)
{
    pay(1, 10);
    ASSERT_TRUE(writePs2File(db, request(), kValor).ok());
    ASSERT_FALSE(bytes().isEmpty());
    // Only the receipts go; the bank and its NIB stay valid, so the empty list is the sole reason
    // for the message.
    db.exec(QStringLiteral("DELETE FROM RECIBOMAS"));
    const Ps2Result r = writePs2File(db, request(), kValor);
    // Unlike the other stops, an empty list does replace the earlier file: the error is set, yet
    // path is filled in and the file there has no bytes, not even a header or trailer.
    EXPECT_TRUE(r.emptyList);
    EXPECT_EQ(r.error, QStringLiteral("Não foram encontrados movimentos"));
    EXPECT_TRUE(QFileInfo::exists(r.path));
    EXPECT_TRUE(bytes().isEmpty());
}
