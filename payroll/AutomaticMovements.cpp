/*
 * Turns the employees' fixed transactions into the automatic payroll movements of one processing
 * date, and takes movements and receipts back again. A run passes a chain of checks, each giving a
 * message or an empty string, then loads its tables into maps keyed by establishment and number. A
 * fixed transaction goes through two ordered tables, the selection rules and the value steps,
 * before it is inserted. For a client company the clock's adjustments follow the employee's own
 * movements in the same savepoint. Annulling shares the batches and savepoints, while deleting
 * manual movements treats a whole date at once.
 */
#include "payroll/AutomaticMovements.h"

#include "data/Database.h"
#include "payroll/ClientClockAdjustments.h"
#include "payroll/Movements.h"
#include "payroll/ReceiptRun.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Money.h"

#include <QSqlQuery>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zz::payroll {

namespace {

using Key = std::pair<int, int>;

// Values from the year's row of PARGER. A NULL column reads as 0; a subAlim of 0 matches nothing,
// because writeFixed skips transaction numbers of 0 or less.
struct Parameters
{
    int ultMes = 0;
    int subAlim = 0;
    int subFerias = 0;
    int subNatal = 0;
};

// Gives nullopt when the year has no row with REGISTO 1. checkAutoRequest turns that into a
// message, so the run may dereference the result afterwards.
std::optional<Parameters> readParameters(Database &company, const QString &year)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT ULTMES, SUBALIM, SUBFERIAS, SUBNATAL FROM PARGER "
                                               "WHERE ANO = ? AND REGISTO = 1"),
                                {year});
    if (!q.next())
        return std::nullopt;
    return Parameters{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
}

struct Worker
{
    int estabel = 0;
    int codigo = 0;
    QString tipoFunc;
    QString aprovado;
};

// The active employees of the ranges, in establishment and number order.
std::vector<Worker> employeesOf(Database &company, const AutoRequest &r)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT ESTABEL, CODIGO, TIPOFUNC, APROVADO FROM FUNC "
                                               "WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ? "
                                               "AND ACTUAL = 'S' ORDER BY ESTABEL, CODIGO"),
                                {r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    std::vector<Worker> out;
    // The texts are trimmed so that padding in the column cannot upset later comparisons with a
    // single letter.
    while (q.next())
        out.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString().trimmed(),
                       q.value(3).toString().trimmed()});
    return out;
}

// The month situation (FUNCSITEMPR.ACTUAL) of every employee that has a row.
std::map<Key, QString> situationsOf(Database &company, const AutoRequest &r)
{
    // Year and month come from the processing date, not from the request's working year; the year
    // is bound as text.
    QSqlQuery q = company.query(QStringLiteral("SELECT ESTABEL, CODIGO, ACTUAL FROM FUNCSITEMPR "
                                               "WHERE ANO = ? AND MES = ? AND ESTABEL BETWEEN ? AND ? "
                                               "AND CODIGO BETWEEN ? AND ?"),
                                {QString::number(r.date.year()), r.date.month(), r.estabelFrom, r.estabelTo,
                                 r.codigoFrom, r.codigoTo});
    // An employee without a row gets no entry at all, and initialTest relies on that absence to
    // refuse the run.
    std::map<Key, QString> out;
    while (q.next())
        out[{q.value(0).toInt(), q.value(1).toInt()}] = q.value(2).toString().trimmed();
    return out;
}

// One row of FUNCFIXAS. An amount of 0 has a meaning of its own: for some calculation codes the
// value steps then take the transaction's default.
struct Fixed
{
    int trsnro = 0;
    double horas = 0;
    double dias = 0;
    double perc = 0;
    double qtd = 0;
    double valor = 0;
    double valEquip = 0;
    QDate datIni;   // invalid: no limit
    QDate datFim;
};

