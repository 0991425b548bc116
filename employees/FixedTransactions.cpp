/*
 * Checks, saves and deletes the fixed transactions of an employee, the FUNCFIXAS rows identified
 * by ESTABEL, CODIGO and TRSNRO. Saving tests the input first and then, inside a database
 * transaction, the rows it depends on; a broken rule is thrown as an Error before the commit.
 * Description, type and flags are copied from the TRANS row, not taken from the caller. The
 * remaining functions give the default end date, the input field of a calculation code and the
 * test of a date pair.
 */
#include "employees/FixedTransactions.h"

#include "data/Database.h"
#include "platform/Error.h"

#include <algorithm>
#include <vector>

namespace zz::employees {

// Adds 365 days, not a calendar year: 1 January 2023 gives 1 January 2024, but 1 January 2024, in
// a leap year, gives 31 December 2024. An invalid start gives an invalid end.
QDate fixedTransactionEnd(const QDate &start) { return start.addDays(365); }

// Returns the first field whose list holds the code, or an empty string when none does, as for 5,
// 7 or 14.
QString inputForCalculation(int calculo)
{
    struct Input
    {
        const char *name;
        std::vector<int> codes;
    };
    // The order decides for codes in several lists: 2 and 11 give HORAS before VALOR, 16 gives
    // HORAS before PERC, and 19 gives DIAS before PERC and VALOR. Moving an entry changes these
    // answers.
    static const Input order[] = {{"HORAS", {2, 3, 11, 12, 16, 21}},
                                  {"DIAS", {9, 10, 15, 18, 19}},
                                  {"PERC", {8, 13, 16, 19}},
                                  {"QTD", {20}},
                                  {"VALOR", {1, 2, 4, 6, 9, 11, 17, 18, 19, 22, 23}}};
    for (const Input &i : order)
        if (std::find(i.codes.begin(), i.codes.end(), calculo) != i.codes.end())
            return QString::fromLatin1(i.name);
    return QString();
}

// An empty string means the pair is good; otherwise the message to show is returned. Equal dates
// pass, so a period of one day is allowed.
QString checkValidity(const std::optional<QDate> &start, const std::optional<QDate> &end)
{
    if (!start || !end || !start->isValid() || !end->isValid())
        return kMsgDataInvalida;
    if (*end < *start)
        return kMsgLimiteDatas;
    return QString();
}

// The caller says whether a new row or a change is meant, and the table must agree: inserting an
// existing key and changing a missing one both throw.
void saveFixedTransaction(Database &company, const FixedTransaction &r, bool inserting)
{
    if (r.trsnro == 0)
        throw Error(kMsgCodigoInvalidoTrs);
    if (r.estabel == 0 || r.codigo == 0)
        throw Error(kMsgSemFuncionario);
    // Whichever date was typed last, the pair is checked here.
    const QString dates = checkValidity(r.datIni, r.datFim);
    if (!dates.isEmpty())
        throw Error(dates);

    // The existence checks and the write share this transaction; a throw below leaves before the
    // commit.
    Transaction tx(company);
    const QVariantList key{r.estabel, r.codigo, r.trsnro};
    const bool exists = company.scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCFIXAS WHERE ESTABEL = ? AND CODIGO = ? "
                                                      "AND TRSNRO = ?"),
                                       key)
                            .toInt()
                        > 0;
    if (inserting && exists)
        throw Error(kMsgTrsExiste);
    if (!inserting && !exists)
        throw Error(kMsgTrsInexistente);
    if (company.scalar(QStringLiteral("SELECT COUNT(*) FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"), {r.estabel, r.codigo})
            .toInt()
        == 0)
        throw Error(kMsgSemFuncionario);

    // The copies come from the row's own transaction, read now.
    QSqlQuery t = company.query(QStringLiteral("SELECT DESCRED, TIPO, MAPCXA_SN, SEGURO_SN, IRS_SN, SINDICATO_SN "
                                               "FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"),
                                {r.trsnro});
    // The query stays on this row, as both statements below read their copies from it. A missing
    // row stops an insert, while a change may go on.
    const bool known = t.next();
    if (!known && inserting)
        throw Error(kMsgTrsInexistente);
    // Both optionals can be dereferenced here because checkValidity() has refused missing and
    // invalid dates.
    const QDateTime start(*r.datIni, QTime(0, 0));
    const QDateTime end(*r.datFim, QTime(0, 0));
    if (inserting) {
        // The values follow the column list, not the order of the SELECT: t.value(4) and
        // t.value(5), for IRS and SINDICATO, come after VALEQUIP.
        company.exec(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, CAIXA, SEGURO, QUAPESS, "
                                    "HORAS, DIAS, PERC, QTD, VALOR, VALEQUIP, IRS, SINDICATO, DATINI, DATFIM) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {r.estabel, r.codigo, r.trsnro, t.value(0), t.value(1), t.value(2), t.value(3), r.horas, r.dias,
                      r.perc, r.qtd, r.valor, r.valequip, t.value(4), t.value(5), start, end});
    } else if (known) {
        company.exec(QStringLiteral("UPDATE FUNCFIXAS SET DESCRED = ?, TIPO = ?, CAIXA = ?, SEGURO = ?, QUAPESS = 'N', "
                                    "HORAS = ?, DIAS = ?, PERC = ?, QTD = ?, VALOR = ?, VALEQUIP = ?, IRS = ?, SINDICATO = ?, "
                                    "DATINI = ?, DATFIM = ? WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"),
                     {t.value(0), t.value(1), t.value(2), t.value(3), r.horas, r.dias, r.perc, r.qtd, r.valor, r.valequip,
                      t.value(4), t.value(5), start, end, r.estabel, r.codigo, r.trsnro});
    } else {
        // The transaction is no longer in TRANS, so DESCRED, TIPO and the four flags keep what the
        // row already holds, and only the entered values and dates change.
        company.exec(QStringLiteral("UPDATE FUNCFIXAS SET QUAPESS = 'N', HORAS = ?, DIAS = ?, PERC = ?, QTD = ?, VALOR = ?, "
                                    "VALEQUIP = ?, DATINI = ?, DATFIM = ? WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"),
                     {r.horas, r.dias, r.perc, r.qtd, r.valor, r.valequip, start, end, r.estabel, r.codigo, r.trsnro});
    }
    // The change log's entries of this save ("Inser. Valores" / "Alter. Valores", with
    // r.valorAntes and r.valor) belong here, inside this transaction.
    tx.commit();
}

// Deleting a key that does not exist is no error: the commit still happens and false is returned.
bool deleteFixedTransaction(Database &company, int estabel, int codigo, int trsnro)
{
    Transaction tx(company);
    const int n = company.exec(QStringLiteral("DELETE FROM FUNCFIXAS WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"),
                               {estabel, codigo, trsnro});
    // The change log's entry of a deletion ("Elimin.Valores") belongs here.
    tx.commit();
    return n > 0;
}

} // namespace zz::employees
