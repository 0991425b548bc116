/*
 * Fetches a small "name = value" text with libcurl, compares the version in it with the running
 * one and, when it is higher, downloads a setup program, checks its SHA-256 and starts it. Both
 * downloads go through transfer(), which throws Error; checkForUpgrade and downloadSetup turn
 * those errors into result structs, so the worker threads hand back values. AutoUpgrader chains
 * the steps with two future watchers: checked() asks the user and starts the download,
 * downloaded() launches the file, and finish() closes each path. A shared atomic flag, polled
 * during transfers, lets the destructor stop them.
 */
#include "platform/Upgrader.h"

#include "platform/CurlInit.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"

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
// checkForUpgrade passes this to fetchUrl, so an answer of more than 65536 bytes fails as too big
// instead of filling memory.
constexpr qint64 kMaxInfoFile = 64 * 1024;

// Used for the address transfer() is given and again for the resolved setup address, so a bad
// setup address is refused while the text is parsed, before the user is asked anything.
bool allowedScheme(const QUrl &url)
{
    const QString s = url.scheme().toLower();
    return s == QLatin1String("https") || s == QLatin1String("file");
}

// What one transfer shares with the libcurl callbacks. The caller sets either `buffer` or `file`,
// and writeData dereferences `file` whenever `buffer` is null. The three flags keep the cause of a
// failure, which libcurl's result code alone does not tell.
struct Transfer
{
    QByteArray *buffer = nullptr; // whole file in memory
    qint64 maxBytes = 0;          // in memory or on disk
    qint64 written = 0;
    long totalSeconds = 0; // 0: no limit on the whole transfer
    QFile *file = nullptr; // or written to a file
    bool tooBig = false;
    bool timedOut = false;
    bool writeFailed = false;
    const std::atomic_bool *cancel = nullptr;
};

// libcurl calls this for each block received. Returning fewer bytes than were offered makes it
// abandon the transfer with a write error, so each refusal sets its flag first.
size_t writeData(char *data, size_t size, size_t count, void *userData)
{
    auto *t = static_cast<Transfer *>(userData);
    const qint64 n = static_cast<qint64>(size * count);
    if (t->buffer) {
        // Counted here as well as through CURLOPT_MAXFILESIZE_LARGE, because a server may not
        // announce a length. The test comes before the append: with a limit of 65536, 65000 bytes
        // held and 1000 arriving, 66000 is over and nothing of the block is kept.
        if (t->buffer->size() + n > t->maxBytes) {
            t->tooBig = true;
            return 0;
        }
        t->buffer->append(data, n);
        return size * count;
    }
    if (t->written + n > t->maxBytes) {
        t->tooBig = true;
        return 0;
    }
    t->written += n;
    if (t->file->write(data, n) != n) {
        t->writeFailed = true;
        return 0;
    }
    return size * count;
}

// A result other than 0 makes libcurl abort, which is how a cancel from another thread reaches a
// running transfer. It is called only because CURLOPT_NOPROGRESS is set to 0 below.
int progress(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *t = static_cast<Transfer *>(userData);
    return (t->cancel && t->cancel->load()) ? 1 : 0;
}

