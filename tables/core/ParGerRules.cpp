#include "tables/core/ParGerRules.h"

namespace zz::tables {

QString checkModRecibo(const QString &text)
{
    return text == QLatin1String("1") || text == QLatin1String("2") || text == QLatin1String("3") ? QString()
                                                                                                  : kMsgModRecibo;
}

QString checkContab(const QString &text)
{
    return text == QLatin1String("S") || text == QLatin1String("N") ? QString() : kMsgContab;
}

QString checkRelCliente(const QString &text)
{
    return text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("1") ? QString() : kMsgRelCliente;
}

} // namespace zz::tables