std::map<Key, std::vector<Fixed>> fixedOf(Database &company, const AutoRequest &r)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, HORAS, DIAS, PERC, QTD, VALOR, VALEQUIP, "
                                               "DATINI, DATFIM FROM FUNCFIXAS WHERE ESTABEL BETWEEN ? AND ? "
                                               "AND CODIGO BETWEEN ? AND ? ORDER BY ESTABEL, CODIGO, TRSNRO"),
                                {r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    std::map<Key, std::vector<Fixed>> out;
    while (q.next()) {
        Fixed f;
        f.trsnro = q.value(2).toInt();
        f.horas = q.value(3).toDouble();
        f.dias = q.value(4).toDouble();
        f.perc = q.value(5).toDouble();
        f.qtd = q.value(6).toDouble();
        f.valor = q.value(7).toDouble();
        f.valEquip = q.value(8).toDouble();
        // A NULL limit leaves the date invalid, which validOn reads as open on that side.
        if (!q.value(9).isNull())
            f.datIni = Format::toDateTime(q.value(9)).date();
        if (!q.value(10).isNull())
            f.datFim = Format::toDateTime(q.value(10)).date();
        out[{q.value(0).toInt(), q.value(1).toInt()}].push_back(f);
    }
    return out;
}

// The twelfths of the plan's period processed on the date, holiday and Christmas; nullopt
// when no period has the date. Only the plan's first row counts.
struct Plan
{
    std::optional<int> ferias;
    std::optional<int> natal;
};

