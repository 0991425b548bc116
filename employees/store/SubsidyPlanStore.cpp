/*
 * Reads the year's subsidy parameters and transactions, and writes the subsidy plan in FUNCSUBSID
 * (rows with DETAIL = 1) and the subsidy amounts in FUNCFIXAS. The parameter map read from PARGER
 * goes through copyPlan, which updates plan rows that exist and adds none. The two forEach readers
 * hand rows to a callback one at a time, while a SubsidyWriter collects the amounts to store and
 * needs finish after the last write.
 */
#include "employees/store/SubsidyPlanStore.h"

#include "data/Database.h"
#include "data/StoredRow.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "platform/Amount.h"
#include "platform/Error.h"

#include <QSqlRecord>

namespace zz::employees {

namespace {

// Writes the plan's columns that hold a value over every plan row the filter picks.
void copyPlan(Database &company, const QHash<QString, QVariant> &parger, const QString &where, const QVariantList &key)
{
    const auto values = subsidyPlanValues(parger);
    // With no column to set, the UPDATE would have an empty SET list and fail, so the plan rows
    // stay as they are.
    if (values.isEmpty())
        return;
    QStringList sets;
    QVariantList binds;
    for (const auto &[column, value] : values) {
        sets << column + QStringLiteral(" = ?");
        binds << value;
    }
    // The key values go in last because the WHERE clause follows the SET list. With two columns to
    // set and the key {1, 25}, the binds are the two values, then 1, then 25.
    binds << key;
    company.exec(
        QStringLiteral("UPDATE FUNCSUBSID SET %1 WHERE DETAIL = 1 AND %2").arg(sets.join(QStringLiteral(", ")), where),
        binds);
}

} // namespace

QHash<QString, QVariant> readSubsidyParameters(Database &company, const QString &ano)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT * FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {ano});
    if (!q.next())
        throw Error(QStringLiteral("Parâmetros Gerais Inexistentes"));
    QHash<QString, QVariant> out;
    const QSqlRecord r = q.record();
    // The keys are put in upper case so that a lookup does not depend on the case in which the
    // driver reports the column names.
    for (int i = 0; i < r.count(); ++i)
        out.insert(r.fieldName(i).toUpper(), q.value(i));
    return out;
}

SubsidyTrans readSubsidyTrans(Database &company, int codigo)
{
    SubsidyTrans t;
    t.codigo = codigo;
    // A code of 0 or below is not looked up. The result still carries the code, but known stays
    // false, just as for a code that TRANS does not have.
    if (codigo <= 0)
        return t;
    QSqlQuery q =
        company.query(QStringLiteral("SELECT DESCRED, TIPO, MAPCXA_SN, SEGURO_SN, IRS_SN, SINDICATO_SN, CALCULO, "
                                     "PROCNATAL FROM SQSSALSTANDARD.TRANS WHERE CODIGO = ?"),
                      {codigo});
    if (!q.next())
        return t;
    t.known = true;
    t.descred = q.value(0).toString();
    t.tipo = q.value(1).toString();
    t.caixa = q.value(2).toString();
    t.seguro = q.value(3).toString();
    t.irs = q.value(4).toString();
    t.sindicato = q.value(5).toString();
    t.calculo = q.value(6).toInt();
    t.procNatal = q.value(7).toString() == QLatin1String("S");
    return t;
}

void copySubsidyPlan(Database &company, const QHash<QString, QVariant> &parger, int estabel, int codigo)
{
    // This only updates: an employee without a plan row gets none here, unlike in
    // copySubsidyPlanToAll.
    copyPlan(company, parger, QStringLiteral("ESTABEL = ? AND CODIGO = ?"), {estabel, codigo});
}

void copySubsidyPlanToAll(Database &company, const QHash<QString, QVariant> &parger)
{
    // The missing rows must be added first, since copyPlan would pass over an employee who has no
    // plan row. NOT EXISTS keeps an existing row from being added a second time.
    company.exec(
        QStringLiteral("INSERT INTO FUNCSUBSID (ESTABEL, CODIGO, DETAIL) SELECT F.ESTABEL, F.CODIGO, 1 FROM FUNC F "
                       "WHERE NOT EXISTS (SELECT 1 FROM FUNCSUBSID S WHERE S.ESTABEL = F.ESTABEL "
                       "AND S.CODIGO = F.CODIGO AND S.DETAIL = 1)"));
    // The filter leaves out plan rows whose employee is no longer in FUNC. It has no placeholders,
    // so the key list is empty.
    copyPlan(company, parger,
             QStringLiteral("EXISTS (SELECT 1 FROM FUNC F WHERE F.ESTABEL = FUNCSUBSID.ESTABEL "
                            "AND F.CODIGO = FUNCSUBSID.CODIGO)"),
             {});
}

QList<FixedRowForBase> fixedRowsForBase(Database &company, int estabel, int codigo)
{
    QList<FixedRowForBase> rows;
    QSqlQuery q = company.query(QStringLiteral("SELECT F.TRSNRO, F.VALOR, T.CODIGO, T.AGRUPATRANS FROM FUNCFIXAS F "
                                               "LEFT JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = F.TRSNRO "
                                               "WHERE F.ESTABEL = ? AND F.CODIGO = ? ORDER BY F.TRSNRO"),
                                {estabel, codigo});
    while (q.next()) {
        FixedRowForBase r;
        r.trsnro = q.value(0).toInt();
        r.valor = Money::amountOf(q.value(1).toDouble());
        // The left join keeps a fixed row whose transaction is not in TRANS. T.CODIGO is then
        // null, which is how such a row is told apart.
        r.transKnown = !q.value(2).isNull();
        r.agrupaTrans = q.value(3).toString();
        rows << r;
    }
    return rows;
}

