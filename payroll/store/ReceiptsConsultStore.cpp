/*
 * Loads the employees' names into a hash in one read, then turns the closed receipts of a
 * selection into list lines. The names are looked up in that hash rather than joined in SQL, so
 * they have to be loaded before the receipts are read. Both functions only read from the company
 * database.
 */
#include "payroll/store/ReceiptsConsultStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "platform/Format.h"

namespace zz::payroll {

QHash<std::pair<int, int>, QString> employeeNames(Database &company)
{
    QHash<std::pair<int, int>, QString> names;
    NativeQuery q(company, QStringLiteral("SELECT ESTABEL, CODIGO, NOME FROM FUNC"));
    while (q.next())
        names.insert({q.intValue(0), q.intValue(1)}, q.text(2));
    return names;
}

// The seven values fill the placeholders by position: year, first and last month, then the
// establishment and employee limits. Both ends of a range count, so months 3 to 3 give March
// alone.
QList<ReceiptListLine> closedReceipts(Database &company, const ReceiptSelection &s,
                                      const QHash<std::pair<int, int>, QString> &names)
{
    // Read straight from the engine: a year's receipts of every employee are many.
    NativeQuery q(
        company,
        QStringLiteral("SELECT RECNRO, DATA, ESTNRO, FUNCNRO, TIPOFUNC, ABONOS, DESCONTOS, VALFALTAS, VALOUTDEDUZ, "
                       "VALIVA, VALLIQUIDO, CAIXA, IRS, SINDICATO, CAIXAINCID, MES FROM RECIBOMAS "
                       "WHERE ANO = ? AND MES >= ? AND MES <= ? AND ESTNRO >= ? AND ESTNRO <= ? "
                       "AND FUNCNRO >= ? AND FUNCNRO <= ? AND FECHADO = 'S' ORDER BY DATA, ESTNRO, FUNCNRO"),
        {s.ano, s.mes1, s.mes2, s.estabel1, s.estabel2, s.codigo1, s.codigo2});
    SharedTexts types;
    QList<ReceiptListLine> lines;
    while (q.next()) {
        ReceiptListLine l;
        // The indexes follow the order of the SELECT list, so a column added in its middle shifts
        // those after it.
        l.recnro = q.intValue(0);
        l.data = q.isNull(1) ? QDate() : Format::toDate(q.value(1));
        l.estnro = q.intValue(2);
        l.funcnro = q.intValue(3);
        l.tipoFunc = types(q.utf8(4));
        // A receipt whose employee is not in the hash is still listed, with an empty name.
        l.nome = names.value({l.estnro, l.funcnro});
        l.abonos = Money::amountOf(q.doubleValue(5));
        l.descontos = Money::amountOf(q.doubleValue(6));
        l.valFaltas = Money::amountOf(q.doubleValue(7));
        l.valOutDeduz = Money::amountOf(q.doubleValue(8));
        l.valIva = Money::amountOf(q.doubleValue(9));
        l.valLiquido = Money::amountOf(q.doubleValue(10));
        l.caixa = Money::amountOf(q.doubleValue(11));
        l.irs = Money::amountOf(q.doubleValue(12));
        l.sindicato = Money::amountOf(q.doubleValue(13));
        l.caixaIncid = Money::amountOf(q.doubleValue(14));
        l.mes = q.intValue(15);
        lines << l;
    }
    return lines;
}

} // namespace zz::payroll
