/*
 * Tells whether a coded parameter text can be kept, by exact comparison and with no trimming, and
 * words the notice for a row left unwritten. An empty result means accepted.
 */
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
    // Unlike the other two checks, empty passes here.
    return text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("1") ? QString() : kMsgRelCliente;
}

QString rowNotWritten(const QString &table, const QString &year)
{
    // Table names match in any case; a name that is neither of these two gets the general
    // parameters wording.
    if (table.compare(QLatin1String("PARGEROBS"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("O Logotipo de %1 não foi gravado.").arg(year);
    if (table.compare(QLatin1String("EMPRESAQP"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Os Dados da Empresa (Q.P.) não foram gravados.");
    return QStringLiteral("Os Parâmetros Gerais de %1 não foram gravados.").arg(year);
}

} // namespace zz::tables
