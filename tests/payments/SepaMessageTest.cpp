// The SEPA payroll message: the whole message against a schema of its elements, its
// numbering per bank under concurrent clerks, its texts and amounts, and every stop
// leaving no file, booking or digest row.
#include "payments/jobs/SepaMessage.h"
#include "data/Database.h"
#include "payments/store/TransferHashStore.h"
#include "platform/Nib.h"
#include "tests/payments/PaymentsCompany.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <clocale>
#include <thread>

using namespace zz::payments;
using zz::test::PaymentsCompany;

namespace {

// The value date ends up in the file name: 5 March 2024 gives PT02_PAYROLL_1_20240305.XML.
const QDate kValor(2024, 3, 5);
// This is PT50 followed by the 21 digits that SetUp stores as bank 1's NIB, 25 characters in all.
const QString kIban = QStringLiteral("PT50000700001234567890160");

// The texts of the elements whose path ends with suffix ("/CdtrAgt/FinInstnId/BIC").
QStringList values(const QByteArray &xml, const QString &suffix)
{
    // path works as a stack of the open elements: a start pushes its name, an end pops it.
    QStringList out;
    QStringList path;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            path << r.name().toString();
            // The slash put in front lets a suffix such as "/Cdtr/Nm" match whole element names,
            // even at the root, and not the tail of a longer name.
            if ((QLatin1Char('/') + path.join(QLatin1Char('/'))).endsWith(suffix)) {
                out << r.readElementText(QXmlStreamReader::IncludeChildElements);
                path.removeLast(); // the reader is past the end element
            }
        } else if (r.isEndElement()) {
            path.removeLast();
        }
    }
    // Broken XML fails the test here, although the texts read up to that point are still returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

// Fixture for writing payroll messages. SetUp completes bank 1, which pays, and bank 2, where
// employees have their accounts by default; pay adds people to the list, request fixes every
// input, and values, read and rows inspect the file and the tables afterwards.
class Sepa : public ::testing::Test
{
protected:
    PaymentsCompany c;
    zz::Database &db = *c.company;
    QString folder = QDir(c.inst.root()).filePath(QStringLiteral("Interfaces"));

    void SetUp() override
    {
        db.exec(QStringLiteral("UPDATE BANCOS SET NIB = '000700001234567890160', IBAN = ?, BIC = 'BESCPTPL', "
                               "BBAN = '0007 0000 12345678901 60', MORADA1 = 'Av. da República', MORADA2 = '10', "
                               "CODPOSTAL = '4000-001' WHERE CODIGO = 1"),
                {kIban});
        // The name holds characters that XML must escape, and the BIC already has eleven
        // characters, so it can be told apart from one that was extended.
        db.exec(
            QStringLiteral("UPDATE BANCOS SET NOME = 'A & B <C>', BIC = 'CGDIPTPLXXX', MORADA1 = 'Rua', MORADA2 = '', "
                           "CODPOSTAL = '1000-000' WHERE CODIGO = 2"));
        db.exec(QStringLiteral("UPDATE ESTABEL SET NOME = 'Sede Ção', MORADA1 = 'Rua Nº 1', MORADA2 = '2º Esq' "
                               "WHERE CODIGO = 1"));
    }
    static PayListRequest list(int banco = 1)
    {
        PayListRequest rq;
        rq.year = PaymentsCompany::kYear;
        rq.month = PaymentsCompany::kOpenMonth;
        rq.estabel = 1;
        rq.banco = banco;
        rq.dataProc = PaymentsCompany::kDate;
        return rq;
    }
    // Both dates and the creation time are fixed, so the message can be compared byte for byte
    // with a stored one. The initiator is given directly; reading it from the settings has its own
    // test.
    SepaRequest request(int banco = 1) const
    {
        SepaRequest rq;
        rq.list = list(banco);
        rq.dataValor = kValor;
        rq.util = QStringLiteral("DEMO");
        rq.initiatorId = QStringLiteral("50012345678");
        rq.created = QDateTime(QDate(2024, 3, 4), QTime(9, 8, 7));
        rq.folder = folder;
        return rq;
    }
    // Adds an employee and a receipt, both with "T", so that the person is on the list. bank is
    // the employee's own bank, which becomes the creditor's agent, not the bank that pays.
    void pay(int codigo, const QString &nome, double net, int bank = 2)
    {
        c.employee(1, codigo, nome, "T");
        db.exec(QStringLiteral("UPDATE FUNC SET BANCO2 = ?, MORADA1 = 'Rua das Flores', MORADA2 = '3', "
                               "CODPOSTAL = '4000-001', CONTRIB = '123456789' WHERE CODIGO = ?"),
                {bank, codigo});
        c.receipt(1, codigo, net, "T");
    }
    // A file that cannot be opened gives an empty array, so the comparison that follows fails.
    QByteArray read(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A table name cannot be a bound value in SQL, so it is joined into the text; the callers pass
    // fixed names.
    int rows(const char *table)
    {
        return db.scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table)).toInt();
    }
};

} // namespace

