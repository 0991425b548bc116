// The SAP posting file: its records field by field against the layout, the charges and
// total lines from a run of the SAP variant, the fields that do not fit, the runs that
// write no file, and the balance of debits and credits.
#include "payments/jobs/SapPostingFile.h"
#include "payroll/core/RunMoney.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "reports/jobs/CostCentreEarnings.h"
#include "tables/core/ReservedCodes.h"
#include "tests/reports/ReportsCompany.h"
#include "tests/support/ColleagueWrite.h"
#include "tests/support/FixedLayout.h"
#include "tests/support/RefusedCommit.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zz::payments;
using zz::reports::ReceiptSelection;
using zz::test::FieldCheck;
using zz::test::matchesLayout;
using zz::test::ReportsCompany;
using Taxes = ReportsCompany::Taxes;

namespace {

class SapFile : public ::testing::Test
{
protected:
    ReportsCompany c;
    zz::Database &db = *c.company;
    zz::MessageRecorder messages;
    QTemporaryDir out;

    // A transaction with its account, social security flag and family.
    void trans(int codigo, const char *tipo, int calculo, const char *family, const char *account,
               const char *subject = "S")
    {
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"), {codigo});
        c.addTransaction(codigo, tipo, calculo, family);
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET CONTABCRE = ?, MAPCXA_SN = ? WHERE CODIGO = ?"),
                {QString::fromLatin1(account), QString::fromLatin1(subject), codigo});
    }
    void centre(const QString &year, const char *code, const char *interface)
    {
        db.exec(QStringLiteral("DELETE FROM CCUSTO WHERE ANO = ? AND CODIGO = ?"), {year, QString::fromLatin1(code)});
        db.exec(QStringLiteral("INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO, INTERFACE) VALUES (?, ?, ?, 'L', ?)"),
                {year, QString::fromLatin1(code), QStringLiteral("Centro ") + QString::fromLatin1(code),
                 QString::fromLatin1(interface)});
    }
    SapPostingRequest request(const QString &year, const QDate &first, const QDate &last, int estabel = 1) const
    {
        SapPostingRequest rq;
        rq.user = QStringLiteral("ANA");
        rq.selection.year = year;
        rq.selection.firstDate = first;
        rq.selection.lastDate = last;
        rq.selection.establishment = estabel;
        rq.folder = out.path();
        rq.written = QDateTime(QDate(2007, 4, 2), QTime(9, 30, 5));
        return rq;
    }
    SapPostingRequest march2024() const
    {
        return request(QStringLiteral("2024"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    }
    QStringList filesWritten() const { return QDir(out.path()).entryList(QDir::Files); }
    // The user's rows of both work tables, a line each.
    QStringList workRows(const QString &user = QStringLiteral("ANA"))
    {
        QStringList rows;
        for (const char *sql : {"SELECT CCUSTO, TRSNRO, TIPO, VALOR FROM CCUSTODET WHERE UTIL = ? "
                                "ORDER BY CCUSTO, TRSNRO",
                                "SELECT CCUSTO, 0, ABONOS, DESCONTOS FROM CCUSTOMAS WHERE UTIL = ? ORDER BY CCUSTO"}) {
            QSqlQuery q = db.query(QString::fromLatin1(sql), {user});
            while (q.next())
                rows << QStringLiteral("%1/%2/%3/%4")
                            .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                 q.value(3).toString());
        }
        return rows;
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The line of a record type with the account (and the SAP code for a posting line).
QString find(const QStringList &lines, QChar type, const QString &account, const QString &interface = {})
{
    for (const QString &l : lines) {
        if (l.isEmpty() || l.at(0) != type || l.mid(17, 17).trimmed() != account)
            continue;
        if (type == QLatin1Char('E') && l.mid(66, 10).trimmed() != interface)
            continue;
        return l;
    }
    return QString();
}
QString postingAmount(const QStringList &lines, const QString &interface, const QString &account)
{
    return find(lines, QLatin1Char('E'), account, interface).mid(34, 15);
}
QString totalAmount(const QStringList &lines, const QString &account, const QString &text)
{
    for (const QString &l : lines)
        if (l.startsWith(QLatin1Char('A')) && l.mid(17, 17).trimmed() == account && l.mid(88).trimmed() == text)
            return l.mid(51, 15);
    return QString();
}

// The file's debits and credits in cents, read from the amount fields.
struct Balance
{
    qint64 debit = 0, credit = 0;
    int postings = 0;
};
Balance balanceOf(const QStringList &lines)
{
    Balance b;
    for (const QString &l : lines) {
        QString field;
        if (l.startsWith(QLatin1Char('E')) && l.size() == 134) {
            field = l.mid(34, 15);
            ++b.postings;
        } else if (l.startsWith(QLatin1Char('A'))) {
            field = l.mid(51, 15);
        } else {
            continue;
        }
        const qint64 cents = field.mid(1).remove(QLatin1Char('.')).toLongLong();
        (field.at(0) == QLatin1Char('-') ? b.credit : b.debit) += cents;
    }
    return b;
}

} // namespace

TEST_F(SapFile, GoldenFileOfTwoCostCentres)
{
    db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, ESTAGIO, VENCESTRG) "
                           "VALUES ('2007', 1, 3, 1, 2, 3)"));
    centre(QStringLiteral("2007"), "CC1", "PT02CC01");
    centre(QStringLiteral("2007"), "CC2", "PT02CC02");
    trans(1, "A", 7, "VB", "62210000");
    trans(311, "D", 23, "OU", "42781000");
    c.employee(7, "CC1", 3);
    c.employee(8, "CC2", 3);
    c.receipt(7, {{1, 1234.56, 0}, {311, 0, 100}}, Taxes{135.80, 1234.56, 150, 0, 10}, "E", QDate(2007, 3, 31));
    c.receipt(8, {{1, 800, 0}, {41, 0, 50}}, Taxes{88, 800, 80, 0, 0}, "E", QDate(2007, 3, 30));

    // The machine's locale writes "," in its numbers: the file does not follow it.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    const SapPostingResult r =
        processSapPosting(db, request(QStringLiteral("2007"), QDate(2007, 3, 1), QDate(2007, 3, 31)));
    QLocale::setDefault(before);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.fileName, QStringLiteral("FIPYKTAV_31_20070402093005.out"));
    EXPECT_EQ(r.path, QDir(out.path()).filePath(r.fileName));
    EXPECT_EQ(filesWritten(), QStringList{r.fileName}); // no temporary file left

    const QString key = QStringLiteral("KTAV-2007-03-31 ");
    const QStringList expected{
        QStringLiteral("BEGIN OF FILE"),
        QStringLiteral("Number of Records = 000001"),
        QStringLiteral("HKTAV-2007-03-31 PT0220070331200703") + QStringLiteral("31EUR  "),
        // CC1: the earning, the 311 deduction as a credit, the charge 1234.56 x 23.75 % = 293.208.
        QStringLiteral("E") + key + QStringLiteral("62210000         ") + QStringLiteral(" 00000001234.56")
            + QString(17, QLatin1Char(' ')) + QStringLiteral("PT02CC01  ") + QString(18, QLatin1Char(' '))
            + QStringLiteral("Transacção 1").leftJustified(40),
        QStringLiteral("E") + key + QStringLiteral("42781000         ") + QStringLiteral("-00000000100.00")
            + QString(17, QLatin1Char(' ')) + QStringLiteral("PT02CC01  ") + QString(18, QLatin1Char(' '))
            + QStringLiteral("Transacção 311").leftJustified(40),
        QStringLiteral("E") + key + QStringLiteral("64410000         ") + QStringLiteral(" 00000000293.21")
            + QString(17, QLatin1Char(' ')) + QStringLiteral("PT02CC01  ") + QString(18, QLatin1Char(' '))
            + QStringLiteral("TSU - Encargos Empresa").leftJustified(40),
        // CC2: the salary less the netted deduction, 750.00, and its charge 178.125.
        QStringLiteral("E") + key + QStringLiteral("62210000         ") + QStringLiteral(" 00000000750.00")
            + QString(17, QLatin1Char(' ')) + QStringLiteral("PT02CC02  ") + QString(18, QLatin1Char(' '))
            + QStringLiteral("Transacção 1").leftJustified(40),
        QStringLiteral("E") + key + QStringLiteral("64410000         ") + QStringLiteral(" 00000000178.13")
            + QString(17, QLatin1Char(' ')) + QStringLiteral("PT02CC02  ") + QString(18, QLatin1Char(' '))
            + QStringLiteral("TSU - Encargos Empresa").leftJustified(40),
        // Net pay: 1984.56 - 223.80 social security - 230 IRS - 10 union - 100 of 311.
        QStringLiteral("A") + key + QStringLiteral("42814100         ") + QString(17, QLatin1Char(' '))
            + QStringLiteral("-00000001420.76") + QStringLiteral("KTAV") + QString(18, QLatin1Char(' '))
            + QStringLiteral("Valor Líquido").leftJustified(40),
        QStringLiteral("A") + key + QStringLiteral("42700000         ") + QString(17, QLatin1Char(' '))
            + QStringLiteral("-00000000223.80") + QStringLiteral("KTAV") + QString(18, QLatin1Char(' '))
            + QStringLiteral("Descontos funcionários- Segurança Social"),
        QStringLiteral("A") + key + QStringLiteral("42761000         ") + QString(17, QLatin1Char(' '))
            + QStringLiteral("-00000000230.00") + QStringLiteral("KTAV") + QString(18, QLatin1Char(' '))
            + QStringLiteral("Descontos funcionários- IRS").leftJustified(40),
        QStringLiteral("A") + key + QStringLiteral("42770000         ") + QString(17, QLatin1Char(' '))
            + QStringLiteral("-00000000010.00") + QStringLiteral("KTAV") + QString(18, QLatin1Char(' '))
            + QStringLiteral("Descontos funcionários- Sindicato").leftJustified(40),
        // The charges as the two centres post them: 293.21 + 178.13.
        QStringLiteral("A") + key + QStringLiteral("42700000         ") + QString(17, QLatin1Char(' '))
            + QStringLiteral("-00000000471.34") + QStringLiteral("KTAV") + QString(18, QLatin1Char(' '))
            + QStringLiteral("TSU - Encargos Empresa").leftJustified(50),
        QStringLiteral("END OF FILE"),
    };
    EXPECT_EQ(r.lines, expected) << r.lines.join(QLatin1Char('\n')).toStdString();
    const int lengths[] = {13, 26, 42, 134, 134, 134, 134, 134, 128, 128, 128, 128, 138, 11};
    for (int i = 0; i < r.lines.size() && i < 14; ++i)
        EXPECT_EQ(r.lines[i].size(), lengths[i]) << i;

    // The same records by their positions in the layout.
    EXPECT_TRUE(matchesLayout(r.lines, {{2, "key", 2, 16, key},
                                        {2, "PT02", 18, 4, QStringLiteral("PT02")},
                                        {2, "end date", 22, 8, QStringLiteral("20070331")},
                                        {2, "period", 30, 6, QStringLiteral("200703")},
                                        {2, "last day", 36, 2, QStringLiteral("31")},
                                        {2, "currency", 38, 5, QStringLiteral("EUR  ")},
                                        {3, "account", 18, 17, QStringLiteral("62210000").leftJustified(17)},
                                        {3, "amount", 35, 15, QStringLiteral(" 00000001234.56")},
                                        {3, "interface", 67, 10, QStringLiteral("PT02CC01  ")},
                                        {3, "text", 95, 40, QStringLiteral("Transacção 1").leftJustified(40)},
                                        {8, "amount", 52, 15, QStringLiteral("-00000001420.76")},
                                        {8, "entity", 67, 4, QStringLiteral("KTAV")},
                                        {8, "text", 89, 40, QStringLiteral("Valor Líquido").leftJustified(40)}}));

    // Windows-1252 bytes and CR LF line ends.
    QFile f(r.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("BEGIN OF FILE\r\nNumber of Records = 000001\r\nH"));
    EXPECT_TRUE(bytes.endsWith("\r\nEND OF FILE\r\n"));
    EXPECT_TRUE(bytes.contains(QByteArray("Valor L\xEDquido")));
    EXPECT_TRUE(bytes.contains(QByteArray("funcion\xE1rios- Seguran\xE7"
                                          "a Social")));
    EXPECT_EQ(bytes.count('\n'), 14);
}

