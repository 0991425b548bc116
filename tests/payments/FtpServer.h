/*
 * Runs small Python servers as child processes so that upload tests can talk to a real one.
 * PythonServer writes a script into a folder, starts it and waits for the single line the script
 * prints once it is listening. The scripts bind to port 0, which lets the system pick a free port,
 * and that line is how the test learns which one it got. FtpServer passes the pyftpdlib script to
 * this runner with its home folder, account and mode. Tests must check that port is above 0 before
 * they connect.
 */
#pragma once

// Python test servers on 127.0.0.1 for the upload tests: the runner, and a pyftpdlib FTP
// server (plain, TLS offered, TLS required or truncating) with user "payroll" and kPassword.

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace zz::test {

// Given both to the servers and to the client settings, and then searched for in messages and
// files to show that it did not leak.
inline const QString kPassword = QStringLiteral("s3gr3d0-Pa55");

// A pyftpdlib server: plain, TLS offered, TLS required, or one that keeps only part of a file.
inline const char *const kServer = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.servers import FTPServer
home, user, password, mode = sys.argv[1:5]
auth = DummyAuthorizer()
auth.add_user(user, password, home, perm="elradfmw")
if mode in ("plain", "truncating"):
    from pyftpdlib.handlers import FTPHandler as Handler
else:
    from pyftpdlib.handlers import TLS_FTPHandler as Handler, TLS_DTPHandler
    from OpenSSL import SSL
    class DataChannel(TLS_DTPHandler):
        # libcurl starts the data channel's handshake before it sends STOR; pyftpdlib
        # would drop a data channel that is readable before its transfer command.
        def readable(self):
            return True if self._ssl_accepting else super().readable()
    Handler.dtp_handler = DataChannel
    Handler.certfile = sys.argv[5]
    Handler.keyfile = sys.argv[6]
    Handler.tls_control_required = mode == "required"
    Handler.tls_data_required = mode == "required"
    # TLS 1.2: a 1.3 server sends session tickets on the data channel, which libcurl closes
    # unread; the reset then cuts off the end of the upload on a loaded machine.
    Handler.get_ssl_context().set_max_proto_version(SSL.TLS1_2_VERSION)
if mode == "truncating":
    # A server that says the transfer completed but keeps only part of the file.
    def on_file_received(self, path):
        with open(path, "r+b") as f:
            f.truncate(100)
    Handler.on_file_received = on_file_received
# Every command received goes to <home>.commands, so that a test sees what the client sent.
class Recording(Handler):
    def pre_process_command(self, line, cmd, arg):
        with open(home + ".commands", "a") as log:
            log.write(line + "\n")
        return super().pre_process_command(line, cmd, arg)
Recording.authorizer = auth
server = FTPServer(("127.0.0.1", 0), Recording)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)PY";

class PythonServer
{
public:
    // Nothing is thrown when the start fails: port stays 0 and the caller has to look at it.
    PythonServer(const QString &dir, const char *name, const char *script, const QStringList &arguments)
    {
        const QString path = dir + QLatin1Char('/') + QString::fromLatin1(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(script);
        // Closing writes the buffered script to disk before the interpreter opens it.
        f.close();
        // With the channels apart, warnings on stderr cannot be taken for the port line.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // Debian's interpreter, the one its python3-pyftpdlib and python3-paramiko are installed for.
        m_process.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                          : QStringLiteral("python3"),
                        QStringList{path} + arguments);
        // The interpreter may warn on stderr first; wait for the whole line on stdout.
        QDeadlineTimer deadline(60000);
        // Ends on a whole line, after 60 seconds, or as soon as the process exits. The minimum of
        // 1 ms covers a deadline that runs out between the test and the wait.
        while (!m_process.canReadLine() && !deadline.hasExpired() && m_process.state() != QProcess::NotRunning)
            m_process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        if (m_process.canReadLine()) {
            // A line "2121" gives one word and port 2121. A script may print more words after the
            // port, which a subclass can read from here.
            words = m_process.readLine().trimmed().split(' ');
            port = words.value(0).toInt();
        }
    }
    ~PythonServer() { stop(); }
    // The scripts serve for ever, so the process is killed and then waited for. The state test
    // lets a test stop the server early and the destructor call this again.
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Stays 0 when the server did not come up.
    int port = 0;
    QList<QByteArray> words;

private:
    QProcess m_process;
};

// The arguments follow the order in which the script reads sys.argv. Any mode other than "plain",
// "truncating" and "required" offers TLS without demanding it; certificate and key are read only
// in the TLS modes and may be empty otherwise.
class FtpServer : public PythonServer
{
public:
    FtpServer(const QString &dir, const QString &home, const QString &mode, const QString &cert = {},
              const QString &key = {})
        : PythonServer(dir, "server.py", kServer, {home, QStringLiteral("payroll"), kPassword, mode, cert, key})
    {
    }
};

} // namespace zz::test
