/*
 * Spreads the selected receipts over cost centres, with detail rows per centre and transaction and
 * master rows per centre, and repeats the postings on a company row of index 0. The read step
 * loads its input under one snapshot, passes the receipts through Distribution::post and returns
 * the rows with reachedEnd set if nothing stopped it. The write step stores rows only when that
 * flag is set. SAP totals gather alongside and reach the result through publish, after a stop as
 * well. Money stays in Money::Amount until tables() converts it.
 */
#include "reports/jobs/CostCentreDistribution.h"

#include "data/ReadSnapshot.h"
#include "payroll/core/RunMoney.h"
#include "platform/Money.h"
#include "reports/jobs/AccumulatedRows.h"
#include "reports/store/CostCentreDistributionStore.h"
#include "reports/store/ReceiptSelectionStore.h"
#include "tables/core/ReservedCodes.h"

namespace zz::reports {

namespace {

const QString kMas = QStringLiteral("CCUSTOMAS");
const QString kDet = QStringLiteral("CCUSTODET");

using Centre = DistributionInput::Centre;
using Receipt = DistributionInput::Receipt;
using Trans = DistributionInput::Trans;

// Accumulates one run. It keeps references to the selection, the input and the result, so these
// must outlive it, and the input's maps may be moved away only after the last post().
class Distribution
{
public:
    Distribution(const ReceiptSelection &s, DistributionVariant variant, const DistributionInput &l,
                 DistributionResult &r)
        : m_sel(s)
        , m_sap(variant == DistributionVariant::Sap)
        , m_l(l)
        , m_r(r)
        , m_det(kDet,
                {QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL"), QStringLiteral("CCUSTO"),
                 QStringLiteral("TRSNRO"), QStringLiteral("TRSDES"), QStringLiteral("TIPO"), QStringLiteral("VALOR"),
                 QStringLiteral("PERC"), QStringLiteral("CAIXAINCID")})
        , m_mas(kMas, {QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL"),
                       QStringLiteral("CCUSTO"), QStringLiteral("CCUSTODESIGN"), QStringLiteral("ABONOS"),
                       QStringLiteral("DESCONTOS"), QStringLiteral("OUTDEDUZ")})
    {
    }

    // False when the run stops (m_r.stop says why).
    bool post(const Receipt &rc);

    // The rows to write, the money made doubles: the lines' values are whole cents, the taxes
    // and incidences as the receipts hold them.
    std::vector<WorkRows> tables() const
    {
        // With false the four decimals are kept, so taxes are not rounded to cents here. PERC is
        // not listed because it holds a rate, not an amount.
        return {m_mas.toStored({mAbonos, mDescontos, mOutDeduz}, false), m_det.toStored({dValor, dIncid}, false)};
    }
    // The SAP totals into the result.
    void publish() const;

private:
    // Positions in the column lists given to the constructor; moving a column there means changing
    // these too.
    enum Det { dValor = 7, dPerc = 8, dIncid = 9 };
    enum Mas { mAbonos = 5, mDescontos = 6, mOutDeduz = 7 };

