#pragma once

#include <QApplication>

#include <functional>

namespace zz {

// Runs one handler of a window (its set-up, an activation, a button, a grid's signal, its
// close): an Error that escapes becomes its message, anything else a message and a log
// line, and the window goes on, usable and closable. Nothing may leave a handler through
// Qt's event dispatch. True when the handler ran to its end.
bool guarded(const std::function<void()> &handler);

// The application both programs (and the window tests) run: every event a window handles
// goes through the same guard, so a handler that no form wrapped still ends in a message.
// It makes message boxes the way messages are shown, and Portugal's the default locale.
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The programs' first step once their application exists, before any database opens: true when
// the guard over SQLite's files stands (platform/HeldFiles.h, fileGuardFailure of `failure`,
// the process's own by default). Otherwise the clerk is told why, in a message and on the
// standard error, and the program ends with a failure.
bool fileGuardStands();
bool fileGuardStands(int failure);

} // namespace zz