TEST_F(Sepa, TwoEmployeesGiveTheMessageTheSchemaAccepts)
{
    pay(1, QStringLiteral("JOÃO GONÇALVES Nº 5 & FILHOS"), 1250.00);
    // This employee is with the paying bank. The same BIC therefore appears on both sides:
    // BESCPTPLXXX for the debtor and plain BESCPTPL for the creditor.
    pay(2, QStringLiteral("Luís Antónia"), 987.65, 1);
    const SepaResult r = writeSepaMessage(db, request());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.fileName, QStringLiteral("PT02_PAYROLL_1_20240305.XML"));
    EXPECT_EQ(r.path, folder + QStringLiteral("/PT02_PAYROLL_1_20240305.XML"));
    const QByteArray xml = read(r.path);
    EXPECT_EQ(xml, read(QStringLiteral(ZZ_TEST_FIXTURES "/sepa-two-employees.xml")));
    // Hidden files are listed too, so a temporary file left beside the message would show up.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{r.fileName});

    QProcess lint;
    // The check runs the xmllint program, which must be installed. If it cannot start,
    // waitForFinished returns false and the test stops there.
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                           QStringLiteral(ZZ_TEST_FIXTURES "/pain.001.001.02-payroll.xsd"), r.path});
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    EXPECT_EQ(values(xml, QStringLiteral("/GrpHdr/NbOfTxs")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(values(xml, QStringLiteral("/GrpHdr/CreDtTm")), QStringList{QStringLiteral("2024-03-04T09:08:07")});
    // Trailing zeros are dropped: 1250.00 is written as 1250.
    EXPECT_EQ(values(xml, QStringLiteral("/CdtTrfTxInf/Amt/InstdAmt")),
              (QStringList{QStringLiteral("1250"), QStringLiteral("987.65")}));
    EXPECT_EQ(values(xml, QStringLiteral("/Cdtr/Nm")),
              (QStringList{QStringLiteral("JOAO GONCALVES No. 5 e FILHOS"), QStringLiteral("Luis Antonia")}));
    EXPECT_EQ(values(xml, QStringLiteral("/DbtrAgt/FinInstnId/BIC")), QStringList{QStringLiteral("BESCPTPLXXX")});
    EXPECT_EQ(values(xml, QStringLiteral("/CdtrAgt/FinInstnId/BIC")),
              (QStringList{QStringLiteral("CGDIPTPLXXX"), QStringLiteral("BESCPTPL")}));
    EXPECT_EQ(values(xml, QStringLiteral("/CdtrAgt/FinInstnId/Nm")).value(0), QStringLiteral("A & B <C>"));
    // The reader gives back unescaped text, so the escaping is checked on the raw bytes. XML lets
    // ">" in text stand as it is or as an entity, and both forms are accepted.
    EXPECT_TRUE(xml.contains("<Nm>A &amp; B &lt;C></Nm>") || xml.contains("<Nm>A &amp; B &lt;C&gt;</Nm>"));
    const QStringList ibans =
        values(xml, QStringLiteral("/DbtrAcct/Id/IBAN")) + values(xml, QStringLiteral("/CdtrAcct/Id/IBAN"));
    // One debtor and two creditors make three. The debtor's comes first, so index 1 is the first
    // employee's.
    ASSERT_EQ(ibans.size(), 3);
    for (const QString &iban : ibans)
        EXPECT_TRUE(zz::Nib::ibanValid(iban)) << iban.toStdString();
    EXPECT_EQ(ibans[1].size(), 25);
    const QStringList bbans = values(xml, QStringLiteral("/CdtrAcct/Id/BBAN"));
    ASSERT_EQ(bbans.size(), 2);
    // The 26 characters are "PT " (3), eight digits, a blank, eleven digits, a blank and the last
    // two: 3 + 8 + 1 + 11 + 1 + 2.
    EXPECT_EQ(bbans[0].size(), 26);
    EXPECT_EQ(bbans[0], QStringLiteral("PT ") + PaymentsCompany::nib(1).left(8) + QLatin1Char(' ')
                            + PaymentsCompany::nib(1).mid(8, 11) + QLatin1Char(' ') + PaymentsCompany::nib(1).right(2));

    // The digest row and the booking.
    EXPECT_EQ(r.digest, QString::fromLatin1(QCryptographicHash::hash(xml, QCryptographicHash::Sha1).toHex().toUpper()));
    QSqlQuery h = db.query(QStringLiteral("SELECT FICHEIRO, DATA_PAGTO, HASH_VALUE, CONFER FROM TRANSF_HASH"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString(), r.fileName);
    // The row stores the list's processing date, not the value date used in the file name.
    EXPECT_EQ(zz::SqlDialect::dateFromDb(h.value(1)).toDate(), PaymentsCompany::kDate);
    EXPECT_EQ(h.value(2).toString(), r.digest);
    EXPECT_EQ(h.value(3).toString(), QStringLiteral("N"));
    QSqlQuery b = db.query(QStringLiteral("SELECT BANCO, DOCNRO, UTILIZADOR FROM TRANSFBNC"));
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.value(0).toInt(), 1);
    EXPECT_EQ(b.value(1).toInt(), 1);
    EXPECT_EQ(b.value(2).toString(), QStringLiteral("DEMO"));
}

TEST_F(Sepa, TheDebtorBicAndIbanAreCheckedAndOnlyAnEightLetterBicGetsXXX)
{
    pay(1, QStringLiteral("Ana"), 10);
    struct Case
    {
        const char *bic;
        const char *iban;
        const char *error; // empty: written, with the debtor BIC below
        const char *written;
    } cases[] = {
        {"BESCPTPL", "PT50000700001234567890160", "", "BESCPTPLXXX"},
        {"BESCPTPLABC", "PT50000700001234567890160", "", "BESCPTPLABC"},
        {"BESCPTPLAB", "PT50000700001234567890160", "Banco Banco Um tem BIC inválido", ""},
        {"BESCPTPL", "PT50 000700001234567890160", "", "BESCPTPLXXX"},
        {"BESCPTPL", "PT50000700001234567890161", "Banco Banco Um tem IBAN inválido", ""},
        {"", "PT50000700001234567890160", "Banco Banco Um não tem BIC definido", ""},
        {"BESCPTPL", "", "Banco Banco Um não tem IBAN definido", ""},
    };
    // The cases share one company and the good ones add bookings, so each compares with the count
    // taken just before it. BESCPTPLAB has ten characters, neither eight nor eleven, and is
    // refused. A blank inside the IBAN is accepted, while a last digit of 1 instead of 0 breaks
    // its check digits.
    for (const Case &k : cases) {
        // Both fields are written for every case, so nothing carries over from the case before.
        db.exec(QStringLiteral("UPDATE BANCOS SET BIC = ?, IBAN = ? WHERE CODIGO = 1"),
                {QString::fromLatin1(k.bic), QString::fromLatin1(k.iban)});
        const int before = rows("TRANSFBNC");
        const SepaResult r = writeSepaMessage(db, request());
        EXPECT_EQ(r.error, QString::fromUtf8(k.error)) << k.bic << " " << k.iban;
        if (r.ok()) {
            const QByteArray xml = read(r.path);
            EXPECT_EQ(values(xml, QStringLiteral("/DbtrAgt/FinInstnId/BIC")),
                      QStringList{QString::fromLatin1(k.written)});
            EXPECT_EQ(values(xml, QStringLiteral("/CdtrAgt/FinInstnId/BIC")),
                      QStringList{QStringLiteral("CGDIPTPLXXX")});
            EXPECT_EQ(rows("TRANSFBNC"), before + 1);
        } else {
            EXPECT_EQ(rows("TRANSFBNC"), before) << k.bic;
        }
    }
}

// A message's number is one more than the bank's highest DOCNRO in TRANSFBNC, or 1 when the bank
// has none. The booking itself takes the next DOCNRO of the whole table, so the two can differ.
TEST_F(Sepa, NumbersCountPerBankAndTheBookingTakesTheTableNumber)
{
    pay(1, QStringLiteral("Ana"), 10);
    for (int i = 1; i <= 10; ++i) {
        const SepaResult r = writeSepaMessage(db, request(1));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.number, i);
    }
    // Bank 2 pays in this part, so it needs the NIB, IBAN and BIC that a debtor must have.
    db.exec(QStringLiteral("UPDATE BANCOS SET NIB = '000700001234567890160', IBAN = ?, BIC = 'CGDIPTPL', BBAN = 'X' "
                           "WHERE CODIGO = 2"),
            {kIban});
    pay(3, QStringLiteral("Carla"), 30);
    // The receipt's BANCO decides which bank's list it is on; this moves Carla to the list of bank
    // 2.
    db.exec(QStringLiteral("UPDATE RECIBOMAS SET BANCO = 2 WHERE FUNCNRO = 3"));
    SepaResult r = writeSepaMessage(db, request(2));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(values(read(r.path), QStringLiteral("/PmtInf/PmtInfId")), QStringList{QStringLiteral("1")});
    // Ten bookings of bank 1 came before, so bank 2's first message has number 1 but is booked as
    // 11. Its next message therefore gets 11 + 1 = 12.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(DOCNRO) FROM TRANSFBNC WHERE BANCO = 2")).toInt(), 11);
    r = writeSepaMessage(db, request(2));
    EXPECT_EQ(r.number, 12);
    // Ten messages of bank 1 and two of bank 2 leave one digest row each.
    EXPECT_EQ(rows("TRANSF_HASH"), 12);
}