void forEachSubsidyEmployee(Database &company, const std::function<void(const SubsidyEmployeeRow &)> &row)
{
    // The condition 1 = 1 picks the whole table. The three columns are read by position, in the
    // order of the fields of SubsidyEmployeeRow.
    storedRowsHeld(company, QStringLiteral("FUNC"),
                   {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("HORASSEMANA")},
                   QStringLiteral("1 = 1"), {}, [&row](const NativeQuery &f) {
                       row({f.intValue(0), f.intValue(1), f.doubleValue(2)});
                   });
}

void forEachSubsidyFixedRow(Database &company, const std::function<void(const SubsidyFixedRow &)> &row)
{
    NativeQuery q(company, QStringLiteral("SELECT F.ESTABEL, F.CODIGO, F.TRSNRO, F.VALOR, F.HORAS, T.CODIGO, "
                                          "T.AGRUPATRANS, T.PROCNATAL, T.CALCULO, T.PERC FROM FUNCFIXAS F "
                                          "LEFT JOIN SQSSALSTANDARD.TRANS T ON T.CODIGO = F.TRSNRO "
                                          "ORDER BY F.ESTABEL, F.CODIGO, F.TRSNRO"));
    while (q.next()) {
        SubsidyFixedRow r;
        r.estabel = q.intValue(0);
        r.codigo = q.intValue(1);
        r.trsnro = q.intValue(2);
        r.valor = Money::amountOf(q.doubleValue(3));
        r.horas = q.doubleValue(4);
        r.known = !q.isNull(5);
        // The group is compared after trimming, so "VB" padded with blanks still counts as base
        // salary. The Christmas flag below must be exactly "S".
        r.baseSalary = r.known && q.utf8(6).trimmed() == QByteArrayView("VB");
        r.procNatal = r.known && q.utf8(7) == QByteArrayView("S");
        r.calculo = q.intValue(8);
        r.perc = q.doubleValue(9);
        row(r);
    }
}

// The validity dates span the whole year: "2024" gives 1 January to 31 December 2024, both at
// midnight. The first column list is what a write sets and the second is the key. A key not found
// is inserted.
SubsidyWriter::SubsidyWriter(Database &company, const QString &ano, const SubsidyTrans &t)
    : m_trans(t)
    , m_start(QDate(ano.toInt(), 1, 1), QTime(0, 0))
    , m_end(QDate(ano.toInt(), 12, 31), QTime(0, 0))
    , m_rows(company, QStringLiteral("FUNCFIXAS"),
             {QStringLiteral("DESCRED"), QStringLiteral("TIPO"), QStringLiteral("CAIXA"), QStringLiteral("SEGURO"),
              QStringLiteral("IRS"), QStringLiteral("SINDICATO"), QStringLiteral("QUAPESS"), QStringLiteral("VALOR"),
              QStringLiteral("DIAS"), QStringLiteral("DATINI"), QStringLiteral("DATFIM")},
             {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("TRSNRO")},
             KeyedUpdate::Missing::Insert)
{
}

void SubsidyWriter::write(int estabel, int codigo, double amount)
{
    const SubsidyTrans &t = m_trans;
    // A daily transaction stores a day's value beside the number of days: an amount of 900 becomes
    // VALOR 30 and DIAS 30. Otherwise the amount is stored whole with DIAS 0.
    const double valor = t.daily() ? amount / 30 : amount;
    const double dias = t.daily() ? 30 : 0;
    // The order must match the constructor's lists: eleven value columns, then ESTABEL, CODIGO and
    // TRSNRO as the key.
    m_rows.add(t.descred).add(t.tipo).add(t.caixa).add(t.seguro).add(t.irs).add(t.sindicato).add(m_quapess);
    m_rows.add(valor).add(dias).add(m_start).add(m_end).add(estabel).add(codigo).add(t.codigo);
    m_rows.endRow();
}

QSqlQuery subsidyPlanColumns(Database &company, int estabel, int codigo, const QStringList &columns)
{
    // Column names cannot be bound as parameters, so they are joined into the text. The caller
    // reads the values by their position in the list it gave.
    return company.query(QStringLiteral("SELECT %1 FROM FUNCSUBSID WHERE ESTABEL = ? AND CODIGO = ? AND DETAIL = 1")
                             .arg(columns.join(QStringLiteral(", "))),
                         {estabel, codigo});
}

void writeSubsidyPlanColumn(Database &company, int estabel, int codigo, const QString &column, const QVariant &value)
{
    Transaction tx(company);
    // The employee is held before the update and until the commit, so he cannot go away between
    // the two steps.
    holdEmployee(company, estabel, codigo);
    execChanging(
        company,
        QStringLiteral("UPDATE FUNCSUBSID SET %1 = ? WHERE ESTABEL = ? AND CODIGO = ? AND DETAIL = 1").arg(column),
        {value, estabel, codigo},
        QStringLiteral("O plano de férias e natal do funcionário %1 (estabelecimento %2)").arg(codigo).arg(estabel));
    tx.commit();
}

} // namespace zz::employees
