/*
 * Sums receipt lines into two separate groups, employees and liberal professionals. receiptTotals
 * starts from zeros and passes each line to add, which counts it in exactly one group.
 */
#include "payroll/core/ReceiptsConsultRules.h"

namespace zz::payroll {

void ReceiptTotals::add(const ReceiptListLine &l)
{
    if (l.liberal()) {
        // A liberal professional's social security, union and other deductions enter no total.
        liberal.abonos += l.abonos;
        liberal.descontos += l.descontos;
        liberal.valFaltas += l.valFaltas;
        liberal.valLiquido += l.valLiquido;
        liberal.valIva += l.valIva;
        liberal.irs += l.irs;
        // Without this return the line would also enter the employee totals below.
        return;
    }
    // An employee line's valIva is left out, as only the liberal group has that total.
    employees.abonos += l.abonos;
    employees.descontos += l.descontos;
    employees.valFaltas += l.valFaltas;
    employees.valOutDeduz += l.valOutDeduz;
    employees.valLiquido += l.valLiquido;
    employees.caixa += l.caixa;
    employees.irs += l.irs;
    employees.sindicato += l.sindicato;
}

ReceiptTotals receiptTotals(const QList<ReceiptListLine> &lines)
{
    ReceiptTotals t;
    for (const ReceiptListLine &l : lines)
        t.add(l);
    return t;
}

} // namespace zz::payroll
