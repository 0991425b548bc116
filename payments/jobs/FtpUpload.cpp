/*
 * Reads one interface's section of the credentials file and uses such settings to send a local
 * file by FTP, FTPS or SFTP. Reading and sending are separate steps: the reader reports its
 * failure in the config's error, and the sender returns a message that is empty on success. The
 * sender checks the address and the local file before it creates a curl handle, then compares the
 * size on the server with the local one. Messages that could carry the password pass through one
 * masking helper.
 */
#include "payments/jobs/FtpUpload.h"

#include "platform/CurlInit.h"
#include "platform/HeldFiles.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <mutex>
#include <sys/stat.h>

namespace zz::payments {

namespace {

// Only "S" and "SIM" count, in either case; another value, or an empty one, means no.
bool yes(const QString &v)
{
    const QString s = v.trimmed().toUpper();
    return s == QLatin1String("S") || s == QLatin1String("SIM");
}

QString hidePassword(QString text, const QString &password)
{
    // An empty search text matches between all characters, so without this test a blank password
    // would fill the message with asterisks.
    if (!password.isEmpty())
        text.replace(password, QStringLiteral("****"));
    return text;
}

} // namespace

QString interfacesCredentialsPath(const QString &root)
{
    return QDir(root).filePath(QStringLiteral("Programas/Credenciais/Interfaces.cred"));
}

FtpConfig readFtpSettings(const QString &root, const QString &section)
{
    FtpConfig cfg;
    const QString path = interfacesCredentialsPath(root);
    const QString notConfigured = QStringLiteral("O envio por FTP (%1) não está configurado em %2").arg(section, path);
    struct stat st
    {};
    // A file that cannot be examined is reported like a missing section: the sending is not
    // configured.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        cfg.error = notConfigured;
        return cfg;
    }
    // Refuses a file with any permission bit for group or others: 0644 leaves 044 and is refused,
    // 0600 leaves 0. The message shows the mode in octal, as chmod takes it.
    if (st.st_mode & 077) {
        cfg.error =
            QStringLiteral("O ficheiro de credenciais %1 pode ser lido por outros utilizadores (permissões %2): "
                           "deve ter as permissões 600")
                .arg(path)
                .arg(st.st_mode & 0777, 3, 8, QLatin1Char('0'));
        return cfg;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        cfg.error = QStringLiteral("Não foi possível ler %1: %2").arg(path, fileErrorText(f));
        return cfg;
    }
    bool inSection = false;
    bool found = false;
    bool exigir = false;
    QString clearText;
    FtpSettings &s = cfg.settings;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Each header switches the state on or off. A section that appears twice is read as
            // one, and the later value of a repeated key wins.
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            found = found || inSection;
            continue;
        }
        // Splits at the first "=", so a password such as "a=b" stays whole. Lines without a key,
        // or outside the section, are ignored.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("endereco"))
            s.address = value;
        else if (key == QLatin1String("utilizador"))
            s.user = value;
        else if (key == QLatin1String("senha"))
            s.password = value;
        else if (key == QLatin1String("certificadoca"))
            s.caFile = value;
        else if (key == QLatin1String("knownhosts"))
            s.knownHosts = value;
        else if (key == QLatin1String("exigirtls"))
            exigir = yes(value);
        else if (key == QLatin1String("textoemclaro"))
            clearText = value.simplified();
    }
    // Only the section and its address are required here; an empty user or password passes.
    if (!found || s.address.isEmpty()) {
        cfg.error = notConfigured;
        return cfg;
    }
    // Clear text only when the site wrote, for this very server, that it allows it.
    const QString host = QUrl(s.address).host();
    s.requireTls = exigir || host.isEmpty()
                   || clearText.compare(QStringLiteral("permitido para ") + host, Qt::CaseInsensitive) != 0;
    cfg.configured = true;
    return cfg;
}