TEST_F(SapFile, EntityAndLastDayOfTheMonth)
{
    struct Case
    {
        int estabel;
        QDate end;
        QString name, key, lastDay;
    } cases[] = {
        {1, QDate(2024, 9, 30), QStringLiteral("FIPYKTAV_30_20070402093005.out"), QStringLiteral("KTAV-2024-09-30 "),
         QStringLiteral("30")},
        {2, QDate(2024, 8, 31), QStringLiteral("FIPYKDUN_31_20070402093005.out"), QStringLiteral("KDUN-2024-08-31 "),
         QStringLiteral("31")},
        {2, QDate(2024, 8, 5), QStringLiteral("FIPYKDUN_5_20070402093005.out"), QStringLiteral("KDUN-2024-08-05 "),
         QStringLiteral("31")},
        {1, QDate(2023, 2, 10), QStringLiteral("FIPYKTAV_10_20070402093005.out"), QStringLiteral("KTAV-2023-02-10 "),
         QStringLiteral("28")},
        {2, QDate(2024, 2, 10), QStringLiteral("FIPYKDUN_10_20070402093005.out"), QStringLiteral("KDUN-2024-02-10 "),
         QStringLiteral("29")},
    };
    for (const Case &k : cases) {
        SapPostingRequest rq =
            request(QString::number(k.end.year()), QDate(k.end.year(), k.end.month(), 1), k.end, k.estabel);
        const SapPostingResult r = writeSapPostingFile(db, rq, {});
        ASSERT_EQ(r.lines.size(), 5) << k.name.toStdString();
        EXPECT_EQ(r.fileName, k.name);
        // Nothing to post: the net-pay line still, at 0.
        EXPECT_TRUE(matchesLayout(r.lines, {{2, "key", 2, 16, k.key},
                                            {2, "last day", 36, 2, k.lastDay},
                                            {3, "key", 2, 16, k.key},
                                            {3, "account", 18, 17, QStringLiteral("42814100").leftJustified(17)},
                                            {3, "amount", 52, 15, QStringLiteral("-00000000000.00")},
                                            {3, "entity", 67, 4, k.key.left(4)}}))
            << k.name.toStdString();
    }
}