// One transfer with the safe settings: https with the peer and host verified, or file;
// redirections only to https; failures of the server (4xx, 5xx) are failures.
void transfer(const QUrl &url, Transfer &t)
{
    // Refused before a handle exists. CURLOPT_PROTOCOLS_STR repeats the rule inside libcurl, and
    // CURLOPT_REDIR_PROTOCOLS_STR is narrower, so a redirection cannot lead to a local file.
    if (!url.isValid() || !allowedScheme(url))
        throw Error(QStringLiteral("endereço recusado (só https ou file) : %1").arg(url.toDisplayString()));
    initCurl();
    CURL *curl = curl_easy_init();
    if (!curl)
        throw Error(QStringLiteral("libcurl indisponível"));
    // Releases the handle on each way out, including the throws of `set` and of the failure paths
    // below.
    struct Handle
    {
        CURL *curl;
        ~Handle() { curl_easy_cleanup(curl); }
    } handle{curl};
    const QByteArray address = url.toEncoded();
    char error[CURL_ERROR_SIZE] = {0};
    // Every setting is checked: a libcurl that cannot limit the protocols or the
    // time would fetch what it must not, so it fetches nothing.
    const auto set = [curl](CURLoption option, auto value, const char *name) {
        const CURLcode c = curl_easy_setopt(curl, option, value);
        if (c != CURLE_OK)
            throw Error(QStringLiteral("a libcurl desta máquina não aceita %1 (%2); nada foi obtido")
                            .arg(QString::fromLatin1(name), QString::fromLatin1(curl_easy_strerror(c))));
    };
    set(CURLOPT_URL, address.constData(), "CURLOPT_URL");
    set(CURLOPT_PROTOCOLS_STR, "https,file", "CURLOPT_PROTOCOLS_STR");
    set(CURLOPT_REDIR_PROTOCOLS_STR, "https", "CURLOPT_REDIR_PROTOCOLS_STR");
    set(CURLOPT_FOLLOWLOCATION, 1L, "CURLOPT_FOLLOWLOCATION");
    set(CURLOPT_MAXREDIRS, 5L, "CURLOPT_MAXREDIRS");
    set(CURLOPT_SSL_VERIFYPEER, 1L, "CURLOPT_SSL_VERIFYPEER");
    set(CURLOPT_SSL_VERIFYHOST, 2L, "CURLOPT_SSL_VERIFYHOST");
    set(CURLOPT_FAILONERROR, 1L, "CURLOPT_FAILONERROR");
    set(CURLOPT_CONNECTTIMEOUT, 20L, "CURLOPT_CONNECTTIMEOUT");
    // A transfer that stalls (under 1 byte a second for a minute) is given up.
    set(CURLOPT_LOW_SPEED_LIMIT, 1L, "CURLOPT_LOW_SPEED_LIMIT");
    set(CURLOPT_LOW_SPEED_TIME, 60L, "CURLOPT_LOW_SPEED_TIME");
    // CURLOPT_TIMEOUT covers the whole transfer, connection included. It is left out for downloads
    // with no total limit, where a slow but moving transfer may go on and just a stalled one is
    // dropped.
    if (t.totalSeconds > 0)
        set(CURLOPT_TIMEOUT, t.totalSeconds, "CURLOPT_TIMEOUT");
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes), "CURLOPT_MAXFILESIZE_LARGE");
    set(CURLOPT_NOSIGNAL, 1L, "CURLOPT_NOSIGNAL");
    set(CURLOPT_ERRORBUFFER, static_cast<char *>(error), "CURLOPT_ERRORBUFFER");
    set(CURLOPT_WRITEFUNCTION, writeData, "CURLOPT_WRITEFUNCTION");
    set(CURLOPT_WRITEDATA, static_cast<void *>(&t), "CURLOPT_WRITEDATA");
    set(CURLOPT_NOPROGRESS, 0L, "CURLOPT_NOPROGRESS");
    set(CURLOPT_XFERINFOFUNCTION, progress, "CURLOPT_XFERINFOFUNCTION");
    set(CURLOPT_XFERINFODATA, static_cast<void *>(&t), "CURLOPT_XFERINFODATA");
    const CURLcode rc = curl_easy_perform(curl);
    if (rc == CURLE_OK)
        return;
    // libcurl gives this same code for the connection and low-speed limits. With no total limit
    // the flag therefore stays false, and the caller sees an ordinary failure.
    if (rc == CURLE_OPERATION_TIMEDOUT && t.totalSeconds > 0)
        t.timedOut = true;
    // The flags are looked at before libcurl's own reason, since a refusal by writeData arrives
    // here merely as a write error. CURLE_FILESIZE_EXCEEDED is the other way to the same message,
    // when the announced size is already over the limit.
    if (t.tooBig || rc == CURLE_FILESIZE_EXCEEDED)
        throw Error(QStringLiteral("ficheiro demasiado grande : %1").arg(url.toDisplayString()));
    if (t.writeFailed)
        throw Error(QStringLiteral("não foi possível gravar %1 : %2").arg(t.file->fileName(), fileErrorText(*t.file)));
    // The buffer holds the more detailed text when libcurl filled it; otherwise the general text
    // of the code is used.
    const QString reason = error[0] ? QString::fromLocal8Bit(error) : QString::fromLatin1(curl_easy_strerror(rc));
    throw Error(QStringLiteral("%1 (%2)").arg(reason, url.toDisplayString()));
}
} // namespace