// Drawing a number has to wait for a booking that is still in progress. If the second clerk did
// not wait, the uncommitted row would be missed and number 1 drawn twice.
TEST_F(Sepa, TwoClerksAtOnceDrawTwoNumbers)
{
    pay(1, QStringLiteral("Ana"), 10);
    // The first clerk holds the lock while the second one starts.
    zz::Transaction hold(db);
    db.exec(db.dialect().lockForWrite(QStringLiteral("TRANSFBNC")));
    // DOCNRO is left out, so the table assigns it: 1 for this first row.
    db.exec(QStringLiteral("INSERT INTO TRANSFBNC (BANCO, DATDOC, UTILIZADOR) VALUES (1, ?, 'A')"),
            {QDateTime(PaymentsCompany::kDate, QTime(0, 0))});
    SepaResult second;
    const SepaRequest rq = request();
    std::thread t([&] {
        // Connections belong to their thread: the second clerk opens its own here.
        auto mine = c.inst.company();
        second = writeSepaMessage(*mine, rq);
    });
    // The pause gives the second clerk time to reach the lock, so that the wait really takes
    // place.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The commit has to come before join: the thread may be waiting for this lock, and joining
    // first would leave each side waiting for the other.
    hold.commit();
    t.join();
    // second is written by the thread and read here only after join, so the two never touch it at
    // the same time.
    ASSERT_TRUE(second.ok()) << second.error.toStdString();
    EXPECT_EQ(second.number, 2);
    EXPECT_EQ(rows("TRANSFBNC"), 2);
}

