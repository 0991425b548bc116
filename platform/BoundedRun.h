#pragma once

#include "platform/ReadLimits.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace zz {

// Runs `work` in a child process with the limits' memory (address space on top of what the
// child starts with) and time, and gives back the bytes it returned. Meant for libraries that
// read outside files and are not safe against a crafted one: whatever they do, the program
// goes on. A zz::Error thrown by the work comes back as the same error; a crash, a limit
// passed or a child that cannot start is a zz::Error "<refusal> (<cause>)." that is logged.
// The caller's thread waits; windows call it through runOffThread.
QByteArray runBounded(const QString &refusal, const ReadLimits &limits, const std::function<QByteArray()> &work);

} // namespace zz
