/*
 * Walks the receipts of one year and hands each, with its detail lines, to a visitor. Two queries
 * share one filter, its bound values and one order: the first loads the receipts into memory, the
 * second streams the lines, and a single forward pass pairs them by receipt number. The visitor
 * can end the walk by returning false.
 */
#include "legalmaps/YearReceipts.h"

#include "data/Database.h"
#include "platform/Format.h"

namespace zz::legalmaps {

void forEachYearReceipt(Database &company, const QString &year, const QString &where, const QVariantList &values,
                        const std::function<bool(const YearReceipt &, const std::vector<YearReceiptLine> &)> &visit,
                        const std::function<void(int percent)> &progress)
{
    // The text of where goes behind the AND as it stands, so a condition with OR at its top level
    // needs its own parentheses.
    const QString filter = QStringLiteral("M.ANO = ?") + (where.isEmpty() ? QString() : QStringLiteral(" AND ") + where);
    // The year's placeholder comes first in the filter, so its value is bound before those of
    // where.
    QVariantList bound{year};
    bound << values;
    // RECNRO ends the order so that receipts of the same date, establishment and employee do not
    // mix their lines.
    const QString order = QStringLiteral("M.DATA, M.ESTNRO, M.FUNCNRO, M.RECNRO");

    std::vector<YearReceipt> receipts;
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT M.RECNRO, M.ESTNRO, M.FUNCNRO, M.MES, M.IRS, M.IRS_EXTRA, M.CAIXA, "
                                                   "M.SINDICATO, M.DATA, M.FECHADO FROM RECIBOMAS M WHERE %1 ORDER BY %2")
                                        .arg(filter, order),
                                    bound);
        while (q.next()) {
            YearReceipt r;
            r.recnro = q.value(0).toInt();
            r.estnro = q.value(1).toInt();
            r.funcnro = q.value(2).toInt();
            r.month = q.value(3).toInt();
            r.irs = q.value(4).toDouble();
            r.irsExtra = q.value(5).toDouble();
            r.caixa = q.value(6).toDouble();
            r.sindicato = q.value(7).toDouble();
            r.date = Format::toDateTime(q.value(8)).date();
            r.closed = q.value(9).toString() == QLatin1String("S");
            receipts.push_back(r);
        }
    }

    // The lines come in the receipts' own order, so one pass over both is enough.
    QSqlQuery q = company.query(QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.TIPO, D.IRS, D.ABONO, D.DESCONTO, D.VALNSUJEITO, "
                                               "D.VALOR_LIQUIDO FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO "
                                               "WHERE %1 ORDER BY %2, D.TRSNRO")
                                    .arg(filter, order),
                                bound);
    bool pending = q.next();
    std::vector<YearReceiptLine> lines;
    const size_t total = receipts.size();
    int lastPercent = -1;
    for (size_t i = 0; i < total; ++i) {
        const YearReceipt &r = receipts[i];
        lines.clear();
        // A receipt without lines fails this test at once and is visited with an empty list. The
        // pass skips no line, so both queries must select the same receipts in the same order.
        while (pending && q.value(0).toInt() == r.recnro) {
            lines.push_back({q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(), q.value(4).toDouble(),
                             q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble()});
            pending = q.next();
        }
        if (!visit(r, lines))
            break;
        if (progress) {
            // Of 1000 receipts the first nine give 0 percent, reported once because lastPercent
            // starts at -1.
            const int percent = static_cast<int>((i + 1) * 100 / total);
            if (percent != lastPercent)
                progress(lastPercent = percent);
        }
    }
    q.finish();
}

} // namespace zz::legalmaps
