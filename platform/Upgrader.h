#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>

namespace zz {

// The program's upgrader: an information file announces the current version and where
// its setup program is, with the setup program's SHA-256:
//
//   # Zazizezi
//   Versao = 01.040
//   Setup  = zazizezi-setup-01.040.run        (an address, or a name beside the information file)
//   SHA256 = 3f9a...64 hexadecimal digits
//
// Files are fetched with libcurl over https (the server's certificate verified) or from
// file:// addresses; any other scheme is refused, redirections included. A setup program
// runs only when the SHA-256 of the downloaded file equals the announced one.

struct UpgradeInfo
{
    QString version;
    QUrl setupUrl;
    QByteArray sha256; // 32 bytes
};

// Reads an information file; relative setup addresses are taken beside infoUrl.
// Throws zz::Error naming what is wrong.
UpgradeInfo parseUpgradeInfo(const QByteArray &text, const QUrl &infoUrl);

// Compares versions "01.040" part by part as numbers: <0, 0, >0. Throws zz::Error for
// a text that is not a version.
int compareVersions(const QString &a, const QString &b);

// Fetches a whole (small) file; throws zz::Error with the transfer's reason. With
// `totalSeconds`, the whole transfer (connection included) ends by then; `timedOut`
// tells whether that limit ended it.
QByteArray fetchUrl(const QUrl &url, qint64 maxBytes, const std::atomic_bool *cancel = nullptr, int totalSeconds = 0,
                    bool *timedOut = nullptr);
// A setup program larger than this is refused while it downloads.
inline constexpr qint64 kMaxSetupFile = 512LL * 1024 * 1024;
// Downloads into `path` (created or replaced), at most `maxBytes`; throws zz::Error.
void downloadFile(const QUrl &url, const QString &path, const std::atomic_bool *cancel = nullptr,
                  qint64 maxBytes = kMaxSetupFile);
// SHA-256 of a file's bytes (empty when it cannot be read).
QByteArray sha256OfFile(const QString &path);

// What a check found.
struct UpgradeCheck
{
    // NoAnswer: the time limit of the check passed first.
    enum State { NotConfigured, UpToDate, NewerVersion, Failed, NoAnswer };
    State state = NotConfigured;
    QString message;  // Failed: the message to show
    UpgradeInfo info; // NewerVersion
};

// Fetches the information file and compares its version with `currentVersion`.
UpgradeCheck checkForUpgrade(const QString &infoAddress, const QString &currentVersion,
                             const std::atomic_bool *cancel = nullptr, int totalSeconds = 0);

// A downloaded setup program whose digest was checked, or why there is none.
struct SetupDownload
{
    QString path;    // empty on failure
    QString message; // failure: the message to show
};
// Downloads the announced setup program into a new private folder and checks its
// SHA-256; a file that does not match is deleted.
SetupDownload downloadSetup(const UpgradeInfo &info, const std::atomic_bool *cancel = nullptr);

inline const QString kMsgNovaVersao =
    QStringLiteral("Existe uma nova versão do programa (%1). Deseja actualizar agora ?");
inline const QString kMsgLigacaoPerdida = QStringLiteral("Ligação perdida ao servidor de actualizações : %1");
inline const QString kMsgInfoActualizacaoInvalida = QStringLiteral("Informação de actualização inválida : %1");
inline const QString kMsgSetupNaoConfere = QStringLiteral(
    "O programa de instalação recebido não corresponde ao anunciado (SHA-256 diferente). A actualização foi "
    "anulada e nada foi executado.");
inline const QString kMsgSetupNaoExecutou = QStringLiteral("Não foi possível executar o programa de instalação : %1");

// The upgrader of the main window: the information-file address and the version
// number are set by the session; the background check never blocks the window (the
// transfers run on a worker thread), asks the user before upgrading and runs the
// verified setup program with the restart parameters as its arguments.
class AutoUpgrader : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultWaitSeconds = 5;

    explicit AutoUpgrader(QObject *parent = nullptr);
    ~AutoUpgrader() override; // cancels a transfer under way and waits for the worker

    void setInfoFileUrl(const QString &address) { m_infoAddress = address; }
    const QString &infoFileUrl() const { return m_infoAddress; }
    void setVersionNumber(const QString &version) { m_version = version; }
    const QString &versionNumber() const { return m_version; }
    void setRestartParameters(const QStringList &parameters) { m_restartParameters = parameters; }
    const QStringList &restartParameters() const { return m_restartParameters; }

    // Starts the check and returns at once; a check already under way is left to finish.
    void checkInBackground();
    bool busy() const { return m_busy; }
    // Checks and waits for the answer, at most the wait limit; offers nothing. A
    // failed transfer is reported; a server that does not answer in time is taken
    // as no answer and nothing is said.
    UpgradeCheck checkAndWait();
    void setWaitLimit(int seconds) { m_waitSeconds = seconds; }
    int waitLimit() const { return m_waitSeconds; }
    // What the last check found.
    const UpgradeCheck &lastCheck() const { return m_last; }

signals:
    void EndUpgrade(); // the setup program has been started
    void finished();   // a background check is over, whatever it found

private:
    void checked(const UpgradeCheck &result);
    void downloaded(const SetupDownload &result);
    void finish();

    QString m_infoAddress;
    QString m_version;
    QStringList m_restartParameters{QStringLiteral("/verysilent")};
    int m_waitSeconds = kDefaultWaitSeconds;
    bool m_busy = false;
    UpgradeCheck m_last;
    std::shared_ptr<std::atomic_bool> m_cancel = std::make_shared<std::atomic_bool>(false);
    QFutureWatcher<UpgradeCheck> m_checkWatcher;
    QFutureWatcher<SetupDownload> m_downloadWatcher;
};

} // namespace zz
