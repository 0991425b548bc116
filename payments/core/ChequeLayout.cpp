#include "payments/core/ChequeLayout.h"

namespace zz::payments {

QString checkNextCheque(const QString &text)
{
    if (text.trimmed().size() > 9)
        return QStringLiteral("Não pode exceder os 9 números ...");
    return QString();
}

QList<ChequeSheet> layoutSheets(const QList<int> &recNros, const QString &startPosition)
{
    QList<ChequeSheet> sheets;
    ChequeSheet cur;
    int position = 0;
    int sheet = 0;
    for (int rec : recNros) {
        if (sheet == 0)
            sheet = 1;
        ++position;
        cur.pagNro = sheet;
        cur.aviso[static_cast<std::size_t>(position - 1)] = rec;
        // A partly used first sheet: its free slots come first on the paper.
        if (sheet == 1
            && ((position == 1 && startPosition == QLatin1String("3"))
                || (position == 2 && startPosition == QLatin1String("2"))))
            position = 3;
        if (position == 3) {
            sheets << cur;
            cur = ChequeSheet{};
            position = 0;
            ++sheet;
        }
    }
    if (position > 0)
        sheets << cur;
    return sheets;
}

} // namespace zz::payments
