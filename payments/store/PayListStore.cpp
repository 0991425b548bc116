/*
 * Turns a period's closed receipts into stored pay lists and reads those lists back for printing.
 * Receipts come from RECIBOMAS with their employee, the caller passes back the employees to pay,
 * and these become rows of PAGAMMAS and PAGAMDET, from which the report is later read. The
 * functions that work on a period share one PayListRequest, whose type becomes the TIPOPAG value
 * through payTypeCode. writePayList only inserts, so deletePayList has to run before it when the
 * period already has rows. Nothing here begins or commits a transaction, so the caller decides
 * which steps stand or fall together.
 */
#include "payments/store/PayListStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "platform/Error.h"

namespace zz::payments {

using report::VectorRowSource;

namespace {

// Accepts surrounding blanks but nothing else besides the number: " 12 " gives 12, while "12a",
// "1.5", an empty text and a number too large for int give no value. A negative number passes, and
// is left to the table lookup to refuse.
std::optional<int> whole(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

int openMonth(Database &db, const QString &year)
{
    // toInt makes 0 of an invalid or null value, so a caller can't tell a missing row from a
    // ULTMES of 0.
    return db.scalar(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year}).toInt();
}

// Checks the form first and the table second, so the query is run only with a parsed number and
// the user learns whether the text or the code was wrong.
QString checkEstablishment(Database &db, const QString &text)
{
    const std::optional<int> n = whole(text);
    if (text.trimmed().isEmpty() || !n)
        return QStringLiteral("Estabelecimento Inválido !!!");
    // count(*) gives a row even when nothing matches, so 0 here means that the code does not
    // exist.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM ESTABEL WHERE CODIGO = ?"), {*n}).toInt() == 0)
        return QStringLiteral("Estabelecimento Inexistente !!!");
    return QString();
}

// Works in the same two steps as checkEstablishment, against BANCOS. A text of "0" is a whole
// number, so it is the table that decides on it.
QString checkBank(Database &db, const QString &text)
{
    const std::optional<int> n = whole(text);
    if (text.trimmed().isEmpty() || !n)
        return QStringLiteral("Banco Inválido !!!");
    if (db.scalar(QStringLiteral("SELECT count(*) FROM BANCOS WHERE CODIGO = ?"), {*n}).toInt() == 0)
        return QStringLiteral("Banco Inexistente !!!");
    return QString();
}

// The LEFT JOIN keeps a closed receipt whose employee is gone, so the caller can report it instead
// of losing a payment unseen. For cash no condition on bank or payment form is added: receipts of
// every form come back, each with its own form and the employee's.
std::vector<PayListReceipt> readPayListReceipts(Database &db, const PayListRequest &rq)
{
    const bool transfer = rq.type == PayType::Transfer;
    QString sql = QStringLiteral(
        "SELECT R.RECNRO, R.FUNCNRO, R.FORMAPAG, R.VALLIQUIDO, F.CODIGO, F.NOME, F.BANCOCONTA, F.FORMAPAG "
        "FROM RECIBOMAS R LEFT JOIN FUNC F ON F.ESTABEL = R.ESTNRO AND F.CODIGO = R.FUNCNRO "
        "WHERE R.MES = ? AND R.ESTNRO = ? AND R.DATA = ? AND R.FECHADO = 'S'");
    // These values follow the order of the question marks. The bank's value goes last because its
    // condition is appended after the others.
    QVariantList values{rq.month, rq.estabel, rq.dataProc};
    if (transfer) {
        sql += QStringLiteral(" AND R.BANCO = ? AND R.FORMAPAG = 'T'");
        values << rq.banco;
    }
    // The date and the establishment are fixed by the WHERE, so in practice the employee number
    // sets the order.
    sql += QStringLiteral(" ORDER BY R.DATA, R.ESTNRO, R.FUNCNRO");
    std::vector<PayListReceipt> recs;
    NativeQuery q(db, sql, values);
    while (q.next()) {
        // Fields are filled by position, so the SELECT and PayListReceipt must change together.
        // Column 4 is F.CODIGO, which the join compares, so it is null just when no employee
        // matched.
        recs.push_back({q.intValue(0), q.intValue(1), q.text(2).trimmed(), Money::amountOf(q.doubleValue(3)),
                        !q.isNull(4), q.text(5), q.text(6), q.text(7).trimmed()});
    }
    return recs;
}

// Both tables are cleared with the same key, which includes the type: deleting the transfer list
// of month 3 leaves that month's cash list in place.
void deletePayList(Database &db, const PayListRequest &rq)
{
    const QString tipo = payTypeCode(rq.type);
    const QVariantList key{rq.year, rq.month, rq.estabel, tipo};
    db.exec(QStringLiteral("DELETE FROM PAGAMMAS WHERE ANO = ? AND MES = ? AND ESTABEL = ? AND TIPOPAG = ?"), key);
    db.exec(QStringLiteral("DELETE FROM PAGAMDET WHERE ANO = ? AND MES = ? AND ESTABEL = ? AND TIPOPAG = ?"), key);
}

// Writes the same employees and amounts to both tables, through prepared statements on SQLite and
// through COPY on PostgreSQL. The column lists are shared by the two paths, so a new column needs
// its value added in both, at the same position.
void writePayList(Database &db, const PayListRequest &rq, const QList<PaidEmployee> &paid)
{
    const QString tipo = payTypeCode(rq.type);
    const bool transfer = rq.type == PayType::Transfer;
    // A cash list leaves NIB out of the insert altogether, so that column takes the table's
    // default.
    const QString detColumns = transfer
                                   ? QStringLiteral("ANO, MES, ESTABEL, TIPOPAG, FUNCNRO, DETAIL, NIB, FUNCNOME, VALOR")
                                   : QStringLiteral("ANO, MES, ESTABEL, TIPOPAG, FUNCNRO, DETAIL, FUNCNOME, VALOR");
    const QString masColumns = QStringLiteral("ANO, MES, ESTABEL, TIPOPAG, FUNCNRO, VALOR");
    if (sqlite3 *h = sqliteHandle(db)) {
        // DETAIL is the literal 1 and takes no parameter. A transfer therefore has nine columns
        // but eight markers, the eighth coming from %2, and cash has eight columns and seven
        // markers.
        SqliteStatement det(h, QStringLiteral("INSERT INTO PAGAMDET (%1) VALUES (?, ?, ?, ?, ?, 1, ?, ?%2)")
                                   .arg(detColumns, transfer ? QStringLiteral(", ?") : QString()));
        SqliteStatement mas(h, QStringLiteral("INSERT INTO PAGAMMAS (%1) VALUES (?, ?, ?, ?, ?, ?)").arg(masColumns));
        // The period's key is bound once for the whole list. The loop below rebinds only from 5
        // on, so these four values must survive each exec.
        for (SqliteStatement *st : {&det, &mas}) {
            st->bind(1, rq.year);
            st->bind(2, rq.month);
            st->bind(3, rq.estabel);
            st->bind(4, tipo);
        }
        for (const PaidEmployee &p : paid) {
            // The index runs on so that the optional NIB shifts what follows: a transfer binds
            // number 5, NIB 6, name 7 and amount 8; cash binds number 5, name 6 and amount 7.
            int i = 5;
            det.bind(i++, p.funcNro);
            if (transfer)
                det.bind(i++, p.nib);
            det.bind(i++, p.nome);
            det.bind(i, Money::stored(p.valor));
            det.exec();
            mas.bind(5, p.funcNro);
            mas.bind(6, Money::stored(p.valor));
            mas.exec();
        }
    } else if (pg_conn *h = pgHandle(db)) {
        PgCopy det(h, QStringLiteral("COPY PAGAMDET (%1) FROM STDIN").arg(detColumns));
        for (const PaidEmployee &p : paid) {
            // COPY takes fields by position, so this chain must keep the order of detColumns, with
            // the 1 standing for DETAIL.
            det.add(rq.year).add(rq.month).add(rq.estabel).add(tipo).add(p.funcNro).add(1);
            if (transfer)
                det.add(p.nib);
            det.add(p.nome).add(Money::stored(p.valor));
            det.endRow();
        }
        // A PostgreSQL connection carries one COPY at a time, so this one must end before the next
        // starts. That is why the employees are walked twice here and once on SQLite.
        det.finish();
        PgCopy mas(h, QStringLiteral("COPY PAGAMMAS (%1) FROM STDIN").arg(masColumns));
        for (const PaidEmployee &p : paid) {
            mas.add(rq.year).add(rq.month).add(rq.estabel).add(tipo).add(p.funcNro).add(Money::stored(p.valor));
            mas.endRow();
        }
        mas.finish();
    } else {
        // Neither engine's handle was found and no row has been written, but an earlier
        // deletePayList is undone only if the caller rolls back.
        throw Error(QStringLiteral("Escrita directa sem ligação SQLite ou PostgreSQL"));
    }
}

void replacePayListCopy(Database &db, const PayListRequest &rq, const QString &util, bool original)
{
    const QString tipo = payTypeCode(rq.type);
    // The period is not part of this condition, so the user's row of this type goes whatever month
    // it was for, and at most one is left after the call.
    db.exec(QStringLiteral("DELETE FROM PAGAMIMPR WHERE TIPOPAG = ? AND UTIL = ?"), {tipo, util});
    if (original) {
        db.exec(
            QStringLiteral("INSERT INTO PAGAMIMPR (ANO, MES, ESTABEL, TIPOPAG, UTIL, VIA) VALUES (?, ?, ?, ?, ?, ?)"),
            {rq.year, rq.month, rq.estabel, tipo, util, QStringLiteral("Original")});
    }
}

// The column names stand in the order in which readPayListPrintRows fills each row; a column added
// here needs its value there.
PayListPrintRows::PayListPrintRows()
    : copies(std::make_unique<VectorRowSource>(QStringList{QStringLiteral("ANO"), QStringLiteral("MES"),
                                                           QStringLiteral("ESTABEL"), QStringLiteral("TIPOPAG"),
                                                           QStringLiteral("VIA")}))
    , lines(std::make_unique<VectorRowSource>(QStringList{
          QStringLiteral("ANO"), QStringLiteral("MES"), QStringLiteral("ESTABEL"), QStringLiteral("TIPOPAG"),
          QStringLiteral("FUNCNRO"), QStringLiteral("FUNCNOME"), QStringLiteral("NIB"), QStringLiteral("VALOR")}))
{
}

// Collects the report's data in separate queries, so a missing establishment or bank leaves its
// texts empty and the lines still come through.
PayListPrintRows readPayListPrintRows(Database &db, const PayListRequest &rq, const QString &util, bool alphabetical)
{
    PayListPrintRows out;
    const QString tipo = payTypeCode(rq.type);
    QSqlQuery c = db.query(QStringLiteral("SELECT ANO, MES, ESTABEL, TIPOPAG, VIA FROM PAGAMIMPR WHERE ANO = ? AND "
                                          "MES = ? AND TIPOPAG = ? AND UTIL = ? ORDER BY VIA"),
                           {rq.year, rq.month, tipo, util});
    while (c.next())
        out.copies->addRow({c.value(0).toString(), c.value(1).toInt(), c.value(2).toInt(), c.value(3).toString(),
                            c.value(4).toString()});
    // Only transfers can be listed by name; cash stays in employee number order even with the flag
    // set. The text is one of two constants, so appending it to the SQL brings in no outside
    // input.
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
    // The LEFT JOIN still gives the establishment's name when its postal code is not in the table;
    // only the locality is then empty.
    QSqlQuery e =
        db.query(QStringLiteral("SELECT E.NOME, P.DESIGNACAO FROM ESTABEL E LEFT JOIN SQSSALSTANDARD.CODPOSTAL P "
                                "ON P.CODIGO = E.CODPOSTAL WHERE E.CODIGO = ?"),
                 {rq.estabel});
    if (e.next()) {
        out.estabNome = e.value(0).toString();
        out.locality = e.value(1).toString();
    }
    // Cash lists leave the three bank texts empty and keep the locality. A transfer whose bank is
    // not found keeps the establishment's name but loses the locality.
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
    return out;
}

} // namespace zz::payments
