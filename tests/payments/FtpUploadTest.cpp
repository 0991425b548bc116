// The upload of an interface file against an FTP server started here on 127.0.0.1: the file
// arrives whole, every failure is reported without the password, TLS is used and checked,
// and the credentials file must be private.
#include "payments/jobs/FtpUpload.h"
#include "tests/payments/FtpServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zz::payments;

namespace {

using zz::test::FtpServer;
using zz::test::kPassword;
using zz::test::PythonServer;

// A paramiko SSH server offering SFTP on the folder home, with a new host key each run.
const char *const kSftpServer = R"PY(
import os, socket, sys, threading
import paramiko
from paramiko.sftp import SFTP_OK, SFTP_NO_SUCH_FILE
home, user, password = sys.argv[1:4]
key = paramiko.RSAKey.generate(2048)

class Server(paramiko.ServerInterface):
    def check_auth_password(self, u, p):
        return paramiko.AUTH_SUCCESSFUL if (u, p) == (user, password) else paramiko.AUTH_FAILED
    def get_allowed_auths(self, u):
        return "password"
    def check_channel_request(self, kind, chanid):
        return paramiko.OPEN_SUCCEEDED if kind == "session" else paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED

class Handle(paramiko.SFTPHandle):
    def stat(self):
        return paramiko.SFTPAttributes.from_stat(os.fstat(self.readfile.fileno()))

class Files(paramiko.SFTPServerInterface):
    # Paths are kept under home; "/" is home.
    def real(self, path):
        path = os.path.normpath("/" + path).lstrip("/")
        return os.path.join(home, path)
    def canonicalize(self, path):
        return os.path.normpath("/" + path)
    def stat(self, path):
        try: return paramiko.SFTPAttributes.from_stat(os.stat(self.real(path)))
        except OSError as e: return paramiko.SFTPServer.convert_errno(e.errno)
    lstat = stat
    def list_folder(self, path):
        try:
            d = self.real(path)
            return [paramiko.SFTPAttributes.from_stat(os.stat(os.path.join(d, n)), n) for n in os.listdir(d)]
        except OSError as e: return paramiko.SFTPServer.convert_errno(e.errno)
    def open(self, path, flags, attr):
        try:
            fd = os.open(self.real(path), flags, 0o600)
            mode = "wb" if flags & (os.O_WRONLY | os.O_RDWR) else "rb"
            f = os.fdopen(fd, mode)
        except OSError as e: return paramiko.SFTPServer.convert_errno(e.errno)
        h = Handle(flags); h.filename = self.real(path); h.readfile = f; h.writefile = f
        return h
    def remove(self, path):
        os.remove(self.real(path)); return SFTP_OK
    def rename(self, a, b):
        os.rename(self.real(a), self.real(b)); return SFTP_OK
    def mkdir(self, path, attr):
        os.mkdir(self.real(path)); return SFTP_OK
    def chattr(self, path, attr):
        return SFTP_OK

def serve(conn):
    t = paramiko.Transport(conn)
    t.add_server_key(key)
    t.set_subsystem_handler("sftp", paramiko.SFTPServer, Files)
    t.start_server(server=Server())

sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
sock.bind(("127.0.0.1", 0)); sock.listen(5)
print(sock.getsockname()[1], key.get_name(), key.get_base64(), flush=True)
while True:
    conn, _ = sock.accept()
    threading.Thread(target=serve, args=(conn,), daemon=True).start()
)PY";

// Adds to the runner the host key that the script creates at each start, which a test needs to
// write a matching known_hosts entry.
class SftpServer : public PythonServer
{
public:
    SftpServer(const QString &dir, const QString &home)
        : PythonServer(dir, "sftp.py", kSftpServer, {home, QStringLiteral("payroll"), kPassword})
    {
        // The script prints port, key type and key in base64. With any other number of words the
        // server did not start properly and hostKey stays empty.
        if (words.size() == 3)
            hostKey = words[1] + ' ' + words[2];
    }
    // Has the form that follows the host name in a known_hosts line.
    QByteArray hostKey; // "ssh-rsa AAAA..."
};

