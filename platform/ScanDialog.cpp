/*
 * Starts the scan on a pool thread and keeps the caller in a modal event loop until it ends,
 * passing the cancel button on to the scanner.
 */
#include "platform/ScanDialog.h"

#include <QFutureWatcher>
#include <QProgressDialog>
#include <QtConcurrent/QtConcurrentRun>

namespace zz {

ScanOutcome scanWithDialog(QWidget *parent, Scanner &scanner, const QString &device)
{
    QProgressDialog dialog(QStringLiteral("A digitalizar, aguarde por favor ..."), QStringLiteral("Cancelar"), 0, 0,
                           parent);
    dialog.setWindowTitle(QStringLiteral("Digitalizar"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    QFutureWatcher<ScanOutcome> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &dialog, &QProgressDialog::accept);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&scanner] { scanner.cancel(); });
    watcher.setFuture(QtConcurrent::run([&scanner, device] { return scanner.scan(device); }));
    if (!watcher.isFinished())
        dialog.exec();
    // Cancelling closes the dialog at once, while the worker still uses scanner; it must end
    // before this function returns.
    watcher.waitForFinished();
    return watcher.result();
}

} // namespace zz
