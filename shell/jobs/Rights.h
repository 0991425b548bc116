#pragma once

#include "shell/core/RightsRules.h"

namespace zz {

// The shared per-form rights look-up: sets the session's current chapter and returns
// the flags the form asks for, each "N" when the user has no row.
RightsFlags ReadAcessosUtil(const QString &chapter, const QString &program, const QStringList &flags);
// The same against an explicit look-up (the main window and tests).
RightsFlags ReadAcessosUtil(const RightsLookup &lookup, const QString &chapter, const QString &program,
                            const QStringList &flags);

// The session's look-up over the rights rows read at session start.
void setSessionRightsLookup(RightsLookup lookup);
const RightsLookup &sessionRightsLookup();

// True when a row allows access: any ACEDER but "N"; no row denies.
bool accessAllowed(const RightsLookup &lookup, const QString &chapter, const QString &program);

// The transactions form ("TAB019") opened from another form (movement entry, an employee's
// fixed transactions): built, and open to the session's user as the menu would open it.
bool transactionsFormAllowed();

// The main window's readers, in order: each command governed by a rights row mapped
// to whether the user may run it. Leaves the session's current chapter at the last.
QHash<QString, bool> readMainWindowRights(const RightsLookup &lookup);

} // namespace zz
