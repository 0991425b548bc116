/*
 * Gives cheque receipts their numbers and their places on the sheets, working on values alone.
 * numberReceipts keeps the receipts with money to pay, and its laid list has the form layoutSheets
 * takes to fill the sheets.
 */
#include "payments/core/ChequeLayout.h"

namespace zz::payments {

QString checkNextCheque(const QString &text)
{
    // Only the length without outer blanks is tested; letters pass, and so does an empty text.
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
        // Start "2" with receipts 11, 12 and 13 gives sheet 1 {11, 12, 0} and sheet 2 {13, 0, 0};
        // 0 is an unused slot.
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

QString missingPayee(const std::vector<ChequeReceipt> &receipts)
{
    for (const ChequeReceipt &r : receipts)
        if (!r.found)
            return QStringLiteral("Funcionário Inexistente ") + QString::number(r.funcNro);
    return QString();
}

ChequeNumbers numberReceipts(const std::vector<ChequeReceipt> &receipts, qint64 first, const Progress &progress)
{
    ChequeNumbers out;
    out.next = first;
    PercentSteps percent(progress, static_cast<int>(receipts.size()));
    int done = 0;
    for (const ChequeReceipt &r : receipts) {
        // The test is on the rounded net, so one that rounds to 0 takes neither number nor slot.
        // From first 100, nets 50, 0 and 20 give numbers 100 and 101, and next is 102.
        if (Money::roundCents(r.net) > 0) {
            if (out.next > 0) {
                out.stamps.push_back({r.recNro, out.next});
                ++out.next;
            }
            out.laid << r.recNro;
        }
        percent.step(++done);
    }
    return out;
}

} // namespace zz::payments
