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
    return why.isEmpty() ? why : QStringLiteral("O ficheiro %1 %2").arg(path, why);
}

void refuseHeldFile(const QString &path)
{
    if (const QString refusal = heldFileRefusal(path); !refusal.isEmpty())
        throw Error(refusal + QStringLiteral(": escolha outro ficheiro."));
}

} // namespace zz