TEST_F(SapFile, ChargesPostingLinesAndTotals)
{
    for (const char *cc : {"CC1", "CC2", "CC3", "CC4", "CC5"})
        centre(QStringLiteral("2024"), cc, (QByteArray("I") + cc).constData());
    trans(1, "A", 7, "VB", "62210000");
    trans(30, "A", 16, "EX", "62230000", "N");
    trans(50, "A", 4, "OU", "62290000");
    trans(171, "A", 4, "FE", "42821000");
    trans(311, "D", 23, "OU", "42781000");
    trans(60, "A", 4, "SF", "62240000");
    trans(61, "A", 4, "SF", "62240001");
    trans(62, "A", 4, "SN", "62250000");
    trans(63, "A", 4, "RT", "62260000");
    trans(70, "A", 4, "CM", "42890000");
    trans(72, "D", 23, "OU", "42320000");
    trans(73, "A", 4, "CM", "42890000");
    c.employee(7, "CC1");
    c.employee(8, "CC2");
    c.employee(9, "CC3");
    c.employee(10, "CC4");
    c.employee(11, "CC5");
    c.receipt(7, {{1, 1000, 0}, {50, 0, 0}, {171, 300, 0}, {311, 0, 40}}, Taxes{110, 1300, 100, 0, 0});
    c.receipt(8, {{30, 500, 0}}, Taxes{});
    c.receipt(9, {{60, 400, 0}, {61, 200, 0}, {62, 400, 0}, {63, 400, 0}}, Taxes{});
    c.receipt(10, {{70, 100, 0}, {72, 0, 400}, {73, -400, 0}}, Taxes{});
    c.receipt(11, {{41, 0, 50}}, Taxes{});

    const SapPostingResult r = processSapPosting(db, march2024());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QStringList &l = r.lines;
    const QString nothing;
    struct Posting
    {
        const char *interface, *account;
        QString amount;
    } postings[] = {
        {"ICC1", "62210000", QStringLiteral(" 00000001000.00")},
        {"ICC1", "62290000", nothing},                           // an earning of 0
        {"ICC1", "42821000", nothing},                           // 171 goes to its total line
        {"ICC1", "42781000", QStringLiteral("-00000000040.00")}, // 311: a credit
        {"ICC1", "64410000", QStringLiteral(" 00000000237.50")},
        {"ICC2", "62230000", QStringLiteral(" 00000000500.00")},
        {"ICC2", "64410000", nothing}, // nothing subject to social security
        {"ICC3", "62240000", nothing}, // holiday, Christmas and back pay
        {"ICC3", "62240001", nothing},
        {"ICC3", "62250000", nothing},
        {"ICC3", "62260000", nothing},
        {"ICC3", "64410000", nothing},
        {"ICC4", "42890000", nothing},                           // commissions on a "4" account
        {"ICC5", "62210000", QStringLiteral("-00000000050.00")}, // an earning netted below zero
        {"ICC5", "64410000", QStringLiteral("-00000000011.88")},
    };
    for (const Posting &p : postings)
        EXPECT_EQ(postingAmount(l, QString::fromLatin1(p.interface), QString::fromLatin1(p.account)), p.amount)
            << p.interface << " " << p.account;

    struct Total
    {
        const char *account;
        QString text, amount;
    } totals[] = {
        // 2850 earnings - 400 other deductions - 110 - 100 taxes - 40 of 311.
        {"42814100", QStringLiteral("Valor Líquido"), QStringLiteral("-00000002200.00")},
        {"42700000", QStringLiteral("Descontos funcionários- Segurança Social"), QStringLiteral("-00000000110.00")},
        {"42761000", QStringLiteral("Descontos funcionários- IRS"), QStringLiteral("-00000000100.00")},
        {"42761000", QStringLiteral("Descontos funcionários- Sobretaxa IRS"), nothing},
        {"42770000", QStringLiteral("Descontos funcionários- Sindicato"), nothing},
        {"42320000", QStringLiteral("Descontos funcionários- Tribunais"), QStringLiteral("-00000000400.00")},
        {"42821000", QStringLiteral("FERIAS N/GOZADAS ANO ANT. CESS"), QStringLiteral(" 00000000300.00")},
        // 100 - 400 commissions - 71.25 of charge: a credit of the magnitude.
        {"42890000", QStringLiteral("COMISSÕES"), QStringLiteral("-00000000371.25")},
        // 237.50 + 142.50 (two SF lines) + 95 + 95 - 71.25 - 11.88 (CC5's line).
        {"42700000", QStringLiteral("TSU - Encargos Empresa"), QStringLiteral("-00000000486.87")},
        {"42820020", QStringLiteral("Férias"), QStringLiteral(" 00000000742.50")},
        {"42816100", QStringLiteral("Natal"), QStringLiteral(" 00000000495.00")},
        {"64111100", QStringLiteral("Retroactivos"), QStringLiteral(" 00000000495.00")},
    };
    for (const Total &t : totals)
        EXPECT_EQ(totalAmount(l, QString::fromLatin1(t.account), t.text), t.amount) << t.text.toStdString();
    // The total lines in their order.
    QStringList order;
    for (const QString &line : l)
        if (line.startsWith(QLatin1Char('A')))
            order << line.mid(88).trimmed();
    EXPECT_EQ(order,
              (QStringList{"Valor Líquido", "Descontos funcionários- Segurança Social", "Descontos funcionários- IRS",
                           "Descontos funcionários- Tribunais", "FERIAS N/GOZADAS ANO ANT. CESS", "COMISSÕES",
                           "TSU - Encargos Empresa", "Férias", "Natal", "Retroactivos"}));
    EXPECT_EQ(r.run.sap.account171, QStringLiteral("42821000"));
    EXPECT_EQ(r.run.sap.commissionsAccount, QStringLiteral("42890000"));
    const Balance b = balanceOf(l);
    EXPECT_EQ(b.debit, b.credit);
}

