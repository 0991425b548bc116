/*
 * Runs the annual consult in two phases: a consistent read that is turned into month figures in
 * memory, then a write of the finished rows. The chart tables are filled from such month figures
 * in a transaction of their own. The payslip report reads under a snapshot too, but adds up the
 * lines of one employee per payslip and writes nothing.
 */
#include "employees/jobs/AnnualConsult.h"

#include "data/Database.h"
#include "data/ReadSnapshot.h"
#include "employees/store/AnnualConsultStore.h"

#include <QHash>

namespace zz::employees {

ConsultResult runAnnualConsult(Database &company, const QString &user, const ConsultRange &range,
                               const std::function<void(int, int)> &progress)
{
    ConsultResult result;
    ConsultMonths months;
    {
        // The payslips and their lines as they stood together, whatever a colleague writes meanwhile.
        ReadSnapshot snapshot(company);
        const ConsultReads reads = readConsult(company, range);
        // Ended before the calculation, so the snapshot is not held open while the months are
        // worked out and progress is reported.
        snapshot.end();
        months = consultMonths(reads, progress);
    }
    // What was read is done with: its memory went before the rows to write are made.
    if (!months.stop.isEmpty()) {
        // A stop reason returns before any write, so the user's earlier rows stay as they were.
        result.stop = months.stop;
        return result;
    }
    result.receipts = months.receipts;
    writeConsultMonths(company, user, range.ano, months.months);
    result.rows = static_cast<int>(months.months.size());
    return result;
}

void createSaldosFile(Database &company, const QString &user, const QList<MonthFigures> &months)
{
    struct Table
    {
        const char *name;
        MonthField value;
    };
    static const Table tables[] = {
        {"SALDOS", MonthField::money([](const MonthFigures &m) { return m.valLiquido; })},
        {"SALDOS1", MonthField::hours([](const MonthFigures &m) { return m.hours.faltaTot; })},
        {"SALDOS2", MonthField::money([](const MonthFigures &m) { return m.hours.valExtras; })},
    };
    // One transaction spans the three tables, so a failure in a later one does not leave the
    // charts half replaced.
    Transaction t(company);
    for (const Table &table : tables)
        replaceChartPoints(company, user, QString::fromLatin1(table.name), saldosPoints(months, table.value));
    t.commit();
}

QList<PayslipFigures> employeePayslips(Database &company, const QString &ano, int estabel, int funcnro)
{
    ReadSnapshot snapshot(company);
    const QHash<int, ConsultTransaction> trans = consultTransactions(company);
    const double horasSemana = weeklyHours(company, estabel, funcnro);
    QList<PayslipFigures> out = payslipRows(company, ano, estabel, funcnro);
    // Maps a payslip number to its position in the list, so each line finds its payslip without a
    // search and the list keeps its order.
    QHash<int, int> indexOf;
    for (int i = 0; i < out.size(); ++i)
        indexOf.insert(out.at(i).recnro, i);
    for (const PayslipLine &line : payslipLines(company, ano, estabel, funcnro)) {
        const auto at = indexOf.constFind(line.recnro);
        if (at == indexOf.constEnd())
            continue;
        PayslipFigures &p = out[*at];
        // Once a payslip's figures are unknown its further lines are skipped, so
        // missingTransaction keeps the first number met and the cleared hours are not filled
        // again.
        if (!p.figuresKnown)
            continue;
        const auto t = trans.constFind(line.trsnro);
        if (t == trans.constEnd()) {
            p.figuresKnown = false;
            p.missingTransaction = line.trsnro;
            // Drops what earlier lines had added, so a partial sum is not taken for the payslip's
            // total.
            p.hours = AbsenceFigures{};
            continue;
        }
        p.hours += lineFigures(
            ConsultLine{t->tipo, t->family, t->calculo, line.qtd, line.unidade, line.abono, horasSemana}, true);
    }
    return out;
}

} // namespace zz::employees
