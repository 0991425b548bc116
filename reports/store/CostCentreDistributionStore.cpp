#include "reports/store/CostCentreDistributionStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "platform/Error.h"
#include "platform/Money.h"
#include "reports/store/AccumulatedRows.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

namespace zz::reports {

namespace {

const QString kMas = QStringLiteral("CCUSTOMAS");
const QString kDet = QStringLiteral("CCUSTODET");

struct Employee
{
    QString costCentre;
    bool hasSituation = false;
    int situation = 0;
    QString situationText;
    int regime = 0;
    QString kind; // FUNC.TIPOFUNC
};

struct Trans
{
    QString tipo;
    int calculo = 0;
    QString designacao;
    QString family;
    QString account; // CONTABCRE
};

struct Regime
{
    QString designacao;
    double employerRate = 0;
};

struct Centre
{
    QString code;
    QString design;
    quint32 index = 0; // 0 is "TOTAIS"
};

QString text(const QSqlQuery &q, int i) { return q.value(i).toString(); }

// The cost-centre code as stored, without the blanks a fixed-width column may pad it with.
QString centreKey(const QString &code) { return code.left(10).trimmed(); }

// The year's reference rows, read once.
struct Lookups
{
    QHash<int, Employee> employees;
    QSet<int> situations;
    QHash<QString, Centre> centres;
    QHash<int, Trans> transactions;
    QHash<int, Regime> regimes;
    int vencBase = 0;
    int estagio = 0;
    int vencEstrg = 0;
};

Lookups readLookups(Database &db, const ReceiptSelection &s)
{
    Lookups l;
    {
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
        NativeQuery q(
            db, QStringLiteral("SELECT CODIGO, CCUSTO, SITEMPRESA, CXAPREV, TIPOFUNC FROM FUNC WHERE ESTABEL = ?"),
            {s.establishment});
        while (q.next())
            l.employees.insert(q.intValue(0),
                               Employee{q.text(1), !q.isNull(2), q.intValue(2), q.text(2), q.intValue(3), q.text(4)});
    }
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO FROM SQSSALSTANDARD.SITEMPR"));
        while (q.next())
            l.situations.insert(q.value(0).toInt());
    }
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, DESIGN FROM CCUSTO WHERE ANO = ?"), {s.year});
        quint32 index = 0;
        while (q.next())
            l.centres.insert(centreKey(text(q, 0)), Centre{text(q, 0).trimmed(), text(q, 1), ++index});
    }
    {
        QSqlQuery q = db.query(QStringLiteral(
            "SELECT CODIGO, TIPO, CALCULO, DESIGNACAO, AGRUPATRANS, CONTABCRE FROM SQSSALSTANDARD.TRANS"));
        while (q.next())
            l.transactions.insert(q.value(0).toInt(),
                                  Trans{text(q, 1), q.value(2).toInt(), text(q, 3), text(q, 4), text(q, 5)});
    }
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, DESIGNACAO, PRCDESCEMPR FROM SQSSALSTANDARD.CAIXAPREV"));
        while (q.next())
            l.regimes.insert(q.value(0).toInt(), Regime{text(q, 1), q.value(2).toDouble()});
    }
    return l;
}

// One receipt as the ordered query gives it.
struct Receipt
{
    int recnro = 0;
    int employee = 0;
    QString kind; // RECIBOMAS.TIPOFUNC
    double caixa = 0, incidence = 0, irs = 0, irsExtra = 0, union_ = 0;
    struct Line
    {
        int trsnro = 0;
        double abono = 0, desconto = 0;
    };
    std::vector<Line> lines;
};

class Distribution
{
public:
    Distribution(const ReceiptSelection &s, DistributionVariant variant, const Lookups &l, DistributionResult &r)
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

    std::vector<WorkRows> tables() const { return {m_mas.rows(), m_det.rows()}; }

private:
    enum Det { dValor = 7, dPerc = 8, dIncid = 9 };
    enum Mas { mAbonos = 5, mDescontos = 6, mOutDeduz = 7 };

