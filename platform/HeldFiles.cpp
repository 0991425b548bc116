/*
 * Turns what the process's open guard knows into words for the clerk: whether SQLite holds a given
 * file, and whether the guard itself stands. An empty string means there is nothing to refuse, and
 * the refusals build on each other, from the bare reason to the full sentence to the thrown Error.
 * requireGuardedDatabase has to run after SQLite has opened the file, since it looks for that very
 * hold.
 */
#include "platform/HeldFiles.h"

#include "platform/Error.h"
#include "platform/guard/OpenGuard.h"

#include <QFile>

namespace zz {

bool heldOpenHere(const QString &path) { return zz_held_file(QFile::encodeName(path).constData()) != 0; }

QString heldFileReason(const QString &path)
{
    return heldOpenHere(path) ? QStringLiteral("é uma base de dados que o programa tem aberta") : QString();
}

QString heldFileRefusal(const QString &path)
{
    const QString why = heldFileReason(path);
    // The two-argument arg fills both places in one pass, so a path that itself contains "%2"
    // stays as it is.
    return why.isEmpty() ? why : QStringLiteral("O ficheiro %1 %2").arg(path, why);
}

void refuseHeldFile(const QString &path)
{
    if (const QString refusal = heldFileRefusal(path); !refusal.isEmpty())
        throw Error(refusal + QStringLiteral(": escolha outro ficheiro."));
}

QString fileGuardFailure() { return fileGuardFailure(zz_guard_failure()); }

QString fileGuardFailure(int failure)
{
    QString why;
    switch (failure) {
    case ZZ_GUARD_STANDS:
        return QString();
    case ZZ_GUARD_NO_UNIX_VFS:
        why = QStringLiteral("o SQLite carregado não tem o acesso a ficheiros do Unix");
        break;
    case ZZ_GUARD_NO_SYSTEM_CALLS:
        why = QStringLiteral("o SQLite carregado não deixa trocar as suas chamadas ao sistema");
        break;
    case ZZ_GUARD_CALL_REFUSED:
        why = QStringLiteral("o SQLite carregado recusou as chamadas ao sistema do programa");
        break;
    default:
        // A code without a case of its own still yields a refusal, with its number in the text for
        // support.
        why = QStringLiteral("a protecção falhou (%1)").arg(failure);
        break;
    }
    return QStringLiteral("O programa não pode proteger os ficheiros das bases de dados: %1. O programa não "
                          "trabalha assim; peça ao suporte que verifique a instalação.")
        .arg(why);
}

void requireGuardedDatabase(const QString &path)
{
    // Asked first, so that a guard that does not stand is reported with its own reason and not as
    // an unguarded SQLite.
    if (const QString failure = fileGuardFailure(); !failure.isEmpty())
        throw Error(failure);
    if (!heldOpenHere(path))
        throw Error(QStringLiteral("A base de dados %1 foi aberta por um SQLite que o programa não protege (embutido "
                                   "num módulo ou no próprio programa): outro acesso ao ficheiro libertaria os "
                                   "bloqueios que a protegem. O programa não trabalha assim; peça ao suporte que "
                                   "verifique a instalação.")
                        .arg(path));
}

} // namespace zz