TEST_F(Sepa, TextsAmountsAndIdentifiers)
{
    struct Clean
    {
        const char *in, *out;
    } cleans[] = {{"JOÃO GONÇALVES Nº 5 & FILHOS", "JOAO GONCALVES No. 5 e FILHOS"},
                  {"Luís Antónia", "Luis Antonia"},
                  {"Júlio", "Júlio"},
                  {"<Sá>ÁÀÂãàâ 1ª êÉÊÍÓÕÔóõô", "SaAAAaaa 1a. eEEIOOOooo"}};
    // The replacements work on a fixed set of characters: "&" becomes "e", "º" becomes "o.", angle
    // brackets vanish and many accents go. The "ú" of Júlio is not in that set and stays.
    for (const Clean &k : cleans)
        EXPECT_EQ(strReplace(QString::fromUtf8(k.in)), QString::fromUtf8(k.out)) << k.in;

    const char *old = std::setlocale(LC_ALL, nullptr);
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale changes.
    const std::string saved = old ? old : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const QLocale keep;
    // German writes a decimal comma, while the message needs a point. Qt keeps its own default
    // locale beside the C one, so both are switched.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Amount
    {
        double v;
        const char *out;
    } amounts[] = {
        {1250.00, "1250"}, {987.65, "987.65"}, {1234.5, "1234.5"}, {0.10, "0.1"}, {1234567.89, "1234567.89"}};
    // The values also rule out grouping and exponents: 1234567.89 keeps its digits as they are,
    // and 0.10 shortens to 0.1.
    for (const Amount &a : amounts)
        EXPECT_EQ(sepaAmount(a.v), QString::fromLatin1(a.out)) << a.out;
    // Both locales belong to the whole process, so they are put back for the tests that follow.
    QLocale::setDefault(keep);
    std::setlocale(LC_ALL, saved.c_str());

    // The third argument picks the code, 2 for KDUR and 1 for KTAV. The month has no leading zero,
    // so March gives "2024-3", and a blank stands before the last number.
    EXPECT_EQ(endToEndId(QStringLiteral("2024"), 11, 2, 7), QStringLiteral("PT02-2024-11-KDUR 7"));
    EXPECT_EQ(endToEndId(QStringLiteral("2024"), 3, 1, 15), QStringLiteral("PT02-2024-3-KTAV 15"));
}

