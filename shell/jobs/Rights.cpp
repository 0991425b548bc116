/*
 * Answers what the session's user may do, through one look-up held for the whole process. Each
 * check ends in rightsFlagsOf, with application and user taken from the session. While the held
 * look-up is empty, before setSessionRightsLookup or after it is given {}, checks through it deny.
 */
#include "shell/jobs/Rights.h"

#include "data/Session.h"
#include "shell/core/CommandRegistry.h"
#include "shell/core/MenuDefinition.h"

namespace zz {

namespace {
RightsLookup &sessionLookup()
{
    static RightsLookup lookup;
    return lookup;
}
} // namespace

void setSessionRightsLookup(RightsLookup lookup) { sessionLookup() = std::move(lookup); }
const RightsLookup &sessionRightsLookup() { return sessionLookup(); }

RightsFlags ReadAcessosUtil(const RightsLookup &lookup, const QString &chapter, const QString &program,
                            const QStringList &flags)
{
    Session &s = session();
    // Set even when no row is found, so each check leaves its chapter behind.
    s.CapituloActual = chapter;
    return rightsFlagsOf(lookup, s.AplicacaoActual, chapter, program, s.UtilActual, flags);
}

RightsFlags ReadAcessosUtil(const QString &chapter, const QString &program, const QStringList &flags)
{
    return ReadAcessosUtil(sessionLookup(), chapter, program, flags);
}

bool accessAllowed(const RightsLookup &lookup, const QString &chapter, const QString &program)
{
    const RightsFlags f = ReadAcessosUtil(lookup, chapter, program, {QStringLiteral("ACEDER")});
    return f.value(QStringLiteral("ACEDER")) != QLatin1String("N");
}

bool transactionsFormAllowed()
{
    // Without TAB019 registered, && stops here and the session's chapter stays unchanged.
    return CommandRegistry::instance().has(QStringLiteral("TAB019"))
           && accessAllowed(sessionRightsLookup(), QStringLiteral("Tabelas"), QStringLiteral("Transaccoes"));
}

QHash<QString, bool> readMainWindowRights(const RightsLookup &lookup)
{
    QHash<QString, bool> allowed;
    for (const RightsReader &reader : rightsReaders()) {
        for (const ReaderStep &step : reader.steps) {
            const bool ok = accessAllowed(lookup, step.chapter, step.program);
            // A command listed under two steps keeps the later answer, since insert replaces.
            for (const QString &command : step.commands)
                allowed.insert(command, ok);
        }
    }
    return allowed;
}

} // namespace zz