std::map<Key, Plan> plansOf(Database &company, const AutoRequest &r)
{
    QStringList cols;
    // Each period adds four columns in a fixed order: holiday date, holiday twelfths, Christmas
    // date, Christmas twelfths. The index arithmetic further down depends on it.
    for (int p = 1; p <= 6; ++p)
        cols << QStringLiteral("P%1_DATAPROC, P%1_DUODECIM, P%1_NATDATAPROC, P%1_NATDUODECIM").arg(p);
    QSqlQuery q = company.query(QStringLiteral("SELECT ESTABEL, CODIGO, %1 FROM FUNCSUBSID WHERE ESTABEL BETWEEN ? AND ? "
                                               "AND CODIGO BETWEEN ? AND ? ORDER BY ESTABEL, CODIGO, DETAIL")
                                    .arg(cols.join(QStringLiteral(", "))),
                                {r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    std::map<Key, Plan> out;
    while (q.next()) {
        const Key k{q.value(0).toInt(), q.value(1).toInt()};
        // Rows come ordered by DETAIL, so the first one seen is the plan. Later rows are dropped
        // even when the first has no period on the date.
        if (out.count(k))
            continue;
        Plan plan;
        for (int p = 0; p < 6; ++p) {
            // The two key columns come first: period 1 starts at column 2, and period 6 at column
            // 22 with its last value in column 25.
            const int base = 2 + p * 4;
            // Only the day is compared; a time of day in the column does not matter.
            auto on = [&](int i) { return !q.value(i).isNull() && Format::toDateTime(q.value(i)).date() == r.date; };
            // The lowest period with the date wins. Holiday and Christmas are looked up
            // separately, so they can come from different periods.
            if (!plan.ferias && on(base))
                plan.ferias = q.value(base + 1).toInt();
            if (!plan.natal && on(base + 2))
                plan.natal = q.value(base + 3).toInt();
        }
        out[k] = plan;
    }
    return out;
}

// What the run needs of the movements already on the date.
struct DateMovements
{
    // The keys also tell which transactions already have a movement on the date, so a row is
    // entered even when its SUBALIM is 0.
    std::map<int, int> subAlimByTrs;   // transaction -> SUBALIM
    bool locked = false;               // one of them processed or on a receipt
};

std::map<Key, DateMovements> movementsOf(Database &company, const AutoRequest &r)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, SUBALIM, PROCESSADO, RECNRO FROM RECMOVIM "
                                               "WHERE DATAPROC = ? AND ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ?"),
                                {r.date, r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    std::map<Key, DateMovements> out;
    while (q.next()) {
        DateMovements &m = out[{q.value(0).toInt(), q.value(1).toInt()}];
        m.subAlimByTrs[q.value(2).toInt()] = q.value(3).toInt();
        // One processed row, or one with a receipt number of 1 or more, locks the employee's whole
        // date and not just that row.
        if (q.value(4).toString().trimmed() == QLatin1String("S") || q.value(5).toInt() >= 1)
            m.locked = true;
    }
    return out;
}

std::unordered_map<int, TransInfo> transactionsOf(Database &company)
{
    std::unordered_map<int, TransInfo> out;
    QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO FROM SQSSALSTANDARD.TRANS"));
    // The codes are read to the end first, as readTransaction uses the same connection for each of
    // them.
    std::vector<int> codes;
    while (q.next())
        codes.push_back(q.value(0).toInt());
    for (int c : codes)
        if (auto t = readTransaction(company, c))
            out[c] = *t;
    return out;
}

// ---- Selection by the boxes and the month situation --------------------------------

struct SelectionContext
{
    // Filled in writeFixed from the request's ferias, natal and ordenados, in that order.
    bool f = false, n = false, o = false;
    // True when the month situation is "N".
    bool inactive = false;
    QString family;
    int codigo = 0;
    int subFerias = 0;
    int subNatal = 0;
};

enum class Pick { Skip, Take };

// The rules are plain function pointers, so their lambdas cannot capture anything; whatever a new
// rule needs has to be a field of SelectionContext.
struct SelectionRule
{
    bool (*applies)(const SelectionContext &);
    Pick result;
};

// The first rule that applies decides; none: taken.
const std::array<SelectionRule, 8> kSelectionRules{{
    {[](const SelectionContext &c) { return c.family == QLatin1String("SF") && !c.f; }, Pick::Skip},
    {[](const SelectionContext &c) { return c.family == QLatin1String("SN") && !c.n; }, Pick::Skip},
    {[](const SelectionContext &c) {
         // Has to stand before the next rule, which would skip an inactive employee's subsidies.
         // As it ends the search, the code comparisons further down do not reach him: with the
         // holiday box on, an SF transaction is taken whatever its code.
         return c.inactive && (c.family == QLatin1String("SF") || c.family == QLatin1String("SN"));
     },
     Pick::Take},
    {[](const SelectionContext &c) { return c.inactive && c.family != QLatin1String("VB"); }, Pick::Skip},
    // Both subsidy boxes without "Ordenados?" ask for both subsidies: each box leaves the
    // other's family alone.
    {[](const SelectionContext &c) {
         // For an active employee with only the holiday box on, a VB transaction is skipped here.
         // With "Ordenados?" on as well no rule applies, and it is taken.
         return c.f && !c.o && c.family != QLatin1String("SF") && !(c.n && c.family == QLatin1String("SN"));
     },
     Pick::Skip},
    {[](const SelectionContext &c) {
         return c.n && !c.o && c.family != QLatin1String("SN") && !(c.f && c.family == QLatin1String("SF"));
     },
     Pick::Skip},
    {[](const SelectionContext &c) {
         // Without "Ordenados?" the holiday box takes just the code named in the parameters; other
         // SF codes are skipped.
         return c.f && !c.o && c.family == QLatin1String("SF") && c.codigo != c.subFerias;
     },
     Pick::Skip},
    {[](const SelectionContext &c) {
         return c.n && !c.o && c.family == QLatin1String("SN") && c.codigo != c.subNatal;
     },
     Pick::Skip},
}};

bool selected(const SelectionContext &c)
{
    for (const SelectionRule &rule : kSelectionRules)
        if (rule.applies(c))
            return rule.result == Pick::Take;
    return true;
}

// ---- Values -------------------------------------------------------------------------

struct ValueContext
{
    // References, not copies: the context lives for one pass of the loop in writeFixed and must
    // not outlast the fixed row or the transaction map.
    const Fixed &fixed;
    const TransInfo &trans;
    bool holiday = false;     // holiday subsidy of the box
    bool christmas = false;
    // 24 stands for the full value, and 0 means that no subsidy box is involved or that the plan
    // holds 0.
    int twelfths = 0;
    int workingDays = 0;
    int mealDays = 0;
    // Value and percentage start at 0 and the days at those of the fixed row; what no step sets is
    // written like that.
    double valor = 0;
    double perc = 0;
    double dias = 0;
};

bool code(const ValueContext &c, std::initializer_list<int> codes)
{
    for (int k : codes)
        if (c.trans.calculo == k)
            return true;
    return false;
}

// The value counts as twelve twelfths: 600 with 6 twelfths gives 600 / 12 * 6 = 300. The marker 24
// leaves it alone instead of doubling it.
void scaleByTwelfths(ValueContext &c)
{
    if (c.twelfths != 24)
        c.valor = Money::round(c.valor / 12.0 * c.twelfths);
}

struct ValueStep
{
    bool (*applies)(const ValueContext &);
    void (*effect)(ValueContext &);
};

// In this order; each sees what the earlier ones left.
const std::array<ValueStep, 9> kValueSteps{{
    {[](const ValueContext &c) { return code(c, {1}); },
     [](ValueContext &c) {
         // The employee's own amount wins and 0 falls back to the transaction's fixed value; a
         // negative amount meets neither branch and leaves 0. It runs before the twelfths so that
         // they have a value to scale.
         if (c.fixed.valor > 0)
             c.valor = c.fixed.valor;
         else if (c.fixed.valor == 0)
             c.valor = c.trans.valFixo;
     }},
    {[](const ValueContext &c) { return c.holiday && c.twelfths > 0; }, scaleByTwelfths},
    {[](const ValueContext &c) { return c.christmas && c.twelfths > 0; }, scaleByTwelfths},
    {[](const ValueContext &c) { return code(c, {4}); },
     [](ValueContext &c) {
         // Comes after the twelfths, so an amount under calculation code 4 is written unscaled.
         if (c.fixed.valor > 0)
             c.valor = c.fixed.valor;
     }},
    {[](const ValueContext &c) { return code(c, {23}); },
     [](ValueContext &c) {
         // Code 23 has no fallback: without an amount above 0 the value stays 0.
         if (c.fixed.valor > 0)
             c.valor = c.fixed.valor;
     }},
    {[](const ValueContext &c) { return code(c, {4}); },
     [](ValueContext &c) {
         // The other half of code 4: an amount of 0 takes the transaction's fixed value, also
         // unscaled.
         if (c.fixed.valor == 0)
             c.valor = c.trans.valFixo;
     }},
    {[](const ValueContext &c) { return code(c, {13, 16}); },
     [](ValueContext &c) {
         // Same pattern as the value under code 1, for the percentage: own figure first, the
         // transaction's when it is 0.
         if (c.fixed.perc > 0)
             c.perc = c.fixed.perc;
         else if (c.fixed.perc == 0)
             c.perc = c.trans.perc;
     }},
    {[](const ValueContext &c) { return code(c, {9, 10}); },
     [](ValueContext &c) {
         // Copied as they stand, with no default for zero.
         c.dias = c.fixed.dias;
         c.valor = c.fixed.valor;
     }},
    {[](const ValueContext &c) { return code(c, {4, 5, 21, 22}); },
     [](ValueContext &c) { c.dias = std::max(0, c.workingDays - c.mealDays); }},
}};

// Both limits are inclusive, so a row that begins and ends on the processing date is valid on that
// day.
bool validOn(const Fixed &f, const QDate &date)
{
    return (!f.datIni.isValid() || f.datIni <= date) && (!f.datFim.isValid() || date <= f.datFim);
}

// Runs `work` for each item in units: a batch of employees per transaction, a savepoint
// per employee, so a failure undoes that employee alone and keeps the ones before.
template <typename Item, typename Work>
void inUnits(Database &company, const std::vector<Item> &items, int batchSize, Work work)
{
    // A batch size of 0 or less becomes 1, since the loop would not advance otherwise. With 250
    // employees and a size of 100 there are three commits, for 100, 100 and 50.
    const std::size_t batch = static_cast<std::size_t>(std::max(1, batchSize));
    for (std::size_t start = 0; start < items.size(); start += batch) {
        zz::Transaction tx(company);
        const std::size_t end = std::min(items.size(), start + batch);
        for (std::size_t i = start; i < end; ++i) {
            // The same savepoint name serves every employee, which is why it is released on
            // success and on failure alike.
            company.savepoint(QStringLiteral("EMPLOYEE"));
            try {
                work(items[i]);
            } catch (...) {
                // The employee goes back to what he was; the ones before him stay done.
                try {
                    // The order matters: undo this employee, drop the savepoint, then commit those
                    // before him in the batch. An error in these steps is swallowed so that the
                    // caller receives the first exception, the one with the cause.
                    company.rollbackToSavepoint(QStringLiteral("EMPLOYEE"));
                    company.releaseSavepoint(QStringLiteral("EMPLOYEE"));
                    tx.commit();
                } catch (...) {
                }
                // Ends the loop as well: the employees after the failing one are not tried.
                throw;
            }
            company.releaseSavepoint(QStringLiteral("EMPLOYEE"));
        }
        tx.commit();
    }
}

QString employeeNumber(int codigo) { return QString::number(codigo); }

} // namespace

