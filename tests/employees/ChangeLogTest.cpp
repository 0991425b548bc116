// The change log of critical employee changes: the entries and their texts, the approval
// written with them, their commit with the change, and the notice to the supervisor.
#include "employees/jobs/ChangeLog.h"
#include "employees/jobs/FixedTransactions.h"
#include "employees/store/ChangeLogStore.h"
#include "platform/Error.h"
#include "tests/employees/EmployeesFixture.h"
#include "tests/support/SmtpListener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QUrlQuery>

namespace {

using zz::employees::Change;
using zz::employees::ChangeAuthor;
using zz::employees::ChangeKind;

// Catches the mailto: addresses the notice opens.
class MailtoCatcher : public QObject
{
    Q_OBJECT
public:
    // Qt keeps URL handlers for the whole process and calls the slot by its name, so `open` must
    // stay a slot that takes a QUrl. While the catcher lives, a mailto: address goes into `urls`
    // and no mail program starts.
    MailtoCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    // Gives the scheme back to the desktop, so that tests run later in the same process are not
    // affected.
    ~MailtoCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Fixture with one employee (establishment 1, code 4), one transaction type and a logged author.
// The helpers read the tables directly, so a test sees what was really stored and not just what a
// call returned. Tests whose result hangs on `mayApprove` set it themselves.
class ChangeLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.addEmployee(1, 4, QStringLiteral("Rui Fixo"));
        // `row()` refers to this transaction type through `trsnro` = 1.
        s.standard().exec(
            QStringLiteral("INSERT INTO TRANS (CODIGO, DESCRED, TIPO, CALCULO, MAPCXA_SN, SEGURO_SN, IRS_SN, "
                           "SINDICATO_SN) VALUES (1, 'Vencimento', 'A', 1, 'S', 'S', 'S', 'S')"));
        author.empNro = zz::kDemoCompany;
        // `entries()` filters on this user code, so the two must stay the same.
        author.util = QStringLiteral("DEMO");
        author.logged = true;
    }
    // The key (1, 4, 1) and the dates are fixed, so two rows differ in `valor` alone: saving
    // `row(800)` and then `row(850)` is a pure change of value. The flag passed with the row to
    // `saveFixedTransaction` is true for a new row and false for an existing one.
    static zz::employees::FixedTransaction row(double valor)
    {
        zz::employees::FixedTransaction r;
        r.estabel = 1;
        r.codigo = 4;
        r.trsnro = 1;
        r.valor = valor;
        r.datIni = QDate(2024, 3, 1);
        r.datFim = QDate(2025, 2, 28);
        return r;
    }
    // "DETAIL SIGLA|ASSUNTO" of the log's entries, in order.
    QStringList entries()
    {
        QStringList out;
        // The log is read through the payroll connection under its QARNGERAL name, while the tests
        // insert foreign entries through `s.general`. DETAIL sorts as a number, so 10 comes after
        // 9.
        QSqlQuery q =
            s.payroll().query(QStringLiteral("SELECT DETAIL, ASSUNTO_SIGLA, ASSUNTO, HISTORICO, ENTIDADE, ESTABEL "
                                             "FROM QARNGERAL.LOGGERAL WHERE UTIL = 'DEMO' ORDER BY DETAIL"));
        // The two texts go into one `arg` call, so a percent sign in the first cannot be taken for
        // the place of the second.
        while (q.next())
            out << QStringLiteral("%1 %2|%3").arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString());
        return out;
    }
    QString aprovado(int codigo = 4)
    {
        return s.payroll()
            .scalar(QStringLiteral("SELECT APROVADO FROM FUNC WHERE ESTABEL = 1 AND CODIGO = ?"), {codigo})
            .toString();
    }
    double valor()
    {
        return s.payroll()
            .scalar(QStringLiteral("SELECT VALOR FROM FUNCFIXAS WHERE ESTABEL = 1 AND CODIGO = 4 AND TRSNRO = 1"))
            .toDouble();
    }
    // Makes the database itself reject inserts and updates on `table`, so the failure comes in the
    // middle of the job's own work. Deletes still pass. Rows a test needs in that table must be
    // saved before this call.
    void refuse(zz::Database &db, const QString &table)
    {
        if (zz::test::usePostgres()) {
            // PostgreSQL triggers need a function to call. Its name carries the table, so refusing
            // a second table in the same database would not clash.
            db.exec(QStringLiteral(
                        "CREATE FUNCTION recusa_%1() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'recusado'; END; "
                        "$$ LANGUAGE plpgsql")
                        .arg(table));
            db.exec(QStringLiteral("CREATE TRIGGER recusa_%1 BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW "
                                   "EXECUTE FUNCTION recusa_%1()")
                        .arg(table));
        } else {
            // A SQLite trigger names one event, so two are created, for example
            // recusa_FUNCFIXAS_INSERT and recusa_FUNCFIXAS_UPDATE.
            for (const char *op : {"INSERT", "UPDATE"})
                db.exec(QStringLiteral(
                            "CREATE TRIGGER recusa_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'recusado'); END")
                            .arg(table, QLatin1String(op)));
        }
    }

    employeestest::EmployeesSession s;
    ChangeAuthor author;
};

