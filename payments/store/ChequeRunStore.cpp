#include "payments/store/ChequeRunStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "platform/Error.h"
#include "platform/Money.h"

#include <vector>

namespace zz::payments {

QString chequeSelectSql(bool withNumbered)
{
    QString sql = QStringLiteral("SELECT R.*, F.NOME AS FUNCNOME FROM RECIBOMAS R LEFT JOIN FUNC F ON F.ESTABEL = "
                                 "R.ESTNRO AND F.CODIGO = R.FUNCNRO "
                                 "WHERE R.ANO = :WAno AND R.MES = :WMes AND R.ESTNRO BETWEEN :WEstabel1 AND :WEstabel2 "
                                 "AND R.FUNCNRO BETWEEN :WFunc1 AND :WFunc2 AND R.DATA BETWEEN :WData1 AND :WData2 "
                                 "AND R.FECHADO = 'S' AND R.FORMAPAG = 'C'");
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

NumberingResult numberCheques(Database &db, const NumberingRequest &rq, const Progress &progress)
{
    NumberingResult res;
    res.nextCheque = rq.nextCheque;
    res.label = QString::number(rq.nextCheque).left(9);
    Transaction t(db);
    db.exec(db.dialect().lockForWrite(QStringLiteral("RECIBOMAS")));
    // Read again under the lock: what another clerk numbered meanwhile is gone from it.
    struct Rec
    {
        int recNro, funcNro;
        bool found;
        double net;
    };
    std::vector<Rec> recs;
    {
        NativeQuery q(db, chequeSelectSql(rq.selection.reprint), chequeSelectParams(rq.selection));
        const auto column = [&q](const char *name) {
            for (int i = 0; i < q.columnCount(); ++i)
                if (q.columnName(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return i;
            throw Error(QStringLiteral("Coluna %1 em falta nos recibos").arg(QLatin1String(name)));
        };
        const int recNro = column("RECNRO"), funcNro = column("FUNCNRO"), funcNome = column("FUNCNOME"),
                  net = column("VALLIQUIDO");
        while (q.next())
            recs.push_back({q.intValue(recNro), q.intValue(funcNro), !q.isNull(funcNome), q.doubleValue(net)});
    }
    for (const Rec &r : recs) {
        if (!r.found) {
            res.error = QStringLiteral("Funcionário Inexistente ") + QString::number(r.funcNro);
            return res; // rolls back
        }
    }
    // The stamps go in one pass by key; the sheets replace the user's in one write.
    KeyedUpdate upd(db, QStringLiteral("RECIBOMAS"),
                    {QStringLiteral("BANCO"), QStringLiteral("CHEQUENRO"), QStringLiteral("DATACHEQUE"),
                     QStringLiteral("CHEQIMPR")},
                    {QStringLiteral("RECNRO")});
    const QDateTime chequeDay = rq.dataCheque.isValid() ? QDateTime(rq.dataCheque, QTime(0, 0)) : QDateTime();
    const QString printed = QStringLiteral("S");
    QList<int> laid;
    qint64 next = rq.nextCheque;
    int done = 0, lastPercent = -1;
    const int total = static_cast<int>(recs.size());
    for (const Rec &r : recs) {
        if (Money::round(r.net, 2) > 0) {
            if (next > 0) {
                upd.add(rq.banco).add(next).add(chequeDay).add(printed).add(r.recNro);
                upd.endRow();
                ++next;
                ++res.numbered;
            }
            laid << r.recNro;
        }
        ++done;
        const int percent = static_cast<int>(static_cast<qint64>(done) * 100 / total);
        if (progress && percent != lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    }
    upd.finish();
    res.nextCheque = next;
    res.sheets = layoutSheets(laid, rq.startPosition);
    if (res.sheets.isEmpty())
        res.notice = kMsgNoChequesLeft;
    WorkRows sheets{QStringLiteral("CHEQIMPR"),
                    {QStringLiteral("CHQNRO"), QStringLiteral("PAGNRO"), QStringLiteral("AVISO1"),
                     QStringLiteral("AVISO2"), QStringLiteral("AVISO3")},
                    {}};
    sheets.rows.reserve(static_cast<std::size_t>(res.sheets.size()));
    for (const ChequeSheet &s : res.sheets)
        sheets.rows.push_back({res.label, s.pagNro, s.aviso[0], s.aviso[1], s.aviso[2]});
    replaceUserRows(db, rq.util, {sheets});
    t.commit();
    return res;
}

void deleteChequeSheets(Database &db, const QString &util)
{
    db.exec(QStringLiteral("DELETE FROM CHEQIMPR WHERE UTIL = ?"), {util});
}

ChequePrint readChequePrint(Database &db, const ChequeSelection &sel, const QString &util, const QDate &dataCheque)
{
    ChequePrint p;
    p.dataCheque = dataCheque;
    QSqlQuery s = db.query(QStringLiteral("SELECT PAGNRO, AVISO1, AVISO2, AVISO3 FROM CHEQIMPR WHERE UTIL = ? "
                                          "ORDER BY UTIL, CHQNRO, PAGNRO"),
                           {util});
    while (s.next()) {
        ChequeSheet sh;
        sh.pagNro = s.value(0).toInt();
        sh.aviso = {s.value(1).toInt(), s.value(2).toInt(), s.value(3).toInt()};
        p.sheets << sh;
    }
    QSqlQuery r = db.queryNamed(chequeSelectSql(true), chequeSelectParams(sel));
    while (r.next()) {
        ChequeLine l;
        l.recNro = r.value(QStringLiteral("RECNRO")).toInt();
        l.funcNro = r.value(QStringLiteral("FUNCNRO")).toInt();
        const QVariant nome = r.value(QStringLiteral("FUNCNOME"));
        l.payee = nome.toString();
        if (nome.isNull())
            p.missing << QStringLiteral("Funcionário Inexistente : ") + QString::number(l.funcNro);
        l.cents = Money::toUnits(r.value(QStringLiteral("VALLIQUIDO")).toDouble(), 2);
        p.receipts.insert(l.recNro, l);
    }
    QSqlQuery g = db.query(
        QStringLiteral("SELECT LOCEMICHQ, LEFTMARG, TOPMARG FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {sel.year});
    if (g.next()) {
        p.local = g.value(0).toString();
        if (!g.value(1).isNull())
            p.leftMargin = g.value(1).toDouble();
        if (!g.value(2).isNull())
            p.topMargin = g.value(2).toDouble();
    }
    return p;
}

void saveChequeMargins(Database &db, const QString &year, int left, int top)
{
    db.exec(QStringLiteral("UPDATE PARGER SET LEFTMARG = ?, TOPMARG = ? WHERE ANO = ? AND REGISTO = 1"),
            {left, top, year});
}

} // namespace zz::payments
