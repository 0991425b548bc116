#pragma once

class QAbstractButton;
class QEvent;
class QObject;

namespace zz {

// True for a focus change a window's field handlers react to: the clerk entering or leaving a
// control inside its window. Not the change a window's activation or a pop-up menu makes, nor
// the focus going over to another window (a window opened from this one taking it before the
// activation does), nor a click on the window's way out (see markWayOut).
bool focusMovesWithin(QObject *watched, QEvent *event);

// Marks `button` as a way out of its window ("&Terminar", "&Sair", a dialog's "Cancelar"). Clicking
// it is no leaving of the field that has the focus: the field's exit check, which would put the
// focus back and swallow the click, does not run, and the window's own close decides (what it
// saves or asks on closing still happens). Should the window stay (the press released off the
// button, the close refused), the focus goes back to that field, so it is never left unchecked.
void markWayOut(QAbstractButton *button);
bool isWayOut(const QObject *control);

} // namespace zz
