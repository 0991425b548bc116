/*
 * One SELECT, with its text from chequeSelectSql and its values from chequeSelectParams, feeds the
 * list, the numbering and the print, so they share the same filters and order and differ only in
 * whether numbered receipts are kept. For numbering, lockChequeReceipts must come before
 * readNumberingReceipts, inside a transaction the caller has open; stampCheques and
 * writeChequeSheets then store the outcome. readChequePrint reads the user's sheets back and
 * gathers the receipts in a hash by RECNRO.
 */
#include "payments/store/ChequeRunStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/StoredRow.h"
#include "data/UserWorkRows.h"
#include "platform/Error.h"
#include "platform/Money.h"

#include <vector>

namespace zz::payments {

QString chequeSelectSql(bool withNumbered)
{
    // The left join keeps a receipt whose employee is missing, with a null FUNCNOME that the
    // readers below test; an inner join would drop the payment unnoticed. BETWEEN includes both
    // ends, so 5 to 5 selects establishment 5 alone.
    QString sql = QStringLiteral("SELECT R.*, F.NOME AS FUNCNOME FROM RECIBOMAS R LEFT JOIN FUNC F ON F.ESTABEL = "
                                 "R.ESTNRO AND F.CODIGO = R.FUNCNRO "
                                 "WHERE R.ANO = :WAno AND R.MES = :WMes AND R.ESTNRO BETWEEN :WEstabel1 AND :WEstabel2 "
                                 "AND R.FUNCNRO BETWEEN :WFunc1 AND :WFunc2 AND R.DATA BETWEEN :WData1 AND :WData2 "
                                 "AND R.FECHADO = 'S' AND R.FORMAPAG = 'C'");
    // stampCheques sets CHEQIMPR to 'S', which takes a receipt out of the next read made without
    // numbered ones.
    if (!withNumbered)
        sql += QStringLiteral(" AND R.CHEQIMPR = 'N'");
    return sql + QStringLiteral(" ORDER BY R.DATA, R.ESTNRO, R.FUNCNRO");
}

QVariantMap chequeSelectParams(const ChequeSelection &sel)
{
    return {{QStringLiteral("WAno"), sel.year},          {QStringLiteral("WMes"), sel.month},
            {QStringLiteral("WEstabel1"), sel.estabel1}, {QStringLiteral("WEstabel2"), sel.estabel2},
            {QStringLiteral("WFunc1"), sel.func1},       {QStringLiteral("WFunc2"), sel.func2},
            {QStringLiteral("WData1"), sel.data1},       {QStringLiteral("WData2"), sel.data2}};
}

std::unique_ptr<report::SqlRowSource> readChequeReceipts(Database &db, const ChequeSelection &sel, bool withNumbered)
{
    return std::make_unique<report::SqlRowSource>(
        db.queryNamed(chequeSelectSql(withNumbered || sel.reprint), chequeSelectParams(sel)));
}

void lockChequeReceipts(Database &db) { db.exec(db.dialect().lockForWrite(QStringLiteral("RECIBOMAS"))); }

std::vector<ChequeReceipt> readNumberingReceipts(Database &db, const ChequeSelection &sel)
{
    std::vector<ChequeReceipt> recs;
    NativeQuery q(db, chequeSelectSql(sel.reprint), chequeSelectParams(sel));
    // R.* leaves the column positions to the table, so they are looked up by name, ignoring case.
    // A missing column stops the read before any row is taken.
    const auto column = [&q](const char *name) {
        for (int i = 0; i < q.columnCount(); ++i)
            if (q.columnName(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return i;
        throw Error(QStringLiteral("Coluna %1 em falta nos recibos").arg(QLatin1String(name)));
    };
    const int recNro = column("RECNRO"), funcNro = column("FUNCNRO"), funcNome = column("FUNCNOME"),
              net = column("VALLIQUIDO");
    // The third field is true when FUNCNOME is not null, which tells the numbering whether the
    // employee was found.
    while (q.next())
        recs.push_back(
            {q.intValue(recNro), q.intValue(funcNro), !q.isNull(funcNome), Money::amountOf(q.doubleValue(net))});
    return recs;
}

void stampCheques(Database &db, int banco, const QDate &dataCheque, const QList<ChequeStamp> &stamps)
{
    KeyedUpdate upd(db, QStringLiteral("RECIBOMAS"),
                    {QStringLiteral("BANCO"), QStringLiteral("CHEQUENRO"), QStringLiteral("DATACHEQUE"),
                     QStringLiteral("CHEQIMPR")},
                    {QStringLiteral("RECNRO")});
    // An invalid date becomes a null QDateTime, not a midnight on some day.
    const QDateTime chequeDay = dataCheque.isValid() ? QDateTime(dataCheque, QTime(0, 0)) : QDateTime();
    const QString printed = QStringLiteral("S");
    for (const ChequeStamp &s : stamps) {
        // The values follow the column lists above: the four set columns in order, then the RECNRO
        // key last.
        upd.add(banco).add(s.number).add(chequeDay).add(printed).add(s.recNro);
        upd.endRow();
    }
    upd.finish();
}

void writeChequeSheets(Database &db, const QString &util, const QString &label, const QList<ChequeSheet> &sheets)
{
    // UTIL is not among the columns because replaceUserRows takes the user separately; each row
    // below must keep this column order.
    WorkRows rows{QStringLiteral("CHEQIMPR"),
                  {QStringLiteral("CHQNRO"), QStringLiteral("PAGNRO"), QStringLiteral("AVISO1"),
                   QStringLiteral("AVISO2"), QStringLiteral("AVISO3")},
                  {}};
    rows.rows.reserve(static_cast<std::size_t>(sheets.size()));
    for (const ChequeSheet &s : sheets)
        rows.rows.push_back({label, s.pagNro, s.aviso[0], s.aviso[1], s.aviso[2]});
    replaceUserRows(db, util, {rows});
}

void deleteChequeSheets(Database &db, const QString &util)
{
    db.exec(QStringLiteral("DELETE FROM CHEQIMPR WHERE UTIL = ?"), {util});
}

ChequePrint readChequePrint(Database &db, const ChequeSelection &sel, const QString &util, const QDate &dataCheque)
{
    ChequePrint p;
    p.dataCheque = dataCheque;
    // writeChequeSheets gives all of a user's rows the same CHQNRO, so PAGNRO decides the order of
    // the sheets.
    QSqlQuery s = db.query(QStringLiteral("SELECT PAGNRO, AVISO1, AVISO2, AVISO3 FROM CHEQIMPR WHERE UTIL = ? "
                                          "ORDER BY UTIL, CHQNRO, PAGNRO"),
                           {util});
    while (s.next()) {
        ChequeSheet sh;
        sh.pagNro = s.value(0).toInt();
        sh.aviso = {s.value(1).toInt(), s.value(2).toInt(), s.value(3).toInt()};
        p.sheets << sh;
    }
    // Numbered receipts are included whatever the reprint tick says: once stamped, they would fail
    // the CHEQIMPR = 'N' filter and be absent from the print.
    QSqlQuery r = db.queryNamed(chequeSelectSql(true), chequeSelectParams(sel));
    while (r.next()) {
        ChequeLine l;
        l.recNro = r.value(QStringLiteral("RECNRO")).toInt();
        l.funcNro = r.value(QStringLiteral("FUNCNRO")).toInt();
        const QVariant nome = r.value(QStringLiteral("FUNCNOME"));
        l.payee = nome.toString();
        // The line is kept with an empty payee and the message is added per receipt, so an
        // employee with two receipts is named twice.
        if (nome.isNull())
            p.missing << QStringLiteral("Funcionário Inexistente : ") + QString::number(l.funcNro);
        // Held as whole cents: 1234.56 becomes 123456.
        l.cents = Money::toUnits(r.value(QStringLiteral("VALLIQUIDO")).toDouble(), 2);
        p.receipts.insert(l.recNro, l);
    }
    QSqlQuery g = db.query(
        QStringLiteral("SELECT LOCEMICHQ, LEFTMARG, TOPMARG FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {sel.year});
    // Without a PARGER row, or with a null margin, the defaults of ChequePrint stay: 16 left and 0
    // top.
    if (g.next()) {
        p.local = g.value(0).toString();
        if (!g.value(1).isNull())
            p.leftMargin = g.value(1).toDouble();
        if (!g.value(2).isNull())
            p.topMargin = g.value(2).toDouble();
    }
    return p;
}

void saveChequeMargins(Database &db, const QString &year, std::optional<int> left, std::optional<int> top)
{
    // Each given margin adds one fragment and one value, keeping placeholders and values in step.
    // With left 12 and no top, the SET part is LEFTMARG = ? and the values are 12 and the year.
    QStringList sets;
    QVariantList values;
    if (left) {
        sets << QStringLiteral("LEFTMARG = ?");
        values << *left;
    }
    if (top) {
        sets << QStringLiteral("TOPMARG = ?");
        values << *top;
    }
    // With neither margin given, the UPDATE would have an empty SET list, which is not valid SQL.
    if (sets.isEmpty())
        return;
    values << year;
    execChanging(
        db, QStringLiteral("UPDATE PARGER SET %1 WHERE ANO = ? AND REGISTO = 1").arg(sets.join(QStringLiteral(", "))),
        values, QStringLiteral("O registo de Parâmetros Gerais de %1").arg(year));
}

} // namespace zz::payments
