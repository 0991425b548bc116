/*
 * Covers both ends of the monthly declaration: it loads a month's receipts, lines, workers and
 * transactions for the calculation, and turns the calculated result into a fixed-width text file.
 * The three work tables connect the two halves: replaceRows fills them for a user, and
 * writeMonthlyDeclarationFile reads them back, so the first has to run before the second. The file
 * is written from the stored rows alone, without going back to the receipts. Problems with the
 * parameters, the folder or a row are reported by throwing Error with a message for the user.
 */
#include "legalmaps/store/MonthlyDeclarationStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/UserWorkRows.h"
#include "platform/Amount.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>

namespace zz::legalmaps {

namespace {

// These constants serve the table set-up and replaceRows, but the file's SELECTs spell the table
// names out, so a rename has to reach both.
const QString kT1 = QStringLiteral("MAPA_DMRAT1");
const QString kT2 = QStringLiteral("MAPA_DMRAT2");
const QString kT3 = QStringLiteral("MAPA_DMRAT3");
// Nine zeros fill an entity field that has no entity.
const QString kNoEntity = QStringLiteral("000000000");
// Length of every record in the file; blanksToEnd pads the shorter ones.
constexpr int kRecord = 172;

QString text(const QSqlQuery &q, int i) { return q.value(i).toString(); }

// Blanks around the value are ignored, so "S " counts as yes; a null or a lower-case "s" counts as
// no.
bool yes(const QSqlQuery &q, int i) { return q.value(i).toString().trimmed() == QLatin1String("S"); }

// The same test on a native row, without making a text of it.
bool yes(const NativeQuery &q, int i) { return QByteArrayView(q.utf8(i)).trimmed() == "S"; }
QString text(const NativeQuery &q, int i) { return q.text(i); }

using declaration::isNineDigits;

// Shared by the receipt and line queries so that both cover the same receipts. It expects
// RECIBOMAS under the alias M and two bound dates, the second one excluded. The separate IS NULL
// test is needed because in SQL a null TIPOFUNC compared with <> 'N' is not true, and those
// receipts would drop out.
const QString kMonthWhere = QStringLiteral("M.DATA >= ? AND M.DATA < ? AND (M.TIPOFUNC IS NULL OR M.TIPOFUNC <> 'N')");

} // namespace

// The later statements filter on UTIL, so this has to be done before rows are stored or read.
void ensureMonthlyDeclarationTables(Database &company) { ensureUserTables(company, {kT1, kT2, kT3}); }

namespace declaration {

std::optional<int> traineeTransaction(Database &company, const QString &year)
{
    const QVariant trainee =
        company.scalar(QStringLiteral("SELECT ESTAGIO FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
    // No parameters row for the year gives nullopt, whereas a row with a null ESTAGIO gives 0, so
    // the caller can tell the two apart.
    if (!trainee.isValid())
        return std::nullopt;
    return trainee.toInt();
}

QHash<int, Transaction> readTransactions(Database &company)
{
    QHash<int, Transaction> transactions;
    QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, NATREM, RETENSAO, DMR_TMOV FROM SQSSALSTANDARD.TRANS"));
    // The codes are trimmed here so that later comparisons need not allow for padding.
    while (q.next())
        transactions.insert(q.value(0).toInt(), {text(q, 1).trimmed(), yes(q, 2), text(q, 3).trimmed()});
    return transactions;
}

QHash<std::pair<int, int>, Worker> readWorkers(Database &company)
{
    QHash<std::pair<int, int>, Worker> workers;
    NativeQuery q(company, QStringLiteral("SELECT ESTABEL, CODIGO, CONTRIB, NOME FROM FUNC"));
    // Keyed by establishment and employee code together. The tax number is trimmed but the name is
    // kept as stored.
    while (q.next())
        workers.insert({q.intValue(0), q.intValue(1)}, {text(q, 2).trimmed(), text(q, 3)});
    return workers;
}

Month readMonth(Database &company, const QDate &first)
{
    // `first` must be the first day of the month: 1 March gives the period from 1 March up to but
    // not including 1 April. Starting from another day would run into the next month. The dialect
    // puts the dates in the form the engine compares.
    const QVariantList period{company.dialect().toDb(first), company.dialect().toDb(first.addMonths(1))};
    const QString &where = kMonthWhere;
    Month month;
    // The receipts and their lines are the bulk of the run: read natively, without a QVariant
    // for every value.
    {
        NativeQuery q(
            company,
            QStringLiteral("SELECT M.RECNRO, M.DATA, M.ESTNRO, M.FUNCNRO, M.TIPOFUNC, M.VALBRUTO, M.IRS, M.CAIXA, "
                           "M.SINDICATO, M.IRS_EXTRA, M.FECHADO FROM RECIBOMAS M WHERE %1 ORDER BY M.RECNRO")
                .arg(where),
            period);
        while (q.next()) {
            Receipt r;
            r.recnro = q.intValue(0);
            r.date = q.date(1);
            r.establishment = q.intValue(2);
            r.employee = q.intValue(3);
            r.type = text(q, 4).trimmed();
            r.gross = Money::amountOf(q.doubleValue(5));
            r.irs = Money::amountOf(q.doubleValue(6));
            r.caixa = Money::amountOf(q.doubleValue(7));
            r.dues = Money::amountOf(q.doubleValue(8));
            r.surtax = Money::amountOf(q.doubleValue(9));
            // Anything but "S" in FECHADO, null included, makes the receipt open.
            r.open = !yes(q, 10);
            month.receipts.push_back(std::move(r));
        }
    }
    {
        // The join applies the receipts' own filter to their lines. A receipt without lines
        // appears in month.receipts but gets no entry in month.lines, so look its number up
        // instead of assuming it is there.
        NativeQuery q(
            company,
            QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.TIPO, D.ABONO, D.DESCONTO, D.VALNSUJEITO, D.IRS, "
                           "D.IRS_EXTRA, D.CAIXA, D.AGRUPATRANS, D.CALCULO, D.ANO FROM RECIBODET D JOIN RECIBOMAS M "
                           "ON M.RECNRO = D.RECNRO WHERE %1 ORDER BY D.RECNRO, D.TRSNRO")
                .arg(where),
            period);
        int current = 0;
        // Points into month.lines at the list of the receipt being read. It stays usable because
        // nothing is added to month.lines until the next receipt, when it is set again.
        std::vector<Line> *of = nullptr;
        while (q.next()) {
            Line l;
            l.trans = q.intValue(1);
            l.tipo = text(q, 2).trimmed();
            l.abono = Money::amountOf(q.doubleValue(3));
            l.desconto = Money::amountOf(q.doubleValue(4));
            l.exempt = Money::amountOf(q.doubleValue(5));
            l.irs = yes(q, 6);
            l.surtax = yes(q, 7);
            l.caixa = yes(q, 8);
            l.family = text(q, 9).trimmed();
            l.calculo = q.intValue(10);
            l.year = text(q, 11).trimmed();
            // The lines come in receipt order: one look-up per receipt, not per line.
            const int recnro = q.intValue(0);
            // Testing the pointer as well covers the first row, even if its receipt number were 0
            // like the starting value of `current`. For receipts 7, 7, 9 the list is looked up
            // twice.
            if (!of || recnro != current) {
                current = recnro;
                of = &month.lines[recnro];
            }
            of->push_back(std::move(l));
        }
    }
    return month;
}

void replaceRows(Database &company, const QString &user, const Totals &totals, const std::vector<WorkerLine> &lines,
                 const QString &entity)
{
    // The five subject totals are, in order, value, IRS, caixa, union dues and surtax, as the
    // columns they go into show.
    const qint64 *rs = totals.subject;
    const qint64 rns = totals.notSubject;
    WorkRows t1{kT1,
                {QStringLiteral("TIPOREG"), QStringLiteral("RS_VALOR"), QStringLiteral("RS_IRS"),
                 QStringLiteral("RS_CAIXA"), QStringLiteral("RS_SIND"), QStringLiteral("RS_SIRS"),
                 QStringLiteral("RI_VALOR"), QStringLiteral("RI_IRS"), QStringLiteral("RI_CAIXA"),
                 QStringLiteral("RI_SIND"), QStringLiteral("RI_SIRS")},
                {}};
    // Without a subject record no 004 row is stored, and writeMonthlyDeclarationFile then stops
    // with its 004 error. The RI columns are filled with zeros.
    if (totals.subjectRecord)
        t1.rows.push_back({QStringLiteral("004"), qlonglong(rs[0]), qlonglong(rs[1]), qlonglong(rs[2]),
                           qlonglong(rs[3]), qlonglong(rs[4]), 0, 0, 0, 0, 0});
    WorkRows t2{kT2,
                {QStringLiteral("TIPOREG"), QStringLiteral("RNS_VALOR"), QStringLiteral("RNS_IRS"),
                 QStringLiteral("RNS_CAIXA"), QStringLiteral("RNS_SIND"), QStringLiteral("RNS_SIRS"),
                 QStringLiteral("TOTAL_VALOR"), QStringLiteral("TOTAL_IRS"), QStringLiteral("TOTAL_CAIXA"),
                 QStringLiteral("TOTAL_SIND"), QStringLiteral("TOTAL_SIRS")},
                {}};
    // Only the value has a part that is not subject: 1000 subject and 200 not subject give a total
    // of 1200. The four withholdings come from the subject side alone, so their totals repeat
    // rs[1] to rs[4].
    t2.rows.push_back({QStringLiteral("005"), qlonglong(rns), 0, 0, 0, 0, qlonglong(rs[0] + rns), qlonglong(rs[1]),
                       qlonglong(rs[2]), qlonglong(rs[3]), qlonglong(rs[4])});
    WorkRows t3{kT3,
                {QStringLiteral("TIPOREG"), QStringLiteral("LINHA"), QStringLiteral("NIF"),
                 QStringLiteral("ANOANT_VALOR"), QStringLiteral("ANOANT_ANO"), QStringLiteral("VALOR_ANO"),
                 QStringLiteral("TIPO"), QStringLiteral("LOCAL"), QStringLiteral("IRS"), QStringLiteral("CAIXA_VALOR"),
                 QStringLiteral("CAIXA_ENT1"), QStringLiteral("CAIXA_ENT2"), QStringLiteral("CAIXA_ENT3"),
                 QStringLiteral("SINDICATO"), QStringLiteral("SIRS")},
                {}};
    t3.rows.reserve(lines.size());
    // The second and third entities are stored as nine blanks; the file does not read them back
    // and prints zeros in their place.
    const QString blanks(9, QLatin1Char(' '));
    for (const WorkerLine &l : lines) {
        // The entity follows the line's total, whichever receipt created it.
        t3.rows.push_back({QStringLiteral("006"), l.linha, l.nif, qlonglong(l.earlier), l.earlierYear,
                           qlonglong(l.working), l.type, QStringLiteral("C "), qlonglong(l.irs), qlonglong(l.caixa),
                           l.caixa != 0 ? entity : kNoEntity, blanks, blanks, qlonglong(l.dues), qlonglong(l.surtax)});
    }
    // The tables are handed over in a single call because the file is later made from the three
    // together.
    replaceUserRows(company, user, {t1, t2, t3});
}

} // namespace declaration

// ---------------------------------------------------------------- the file

QString monthlyDeclarationFolder() { return mapSystemPath(QStringLiteral("c:\\Velquarisen\\M10\\")); }

QString monthlyDeclarationFileName(Database &company)
{
    // Each check has its own message: no parameters row, an empty number, or one that is not nine
    // digits. A number 123456789 gives 123456789_DRM.txt.
    QSqlQuery q = company.query(QStringLiteral("SELECT NIF FROM EMPRESAQP WHERE REGISTO = 1"));
    if (!q.next())
        throw Error(QStringLiteral("Parâmetros Gerais não estão definidos!!"));
    const QString nif = q.value(0).toString().trimmed();
    if (nif.isEmpty())
        throw Error(QStringLiteral("NIF da empresa não está definido - Parêmetros Gerais!!"));
    if (!isNineDigits(nif))
        throw Error(QStringLiteral("NIF da empresa inválido (\"%1\") - Parêmetros Gerais!!").arg(nif));
    return nif + QStringLiteral("_DRM.txt");
}

QString monthlyDeclarationPath(Database &company)
{
    // The name comes first, so a missing or invalid tax number is reported before any trouble with
    // the folder.
    const QString name = monthlyDeclarationFileName(company);
    QString folder = monthlyDeclarationFolder();
    // Trailing slashes are removed, but the last remaining character is kept so that a root folder
    // "/" does not become an empty path.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // The folder is not created; it has to exist already.
    if (!QFileInfo(folder).isDir())
        throw Error(QStringLiteral("A pasta %1 não existe").arg(QDir::toNativeSeparators(folder)));
    // An empty result means the name was refused for this folder.
    const QString path = safeJoin(folder, name);
    if (path.isEmpty())
        throw Error(QStringLiteral("Nome de ficheiro inválido: %1").arg(name));
    return path;
}

// Checks the parameters and options, reads the stored rows of the user, then writes the records in
// the order 001 to 005, one 006 per worker line, 009, 099 and 999. The month and year come from
// the options and are not compared with the stored rows, so the caller must pass those the rows
// were made for. `progress` may be empty.
int writeMonthlyDeclarationFile(Database &company, const QString &user, const DeclarationFileOptions &o,
                                const QString &path, const std::function<void(int percent)> &progress)
{
    QSqlQuery qp = company.query(
        QStringLiteral("SELECT NIF, REP_FINANCAS, NIF_TOC, NIF_REPLEGAL FROM EMPRESAQP WHERE REGISTO = 1"));
    if (!qp.next())
        throw Error(QStringLiteral("Parâmetros Gerais não estão definidos!!"));
    const QString nif = qp.value(0).toString().trimmed();
    // Checked here again because the path is given by the caller and need not have come from
    // monthlyDeclarationPath.
    if (!isNineDigits(nif))
        throw Error(QStringLiteral("NIF da empresa inválido (\"%1\") - Parêmetros Gerais!!").arg(nif));
    const QString taxOffice = qp.value(1).toString();
    const QString accountant = qp.value(2).toString();
    const QString representative = qp.value(3).toString();
    if (o.month < 1 || o.month > 12)
        throw Error(QStringLiteral("Mês Inválido"));
    if (o.year.size() != 4)
        throw Error(QStringLiteral("Ano de trabalho inválido: %1").arg(o.year));
    // Two digits, so March is "03".
    const QString month = QString::number(o.month).rightJustified(2, QLatin1Char('0'));

    // The rows first: a refusal leaves the previous file as it was.
    QSqlQuery q4 =
        company.query(QStringLiteral("SELECT RS_VALOR, RS_IRS, RS_CAIXA, RS_SIND, RS_SIRS, RI_VALOR, RI_IRS, "
                                     "RI_CAIXA, RI_SIND, RI_SIRS FROM MAPA_DMRAT1 WHERE UTIL = ? AND TIPOREG = '004'"),
                      {user});
    if (!q4.next())
        throw Error(QStringLiteral("ERRO REGISTO 004"));
    QSqlQuery q5 =
        company.query(QStringLiteral("SELECT RNS_VALOR, RNS_IRS, RNS_CAIXA, RNS_SIND, RNS_SIRS, TOTAL_VALOR, "
                                     "TOTAL_IRS, TOTAL_CAIXA, TOTAL_SIND, TOTAL_SIRS FROM MAPA_DMRAT2 "
                                     "WHERE UTIL = ? AND TIPOREG = '005'"),
                      {user});
    if (!q5.next())
        throw Error(QStringLiteral("ERRO REGISTO 005"));
    // Used only for the percentage; the trailer records count the lines actually written.
    const int lineCount =
        company.scalar(QStringLiteral("SELECT COUNT(*) FROM MAPA_DMRAT3 WHERE UTIL = ? AND TIPOREG = '006'"), {user})
            .toInt();

    FixedWidthFile file(path);
    file.write(FixedRecord(QStringLiteral("001"), kRecord)
                   .constant(QStringLiteral("001"))
                   .constant(QStringLiteral("ASCII02"))
                   .yearMonthDay("data do ficheiro", o.fileDate)
                   .blanksToEnd());
    file.write(FixedRecord(QStringLiteral("002"), kRecord)
                   .constant(QStringLiteral("002"))
                   .constant(QStringLiteral("DMR-AT"))
                   .verbatim("NIF", nif, 9)
                   .digits("ano", o.year, 4)
                   .constant(month)
                   .constant(QStringLiteral("EUR"))
                   .blanksToEnd());
    FixedRecord r3(QStringLiteral("003"), kRecord);
    r3.constant(QStringLiteral("003"))
        .text("REP_FINANCAS", taxOffice, 4)
        .constant(o.firstDeclaration ? QStringLiteral("1") : QStringLiteral("2"))
        .constant(o.article119 ? QStringLiteral("0") : QStringLiteral("3"));
    // A first declaration carries eight zeros in place of a date, so o.factDate matters only for a
    // later one.
    if (o.firstDeclaration)
        r3.constant(QStringLiteral("00000000"));
    else
        r3.yearMonthDay("data do facto", o.factDate);
    r3.text("NIF_TOC", accountant, 9)
        .text("NIF_REPLEGAL", representative, 9)
        .verbatim("NIF", nif, 9)
        .digits("ano", o.year, 4)
        .constant(month)
        .constant(QStringLiteral("EUR"))
        .blanksToEnd();
    file.write(r3);

    // The names label the fields in the order q4 selects them; the loop pairs the two by index, so
    // reorder both or neither.
    static const char *const k004[] = {"RS_VALOR", "RS_IRS", "RS_CAIXA", "RS_SIND", "RS_SIRS",
                                       "RI_VALOR", "RI_IRS", "RI_CAIXA", "RI_SIND", "RI_SIRS"};
    FixedRecord r4(QStringLiteral("004"), kRecord);
    r4.constant(QStringLiteral("004"));
    // i % 5 == 0 picks positions 0 and 5, the RS and RI values, which are 16 wide; the
    // withholdings are 15.
    for (int i = 0; i < 10; ++i)
        r4.signedNumber(k004[i], q4.value(i).toLongLong(), i % 5 == 0 ? 16 : 15);
    file.write(r4.blanksToEnd());

    static const char *const k005[] = {"RNS_VALOR",   "RNS_IRS",   "RNS_CAIXA",   "RNS_SIND",   "RNS_SIRS",
                                       "TOTAL_VALOR", "TOTAL_IRS", "TOTAL_CAIXA", "TOTAL_SIND", "TOTAL_SIRS"};
    // Widths by the same index as k005. Each total is one place wider than the amount it sums: 17
    // against 16 for the value, 16 against 15 for the rest.
    static const int w005[] = {16, 15, 15, 15, 15, 17, 16, 16, 16, 16};
    FixedRecord r5(QStringLiteral("005"), kRecord);
    r5.constant(QStringLiteral("005"));
    for (int i = 0; i < 10; ++i)
        r5.signedNumber(k005[i], q5.value(i).toLongLong(), w005[i]);
    file.write(r5.blanksToEnd());

    // Running totals for record 009: earlier years, working year, IRS, caixa, dues, surtax.
    qint64 sums[6] = {0, 0, 0, 0, 0, 0};
    int written = 0;
    // Starts at -1 so that a first result of 0 percent is still reported.
    int last = -1;
    NativeQuery q(
        company,
        QStringLiteral("SELECT LINHA, NIF, ANOANT_VALOR, ANOANT_ANO, VALOR_ANO, TIPO, LOCAL, IRS, CAIXA_VALOR, "
                       "CAIXA_ENT1, SINDICATO, SIRS FROM MAPA_DMRAT3 WHERE UTIL = ? AND TIPOREG = '006' "
                       "ORDER BY LINHA"),
        {user});
    // Stands in for a blank earlier year, since the field has to hold four digits.
    const QString noYear = QStringLiteral("0000");
    while (q.next()) {
        const qint64 linha = q.intValue(0);
        const QString workerNif = q.text(1).trimmed();
        const qint64 earlier = q.intValue(2);
        const QString earlierYear = q.text(3).trimmed();
        const qint64 working = q.intValue(4);
        const qint64 irs = q.intValue(7);
        const qint64 caixa = q.intValue(8);
        const qint64 dues = q.intValue(10);
        const qint64 surtax = q.intValue(11);
        // One invalid tax number stops the whole file; the message gives the line to correct.
        if (!isNineDigits(workerNif))
            throw Error(QStringLiteral("Nif Inválido !!! Linha %1 : \"%2\"").arg(linha).arg(workerNif));
        // The row's name is made only when a field is refused.
        FixedRecord r(QStringLiteral("006"), kRecord,
                      [linha, workerNif] { return QStringLiteral("Linha %1, NIF %2").arg(linha).arg(workerNif); });
        // The first entity is printed as replaceRows stored it, which is already zeros when the
        // line has no caixa amount.
        r.constant(QStringLiteral("006"))
            .signedNumber("LINHA", linha, 7)
            .verbatim("NIF", workerNif, 9)
            .signedNumber("ANOANT_VALOR", earlier, 15)
            .digits("ANOANT_ANO", earlierYear.isEmpty() ? noYear : earlierYear, 4)
            .signedNumber("VALOR_ANO", working, 15)
            .text("TIPO", q.text(5), 3)
            .text("LOCAL", q.text(6), 2)
            .signedNumber("IRS", irs, 14)
            .signedNumber("CAIXA_VALOR", caixa, 14)
            .verbatim("CAIXA_ENT1", q.text(9), 9)
            .constant(kNoEntity)
            .constant(kNoEntity)
            .signedNumber("SINDICATO", dues, 14)
            .signedNumber("SIRS", surtax, 14)
            .blanksToEnd();
        file.write(r);
        // Added from the same values just written, so record 009 agrees with the 006 records above
        // it.
        sums[0] += earlier;
        sums[1] += working;
        sums[2] += irs;
        sums[3] += caixa;
        sums[4] += dues;
        sums[5] += surtax;
        ++written;
        // A count of zero would divide by zero, hence the guard. The callback runs only when the
        // whole percentage changes: three lines report 33, 66 and 100, and a thousand lines make
        // 101 calls, from 0 to 100.
        if (progress && lineCount > 0) {
            const int percent = written * 100 / lineCount;
            if (percent != last)
                progress(last = percent);
        }
    }
    // The count is the worker lines plus records 004 and 005: ten lines give 12.
    file.write(FixedRecord(QStringLiteral("009"), kRecord)
                   .constant(QStringLiteral("009"))
                   .signedNumber("ANOANT_VALOR", sums[0], 16)
                   .signedNumber("VALOR_ANO", sums[1], 17)
                   .signedNumber("IRS", sums[2], 16)
                   .signedNumber("CAIXA_VALOR", sums[3], 16)
                   .signedNumber("SINDICATO", sums[4], 16)
                   .signedNumber("SIRS", sums[5], 16)
                   .number("registos", qint64(written + 2), 7)
                   .blanksToEnd());
    // Adds records 003 and 009 to the previous count, so ten lines give 14.
    file.write(FixedRecord(QStringLiteral("099"), kRecord)
                   .constant(QStringLiteral("099"))
                   .number("registos", qint64(written + 4), 9)
                   .blanksToEnd());
    // Adds 002 and 099, so ten lines give 16. A new record type between the headers and trailers
    // would change these three counts.
    file.write(FixedRecord(QStringLiteral("999"), kRecord)
                   .constant(QStringLiteral("999"))
                   .number("registos", qint64(written + 6), 9)
                   .blanksToEnd());
    // Reached only when every row and field was accepted; an exception above leaves before the
    // commit.
    file.commit();
    return file.records();
}

} // namespace zz::legalmaps