// Follows the numbering of one user's entries. The new employee gets 1, an entry of another
// application then takes 7, and the four value changes go on with 8 to 11.
TEST_F(ChangeLog, EntriesCarryTheirTextsAndNumberOnFromTheUsersLastEntry)
{
    zz::Database &db = s.payroll();
    Change created;
    created.kind = ChangeKind::NewEmployee;
    created.estabel = 1;
    created.codigo = 12;
    created.name = QStringLiteral("ANA");
    {
        // `writeChangeLog` works inside the transaction its caller opened, and the entry is kept
        // by the commit below. It returns the subject it wrote.
        zz::Transaction tx(db);
        EXPECT_EQ(zz::employees::writeChangeLog(db, author, created),
                  QStringLiteral("Foi Adicionado um Novo Funcionário,  Func. Nº : 12, ANA"));
        tx.commit();
    }
    // Another application's entry of the user counts; another user's does not.
    s.general->exec(QStringLiteral("INSERT INTO LOGGERAL (EMPNRO, UTIL, APLICACAO, PROGRAMA, DETAIL, HISTORICO) "
                                   "VALUES (?, 'DEMO', 'Contabilidade', 'Lançamentos', 7, 'N')"),
                    {zz::kDemoCompany});
    // 30 is well above 7, so numbering that looked at other users would give 31 next and not 8.
    s.general->exec(QStringLiteral("INSERT INTO LOGGERAL (EMPNRO, UTIL, APLICACAO, PROGRAMA, DETAIL, HISTORICO) "
                                   "VALUES (?, 'OUTRO', 'Salários', 'Funcionários', 30, 'N')"),
                    {zz::kDemoCompany});

    struct Case
    {
        ChangeKind kind;
        // `before` is filled for a change of value. An insertion and a deletion leave it invalid
        // and take their single value from `after`, so the deleted 800 is passed there too.
        QVariant before, after;
        const char *subject;
    };
    // The amounts also fix the number format: 800 has no decimals, 850.5 becomes 850,5 without a
    // padding zero, and 90.25 becomes 90,25.
    const Case cases[] = {
        {ChangeKind::ValueChanged, 800.0, 850.0,
         "Alter.Valores Func.: Rui Fixo, Trs.Nº : 1, Antes : 800, Depois : 850"},
        {ChangeKind::ValueChanged, 850.0, 850.5,
         "Alter.Valores Func.: Rui Fixo, Trs.Nº : 1, Antes : 850, Depois : 850,5"},
        {ChangeKind::Inserted, {}, 90.25, "Inserção Valores Func.: Rui Fixo, Trs.Nº : 1, no Valor : 90,25"},
        {ChangeKind::Deleted, {}, 800.0, "Eliminação Valores Func.: Rui Fixo, Trs.Nº : 1, no Valor : 800"},
    };
    // Each case commits on its own, so the next one has to number on from an entry already stored.
    for (const Case &c : cases) {
        Change ch;
        ch.kind = c.kind;
        ch.estabel = 1;
        ch.codigo = 4;
        ch.name = QStringLiteral("Rui Fixo");
        ch.trsnro = 1;
        ch.before = c.before;
        ch.after = c.after;
        zz::Transaction tx(db);
        EXPECT_EQ(zz::employees::writeChangeLog(db, author, ch), QString::fromUtf8(c.subject));
        tx.commit();
    }
    // The insert of entry 7 sets neither text, which leaves "7 |" with both places empty.
    EXPECT_EQ(entries(), (QStringList{
                             QStringLiteral("1 Func. Novo...|Foi Adicionado um Novo Funcionário,  Func. Nº : 12, ANA"),
                             QStringLiteral("7 |"),
                             QStringLiteral("8 Alter. Valores|") + QString::fromUtf8(cases[0].subject),
                             QStringLiteral("9 Alter. Valores|") + QString::fromUtf8(cases[1].subject),
                             QStringLiteral("10 Inser. Valores|") + QString::fromUtf8(cases[2].subject),
                             QStringLiteral("11 Elimin.Valores|") + QString::fromUtf8(cases[3].subject),
                         }));
    // Entry 8 is the first change of value, 800 to 850. ENTIDADE holds the employee's code and
    // ESTABEL his establishment.
    QSqlQuery q =
        db.query(QStringLiteral("SELECT APLICACAO, PROGRAMA, TIPODC, DOCNRO, ENTIDADE, ESTABEL, VISTO_UTIL, "
                                "HISTORICO, EMPNRO FROM QARNGERAL.LOGGERAL WHERE UTIL = 'DEMO' AND DETAIL = 8"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Salários"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Funcionários"));
    // A null and an empty string compare equal here, so the column may hold either.
    EXPECT_EQ(q.value(2).toString(), QString());
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(q.value(4).toInt(), 4);
    EXPECT_EQ(q.value(5).toInt(), 1);
    EXPECT_EQ(q.value(6).toString(), QString());
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("N"));
    EXPECT_EQ(q.value(8).toInt(), zz::kDemoCompany);
}

