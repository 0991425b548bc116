#pragma once

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QWidget>
#include <QtConcurrent>

#include <exception>
#include <optional>

namespace zz {

// Runs `work` on a worker thread while the window's thread goes on painting and handling
// events; `window` (when given) takes no input meanwhile. Gives back the work's result, or
// throws what it threw.
template <typename Work>
auto runOffThread(QWidget *window, Work work) -> decltype(work())
{
    using T = decltype(work());
    struct Outcome
    {
        std::optional<T> value;
        std::exception_ptr error;
    };
    QPointer<QWidget> guard(window);
    if (guard)
        guard->setEnabled(false);
    QFutureWatcher<Outcome> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run([work]() mutable {
        Outcome o;
        try {
            o.value.emplace(work());
        } catch (...) {
            o.error = std::current_exception();
        }
        return o;
    }));
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (guard)
        guard->setEnabled(true);
    Outcome o = watcher.result();
    if (o.error)
        std::rethrow_exception(o.error);
    return std::move(*o.value);
}

} // namespace zz
