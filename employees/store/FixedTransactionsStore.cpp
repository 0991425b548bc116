#include "employees/store/FixedTransactionsStore.h"

#include "data/Database.h"
#include "platform/Error.h"

#include <algorithm>
#include <vector>

namespace zz::employees {

QDate fixedTransactionEnd(const QDate &start) { return start.addDays(365); }

QString inputForCalculation(int calculo)
{
    struct Input
    {
        const char *name;
        std::vector<int> codes;
    };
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

QString checkValidity(const std::optional<QDate> &start, const std::optional<QDate> &end)
{
    if (!start || !end || !start->isValid() || !end->isValid())
        return kMsgDataInvalida;
    if (*end < *start)
        return kMsgLimiteDatas;
    return QString();
}

std::optional<QString> saveFixedTransaction(Database &company, const FixedTransaction &r, bool inserting,
                                            const ChangeAuthor &author)
{
    if (r.trsnro == 0)
        throw Error(kMsgCodigoInvalidoTrs);
    if (r.estabel == 0 || r.codigo == 0)
        throw Error(kMsgSemFuncionario);
    // Whichever date was typed last, the pair is checked here.
    const QString dates = checkValidity(r.datIni, r.datFim);
    if (!dates.isEmpty())
        throw Error(dates);

    Transaction tx(company);
    const QVariantList key{r.estabel, r.codigo, r.trsnro};
    QSqlQuery stored = company.query(
        QStringLiteral("SELECT VALOR FROM FUNCFIXAS WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"), key);
    const bool exists = stored.next();
    const QVariant valorAntes = exists ? stored.value(0) : QVariant();
    stored.finish();
    if (inserting && exists)
        throw Error(kMsgTrsExiste);
    if (!inserting && !exists)
        throw Error(kMsgTrsInexistente);
    QSqlQuery employee =
        company.query(QStringLiteral("SELECT NOME FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"), {r.estabel, r.codigo});
    if (!employee.next())
        throw Error(kMsgSemFuncionario);
    const QString nome = employee.value(0).toString();
    employee.finish();

    // The copies come from the row's own transaction, read now.
    QSqlQuery t = company.query(QStringLiteral("SELECT DESCRED, TIPO, MAPCXA_SN, SEGURO_SN, IRS_SN, SINDICATO_SN "
                                               "FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"),
                                {r.trsnro});
    const bool known = t.next();
    if (!known && inserting)
        throw Error(kMsgTrsInexistente);
    const QDateTime start(*r.datIni, QTime(0, 0));
    const QDateTime end(*r.datFim, QTime(0, 0));
    if (inserting) {
        company.exec(
            QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, CAIXA, SEGURO, QUAPESS, "
                           "HORAS, DIAS, PERC, QTD, VALOR, VALEQUIP, IRS, SINDICATO, DATINI, DATFIM) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {r.estabel, r.codigo, r.trsnro, t.value(0), t.value(1), t.value(2), t.value(3), r.horas, r.dias, r.perc,
             r.qtd, r.valor, r.valequip, t.value(4), t.value(5), start, end});
    } else if (known) {
        company.exec(
            QStringLiteral("UPDATE FUNCFIXAS SET DESCRED = ?, TIPO = ?, CAIXA = ?, SEGURO = ?, QUAPESS = 'N', "
                           "HORAS = ?, DIAS = ?, PERC = ?, QTD = ?, VALOR = ?, VALEQUIP = ?, IRS = ?, SINDICATO = ?, "
                           "DATINI = ?, DATFIM = ? WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"),
            {t.value(0), t.value(1), t.value(2), t.value(3), r.horas, r.dias, r.perc, r.qtd, r.valor, r.valequip,
             t.value(4), t.value(5), start, end, r.estabel, r.codigo, r.trsnro});
    } else {
        company.exec(
            QStringLiteral("UPDATE FUNCFIXAS SET QUAPESS = 'N', HORAS = ?, DIAS = ?, PERC = ?, QTD = ?, VALOR = ?, "
                           "VALEQUIP = ?, DATINI = ?, DATFIM = ? WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"),
            {r.horas, r.dias, r.perc, r.qtd, r.valor, r.valequip, start, end, r.estabel, r.codigo, r.trsnro});
    }
    Change change;
    change.kind = inserting ? ChangeKind::Inserted : ChangeKind::ValueChanged;
    change.estabel = r.estabel;
    change.codigo = r.codigo;
    change.name = nome;
    change.trsnro = r.trsnro;
    change.before = valorAntes;
    change.after = r.valor;
    const std::optional<QString> logged = writeChangeLog(company, author, change);
    tx.commit();
    return logged;
}

bool deleteFixedTransaction(Database &company, int estabel, int codigo, int trsnro, const ChangeAuthor &author,
                            std::optional<QString> *logged)
{
    if (logged)
        logged->reset();
    Transaction tx(company);
    QSqlQuery row = company.query(QStringLiteral("SELECT F.VALOR, E.NOME FROM FUNCFIXAS F LEFT JOIN FUNC E "
                                                 "ON E.ESTABEL = F.ESTABEL AND E.CODIGO = F.CODIGO "
                                                 "WHERE F.ESTABEL = ? AND F.CODIGO = ? AND F.TRSNRO = ?"),
                                  {estabel, codigo, trsnro});
    if (!row.next())
        return false;
    Change change;
    change.kind = ChangeKind::Deleted;
    change.estabel = estabel;
    change.codigo = codigo;
    change.name = row.value(1).toString();
    change.trsnro = trsnro;
    change.after = row.value(0);
    row.finish();
    const int n = company.exec(QStringLiteral("DELETE FROM FUNCFIXAS WHERE ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"),
                               {estabel, codigo, trsnro});
    std::optional<QString> subject;
    if (n > 0)
        subject = writeChangeLog(company, author, change);
    tx.commit();
    if (logged)
        *logged = subject;
    return n > 0;
}

} // namespace zz::employees
