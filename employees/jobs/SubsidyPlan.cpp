/*
 * Writes a year's holiday and Christmas subsidy rows from the employees' base salaries, after
 * copying the subsidy plan from the general parameters. Both imports read the parameters and the
 * two subsidy transactions first, then open one database transaction around the writing. The bulk
 * import loads the employees into a sorted list with an index by key, so one pass over the fixed
 * rows can fill in base salaries, values and night work. Holiday rows go out during the loop over
 * the staff, while Christmas rows wait until the night-work amounts have been added to them.
 */
#include "employees/jobs/SubsidyPlan.h"

#include "data/Database.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "employees/store/SubsidyPlanStore.h"
#include "platform/Amount.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zz::employees {

namespace {
// Packs the pair into one number with the establishment in the high 32 bits, so sorting by key
// orders by establishment and then by code. The cast to quint32 keeps a negative code from
// spilling into the upper half. Establishment 2 with code 7 gives 2 * 2^32 + 7 = 8589934599.
quint64 keyOf(int estabel, int codigo) { return (quint64(quint32(estabel)) << 32) | quint32(codigo); }
} // namespace

SubsidyImportResult importSubsidyPlan(Database &company, const QString &ano, int estabel, int codigo)
{
    SubsidyImportResult result;
    const QHash<QString, QVariant> parger = readSubsidyParameters(company, ano);
    // A parameter absent from the hash becomes 0 through toInt, so the lookup is then made for
    // transaction 0.
    const SubsidyTrans ferias = readSubsidyTrans(company, parger.value(QStringLiteral("SUBFERIAS")).toInt());
    const SubsidyTrans natal = readSubsidyTrans(company, parger.value(QStringLiteral("SUBNATAL")).toInt());

    Transaction tx(company);
    CreateFeriasNatal(company, estabel, codigo);
    copySubsidyPlan(company, parger, estabel, codigo);
    result.plans = 1;

    const std::optional<Money::Amount> base = ReadOrdenado(fixedRowsForBase(company, estabel, codigo));
    // With no base salary, or one below Money::kUnit, the plan copied above is still committed and
    // counted, and subsidyRows stays 0.
    if (base && *base >= Money::kUnit) {
        for (const SubsidyTrans *t : {&ferias, &natal}) {
            if (!t->known)
                continue;
            SubsidyWriter writer(company, ano, *t);
            writer.write(estabel, codigo, Money::toDouble(*base));
            writer.finish();
            ++result.subsidyRows;
        }
    }
    tx.commit();
    return result;
}