TEST_F(SapFile, FieldsThatDoNotFitRefuseTheFile)
{
    centre(QStringLiteral("2024"), "CC1", "ABCDEFGHIJ");
    trans(1, "A", 7, "VB", "12345678901234567");
    c.employee(7, "CC1");
    c.receipt(7, {{1, 1000, 0}}, Taxes{});
    SapPostingResult r = processSapPosting(db, march2024());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(matchesLayout(r.lines, {{3, "account", 18, 17, QStringLiteral("12345678901234567")},
                                        {3, "amount", 35, 1, QStringLiteral(" ")},
                                        {3, "interface", 67, 10, QStringLiteral("ABCDEFGHIJ")},
                                        {3, "blanks", 77, 1, QStringLiteral(" ")}}));
    QDir(out.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(out.path()));

    struct Case
    {
        const char *name;
        const char *account;
        double amount;
        QString field;
    } cases[] = {{"account of 18", "123456789012345678", 1000, QStringLiteral("campo Conta")},
                 {"amount of 15", "62210000", 100000000000.0, QStringLiteral("campo Valor")}};
    for (const Case &k : cases) {
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET CONTABCRE = ? WHERE CODIGO = 1"),
                {QString::fromLatin1(k.account)});
        db.exec(QStringLiteral("UPDATE RECIBODET SET ABONO = ?"), {k.amount});
        r = processSapPosting(db, march2024());
        EXPECT_FALSE(r.ok()) << k.name;
        EXPECT_TRUE(r.error.contains(QStringLiteral("CCusto CC1, Trans. 1"))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(k.field)) << r.error.toStdString();
        EXPECT_TRUE(r.path.isEmpty());
        EXPECT_TRUE(filesWritten().isEmpty()) << k.name;
    }
}

