#pragma once

class QEvent;
class QObject;

namespace zz {

// True for a focus change a window's field handlers react to: the clerk entering or leaving a
// control inside its window. Not the change a window's activation or a pop-up menu makes, nor
// the focus going over to another window (a window opened from this one taking it before the
// activation does).
bool focusMovesWithin(QObject *watched, QEvent *event);

} // namespace zz
