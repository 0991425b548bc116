#include "legalmaps/store/YearReceiptsStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/ReadSnapshot.h"
#include "platform/Error.h"

#include <QHash>

#include <optional>

namespace zz::legalmaps {

namespace {

// Each receipt with its lines, read from `q`. A line goes to its receipt by number, and a line
// of a receipt the first read did not see is left out wherever it stands. The lines come in
// the receipts' order, so a receipt is whole once a line of a later one comes; a line of a
// receipt already handed over means the two reads disagree, and the run stops rather than
// leave it out.
template <class Query>
void visitReceipts(Query &q, const std::vector<YearReceipt> &receipts,
                   const std::function<bool(const YearReceipt &, const std::vector<YearReceiptLine> &)> &visit,
                   const std::function<void(int percent)> &progress)
{
    SharedTexts texts;
    const size_t total = receipts.size();
    QHash<int, size_t> positionOf;
    positionOf.reserve(static_cast<qsizetype>(total));
    for (size_t i = 0; i < total; ++i)
        positionOf.insert(receipts[i].recnro, i);
    bool pending = q.next();
    int pendingNumber = 0;
    std::optional<size_t> pendingAt; // the position of the pending line's receipt
    const auto place = [&] {
        pendingNumber = q.intValue(0);
        const auto at = positionOf.constFind(pendingNumber);
        pendingAt = at == positionOf.cend() ? std::nullopt : std::optional<size_t>(*at);
    };
    if (pending)
        place();
    std::vector<YearReceiptLine> lines;
    int lastPercent = -1;
    for (size_t i = 0; i < total; ++i) {
        const YearReceipt &r = receipts[i];
        lines.clear();
        while (pending) {
            if (pendingAt) {
                if (*pendingAt > i)
                    break;
                if (*pendingAt < i)
                    throw Error(QStringLiteral("As linhas do recibo %1 mudaram de ordem durante a leitura; "
                                               "repita o processamento")
                                    .arg(pendingNumber));
                lines.push_back({q.intValue(1), texts(q.utf8(2)), texts(q.utf8(3)), Money::amountOf(q.doubleValue(4)),
                                 Money::amountOf(q.doubleValue(5)), Money::amountOf(q.doubleValue(6)),
                                 Money::amountOf(q.doubleValue(7))});
            }
            pending = q.next();
            if (pending && q.intValue(0) != pendingNumber)
                place();
        }
        if (!visit(r, lines))
            break;
        if (progress) {
            const int percent = static_cast<int>((i + 1) * 100 / total);
            if (percent != lastPercent)
                progress(lastPercent = percent);
        }
    }
}

} // namespace

void forEachYearReceipt(Database &company, const QString &year, const QString &where, const QVariantList &values,
                        const std::function<bool(const YearReceipt &, const std::vector<YearReceiptLine> &)> &visit,
                        const std::function<void(int percent)> &progress)
{
    const QString filter =
        QStringLiteral("M.ANO = ?") + (where.isEmpty() ? QString() : QStringLiteral(" AND ") + where);
    QVariantList bound{year};
    bound << values;
    const QString order = QStringLiteral("M.DATA, M.ESTNRO, M.FUNCNRO, M.RECNRO");

    // Both reads in one snapshot: a receipt another clerk writes meanwhile is in both or in
    // neither. On PostgreSQL a year's lines come in batches through a cursor of a second
    // session (held whole, a large company's result takes a hundred megabytes), which reads in
    // the same snapshot; it connects while the receipts are read. Inside the caller's own
    // transaction, whose rows only his session sees, the lines are read there.
    ReadSnapshot snapshot(company);
    std::optional<PgSession> session;
    if (pgHandle(company) && snapshot.isOpen())
        session.emplace(company);

    // Read straight from the engine: a year of a large company is a hundred thousand
    // receipts and their lines.
    std::vector<YearReceipt> receipts;
    {
        NativeQuery q(company,
                      QStringLiteral("SELECT M.RECNRO, M.ESTNRO, M.FUNCNRO, M.MES, M.IRS, M.IRS_EXTRA, M.CAIXA, "
                                     "M.SINDICATO, M.DATA, M.FECHADO FROM RECIBOMAS M WHERE %1 ORDER BY %2")
                          .arg(filter, order),
                      bound);
        while (q.next()) {
            YearReceipt r;
            r.recnro = q.intValue(0);
            r.estnro = q.intValue(1);
            r.funcnro = q.intValue(2);
            r.month = q.intValue(3);
            r.irs = Money::amountOf(q.doubleValue(4));
            r.irsExtra = Money::amountOf(q.doubleValue(5));
            r.caixa = Money::amountOf(q.doubleValue(6));
            r.sindicato = Money::amountOf(q.doubleValue(7));
            r.date = q.date(8);
            r.closed = q.utf8(9) == QByteArrayView("S");
            receipts.push_back(r);
        }
    }

    const QString linesSql =
        QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.TIPO, D.IRS, D.ABONO, D.DESCONTO, D.VALNSUJEITO, "
                       "D.VALOR_LIQUIDO FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                       "WHERE %1 ORDER BY %2, D.TRSNRO")
            .arg(filter, order);
    if (session) {
        PgBatchedQuery q(*session, company, linesSql, bound, 16384);
        visitReceipts(q, receipts, visit, progress);
    } else {
        NativeQuery q(company, linesSql, bound);
        visitReceipts(q, receipts, visit, progress);
    }
}

} // namespace zz::legalmaps
