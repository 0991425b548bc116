#include "platform/Upgrader.h"

#include "platform/Messages.h"
#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <curl/curl.h>

#include <mutex>

namespace zz {

namespace {
constexpr qint64 kMaxInfoFile = 64 * 1024;

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool allowedScheme(const QUrl &url)
{
    const QString s = url.scheme().toLower();
    return s == QLatin1String("https") || s == QLatin1String("file");
}

struct Transfer
{
    QByteArray *buffer = nullptr;  // whole file in memory
    qint64 maxBytes = 0;
    QFile *file = nullptr;         // or written to a file
    bool tooBig = false;
    bool writeFailed = false;
    const std::atomic_bool *cancel = nullptr;
};

size_t writeData(char *data, size_t size, size_t count, void *userData)
{
    auto *t = static_cast<Transfer *>(userData);
    const qint64 n = static_cast<qint64>(size * count);
    if (t->buffer) {
        if (t->buffer->size() + n > t->maxBytes) {
            t->tooBig = true;
            return 0;
        }
        t->buffer->append(data, n);
        return size * count;
    }
    if (t->file->write(data, n) != n) {
        t->writeFailed = true;
        return 0;
    }
    return size * count;
}

int progress(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *t = static_cast<Transfer *>(userData);
    return (t->cancel && t->cancel->load()) ? 1 : 0;
}

// One transfer with the safe settings: https with the peer and host verified, or file;
// redirections only to https; failures of the server (4xx, 5xx) are failures.
void transfer(const QUrl &url, Transfer &t)
{
    if (!url.isValid() || !allowedScheme(url))
        throw Error(QStringLiteral("endereço recusado (só https ou file) : %1").arg(url.toDisplayString()));
    initCurl();
    CURL *curl = curl_easy_init();
    if (!curl)
        throw Error(QStringLiteral("libcurl indisponível"));
    const QByteArray address = url.toEncoded();
    char error[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    // A transfer that stalls (under 1 byte a second for a minute) is given up.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (rc == CURLE_OK)
        return;
    if (t.tooBig)
        throw Error(QStringLiteral("ficheiro demasiado grande : %1").arg(url.toDisplayString()));
    if (t.writeFailed)
        throw Error(QStringLiteral("não foi possível gravar %1 : %2").arg(t.file->fileName(), t.file->errorString()));
    const QString reason = error[0] ? QString::fromLocal8Bit(error) : QString::fromLatin1(curl_easy_strerror(rc));
    throw Error(QStringLiteral("%1 (%2)").arg(reason, url.toDisplayString()));
}
} // namespace

UpgradeInfo parseUpgradeInfo(const QByteArray &text, const QUrl &infoUrl)
{
    UpgradeInfo info;
    QString setup;
    QString digest;
    for (QString line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            throw Error(QStringLiteral("linha sem '=' : %1").arg(line));
        const QString name = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        if (name == QLatin1String("versao"))
            info.version = value;
        else if (name == QLatin1String("setup"))
            setup = value;
        else if (name == QLatin1String("sha256"))
            digest = value;
    }
    if (info.version.isEmpty() || setup.isEmpty() || digest.isEmpty())
        throw Error(QStringLiteral("faltam Versao, Setup ou SHA256"));
    compareVersions(info.version, info.version);  // throws for a text that is not a version
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (!hex.match(digest).hasMatch())
        throw Error(QStringLiteral("SHA256 não tem 64 dígitos hexadecimais"));
    info.sha256 = QByteArray::fromHex(digest.toLatin1());
    info.setupUrl = infoUrl.resolved(QUrl(setup));
    if (!info.setupUrl.isValid() || !allowedScheme(info.setupUrl))
        throw Error(QStringLiteral("endereço do programa de instalação recusado : %1").arg(setup));
    return info;
}

int compareVersions(const QString &a, const QString &b)
{
    const auto parts = [](const QString &v) {
        QList<int> out;
        const QStringList items = v.trimmed().split(QLatin1Char('.'));
        for (const QString &p : items) {
            bool ok = false;
            const int n = p.toInt(&ok);
            if (!ok || n < 0 || p.isEmpty())
                throw Error(QStringLiteral("versão inválida : %1").arg(v));
            out << n;
        }
        return out;
    };
    QList<int> x = parts(a);
    QList<int> y = parts(b);
    while (x.size() < y.size())
        x << 0;
    while (y.size() < x.size())
        y << 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        if (x.at(i) != y.at(i))
            return x.at(i) < y.at(i) ? -1 : 1;
    return 0;
}

QByteArray fetchUrl(const QUrl &url, qint64 maxBytes, const std::atomic_bool *cancel)
{
    QByteArray data;
    Transfer t;
    t.buffer = &data;
    t.maxBytes = maxBytes;
    t.cancel = cancel;
    transfer(url, t);
    return data;
}

void downloadFile(const QUrl &url, const QString &path, const std::atomic_bool *cancel)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("não foi possível criar %1 : %2").arg(path, file.errorString()));
    Transfer t;
    t.file = &file;
    t.cancel = cancel;
    try {
        transfer(url, t);
    } catch (...) {
        file.close();
        file.remove();
        throw;
    }
    file.close();
}