// Gives each test a temporary folder with a server home and a file to send. The file lies outside
// the home, so whatever is found there came through an upload.
class Ftp : public ::testing::Test
{
protected:
    // Declared first because home and file are built from its path; the folder is removed together
    // with the fixture.
    QTemporaryDir dir;
    QString home = dir.filePath(QStringLiteral("home"));
    QString file = dir.filePath(QStringLiteral("PT02_PAYROLL_1_20240305.XML"));
    QByteArray content;

    // Creates the folder that the SEPA uploads go to, since the tests expect a missing remote
    // folder to be refused.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/SAPPAYROLL/prod/output")));
        // Accented letters and CRLF line ends would show a transfer that converts text. The 5000
        // lines come to 153890 bytes, far more than the 100 the truncating server keeps.
        for (int i = 0; i < 5000; ++i)
            content += "<Linha n=\"" + QByteArray::number(i) + "\">ção</Linha>\r\n";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Settings for the account the servers know. An empty folder gives an address with no path,
    // which leaves the choice of folder to the caller of ftpUpload().
    FtpSettings settings(int port, const QString &scheme = QStringLiteral("ftp"), const QString &folder = {}) const
    {
        FtpSettings s;
        s.address = QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(port).arg(folder);
        s.user = QStringLiteral("payroll");
        s.password = kPassword;
        s.timeoutSeconds = 30;
        // The loopback servers here have no TLS unless a test gives them a certificate.
        s.requireTls = false;
        return s;
    }
    // A file that is missing and one that is empty both give an empty array, so isEmpty() means
    // that no content got through.
    QByteArray arrived(const QString &folder = QStringLiteral("SAPPAYROLL/prod/output")) const
    {
        QFile f(home + QLatin1Char('/') + folder + QStringLiteral("/PT02_PAYROLL_1_20240305.XML"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A self-signed certificate for 127.0.0.1.
    bool makeCertificate(QString *cert, QString *key) const
    {
        *cert = dir.filePath(QStringLiteral("cert.pem"));
        *key = dir.filePath(QStringLiteral("key.pem"));
        QProcess p;
        p.start(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-keyout"), *key, QStringLiteral("-out"), *cert,
                 QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
        // False as well when openssl is not installed. The minute allows for a slow key
        // generation.
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }
};

} // namespace

TEST_F(Ftp, TheFileArrivesWholeInTheRemoteFolder)
{
    FtpServer server(dir.path(), home, QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    // The address without a folder: the interface's own.
    EXPECT_EQ(ftpUpload(settings(server.port), file, kSepaRemoteFolder), QString());
    // Compares every byte, not just the size.
    EXPECT_EQ(arrived(), content);
    // A folder in the address wins.
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/outro")));
    // The same kSepaRemoteFolder is passed as before, yet the file has to land in the folder named
    // by the address.
    EXPECT_EQ(
        ftpUpload(settings(server.port, QStringLiteral("ftp"), QStringLiteral("/outro")), file, kSepaRemoteFolder),
        QString());
    EXPECT_EQ(arrived(QStringLiteral("outro")), content);
}

TEST_F(Ftp, AFileCutShortOnTheServerIsAFailure)
{
    // This server confirms the transfer and then cuts the file to 100 bytes, so the upload can
    // notice only by comparing sizes afterwards.
    FtpServer server(dir.path(), home, QStringLiteral("truncating"));
    ASSERT_GT(server.port, 0);
    const QString r = ftpUpload(settings(server.port), file, kSepaRemoteFolder);
    EXPECT_TRUE(r.contains(QStringLiteral("incompleto"))) << r.toStdString();
    // The message gives both sizes, here "100 de 153890 bytes".
    EXPECT_TRUE(r.contains(QStringLiteral("100 de %1 bytes").arg(content.size()))) << r.toStdString();
    EXPECT_FALSE(r.contains(kPassword));
}

TEST_F(Ftp, FailuresAreReportedWithoutThePassword)
{
    FtpServer server(dir.path(), home, QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    FtpSettings wrong = settings(server.port);
    // The wrong password contains the right one, so the single search for kPassword below catches
    // either of them in a message.
    wrong.password = QStringLiteral("errada-") + kPassword;
    FtpSettings requireTls = settings(server.port);
    requireTls.requireTls = true;
    // A user name that no other case uses, so that it can be looked for in the server's command
    // log.
    requireTls.user = QStringLiteral("quem-envia");
    // Said in the words of the program's messages, never in libcurl's English.
    struct Case
    {
        const char *name;
        FtpSettings s;
        QString folder;
        // Only the start of the message is compared; what follows it may vary.
        QString says;
    } cases[] = {
        {"wrong password", wrong, kSepaRemoteFolder, QStringLiteral("o servidor recusou o utilizador ou a senha")},
        {"missing folder", settings(server.port), QStringLiteral("nao/existe"),
         QStringLiteral("o servidor recusou o acesso à pasta ou ao ficheiro")},
        {"TLS required, server without TLS", requireTls, kSepaRemoteFolder,
         QStringLiteral("o servidor não aceita a ligação cifrada (TLS) exigida")}};
    for (const Case &k : cases) {
        const QString r = ftpUpload(k.s, file, k.folder);
        EXPECT_TRUE(r.startsWith(k.says)) << k.name << ": " << r.toStdString();
        // "failed" stands for the English wording of libcurl, which must not reach the clerk.
        EXPECT_FALSE(r.contains(QStringLiteral("failed"), Qt::CaseInsensitive)) << k.name << ": " << r.toStdString();
        EXPECT_FALSE(r.contains(kPassword)) << k.name << ": " << r.toStdString();
        // No case may leave content behind. The check runs after each one, so a leftover is blamed
        // on the case that caused it.
        EXPECT_TRUE(arrived().isEmpty()) << k.name;
    }
    // Where TLS is required the account never went out in clear.
    QFile commands(home + QStringLiteral(".commands"));
    // The log lies beside the home folder, not in it, and holds the commands of all three cases.
    ASSERT_TRUE(commands.open(QIODevice::ReadOnly));
    const QByteArray seen = commands.readAll();
    // Shows that the client got as far as asking for TLS. Without this, the missing user name
    // below could simply mean that it never connected.
    EXPECT_TRUE(seen.contains("AUTH")) << seen.toStdString();
    EXPECT_FALSE(seen.contains("quem-envia")) << seen.toStdString();
    const int port = server.port;
    server.stop();
    // Nothing listens on the port any more, so this failure comes from the connection and not from
    // an answer of the server.
    const QString r = ftpUpload(settings(port), file, kSepaRemoteFolder);
    EXPECT_FALSE(r.isEmpty());
    EXPECT_FALSE(r.contains(kPassword));
    // A failed upload leaves the local file in place, so it can be sent again.
    EXPECT_TRUE(QFile::exists(file));
}

// The same server is tried twice and only caFile changes in between, so the certificate alone
// decides the result.
TEST_F(Ftp, AServerRequiringTlsIsTrustedOnlyWithTheSiteCa)
{
    QString cert, key;
    ASSERT_TRUE(makeCertificate(&cert, &key));
    FtpServer server(dir.path(), home, QStringLiteral("required"), cert, key);
    ASSERT_GT(server.port, 0);
    FtpSettings s = settings(server.port);
    // requireTls is false here, and the certificate is checked all the same: optional TLS does not
    // mean that any certificate will do.
    const QString untrusted = ftpUpload(s, file, kSepaRemoteFolder);
    EXPECT_TRUE(untrusted.startsWith(QStringLiteral("o certificado do servidor não é de confiança")))
        << untrusted.toStdString();
    EXPECT_TRUE(arrived().isEmpty());
    // With the site's CA the file travels encrypted and arrives whole.
    s.caFile = cert;
    // The server refuses a session without TLS, so this success also shows that the client turns
    // to TLS by itself when it is offered.
    EXPECT_EQ(ftpUpload(s, file, kSepaRemoteFolder), QString());
    EXPECT_EQ(arrived(), content);
}

TEST_F(Ftp, SftpSendsOnlyToAServerWhoseKeyIsKnown)
{
    // The folder for SAP files, which SetUp() does not create.
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/SAP/PROD/output")));
    SftpServer server(dir.path(), home);
    ASSERT_GT(server.port, 0);
    const QString known = dir.filePath(QStringLiteral("known_hosts"));
    // Replaces the whole known_hosts file with one entry, so a key from an earlier step cannot
    // linger.
    const auto knowing = [&](const QByteArray &key) {
        QFile f(known);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The host stands in brackets with its port because known_hosts uses that form for any
        // port other than 22.
        f.write("[127.0.0.1]:" + QByteArray::number(server.port) + ' ' + key + '\n');
    };
    FtpSettings s = settings(server.port, QStringLiteral("sftp"));
    s.knownHosts = known;
    // Like arrived(), but for the SAP folder: empty when there is no file.
    const auto sapFile = [&] {
        QFile f(home + QStringLiteral("/SAP/PROD/output/PT02_PAYROLL_1_20240305.XML"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // An unknown host, or one whose key changed, is refused before the password goes out.
    knowing("ssh-rsa AAAAB3NzaC1yc2EAAAADAQABAAABAQDJtest");
    // The host is listed, but with a key other than the one this server generated at its start.
    QString r = ftpUpload(s, file, kSapRemoteFolder);
    EXPECT_FALSE(r.isEmpty());
    EXPECT_FALSE(r.contains(kPassword));
    EXPECT_TRUE(sapFile().isEmpty());

    // Now the key matches and only the password is wrong, so the refusal has to come from the
    // login.
    knowing(server.hostKey);
    s.password = QStringLiteral("errada");
    r = ftpUpload(s, file, kSapRemoteFolder);
    EXPECT_FALSE(r.isEmpty());
    EXPECT_TRUE(sapFile().isEmpty());

    // The known key and the right password: the file lands in the default folder under the
    // account's home.
    s.password = kPassword;
    EXPECT_EQ(ftpUpload(s, file, kSapRemoteFolder), QString());
    EXPECT_EQ(sapFile(), content);
}

TEST_F(Ftp, TheCredentialsFileMustBePrivateAndNamesItsSection)
{
    const QString root = dir.filePath(QStringLiteral("root"));
    const QString path = interfacesCredentialsPath(root);
    // The file does not exist yet. That is reported as not configured, with a text fit for the
    // clerk.
    EXPECT_FALSE(readFtpSettings(root, QStringLiteral("SEPA")).configured);
    EXPECT_TRUE(readFtpSettings(root, QStringLiteral("SEPA")).error.contains(QStringLiteral("não está configurado")));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two sections with different addresses show that each interface reads its own and takes
    // nothing from its neighbour.
    f.write("[SAP]\nEndereco = sftp://sap.example/x\n\n[SEPA]\nEndereco = ftps://banco.example\nUtilizador = payroll\n"
            "Senha = "
            + kPassword.toUtf8() + "\nCertificadoCA = /etc/ca.pem\nExigirTLS = S\n");
    // Closed before it is read back, as the text may still be in the buffer until then.
    f.close();
    ::chmod(QFile::encodeName(path).constData(), 0644);
    // Mode 0644 lets other accounts read the password, so the whole file is refused, however
    // correct its contents.
    FtpConfig c = readFtpSettings(root, QStringLiteral("SEPA"));
    EXPECT_FALSE(c.configured);
    // The error names the file so that its mode can be corrected, but quotes nothing from it.
    EXPECT_TRUE(c.error.contains(path)) << c.error.toStdString();
    EXPECT_FALSE(c.error.contains(kPassword));
    ::chmod(QFile::encodeName(path).constData(), 0600);
    // With 0600 the same contents are accepted; nothing but the mode has changed.
    c = readFtpSettings(root, QStringLiteral("SEPA"));
    ASSERT_TRUE(c.configured) << c.error.toStdString();
    EXPECT_EQ(c.settings.address, QStringLiteral("ftps://banco.example"));
    EXPECT_EQ(c.settings.user, QStringLiteral("payroll"));
    EXPECT_EQ(c.settings.password, kPassword);
    EXPECT_EQ(c.settings.caFile, QStringLiteral("/etc/ca.pem"));
    EXPECT_TRUE(c.settings.requireTls);
    EXPECT_EQ(readFtpSettings(root, QStringLiteral("SAP")).settings.address, QStringLiteral("sftp://sap.example/x"));
    // ftp:// needs TLS unless the file says, for that very server, that clear text is allowed.
    const std::pair<const char *, bool> clear[] = {
        {"", true},
        {"ExigirTLS = N\n", true},
        {"TextoEmClaro = S\n", true},
        {"TextoEmClaro = permitido para outro.example\n", true},
        {"TextoEmClaro = Permitido para  banco.example\n", false},
        {"TextoEmClaro = permitido para banco.example\nExigirTLS = S\n", true},
    };
    // Clear text needs the sentence with the very host of the address. A plain S, another host or
    // ExigirTLS = N is not enough, while capitals and a double space do no harm. ExigirTLS = S
    // wins even over a valid permission, as the last row shows.
    for (const auto &[lines, required] : clear) {
        QFile g(path);
        // Truncating keeps the existing file and with it the mode 0600 set above; a newly created
        // file could be refused for its mode.
        ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate));
        g.write(QByteArray("[SEPA]\nEndereco = ftp://banco.example/saida\nUtilizador = u\nSenha = p\n") + lines);
        g.close();
        c = readFtpSettings(root, QStringLiteral("SEPA"));
        ASSERT_TRUE(c.configured) << lines;
        EXPECT_EQ(c.settings.requireTls, required) << lines;
    }
    // A section that is not in the file counts as not configured, even though the file itself is
    // in order.
    EXPECT_FALSE(readFtpSettings(root, QStringLiteral("OUTRO")).configured);
}

// The transfer window's SEPA command end to end: message, booking, sending.
#include "data/Session.h"
#include "payments/ui/BankTransferWindow.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "tests/payments/PaymentsCompany.h"

#include <QApplication>
#include <QDirIterator>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Adds to the FTP fixture what the transfer window needs: a company with one transfer receipt, the
// session, the rights and a recorder for the messages, so that makeSepaMessage() can run without a
// clerk.
class SepaWindow : public Ftp
{
protected:
    zz::test::PaymentsCompany c;
    zz::Database &db = *c.company;
    // Points the program at this test's installation, so that settings and interface files stay
    // inside it. It needs c for the path and therefore comes after it.
    zz::test::ScopedEnv rootEnv{"VELQUARISEN_ROOT", c.inst.root().toUtf8()};
    // Collects questions and messages in separate lists, which lets a test tell a refusal before
    // the question from a failure after it.
    zz::MessageRecorder messages;

    void SetUp() override
    {
        // The base version has to be called explicitly, or the server's home and the file to send
        // would be missing.
        Ftp::SetUp();
        zz::Session &s = zz::session();
        // The session is one object for the whole process, so the values the window relies on are
        // set again for each test.
        s.AnoTrabalho = zz::test::PaymentsCompany::kYear;
        s.DataProc = QDateTime(zz::test::PaymentsCompany::kDate, QTime(0, 0));
        s.UtilActual = QStringLiteral("DEMO");
        zz::setSessionRightsLookup(
            [](const QString &, const QString &chapter, const QString &, const QString &, zz::RightsFlags *row) {
                // Only the chapter "Relatorios" is granted. Returning false for the others means
                // that no rights were found.
                if (chapter != QLatin1String("Relatorios"))
                    return false;
                row->insert(QStringLiteral("IMPRIMIR"), QStringLiteral("S"));
                row->insert(QStringLiteral("ACEDER"), QStringLiteral("S"));
                return true;
            });
        // Fills in the account details of bank 1, the bank the message is made for.
        db.exec(QStringLiteral("UPDATE BANCOS SET NIB = '000700001234567890160', IBAN = 'PT50000700001234567890160', "
                               "BIC = 'BESCPTPL', BBAN = '0007' WHERE CODIGO = 1"));
        // Employee and receipt are both marked T, so there is exactly one transfer to make.
        c.employee(1, 1, QStringLiteral("Ana"), "T");
        c.receipt(1, 1, 100, "T");
        // The identification of the initiating party. Without it the window refuses to go on, as
        // the second test shows.
        writeFile(QStringLiteral("Programas/Definicoes.ini"), "[General]\nSepaIdentificacao = 12345678901\n");
    }
    // Takes the lookup out again, since it is global and would otherwise grant these rights to
    // tests that run later.
    void TearDown() override { zz::setSessionRightsLookup({}); }

    // Creates missing folders, replaces the file and leaves it at mode 0600, which the reader of
    // the credentials file insists on.
    void writeFile(const QString &relative, const QByteArray &text)
    {
        const QString path = c.inst.root() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        ::chmod(QFile::encodeName(path).constData(), 0600);
    }
    // Files under the root holding the text, the credentials file left out.
    QStringList filesHolding(const QByteArray &text)
    {
        QStringList out;
        // Hidden files and all subfolders are included, so that a copy of the password in some log
        // or working file would be found.
        QDirIterator it(c.inst.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            // The credentials file is the one place where the password belongs.
            if (p == interfacesCredentialsPath(c.inst.root()))
                continue;
            QFile f(p);
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
                out << p;
        }
        return out;
    }
    // Counts the whole table, so the expected values build up over the steps of a test.
    int bookings() { return db.scalar(QStringLiteral("SELECT count(*) FROM TRANSFBNC")).toInt(); }
};

} // namespace

TEST_F(SepaWindow, TheMessageIsSentAndAFailedSendingKeepsFileAndBooking)
{
    FtpServer server(dir.path(), home, QStringLiteral("plain"));
    ASSERT_GT(server.port, 0);
    writeFile(QStringLiteral("Programas/Credenciais/Interfaces.cred"),
              QStringLiteral("[SEPA]\nEndereco = ftp://127.0.0.1:%1\nUtilizador = payroll\nSenha = %2\n"
                             "TextoEmClaro = permitido para 127.0.0.1\n")
                  .arg(server.port)
                  .arg(kPassword)
                  .toUtf8());
    zz::payments::BankTransferWindow w(db);
    w.show();
    QApplication::setActiveWindow(&w);
    // isVisible() is true only once the window is on screen, so the checks on the controls wait
    // for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_TRUE(w.controls().sepaMessage->isVisible());
    EXPECT_TRUE(w.controls().sepaMessage->isEnabled());
    // Starts as false, so the check further down also fails if the hook is never called.
    bool disabledWhileSending = false;
    // Runs while the upload is under way, the only time at which the two buttons can be seen
    // disabled.
    w.whileUploading = [&] {
        disabledWhileSending = !w.controls().sepaMessage->isEnabled() && !w.controls().close->isEnabled();
    };
    w.makeSepaMessage();
    const QString path = c.inst.root() + QStringLiteral("/Interfaces/PT02_PAYROLL_1_20240331.XML");
    EXPECT_EQ(messages.confirmed, QStringList{QStringLiteral("Process. Transferências Bancárias !!! Confirma ?")});
    // One message in all: success is announced after the sending, not once for the file and again
    // for the upload.
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("Ficheiro -> ") + path + QStringLiteral(" Gerado com sucesso ...")});
    EXPECT_TRUE(disabledWhileSending);
    // Sending has to give the button back, or the clerk could not try again.
    EXPECT_TRUE(w.controls().sepaMessage->isEnabled());
    QFile sent(home + QStringLiteral("/SAPPAYROLL/prod/output/PT02_PAYROLL_1_20240331.XML"));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    QFile local(path);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    // The copy on the server is compared with the local file, whose contents this test does not
    // need to know.
    EXPECT_EQ(sent.readAll(), local.readAll());
    EXPECT_EQ(bookings(), 1);

    // The server gone: the failure, the file and the booking stay, no success.
    server.stop();
    // Emptied so that the size checked below counts the second run alone.
    messages.shown.clear();
    w.makeSepaMessage();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(QStringLiteral("Ficheiro -> ") + path
                                             + QStringLiteral(" gerado, mas não foi enviado: ")))
        << messages.shown[0].toStdString();
    EXPECT_TRUE(QFile::exists(path));
    // The second run booked again although its upload failed: the booking goes with the file
    // written, not with the sending.
    EXPECT_EQ(bookings(), 2);
    // The hash table grows in step, one row for each of the two messages.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM TRANSF_HASH")).toInt(), 2);

    // The password is in no message and no file but the credentials file.
    for (const QString &m : messages.shown)
        EXPECT_FALSE(m.contains(kPassword));
    // Looks through everything the runs left under the root, so the password must not have been
    // copied into any working file.
    EXPECT_EQ(filesHolding(kPassword.toUtf8()), QStringList());
    w.close();
}

TEST_F(SepaWindow, WithoutSettingsTheClerkIsToldAndNothingIsBooked)
{
    // No credentials file has been written here, so the window finds nothing configured for SEPA.
    zz::payments::BankTransferWindow w(db);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // No sending configured: the message is written and booked, the clerk told it was not sent.
    w.makeSepaMessage();
    // One message tells both things, that the file was made and that it was not sent.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(
        messages.shown[0].contains(QStringLiteral("não foi enviado: O envio por FTP (SEPA) não está configurado")))
        << messages.shown[0].toStdString();
    // The missing configuration stops only the sending; the booking is there.
    EXPECT_EQ(bookings(), 1);

    // No initiating party: refused before the question.
    writeFile(QStringLiteral("Programas/Definicoes.ini"), "[General]\n");
    messages.shown.clear();
    messages.confirmed.clear();
    w.makeSepaMessage();
    ASSERT_EQ(messages.shown.size(), 1);
    // The message names the setting that has to be filled in.
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("SepaIdentificacao")));
    // An empty list shows that the clerk was not asked to confirm something that could not go
    // ahead.
    EXPECT_TRUE(messages.confirmed.isEmpty());

    // A month already closed: refused, nothing booked.
    writeFile(QStringLiteral("Programas/Definicoes.ini"), "[General]\nSepaIdentificacao = 12345678901\n");
    messages.shown.clear();
    // March is the open month, so February is already closed.
    w.controls().month->setValue(2);
    QApplication::processEvents();
    // Changing the month may itself bring up a message; clearing again after the events have run
    // leaves only what the command says.
    messages.shown.clear();
    w.makeSepaMessage();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Este Mês já foi Encerrado")});
    EXPECT_TRUE(messages.confirmed.isEmpty());
    // Still the one booking of the first step: neither refusal added another.
    EXPECT_EQ(bookings(), 1);
    w.close();
}
