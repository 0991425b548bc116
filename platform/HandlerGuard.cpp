#include "platform/HandlerGuard.h"

#include "platform/Error.h"
#include "platform/HeldFiles.h"
#include "platform/Log.h"
#include "platform/MessageBoxes.h"
#include "platform/Messages.h"
#include "platform/guard/OpenGuard.h"

#include <QLocale>

#include <cstdio>
#include <exception>

namespace zz {

namespace {
// A failure the program did not foresee: the clerk reads what to do, the log keeps what it was.
void unexpected(const char *what)
{
    qCCritical(lcPlatform) << "unexpected failure in a window handler:" << what;
    Messages::error(QStringLiteral(
        "Ocorreu um erro inesperado; a operação não terminou. O pormenor ficou no registo do programa."));
}
} // namespace

bool guarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const Error &e) {
        Messages::error(e.message());
    } catch (const std::exception &e) {
        unexpected(e.what());
    } catch (...) {
        unexpected("unknown exception");
    }
    return false;
}

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // Qt's number and date inputs (the print dialog's sizes and margins) write as Portugal does,
    // whatever the machine's language; the program's own files never take the default locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    Messages::installMessageBoxes();
}

bool fileGuardStands() { return fileGuardStands(zz_guard_failure()); }

bool fileGuardStands(int failure)
{
    const QString why = fileGuardFailure(failure);
    if (why.isEmpty())
        return true;
    qCCritical(lcPlatform) << "SQLite's files cannot be guarded, reason" << failure;
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    Messages::error(why);
    return false;
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    bool result = false;
    guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace zz
