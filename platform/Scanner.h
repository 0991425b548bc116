#pragma once

// Scanning through SANE. Nothing starts with the program: a Scanner initialises SANE when
// it is made and releases it when it goes, so a press of a scanner button holds SANE only
// while it needs it. A picture from a file needs none of this.

#include <QImage>
#include <QList>
#include <QString>

#include <atomic>
#include <mutex>

class QWidget;

namespace zz {

struct ScanDevice
{
    QString name;    // what sane_open takes
    QString vendor;
    QString model;
    QString type;
    QString label() const;
};

struct ScanOutcome
{
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Failed;
    QImage image;      // Done only
    QString error;     // Failed only: what went wrong, with SANE's status text
};

class Scanner
{
public:
    Scanner();   // sane_init
    ~Scanner();  // sane_exit
    Scanner(const Scanner &) = delete;
    Scanner &operator=(const Scanner &) = delete;

    bool ready() const { return m_ready; }
    QString error() const { return m_error; }

    // The devices SANE finds; empty (and *error set) when it cannot list them.
    QList<ScanDevice> devices(QString *error = nullptr);

    // One scan of the device, in colour where the device offers it. Blocks: run it off the
    // user-interface thread. cancel() from any thread ends it as Cancelled.
    ScanOutcome scan(const QString &device);
    void cancel();

private:
    bool m_ready = false;
    QString m_error;
    std::mutex m_mutex;           // guards m_handle against cancel() from another thread
    void *m_handle = nullptr;
    std::atomic<bool> m_cancelled{false};
};

// Runs the scan on a worker thread behind a small modal dialog with "Cancelar".
ScanOutcome scanWithDialog(QWidget *parent, Scanner &scanner, const QString &device);

// The device the user chose ("Sel.Scan"), kept in the user's own settings; empty when none.
QString chosenScanner();
void setChosenScanner(const QString &device);

// Which device a scan uses: the chosen one when SANE still lists it, else the first.
// Empty when there is none.
QString scannerToUse(const QList<ScanDevice> &devices, const QString &chosen);

inline const QString kMsgNoScanner = QStringLiteral("Nenhum digitalizador encontrado");

} // namespace zz