// Stops at the first message, so the user sees one problem at a time; an empty string lets the
// request go on.
QString checkAutoRequest(Database &company, const AutoRequest &r)
{
    const std::optional<Parameters> p = readParameters(company, r.workingYear);
    if (!p)
        return QStringLiteral("Parâmetros Gerais Inexistentes");
    QString m = checkProcessingDate(r.date, r.workingYear, p->ultMes);
    if (m.isEmpty())
        m = checkWorkingDays(r.workingDays);
    if (m.isEmpty())
        m = checkEstablishmentRange(r.estabelFrom, r.estabelTo);
    if (m.isEmpty())
        m = checkEmployeeRange(r.codigoFrom, r.codigoTo);
    if (m.isEmpty()) {
        const std::optional<ClockParameters> clock = readClockParameters(company, r.workingYear, r.date);
        // The window is checked for any relCliente above 0, but the clock is looked for only when
        // it is exactly 1, the value that makes the run use it.
        if (clock) {
            m = checkCollectionWindow(*clock);
            if (m.isEmpty() && clock->relCliente == 1 && !clockReachable(company))
                m = kMsgSemRelogio;
        }
    }
    return m;
}

// Names only the first offending employee, in establishment and number order. As one missing
// situation stops the run, writeFixed can look situations up without testing for absence.
QString initialTest(Database &company, const AutoRequest &r)
{
    const std::map<Key, QString> situations = situationsOf(company, r);
    for (const Worker &e : employeesOf(company, r)) {
        if (!situations.count({e.estabel, e.codigo}))
            return QStringLiteral("Situação na Empresa Inválida Funcionário Nº : ") + employeeNumber(e.codigo);
        if (e.aprovado == QLatin1String("N"))
            return QStringLiteral("Existem alterações para aprovar no Funcionário Nº : ") + employeeNumber(e.codigo);
    }
    return QString();
}

