/*
 * Turns payslips already read into month rows, and derives from them the figures, totals and chart
 * points to show. consultMonths walks the payslips in order, adds each one's money columns to the
 * row of its employee and month, and passes its counted lines to lineFigures, which leaves their
 * classification to the shared absence rule. MonthField then picks one figure of a row, and total,
 * chartPoints and saldosPoints sum it over the rows. Money is summed as Money::Amount and becomes
 * a double only after the sum.
 */
#include "employees/core/AnnualConsultRules.h"

#include "payroll/core/AbsenceRule.h"
#include "platform/Format.h"
#include "platform/Money.h"
#include "platform/Months.h"

namespace zz::employees {

namespace absence = payroll::absence;

AbsenceFigures &AbsenceFigures::operator+=(const AbsenceFigures &o)
{
    faltaJRem += o.faltaJRem;
    faltaJNRem += o.faltaJNRem;
    faltaIJRem += o.faltaIJRem;
    faltaIJNRem += o.faltaIJNRem;
    faltaTot += o.faltaTot;
    hrsExtras += o.hrsExtras;
    valExtras += o.valExtras;
    return *this;
}

AbsenceFigures lineFigures(const ConsultLine &line, bool withSkipped)
{
    // The same variant has to serve both classify and the overtime test below; mixing the two
    // could give overtime hours without their value.
    const absence::Variant &v = withSkipped ? absence::kEmployeeConsultReport : absence::kEmployeeConsult;
    absence::Line in;
    in.tipo = line.tipo;
    in.family = line.family;
    in.calculo = line.calculo;
    in.qtd = line.qtd;
    in.unidade = line.unidade;
    in.horasSemana = line.horasSemana;
    // ConsultLine carries no days per week, so a line is classified on a five-day week whatever
    // the employee's weekly hours.
    in.diasSemana = 5;
    const absence::Hours h = absence::classify(v, in);
    AbsenceFigures f;
    f.faltaJRem = h.justifiedPaid;
    f.faltaJNRem = h.justifiedUnpaid;
    f.faltaIJRem = h.unjustifiedPaid;
    f.faltaIJNRem = h.unjustifiedUnpaid;
    f.faltaTot = h.absence();
    f.hrsExtras = h.overtime;
    // An overtime line adds its earning to the overtime value, whatever its unit.
    if (absence::reads(v, line.calculo) && absence::classOf(v, line.tipo, line.family) == absence::HourClass::Overtime)
        f.valExtras = line.abono;
    return f;
}

// Asks the rule in advance whether lines of this transaction can give figures, so that
// consultMonths skips the others without classifying them. It must use the variant lineFigures
// takes by default, or counted could drop lines that do have figures.
ConsultTransaction consultTransaction(const QString &tipo, const QString &family, int calculo)
{
    ConsultTransaction t{tipo, family, calculo, false};
    const absence::Variant &v = absence::kEmployeeConsult;
    t.counted = absence::reads(v, t.calculo) && absence::classOf(v, t.tipo, t.family) != absence::HourClass::None;
    return t;
}

ConsultMonths consultMonths(const ConsultReads &reads, const std::function<void(int, int)> &progress)
{
    ConsultMonths result;
    std::vector<MonthFigures> &months = result.months;
    QHash<qint64, int> monthOf; // (employee key, month) -> row
    const int total = static_cast<int>(reads.slips.size());
    int done = 0;
    for (const ConsultSlip &slip : reads.slips) {
        // Without weekly hours the run ends at once: months may already hold rows while receipts
        // is still 0, so a caller has to test stop before using either.
        const auto hours = reads.weeklyHours.constFind(pairKey(slip.estnro, slip.funcnro));
        if (hours == reads.weeklyHours.constEnd()) {
            result.stop = QStringLiteral("Funcionário Inexistente ") + QString::number(slip.funcnro);
            return result;
        }
        // Multiplying by 16 frees the four low bits for the month, so months 1 to 12 cannot run
        // into the next employee's key: pair key 7 and month 3 give 115.
        const qint64 key = pairKey(slip.estnro, slip.funcnro) * 16 + slip.mes;
        auto row = monthOf.constFind(key);
        if (row == monthOf.constEnd()) {
            row = monthOf.insert(key, static_cast<int>(months.size()));
            MonthFigures m;
            m.mes = slip.mes;
            m.estabel = slip.estnro;
            m.funcnro = slip.funcnro;
            months.push_back(m);
        }
        // Taken only after the push_back above, because a growing vector moves its rows and would
        // leave an earlier reference dangling.
        MonthFigures &m = months[static_cast<size_t>(*row)];
        m.valAbonos += slip.values[0];
        m.valDescontos += slip.values[1];
        m.valOutDeduz += slip.values[2];
        m.valCaixa += slip.values[3];
        m.valIrs += slip.values[4];
        m.valSindicato += slip.values[5];
        m.valLiquido += slip.values[6];
        // A payslip without lines gets the empty span 0 to 0 and still adds its money to the row.
        const QPair<int, int> span = reads.linesOf.value(slip.recnro, {0, 0});
        for (int i = span.first; i < span.second; ++i) {
            const ConsultLineRow &l = reads.lines[static_cast<size_t>(i)];
            const auto t = reads.trans.constFind(l.trsnro);
            if (t == reads.trans.constEnd()) {
                result.stop = QStringLiteral("Transacção Inexistente ") + QString::number(l.trsnro);
                return result;
            }
            // A line the rule gives nothing adds only zeros.
            if (t->counted)
                m.hours += lineFigures(
                    ConsultLine{t->tipo, t->family, t->calculo, l.qtd, reads.units.at(l.unit), l.abono, *hours});
        }
        ++done;
        if (progress)
            progress(done, total);
    }
    result.receipts = done;

    return result;
}

double MonthField::shown(const MonthFigures &m) const
{
    if (m_money)
        return Money::toDouble(m_money(m));
    return m_hours ? m_hours(m) : 0.0;
}

double MonthField::total(const QList<MonthFigures> &months) const
{
    if (m_money) {
        Money::Amount sum = 0;
        for (const MonthFigures &m : months)
            sum += m_money(m);
        return Money::toDouble(sum);
    }
    double sum = 0;
    if (m_hours)
        for (const MonthFigures &m : months)
            sum += m_hours(m);
    return sum;
}

std::array<double, 12> chartPoints(const QList<MonthFigures> &months, const MonthField &field)
{
    std::array<double, 12> points{};
    if (field.moneyOf()) {
        std::array<Money::Amount, 12> sums{};
        // A month outside 1 to 12 is left out, as it would index outside the array; March goes to
        // index 2.
        for (const MonthFigures &m : months)
            if (m.mes >= 1 && m.mes <= 12)
                sums[static_cast<size_t>(m.mes - 1)] += field.moneyOf()(m);
        for (size_t i = 0; i < sums.size(); ++i)
            points[i] = Money::toDouble(sums[i]);
    } else if (field.hoursOf()) {
        for (const MonthFigures &m : months)
            if (m.mes >= 1 && m.mes <= 12)
                points[static_cast<size_t>(m.mes - 1)] += field.hoursOf()(m);
    }
    return points;
}

// Unlike in chartPoints, a month without a row gets no point at all, and mes is not limited to 1
// to 12.
QMap<int, double> saldosPoints(const QList<MonthFigures> &months, const MonthField &field)
{
    // A month given twice adds into its one point.
    QMap<int, double> points;
    if (field.moneyOf()) {
        QMap<int, Money::Amount> sums;
        for (const MonthFigures &m : months)
            sums[m.mes] += Money::roundCents(field.moneyOf()(m));
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            points.insert(it.key(), Money::toDouble(it.value()));
    } else if (field.hoursOf()) {
        // Each row is rounded before it is added: 1.004 hours twice give 2.00, while rounding the
        // sum would give 2.01.
        for (const MonthFigures &m : months)
            points[m.mes] += Money::round(field.hoursOf()(m), 2);
    }
    return points;
}

QString monthAbbreviation(int month) { return Format::monthName(month).left(3); }

} // namespace zz::employees