TEST_F(SapFile, ARunThatLeftSomethingOutOrStoppedWritesNoFile)
{
    trans(1, "A", 7, "VB", "62210000");
    c.employee(7, "CC1", 3);
    c.employee(8, "CC1", 42); // a regime that does not exist
    c.receipt(7, {{1, 1000, 0}}, Taxes{110, 1000, 0, 0, 0});
    c.receipt(8, {{1, 900, 0}}, Taxes{99, 900, 0, 0, 0});
    SapPostingResult r = processSapPosting(db, march2024());
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("Caixa de Previdência Inválida : 42"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("Func Nº 8"))) << r.error.toStdString();
    EXPECT_TRUE(filesWritten().isEmpty());

    db.exec(QStringLiteral("UPDATE FUNC SET CXAPREV = 3"));
    db.exec(QStringLiteral("UPDATE FUNC SET CCUSTO = 'XX' WHERE CODIGO = 8"));
    r = processSapPosting(db, march2024());
    EXPECT_EQ(r.error, QStringLiteral("CCusto Inexistente, Func Nº : 8"));
    EXPECT_TRUE(filesWritten().isEmpty());

    db.exec(QStringLiteral("UPDATE FUNC SET CCUSTO = 'CC1'"));
    r = processSapPosting(db, march2024());
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(filesWritten().size(), 1);
}

TEST_F(SapFile, DebitsEqualCredits)
{
    for (int regime = 1; regime <= 10; ++regime) {
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.CAIXAPREV WHERE CODIGO = ?"), {regime});
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC) "
                               "VALUES (?, ?, 23.75, 11)"),
                {regime, QStringLiteral("Regime %1").arg(regime)});
    }
    centre(QStringLiteral("2024"), "CC1", "ICC1");
    centre(QStringLiteral("2024"), "CC2", "ICC2");
    trans(1, "A", 7, "VB", "62210000");
    trans(20, "A", 4, "SA", "62220000");
    trans(60, "A", 4, "SF", "62240000");
    trans(70, "A", 4, "CM", "42890000");
    trans(171, "A", 4, "FE", "42821000");
    trans(311, "D", 23, "OU", "42781000");
    // Charges in whole cents: earnings in multiples of 4.00.
    for (int i = 1; i <= 30; ++i) {
        const int regime = (i - 1) % 10 + 1;
        c.employee(i, i % 2 ? "CC1" : "CC2", regime);
        const double salary = 800 + 4 * i;
        std::vector<ReportsCompany::Line> lines{{1, salary, 0}, {20, 8.0 * i, 0}, {41, 0, 12.34}};
        if (i % 3 == 0)
            lines.push_back({60, 400, 0});
        if (i % 4 == 0)
            lines.push_back({70, 40.0 * i, 0});
        if (i % 5 == 0)
            lines.push_back({171, 120, 0});
        if (i % 7 == 0)
            lines.push_back({311, 0, 25.5});
        c.receipt(i, lines, Taxes{0.11 * salary, salary, 31.17 + i, 1.5, 2.25});
    }
    const SapPostingResult r = processSapPosting(db, march2024());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const Balance b = balanceOf(r.lines);
    EXPECT_GT(b.postings, 6);
    EXPECT_GT(b.debit, 0);
    EXPECT_EQ(b.debit, b.credit);
}

TEST_F(SapFile, RegimesAboveTenPostTheirSocialSecurityOnItsLine)
{
    // 990 + 20 is the IRS row; 990 + 15 lies outside the first ten regimes.
    db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC) VALUES "
                           "(20, 'Regime vinte', 23.75, 11), (15, 'Regime quinze', 23.75, 11)"));
    centre(QStringLiteral("2024"), "CC1", "ICC1");
    trans(1, "A", 7, "VB", "62210000");
    c.employee(1, "CC1", 20);
    c.employee(2, "CC1", 15);
    c.receipt(1, {{1, 1000, 0}}, Taxes{110, 1000, 120, 0, 10});
    c.receipt(2, {{1, 1000, 0}}, Taxes{110, 1000, 0, 0, 0});
    const SapPostingResult r = processSapPosting(db, march2024());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QStringList &l = r.lines;
    EXPECT_EQ(totalAmount(l, QStringLiteral("42814100"), QStringLiteral("Valor Líquido")),
              QStringLiteral("-00000001650.00"));
    EXPECT_EQ(totalAmount(l, QStringLiteral("42700000"), QStringLiteral("Descontos funcionários- Segurança Social")),
              QStringLiteral("-00000000220.00"));
    EXPECT_EQ(totalAmount(l, QStringLiteral("42761000"), QStringLiteral("Descontos funcionários- IRS")),
              QStringLiteral("-00000000120.00"));
    EXPECT_EQ(totalAmount(l, QStringLiteral("42770000"), QStringLiteral("Descontos funcionários- Sindicato")),
              QStringLiteral("-00000000010.00"));
    const Balance b = balanceOf(l);
    EXPECT_EQ(b.debit, b.credit);
}

TEST_F(SapFile, TheChargesCreditIsTheSumOfTheChargesPosted)
{
    // 1001.00 x 23.75 % = 237.7375: each centre posts 237.74, three of them 713.22, though
    // the charge of their sum, 713.2125, is 713.21.
    trans(1, "A", 7, "VB", "62210000");
    for (int i = 1; i <= 3; ++i) {
        const QByteArray code = "CC" + QByteArray::number(i);
        centre(QStringLiteral("2024"), code.constData(), ("I" + code).constData());
        c.employee(i, code.constData());
        c.receipt(i, {{1, 1001, 0}}, Taxes{});
    }
    const SapPostingResult r = processSapPosting(db, march2024());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    for (const char *interface : {"ICC1", "ICC2", "ICC3"})
        EXPECT_EQ(postingAmount(r.lines, QString::fromLatin1(interface), QStringLiteral("64410000")),
                  QStringLiteral(" 00000000237.74"));
    EXPECT_EQ(totalAmount(r.lines, QStringLiteral("42700000"), QStringLiteral("TSU - Encargos Empresa")),
              QStringLiteral("-00000000713.22"));
    const Balance b = balanceOf(r.lines);
    EXPECT_EQ(b.debit, b.credit);
}

