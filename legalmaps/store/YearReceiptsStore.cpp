#include "legalmaps/store/YearReceiptsStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"

namespace zz::legalmaps {

namespace {

// Each receipt with its lines, read from `q` as they come in the receipts' order.
template <class Query>
void visitReceipts(Query &q, const std::vector<YearReceipt> &receipts,
                   const std::function<bool(const YearReceipt &, const std::vector<YearReceiptLine> &)> &visit,
                   const std::function<void(int percent)> &progress)
{
    SharedTexts texts;
    bool pending = q.next();
    std::vector<YearReceiptLine> lines;
    const size_t total = receipts.size();
    int lastPercent = -1;
    for (size_t i = 0; i < total; ++i) {
        const YearReceipt &r = receipts[i];
        lines.clear();
        while (pending && q.intValue(0) == r.recnro) {
            lines.push_back({q.intValue(1), texts(q.utf8(2)), texts(q.utf8(3)), Money::amountOf(q.doubleValue(4)),
                             Money::amountOf(q.doubleValue(5)), Money::amountOf(q.doubleValue(6)),
                             Money::amountOf(q.doubleValue(7))});
            pending = q.next();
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

    // The lines come in the receipts' own order, so one pass over both is enough.
    const QString linesSql =
        QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.TIPO, D.IRS, D.ABONO, D.DESCONTO, D.VALNSUJEITO, "
                       "D.VALOR_LIQUIDO FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                       "WHERE %1 ORDER BY %2, D.TRSNRO")
            .arg(filter, order);
    // On PostgreSQL a year's lines come in batches through a cursor of a second session: held
    // whole, a large company's result takes a hundred megabytes. Rows the caller has not
    // committed are only seen by his own session: inside his transaction they are read there.
    if (pgHandle(company) && !company.inTransaction()) {
        PgSession session(company);
        PgBatchedQuery q(session, company, linesSql, bound, 16384);
        visitReceipts(q, receipts, visit, progress);
    } else {
        NativeQuery q(company, linesSql, bound);
        visitReceipts(q, receipts, visit, progress);
    }
}

} // namespace zz::legalmaps
