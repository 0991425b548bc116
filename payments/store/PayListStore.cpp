#include "payments/store/PayListStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "platform/Error.h"
#include "platform/Money.h"
#include "platform/Months.h"
#include "platform/Nib.h"

#include <QSet>

#include <algorithm>

namespace zz::payments {

using report::VectorRowSource;

namespace {

// One employee the list pays.
struct Paid
{
    int funcNro = 0;
    QString nome;
    QString nib;
    double valor = 0;
};

struct Selection
{
    QString error;
    int receipts = 0;
    QList<Paid> paid;
    QList<LeftOut> leftOut;
};

std::optional<int> whole(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString rightTrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

QString checkRequest(Database &db, const PayListRequest &rq)
{
    QString e = checkMonth(rq.month, openMonth(db, rq.year));
    if (e.isEmpty())
        e = checkEstablishment(db, QString::number(rq.estabel));
    if (e.isEmpty() && rq.type == PayType::Transfer)
        e = checkBank(db, QString::number(rq.banco));
    return e;
}

// The receipts of the selection with their employee, read in one query, and what the list
// pays of them. The employee's current payment method decides; a receipt whose method no
// longer matches the employee's is named instead of vanishing from every list.
Selection select(Database &db, const PayListRequest &rq, const Progress &progress)
{
    Selection s;
    const bool transfer = rq.type == PayType::Transfer;
    QString sql = QStringLiteral(
        "SELECT R.RECNRO, R.FUNCNRO, R.FORMAPAG, R.VALLIQUIDO, F.CODIGO, F.NOME, F.BANCOCONTA, F.FORMAPAG "
        "FROM RECIBOMAS R LEFT JOIN FUNC F ON F.ESTABEL = R.ESTNRO AND F.CODIGO = R.FUNCNRO "
        "WHERE R.MES = ? AND R.ESTNRO = ? AND R.DATA = ? AND R.FECHADO = 'S'");
    QVariantList values{rq.month, rq.estabel, rq.dataProc};
    if (transfer) {
        sql += QStringLiteral(" AND R.BANCO = ? AND R.FORMAPAG = 'T'");
        values << rq.banco;
    }
    sql += QStringLiteral(" ORDER BY R.DATA, R.ESTNRO, R.FUNCNRO");
    struct Rec
    {
        int recNro, funcNro;
        QString recMethod;
        double net;
        bool found;
        QString nome, conta, empMethod;
    };
    std::vector<Rec> recs;
    NativeQuery q(db, sql, values);
    while (q.next()) {
        recs.push_back({q.intValue(0), q.intValue(1), q.text(2).trimmed(), q.doubleValue(3), !q.isNull(4), q.text(5),
                        q.text(6), q.text(7).trimmed()});
    }
    s.receipts = static_cast<int>(recs.size());
    const QString own = payTypeCode(rq.type);
    QSet<int> seen;
    int done = 0;
    int lastPercent = -1;
    for (const Rec &r : recs) {
        if (!r.found) {
            s.error = QStringLiteral("Funcionário Inexistente ") + QString::number(r.funcNro);
            return s;
        }
        if (transfer && r.empMethod == QLatin1String("T")) {
            const QString conta = rightTrimmed(r.conta);
            const Nib::Check c = Nib::check(conta);
            if (conta.size() != 21 || c == Nib::Check::NotTwentyOneDigits || c == Nib::Check::Empty) {
                s.error = QStringLiteral("Nº de Digitos do NIB Errado, Func.Nº : ") + QString::number(r.funcNro);
                return s;
            }
            if (c == Nib::Check::BadCheckDigits) {
                s.error = QStringLiteral("NIB Inválido (dígitos de controlo), Func.Nº : ") + QString::number(r.funcNro);
                return s;
            }
        }
        const bool employeeHere = r.empMethod == own;
        // Cash: a cheque receipt is paid by cheque whatever the employee's method now.
        const bool receiptElsewhere = !transfer && r.recMethod == QLatin1String("C");
        if (employeeHere && !receiptElsewhere) {
            if (r.net > 0 && !seen.contains(r.funcNro)) {
                seen.insert(r.funcNro);
                s.paid.push_back({r.funcNro, r.nome, rightTrimmed(r.conta), Money::round(r.net, 2)});
            }
        } else if (r.net > 0 && (r.recMethod == own || employeeHere)) {
            s.leftOut.push_back({r.recNro, r.funcNro, r.recMethod, r.empMethod});
        }
        ++done;
        const int percent = static_cast<int>(static_cast<qint64>(done) * 100 / s.receipts);
        if (progress && percent != lastPercent) {
            lastPercent = percent;
            progress(percent);
        }
    }
    return s;
}

// The list's rows, two per employee paid, written straight to the engine.
void writeList(Database &db, const PayListRequest &rq, const QString &tipo, const QList<Paid> &paid)
{
    const bool transfer = rq.type == PayType::Transfer;
    const QString detColumns = transfer
                                   ? QStringLiteral("ANO, MES, ESTABEL, TIPOPAG, FUNCNRO, DETAIL, NIB, FUNCNOME, VALOR")
                                   : QStringLiteral("ANO, MES, ESTABEL, TIPOPAG, FUNCNRO, DETAIL, FUNCNOME, VALOR");
    const QString masColumns = QStringLiteral("ANO, MES, ESTABEL, TIPOPAG, FUNCNRO, VALOR");
    if (sqlite3 *h = sqliteHandle(db)) {
        SqliteStatement det(h, QStringLiteral("INSERT INTO PAGAMDET (%1) VALUES (?, ?, ?, ?, ?, 1, ?, ?%2)")
                                   .arg(detColumns, transfer ? QStringLiteral(", ?") : QString()));
        SqliteStatement mas(h, QStringLiteral("INSERT INTO PAGAMMAS (%1) VALUES (?, ?, ?, ?, ?, ?)").arg(masColumns));
        for (SqliteStatement *st : {&det, &mas}) {
            st->bind(1, rq.year);
            st->bind(2, rq.month);
            st->bind(3, rq.estabel);
            st->bind(4, tipo);
        }
        for (const Paid &p : paid) {
            int i = 5;
            det.bind(i++, p.funcNro);
            if (transfer)
                det.bind(i++, p.nib);
            det.bind(i++, p.nome);
            det.bind(i, p.valor);
            det.exec();
            mas.bind(5, p.funcNro);
            mas.bind(6, p.valor);
            mas.exec();
        }
    } else if (pg_conn *h = pgHandle(db)) {
        PgCopy det(h, QStringLiteral("COPY PAGAMDET (%1) FROM STDIN").arg(detColumns));
        for (const Paid &p : paid) {
            det.add(rq.year).add(rq.month).add(rq.estabel).add(tipo).add(p.funcNro).add(1);
            if (transfer)
                det.add(p.nib);
            det.add(p.nome).add(p.valor);
            det.endRow();
        }
        det.finish();
        PgCopy mas(h, QStringLiteral("COPY PAGAMMAS (%1) FROM STDIN").arg(masColumns));
        for (const Paid &p : paid) {
            mas.add(rq.year).add(rq.month).add(rq.estabel).add(tipo).add(p.funcNro).add(p.valor);
            mas.endRow();
        }
        mas.finish();
    } else {
        throw Error(QStringLiteral("Escrita directa sem ligação SQLite ou PostgreSQL"));
    }
}

} // namespace

QString monthName(int month) { return Format::monthName(month); }

int openMonth(Database &db, const QString &year)
{
    return db.scalar(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year}).toInt();
}

QString checkEstablishment(Database &db, const QString &text)
{
    const std::optional<int> n = whole(text);
    if (text.trimmed().isEmpty() || !n)
        return QStringLiteral("Estabelecimento Inválido !!!");
    if (db.scalar(QStringLiteral("SELECT count(*) FROM ESTABEL WHERE CODIGO = ?"), {*n}).toInt() == 0)
        return QStringLiteral("Estabelecimento Inexistente !!!");
    return QString();
}

QString checkBank(Database &db, const QString &text)
{
    const std::optional<int> n = whole(text);
    if (text.trimmed().isEmpty() || !n)
        return QStringLiteral("Banco Inválido !!!");
    if (db.scalar(QStringLiteral("SELECT count(*) FROM BANCOS WHERE CODIGO = ?"), {*n}).toInt() == 0)
        return QStringLiteral("Banco Inexistente !!!");
    return QString();
}

PayListResult rebuildPayList(Database &db, const PayListRequest &rq, const Progress &progress)
{
    PayListResult res;
    res.error = checkRequest(db, rq);
    if (!res.error.isEmpty())
        return res;

    // The caller's transaction (the bank files) or our own; either way a stop puts the
    // period's previous list back.
    const bool nested = db.inTransaction();
    const QString sp = QStringLiteral("paylist");
    std::unique_ptr<Transaction> own;
    if (nested)
        db.savepoint(sp);
    else
        own = std::make_unique<Transaction>(db);
    try {
        const QString tipo = payTypeCode(rq.type);
        const QVariantList key{rq.year, rq.month, rq.estabel, tipo};
        db.exec(QStringLiteral("DELETE FROM PAGAMMAS WHERE ANO = ? AND MES = ? AND ESTABEL = ? AND TIPOPAG = ?"), key);
        db.exec(QStringLiteral("DELETE FROM PAGAMDET WHERE ANO = ? AND MES = ? AND ESTABEL = ? AND TIPOPAG = ?"), key);
        Selection s = select(db, rq, progress);
        res.receipts = s.receipts;
        res.leftOut = s.leftOut;
        if (!s.error.isEmpty()) {
            res.error = s.error;
            if (nested)
                db.rollbackToSavepoint(sp);
            return res; // own transaction rolls back
        }
        writeList(db, rq, tipo, s.paid);
        double total = 0;
        for (const Paid &p : s.paid)
            total += p.valor;
        res.written = static_cast<int>(s.paid.size());
        res.total = Money::round(total, 2);
        if (nested)
            db.releaseSavepoint(sp);
        else
            own->commit();
    } catch (...) {
        if (nested) {
            try {
                db.rollbackToSavepoint(sp);
            } catch (...) {
            }
        }
        throw;
    }
    return res;
}

PayListPrint buildPayListPrint(Database &db, const PayListRequest &rq, const QString &util, bool alphabetical,
                               const QDate &dataValor, const Progress &progress)
{
    PayListPrint out;
    out.request = rq;
    out.alphabetical = alphabetical;
    out.dataValor = dataValor;
    out.copies = std::make_unique<VectorRowSource>(QStringList{QStringLiteral("ANO"), QStringLiteral("MES"),
                                                               QStringLiteral("ESTABEL"), QStringLiteral("TIPOPAG"),
                                                               QStringLiteral("VIA")});
    out.lines = std::make_unique<VectorRowSource>(QStringList{
        QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL"), QStringLiteral("TIPOPAG"),
        QStringLiteral("FUNCNRO"), QStringLiteral("FUNCNOME"), QStringLiteral("NIB"), QStringLiteral("VALOR")});

    // The list has no user key: the rebuild and the print's reads go in one transaction, so
    // a second clerk's run of the same period cannot change it under this print.
    Transaction t(db);
    out.result = rebuildPayList(db, rq, progress);
    if (!out.result.ok()) {
        t.commit();
        return out;
    }
    const QString tipo = payTypeCode(rq.type);
    db.exec(QStringLiteral("DELETE FROM PAGAMIMPR WHERE TIPOPAG = ? AND UTIL = ?"), {tipo, util});
    if (out.result.receipts > 0) {
        db.exec(
            QStringLiteral("INSERT INTO PAGAMIMPR (ANO, MES, ESTABEL, TIPOPAG, UTIL, VIA) VALUES (?, ?, ?, ?, ?, ?)"),
            {rq.year, rq.month, rq.estabel, tipo, util, QStringLiteral("Original")});
    }
    QSqlQuery c = db.query(QStringLiteral("SELECT ANO, MES, ESTABEL, TIPOPAG, VIA FROM PAGAMIMPR WHERE ANO = ? AND "
                                          "MES = ? AND TIPOPAG = ? AND UTIL = ? ORDER BY VIA"),
                           {rq.year, rq.month, tipo, util});
    while (c.next())
        out.copies->addRow({c.value(0).toString(), c.value(1).toInt(), c.value(2).toInt(), c.value(3).toString(),
                            c.value(4).toString()});
    const QString order = alphabetical && rq.type == PayType::Transfer ? QStringLiteral("FUNCNOME, DETAIL")
                                                                       : QStringLiteral("FUNCNRO, DETAIL");
    QSqlQuery d =
        db.query(QStringLiteral("SELECT ANO, MES, ESTABEL, TIPOPAG, FUNCNRO, FUNCNOME, NIB, VALOR FROM PAGAMDET "
                                "WHERE ANO = ? AND MES = ? AND ESTABEL = ? AND TIPOPAG = ? ORDER BY ")
                     + order,
                 {rq.year, rq.month, rq.estabel, tipo});
    while (d.next())
        out.lines->addRow({d.value(0).toString(), d.value(1).toInt(), d.value(2).toInt(), d.value(3).toString(),
                           d.value(4).toInt(), d.value(5).toString(), d.value(6).toString(), d.value(7).toDouble()});
    QSqlQuery e =
        db.query(QStringLiteral("SELECT E.NOME, P.DESIGNACAO FROM ESTABEL E LEFT JOIN SQSSALSTANDARD.CODPOSTAL P "
                                "ON P.CODIGO = E.CODPOSTAL WHERE E.CODIGO = ?"),
                 {rq.estabel});
    if (e.next()) {
        out.estabNome = e.value(0).toString();
        out.locality = e.value(1).toString();
    }
    if (rq.type == PayType::Transfer) {
        QSqlQuery b = db.query(QStringLiteral("SELECT NOME, AGENCIA, NIB FROM BANCOS WHERE CODIGO = ?"), {rq.banco});
        if (b.next()) {
            out.bancoNome = b.value(0).toString();
            out.bancoAgencia = b.value(1).toString();
            out.bancoNib = b.value(2).toString();
        } else {
            out.locality.clear(); // the locality is looked up after the bank
        }
    }
    t.commit();
    return out;
}

TransferSheet transferSheet(Database &db, const PayListRequest &rq)
{
    TransferSheet out;
    out.rows = std::make_unique<VectorRowSource>(
        QStringList{QStringLiteral("BANCOCONTA"), QStringLiteral("VALLIQUIDO"), QStringLiteral("OBSERV")});
    PayListRequest r = rq;
    r.type = PayType::Transfer;
    out.error = checkRequest(db, r);
    if (!out.error.isEmpty())
        return out;
    Selection s = select(db, r, {});
    out.leftOut = s.leftOut;
    if (!s.error.isEmpty()) {
        out.error = s.error;
        return out;
    }
    std::stable_sort(s.paid.begin(), s.paid.end(), [](const Paid &a, const Paid &b) { return a.nib < b.nib; });
    // The year and the month's first three letters, from the processing date.
    const QString observ = QStringLiteral("%1/%2").arg(r.dataProc.year()).arg(monthName(r.dataProc.month()).left(3));
    for (const Paid &p : s.paid)
        out.rows->addRow({p.nib, p.valor, observ});
    return out;
}

} // namespace zz::payments