// Works in two passes: the lines are collected first and judged afterwards, so their order does
// not matter. A name given twice keeps its last value, and an unknown name is ignored. The result
// always has a version compareVersions can read, a digest of 32 bytes and an absolute setup
// address of an allowed scheme.
UpgradeInfo parseUpgradeInfo(const QByteArray &text, const QUrl &infoUrl)
{
    UpgradeInfo info;
    QString setup;
    QString digest;
    for (QString line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        // Also removes the carriage return left by CRLF files, which would otherwise become part
        // of the value.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Catches both a line with no '=' (-1) and one with nothing before it (0).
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
    compareVersions(info.version, info.version); // throws for a text that is not a version
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    if (!hex.match(digest).hasMatch())
        throw Error(QStringLiteral("SHA256 não tem 64 dígitos hexadecimais"));
    // The pattern has to be checked first: fromHex skips characters that are not hexadecimal, so a
    // damaged digest would give a shorter array rather than an error.
    info.sha256 = QByteArray::fromHex(digest.toLatin1());
    // A bare name replaces the last part of the information file's path: /dir/info.txt with
    // "a.run" gives /dir/a.run. A full address is taken as it is.
    info.setupUrl = infoUrl.resolved(QUrl(setup));
    if (!info.setupUrl.isValid() || !allowedScheme(info.setupUrl))
        throw Error(QStringLiteral("endereço do programa de instalação recusado : %1").arg(setup));
    // What a server announced is fetched from a server: a file:// setup is taken
    // only from a local information file.
    if (infoUrl.scheme().toLower() == QLatin1String("https")
        && info.setupUrl.scheme().toLower() != QLatin1String("https"))
        throw Error(
            QStringLiteral("o programa de instalação de uma informação https tem de vir por https : %1").arg(setup));
    return info;
}

// Parts are compared as numbers, so "01.040" equals "1.40" and "1.9" comes before "1.10", which a
// text comparison would get wrong.
int compareVersions(const QString &a, const QString &b)
{
    const auto parts = [](const QString &v) {
        QList<int> out;
        const QStringList items = v.trimmed().split(QLatin1Char('.'));
        for (const QString &p : items) {
            bool ok = false;
            const int n = p.toInt(&ok);
            // An empty part is refused too, so "", "1." and "1..2" all throw.
            if (!ok || n < 0 || p.isEmpty())
                throw Error(QStringLiteral("versão inválida : %1").arg(v));
            out << n;
        }
        return out;
    };
    QList<int> x = parts(a);
    QList<int> y = parts(b);
    // The shorter list is filled with zeros, making "1.2" equal to "1.2.0" and letting the loop
    // below index both lists alike.
    while (x.size() < y.size())
        x << 0;
    while (y.size() < x.size())
        y << 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        if (x.at(i) != y.at(i))
            return x.at(i) < y.at(i) ? -1 : 1;
    return 0;
}

QByteArray fetchUrl(const QUrl &url, qint64 maxBytes, const std::atomic_bool *cancel, int totalSeconds, bool *timedOut)
{
    QByteArray data;
    Transfer t;
    t.buffer = &data;
    t.maxBytes = maxBytes;
    t.cancel = cancel;
    t.totalSeconds = totalSeconds;
    try {
        transfer(url, t);
    } catch (...) {
        // Copied before the error goes on, because `t` is gone once this function is left. On
        // success *timedOut is not touched, so the caller has to initialise it.
        if (timedOut)
            *timedOut = t.timedOut;
        throw;
    }
    return data;
}

// An existing file at `path` is emptied as soon as it is opened, before the transfer starts; a
// failed transfer does not bring it back.
void downloadFile(const QUrl &url, const QString &path, const std::atomic_bool *cancel, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("não foi possível criar %1 : %2").arg(path, fileErrorText(file)));
    Transfer t;
    t.file = &file;
    t.maxBytes = maxBytes;
    t.cancel = cancel;
    try {
        transfer(url, t);
    } catch (...) {
        // A partial file is removed before the error goes on, so a caller never finds half a
        // download under `path`.
        file.close();
        file.remove();
        throw;
    }
    file.close();
}

// Reads through the device in pieces, so a large setup program is not loaded whole into memory.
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