SubsidyImportResult importSubsidyPlans(Database &company, const QString &ano,
                                       const std::function<void(const QString &)> &progress)
{
    SubsidyImportResult result;
    const auto say = [&progress](const QString &text) {
        // The default argument is an empty std::function, and calling one throws, hence the test.
        if (progress)
            progress(text);
    };
    const QHash<QString, QVariant> parger = readSubsidyParameters(company, ano);
    const int vencBase = parger.value(QStringLiteral("VENCBASE")).toInt();
    const SubsidyTrans ferias = readSubsidyTrans(company, parger.value(QStringLiteral("SUBFERIAS")).toInt());
    const SubsidyTrans natal = readSubsidyTrans(company, parger.value(QStringLiteral("SUBNATAL")).toInt());

    // What the run needs of each employee, read in one pass over his fixed transactions.
    struct Employee
    {
        int estabel = 0;
        int codigo = 0;
        double weeklyHours = 0;
        std::optional<Money::Amount> base; // first "VB" row
        QHash<int, Money::Amount> values;  // by transaction
        Money::Amount procNatal = 0;       // rows counting for the Christmas subsidy
    };
    struct NightRow
    {
        quint64 key;
        int estabel, codigo;
        double hours, perc;
    };

    Transaction tx(company);
    // The employees held before anything is written under them: a colleague's delete of one waits
    // for this commit and takes his plan and subsidy rows with him.
    std::vector<Employee> staff;
    forEachSubsidyEmployee(company, [&](const SubsidyEmployeeRow &f) {
        Employee e;
        e.estabel = f.estabel;
        e.codigo = f.codigo;
        e.weeklyHours = f.weeklyHours;
        staff.push_back(std::move(e));
    });
    // Sorting must come before the index is built, because the index stores positions in this
    // vector. Reordering staff later would make night rows and fixed rows land on the wrong
    // employee.
    std::sort(staff.begin(), staff.end(), [](const Employee &a, const Employee &b) {
        return keyOf(a.estabel, a.codigo) < keyOf(b.estabel, b.codigo);
    });
    std::unordered_map<quint64, size_t> index;
    for (size_t i = 0; i < staff.size(); ++i)
        index.emplace(keyOf(staff[i].estabel, staff[i].codigo), i);
    result.plans = static_cast<int>(staff.size());
    copySubsidyPlanToAll(company, parger);

    std::vector<NightRow> night;
    // Fixed rows whose employee is gone still give a night-work row its base salary.
    std::unordered_map<quint64, QHash<int, Money::Amount>> orphans;
    forEachSubsidyFixedRow(company, [&](const SubsidyFixedRow &q) {
        const quint64 key = keyOf(q.estabel, q.codigo);
        // Collected before the employee lookup below, so that a night row whose employee is gone
        // still reaches the later pass and gets its message.
        if (q.procNatal && q.calculo == 16)
            night.push_back({key, q.estabel, q.codigo, q.horas, q.perc});
        const auto it = index.find(key);
        if (it == index.end()) {
            orphans[key].insert(q.trsnro, q.valor);
            return;
        }
        Employee &e = staff[it->second];
        // A repeated transaction number keeps the last value read, whereas the base salary two
        // lines down keeps the first.
        e.values.insert(q.trsnro, q.valor);
        if (!e.base && q.baseSalary)
            e.base = q.valor;
        // The subsidy rows count with the value this run gives them (below).
        if (q.procNatal && q.trsnro != ferias.codigo && q.trsnro != natal.codigo)
            e.procNatal += q.valor;
    });

    // The Christmas amount of each employee whose subsidy rows this run writes.
    std::unordered_map<quint64, ChristmasAmount> christmas;
    // Optional because the writer is built only for a known holiday transaction; the loop and the
    // closing finish() both test it.
    std::optional<SubsidyWriter> holiday;
    if (ferias.known)
        holiday.emplace(company, ano, ferias);
    for (const Employee &e : staff) {
        say(kMsgFuncionarioNro + QString::number(e.codigo));
        if (!e.base || *e.base < Money::kUnit)
            continue;
        const Money::Amount base = *e.base;
        if (holiday) {
            holiday->write(e.estabel, e.codigo, Money::toDouble(base));
            ++result.subsidyRows;
        }
        if (natal.known) {
            // The amount starts at one base salary and gains another for the holiday subsidy when
            // that counts for Christmas, and one more when the Christmas transaction counts for
            // itself. With a base of 1000, both flags set and 150 of other counting rows, the
            // entry holds 1000 + 1000 + 1000 + 150 = 3150.
            Money::Amount amount = base;
            if (ferias.procNatal && ferias.known)
                amount += base;
            if (natal.procNatal)
                amount += base;
            // An entry in this map is what marks an employee as getting a Christmas row; the night
            // pass and the writing pass both skip those without one. The empty list is filled by
            // the night pass.
            christmas.emplace(keyOf(e.estabel, e.codigo), ChristmasAmount{amount + e.procNatal, {}});
        }
    }

    if (holiday)
        holiday->finish();

    if (natal.known) {
        say(kMsgFixasNatal);
        say(kMsgCalculo16Natal);
        for (const NightRow &r : night) {
            const auto it = index.find(r.key);
            const Employee *e = it == index.end() ? nullptr : &staff[it->second];
            // This base is worked out from the values by transaction and VENCBASE, apart from the
            // first base row used above. For a missing employee the orphans entry exists already,
            // since the same pass that queued the night row stored its value there.
            const std::optional<Money::Amount> base = CalculaOrdenado(e ? e->values : orphans[r.key], vencBase);
            // A missing base leaves two messages: this one, then the invalid-salary one with 0 as
            // the amount.
            if (!base)
                result.messages << kMsgVencBaseInexistente;
            if (!base || *base < Money::kUnit) {
                result.messages << ordenadoInvalido(r.codigo, base.value_or(0), vencBase);
                continue;
            }
            // Tested after the base, so a row with an invalid base is reported for that and not
            // for its missing employee.
            if (!e) {
                result.messages << kMsgFuncionarioInexistente + QString::number(r.codigo);
                continue;
            }
            const auto c = christmas.find(r.key);
            // The employee gets no Christmas row in this run, so there is nothing to add to; the
            // night row is passed over without a message.
            if (c == christmas.end())
                continue;
            // Amounts below 1 are dropped one by one, before any summing: 0.80 is left out, 1.00
            // is kept.
            const double amount = Calcula16(*base, e->weeklyHours, r.hours, r.perc);
            if (amount >= 1)
                c->second.night.push_back(amount);
        }
        SubsidyWriter writer(company, ano, natal);
        // Goes through staff and not the map, because an unordered_map has no defined order and
        // staff keeps the rows in key order.
        for (const Employee &e : staff) {
            const auto c = christmas.find(keyOf(e.estabel, e.codigo));
            if (c == christmas.end())
                continue;
            writer.write(e.estabel, e.codigo, c->second.written());
            ++result.subsidyRows;
        }
        writer.finish();
    }
    tx.commit();
    say(QString());
    return result;
}

} // namespace zz::employees
