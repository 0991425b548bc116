/*
 * Supplies the history's column list and judges two typed inputs, a month and a confirmation.
 */
#include "employees/core/HistoryRules.h"

#include "platform/NumberText.h"

namespace zz::employees {

QList<QPair<QString, QString>> historyColumnTitles()
{
    return {{QStringLiteral("ANO"), QStringLiteral("Ano")},
            {QStringLiteral("ESTABEL"), QStringLiteral("Est.Nº")},
            {QStringLiteral("CODIGO"), QStringLiteral("Func.Nº")},
            {QStringLiteral("VALOR"), QStringLiteral("Valor")},
            {QStringLiteral("CATDESIGN"), QStringLiteral("Categoria")}};
}

bool validTrainingMonth(const QString &text)
{
    const std::optional<qint64> n = NumberText::toWhole(text.trimmed());
    // The parse result is tested before it is read; "13" parses but falls outside the range.
    return n && *n >= 1 && *n <= 12;
}

std::optional<bool> confirmAnswer(const QString &text)
{
    if (text == QLatin1String("S"))
        return true;
    if (text == QLatin1String("N"))
        return false;
    // Unlike false, this means nothing was decided, so callers must test for a value first.
    return std::nullopt;
}

} // namespace zz::employees