// Reports failures in the result and not by throwing libcurl or parsing errors. A blank address
// leaves the default state, NotConfigured, and nothing is fetched.
UpgradeCheck checkForUpgrade(const QString &infoAddress, const QString &currentVersion, const std::atomic_bool *cancel,
                             int totalSeconds)
{
    UpgradeCheck r;
    if (infoAddress.trimmed().isEmpty())
        return r;
    // fromUserInput accepts what a person types: an absolute local path becomes a file address. A
    // host name with no scheme becomes http, which transfer() then refuses.
    const QUrl url = QUrl::fromUserInput(infoAddress.trimmed());
    QByteArray text;
    bool timedOut = false;
    try {
        text = fetchUrl(url, kMaxInfoFile, cancel, totalSeconds, &timedOut);
    } catch (const Error &e) {
        r.state = timedOut ? UpgradeCheck::NoAnswer : UpgradeCheck::Failed;
        r.message = kMsgLigacaoPerdida.arg(e.message());
        return r;
    }
    // A second block, because an error here means the text arrived but could not be used, which
    // has its own message. A `currentVersion` that is not a version also ends here.
    try {
        r.info = parseUpgradeInfo(text, url);
        r.state =
            compareVersions(r.info.version, currentVersion) > 0 ? UpgradeCheck::NewerVersion : UpgradeCheck::UpToDate;
    } catch (const Error &e) {
        r.state = UpgradeCheck::Failed;
        r.message = kMsgInfoActualizacaoInvalida.arg(e.message());
    }
    return r;
}

// The order matters: download, digest, execute permission, and then the folder is kept. Each early
// return leaves auto-removal on, so the folder and whatever is in it disappear with `dir`.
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
    // The setup address may give no usable file name, for instance when its path ends in '/'.
    if (name.isEmpty())
        name = dir.filePath(QStringLiteral("setup"));
    try {
        downloadFile(info.setupUrl, name, cancel);
    } catch (const Error &e) {
        r.message = kMsgLigacaoPerdida.arg(e.message());
        return r;
    }
    // The digest is taken from the file on disk, the same one that will be run. An unreadable file
    // gives an empty array, which cannot equal the 32 bytes parseUpgradeInfo produces.
    if (sha256OfFile(name) != info.sha256) {
        r.message = kMsgSetupNaoConfere;
        return r; // the folder and the file go with `dir`
    }
    // The file can be executed only from here on, after its digest matched.
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    dir.setAutoRemove(false);
    r.path = name;
    return r;
}

AutoUpgrader::AutoUpgrader(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("AutoUpgraderPro1"));
    // The watchers live in this object's thread, so checked() and downloaded() run there, and can
    // show messages, although the work was done on another thread.
    connect(&m_checkWatcher, &QFutureWatcher<UpgradeCheck>::finished, this,
            [this] { checked(m_checkWatcher.result()); });
    connect(&m_downloadWatcher, &QFutureWatcher<SetupDownload>::finished, this,
            [this] { downloaded(m_downloadWatcher.result()); });
}

AutoUpgrader::~AutoUpgrader()
{
    // The flag goes first so that a running transfer ends soon instead of being waited for in
    // full. The disconnections keep a late result from calling into an object being destroyed.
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
    // Stays set through the question to the user and the download, until finish(), so a second
    // call in between does nothing.
    m_busy = true;
    // The worker gets copies of the address and version, so later setter calls do not disturb it,
    // and its share of the flag keeps that alive. No total limit is passed, so a timeout here
    // counts as Failed.
    m_checkWatcher.setFuture(QtConcurrent::run([address = m_infoAddress, version = m_version, cancel = m_cancel] {
        return checkForUpgrade(address, version, cancel.get());
    }));
}

// Runs the transfer in the calling thread and neither reads nor sets m_busy, nor emits finished().
UpgradeCheck AutoUpgrader::checkAndWait()
{
    const UpgradeCheck r = checkForUpgrade(m_infoAddress, m_version, m_cancel.get(), m_waitSeconds);
    m_last = r;
    if (r.state == UpgradeCheck::Failed)
        Messages::show(r.message);
    return r;
}

void AutoUpgrader::checked(const UpgradeCheck &result)
{
    m_last = result;
    switch (result.state) {
    case UpgradeCheck::NoAnswer:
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
    // m_busy is still set here; finish() is left to downloaded().
    m_downloadWatcher.setFuture(
        QtConcurrent::run([info = result.info, cancel = m_cancel] { return downloadSetup(info, cancel.get()); }));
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
    // Sent before finished(), so a listener learns that the setup program is running before it
    // hears that the check is over.
    emit EndUpgrade();
    finish();
}

void AutoUpgrader::finish()
{
    // Cleared before the signal, so a slot connected to finished() can start a new check at once.
    m_busy = false;
    emit finished();
}

} // namespace zz