    void note(const Receipt &rc, const QString &what) { m_r.notes.push_back({rc.recnro, rc.employee, what}); }
    bool stop(const QString &message)
    {
        m_r.stop = message;
        return false;
    }
    void line(const Centre &centre, int trsnro, const QString &designation, const QString &tipo, double amount);
    void tax(const Centre &centre, int trsnro, const QString &designation, double amount, double rate,
             double incidence);
    // A row of CCUSTODET by cost centre and transaction.
    static quint64 detKey(quint32 centre, int trsnro) { return (quint64(centre) << 32) | quint32(trsnro); }
    void totals(const Centre &centre, double earnings, double netted, double other);
    QVariantList keyOf(const QString &centre) const { return {m_sel.year, m_sel.month(), m_sel.establishment, centre}; }

    const ReceiptSelection &m_sel;
    bool m_sap;
    const Lookups &m_l;
    DistributionResult &m_r;
    const Centre m_totais{kTotais, QStringLiteral("TOTAIS DA EMPRESA"), 0};
    AccumulatedRows<quint64> m_det;
    AccumulatedRows<quint32> m_mas;
};

void Distribution::line(const Centre &centre, int trsnro, const QString &designation, const QString &tipo,
                        double amount)
{
    const double value = Money::round(amount, 2);
    for (const Centre *cc : {&centre, &m_totais}) {
        const quint64 key = detKey(cc->index, trsnro);
        if (QVariantList *row = m_det.find(key)) {
            m_det.add(*row, dValor, value);
            continue;
        }
        QVariantList fresh = keyOf(cc->code);
        fresh << trsnro << designation.left(40) << tipo << value << QVariant() << QVariant();
        m_det.add(key, std::move(fresh));
    }
}

void Distribution::tax(const Centre &centre, int trsnro, const QString &designation, double amount, double rate,
                       double incidence)
{
    if (amount == 0)
        return;
    for (const Centre *cc : {&centre, &m_totais}) {
        const quint64 key = detKey(cc->index, trsnro);
        if (QVariantList *row = m_det.find(key)) {
            m_det.add(*row, dValor, amount);
            m_det.add(*row, dIncid, incidence);
            continue;
        }
        QVariantList fresh = keyOf(cc->code);
        fresh << trsnro << designation.left(40) << QStringLiteral("D") << amount << rate << incidence;
        m_det.add(key, std::move(fresh));
    }
}

