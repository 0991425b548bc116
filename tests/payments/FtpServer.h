#pragma once

// A pyftpdlib server on 127.0.0.1 for the upload tests: plain, TLS offered or TLS required;
// user "payroll" with kFtpPassword, home folder given.

#include <QFile>
#include <QProcess>
#include <QString>

namespace zz::test {

inline const QString kFtpPassword = QStringLiteral("s3gr3d0-Pa55");

// A pyftpdlib server: plain, TLS offered, or TLS required.
inline const char *const kFtpServerScript = R"PY(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.servers import FTPServer
home, user, password, mode = sys.argv[1:5]
auth = DummyAuthorizer()
auth.add_user(user, password, home, perm="elradfmw")
if mode == "plain":
    from pyftpdlib.handlers import FTPHandler as Handler
else:
    from pyftpdlib.handlers import TLS_FTPHandler as Handler, TLS_DTPHandler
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
Handler.authorizer = auth
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)PY";

class FtpServer
{
public:
    FtpServer(const QString &dir, const QString &home, const QString &mode, const QString &cert = {},
              const QString &key = {})
    {
        const QString script = dir + QStringLiteral("/server.py");
        QFile f(script);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(kFtpServerScript);
        f.close();
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        // Debian's interpreter, the one its python3-pyftpdlib is installed for.
        m_process.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3"),
                        {script, home, QStringLiteral("payroll"), kFtpPassword, mode, cert, key});
        if (m_process.waitForReadyRead(20000))
            port = m_process.readLine().trimmed().toInt();
    }
    ~FtpServer() { stop(); }
    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    int port = 0;

private:
    QProcess m_process;
};

} // namespace zz::test
