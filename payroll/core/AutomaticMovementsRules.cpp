/*
 * Decides whether an automatic movement is taken and which value, percentage and days it gets,
 * using ordered tables of rules. selected stops at the first rule that applies, while
 * automaticValues runs each step that applies on the context left by the earlier ones, so row
 * order is part of the rule in both tables. subsidyOf and mealDaysTaken work out figures in the
 * form automaticValues takes. No state is kept between calls; autoReportSummary words the counts
 * of a finished run.
 */
#include "payroll/core/AutomaticMovementsRules.h"

#include "platform/Log.h"
#include "platform/Money.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace zz::payroll {

namespace {

// ---- Selection by the boxes and the month situation --------------------------------

enum class Pick { Skip, Take };

struct SelectionRule
{
    bool (*applies)(const AutoSelection &);
    Pick result;
};

// The first rule that applies decides; none: taken.
const std::array<SelectionRule, 8> kSelectionRules{{
    {[](const AutoSelection &c) { return c.family == QLatin1String("SF") && !c.f; }, Pick::Skip},
    {[](const AutoSelection &c) { return c.family == QLatin1String("SN") && !c.n; }, Pick::Skip},
    {[](const AutoSelection &c) {
         // Must stand after the two box rules and before the general skip of inactive cases. As it
         // ends the search, an inactive case with its box set is taken without the later tests on
         // subFerias and subNatal.
         return c.inactive && (c.family == QLatin1String("SF") || c.family == QLatin1String("SN"));
     },
     Pick::Take},
    {[](const AutoSelection &c) { return c.inactive && c.family != QLatin1String("VB"); }, Pick::Skip},
    // Both subsidy boxes without "Ordenados?" ask for both subsidies: each box leaves the
    // other's family alone.
    {[](const AutoSelection &c) {
         return c.f && !c.o && c.family != QLatin1String("SF") && !(c.n && c.family == QLatin1String("SN"));
     },
     Pick::Skip},
    {[](const AutoSelection &c) {
         return c.n && !c.o && c.family != QLatin1String("SN") && !(c.f && c.family == QLatin1String("SF"));
     },
     Pick::Skip},
    {[](const AutoSelection &c) { return c.f && !c.o && c.family == QLatin1String("SF") && c.codigo != c.subFerias; },
     Pick::Skip},
    {[](const AutoSelection &c) { return c.n && !c.o && c.family == QLatin1String("SN") && c.codigo != c.subNatal; },
     Pick::Skip},
}};

// ---- Values -------------------------------------------------------------------------

struct ValueContext
{
    // References, not copies: the context must not outlive the arguments of automaticValues, which
    // fills this struct by position, so the field order matters there too.
    const AutoFixed &fixed;
    const AutoTransaction &trans;
    bool holiday = false; // holiday subsidy of the box
    bool christmas = false;
    int twelfths = 0;
    int workingDays = 0;
    int mealDays = 0;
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

void scaleByTwelfths(ValueContext &c)
{
    // 24 marks a value to be left whole, not a count to multiply by. Otherwise 1200 with 6
    // twelfths becomes 600. At this step only code 1 has set a value; those of codes 4, 9, 10 and
    // 23 come later and are not scaled.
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
         // A positive fixed value wins, 0 falls back to the transaction's valFixo, and a negative
         // one leaves the starting 0.
         if (c.fixed.valor > 0)
             c.valor = c.fixed.valor;
         else if (c.fixed.valor == 0)
             c.valor = c.trans.valFixo;
     }},
    {[](const ValueContext &c) { return c.holiday && c.twelfths > 0; }, scaleByTwelfths},
    {[](const ValueContext &c) { return c.christmas && c.twelfths > 0; }, scaleByTwelfths},
    {[](const ValueContext &c) { return code(c, {4}); },
     [](ValueContext &c) {
         if (c.fixed.valor > 0)
             c.valor = c.fixed.valor;
     }},
    {[](const ValueContext &c) { return code(c, {23}); },
     [](ValueContext &c) {
         // Code 23 has no fallback: a fixed value of 0 leaves 0, and valFixo is not used.
         if (c.fixed.valor > 0)
             c.valor = c.fixed.valor;
     }},
    {[](const ValueContext &c) { return code(c, {4}); },
     [](ValueContext &c) {
         // Completes the earlier code 4 step; the two conditions on the fixed value exclude each
         // other, so just one of them can set it.
         if (c.fixed.valor == 0)
             c.valor = c.trans.valFixo;
     }},
    {[](const ValueContext &c) {
         return code(c, {13, 16});
     },
     [](ValueContext &c) {
         if (c.fixed.perc > 0)
             c.perc = c.fixed.perc;
         else if (c.fixed.perc == 0)
             c.perc = c.trans.perc;
     }},
    {[](const ValueContext &c) {
         return code(c, {9, 10});
     },
     [](ValueContext &c) {
         c.dias = c.fixed.dias;
         // Taken as it is, so 0 or a negative value also goes through, unlike in the steps above.
         c.valor = c.fixed.valor;
     }},
    {[](const ValueContext &c) {
         // Replaces the fixed days the context started with. 22 working days less 3 meal days give
         // 19; more meal days than working days give 0, not a negative count.
         return code(c, {4, 5, 21, 22});
     },
     [](ValueContext &c) { c.dias = std::max(0, c.workingDays - c.mealDays); }},
}};

} // namespace

