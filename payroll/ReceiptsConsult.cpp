/*
 * Reads closed receipts from the company database into list lines and sums them into two groups of
 * totals. closedReceipts doesn't look up names itself: it takes the hash that employeeNames
 * builds, so that one must run first. Its lines then go through receiptTotals, which hands them
 * one by one to ReceiptTotals::add, where liberal() picks the group.
 */
#include "payroll/ReceiptsConsult.h"

#include "data/Database.h"
#include "platform/Format.h"

#include <QSqlQuery>

namespace zz::payroll {

QHash<std::pair<int, int>, QString> employeeNames(Database &company)
{
    QHash<std::pair<int, int>, QString> names;
    // Names are keyed by establishment and code together, since the lookup in closedReceipts uses
    // that pair. If a pair came twice, the later row would replace the earlier name.
    QSqlQuery q = company.query(QStringLiteral("SELECT ESTABEL, CODIGO, NOME FROM FUNC"));
    while (q.next())
        names.insert({q.value(0).toInt(), q.value(1).toInt()}, q.value(2).toString());
    return names;
}

QList<ReceiptListLine> closedReceipts(Database &company, const ReceiptSelection &s,
                                      const QHash<std::pair<int, int>, QString> &names)
{
    // The bound values follow the order of the question marks, and the q.value indexes below
    // follow the SELECT list, so a column put in the middle shifts the indexes after it. All range
    // ends are inclusive: mes1 = mes2 = 3 reads March alone.
    QSqlQuery q = company.query(
        QStringLiteral("SELECT RECNRO, DATA, ESTNRO, FUNCNRO, TIPOFUNC, ABONOS, DESCONTOS, VALFALTAS, VALOUTDEDUZ, "
                       "VALIVA, VALLIQUIDO, CAIXA, IRS, SINDICATO, CAIXAINCID, MES FROM RECIBOMAS "
                       "WHERE ANO = ? AND MES >= ? AND MES <= ? AND ESTNRO >= ? AND ESTNRO <= ? "
                       "AND FUNCNRO >= ? AND FUNCNRO <= ? AND FECHADO = 'S' ORDER BY DATA, ESTNRO, FUNCNRO"),
        {s.ano, s.mes1, s.mes2, s.estabel1, s.estabel2, s.codigo1, s.codigo2});
    QList<ReceiptListLine> lines;
    while (q.next()) {
        ReceiptListLine l;
        l.recnro = q.value(0).toInt();
        l.data = Format::toDateTime(q.value(1)).date();
        l.estnro = q.value(2).toInt();
        l.funcnro = q.value(3).toInt();
        l.tipoFunc = q.value(4).toString();
        // A pair without an entry gives an empty name; the receipt stays in the list and still
        // counts in the totals.
        l.nome = names.value({l.estnro, l.funcnro});
        l.abonos = q.value(5).toDouble();
        l.descontos = q.value(6).toDouble();
        l.valFaltas = q.value(7).toDouble();
        l.valOutDeduz = q.value(8).toDouble();
        l.valIva = q.value(9).toDouble();
        l.valLiquido = q.value(10).toDouble();
        l.caixa = q.value(11).toDouble();
        l.irs = q.value(12).toDouble();
        l.sindicato = q.value(13).toDouble();
        l.caixaIncid = q.value(14).toDouble();
        l.mes = q.value(15).toInt();
        lines << l;
    }
    return lines;
}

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
        return;
    }
    // valIva is summed for liberals only, and caixaIncid enters neither group although the line
    // carries it.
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