void Distribution::totals(const Centre &centre, double earnings, double netted, double other)
{
    if (QVariantList *row = m_mas.find(centre.index)) {
        m_mas.add(*row, mAbonos, earnings);
        m_mas.add(*row, mDescontos, netted);
        m_mas.add(*row, mOutDeduz, other);
    } else {
        QVariantList fresh = keyOf(centre.code);
        fresh << centre.design.left(40) << earnings << netted << other;
        m_mas.add(centre.index, std::move(fresh));
    }
    // The company row has no other deductions.
    if (QVariantList *row = m_mas.find(0)) {
        m_mas.add(*row, mAbonos, earnings);
        m_mas.add(*row, mDescontos, netted);
    } else {
        QVariantList fresh = keyOf(kTotais);
        fresh << m_totais.design << earnings << netted << QVariant();
        m_mas.add(0, std::move(fresh));
    }
}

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
    double earnings = 0, netted = 0, other = 0;
    double sf = 0, sn = 0, rt = 0;
    for (const Receipt::Line &ln : rc.lines) {
        const auto t = m_l.transactions.constFind(ln.trsnro);
        if (t == m_l.transactions.constEnd())
            return stop(QStringLiteral("Transacção Inexistente ") + QString::number(ln.trsnro));
        if (t->tipo == QLatin1String("E"))
            continue;
        int number = ln.trsnro;
        const Trans *current = &*t;
        if (t->tipo == QLatin1String("A")) {
            if (ln.abono != 0)
                line(cc, number, t->designacao, QStringLiteral("A"), ln.abono);
            earnings += ln.abono;
        } else if (t->tipo == QLatin1String("D") && t->calculo == 23) {
            if (m_sap && ln.trsnro == 124)
                continue;
            if (ln.desconto != 0)
                line(cc, number, t->designacao, QStringLiteral("D"), ln.desconto);
            if (m_sap && ln.trsnro == 311)
                m_r.sap.total311 += ln.desconto;
            else
                other += ln.desconto;
        } else {
            // Any other deduction comes off the employee's base transaction.
            number = emp->kind == QLatin1String("T")   ? m_l.estagio
                     : emp->kind == QLatin1String("N") ? m_l.vencEstrg
                                                       : m_l.vencBase;
            const auto base = m_l.transactions.constFind(number);
            if (base == m_l.transactions.constEnd()) {
                note(rc, QStringLiteral("Transacção Inexistente ") + QString::number(ln.trsnro));
                continue;
            }
            current = &*base;
            if (ln.desconto != 0)
                line(cc, number, base->designacao, QStringLiteral("A"), -ln.desconto);
            netted -= ln.desconto;
        }
        if (!m_sap)
            continue;
        const double signedAmount = current->tipo == QLatin1String("D") ? -ln.desconto : ln.abono;
        if (current->family == QLatin1String("SF"))
            sf += signedAmount;
        else if (current->family == QLatin1String("SN"))
            sn += signedAmount;
        else if (current->family == QLatin1String("RT"))
            rt += signedAmount;
        if (number == 171) {
            m_r.sap.account171 = current->account.left(17);
            m_r.sap.total171 += signedAmount;
        }
        if (current->family == QLatin1String("CM") && !current->account.isEmpty()) {
            m_r.sap.commissionsAccount = current->account.left(17);
            if (current->account.startsWith(QLatin1Char('4')))
                m_r.sap.commissions += signedAmount;
        }
    }
    m_r.sap.familySF += sf;
    m_r.sap.familySN += sn;
    m_r.sap.familyRT += rt;

    const auto regime = m_l.regimes.constFind(emp->regime);
    if (regime == m_l.regimes.constEnd()) {
        note(rc, QStringLiteral("Caixa de Previdência Inválida : ") + QString::number(emp->regime));
        return true;
    }
    const double incidence = m_sap ? rc.incidence - (sf + sn + rt) : rc.incidence;
    tax(cc, 990 + emp->regime, regime->designacao, rc.caixa, regime->employerRate, incidence);
    if (rc.kind != QLatin1String("L")) {
        tax(cc, 1010, QStringLiteral("I.R.S."), rc.irs, 0, incidence);
        if (!m_sap || rc.kind != QLatin1String("N"))
            tax(cc, 1011, QStringLiteral("Sobretaxa Extraordinaria I.R.S."), rc.irsExtra, 0, incidence);
    } else {
        tax(cc, 1020, QStringLiteral("I.R.S. - Profissionais Livres"), rc.irs, 0, incidence);
        tax(cc, 1021, QStringLiteral("Sobretaxa Extra - Profissionais Livres"), rc.irsExtra, 0, incidence);
    }
    tax(cc, 1030, QStringLiteral("Sindicato"), rc.union_, 0, incidence);
    totals(cc, earnings, netted, other);
    return true;
}

} // namespace

void ensureCostCentreTables(Database &company) { ensureUserTables(company, {kMas, kDet}); }

DistributionResult distributeCostCentres(Database &company, const QString &user, const ReceiptSelection &selection,
                                         DistributionVariant variant, const SapTotals &sapAccounts,
                                         const DistributionProgress &progress)
{
    DistributionResult r;
    r.sap.account171 = sapAccounts.account171;
    r.sap.commissionsAccount = sapAccounts.commissionsAccount;
    if (progress)
        progress(0);
    const Lookups l = readLookups(company, selection);
    if (l.vencBase == 0) {
        r.receipts = countReceipts(company, selection);
        r.stop = kMsgSemOrdenadoBase;
        return r;
    }

    // The receipts with their lines, in the run's order, read once.
    std::vector<Receipt> receipts;
    {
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
        EntryOfRow<Receipt> receiptOf(indexOf, receipts);
        while (q.next()) {
            Receipt *rc = receiptOf(q.intValue(0));
            if (!rc || q.isNull(1))
                continue;
            if (rc->lines.empty())
                rc->lines.reserve(8);
            rc->lines.push_back({q.intValue(1), q.doubleValue(2), q.doubleValue(3)});
        }
        for (Receipt &each : receipts)
            std::sort(each.lines.begin(), each.lines.end(),
                      [](const Receipt::Line &a, const Receipt::Line &b) { return a.trsnro < b.trsnro; });
    }
    r.receipts = static_cast<int>(receipts.size());

    Distribution dist(selection, variant, l, r);
    int done = 0;
    int shown = 0;
    for (const Receipt &rc : receipts) {
        if (!dist.post(rc))
            return r;
        ++done;
        const int percent = done * 100 / r.receipts;
        if (progress && percent != shown)
            progress(shown = percent);
    }

    ensureCostCentreTables(company);
    replaceUserRows(company, user, dist.tables());
    r.done = true;
    return r;
}

} // namespace zz::reports
