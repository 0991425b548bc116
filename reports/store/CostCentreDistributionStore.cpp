/*
 * Reads what spreading a selection's receipts over the cost centres needs into one
 * DistributionInput, and stores the finished rows under the user. The lookups must be read first:
 * readDistributionReceipts sizes its containers by the employees already in the struct. The
 * receipts then come in two passes, heads and lines, joined in memory by receipt number. Writing
 * first makes sure that both work tables have their user key, because the old rows are replaced by
 * user.
 */
#include "reports/store/CostCentreDistributionStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "platform/Error.h"

#include <QSqlQuery>

#include <algorithm>

namespace zz::reports {

namespace {

const QString kMas = QStringLiteral("CCUSTOMAS");
const QString kDet = QStringLiteral("CCUSTODET");

// A NULL column gives an empty string. Nothing is trimmed here, so callers trim where padding
// would matter.
QString text(const QSqlQuery &q, int i) { return q.value(i).toString(); }

} // namespace

void ensureCostCentreTables(Database &company) { ensureUserTables(company, {kMas, kDet}); }

DistributionInput readDistributionLookups(Database &db, const ReceiptSelection &s)
{
    using Employee = DistributionInput::Employee;
    using Centre = DistributionInput::Centre;
    using Trans = DistributionInput::Trans;
    using Regime = DistributionInput::Regime;
    DistributionInput l;
    {
        // When the year has no such row, the three codes keep the 0 they start with.
        QSqlQuery q = db.query(
            QStringLiteral("SELECT VENCBASE, ESTAGIO, VENCESTRG FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {s.year});
        if (q.next()) {
            l.vencBase = q.value(0).toInt();
            l.estagio = q.value(1).toInt();
            l.vencEstrg = q.value(2).toInt();
        }
    }
    {
        // Sized once: growing a table of ten thousand employees rehashes it a dozen times.
        l.employees.reserve(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM FUNC WHERE ESTABEL = ?"), {s.establishment}).toInt());
        // The hash key is CODIGO alone, so the condition on ESTABEL is what keeps equal numbers of
        // two establishments apart. SITEMPRESA is read three ways: whether it is filled, as a
        // number and as text, so that a NULL can be told from a stored 0.
        NativeQuery q(
            db, QStringLiteral("SELECT CODIGO, CCUSTO, SITEMPRESA, CXAPREV, TIPOFUNC FROM FUNC WHERE ESTABEL = ?"),
            {s.establishment});
        while (q.next())
            l.employees.insert(q.intValue(0),
                               Employee{q.text(1), !q.isNull(2), q.intValue(2), q.text(2), q.intValue(3), q.text(4)});
    }
    {
        // Only the codes are kept: the set answers whether a situation exists, not what it is
        // called.
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO FROM SQSSALSTANDARD.SITEMPR"));
        while (q.next())
            l.situations.insert(q.value(0).toInt());
    }
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, DESIGN, INTERFACE FROM CCUSTO WHERE ANO = ?"), {s.year});
        // Counted up before use, so the first centre gets 1 and the second 2, and 0 stays free for
        // the totals. The query has no ORDER BY: the numbers tell centres apart but promise no
        // order by code.
        quint32 index = 0;
        while (q.next())
            l.centres.insert(centreKey(text(q, 0)),
                             Centre{text(q, 0).trimmed(), text(q, 1), ++index, text(q, 2).trimmed()});
    }
    {
        // TIPO and DESIGNACAO are kept as stored while the last three texts are trimmed, so a
        // comparison with tipo also sees any padding the column has.
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, TIPO, CALCULO, DESIGNACAO, AGRUPATRANS, CONTABCRE, "
                                              "MAPCXA_SN FROM SQSSALSTANDARD.TRANS"));
        while (q.next())
            l.transactions.insert(q.value(0).toInt(),
                                  Trans{text(q, 1), q.value(2).toInt(), text(q, 3), text(q, 4).trimmed(),
                                        text(q, 5).trimmed(), text(q, 6).trimmed()});
    }
    {
        // A NULL rate reads as 0.
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, DESIGNACAO, PRCDESCEMPR FROM SQSSALSTANDARD.CAIXAPREV"));
        while (q.next())
            l.regimes.insert(q.value(0).toInt(), Regime{text(q, 1), q.value(2).toDouble()});
    }
    return l;
}

// Adds to the receipts of `l` without emptying them first, so it expects an input that holds none
// yet.
void readDistributionReceipts(Database &company, const ReceiptSelection &selection, DistributionInput &l)
{
    using Receipt = DistributionInput::Receipt;
    std::vector<Receipt> &receipts = l.receipts;
    // One filter serves both queries below, which is why both name RECIBOMAS as M. With different
    // conditions, lines would arrive for receipts that were never read.
    const ReceiptFilter f = receiptFilter(selection);
    // The kind repeats on every receipt: one shared copy of each.
    SharedTexts kinds;
    // The receipts in the run's order, then their lines unsorted: the engine sorts ten
    // thousand receipts instead of sixty thousand joined rows, and each receipt's few lines
    // (one per transaction) are put in transaction order here.
    QHash<int, size_t> indexOf;
    // A receipt an employee is the common month: room for that many made once.
    receipts.reserve(static_cast<size_t>(l.employees.size()));
    indexOf.reserve(l.employees.size());
    {
        NativeQuery q(company,
                      QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.TIPOFUNC, M.CAIXA, M.CAIXAINCID, M.IRS, "
                                     "M.IRS_EXTRA, M.SINDICATO FROM RECIBOMAS M "
                                     "WHERE %1 ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO, M.RECNRO")
                          .arg(f.where),
                      f.params);
        while (q.next()) {
            const int recnro = q.intValue(0);
            // The size before the receipt is added is the place it will take: 0 for the first, 1
            // for the second. A place stays right if the vector outgrows its reserve, where a
            // pointer would not.
            indexOf.insert(recnro, receipts.size());
            Receipt &rc = receipts.emplace_back();
            rc.recnro = recnro;
            rc.employee = q.intValue(1);
            rc.kind = kinds(q.utf8(2));
            rc.caixa = q.doubleValue(3);
            rc.incidence = q.doubleValue(4);
            rc.irs = q.doubleValue(5);
            rc.irsExtra = q.doubleValue(6);
            rc.union_ = q.doubleValue(7);
        }
    }
    NativeQuery q(company,
                  QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.ABONO, D.DESCONTO FROM RECIBOMAS M "
                                 "JOIN RECIBODET D ON D.RECNRO = M.RECNRO WHERE %1")
                      .arg(f.where),
                  f.params);
    // Made only after the last receipt is in, since it hands out pointers into the vector and a
    // later addition could move the elements.
    EntryOfRow<Receipt> receiptOf(indexOf, receipts);
    while (q.next()) {
        Receipt *rc = receiptOf(q.intValue(0));
        // A line whose receipt is not in the list, or which has no transaction number, is left
        // out.
        if (!rc || q.isNull(1))
            continue;
        // Room is made at the first line, so a receipt without lines allocates nothing.
        if (rc->lines.empty())
            rc->lines.reserve(8);
        rc->lines.push_back({q.intValue(1), q.doubleValue(2), q.doubleValue(3)});
    }
    // Lines read as 30, 5, 12 end as 5, 12, 30. Only the transaction number is compared and
    // std::sort does not keep the order of equals, so the result is settled only while a receipt
    // has one line per transaction.
    for (Receipt &each : receipts)
        std::sort(each.lines.begin(), each.lines.end(),
                  [](const Receipt::Line &a, const Receipt::Line &b) { return a.trsnro < b.trsnro; });
}

void writeDistribution(Database &company, const QString &user, const std::vector<WorkRows> &tables)
{
    ensureCostCentreTables(company);
    replaceUserRows(company, user, tables);
}

} // namespace zz::reports