QByteArray sha256OfFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    return h.result();
}

UpgradeCheck checkForUpgrade(const QString &infoAddress, const QString &currentVersion, const std::atomic_bool *cancel)
{
    UpgradeCheck r;
    if (infoAddress.trimmed().isEmpty())
        return r;
    const QUrl url = QUrl::fromUserInput(infoAddress.trimmed());
    QByteArray text;
    try {
        text = fetchUrl(url, kMaxInfoFile, cancel);
    } catch (const Error &e) {
        r.state = UpgradeCheck::Failed;
        r.message = kMsgLigacaoPerdida.arg(e.message());
        return r;
    }
    try {
        r.info = parseUpgradeInfo(text, url);
        r.state = compareVersions(r.info.version, currentVersion) > 0 ? UpgradeCheck::NewerVersion : UpgradeCheck::UpToDate;
    } catch (const Error &e) {
        r.state = UpgradeCheck::Failed;
        r.message = kMsgInfoActualizacaoInvalida.arg(e.message());
    }
    return r;
}

SetupDownload downloadSetup(const UpgradeInfo &info, const std::atomic_bool *cancel)
{
    SetupDownload r;
    // A folder only this user can enter (0700), kept after the program ends so the
    // setup program can still run from it.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zazizezi-setup-XXXXXX"));
    if (!dir.isValid()) {
        r.message = kMsgSetupNaoExecutou.arg(dir.errorString());
        return r;
    }
    QString name = safeJoin(dir.path(), QFileInfo(info.setupUrl.path()).fileName());
    if (name.isEmpty())
        name = dir.filePath(QStringLiteral("setup"));
    try {
        downloadFile(info.setupUrl, name, cancel);
    } catch (const Error &e) {
        r.message = kMsgLigacaoPerdida.arg(e.message());
        return r;
    }
    if (sha256OfFile(name) != info.sha256) {
        r.message = kMsgSetupNaoConfere;
        return r;  // the folder and the file go with `dir`
    }
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    dir.setAutoRemove(false);
    r.path = name;
    return r;
}

AutoUpgrader::AutoUpgrader(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("AutoUpgraderPro1"));
    connect(&m_checkWatcher, &QFutureWatcher<UpgradeCheck>::finished, this,
            [this] { checked(m_checkWatcher.result()); });
    connect(&m_downloadWatcher, &QFutureWatcher<SetupDownload>::finished, this,
            [this] { downloaded(m_downloadWatcher.result()); });
}

AutoUpgrader::~AutoUpgrader()
{
    m_cancel->store(true);
    m_checkWatcher.disconnect(this);
    m_downloadWatcher.disconnect(this);
    m_checkWatcher.waitForFinished();
    m_downloadWatcher.waitForFinished();
}

void AutoUpgrader::checkInBackground()
{
    if (m_busy)
        return;
    m_busy = true;
    m_checkWatcher.setFuture(QtConcurrent::run(
        [address = m_infoAddress, version = m_version, cancel = m_cancel] {
            return checkForUpgrade(address, version, cancel.get());
        }));
}

UpgradeCheck AutoUpgrader::checkAndWait()
{
    const UpgradeCheck r = checkForUpgrade(m_infoAddress, m_version, m_cancel.get());
    m_last = r;
    if (r.state == UpgradeCheck::Failed)
        Messages::show(r.message);
    return r;
}

void AutoUpgrader::checked(const UpgradeCheck &result)
{
    m_last = result;
    switch (result.state) {
    case UpgradeCheck::Failed:
        Messages::show(result.message);
        finish();
        return;
    case UpgradeCheck::NotConfigured:
    case UpgradeCheck::UpToDate:
        finish();
        return;
    case UpgradeCheck::NewerVersion:
        break;
    }
    if (!Messages::confirm(kMsgNovaVersao.arg(result.info.version))) {
        finish();
        return;
    }
    m_downloadWatcher.setFuture(QtConcurrent::run(
        [info = result.info, cancel = m_cancel] { return downloadSetup(info, cancel.get()); }));
}

void AutoUpgrader::downloaded(const SetupDownload &result)
{
    if (result.path.isEmpty()) {
        Messages::error(result.message);
        finish();
        return;
    }
    // Started on its own, with an argument list: no shell reads the path or the parameters.
    if (!QProcess::startDetached(result.path, m_restartParameters, QFileInfo(result.path).absolutePath())) {
        Messages::error(kMsgSetupNaoExecutou.arg(result.path));
        finish();
        return;
    }
    emit EndUpgrade();
    finish();
}

void AutoUpgrader::finish()
{
    m_busy = false;
    emit finished();
}

} // namespace zz