TEST_F(SapFile, TheLiberalProfessionalsIrsIsCreditedOnTheIrsLines)
{
    // Their IRS and surtax rows (1020, 1021) come off the net pay and are credited on the
    // lines of the employees' IRS and surtax, to the same account.
    trans(1, "A", 7, "VB", "62210000", "N");
    c.employee(7, "CC1", 3, "L");
    c.receipt(7, {{1, 1856.25, 0}}, Taxes{0, 0, 375, 10, 0}, "L");
    SapPostingRequest rq = march2024();
    rq.selection.kind = zz::reports::EmployeeClass::Liberal;
    const SapPostingResult r = processSapPosting(db, rq);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const QStringList &l = r.lines;
    EXPECT_EQ(totalAmount(l, QStringLiteral("42814100"), QStringLiteral("Valor Líquido")),
              QStringLiteral("-00000001471.25"));
    EXPECT_EQ(totalAmount(l, QStringLiteral("42761000"), QStringLiteral("Descontos funcionários- IRS")),
              QStringLiteral("-00000000375.00"));
    EXPECT_EQ(totalAmount(l, QStringLiteral("42761000"), QStringLiteral("Descontos funcionários- Sobretaxa IRS")),
              QStringLiteral("-00000000010.00"));
    const Balance b = balanceOf(l);
    EXPECT_EQ(b.debit, 185625);
    EXPECT_EQ(b.credit, b.debit);
}

TEST_F(SapFile, DeductionsOfTheirOwnAreCreditedOnceWhateverTheirFamilyOrNumber)
{
    // A code-23 deduction is credited on "Tribunais" and comes off the net pay: neither a
    // family's, the commissions' line nor the taxes take it off a second time.
    centre(QStringLiteral("2024"), "CC1", "ICC1");
    trans(1, "A", 7, "VB", "62210000");
    trans(60, "A", 4, "SF", "62240000");
    trans(61, "A", 4, "SN", "62250000");
    trans(62, "A", 4, "RT", "62260000");
    trans(70, "A", 4, "CM", "42890000");
    c.employee(7, "CC1");
    struct Case
    {
        int code;
        const char *family;
        int earning; // the family's earning beside the salary; 0: none
        const char *account;
        QString text, amount;
    } cases[] = {
        // 400 + its charge of 95.
        {80, "SF", 60, "42820020", QStringLiteral("Férias"), QStringLiteral(" 00000000495.00")},
        {80, "SN", 61, "42816100", QStringLiteral("Natal"), QStringLiteral(" 00000000495.00")},
        {80, "RT", 62, "64111100", QStringLiteral("Retroactivos"), QStringLiteral(" 00000000495.00")},
        {80, "CM", 70, "42890000", QStringLiteral("COMISSÕES"), QStringLiteral(" 00000000495.00")},
        // Numbered above 900: not a tax. The net pay: 1000 - 50 - 100 of IRS.
        {950, "OU", 0, "42814100", QStringLiteral("Valor Líquido"), QStringLiteral("-00000000850.00")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        trans(k.code, "D", 23, k.family, "42320000");
        db.exec(QStringLiteral("DELETE FROM RECIBODET"));
        db.exec(QStringLiteral("DELETE FROM RECIBOMAS"));
        std::vector<ReportsCompany::Line> lines{{1, 1000, 0}, {k.code, 0, 50}};
        if (k.earning)
            lines.push_back({k.earning, 400, 0});
        c.receipt(7, lines, Taxes{0, 0, 100, 0, 0});
        const SapPostingResult r = processSapPosting(db, march2024());
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(totalAmount(r.lines, QString::fromLatin1(k.account), k.text), k.amount);
        EXPECT_EQ(totalAmount(r.lines, QStringLiteral("42320000"), QStringLiteral("Descontos funcionários- Tribunais")),
                  QStringLiteral("-00000000050.00"));
        EXPECT_EQ(totalAmount(r.lines, QStringLiteral("42761000"), QStringLiteral("Descontos funcionários- IRS")),
                  QStringLiteral("-00000000100.00"));
        const Balance b = balanceOf(r.lines);
        EXPECT_EQ(b.debit, b.credit);
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"), {k.code});
    }
}

TEST_F(SapFile, AFileThatWouldNotBalanceIsRefused)
{
    // Run totals that the rows do not hold (holiday pay here) would leave a debit without
    // its credit: the check behind every file refuses it.
    trans(1, "A", 7, "VB", "62210000", "N");
    c.employee(7, "CC1");
    c.receipt(7, {{1, 1000, 0}}, Taxes{});
    ASSERT_TRUE(processSapPosting(db, march2024()).ok());
    QDir(out.path()).removeRecursively();
    zz::reports::DistributionRun run =
        zz::reports::readCostCentreDistribution(db, march2024().selection, zz::reports::DistributionVariant::Sap);
    ASSERT_TRUE(run.reachedEnd);
    run.result.sap.familySF = 234.5;
    try {
        writeSapPostingFile(db, march2024(), run);
        ADD_FAILURE() << "written";
    } catch (const zz::Error &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("O ficheiro não foi gerado: os débitos (1.234,50) e os créditos (1.000,00) "
                                 "não coincidem, e a contabilidade não aceita um lançamento que não "
                                 "esteja equilibrado"));
    }
    EXPECT_TRUE(filesWritten().isEmpty());
}

