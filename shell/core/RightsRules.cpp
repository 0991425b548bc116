/*
 * Reduces one rights row to just the flags the caller asked for.
 */
#include "shell/core/RightsRules.h"

namespace zz {

RightsFlags rightsFlagsOf(const RightsLookup &lookup, const QString &application, const QString &chapter,
                          const QString &program, const QString &user, const QStringList &flags)
{
    RightsFlags row;
    // lookup is tested first because calling an empty std::function throws.
    const bool found = lookup && lookup(application, chapter, program, user, &row);
    RightsFlags out;
    for (const QString &f : flags)
        out.insert(f, found ? row.value(f) : QStringLiteral("N"));
    return out;
}

} // namespace zz
