/*
 * Sums a month's receipts into hours and money per cost centre and transaction, and once more
 * under a totals centre. All input is read first; the loop then looks up the employee, the centre
 * and the transaction, has absence::classify split the line and adds the outcome to rows in
 * memory. Writing comes last, so a return with r.stop set leaves the tables untouched. Detail and
 * master rows are both keyed by the centre's index, which must therefore differ between centres.
 */
#include "reports/jobs/Absenteeism.h"

#include "payroll/core/AbsenceRule.h"
#include "platform/Amount.h"
#include "platform/Money.h"
#include "reports/core/CostCentreDistributionRules.h"
#include "reports/jobs/AccumulatedRows.h"
#include "reports/store/AbsenteeismStore.h"

#include <QHash>
#include <QSet>

#include <array>

namespace zz::reports {

namespace {

namespace absence = zz::payroll::absence;

const QString kMas = QStringLiteral("ABSENTMAS");
const QString kDet = QStringLiteral("ABSENTDET");

using Centre = AbsenteeismInput::Centre;

// A row of ABSENTDET while amounts are added to it: VALOR in whole ten-thousandths, then HRSTRAB
// and the five hour columns.
struct DetRow
{
    QString costCentre;
    int trsnro = 0;
    QString designation;
    Money::Amount value = 0;
    // Positions follow the hours array filled in the run and the HRS columns of detRows; all three
    // must change together. Slot 0, HRSTRAB, is only given zeros.
    std::array<double, 6> hours{};
};

} // namespace

AbsenteeismResult runAbsenteeism(Database &db, const QString &user, const AbsenteeismSelection &s,
                                 const std::function<void(int)> &progress)
{
    AbsenteeismResult r;
    if (progress)
        progress(0);

    const AbsenteeismInput in = readAbsenteeism(db, s);
    const auto &employees = in.employees;
    const auto &centreList = in.centres;
    const auto &transactions = in.transactions;
    const auto &receipts = in.receipts;
    r.receipts = static_cast<int>(receipts.size());

    const QStringList key{QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL"),
                          QStringLiteral("CCUSTO")};
    AccumulatedRows<quint32> mas(kMas, key + QStringList{QStringLiteral("CCUSTODESIGN")});
    // The detail rows in plain structs, in the order first posted; made into the table's rows once.
    std::vector<DetRow> det;
    // Holds positions in det, not pointers, because det moves its rows as it grows.
    QHash<quint64, std::size_t> detAt;
    // Index 0 keys the totals in det and mas alike; a real centre with that index would merge into
    // them.
    const Centre totais{kTotais, kTotaisDesign, 0};
    QSet<int> flagged;

    int done = 0, shown = 0;
    for (const AbsenteeismInput::Receipt &rc : receipts) {
        const auto emp = employees.constFind(rc.employee);
        if (emp == employees.constEnd()) {
            r.stop = QStringLiteral("Funcionário Inexistente ") + QString::number(rc.employee);
            return r;
        }
        // A negative centre must stop here, as the value is used as a vector index next.
        if (emp->centre < 0) {
            r.stop = QStringLiteral("CCusto Inexistente, Func Nº : ") + QString::number(rc.employee);
            return r;
        }
        const Centre *const cit = &centreList[static_cast<std::size_t>(emp->centre)];
        for (const AbsenteeismInput::Line &ln : rc.lines) {
            const auto t = transactions.constFind(ln.trsnro);
            if (t == transactions.constEnd()) {
                r.stop = QStringLiteral("Transacção Inexistente ") + QString::number(ln.trsnro);
                return r;
            }
            // Tested after the lookup, so even a line to be skipped stops the run when its
            // transaction is missing.
            if (t->skipped)
                continue;
            const absence::Hours h =
                absence::classify(absence::kAbsenteeism, {t->tipo, t->family, t->calculo, ln.qtd, ln.unidade,
                                                          rc.diasUteis, emp->horasSemana, emp->diasSemana});
            if (h.noHoursPerDay && !flagged.contains(rc.employee)) {
                flagged.insert(rc.employee);
                r.noWeeklyHours.push_back(rc.employee);
            }
            // Other classes keep their hours but post no money. For unpaid absence the deduction
            // is multiplied by the rule's contributions: 40 with contributions of 2 posts 80.
            double money = 0;
            if (h.hourClass == absence::HourClass::Overtime)
                money = ln.abono;
            else if (h.hourClass == absence::HourClass::JustifiedUnpaid
                     || h.hourClass == absence::HourClass::UnjustifiedUnpaid)
                money = ln.desconto * h.contributions;
            // Rounded line by line before summing: two lines of 1.004 give 2.00, where rounding
            // their sum would give 2.01.
            const Money::Amount value = Money::toAmount(Money::round(money, 2));
            // Hours are no money: written and summed as the rule gives them.
            const double hours[] = {
                0, h.justifiedPaid, h.justifiedUnpaid, h.unjustifiedPaid, h.unjustifiedUnpaid, h.overtime};
            for (const Centre *cc : {cit, &totais}) {
                // Centre in the high 32 bits, transaction in the low 32, so different pairs cannot
                // collide.
                const quint64 k = (quint64(cc->index) << 32) | quint32(ln.trsnro);
                auto at = detAt.constFind(k);
                if (at == detAt.cend()) {
                    // det.size() is read before the push, so it is the position the new row is
                    // about to take.
                    at = detAt.insert(k, det.size());
                    det.push_back({cc->code, ln.trsnro, t->designacao.left(30), {}});
                }
                DetRow &row = det[*at];
                row.value += value;
                for (std::size_t i = 0; i < row.hours.size(); ++i)
                    row.hours[i] += hours[i];
            }
        }
        // Outside the line loop, so a centre gets its master row even when its receipts have no
        // lines or only skipped ones.
        for (const Centre *cc : {cit, &totais})
            if (!mas.find(cc->index))
                mas.add(cc->index, {s.year, s.month, s.establishment, cc->code, cc->design.left(40)});
        ++done;
        // The callback fires only when the whole percent changes: with 300 receipts, first at the
        // third.
        const int percent = done * 100 / r.receipts;
        if (progress && percent != shown)
            progress(shown = percent);
    }

    WorkRows detRows{kDet,
                     key
                         + QStringList{QStringLiteral("TRSNRO"), QStringLiteral("TRSDES"), QStringLiteral("VALOR"),
                                       QStringLiteral("HRSTRAB"), QStringLiteral("HRSFALTAJREM"),
                                       QStringLiteral("HRSFALTAJNREM"), QStringLiteral("HRSFALTAIJREM"),
                                       QStringLiteral("HRSFALTAIJNREM"), QStringLiteral("HRSEXTRAS")},
                     {}};
    detRows.rows.reserve(det.size());
    for (const DetRow &row : det) {
        QVariantList values{s.year, s.month, s.establishment, row.costCentre, row.trsnro, row.designation};
        // Six leading values, VALOR and six hour figures make the 13, in the order of the columns
        // above.
        values.reserve(13);
        values << Money::stored(row.value);
        for (double hours : row.hours)
            values << hours;
        detRows.rows.push_back(std::move(values));
    }
    writeAbsenteeism(db, user, {mas.rows(), detRows});
    r.done = true;
    return r;
}

} // namespace zz::reports