// A colleague processing a receipt again while the posting reads: the file is the quiet
// run's. (On SQLite the posting's writes were refused once a colleague had committed.)
TEST_F(SapFile, AColleaguesSaveWhileThePostingReadsLeavesTheFileAsAQuietRunWrites)
{
    centre(QStringLiteral("2024"), "CC1", "ICC1");
    trans(1, "A", 7, "VB", "62210000");
    c.employee(7, "CC1");
    c.employee(8, "CC1");
    const int receipt = c.receipt(7, {{1, 1000, 0}}, Taxes{110, 1000, 100, 0, 0});
    c.receipt(8, {{1, 800, 0}}, Taxes{88, 800, 50, 0, 0});
    const SapPostingResult quiet = processSapPosting(db, march2024());
    ASSERT_TRUE(quiet.ok()) << quiet.error.toStdString();
    const QStringList rows = workRows();

    zz::test::ColleagueWrite colleague(
        c.inst, QStringLiteral("FROM RECIBOMAS M JOIN RECIBODET D"),
        [receipt](zz::Database &other) { zz::test::renumberReceipt(other, receipt, receipt + 100); });
    const SapPostingResult beside = processSapPosting(db, march2024());
    EXPECT_TRUE(colleague.done());
    ASSERT_TRUE(beside.ok()) << beside.error.toStdString();
    EXPECT_EQ(beside.lines, quiet.lines);
    EXPECT_EQ(workRows(), rows);
    EXPECT_EQ(filesWritten(), QStringList{quiet.fileName});
}

// A colleague changing a transaction's family or account, or a cost centre's SAP code, while
// the posting reads: the file is what the database held when the run read it, amounts,
// accounts and codes alike; the next posting takes the change.
TEST_F(SapFile, AColleaguesChangeToATransactionOrCentreWhileThePostingReadsIsTheNextFiles)
{
    c.employee(7, "CC1");
    c.receipt(7, {{1, 1000, 0}, {60, 400, 0}}, Taxes{110, 1400, 100, 0, 0});
    struct Case
    {
        const char *name;
        const char *change;
        const char *interface, *account; // the posting line the change brings
        QString amount;
    } cases[] = {
        // Holiday pay made an ordinary earning: read after the run, it was posted on its own
        // line while the run's total of the holidays held it too, and the file did not balance.
        {"family", "UPDATE SQSSALSTANDARD.TRANS SET AGRUPATRANS = 'VB' WHERE CODIGO = 60", "ICC1", "62240000",
         QStringLiteral(" 00000000400.00")},
        {"account", "UPDATE SQSSALSTANDARD.TRANS SET CONTABCRE = '62219999' WHERE CODIGO = 1", "ICC1", "62219999",
         QStringLiteral(" 00000001000.00")},
        {"SAP code", "UPDATE CCUSTO SET INTERFACE = 'NOVO' WHERE CODIGO = 'CC1'", "NOVO", "62210000",
         QStringLiteral(" 00000001000.00")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        centre(QStringLiteral("2024"), "CC1", "ICC1");
        trans(1, "A", 7, "VB", "62210000");
        trans(60, "A", 4, "SF", "62240000");
        const SapPostingResult quiet = processSapPosting(db, march2024());
        ASSERT_TRUE(quiet.ok()) << quiet.error.toStdString();
        const QString interface = QString::fromLatin1(k.interface), account = QString::fromLatin1(k.account);
        ASSERT_EQ(postingAmount(quiet.lines, interface, account), QString());

        const QString change = QString::fromLatin1(k.change);
        zz::test::ColleagueWrite colleague(c.inst, QStringLiteral("FROM RECIBOMAS M JOIN RECIBODET D"),
                                           [change](zz::Database &other) { other.exec(change); });
        const SapPostingResult beside = processSapPosting(db, march2024());
        EXPECT_TRUE(colleague.done());
        EXPECT_TRUE(beside.ok()) << beside.error.toStdString();
        EXPECT_EQ(beside.lines, quiet.lines);

        const SapPostingResult next = processSapPosting(db, march2024());
        ASSERT_TRUE(next.ok()) << next.error.toStdString();
        EXPECT_EQ(postingAmount(next.lines, interface, account), k.amount);
        const Balance b = balanceOf(next.lines);
        EXPECT_EQ(b.debit, b.credit);
    }
}

// The file goes into the folder only once its rows are committed: a commit that fails (as
// a posting killed before it) leaves the previous file as it was, and the previous rows.
TEST_F(SapFile, AFileIsInTheFolderOnlyOnceItsRowsAreCommitted)
{
    trans(1, "A", 7, "VB", "62210000");
    c.employee(7, "CC1");
    c.receipt(7, {{1, 1000, 0}}, Taxes{110, 1000, 100, 0, 0});
    const SapPostingResult first = processSapPosting(db, march2024());
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    const QByteArray bytes = bytesOf(first.path);
    const QStringList rows = workRows();

    // Every new row of CCUSTODET fails the commit, and only the commit.
    zz::test::refuseCommitsInserting(db, QStringLiteral("CCUSTODET"));
    db.exec(QStringLiteral("UPDATE RECIBODET SET ABONO = 1500"));
    const SapPostingResult r = processSapPosting(db, march2024());
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.path.isEmpty());
    EXPECT_EQ(filesWritten(), QStringList{first.fileName});
    EXPECT_EQ(bytesOf(first.path), bytes);
    EXPECT_EQ(workRows(), rows);
}

