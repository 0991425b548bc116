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

} // namespace zz
