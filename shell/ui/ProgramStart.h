#pragma once

#include "shell/ui/SessionHooks.h"

#include <functional>

class QApplication;

namespace zz {

// What a program brings to the shell's start: its commands, the dialogs it creates
// once, the seams of its session start.
struct ProgramParts
{
    std::function<void()> registerCommands;
    std::function<void()> createSharedDialogs;
    SessionStart::Hooks hooks = defaultSessionHooks();
};

// The program body once the application object exists: splash, title, main window,
// the session start on the first activation, the message loop. Returns the exit
// status: 1 when a set-up error ended the program, also when it came before the
// message loop ran or with no window manager to close the window.
int runProgram(QApplication &app, const ProgramParts &parts);

} // namespace zz