// With a 40-character name the subject comes to 110 characters: 21 up to the name, 40 for it, 12
// for the transaction, 17 for the old value and 20 for the new. The log keeps the first 105 and so
// ends in "Depois : 1234", while the returned text still has the whole "123456,75".
TEST_F(ChangeLog, ALongSubjectIsCutInTheLogAndWholeInTheNotice)
{
    const QString name = QStringLiteral("Maria da Conceição Albuquerque Vasconcel"); // 40 characters
    ASSERT_EQ(name.size(), 40);
    s.payroll().exec(QStringLiteral("UPDATE FUNC SET NOME = ? WHERE CODIGO = 4"), {name});
    // Saved without an author, this first row writes no entry, so the later query for ASSUNTO
    // finds just the one for the change.
    zz::employees::saveFixedTransaction(s.payroll(), row(98765.5), true);
    const std::optional<QString> subject =
        zz::employees::saveFixedTransaction(s.payroll(), row(123456.75), false, author);
    ASSERT_TRUE(subject);
    EXPECT_GT(subject->size(), 105);
    EXPECT_TRUE(subject->endsWith(QStringLiteral("Antes : 98765,5, Depois : 123456,75")));
    EXPECT_EQ(
        s.payroll().scalar(QStringLiteral("SELECT ASSUNTO FROM QARNGERAL.LOGGERAL WHERE UTIL = 'DEMO'")).toString(),
        subject->left(105));
}

TEST_F(ChangeLog, FixedTransactionChangesLogAndLeaveTheEmployeeWaitingOnlyForUsersWithoutTheRight)
{
    // (log flag, approval right, APROVADO before) -> APROVADO after, and whether an entry is written.
    struct Case
    {
        bool logged, mayApprove;
        const char *before, *after;
        bool entry;
    };
    // Without the right, a logged change sets APROVADO to N. With the right it leaves the value as
    // it was, so an N stays N and is not turned into S. An unlogged change touches neither the
    // approval nor the log, even for a user without the right.
    const Case cases[] = {{true, false, "S", "N", true},
                          {true, true, "N", "N", true},
                          {true, true, "S", "S", true},
                          {false, false, "S", "S", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.logged ? "S" : "N") + (c.mayApprove ? "S" : "N") + c.before);
        // Every case inserts the same key, so the row of the case before must go first. The log is
        // emptied as well, so that the count of entries belongs to this case.
        s.payroll().exec(QStringLiteral("DELETE FROM FUNCFIXAS"));
        s.general->exec(QStringLiteral("DELETE FROM LOGGERAL"));
        s.payroll().exec(QStringLiteral("UPDATE FUNC SET APROVADO = ? WHERE CODIGO = 4"),
                         {QString::fromLatin1(c.before)});
        // The flags are set on a copy, because the checks after the loop rely on `author` still
        // being logged.
        ChangeAuthor a = author;
        a.logged = c.logged;
        a.mayApprove = c.mayApprove;
        EXPECT_EQ(zz::employees::saveFixedTransaction(s.payroll(), row(800), true, a).has_value(), c.entry);
        EXPECT_EQ(aprovado(), QString::fromLatin1(c.after));
        EXPECT_EQ(entries().size(), c.entry ? 1 : 0);
    }

    // An unchanged value writes nothing; a change and a deletion write their entries.
    s.general->exec(QStringLiteral("DELETE FROM LOGGERAL"));
    // The last case left 800 stored, so saving 800 again changes nothing and returns no subject.
    EXPECT_FALSE(zz::employees::saveFixedTransaction(s.payroll(), row(800), false, author));
    EXPECT_TRUE(entries().isEmpty());
    std::optional<QString> deleted;
    // The text needs the value of the row being removed, here the 800 still stored.
    EXPECT_TRUE(zz::employees::deleteFixedTransaction(s.payroll(), 1, 4, 1, author, &deleted));
    EXPECT_EQ(deleted, QStringLiteral("Eliminação Valores Func.: Rui Fixo, Trs.Nº : 1, no Valor : 800"));
    // The row is gone, so the call returns false. It also clears `deleted`, which still held the
    // text of the first deletion, and adds no entry.
    EXPECT_FALSE(zz::employees::deleteFixedTransaction(s.payroll(), 1, 4, 1, author, &deleted));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(entries().size(), 1);

    // The two flags are the log flag and the approval right, in that order. A new employee starts
    // waiting (N) when changes are logged and the user may not approve them.
    EXPECT_EQ(zz::employees::newEmployeeApproval({1, QStringLiteral("DEMO"), false, false}), QStringLiteral("S"));
    EXPECT_EQ(zz::employees::newEmployeeApproval({1, QStringLiteral("DEMO"), true, false}), QStringLiteral("N"));
    EXPECT_EQ(zz::employees::newEmployeeApproval({1, QStringLiteral("DEMO"), true, true}), QStringLiteral("S"));
}

