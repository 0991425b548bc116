#pragma once

#include <QString>

namespace zz {

// The application title: it names the program to the desktop (application name, task
// list) and heads its message boxes.
inline const QString kApplicationTitle = QStringLiteral("Velquarisen, Lumarvia");

// What the program sets before its first window: the application title, kept out of
// the windows' captions (no display name, so Qt adds nothing to "Lumarvia"), and Qt's
// own texts in European Portuguese. A missing translation leaves Qt's English texts
// for what the program does not translate itself, and says nothing.
void setUpApplication();

} // namespace zz