// A failed check comes back as a report with stopped set. An error while writing leaves as an
// exception instead, once inUnits has settled the batch.
AutoReport runAutomaticMovements(Database &company, const AutoRequest &r)
{
    AutoReport report;
    QString m = checkAutoRequest(company, r);
    if (m.isEmpty())
        m = initialTest(company, r);
    // For a client company every justification is checked before anything is written.
    std::unordered_map<int, TransInfo> transactions;
    // Declared after the transaction map because the clock run keeps a reference to it;
    // destruction in reverse order lets the map live longer.
    std::unique_ptr<ClientClockRun> clock;
    if (m.isEmpty()) {
        transactions = transactionsOf(company);
        const std::optional<ClockParameters> cp = readClockParameters(company, r.workingYear, r.date);
        if (cp && cp->relCliente == 1) {
            clock = std::make_unique<ClientClockRun>(company, *cp, r.date, r.codigoFrom, r.codigoTo, transactions);
            // Must come before the test, which looks only at the rows load has brought into
            // memory.
            clock->load();
            m = clock->initialTest();
        }
    }
    if (!m.isEmpty()) {
        report.messages << m;
        report.stopped = true;
        return report;
    }
    // A date outside the working month only adds a warning; the run continues.
    if (r.workingDate.isValid()
        && (r.date.year() != r.workingDate.year() || r.date.month() != r.workingDate.month()))
        report.messages << kMsgDataDiferente;

    // The row is there, as checkAutoRequest has stopped the run without it.
    const Parameters p = *readParameters(company, r.workingYear);
    const std::vector<Worker> employees = employeesOf(company, r);
    const std::map<Key, QString> situations = situationsOf(company, r);
    const std::map<Key, std::vector<Fixed>> fixed = fixedOf(company, r);
    const std::map<Key, Plan> plans = plansOf(company, r);
    std::map<Key, DateMovements> dated = movementsOf(company, r);

    MovementInserter inserter(company);
    // An employee's fixed transactions as movements.
    const auto writeFixed = [&](const Worker &e) {
        const Key k{e.estabel, e.codigo};
        const QString situation = situations.at(k);
        // Dismissed in the month: listed in the report, with no movements written.
        if (situation == QLatin1String("D")) {
            report.passedOver.push_back({e.estabel, e.codigo, QStringLiteral("Demitido no mês")});
            return;
        }
        // An employee without fixed transactions is neither counted nor listed.
        const auto fx = fixed.find(k);
        if (fx == fixed.end())
            return;
        DateMovements &mine = dated[k];
        if (mine.locked) {
            report.passedOver.push_back({e.estabel, e.codigo, QStringLiteral("Movimentos já processados")});
            return;
        }
        const auto planIt = plans.find(k);
        // Without a plan both twelfths are empty, so the subsidies named in the parameters are not
        // written under their boxes.
        const Plan plan = planIt == plans.end() ? Plan{} : planIt->second;
        int written = 0;
        std::vector<int> added;
        for (const Fixed &f : fx->second) {
            if (f.trsnro <= 0 || !validOn(f, r.date))
                continue;
            const auto t = transactions.find(f.trsnro);
            // An unknown code costs only this row; the employee's other fixed transactions still
            // go through.
            if (t == transactions.end()) {
                report.messages << QStringLiteral("Transacção Inexistente Func.Nº: ") + employeeNumber(e.codigo);
                continue;
            }
            const TransInfo &trans = t->second;
            SelectionContext sel{r.ferias, r.natal, r.ordenados, situation == QLatin1String("N"), trans.agrupaTrans,
                                 trans.codigo, p.subFerias, p.subNatal};
            if (!selected(sel))
                continue;
            int mealDays = 0;
            // Only the meal allowance looks at the days already given on the date. The last value
            // step takes them off the working days: 22 working days with entries of 2 and 1 leave
            // 19, and the result does not go below 0.
            if (f.trsnro == p.subAlim)
                for (const auto &[trs, days] : mine.subAlimByTrs)
                    if (days > 0)
                        mealDays += days;
            bool holiday = false, christmas = false;
            int twelfths = 0;
            if (r.ferias && trans.agrupaTrans == QLatin1String("SF")) {
                holiday = true;
                if (trans.codigo == p.subFerias) {
                    // No period of the plan falls on this date, so the subsidy is left out.
                    if (!plan.ferias)
                        continue;
                    twelfths = *plan.ferias;
                } else {
                    // Other codes of the family do not depend on the plan and keep their full
                    // value.
                    twelfths = 24;
                }
            } else if (r.natal && trans.agrupaTrans == QLatin1String("SN")) {
                christmas = true;
                if (trans.codigo == p.subNatal) {
                    if (!plan.natal)
                        continue;
                    twelfths = *plan.natal;
                } else {
                    twelfths = 24;
                }
            }
            // A transaction already on the date is left as it is, so repeating a run does not add
            // it again.
            if (mine.subAlimByTrs.count(f.trsnro))
                continue;
            ValueContext v{f, trans, holiday, christmas, twelfths, r.workingDays, mealDays, 0, 0, f.dias};
            for (const ValueStep &step : kValueSteps)
                if (step.applies(v))
                    step.effect(v);
            MovementRow row = newMovement(MovementKey{r.date, e.estabel, e.codigo, f.trsnro}, trans, e.tipoFunc,
                                          QString(), QStringLiteral("A"));
            // Hours, quantity and equipment value come straight from the fixed row; days, value
            // and percentage are what the steps left.
            row.horas = f.horas;
            row.qtd = f.qtd;
            row.dias = v.dias;
            row.valor = v.valor;
            row.perc = v.perc;
            row.diasUteis = r.workingDays;
            row.valEquip = f.valEquip;
            inserter.insert(row);
            added.push_back(f.trsnro);
            ++written;
        }
        for (int trs : added)
            mine.subAlimByTrs[trs] = 0;
        report.written += written;
        // Counts an employee even when no transaction was selected for him.
        ++report.employees;
    };

    // The run's employees and, for the clock, the numbers of establishment 1 with
    // justifications, each once and in order: an employee's fixed transactions and his
    // adjustments are one unit.
    struct Unit
    {
        Key key;
        // Points into the employees vector, which must stay unchanged while the units are used.
        // Null for a number that only the clock brought in.
        const Worker *worker = nullptr;
        bool clock = false;
    };
    std::map<Key, Unit> byKey;
    for (const Worker &e : employees)
        byKey[{e.estabel, e.codigo}] = Unit{{e.estabel, e.codigo}, &e, false};
    if (clock)
        for (int codigo : clock->employees()) {
            // Finds the employee's existing unit or creates one without a worker, as for a number
            // that is not active in the ranges.
            Unit &u = byKey[{1, codigo}];
            u.key = {1, codigo};
            u.clock = true;
        }
    std::vector<Unit> units;
    units.reserve(byKey.size());
    for (const auto &[k, u] : byKey)
        units.push_back(u);

    inUnits(company, units, r.batchSize, [&](const Unit &u) {
        // The fixed transactions go first, then the clock.
        if (u.worker)
            writeFixed(*u.worker);
        if (u.clock && clock->locked(u.key.second)) {
            // For the run's own employees the note is left to writeFixed, so the same number is
            // not listed twice.
            if (!u.worker)
                report.passedOver.push_back({1, u.key.second, QStringLiteral("Movimentos já processados")});
        } else if (u.clock) {
            // The second argument tells adjust whether he belongs to the run; only then do
            // justified days reduce his day-based allowances.
            const ClientResult c = clock->adjust(u.key.second, u.worker != nullptr);
            report.messages << c.messages;
            report.written += c.inserted;
            report.clockChanged += c.updated + c.deleted;
            ++report.clockEmployees;
        }
        // Called before the savepoint is released, so an exception from it undoes this employee
        // too.
        if (r.afterEmployee)
            r.afterEmployee(u.key.first, u.key.second);
    });
    return report;
}

