/*
 * Turns a month's receipts into two in-memory hash maps, one of totals per employee and one of
 * amounts per employee and transaction, then flattens both into sorted rows for the store. A
 * receipt finds its employee, passes the cost centre filter and is posted twice, under the
 * employee's key and under its establishment's total key. Both maps share those keys, which hold
 * the establishment in the upper half and the employee number in the lower, so the last loop can
 * walk them together. The stops all return from the receipt loop, ahead of the clearing and
 * writing at the end.
 */
#include "reports/jobs/CostCentreEarnings.h"

#include "payroll/core/RunMoney.h"
#include "platform/Amount.h"
#include "reports/store/CostCentreEarningsStore.h"
#include "reports/store/ReportWindowsStore.h"
#include "tables/core/ReservedCodes.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace zz::reports {

namespace {

const QString kMas = QStringLiteral("FOLHAFERMAS");
const QString kDet = QStringLiteral("FOLHAFERDET");
constexpr int kCaption = 30; // FOLHAFERDET.TRSDES

// The amounts of one row of FOLHAFERDET or FOLHAFERMAS: each line at cents for the details,
// as the receipts hold them for the master sums.
struct DetAmounts
{
    QString caption;
    Money::Amount abono = 0, desconto = 0;
};

struct MasAmounts
{
    QString name;
    Money::Amount abonos = 0, descontos = 0;
};

} // namespace