QString ftpUpload(const FtpSettings &s, const QString &localFile, const QString &defaultFolder)
{
    // Strict parsing rejects a malformed address where the tolerant mode would try to repair it.
    QUrl url(s.address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("ftp") && scheme != QLatin1String("ftps") && scheme != QLatin1String("sftp")))
        return QStringLiteral("Endereço de envio inválido (ftp://, ftps:// ou sftp://): %1")
            .arg(hidePassword(url.toDisplayString(QUrl::RemoveUserInfo), s.password));
    url.setUserInfo(QString()); // the account goes apart, never in the address
    QString folder = url.path();
    while (folder.startsWith(QLatin1Char('/')))
        folder.remove(0, 1);
    // In libcurl an SFTP path starts at the server's root, and "/~/" makes it start at the
    // account's home. FTP paths already start at the login folder, so they need no prefix.
    if (folder.isEmpty())
        folder = scheme == QLatin1String("sftp") ? QStringLiteral("~/") + defaultFolder : defaultFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString name = QFileInfo(localFile).fileName();
    // The result ends in the local file's name: folder "in" and /tmp/a.xml give "/in/a.xml". The
    // path is set decoded, and toEncoded() below escapes what a URL cannot hold.
    url.setPath(QLatin1Char('/') + folder + name);
    const QString shown = url.toDisplayString();

    // A database the program holds open is never read beside SQLite (its locks would go).
    if (const QString refusal = heldFileRefusal(localFile); !refusal.isEmpty())
        return refusal;
    FILE *in = std::fopen(QFile::encodeName(localFile).constData(), "rb");
    if (!in)
        return QStringLiteral("Não foi possível abrir %1").arg(localFile);
    // Closes the file on every return below. It is declared before the curl handle, so the handle,
    // which reads from this file, is destroyed first.
    struct Closer
    {
        FILE *f;
        ~Closer() { std::fclose(f); }
    } closer{in};
    const qint64 size = QFileInfo(localFile).size();

    initCurl();
    CURL *curl = curl_easy_init();
    if (!curl)
        return QStringLiteral("libcurl indisponível");
    struct Handle
    {
        CURL *curl;
        ~Handle() { curl_easy_cleanup(curl); }
    } handle{curl};
    char error[CURL_ERROR_SIZE] = {0};
    const QByteArray address = url.toEncoded();
    const QByteArray user = s.user.toUtf8();
    const QByteArray password = s.password.toUtf8();
    const QByteArray ca = QFile::encodeName(s.caFile);
    const QByteArray known = QFile::encodeName(
        s.knownHosts.isEmpty() ? QDir::homePath() + QStringLiteral("/.ssh/known_hosts") : s.knownHosts);
    // Keeps the first failure and skips the options after it, so one test before the transfer
    // covers them all. An option this libcurl lacks, even a TLS one, therefore stops the upload
    // before anything is sent.
    CURLcode set = CURLE_OK;
    const auto opt = [&](CURLoption o, auto v) {
        if (set == CURLE_OK)
            set = curl_easy_setopt(curl, o, v);
    };
    opt(CURLOPT_URL, address.constData());
    opt(CURLOPT_PROTOCOLS_STR, "ftp,ftps,sftp");
    opt(CURLOPT_USERNAME, user.constData());
    opt(CURLOPT_PASSWORD, password.constData());
    // curl_easy_setopt is variadic and does not convert its arguments: numeric options need a
    // long, hence the L suffixes, and the file size a curl_off_t.
    opt(CURLOPT_UPLOAD, 1L);
    opt(CURLOPT_READDATA, static_cast<void *>(in));
    opt(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    opt(CURLOPT_SSL_VERIFYPEER, 1L);
    opt(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.caFile.isEmpty())
        opt(CURLOPT_CAINFO, ca.constData());
    if (scheme == QLatin1String("ftp"))
        opt(CURLOPT_USE_SSL, static_cast<long>(s.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    else if (scheme == QLatin1String("ftps"))
        opt(CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    else
        opt(CURLOPT_SSH_KNOWNHOSTS, known.constData());
    // Three limits: 30 seconds to connect, 60 seconds at under 1 byte per second, and the
    // settings' total time, 300 seconds by default. A large file on a slow line can reach the last
    // one while still moving.
    opt(CURLOPT_CONNECTTIMEOUT, 30L);
    opt(CURLOPT_LOW_SPEED_LIMIT, 1L);
    opt(CURLOPT_LOW_SPEED_TIME, 60L);
    opt(CURLOPT_TIMEOUT, s.timeoutSeconds);
    // Keeps libcurl from using signals for its timeouts, which is needed in a program with several
    // threads.
    opt(CURLOPT_NOSIGNAL, 1L);
    opt(CURLOPT_ERRORBUFFER, static_cast<char *>(error));
    if (set != CURLE_OK)
        return QStringLiteral("A libcurl desta máquina não aceita a configuração do envio: %1")
            .arg(transferErrorText(set));
    CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK) {
        // A data connection cut short can still end in the server's "transfer complete":
        // the size it now holds must be the file's. A server that does not tell its size
        // is taken at its word.
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
        // Makes the second run on the same handle ask about the file without fetching it; the
        // address and account set above still apply.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        curl_off_t remote = -1;
        rc = curl_easy_perform(curl);
        // Only a known, different size is a failure: 1000 of 5000 bytes is reported, while a query
        // that fails or leaves -1 counts as sent.
        if (rc != CURLE_OK || curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &remote) != CURLE_OK
            || remote < 0 || remote == static_cast<curl_off_t>(size))
            return QString();
        return hidePassword(QStringLiteral("O ficheiro chegou incompleto ao servidor: %1 de %2 bytes (%3)")
                                .arg(remote)
                                .arg(size)
                                .arg(shown),
                            s.password);
    }
    // libcurl's own text goes to the log only, without the password.
    const QByteArray detail = hidePassword(QString::fromLocal8Bit(error), s.password).toLocal8Bit();
    const QString why = transferErrorText(rc, detail.constData());
    // Masked once more as a whole, because the address shown could itself contain the password's
    // text.
    return hidePassword(QStringLiteral("%1 (%2)").arg(why, shown), s.password);
}

} // namespace zz::payments