TEST_F(ChangeLog, TheEntryAndTheChangeCommitTogether)
{
    zz::employees::saveFixedTransaction(s.payroll(), row(800), true);
    // A successful logged save would now set APROVADO to N, so finding S afterwards shows that the
    // approval did not outlive the failed save.
    author.mayApprove = false;

    // The change refused: no entry, the employee not left waiting.
    refuse(s.payroll(), QStringLiteral("FUNCFIXAS"));
    // The trigger is put in place after the first save, because it would have refused that insert
    // too.
    EXPECT_THROW(zz::employees::saveFixedTransaction(s.payroll(), row(850), false, author), zz::Error);
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(aprovado(), QStringLiteral("S"));
    EXPECT_DOUBLE_EQ(valor(), 800.0);
}

// The reverse of the test before: here the log refuses its entry, and the change and the approval
// must be undone with it.
TEST_F(ChangeLog, ARefusedEntryLeavesTheChangeUnsaved)
{
    zz::employees::saveFixedTransaction(s.payroll(), row(800), true);
    author.mayApprove = false;
    refuse(*s.general, QStringLiteral("LOGGERAL"));
    EXPECT_THROW(zz::employees::saveFixedTransaction(s.payroll(), row(850), false, author), zz::Error);
    EXPECT_DOUBLE_EQ(valor(), 800.0);
    EXPECT_EQ(aprovado(), QStringLiteral("S"));
    // The trigger on LOGGERAL stops the deletion through its log entry, so the row must still be
    // there with its 800.
    EXPECT_THROW(zz::employees::deleteFixedTransaction(s.payroll(), 1, 4, 1, author), zz::Error);
    EXPECT_DOUBLE_EQ(valor(), 800.0);
    // Unlogged, the same change goes through.
    author.logged = false;
    // The trigger is still active, so this save succeeds because an unlogged change writes nothing
    // to LOGGERAL.
    zz::employees::saveFixedTransaction(s.payroll(), row(850), false, author);
    EXPECT_DOUBLE_EQ(valor(), 850.0);
}

// Adds what sending a notice needs: the mail folder, a local SMTP listener and settings that point
// to it. The tests start from sending by SMTP (`tipoEmail` 2) and alter the settings step by step.
class ChangeNotice : public ChangeLog
{
protected:
    void SetUp() override
    {
        // This override replaces the base one, so the employee and the author exist only if it is
        // called here.
        ChangeLog::SetUp();
        // Opening a file for writing creates the file but not its folder, so the folder has to be
        // there first.
        QDir(s.inst.root()).mkpath(QStringLiteral("Programas/EMail"));
        settings.tipoEmail = 2;
        settings.emailSender = QStringLiteral("clerk@example.pt");
        settings.emailSuperUtil = QStringLiteral("boss@example.pt");
        settings.smtpServer = listener.address();
    }
    // The file is closed, and its bytes flushed, when `f` goes out of scope, before the caller
    // goes on. A failed ASSERT leaves this helper but does not stop the test that called it.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so a missing message fails the comparison with
    // the subject.
    static QString read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    zz::test::SmtpListener listener;
    zz::employees::NoticeSettings settings;
    const QString subject = QStringLiteral("Alter.Valores Func.: Rui Fixo, Trs.Nº : 1, Antes : 800, Depois : 850");
};

