#pragma once

class QWidget;

namespace zz::Messages {

// Makes message boxes the program's way to show messages (platform/Messages.h): the
// programs' application does it when it starts.
void installMessageBoxes();

// The window a message box belongs to: the modal dialog in front, else the active
// window, so the message shows over the dialog that raised it.
QWidget *parentWindow();

} // namespace zz::Messages
