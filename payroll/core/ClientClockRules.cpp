#include "payroll/core/ClientClockRules.h"

#include "platform/Money.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace zz::payroll {

namespace {

// Justifications that produce movements but are no absences for the allowances.
bool leftOutOfTotals(int code) { return code == 306 || code == 309 || code == 316 || code == 322; }
bool leftOutOfDays(int code) { return code == 306 || code == 309 || code == 316; }

std::optional<int> wholeCode(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString conversionMessage(const QString &code)
{
    return QStringLiteral("'%1' não é um número inteiro válido").arg(code.trimmed());
}

using Money::Amount;

bool near(double a, double b) { return std::fabs(a - b) < 0.005; }
bool near(Amount a, Amount b) { return std::llabs(a - b) < Money::kCent / 2; }
bool sameFigures(const ClockFigures &a, const ClockFigures &b)
{
    return near(a.horas, b.horas) && near(a.valor, b.valor) && near(a.dias, b.dias);
}

const ClockStepTransaction *transactionOf(const ClockStepTransactions &transactions, int code)
{
    const auto it = transactions.find(code);
    return it == transactions.end() ? nullptr : &it->second;
}

// The rows step 1 turns into movements: a situation of the month that is not "D", a
// number, a code above 0.
bool reachesStepOne(const ClockEmployee &e, const JustificationRow &r)
{
    return e.situation && *e.situation != QLatin1String("D") && r.funcionario != 0;
}

} // namespace

QString checkCollectionWindow(const ClientClockParameters &p)
{
    return p.relCliente > 0 && !p.windowValid() ? kMsgJanelaRelogio : QString();
}

double justifiedHours(double minutes)
{
    const qint64 cents = Money::toUnits(Money::round(minutes / 60.0));
    if (cents < 0)
        return static_cast<double>(cents) / 100.0;
    const qint64 whole = cents / 100, fraction = cents % 100;
    if (fraction == 0 || fraction == 50)
        return static_cast<double>(cents) / 100.0;
    return fraction < 50 ? static_cast<double>(whole) + 0.5 : static_cast<double>(whole + 1);
}

ClockFigures clockFiguresOf(int calculo, double horas, double valor, double dias)
{
    return ClockFigures{calculo, horas, Money::amountOf(valor), dias};
}

QString clockInitialTest(const std::map<int, ClockEmployee> &employees, const ClockStepTransactions &transactions)
{
    for (const auto &[codigo, e] : employees) {
        if (e.locked)
            continue;
        for (const JustificationRow &r : e.rows) {
            if (!reachesStepOne(e, r))
                continue;
            const std::optional<int> code = wholeCode(r.justificacao);
            if (!code)
                return conversionMessage(r.justificacao);
            if (*code > 0 && !transactionOf(transactions, *code))
                return QStringLiteral("Transacção Inexistente Func.Nº: %1Trans Nº : %2").arg(codigo).arg(*code);
        }
    }
    return QString();
}

ClientResult adjustClockFigures(int codigo, const ClockEmployee &e, bool inFuncProc, const ClientClockParameters &p,
                                const std::map<int, ClockFigures> &fresh, const ClockStepTransactions &transactions,
                                ClockNewRows &newRows, ClockWrites &writes)
{
    ClientResult out;
    writes.codigo = codigo;

    // The movements as the fixed transactions and the clerk left them: what an earlier run
    // did is taken back from each movement that still holds the figures that run left.
    // A movement deleted and written again, or changed by hand since, is taken as it is.
    // The new fixed ones are not stored yet: what the steps do to them is told apart.
    std::map<int, ClockFigures> current = e.movements;
    for (const auto &[trs, f] : fresh)
        current[trs] = f;
    std::map<int, ClockFigures> base = current;
    for (const auto &[trs, rec] : e.records) {
        const auto m = base.find(trs);
        if (m == base.end() || !sameFigures(m->second, rec.left))
            continue;
        if (rec.created) {
            base.erase(m);
            continue;
        }
        m->second.horas = Money::round(m->second.horas - rec.horas);
        m->second.valor = Money::roundCents(m->second.valor + rec.valor);
        m->second.dias = Money::round(m->second.dias + rec.dias);
    }

    // The six steps, on the movements as they were given.
    std::map<int, ClockFigures> target = base;
    const auto remove = [&](int trsnro) {
        if (trsnro > 0)
            target.erase(trsnro);
    };
    const auto lessValue = [&](int trsnro, double euros) {
        const auto m = target.find(trsnro);
        if (trsnro > 0 && m != target.end())
            m->second.valor = Money::roundCents(m->second.valor - Money::toAmount(euros));
    };
    const auto codeFour = [&] {
        std::vector<int> four;
        for (const auto &[trs, f] : target)
            if (f.calculo == 4)
                four.push_back(trs);
        return four;
    };

    // 1. Each justification becomes hours of a movement of its transaction.
    for (const JustificationRow &r : e.rows) {
        if (!reachesStepOne(e, r))
            continue;
        const std::optional<int> code = wholeCode(r.justificacao);
        if (!code || *code <= 0)
            continue;
        const ClockStepTransaction *t = transactionOf(transactions, *code);
        if (!t)
            continue; // the initial test refused the run before
        const double hours = justifiedHours(r.minutes);
        if (const auto m = target.find(*code); m != target.end()) {
            m->second.horas = Money::round(m->second.horas + hours);
            continue;
        }
        if (!e.exists) {
            out.messages << QStringLiteral("Funcionário Inexistente : %1").arg(codigo);
            continue;
        }
        target[*code] = ClockFigures{t->calculo, hours, 0, 0};
    }

    // The summaries count only codes that are transactions.
    qint64 totalMinutes = 0;
    bool anyTotal = false;
    std::map<QString, double> familyMinutes;
    std::set<QDate> days;
    bool monthLong = false;
    for (const JustificationRow &r : e.rows) {
        const std::optional<int> code = wholeCode(r.justificacao);
        const ClockStepTransaction *t = code ? transactionOf(transactions, *code) : nullptr;
        if (!t)
            continue;
        if (!leftOutOfTotals(*code)) {
            anyTotal = true;
            totalMinutes += static_cast<qint64>(std::llround(r.minutes));
            familyMinutes[t->agrupaTrans.trimmed()] += r.minutes;
        }
        if (!leftOutOfDays(*code) && r.dia.isValid())
            days.insert(r.dia);
        if (*code != 306 && t->calculo == 14)
            monthLong = true;
    }
    // The totals add the minutes, then take whole hours.
    const auto wholeHours = [](double minutes) { return static_cast<qint64>(std::floor(minutes / 60.0)); };

    // 2. Special meal allowance.
    if (anyTotal) {
        if (wholeHours(static_cast<double>(totalMinutes)) <= 2)
            lessValue(p.tEspSubsAlim, 5);
        else
            remove(p.tEspSubsAlim);
    }

    // 3 and 4. The production premiums by the absences of each family.
    for (const auto &[family, minutes] : familyMinutes) {
        const qint64 h = wholeHours(minutes);
        if (family == QLatin1String("FI") || (family == QLatin1String("FJ") && h > 16)) {
            remove(p.tPremProd);
            remove(p.tPremProdQualid);
        } else if (family == QLatin1String("FJ")) {
            lessValue(p.tPremProd, h <= 8 ? 2.5 : 5);
            lessValue(p.tPremProdQualid, h <= 8 ? 6.25 : 12.5);
        }
    }

    // 5. Days with justifications come off the day-based allowances of the run's employees,
    // held at 0: a negative allowance is no allowance.
    if (inFuncProc && !days.empty()) {
        const double n = static_cast<double>(days.size());
        for (int trs : codeFour())
            target[trs].dias = std::max(0.0, target[trs].dias - n);
    }

    // 6. A month-long absence removes the allowance, both premiums and the day-based ones.
    if (monthLong) {
        remove(p.tEspSubsAlim);
        remove(p.tPremProd);
        remove(p.tPremProdQualid);
        for (int trs : codeFour())
            remove(trs);
    }

    // Only what differs from the movements as they stand is written.
    writes.forget = !e.records.empty();
    for (const auto &[trs, now] : current) {
        const auto t = target.find(trs);
        const auto f = fresh.find(trs);
        if (t == target.end()) {
            if (f == fresh.end()) {
                writes.deleted.push_back(trs);
            } else {
                writes.daysOnly.push_back(trs);
                newRows.dropped.push_back(trs);
            }
            ++out.deleted;
        } else if (!sameFigures(now, t->second)) {
            if (f == fresh.end()) {
                writes.changed.push_back({trs, t->second.horas, Money::toDouble(t->second.valor), t->second.dias});
            } else {
                newRows.changed.emplace_back(trs, t->second);
            }
            ++out.updated;
        }
    }
    for (const auto &[trs, f] : target) {
        if (current.count(trs))
            continue;
        newRows.added.emplace_back(trs, f.horas);
        ++out.inserted;
    }
    // What this run did to each movement it leaves, so that the next one can take it back.
    for (const auto &[trs, f] : target) {
        const auto b = base.find(trs);
        const bool created = b == base.end();
        if (!created && sameFigures(b->second, f))
            continue;
        const ClockFigures given = created ? ClockFigures{} : b->second;
        writes.records.push_back({trs, created, Money::round(f.horas - given.horas),
                                  Money::stored(given.valor - f.valor), Money::round(given.dias - f.dias), f.horas,
                                  Money::toDouble(f.valor), f.dias});
    }
    return out;
}

} // namespace zz::payroll