CostCentreEarningsResult runCostCentreEarnings(Database &db, const QString &user, const CostCentreEarningsSelection &s,
                                               const std::function<void(int)> &progress)
{
    CostCentreEarningsResult r;
    if (progress)
        progress(0);

    const CostCentreEarningsInput in = readCostCentreEarnings(db, s);
    const auto &employees = in.employees;
    const auto &transactions = in.transactions;
    const auto &receipts = in.receipts;
    r.receipts = static_cast<int>(receipts.size());

    // Rows in the order first written; the report reads them ordered.
    QHash<quint64, MasAmounts> mas;
    std::vector<quint64> masOrder;
    QHash<quint64, QHash<int, DetAmounts>> det;
    // The first posting to a key and transaction creates the row and gives it its caption; later
    // ones only add amounts. The caption is cut to the column's length here, so callers pass it
    // whole.
    auto addDet = [&](quint64 key, int trsnro, const QString &caption, Money::Amount abono, Money::Amount desconto) {
        DetAmounts &d = det[key][trsnro];
        if (d.caption.isNull())
            d.caption = caption.left(kCaption);
        d.abono += abono;
        d.desconto += desconto;
    };
    // A key enters masOrder only when its sums are created, so it stands there once however many
    // receipts an employee has. The final loop relies on this to write one master row per key.
    auto addMas = [&](quint64 key, const QString &name, Money::Amount abonos, Money::Amount descontos) {
        auto it = mas.find(key);
        if (it == mas.end()) {
            it = mas.insert(key, MasAmounts{name.left(40), 0, 0});
            masOrder.push_back(key);
        }
        it->abonos += abonos;
        it->descontos += descontos;
    };

    // Starting at -1 lets the first receipt report even when its percentage is 0: with 300
    // receipts, 1 * 100 / 300 gives 0, which still differs from -1.
    int handled = 0, shown = -1;
    for (const CostCentreEarningsInput::Receipt &rc : receipts) {
        // The cost centre comes from the employee's record, so the lookup has to precede the range
        // test; an unknown employee stops the run before the filter can apply.
        const auto emp = employees.constFind(employeeKey(rc.estabel, rc.employee));
        if (emp == employees.cend()) {
            r.stop = QStringLiteral("Funcionário Inexistente ") + QString::number(rc.employee);
            return r;
        }
        if (centreInRange(emp->centre, s.centre1, s.centre2)) {
            ++r.taken;
            const quint64 mine = employeeKey(rc.estabel, rc.employee);
            // The total keeps the receipt's establishment and puts kSelectionTotal in the
            // employee's place, so each establishment gets a total row of its own.
            const quint64 total = employeeKey(rc.estabel, kSelectionTotal);
            Money::Amount earnings = 0, deductions = 0;
            for (const CostCentreEarningsInput::Line &ln : rc.lines) {
                const auto t = transactions.constFind(ln.trsnro);
                if (t == transactions.cend()) {
                    r.stop = QStringLiteral("Transacção Inexistente ") + QString::number(ln.trsnro);
                    return r;
                }
                Money::Amount abono = 0, desconto = 0;
                // Only the column that matches the type is read: an "A" line's deduction or a "D"
                // line's earning is ignored. Other types leave both amounts at zero and are
                // dropped below.
                if (t->tipo == QLatin1String("A")) {
                    abono = Money::amountOf(ln.abono);
                    earnings += abono;
                } else if (t->tipo == QLatin1String("D")) {
                    desconto = Money::amountOf(ln.desconto);
                    deductions += desconto;
                }
                // Tested before the reserved codes, so a reserved code on a line without an amount
                // does not stop the run.
                if (abono == 0 && desconto == 0)
                    continue;
                if (tables::isReservedCode(ln.trsnro)) {
                    // Its amounts would join a tax's row.
                    r.stop = tables::reservedCodeOnReceipt(ln.trsnro, payroll::employeeName(rc.estabel, rc.employee),
                                                           rc.recnro, ln.trsnro);
                    return r;
                }
                // Cents are rounded line by line here, while earnings and deductions above keep
                // the unrounded amounts, so the detail rows need not add up exactly to the master
                // sums.
                for (quint64 key : {mine, total})
                    addDet(key, ln.trsnro, t->designation, Money::roundCents(abono), Money::roundCents(desconto));
            }
            const std::optional<int> regimeRow = tables::socialSecurityRow(emp->regime);
            // A regime without a row matters only when something was withheld for it. With
            // withheld[0] at zero the run goes on, and the 0 that value_or supplies below is never
            // posted because zero amounts are skipped.
            if (!regimeRow && rc.withheld[0] != 0) {
                r.stop = QStringLiteral("Caixa de Previdência Inválida : ") + QString::number(emp->regime);
                return r;
            }
            const struct
            {
                int trsnro;
                QString caption;
                double amount;
            } taxes[] = {{regimeRow.value_or(0), QStringLiteral("Caixa de Previdência"), rc.withheld[0]},
                         {tables::kTrsIrs, QStringLiteral("I.R.S."), rc.withheld[1]},
                         {tables::kTrsIrsExtra, QStringLiteral("Sobretaxa Extraordinária I.R.S."), rc.withheld[2]},
                         {tables::kTrsUnion, QStringLiteral("Sindicato"), rc.withheld[3]}};
            for (const auto &tax : taxes)
                if (tax.amount != 0)
                    for (quint64 key : {mine, total})
                        addDet(key, tax.trsnro, tax.caption, 0, Money::roundCents(Money::amountOf(tax.amount)));
            // These sums hold the receipt's lines only; the withheld amounts go to the detail rows
            // alone. A receipt without amounts still creates its master row, with zeros.
            addMas(mine, emp->name, earnings, deductions);
            addMas(total, kSelectionTotalName, earnings, deductions);
        }
        // Receipts outside the cost centre range count too, so the percentage reaches 100 on the
        // last receipt.
        ++handled;
        const int percent = handled * 100 / r.receipts;
        if (progress && percent != shown)
            progress(shown = percent);
    }

    const QStringList key{QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL"),
                          QStringLiteral("FUNCNRO")};
    WorkRows masRows{
        kMas, key + QStringList{QStringLiteral("FUNCNOME"), QStringLiteral("ABONOS"), QStringLiteral("DESCONTOS")}, {}};
    WorkRows detRows{kDet,
                     key
                         + QStringList{QStringLiteral("TRSNRO"), QStringLiteral("TRSDES"), QStringLiteral("ABONO"),
                                       QStringLiteral("DESCONTO")},
                     {}};
    // Written in the order of the tables' keys: each row goes at the end of the index.
    std::sort(masOrder.begin(), masOrder.end());
    masRows.rows.reserve(masOrder.size());
    std::vector<int> codes;
    for (quint64 k : masOrder) {
        // Undoes the packing of the key: 8589934607 is 2 * 2^32 + 15, which gives establishment 2
        // and employee 15. Sorting the packed keys therefore orders by establishment, then by
        // employee.
        const int estabel = static_cast<int>(k >> 32);
        const int employee = static_cast<int>(quint32(k));
        const MasAmounts &m = mas.value(k);
        masRows.rows.push_back(
            {s.year, s.month, estabel, employee, m.name, Money::stored(m.abonos), Money::stored(m.descontos)});
        // A master row may have no details, when its receipts held neither line amounts nor
        // withheld ones.
        const auto lines = det.constFind(k);
        if (lines == det.cend())
            continue;
        // The hash gives its transaction codes in no fixed order, so they are copied out and
        // sorted; the vector is reused from one key to the next.
        codes.assign(lines->keyBegin(), lines->keyEnd());
        std::sort(codes.begin(), codes.end());
        for (int trsnro : codes) {
            const DetAmounts &d = *lines->constFind(trsnro);
            detRows.rows.push_back({s.year, s.month, estabel, employee, trsnro, d.caption, Money::toDouble(d.abono),
                                    Money::toDouble(d.desconto)});
        }
    }
    // The user's chart rows go with the map's rows; a run that stops writes nothing.
    clearSavedSelection(db, user, QStringLiteral("SALP068"));
    writeCostCentreEarnings(db, user, {masRows, detRows});
    r.done = true;
    return r;
}

} // namespace zz::reports