TEST_F(Sepa, StopsLeaveNoFileBookingOrDigest)
{
    pay(1, QStringLiteral("Ana"), 10);
    pay(2, QStringLiteral("Bruno"), 20);
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString message;
    } cases[] = {
        {"no BIC", [&] { db.exec(QStringLiteral("UPDATE BANCOS SET BIC = '' WHERE CODIGO = 1")); },
         QStringLiteral("Banco Banco Um não tem BIC definido")},
        {"an employee without a bank", [&] { db.exec(QStringLiteral("UPDATE FUNC SET BANCO2 = 9 WHERE CODIGO = 2")); },
         QStringLiteral("Funcionário não tem banco associado. 2")},
        {"an empty list", [&] { db.exec(QStringLiteral("DELETE FROM RECIBOMAS")); },
         QStringLiteral("Não foram encontrados movimentos")},
    };
    // Only the BIC is repaired before each case; the other changes stay. The order of the cases
    // therefore matters: deleting the receipts comes last, since it leaves nothing to pay.
    for (Case &k : cases) {
        db.exec(QStringLiteral("UPDATE BANCOS SET BIC = 'BESCPTPL' WHERE CODIGO = 1"));
        k.arrange();
        const SepaResult r = writeSepaMessage(db, request());
        EXPECT_EQ(r.error, k.message) << k.name;
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty()) << k.name;
        // No case gets as far as a booking, so the counts must be exactly 0 and not merely
        // unchanged.
        EXPECT_EQ(rows("TRANSFBNC"), 0) << k.name;
        EXPECT_EQ(rows("TRANSF_HASH"), 0) << k.name;
    }
}

TEST_F(Sepa, AMovedEmployeeAddsNoTransaction)
{
    pay(1, QStringLiteral("Ana"), 10);
    pay(2, QStringLiteral("Bruno"), 20);
    // The receipt was made with "T", but the employee's own record now says "D". That current
    // value takes the person off the list, and NbOfTxs counts the one transaction left.
    db.exec(QStringLiteral("UPDATE FUNC SET FORMAPAG = 'D' WHERE CODIGO = 2"));
    const SepaResult r = writeSepaMessage(db, request());
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.transactions, 1);
    EXPECT_EQ(values(read(r.path), QStringLiteral("/GrpHdr/NbOfTxs")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(values(read(r.path), QStringLiteral("/PmtId/EndToEndId")),
              QStringList{QStringLiteral("PT02-2024-3-KTAV 1")});
}

TEST_F(Sepa, TheInitiatingPartyComesFromTheSettingsAndMustBeElevenDigits)
{
    // The settings are looked up below this root, so the test's own Definicoes.ini is read.
    zz::test::ScopedEnv root("VELQUARISEN_ROOT", c.inst.root().toUtf8());
    QDir(c.inst.root()).mkpath(QStringLiteral("Programas"));
    struct Case
    {
        const char *value;
        const char *id;
    } cases[] = {{"12345678901", "12345678901"}, {"1234567890", ""}, {"1234567890A", ""}, {nullptr, ""}};
    // The refused values are ten digits, ten digits with a letter to make eleven characters, and a
    // missing key.
    for (const Case &k : cases) {
        QFile f(c.inst.root() + QStringLiteral("/Programas/Definicoes.ini"));
        // Truncate removes the previous case's value. For the null case nothing is written, so the
        // file exists but has no such key.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (k.value)
            f.write(QByteArray("[General]\nSepaIdentificacao = ") + k.value + "\n");
        f.close();
        QString error;
        EXPECT_EQ(sepaInitiatorId(&error), QString::fromLatin1(k.id)) << (k.value ? k.value : "missing");
        // An error text must be set exactly when no identifier is expected: *k.id is 0 for the
        // empty string.
        EXPECT_EQ(error.isEmpty(), *k.id != 0);
    }
}