// A transaction coded on a row of the taxes would add its amounts to the tax's: each run
// refuses it, naming it, and writes nothing.
TEST_F(SapFile, TransactionsOnTheTaxesRowsAreRefusedByEveryRun)
{
    db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.CAIXAPREV WHERE CODIGO = 5"));
    db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC) "
                           "VALUES (5, 'Regime cinco', 23.75, 11)"));
    trans(1, "A", 7, "VB", "62210000");
    // The lines carry their transaction's calculation code, as the receipt run writes them.
    const QString calculation = QStringLiteral("UPDATE RECIBODET SET CALCULO = (SELECT T.CALCULO FROM "
                                               "SQSSALSTANDARD.TRANS T WHERE T.CODIGO = RECIBODET.TRSNRO)");
    c.employee(7, "CC1", 5);
    const int receipt = c.receipt(7, {{1, 1000, 0}}, Taxes{110, 1000, 120, 0, 0});
    db.exec(calculation);
    SapPostingRequest rq = march2024();
    zz::reports::CostCentreEarningsSelection earnings;
    earnings.year = QStringLiteral("2024");
    earnings.month = 3;
    // The rows of a run before the transactions came: what each run must leave.
    ASSERT_TRUE(processSapPosting(db, rq).ok());
    ASSERT_TRUE(zz::reports::runCostCentreEarnings(db, QStringLiteral("ANA"), earnings).done);
    const QStringList rows = workRows();
    auto mapRows = [&] {
        QStringList out;
        QSqlQuery q = db.query(QStringLiteral("SELECT FUNCNRO, TRSNRO, ABONO, DESCONTO FROM FOLHAFERDET "
                                              "WHERE UTIL = 'ANA' ORDER BY FUNCNRO, TRSNRO"));
        while (q.next())
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        return out;
    };
    const QStringList map = mapRows();
    QDir(out.path()).removeRecursively();

    trans(995, "A", 4, "OU", "62290000");
    trans(1010, "A", 4, "OU", "62290001");
    db.exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, ABONO, DESCONTO) VALUES "
                           "(?, 995, 30, 0), (?, 1010, 50, 0)"),
            {receipt, receipt});
    db.exec(calculation);
    // The run names the receipt line: the clerk running it cannot choose another code there;
    // and the employee with his establishment, as employee numbers are per establishment.
    const QString who = zz::payroll::employeeName(1, 7);
    const QString refusal = zz::tables::reservedCodeOnReceipt(995, who, receipt, 995);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Estab.Nº 1, Func.Nº 7, recibo Nº %1: a linha da transacção 995 "
                                                  "tem um código reservado")
                                       .arg(receipt)))
        << refusal.toStdString();
    EXPECT_FALSE(refusal.contains(QStringLiteral("Escolha outro código")));

    const zz::reports::DistributionResult d =
        zz::reports::distributeCostCentres(db, QStringLiteral("ANA"), rq.selection);
    EXPECT_FALSE(d.done);
    EXPECT_EQ(d.stop, refusal);
    const zz::reports::CostCentreEarningsResult e =
        zz::reports::runCostCentreEarnings(db, QStringLiteral("ANA"), earnings);
    EXPECT_FALSE(e.done);
    EXPECT_EQ(e.stop, refusal);
    const SapPostingResult s = processSapPosting(db, rq);
    EXPECT_EQ(s.error, refusal);
    EXPECT_TRUE(filesWritten().isEmpty());
    EXPECT_EQ(workRows(), rows);
    EXPECT_EQ(mapRows(), map);

    // 1010 alone is refused as well, named.
    db.exec(QStringLiteral("DELETE FROM RECIBODET WHERE TRSNRO = 995"));
    EXPECT_EQ(processSapPosting(db, rq).error, zz::tables::reservedCodeOnReceipt(1010, who, receipt, 1010));
    EXPECT_EQ(zz::reports::runCostCentreEarnings(db, QStringLiteral("ANA"), earnings).stop,
              zz::tables::reservedCodeOnReceipt(1010, who, receipt, 1010));
    EXPECT_EQ(workRows(), rows);

    // A deduction goes under the base salary transaction: on a reserved code, both are named.
    db.exec(QStringLiteral("UPDATE PARGER SET VENCBASE = 995"));
    trans(201, "D", 4, "OU", "62290002");
    db.exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, ABONO, DESCONTO) VALUES (?, 201, 0, 15)"),
            {receipt});
    db.exec(calculation);
    const QString base = zz::tables::reservedCodeOnReceipt(995, who, receipt, 201);
    EXPECT_TRUE(base.contains(QStringLiteral("a linha da transacção 201 lança-se na transacção 995")))
        << base.toStdString();
    EXPECT_EQ(processSapPosting(db, rq).error, base);
    EXPECT_EQ(workRows(), rows);
}

TEST(SapSeparator, TheSettingChoosesThePointOrTheComma)
{
    QTemporaryDir root;
    zz::test::ScopedEnv env("VELQUARISEN_ROOT", root.path().toUtf8());
    QString error;
    EXPECT_EQ(sapDecimalSeparator(&error), QLatin1Char('.'));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("Programas"))));
    struct Case
    {
        const char *value;
        QChar expected;
    } cases[] = {
        {"\",\"", QLatin1Char(',')}, {"virgula", QLatin1Char(',')}, {"\".\"", QLatin1Char('.')}, {"x", QChar()}};
    for (const Case &k : cases) {
        QFile f(root.filePath(QStringLiteral("Programas/Definicoes.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray("SapSeparadorDecimal = ") + k.value + "\n");
        f.close();
        error.clear();
        EXPECT_EQ(sapDecimalSeparator(&error), k.expected) << k.value;
        EXPECT_EQ(error.isEmpty(), !k.expected.isNull()) << k.value;
    }
}