    // A note leaves the run going, unlike stop().
    void note(const Receipt &rc, const QString &what) { m_r.notes.push_back({rc.recnro, rc.employee, what}); }
    // Returns false so that post() and postLine() can record the message and leave in one
    // statement.
    bool stop(const QString &message)
    {
        m_r.stop = message;
        return false;
    }
    void line(const Centre &centre, int trsnro, const QString &designation, const QString &tipo, Money::Amount amount);
    // A line of the receipt posted under a transaction's row; a row of the taxes stops the run
    // (its amounts would join the tax's), naming the line.
    bool postLine(const Receipt &rc, const Receipt::Line &ln, const Centre &centre, int trsnro,
                  const QString &designation, const QString &tipo, Money::Amount amount)
    {
        // Tests the row posted to, not the line's own number: the two differ when a deduction goes
        // to the base transaction, and the message names both.
        if (tables::isReservedCode(trsnro))
            return stop(tables::reservedCodeOnReceipt(trsnro, payroll::employeeName(m_sel.establishment, rc.employee),
                                                      rc.recnro, ln.trsnro));
        line(centre, trsnro, designation, tipo, amount);
        return true;
    }
    void tax(const Centre &centre, int trsnro, const QString &designation, double amount, double rate,
             Money::Amount incidence);
    // A row of CCUSTODET by cost centre and transaction.
    static quint64 detKey(quint32 centre, int trsnro) { return (quint64(centre) << 32) | quint32(trsnro); }
    void totals(const Centre &centre, Money::Amount earnings, Money::Amount netted, Money::Amount other);
    // The four leading columns, which both tables share in this order.
    QVariantList keyOf(const QString &centre) const { return {m_sel.year, m_sel.month(), m_sel.establishment, centre}; }

