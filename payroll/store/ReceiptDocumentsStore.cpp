/*
 * Reads closed receipts and what hangs on them, and keeps the user's print list in RECIBOIMPR.
 * writePrintRows stores which receipts and captions a user is about to print; loadEmission later
 * finds its receipts, lines, employees, fixed values and unit values through that same list, so
 * the list has to be written first and under the same UTIL. The column constants and receiptOf or
 * lineOf work as pairs: the SELECT fixes the positions that the reader takes by index. The
 * remaining readers serve one receipt, one line or one employee at a time and do not touch the
 * print list.
 */
#include "payroll/store/ReceiptDocumentsStore.h"

#include "data/Database.h"
#include "data/UserWorkRows.h"
#include "platform/Format.h"

#include <QSqlQuery>

#include <functional>

namespace zz::payroll {

namespace {

// Runs a query and hands each row to `row`; the query is gone before the next one runs
// (PostgreSQL reads rows one at a time and a prepared statement freed later would cut them).
void eachRow(Database &db, const QString &sql, const QVariantList &values,
             const std::function<void(const QSqlQuery &)> &row)
{
    // The query lives only inside this call and the callback sees its current row, so a callback
    // has to copy the values it wants to keep. Values are bound in the order of the "?" marks in
    // the SQL.
    QSqlQuery q = db.query(sql, values);
    while (q.next())
        row(q);
}

// The print rows of the user, as a sub-select every emission query shares.
const QString kUserRows = QStringLiteral("SELECT DOCNRO FROM RECIBOIMPR WHERE UTIL = ?");

// The order is a contract with receiptOf, which reads by position: RECNRO is 0, ANO is 12,
// IRS_EXTRA is 18. A column put in the middle shifts all the indexes after it, so add new ones at
// the end and read them there. Both readClosedReceipts and loadEmission select through this list.
const QString kReceiptColumns = QStringLiteral(
    "RECNRO, DATA, ESTNRO, FUNCNRO, CAIXA, IRS, SINDICATO, ABONOS, DESCONTOS, VALBRUTO, VALLIQUIDO, MES, ANO, "
    "VALFALTAS, CAIXAINCID, TIPOFUNC, VALIVA, VALOUTDEDUZ, IRS_EXTRA");

// Turns the current row into a receipt. A NULL number comes out as 0 and a NULL text as an empty
// one, because that is how QVariant converts them; the result does not tell a missing figure from
// a zero.
ClosedReceipt receiptOf(const QSqlQuery &q)
{
    ClosedReceipt r;
    r.recnro = q.value(0).toInt();
    // DATA is stored with a time; only the day is kept, so receipts of one day compare equal here
    // whatever their time.
    r.data = Format::toDateTime(q.value(1)).date();
    r.estnro = q.value(2).toInt();
    r.funcnro = q.value(3).toInt();
    r.caixa = q.value(4).toDouble();
    r.irs = q.value(5).toDouble();
    r.sindicato = q.value(6).toDouble();
    r.abonos = q.value(7).toDouble();
    r.descontos = q.value(8).toDouble();
    r.valBruto = q.value(9).toDouble();
    r.valLiquido = q.value(10).toDouble();
    r.mes = q.value(11).toInt();
    r.ano = q.value(12).toString();
    r.valFaltas = q.value(13).toDouble();
    r.caixaIncid = q.value(14).toDouble();
    r.tipoFunc = q.value(15).toString();
    r.valIva = q.value(16).toDouble();
    r.valOutDeduz = q.value(17).toDouble();
    r.irsExtra = q.value(18).toDouble();
    return r;
}

// Same contract as the receipt columns, with lineOf: RECNRO is 0 and UNIDADE is 10. RECNRO comes
// first because loadEmission reads the lines of many receipts in one query and needs it to share
// them out.
const QString kLineColumns =
    QStringLiteral("RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, CAIXA, IRS, SINDICATO, DESIGNACAO, QTD, UNIDADE");

ClosedReceiptLine lineOf(const QSqlQuery &q)
{
    ClosedReceiptLine l;
    l.recnro = q.value(0).toInt();
    l.trsnro = q.value(1).toInt();
    l.tipo = q.value(2).toString();
    l.abono = q.value(3).toDouble();
    l.desconto = q.value(4).toDouble();
    l.caixa = q.value(5).toString();
    l.irs = q.value(6).toString();
    l.sindicato = q.value(7).toString();
    l.designacao = q.value(8).toString();
    l.qtd = q.value(9).toDouble();
    l.unidade = q.value(10).toString();
    return l;
}

} // namespace

// Both ranges include their ends, and FECHADO = 'S' also leaves out rows where the flag is NULL.
// With `to` at 31 January the upper bound becomes "before 1 February", so a receipt stored at
// 15:30 on the 31st is still found.
std::vector<ClosedReceipt> readClosedReceipts(Database &company, const ReceiptDateSelection &sel)
{
    // Dates as stored carry a time: the end day counts whole.
    QSqlQuery q = company.query(
        QStringLiteral("SELECT %1 FROM RECIBOMAS WHERE DATA >= ? AND DATA < ? AND ESTNRO >= ? AND ESTNRO <= ? "
                       "AND FUNCNRO >= ? AND FUNCNRO <= ? AND FECHADO = 'S' ORDER BY DATA, ESTNRO, FUNCNRO")
            .arg(kReceiptColumns),
        {sel.from, sel.to.addDays(1), sel.estabelFrom, sel.estabelTo, sel.codigoFrom, sel.codigoTo});
    std::vector<ClosedReceipt> out;
    while (q.next())
        out.push_back(receiptOf(q));
    return out;
}

std::vector<ClosedReceiptLine> readReceiptLines(Database &company, int recnro)
{
    // The filter fixes RECNRO, so the lines effectively come in TRSNRO order.
    QSqlQuery q = company.query(
        QStringLiteral("SELECT %1 FROM RECIBODET WHERE RECNRO = ? ORDER BY RECNRO, TRSNRO").arg(kLineColumns),
        {recnro});
    std::vector<ClosedReceiptLine> out;
    while (q.next())
        out.push_back(lineOf(q));
    return out;
}

std::array<QString, 31> readDayBoxes(Database &company, const QDate &dataProc, int estabel, int codigo, int trsnro)
{
    // The window from dataProc up to the next day catches the rows of that day whatever time they
    // carry. The rows are collected first, in day order, and dayBoxTexts turns the whole list into
    // the 31 texts; with no rows it gets an empty list.
    QSqlQuery q = company.query(QStringLiteral("SELECT DIA, HORAS, DIAS FROM RECMOVIMDET WHERE DATAPROC >= ? AND "
                                               "DATAPROC < ? AND ESTABEL = ? AND CODIGO = ? AND TRSNRO = ? "
                                               "ORDER BY DATAPROC, ESTABEL, CODIGO, DIA"),
                                {dataProc, dataProc.addDays(1), estabel, codigo, trsnro});
    std::vector<DayRecord> days;
    while (q.next())
        days.push_back(DayRecord{q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble()});
    return dayBoxTexts(days);
}

std::optional<EmissionParameters> readEmissionParameters(Database &company, const QString &workingYear)
{
    QSqlQuery q = company.query(
        QStringLiteral("SELECT MODRECIBO, RECIBOVIA1, RECIBOVIA2, RECIBOVIA3, RECIBOVIA4, RECIBOVIA5, RECIBOVIA6, "
                       "RECIBOVIA7, RECIBOVIA8, PATHFOTO, VENCBASE, ESTAGIO, VENCESTRG, VENCBASELIB "
                       "FROM PARGER WHERE ANO = ? AND REGISTO = ?"),
        {workingYear, 1});
    // The key is the year together with REGISTO 1. Without such a row the caller gets nullopt
    // rather than a set of zeros.
    if (!q.next())
        return std::nullopt;
    EmissionParameters p;
    p.modRecibo = q.value(0).toString();
    // Columns 1 to 8 are RECIBOVIA1 to RECIBOVIA8. Empty ones are skipped, so the list is compact:
    // with only RECIBOVIA1 and RECIBOVIA3 filled it has two entries and the second is RECIBOVIA3.
    // Captions are cut to 15 characters here, and loadEmission orders the print rows by these cut
    // texts.
    for (int i = 1; i <= 8; ++i) {
        const QString via = q.value(i).toString();
        if (!via.isEmpty())
            p.captions << via.left(15);
    }
    p.pathFoto = q.value(9).toString();
    p.vencBase = q.value(10).toInt();
    p.estagio = q.value(11).toInt();
    p.vencEstrg = q.value(12).toInt();
    p.vencBaseLib = q.value(13).toInt();
    return p;
}

void deletePrintRows(Database &company, const QString &util)
{
    company.exec(QStringLiteral("DELETE FROM RECIBOIMPR WHERE UTIL = ?"), {util});
}

int writePrintRows(Database &company, const QString &util, const std::vector<ClosedReceipt> &receipts,
                   const QStringList &captions, bool liberals)
{
    // The rows are worked out before the transaction opens, so nothing is held in the database
    // while the rules run.
    const std::vector<PrintRow> rows = printRowsFor(receipts, captions, liberals);
    // The zz:: prefix picks the database transaction; the payroll namespace has a Transaction type
    // of its own, the payroll code.
    zz::Transaction t(company);
    // The lock comes before the delete and inside the transaction. Without it two writers with the
    // same UTIL could both clear the old rows and then both insert, leaving a list mixed from two
    // selections.
    lockUserRows(company, util);
    deletePrintRows(company, util);
    // When the rules give no rows the old list has still been cleared, and the commit leaves the
    // user with an empty list and a result of 0.
    for (const PrintRow &r : rows)
        company.exec(QStringLiteral("INSERT INTO RECIBOIMPR (DOCNRO, UTIL, VIA) VALUES (?, ?, ?)"),
                     {r.docnro, util, r.via});
    t.commit();
    return static_cast<int>(rows.size());
}

std::vector<PrintRow> readPrintRows(Database &company, const QString &util, const QStringList &captions)
{
    // The query asks for no order: orderedPrintRows puts the rows in order afterwards, from the
    // captions passed in.
    QSqlQuery q = company.query(QStringLiteral("SELECT DOCNRO, VIA FROM RECIBOIMPR WHERE UTIL = ?"), {util});
    std::vector<PrintRow> rows;
    while (q.next())
        rows.push_back(PrintRow{q.value(0).toInt(), q.value(1).toString()});
    return orderedPrintRows(std::move(rows), captions);
}

// Collects an emission into lookup maps, so that printing needs no further queries. The print rows
// are read first, in printing order; the maps filled after them are keyed by receipt, by employee
// or by code. The queries run one after the other, each finished before the next starts.
EmissionData loadEmission(Database &company, const EmissionParameters &parameters, const QString &util, int empNro)
{
    EmissionData d;
    d.parameters = parameters;
    d.rows = readPrintRows(company, util, parameters.captions);

    eachRow(company, QStringLiteral("SELECT %1 FROM RECIBOMAS WHERE RECNRO IN (%2)").arg(kReceiptColumns, kUserRows),
            {util}, [&](const QSqlQuery &q) {
                ClosedReceipt r = receiptOf(q);
                // Moving the receipt leaves its int number intact, so using recnro as the key
                // beside the move is fine.
                d.receipts.emplace(r.recnro, std::move(r));
            });
    eachRow(company,
            QStringLiteral("SELECT %1 FROM RECIBODET WHERE RECNRO IN (%2) ORDER BY RECNRO, TRSNRO")
                .arg(kLineColumns, kUserRows),
            {util}, [&](const QSqlQuery &q) {
                ClosedReceiptLine l = lineOf(q);
                // The first line of a receipt creates its entry and the rest are appended, so the
                // TRSNRO order of the query is kept. A receipt without lines gets no entry.
                d.lines[l.recnro].push_back(std::move(l));
            });
    // From the receipts to their employees, so the keys of the receipts lead.
    const QString ofReceipts =
        QStringLiteral("FROM RECIBOMAS M JOIN %2 F ON F.ESTABEL = M.ESTNRO AND F.CODIGO = M.FUNCNRO "
                       "WHERE M.RECNRO IN (%1)")
            .arg(kUserRows);
    // ofReceipts is filled in two steps: the first arg() replaces %1 with the user's sub-select
    // and leaves %2, which the second arg() replaces with the table to join. DISTINCT is needed
    // because an employee with two receipts in the list would otherwise come back twice.
    eachRow(company,
            QStringLiteral("SELECT DISTINCT F.ESTABEL, F.CODIGO, F.NOME, F.CONTRIB, F.CATEGORIA, F.NOMEFOTO, "
                           "F.BENEFICIARIO, F.TIPOFUNC, F.HORASSEMANA %1")
                .arg(ofReceipts.arg(QStringLiteral("FUNC"))),
            {util}, [&](const QSqlQuery &q) {
                ReceiptEmployee e;
                e.estabel = q.value(0).toInt();
                e.codigo = q.value(1).toInt();
                e.nome = q.value(2).toString();
                e.contrib = q.value(3).toString();
                e.categoria = q.value(4).toInt();
                e.nomeFoto = q.value(5).toString();
                e.beneficiario = q.value(6).toString();
                e.tipoFunc = q.value(7).toString();
                e.horasSemana = q.value(8).toDouble();
                d.employees.emplace(std::pair{e.estabel, e.codigo}, std::move(e));
            });
    // The joined text carries the sub-select and its "?" ahead of the four codes, so util has to
    // be the first bound value. The key is establishment, employee and code.
    eachRow(company,
            QStringLiteral("SELECT DISTINCT F.ESTABEL, F.CODIGO, F.TRSNRO, F.VALOR %1 AND F.TRSNRO IN (?, ?, ?, ?)")
                .arg(ofReceipts.arg(QStringLiteral("FUNCFIXAS"))),
            {util, parameters.vencBase, parameters.estagio, parameters.vencEstrg, parameters.vencBaseLib},
            [&](const QSqlQuery &q) {
                d.fixedValues.emplace(std::tuple{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()},
                                      q.value(3).toDouble());
            });
    // The unit value of the lines of calculation code 4: the movement the line came from.
    eachRow(company,
            QStringLiteral("SELECT RECNRO, TRSNRO, VALOR FROM RECMOVIM WHERE RECNRO IN (%1) AND TRSNRO IN "
                           "(SELECT CODIGO FROM SQSSALSTANDARD.TRANS WHERE CALCULO = 4) "
                           "ORDER BY RECNRO, TRSNRO, DATAPROC, ESTABEL, CODIGO")
                .arg(kUserRows),
            {util}, [&](const QSqlQuery &q) {
                // Several movements can share a receipt and a code. emplace keeps the first one it
                // meets, and the query orders by DATAPROC after the code, so the earliest movement
                // gives the value.
                d.unitValues.emplace(std::pair{q.value(0).toInt(), q.value(1).toInt()}, q.value(2).toDouble());
            });

    // The establishments, categories and transactions are read whole, without the user's filter,
    // and keyed by code; that is why no values are bound.
    eachRow(company, QStringLiteral("SELECT CODIGO, NIF, SEGURADORA, APOLICE FROM ESTABEL"), {},
            [&](const QSqlQuery &q) {
                d.establishments.emplace(
                    q.value(0).toInt(),
                    ReceiptEstablishment{q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
            });
    eachRow(company, QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.CATEGORIAS"), {},
            [&](const QSqlQuery &q) { d.categories.emplace(q.value(0).toInt(), q.value(1).toString()); });
    eachRow(company, QStringLiteral("SELECT CODIGO, DESIGNACAO, RECIBO, CALCULO FROM SQSSALSTANDARD.TRANS"), {},
            [&](const QSqlQuery &q) {
                d.transactions.emplace(
                    q.value(0).toInt(),
                    ReceiptTransaction{q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()});
            });
    d.companyFound =
        company.scalar(QStringLiteral("SELECT count(*) FROM QARNGERAL.EMPRESAS WHERE EMPNRO = ?"), {empNro}).toInt()
        > 0;
    return d;
}

ReceiptEmployeeView readReceiptEmployee(Database &company, int estabel, int codigo)
{
    // `e` refers to the employee inside `v`, so what the callback writes is already part of the
    // result.
    ReceiptEmployeeView v;
    ReceiptEmployee &e = v.employee;
    eachRow(company,
            QStringLiteral("SELECT ESTABEL, CODIGO, NOME, CONTRIB, CATEGORIA, NOMEFOTO, BENEFICIARIO, TIPOFUNC, "
                           "HORASSEMANA FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"),
            {estabel, codigo}, [&](const QSqlQuery &q) {
                v.found = true;
                e.estabel = q.value(0).toInt();
                e.codigo = q.value(1).toInt();
                e.nome = q.value(2).toString();
                e.contrib = q.value(3).toString();
                e.categoria = q.value(4).toInt();
                e.nomeFoto = q.value(5).toString();
                e.beneficiario = q.value(6).toString();
                e.tipoFunc = q.value(7).toString();
                e.horasSemana = q.value(8).toDouble();
            });
    // An unknown employee ends the reading here with `found` false and the remaining members at
    // their defaults; the later lookups need the establishment and category taken from the
    // employee's row.
    if (!v.found)
        return v;
    eachRow(
        company, QStringLiteral("SELECT NIF, SEGURADORA, APOLICE FROM ESTABEL WHERE CODIGO = ?"), {e.estabel},
        [&](const QSqlQuery &q) {
            v.establishmentFound = true;
            v.establishment = ReceiptEstablishment{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        });
    v.category =
        company
            .scalar(QStringLiteral("SELECT DESIGNACAO FROM SQSSALSTANDARD.CATEGORIAS WHERE CODIGO = ?"), {e.categoria})
            .toString();
    return v;
}

} // namespace zz::payroll