bool selected(const AutoSelection &c)
{
    for (const SelectionRule &rule : kSelectionRules)
        if (rule.applies(c))
            return rule.result == Pick::Take;
    return true;
}

// Both ends are inclusive, and an invalid date leaves its side open, so a movement with neither
// date is valid on any day.
bool validOn(const AutoFixed &f, const QDate &date)
{
    return (!f.datIni.isValid() || f.datIni <= date) && (!f.datFim.isValid() || date <= f.datFim);
}

// Gives nothing when the plan has no figure for the main subsidy code, which differs from a result
// with both flags unset: that one means no subsidy applies. At most one flag is set, so
// automaticValues scales once at most.
std::optional<AutoSubsidy> subsidyOf(const AutoSelection &c, const AutoPlan &plan)
{
    AutoSubsidy s;
    if (c.f && c.family == QLatin1String("SF")) {
        s.holiday = true;
        if (c.codigo == c.subFerias) {
            if (!plan.ferias)
                return std::nullopt;
            s.twelfths = *plan.ferias;
        } else {
            // Another code of the family doesn't follow the plan; 24 tells scaleByTwelfths to keep
            // its value whole.
            s.twelfths = 24;
        }
    } else if (c.n && c.family == QLatin1String("SN")) {
        s.christmas = true;
        if (c.codigo == c.subNatal) {
            if (!plan.natal)
                return std::nullopt;
            s.twelfths = *plan.natal;
        } else {
            s.twelfths = 24;
        }
    }
    return s;
}

int mealDaysTaken(const std::map<int, int> &subAlimByTrs)
{
    // Negative counts are passed over and can't offset others: 5 and -2 give 5.
    int mealDays = 0;
    for (const auto &[trs, days] : subAlimByTrs)
        if (days > 0)
            mealDays += days;
    return mealDays;
}

AutoValues automaticValues(const AutoFixed &fixed, const AutoTransaction &trans, const AutoSubsidy &subsidy,
                           int workingDays, int mealDays)
{
    // Value and percentage start at 0 and stay there if no step sets them; days start from the
    // fixed movement.
    ValueContext v{fixed, trans, subsidy.holiday, subsidy.christmas, subsidy.twelfths, workingDays, mealDays,
                   0,     0,     fixed.dias};
    for (const ValueStep &step : kValueSteps)
        if (step.applies(v))
            step.effect(v);
    return AutoValues{v.valor, v.perc, v.dias};
}

QString autoReportSummary(const AutoReport &report, AutoRun run)
{
    QString text;
    switch (run) {
    case AutoRun::Process:
        text = QStringLiteral("%1 movimentos criados para %2 funcionários").arg(report.written).arg(report.employees);
        // The clock part appears only when at least one employee was handled by it.
        if (report.clockEmployees > 0)
            text += QStringLiteral("; %1 movimentos acertados pelo relógio de %2 funcionários")
                        .arg(report.clockChanged)
                        .arg(report.clockEmployees);
        break;
    case AutoRun::Annul:
        text = QStringLiteral("%1 movimentos anulados, %2 recibos eliminados")
                   .arg(report.deleted)
                   .arg(report.receiptsDeleted);
        break;
    case AutoRun::DeleteManual:
        text = QStringLiteral("%1 movimentos eliminados").arg(report.deleted);
        break;
    }
    if (!report.passedOver.isEmpty()) {
        QStringList who;
        for (const PassedOver &p : report.passedOver)
            who << QStringLiteral("%1/%2 (%3)").arg(p.estabel).arg(p.codigo).arg(p.reason);
        text += QStringLiteral("; %1 funcionários passados à frente: %2")
                    .arg(report.passedOver.size())
                    .arg(who.join(QStringLiteral(", ")));
    }
    // Logs as well as returns the text, so each call writes a line to the log.
    qCInfo(lcPayroll).noquote() << "automatic movements:" << text;
    return text;
}

} // namespace zz::payroll