// For each active employee of the ranges, removes the receipt found for the date, then the
// automatic movements if asked, and finally frees the movements that remain. The statements are
// prepared once and run again for each employee.
AutoReport annulMovements(Database &company, const AutoRequest &r, bool deleteAutomatic)
{
    AutoReport report;
    const std::vector<Worker> employees = employeesOf(company, r);
    const bool clockRecords = company.dialect().tableExists(company, kClockRecordTable);
    // The statements on movements take these three values in this order, so one key list serves
    // them all.
    const QString employee = QStringLiteral("DATAPROC = ? AND ESTABEL = ? AND CODIGO = ?");
    QSqlQuery receipt = company.prepare(QStringLiteral("SELECT RECNRO FROM RECIBOMAS WHERE DATA = ? AND ESTNRO = ? "
                                                       "AND FUNCNRO = ? ORDER BY RECNRO"));
    QSqlQuery deleteReceipt = company.prepare(QStringLiteral("DELETE FROM RECIBOMAS WHERE RECNRO = ?"));
    QSqlQuery deleteLines = company.prepare(QStringLiteral("DELETE FROM RECIBODET WHERE RECNRO = ?"));
    // The type is read from the movement itself, so this has to run before deleteAuto; with the
    // movement gone, EXISTS would find nothing and the day rows would stay behind.
    QSqlQuery deleteDays = company.prepare(
        QStringLiteral("DELETE FROM RECMOVIMDET WHERE EXISTS (SELECT 1 FROM RECMOVIM M WHERE M.DATAPROC = RECMOVIMDET.DATAPROC "
                       "AND M.ESTABEL = RECMOVIMDET.ESTABEL AND M.CODIGO = RECMOVIMDET.CODIGO AND "
                       "M.TRSNRO = RECMOVIMDET.TRSNRO AND M.TIPMOV = 'A') AND ")
        + employee);
    QSqlQuery deleteAuto = company.prepare(QStringLiteral("DELETE FROM RECMOVIM WHERE TIPMOV = 'A' AND ") + employee);
    // Left empty when the record table does not exist; the same flag guards its use below.
    QSqlQuery forget = clockRecords ? company.prepare(forgetClockAdjustmentsSql(QStringLiteral(
                                          "M.TIPMOV = 'A' AND M.DATAPROC = ? AND M.ESTABEL = ? AND M.CODIGO = ?")))
                                    : QSqlQuery();
    QSqlQuery release = company.prepare(QStringLiteral("UPDATE RECMOVIM SET RECNRO = 0, PROCESSADO = 'N' WHERE ") + employee);
    inUnits(company, employees, r.batchSize, [&](const Worker &e) {
        const QVariantList key{r.date, e.estabel, e.codigo};
        int receipts = 0, deleted = 0;
        company.run(receipt, key);
        const std::optional<int> recnro = receipt.next() ? std::optional<int>(receipt.value(0).toInt()) : std::nullopt;
        // Ends the result set so that the statement can run again for the next employee.
        receipt.finish();
        if (recnro) {
            company.run(deleteReceipt, {*recnro});
            receipts = deleteReceipt.numRowsAffected();
            company.run(deleteLines, {*recnro});
        }
        if (deleteAutomatic) {
            // What the clock did to the automatic movements goes with them; its adjustments of
            // the manual ones stay recorded, as those movements stay.
            if (clockRecords)
                company.run(forget, key);
            company.run(deleteDays, key);
            company.run(deleteAuto, key);
            deleted = deleteAuto.numRowsAffected();
        }
        // Runs in both modes. It clears the receipt number and the processed mark, the two things
        // movementsOf takes for a lock, so the date can be run again.
        company.run(release, key);
        if (r.afterEmployee)
            r.afterEmployee(e.estabel, e.codigo);
        report.receiptsDeleted += receipts;
        report.deleted += deleted;
        ++report.employees;
    });
    return report;
}

