/*
 * Reads and writes FUNCFIXAS rows, each addressed by ESTABEL, CODIGO and TRSNRO. The lookups
 * return an empty optional when no row matches, so a missing row stays distinct from one holding
 * NULL. What transactionCopies reads from TRANS goes into insertFixedRow, which needs it, and into
 * updateFixedRow, which can do without. No function here opens a transaction, so a caller whose
 * lookup and write must stand or fall together has to hold one.
 */
#include "employees/store/FixedTransactionsStore.h"

#include "data/Database.h"

namespace zz::employees {

std::optional<QVariant> storedFixedValue(Database &company, int estabel, int codigo, int trsnro)
{
    const QVariantList key{estabel, codigo, trsnro};
    QSqlQuery stored = company.query(
        QStringLiteral("SELECT VALOR FROM FUNCFIXAS WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"), key);
    if (!stored.next())
        return std::nullopt;
    // A stored NULL comes back as an engaged optional holding a null QVariant, so test the
    // optional for the row and the QVariant for the value.
    return stored.value(0);
}

std::optional<QString> fixedRowEmployeeName(Database &company, int estabel, int codigo)
{
    QSqlQuery employee =
        company.query(QStringLiteral("SELECT NOME FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"), {estabel, codigo});
    if (!employee.next())
        return std::nullopt;
    return employee.value(0).toString();
}

std::optional<TransactionCopies> transactionCopies(Database &company, int trsnro)
{
    QSqlQuery t = company.query(QStringLiteral("SELECT DESCRED, TIPO, MAPCXA_SN, SEGURO_SN, IRS_SN, SINDICATO_SN "
                                               "FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"),
                                {trsnro});
    if (!t.next())
        return std::nullopt;
    // Filled by position: the SELECT's order must stay that of the struct's members, with
    // MAPCXA_SN landing in caixa.
    return TransactionCopies{t.value(0), t.value(1), t.value(2), t.value(3), t.value(4), t.value(5)};
}

void insertFixedRow(Database &company, const FixedTransaction &r, const TransactionCopies &t, const QDateTime &start,
                    const QDateTime &end)
{
    // QUAPESS is the eighth column and a literal, so the value list goes straight from seguro to
    // horas; the 17 values must keep the order of the 17 placeholders.
    company.exec(
        QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, CAIXA, SEGURO, QUAPESS, "
                       "HORAS, DIAS, PERC, QTD, VALOR, VALEQUIP, IRS, SINDICATO, DATINI, DATFIM) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {r.estabel, r.codigo, r.trsnro, t.descred, t.tipo, t.caixa, t.seguro, r.horas, r.dias, r.perc, r.qtd, r.valor,
         r.valequip, t.irs, t.sindicato, start, end});
}

void updateFixedRow(Database &company, const FixedTransaction &r, const std::optional<TransactionCopies> &copies,
                    const QDateTime &start, const QDateTime &end)
{
    if (copies) {
        const TransactionCopies &t = *copies;
        company.exec(
            QStringLiteral("UPDATE FUNCFIXAS SET DESCRED = ?, TIPO = ?, CAIXA = ?, SEGURO = ?, QUAPESS = 'N', "
                           "HORAS = ?, DIAS = ?, PERC = ?, QTD = ?, VALOR = ?, VALEQUIP = ?, IRS = ?, SINDICATO = ?, "
                           "DATINI = ?, DATFIM = ? WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"),
            {t.descred, t.tipo, t.caixa, t.seguro, r.horas, r.dias, r.perc, r.qtd, r.valor, r.valequip, t.irs,
             t.sindicato, start, end, r.estabel, r.codigo, r.trsnro});
    } else {
        // Without copies, DESCRED, TIPO, CAIXA, SEGURO, IRS and SINDICATO keep what the row
        // already holds, even if TRANS has changed since.
        company.exec(
            QStringLiteral("UPDATE FUNCFIXAS SET QUAPESS = 'N', HORAS = ?, DIAS = ?, PERC = ?, QTD = ?, VALOR = ?, "
                           "VALEQUIP = ?, DATINI = ?, DATFIM = ? WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"),
            {r.horas, r.dias, r.perc, r.qtd, r.valor, r.valequip, start, end, r.estabel, r.codigo, r.trsnro});
    }
}

std::optional<FixedRowToDelete> fixedRowToDelete(Database &company, int estabel, int codigo, int trsnro)
{
    // The LEFT JOIN keeps a row whose employee is no longer in FUNC; an inner join would report it
    // as missing and it could not be deleted through this lookup.
    QSqlQuery row = company.query(QStringLiteral("SELECT F.VALOR, E.NOME FROM FUNCFIXAS F LEFT JOIN FUNC E "
                                                 "ON E.ESTABEL = F.ESTABEL AND E.CODIGO = F.CODIGO "
                                                 "WHERE F.ESTABEL = ? AND F.CODIGO = ? AND F.TRSNRO = ?"),
                                  {estabel, codigo, trsnro});
    if (!row.next())
        return std::nullopt;
    return FixedRowToDelete{row.value(0), row.value(1).toString()};
}

int deleteFixedRow(Database &company, int estabel, int codigo, int trsnro)
{
    return company.exec(QStringLiteral("DELETE FROM FUNCFIXAS WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"),
                        {estabel, codigo, trsnro});
}

} // namespace zz::employees
