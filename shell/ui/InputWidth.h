#pragma once

#include <QString>

class QLineEdit;

namespace zz {

// Keeps `edit` at least as wide as it must be to show `widest` whole, with its frame, its text
// margins and the room a line edit keeps around its text: a layout short of room then scrolls
// or grows the window rather than cutting a date, a number or a time in its input.
void keepRoomFor(QLineEdit *edit, const QString &widest);

} // namespace zz