// Takes no ranges: it covers all establishments and employees of the date, with a single commit at
// the end.
AutoReport deleteManualMovements(Database &company, const QDate &date)
{
    AutoReport report;
    // A NULL mark or receipt number counts as not processed and not on a receipt. The text must
    // begin with a column name, because the clock statement puts "M." directly in front of it.
    const QString manual = QStringLiteral("TIPMOV = 'M' AND COALESCE(PROCESSADO, 'N') <> 'S' AND COALESCE(RECNRO, 0) = 0");
    zz::Transaction tx(company);
    if (company.dialect().tableExists(company, kClockRecordTable))
        company.exec(forgetClockAdjustmentsSql(QStringLiteral("M.DATAPROC = ? AND M.") + manual), {date});
    // Day rows go first, as they are found through the movements that the next statement deletes.
    company.exec(QStringLiteral("DELETE FROM RECMOVIMDET WHERE DATAPROC = ? AND EXISTS (SELECT 1 FROM RECMOVIM WHERE "
                                "RECMOVIM.DATAPROC = RECMOVIMDET.DATAPROC AND RECMOVIM.ESTABEL = RECMOVIMDET.ESTABEL AND "
                                "RECMOVIM.CODIGO = RECMOVIMDET.CODIGO AND RECMOVIM.TRSNRO = RECMOVIMDET.TRSNRO AND ")
                     + manual + QStringLiteral(")"),
                 {date});
    // The count covers movements only, not their day rows.
    report.deleted = company.exec(QStringLiteral("DELETE FROM RECMOVIM WHERE DATAPROC = ? AND ") + manual, {date});
    tx.commit();
    return report;
}

} // namespace zz::payroll
