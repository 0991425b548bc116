#pragma once

// Scanning through SANE. SANE never runs inside the program: each listing and each scan is
// one run of the zz-scan helper beside the program, so a driver that hangs is ended with its
// process and the program goes on. A picture from a file needs none of this.

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

namespace zz {

struct ScanDevice
{
    QString name; // what sane_open takes
    QString vendor;
    QString model;
    QString type;
    QString label() const;
};

struct ScanOutcome
{
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Failed;
    QImage image;  // Done only
    QString error; // Failed only: what went wrong, with SANE's status text
};

class Scanner
{
public:
    // The helper beside the program.
    Scanner();
    // Another helper, and how long it may stay silent before it counts as hung.
    Scanner(const QString &helper, int silenceLimitMs);
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;

    // False when the helper is missing; error() says so.
    bool ready() const { return m_ready; }
    QString error() const { return m_error; }

    // The devices SANE finds; empty (and *error set) when it cannot list them.
    QList<ScanDevice> devices(QString *error = nullptr);

    // One scan of the device, in colour where the device offers it. Blocks: run it off the
    // user-interface thread. cancel() from any thread ends it as Cancelled.
    ScanOutcome scan(const QString &device);
    void cancel();

private:
    struct Reply;
    Reply run(const QStringList &arguments);

    QString m_helper;
    int m_silenceLimitMs;
    bool m_ready = false;
    QString m_error;
    std::atomic<bool> m_cancelled{false};
};

// The device the user chose ("Sel.Scan"), kept in the user's own settings; empty when none.
QString chosenScanner();
void setChosenScanner(const QString &device);

// Which device a scan uses: the chosen one when SANE still lists it, else the first.
// Empty when there is none.
QString scannerToUse(const QList<ScanDevice> &devices, const QString &chosen);

inline const QString kMsgNoScanner = QStringLiteral("Nenhum digitalizador encontrado");

} // namespace zz