TEST_F(ChangeNotice, OnlyWhileTheSwitchFileExistsAndByTheUsersWay)
{
    const QString message = zz::employees::noticeMessageFile();
    const QString backup = zz::employees::noticeSwitchFile();
    EXPECT_TRUE(message.startsWith(s.inst.root()));

    // No switch: an old message goes, nothing is sent.
    write(message, "antiga\r\n");
    // An empty result means that no failure occurred, not that something was sent: it is also
    // returned when the switch file is missing.
    EXPECT_EQ(zz::employees::sendChangeNotice(settings, QStringLiteral("DEMO"), subject), QString());
    EXPECT_FALSE(QFile::exists(message));
    EXPECT_TRUE(listener.messages().empty());

    // TIPOEMAIL 0: the message is written, nothing sent.
    write(backup, "qualquer coisa");
    // The switch file stays in place from here to the end of the test. Its text is arbitrary,
    // since its existence is what counts.
    settings.tipoEmail = 0;
    EXPECT_EQ(zz::employees::sendChangeNotice(settings, QStringLiteral("DEMO"), subject), QString());
    // Trimmed, so that a line ending after the subject does not matter.
    EXPECT_EQ(read(message).trimmed(), subject);
    EXPECT_TRUE(listener.messages().empty());

    // 2: by SMTP, from the user's address with his code as name, to the supervisor.
    settings.tipoEmail = 2;
    EXPECT_EQ(zz::employees::sendChangeNotice(settings, QStringLiteral("DEMO"), subject), QString());
    // The listener keeps its messages across calls, so the counts below add up and the second
    // message is found at index 1.
    auto got = listener.messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].from, QStringLiteral("clerk@example.pt"));
    EXPECT_EQ(got[0].recipients, QStringList{QStringLiteral("boss@example.pt")});
    const auto mime = zz::test::parseMime(got[0].data);
    EXPECT_EQ(mime.headers.value(QStringLiteral("subject")), QStringLiteral("Alteração Lumarvia ,Utilizador : DEMO"));
    EXPECT_EQ(mime.headers.value(QStringLiteral("from")), QStringLiteral("\"DEMO\" <clerk@example.pt>"));
    ASSERT_FALSE(mime.parts.isEmpty());
    EXPECT_EQ(mime.parts[0].text().trimmed(), subject);

    // No address of his own: the user code, as the envelope sender.
    settings.emailSender.clear();
    EXPECT_EQ(zz::employees::sendChangeNotice(settings, QStringLiteral("DEMO"), subject), QString());
    got = listener.messages();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].from, QStringLiteral("DEMO"));

    // Refused or unreachable: the failure is reported.
    listener.setRefuseRecipients(true);
    // The refused message is not added to the listener's list, which is why the count further down
    // is still 2.
    EXPECT_NE(zz::employees::sendChangeNotice(settings, QStringLiteral("DEMO"), subject), QString());
    listener.setRefuseRecipients(false);
    {
        // The listener ends with this block while its address stays in the settings, which leaves
        // an address where nobody answers.
        zz::test::SmtpListener gone;
        settings.smtpServer = gone.address();
    }
    EXPECT_NE(zz::employees::sendChangeNotice(settings, QStringLiteral("DEMO"), subject), QString());
    EXPECT_EQ(listener.messages().size(), 2u);

    // 1: the desktop's mail program, with the supervisor, subject and body; none without an address.
    MailtoCatcher catcher;
    // The SMTP server set above is still the dead one, so the success below also shows that this
    // way does not use it.
    settings.tipoEmail = 1;
    EXPECT_EQ(zz::employees::sendChangeNotice(settings, QStringLiteral("DEMO"), subject), QString());
    ASSERT_EQ(catcher.urls.size(), 1);
    const QUrl url = catcher.urls[0];
    EXPECT_EQ(url.path(), QStringLiteral("boss@example.pt"));
    const QUrlQuery q(url);
    // The query is percent-encoded in the address, so it is decoded before the accents are
    // compared. The subject differs from the SMTP one, and the body names the user, not the
    // change.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Alteração Lumarvia (Consultar Log), Utilizador : DEMO"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("Alteração feita pelo Utilizador : DEMO"));
    settings.emailSuperUtil.clear();
    // Without a supervisor's address the call still reports no failure, and the catcher keeps its
    // single address.
    EXPECT_EQ(zz::employees::sendChangeNotice(settings, QStringLiteral("DEMO"), subject), QString());
    EXPECT_EQ(catcher.urls.size(), 1);
}

} // namespace

#include "ChangeLogTest.moc"