    const ReceiptSelection &m_sel;
    bool m_sap;
    const DistributionInput &m_l;
    DistributionResult &m_r;
    // Index 0 is the company's key in both tables, so a centre read from the input must not carry
    // it.
    const Centre m_totais{kTotais, QStringLiteral("TOTAIS DA EMPRESA"), 0, {}};
    AccumulatedRows<quint64> m_det;
    AccumulatedRows<quint32> m_mas;
    // What the SAP variant keeps apart, summed here and handed to m_r.sap by publish().
    Money::Amount m_familySF = 0, m_familySN = 0, m_familyRT = 0, m_total171 = 0, m_commissions = 0, m_total311 = 0;
};

// Assigns instead of adding, so a repeated call would do no harm. The two account texts are not
// handled here, as post() writes them straight into the result.
void Distribution::publish() const
{
    m_r.sap.familySF = Money::toDouble(m_familySF);
    m_r.sap.familySN = Money::toDouble(m_familySN);
    m_r.sap.familyRT = Money::toDouble(m_familyRT);
    m_r.sap.total171 = Money::toDouble(m_total171);
    m_r.sap.commissions = Money::toDouble(m_commissions);
    m_r.sap.total311 = Money::toDouble(m_total311);
}

void Distribution::line(const Centre &centre, int trsnro, const QString &designation, const QString &tipo,
                        Money::Amount amount)
{
    // Rounded per line, while totals() receives the unrounded sums: a line of 10.004 adds 10.00 to
    // the detail and 10.004 to the master row.
    const Money::Amount value = Money::roundCents(amount);
    for (const Centre *cc : {&centre, &m_totais}) {
        const quint64 key = detKey(cc->index, trsnro);
        if (QVariantList *row = m_det.find(key)) {
            m_det.addAmount(*row, dValor, value);
            continue;
        }
        QVariantList fresh = keyOf(cc->code);
        // PERC and CAIXAINCID stay null, as only tax() fills them. The values must follow the
        // column list in number and order; add() checks the number alone.
        fresh << trsnro << designation.left(40) << tipo << qlonglong(value) << QVariant() << QVariant();
        m_det.add(key, std::move(fresh));
    }
}

void Distribution::tax(const Centre &centre, int trsnro, const QString &designation, double amount, double rate,
                       Money::Amount incidence)
{
    // A receipt without this tax adds no incidence either, so CAIXAINCID sums only the receipts on
    // which the tax was withheld.
    if (amount == 0)
        return;
    const Money::Amount value = Money::amountOf(amount);
    for (const Centre *cc : {&centre, &m_totais}) {
        const quint64 key = detKey(cc->index, trsnro);
        if (QVariantList *row = m_det.find(key)) {
            // Only amount and incidence grow; designation and rate remain those of the receipt
            // that created the row.
            m_det.addAmount(*row, dValor, value);
            m_det.addAmount(*row, dIncid, incidence);
            continue;
        }
        QVariantList fresh = keyOf(cc->code);
        // Type and rate are set here once; the amount is stored as a qlonglong because addAmount
        // reads it back as one.
        fresh << trsnro << designation.left(40) << QStringLiteral("D") << qlonglong(value) << rate
              << qlonglong(incidence);
        m_det.add(key, std::move(fresh));
    }
}

// Adds one receipt's sums to its centre's master row and to the company's, creating either on
// first use. Taxes are not among these sums; they appear in the detail only.
void Distribution::totals(const Centre &centre, Money::Amount earnings, Money::Amount netted, Money::Amount other)
{
    if (QVariantList *row = m_mas.find(centre.index)) {
        m_mas.addAmount(*row, mAbonos, earnings);
        m_mas.addAmount(*row, mDescontos, netted);
        m_mas.addAmount(*row, mOutDeduz, other);
    } else {
        QVariantList fresh = keyOf(centre.code);
        fresh << centre.design.left(40) << qlonglong(earnings) << qlonglong(netted) << qlonglong(other);
        m_mas.add(centre.index, std::move(fresh));
    }
    // The company row has no other deductions.
    if (QVariantList *row = m_mas.find(0)) {
        m_mas.addAmount(*row, mAbonos, earnings);
        m_mas.addAmount(*row, mDescontos, netted);
    } else {
        QVariantList fresh = keyOf(kTotais);
        // The null in OUTDEDUZ survives toStored, so the company row is written with no figure
        // there instead of 0.
        fresh << m_totais.design << qlonglong(earnings) << qlonglong(netted) << QVariant();
        m_mas.add(0, std::move(fresh));
    }
}

// Posts one receipt and returns false only on a stop: a missing employee, cost centre or
// transaction, or a line landing on a reserved row. An unknown situation is noted and skips the
// whole receipt. An unknown regime is noted after the lines are posted, and leaves out the taxes
// and the master sums.
bool Distribution::post(const Receipt &rc)
{
    const auto emp = m_l.employees.constFind(rc.employee);
    if (emp == m_l.employees.constEnd())
        return stop(QStringLiteral("Funcionário Inexistente ") + QString::number(rc.employee));
    if (!emp->hasSituation || !m_l.situations.contains(emp->situation)) {
        note(rc, QStringLiteral("Situação na Empresa Inexistente : ") + emp->situationText);
        return true;
    }
    const auto centreIt = m_l.centres.constFind(centreKey(emp->costCentre));
    if (centreIt == m_l.centres.constEnd())
        return stop(QStringLiteral("CCusto Inexistente, Func Nº : ") + QString::number(rc.employee));
    const Centre &cc = *centreIt;

    // The receipt's sums, unrounded.
    Money::Amount earnings = 0, netted = 0, other = 0;
    // Kept per receipt, apart from the run's totals, because the SAP incidence further down
    // subtracts this receipt's share.
    Money::Amount sf = 0, sn = 0, rt = 0;
    for (const Receipt::Line &ln : rc.lines) {
        const auto t = m_l.transactions.constFind(ln.trsnro);
        if (t == m_l.transactions.constEnd())
            return stop(QStringLiteral("Transacção Inexistente ") + QString::number(ln.trsnro));
        // Type E lines count nowhere, but their transaction must still exist.
        if (t->tipo == QLatin1String("E"))
            continue;
        int number = ln.trsnro;
        const Trans *current = &*t;
        const Money::Amount abono = Money::amountOf(ln.abono), desconto = Money::amountOf(ln.desconto);
        bool ownDeduction = false;
        if (t->tipo == QLatin1String("A")) {
            // A zero amount creates no detail row.
            if (ln.abono != 0 && !postLine(rc, ln, cc, number, t->designacao, QStringLiteral("A"), abono))
                return false;
            earnings += abono;
        } else if (t->tipo == QLatin1String("D") && t->calculo == 23) {
            // The SAP variant drops transaction 124 entirely: no row and no share in the other
            // deductions.
            if (m_sap && ln.trsnro == 124)
                continue;
            if (ln.desconto != 0 && !postLine(rc, ln, cc, number, t->designacao, QStringLiteral("D"), desconto))
                return false;
            // Still posted on its own row above, but for SAP its sum goes to total311 and so stays
            // out of OUTDEDUZ.
            if (m_sap && ln.trsnro == 311)
                m_total311 += desconto;
            else
                other += desconto;
            ownDeduction = true;
        } else {
            // Any other deduction comes off the employee's base transaction.
            number = emp->kind == QLatin1String("T")   ? m_l.estagio
                     : emp->kind == QLatin1String("N") ? m_l.vencEstrg
                                                       : m_l.vencBase;
            const auto base = m_l.transactions.constFind(number);
            if (base == m_l.transactions.constEnd()) {
                // No stop here: the line is left out of rows and sums, and the run goes on.
                note(rc, QStringLiteral("Transacção Inexistente ") + QString::number(ln.trsnro));
                continue;
            }
            current = &*base;
            // Posted as a negative earning: a base row holding 1000 falls to 950 after a deduction
            // of 50.
            if (ln.desconto != 0 && !postLine(rc, ln, cc, number, base->designacao, QStringLiteral("A"), -desconto))
                return false;
            // Runs negative, so that same 50 reaches DESCONTOS as -50.
            netted -= desconto;
        }
        // A deduction of its own (311 among them) is credited on its own line and comes off the
        // net pay: taken off a family, 171 or the commissions as well, the posting file would
        // count it twice and not balance. Those totals are the earnings' gross amounts.
        if (!m_sap || ownDeduction)
            continue;
        // For a redirected deduction current is the base transaction; unless that is of type D,
        // the line's abono is taken, so its desconto does not lower the totals below.
        const Money::Amount signedAmount = current->tipo == QLatin1String("D") ? -desconto : abono;
        if (current->family == QLatin1String("SF"))
            sf += signedAmount;
        else if (current->family == QLatin1String("SN"))
            sn += signedAmount;
        else if (current->family == QLatin1String("RT"))
            rt += signedAmount;
        // The account is overwritten at each match, so the last one met stands.
        if (number == 171) {
            m_r.sap.account171 = current->account.left(17);
            m_total171 += signedAmount;
        }
        // The account is recorded whatever its first digit, but the amount counts only for
        // accounts beginning with 4.
        if (current->family == QLatin1String("CM") && !current->account.isEmpty()) {
            m_r.sap.commissionsAccount = current->account.left(17);
            if (current->account.startsWith(QLatin1Char('4')))
                m_commissions += signedAmount;
        }
    }
    // Added before the regime is checked, so a receipt with an unknown regime still counts in the
    // family totals.
    m_familySF += sf;
    m_familySN += sn;
    m_familyRT += rt;

    const auto regime = m_l.regimes.constFind(emp->regime);
    // Both are needed: the regime supplies the designation and employer rate, this the row to post
    // under.
    const std::optional<int> regimeRow = tables::socialSecurityRow(emp->regime);
    if (regime == m_l.regimes.constEnd() || !regimeRow) {
        note(rc, QStringLiteral("Caixa de Previdência Inválida : ") + QString::number(emp->regime));
        return true;
    }
    // SAP takes the three families off the base: an incidence of 1200 with 100 of SF and 50 of SN
    // leaves 1050. The same figure goes with all the taxes below.
    const Money::Amount incidence =
        m_sap ? Money::amountOf(rc.incidence) - (sf + sn + rt) : Money::amountOf(rc.incidence);
    tax(cc, *regimeRow, regime->designacao, rc.caixa, regime->employerRate, incidence);
    // Kind L has rows of its own for both income taxes, so its amounts never mix with the
    // employees'.
    if (rc.kind != QLatin1String("L")) {
        tax(cc, tables::kTrsIrs, QStringLiteral("I.R.S."), rc.irs, 0, incidence);
        // In the SAP variant, kind N gets no row for this surcharge.
        if (!m_sap || rc.kind != QLatin1String("N"))
            tax(cc, tables::kTrsIrsExtra, QStringLiteral("Sobretaxa Extraordinaria I.R.S."), rc.irsExtra, 0, incidence);
    } else {
        tax(cc, tables::kTrsIrsLiberal, QStringLiteral("I.R.S. - Profissionais Livres"), rc.irs, 0, incidence);
        tax(cc, tables::kTrsIrsExtraLiberal, QStringLiteral("Sobretaxa Extra - Profissionais Livres"), rc.irsExtra, 0,
            incidence);
    }
    tax(cc, tables::kTrsUnion, QStringLiteral("Sindicato"), rc.union_, 0, incidence);
    totals(cc, earnings, netted, other);
    return true;
}

} // namespace

DistributionRun readCostCentreDistribution(Database &company, const ReceiptSelection &selection,
                                           DistributionVariant variant, const SapTotals &sapAccounts,
                                           const DistributionProgress &progress)
{
    DistributionRun run;
    DistributionResult &r = run.result;
    // Starting values: they remain unless a posted line brings an account of its own.
    r.sap.account171 = sapAccounts.account171;
    r.sap.commissionsAccount = sapAccounts.commissionsAccount;
    if (progress)
        progress(0);
    // What the distribution reads, as it stood together whatever a colleague writes meanwhile;
    // ended before the rows are written.
    ReadSnapshot snapshot(company);
    DistributionInput l = readDistributionLookups(company, selection);
    // Deductions would have no base row to come off, so the run stops before reading receipts and
    // only counts them for the result.
    if (l.vencBase == 0) {
        r.receipts = countReceipts(company, selection);
        r.stop = kMsgSemOrdenadoBase;
        return run;
    }

    // The receipts with their lines, in the run's order, read once.
    readDistributionReceipts(company, selection, l);
    snapshot.end();
    const std::vector<Receipt> &receipts = l.receipts;
    r.receipts = static_cast<int>(receipts.size());

    Distribution dist(selection, variant, l, r);
    int done = 0;
    int shown = 0;
    for (const Receipt &rc : receipts) {
        // Leaves with rows empty and reachedEnd unset, so nothing can be written, yet the SAP
        // totals gathered so far are handed over.
        if (!dist.post(rc)) {
            dist.publish();
            return run;
        }
        ++done;
        // The division is safe from zero, since the loop runs only when there are receipts.
        const int percent = done * 100 / r.receipts;
        if (progress && percent != shown)
            progress(shown = percent);
    }

    dist.publish();
    run.rows = dist.tables();
    // Moved only now that posting is over, because dist looks these maps up in l.
    run.transactions = std::move(l.transactions);
    run.centres = std::move(l.centres);
    run.reachedEnd = true;
    return run;
}

// Separate from the reading, so a caller can look at the run before storing it. A run that stopped
// is passed over without an error.
void writeCostCentreDistribution(Database &company, const QString &user, DistributionRun &run)
{
    if (!run.reachedEnd)
        return;
    writeDistribution(company, user, run.rows);
    // Set after the write returns, so an exception there leaves done false.
    run.result.done = true;
}

DistributionResult distributeCostCentres(Database &company, const QString &user, const ReceiptSelection &selection,
                                         DistributionVariant variant, const SapTotals &sapAccounts,
                                         const DistributionProgress &progress)
{
    DistributionRun run = readCostCentreDistribution(company, selection, variant, sapAccounts, progress);
    // Does nothing after a stop; the result then carries the message and done stays false.
    writeCostCentreDistribution(company, user, run);
    // The explicit move is needed because a member of a local variable would otherwise be copied.
    return std::move(run.result);
}

} // namespace zz::reports
