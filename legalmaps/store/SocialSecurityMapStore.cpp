/*
 * Keeps one establishment's month as rows in three tables and turns those rows into a fixed-width
 * file. The functions of the inner namespace read the company, its regimes, transactions,
 * employees and receipts; the figures worked out from them come back to replaceMapRows, which
 * stores the user's R1, R2 and R3 rows. writeSocialSecurityFile later reads only those stored
 * rows, so the map has to be laid out before the file is written. The user and the pair NUMCONT
 * and CAIXAPREV tie the three tables together. Positions also link the steps: a worker row names
 * its regime and its nature by index into the lists read here.
 */
#include "legalmaps/store/SocialSecurityMapStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/ReadSnapshot.h"
#include "data/UserWorkRows.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Format.h"
#include "platform/OfficialPaths.h"
#include "platform/Paths.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>
#include <vector>

namespace zz::legalmaps {

namespace {

// writeSocialSecurityFile spells these table names out in its SQL, so a renamed table has to be
// changed there as well.
const QString kR1 = QStringLiteral("MAPACAIXAR1");
const QString kR2 = QStringLiteral("MAPACAIXAR2");
const QString kR3 = QStringLiteral("MAPACAIXAR3");

} // namespace

void ensureSocialSecurityTables(Database &company)
{
    // The columns listed here are the key beside the user. For the worker rows that means one row
    // for each employee and nature of an establishment, so the rows given to replaceMapRows must
    // already be summed to that level.
    ensureUserKey(company, kR1, {QStringLiteral("NUMCONT"), QStringLiteral("CAIXAPREV")});
    ensureUserKey(company, kR2, {QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO"), QStringLiteral("NATREM")});
    ensureUserKey(company, kR3, {QStringLiteral("NUMCONT"), QStringLiteral("CAIXAPREV")});
    // More than 32,767 worker rows in one regime: NROREG is a full integer.
    const QString widen = company.dialect().alterColumnType(kR1, QStringLiteral("NROREG"), QStringLiteral("int"));
    // An empty statement means the dialect has nothing to alter, and the columns are then not
    // looked at.
    if (!widen.isEmpty()) {
        // The column is altered only while its type still reads as a small integer, so calling
        // this again after the widening changes nothing.
        for (const auto &c : company.dialect().columns(company, kR1)) {
            if (c.name.compare(QStringLiteral("NROREG"), Qt::CaseInsensitive) == 0
                && c.type.contains(QStringLiteral("small")))
                company.exec(widen);
        }
    }
}

QString socialSecurityFilePath(Database &company, const QString &year)
{
    // A missing parameter row, a null path and a path of blanks all end as an empty text, and so
    // in the same error.
    const QString stored =
        company.scalar(QStringLiteral("SELECT PATHCXAPREV FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year})
            .toString()
            .trimmed();
    if (stored.isEmpty())
        throw Error(QStringLiteral("Caminho do Ficheiro da Segurança Social não definido nos Parâmetros Gerais"));
    return officialFilePath(stored, QStringLiteral("PATHCXAPREV"));
}

int writeSocialSecurityFile(Database &company, const QString &user, const QString &path)
{
    // The three tables as one run of the map left them, even if the user's map is run again
    // on another workstation meanwhile.
    ReadSnapshot snapshot(company);
    // One R2 record to be. The texts come first and the numbers last, and the braced list that
    // fills the struct follows that order, not the order of the SELECT.
    struct Worker
    {
        QString numcont, numben, nome, ano, mes, dia, anoRem, mesRem, sinDia, natRem, sinRem;
        int funcnro = 0;
        double dias = 0, valor = 0;
    };
    // Worker rows grouped by NUMCONT and regime code, the pair each R1 row looks them up with.
    // Rows are appended as read, so the ORDER BY of the query (name, then number, then nature) is
    // the order of the R2 records within a regime.
    QHash<QPair<QString, int>, std::vector<Worker>> workers;
    const std::vector<Worker> none;
    {
        // Three rows an employee: read straight from the engine, each text that repeats made once.
        NativeQuery q(company,
                      QStringLiteral("SELECT NUMCONT, CAIXAPREV, FUNCNRO, NUMBEN, NOMEBEN, ANONASC, MESNASC, "
                                     "DIANASC, ANOREM, MESREM, DIASTRAB, SINDIA, NATREM, VALREM, SINREM "
                                     "FROM MAPACAIXAR2 WHERE UTIL = ? ORDER BY NUMCONT, NOMEBEN, FUNCNRO, NATREM"),
                      {user});
        SharedTexts texts;
        while (q.next()) {
            // The indexes skip from 0 to 3 because CAIXAPREV (1) goes only into the group key and
            // FUNCNRO (2) is set after the texts. A column added to the SELECT shifts these
            // numbers.
            Worker w{texts(q.utf8(0)),  texts(q.utf8(3)), texts(q.utf8(4)),  texts(q.utf8(5)),  texts(q.utf8(6)),
                     texts(q.utf8(7)),  texts(q.utf8(8)), texts(q.utf8(9)),  texts(q.utf8(11)), texts(q.utf8(12)),
                     texts(q.utf8(14)), q.intValue(2),    q.doubleValue(10), q.doubleValue(13)};
            // The key takes its copy of numcont before push_back moves the worker away.
            workers[{w.numcont, q.intValue(1)}].push_back(std::move(w));
        }
    }
    struct Totals
    {
        double totrem = 0, totcon = 0, taxa = 0;
        QString sinrem, sincom;
        int totregs = 0;
    };
    // Totals under the same key as the workers. The list that fills them takes column 4 and 6
    // before 3 and 5, as the struct holds its three amounts ahead of the two signs.
    QHash<QPair<QString, int>, Totals> totals;
    {
        QSqlQuery q =
            company.query(QStringLiteral("SELECT NUMCONT, CAIXAPREV, TOTREM, SINREM, TOTCON, SINCOM, TAXA, TOTREGS "
                                         "FROM MAPACAIXAR3 WHERE UTIL = ?"),
                          {user});
        while (q.next())
            totals.insert({q.value(0).toString(), q.value(1).toInt()},
                          {q.value(2).toDouble(), q.value(4).toDouble(), q.value(6).toDouble(), q.value(3).toString(),
                           q.value(5).toString(), q.value(7).toInt()});
    }

    FixedWidthFile file(path);
    // Each record is laid out to 118 positions, here 2 + 6 + 2 + 2 + 106. A field made wider must
    // be paid for by another, usually the blanks at the end.
    file.write(FixedRecord(QStringLiteral("R0"), 118)
                   .constant(QStringLiteral("R0"))
                   .constant(QStringLiteral("RC4008"))
                   .blanks(2)
                   .constant(QStringLiteral("01"))
                   .blanks(106));
    // Regimes are written in code order within each NUMCONT; rows with no registered workers give
    // neither R1 nor R3.
    QSqlQuery q = company.query(QStringLiteral("SELECT NUMCONT, ESTABEL, NIF, RAZSOC, ANOREM, MESREM, CAIXAPREV "
                                               "FROM MAPACAIXAR1 WHERE UTIL = ? AND NROREG > 0 "
                                               "ORDER BY TIPREG, NUMCONT, CAIXAPREV"),
                                {user});
    while (q.next()) {
        const QString numcont = q.value(0).toString();
        const int estabel = q.value(1).toInt();
        const int regime = q.value(6).toInt();
        const QString where = QStringLiteral("Estabel. %1, Caixa Prev. %2").arg(estabel).arg(regime);
        file.write(FixedRecord(QStringLiteral("R1"), 118, where)
                       .constant(QStringLiteral("R1"))
                       .verbatim("NUMCONT", numcont, 11)
                       .number("ESTABEL", qint64(estabel), 4)
                       .verbatim("NIF", q.value(2).toString(), 9)
                       .text("RAZSOC", q.value(3).toString(), 66)
                       .verbatim("ANOREM", q.value(4).toString(), 4)
                       .verbatim("MESREM", q.value(5).toString(), 2)
                       .blanks(20));
        // A regime with no worker rows gets the empty list, so its R1 is followed directly by its
        // R3.
        const auto group = workers.constFind({numcont, regime});
        const std::vector<Worker> &inGroup = group == workers.cend() ? none : *group;
        for (const Worker &w : inGroup) {
            // Handed over as a function and not as a ready text, so that the row's description
            // need not be formatted here for every worker.
            const auto row = [&] {
                return QStringLiteral("Estabel. %1, Func. %2, Caixa Prev. %3").arg(estabel).arg(w.funcnro).arg(regime);
            };
            // The establishment comes from the R1 row, the rest from the worker's own. Amounts are
            // stored without sign, with SINDIA and SINREM carrying it, so a VALREM below zero is
            // not expected and would be written as 0.
            file.write(FixedRecord(QStringLiteral("R2"), 118, row)
                           .constant(QStringLiteral("R2"))
                           .verbatim("NUMCONT", w.numcont, 11)
                           .number("ESTABEL", qint64(estabel), 4)
                           .text("NUMBEN", w.numben, 11)
                           .text("NOMEBEN", w.nome, 60)
                           .verbatim("ANONASC", w.ano, 4)
                           .verbatim("MESNASC", w.mes, 2)
                           .verbatim("DIANASC", w.dia, 2)
                           .verbatim("ANOREM", w.anoRem, 4)
                           .verbatim("MESREM", w.mesRem, 2)
                           .tenths("DIASTRAB", w.dias, 3)
                           .verbatim("SINDIA", w.sinDia, 1)
                           .verbatim("NATREM", w.natRem, 2)
                           .cents("VALREM", w.valor > 0 ? w.valor : 0.0, 9)
                           .verbatim("SINREM", w.sinRem, 1));
        }
        // replaceMapRows stores an R1 and an R3 row together for each regime. An R1 without its
        // totals stops the writing here, before the commit, instead of producing a regime with no
        // closing record.
        const auto t = totals.constFind({numcont, regime});
        if (t == totals.cend())
            throw Error(QStringLiteral("Registo R3 não foi encontrado Estabel/Taxa : %1%2").arg(numcont).arg(regime));
        // TOTREM and TOTCON are stored with their sign, unlike the worker amounts, so the sign is
        // taken off here and left to SINREM and SINCOM: -1500.50 is written as 1500.50 with its
        // sign in the next position. The eleven nines stand where an R2 record has NUMBEN.
        file.write(FixedRecord(QStringLiteral("R3"), 118, where)
                       .constant(QStringLiteral("R3"))
                       .verbatim("NUMCONT", numcont, 11)
                       .number("ESTABEL", qint64(estabel), 4)
                       .constant(QStringLiteral("99999999999"))
                       .cents("TOTREM", std::fabs(t->totrem), 14)
                       .verbatim("SINREM", t->sinrem, 1)
                       .cents("TOTCON", std::fabs(t->totcon), 12)
                       .verbatim("SINCOM", t->sincom, 1)
                       .units("TAXA", t->taxa, 2, 4)
                       .number("TOTREGS", qint64(t->totregs), 6)
                       .blanks(52));
    }
    // Nothing takes the place of the previous file until here, so an error in any record above
    // leaves that one as it was. The path is remembered only once the new file stands.
    file.commit();
    rememberWrittenFile(path);
    // R0 counts too: one regime with three worker rows gives 6 records.
    return file.records();
}

namespace socialsecurity {

Establishment readEstablishment(Database &company, int establishment)
{
    // Closed before the rows are written: on SQLite an open read keeps its snapshot, and a
    // second clerk's write then fails at once instead of waiting its turn.
    QSqlQuery est = company.query(QStringLiteral("SELECT BENEFICIARIO, NIF, RAZSOC FROM ESTABEL WHERE CODIGO = ?"),
                                  {establishment});
    if (!est.next())
        throw Error(QStringLiteral("Estabelecimento Inválido !!!"));
    return {est.value(0).toString(), est.value(1).toString(), est.value(2).toString()};
}

int readBaseSalaryTransaction(Database &company, const QString &year)
{
    const QVariant baseSalary =
        company.scalar(QStringLiteral("SELECT VENCBASE FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {year});
    // Only an invalid value counts as missing parameters; a value that is there but is not a
    // number comes back as 0.
    if (!baseSalary.isValid())
        throw Error(QStringLiteral("Parâmetros Gerais Inexistentes"));
    return baseSalary.toInt();
}

Regimes readRegimes(Database &company, int first, int last)
{
    Regimes regimes;
    QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, PRCDESCEMPR, PRCDESCFUNC FROM SQSSALSTANDARD.CAIXAPREV "
                                               "WHERE CODIGO BETWEEN ? AND ? ORDER BY CODIGO"),
                                {first, last});
    while (q.next()) {
        // The index is the list's size before the push, so this line must stay ahead of the next
        // one. Codes 1, 3 and 7 get the indexes 0, 1 and 2.
        regimes.indexOf.insert(q.value(0).toInt(), static_cast<int>(regimes.list.size()));
        // The rate is the employer's and the employee's percentage together, for instance 20 + 10
        // = 30. The two zeros are where the regime's sums start.
        regimes.list.push_back({q.value(0).toInt(), q.value(1).toDouble() + q.value(2).toDouble(), 0, 0});
    }
    return regimes;
}

Transactions readTransactions(Database &company)
{
    Transactions transactions;
    NativeQuery q(company, QStringLiteral("SELECT CODIGO, TIPO, CALCULO, NATREM FROM SQSSALSTANDARD.TRANS"));
    while (q.next()) {
        const QString nature = q.text(3);
        const QString stored = storedNature(nature);
        // Natures that are stored alike share one entry, and the transaction keeps its position in
        // the list. replaceMapRows turns that position back into text, so the list must reach it
        // unchanged and in this order.
        qsizetype at = transactions.natures.indexOf(stored);
        if (at < 0) {
            at = transactions.natures.size();
            transactions.natures << stored;
        }
        // transactionOf gets the nature as read, not the stored form, along with the index of the
        // stored form.
        transactions.byCode.insert(q.intValue(0),
                                   transactionOf(q.text(1), nature, q.intValue(2), static_cast<int>(at)));
    }
    return transactions;
}

QSet<int> readSituations(Database &company)
{
    QSet<int> situations;
    NativeQuery q(company, QStringLiteral("SELECT CODIGO FROM SQSSALSTANDARD.SITEMPR"));
    while (q.next())
        situations.insert(q.intValue(0));
    return situations;
}

QHash<int, Employee> readEmployees(Database &company, int establishment)
{
    QHash<int, Employee> employees;
    NativeQuery q(company,
                  QStringLiteral("SELECT CODIGO, TIPOFUNC, CXAPREV, BENEFICIARIO, SITEMPRESA, DATANASC, "
                                 "NOME FROM FUNC WHERE ESTABEL = ?"),
                  {establishment});
    SharedTexts types;
    // A null SITEMPRESA is kept as no value, so that it stays apart from a situation whose code is
    // 0.
    while (q.next())
        employees.insert(q.intValue(0),
                         {types(q.utf8(1)), q.intValue(2), q.text(3),
                          q.isNull(4) ? std::nullopt : std::optional<int>(q.intValue(4)), q.date(5), q.text(6)});
    return employees;
}

Month readMonth(Database &company, const QString &year, int month, int establishment)
{
    Month m;
    // The month's closed receipts of the establishment and their lines: one query each.
    const QString where =
        QStringLiteral("M.ANO = ? AND M.MES = ? AND M.TIPOFUNC <> 'L' AND M.FECHADO = 'S' AND M.ESTNRO = ?");
    // Both queries share the condition and these values, in the order of its placeholders, so the
    // lines read belong to the receipts listed. A null TIPOFUNC fails the <> test in SQL and
    // leaves the receipt out.
    const QVariantList whereValues{year, month, establishment};
    {
        NativeQuery q(
            company,
            QStringLiteral("SELECT M.RECNRO, M.FUNCNRO FROM RECIBOMAS M WHERE %1 ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO")
                .arg(where),
            whereValues);
        while (q.next())
            m.receipts.emplace_back(q.intValue(0), q.intValue(1));
    }
    NativeQuery q(company,
                  QStringLiteral("SELECT D.RECNRO, D.TRSNRO, D.CAIXA, D.ABONO, D.DESCONTO, D.VALNSUJEITO, D.MAPCXADIAS "
                                 "FROM RECIBODET D JOIN RECIBOMAS M ON M.RECNRO = D.RECNRO WHERE %1 "
                                 "ORDER BY D.RECNRO, D.TRSNRO")
                      .arg(where),
                  whereValues);
    // Four lines a receipt is only a starting size; the vector grows past it when needed.
    m.lines.reserve(m.receipts.size() * 4);
    m.linesOf.reserve(static_cast<qsizetype>(m.receipts.size()));
    int recnro = 0;
    // Points into linesOf, where an insertion may move the entries. It is therefore set again at
    // each new receipt and used only until the next insertion.
    std::pair<std::size_t, std::size_t> *range = nullptr;
    while (q.next()) {
        // Works because the query orders by RECNRO, which keeps a receipt's lines together. With
        // three lines for receipt 10 and two for receipt 12, the ranges are {0, 3} and {3, 5}, the
        // end being one past the last line. A receipt without lines gets no entry. Testing the
        // pointer first lets even a receipt numbered 0 open its range.
        if (!range || q.intValue(0) != recnro) {
            recnro = q.intValue(0);
            range = &m.linesOf[recnro];
            *range = {m.lines.size(), m.lines.size()};
        }
        m.lines.push_back(
            {q.intValue(1), q.utf8(2) == "S", q.doubleValue(3), q.doubleValue(4), q.doubleValue(5), q.intValue(6)});
        range->second = m.lines.size();
    }
    return m;
}

// Lays out all rows in memory and only then hands the three tables over together. Each row's
// regime and nature must be valid positions in the lists passed, and its employee must be a key of
// `employees`.
std::pair<int, int> replaceMapRows(Database &company, const MapHeader &h, const std::vector<Regime> &regimes,
                                   const std::vector<WorkerRow> &rows, const QHash<int, Employee> &employees,
                                   const QStringList &natures, const std::function<void(int percent)> &progress)
{
    const QString &employer = h.employer.employer;
    const QString anoRem = h.year;
    const QString mesRem = twoDigits(h.month);
    // The user's column is in none of the three lists; the user is passed apart to
    // replaceUserRows. The values added below must follow these column orders exactly.
    WorkRows r1{kR1,
                {QStringLiteral("TIPREG"), QStringLiteral("NUMCONT"), QStringLiteral("RAZSOC"),
                 QStringLiteral("ANOREM"), QStringLiteral("MESREM"), QStringLiteral("LOCACT"),
                 QStringLiteral("ESTABEL"), QStringLiteral("CAIXAPREV"), QStringLiteral("TAXA"),
                 QStringLiteral("NROREG"), QStringLiteral("VALREM"), QStringLiteral("VALPAGAR"), QStringLiteral("NIF")},
                {}};
    WorkRows r2{kR2,
                {QStringLiteral("TIPREG"), QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO"),
                 QStringLiteral("NUMCONT"), QStringLiteral("TIPBEN"), QStringLiteral("NUMBEN"),
                 QStringLiteral("NOMEBEN"), QStringLiteral("ANONASC"), QStringLiteral("MESNASC"),
                 QStringLiteral("DIANASC"), QStringLiteral("ANOREM"), QStringLiteral("MESREM"),
                 QStringLiteral("DIASTRAB"), QStringLiteral("SINDIA"), QStringLiteral("NATREM"),
                 QStringLiteral("VALREM"), QStringLiteral("SINREM"), QStringLiteral("CAIXAPREV")},
                {}};
    WorkRows r3{kR3,
                {QStringLiteral("TIPREG"), QStringLiteral("NUMCONT"), QStringLiteral("CAIXAPREV"),
                 QStringLiteral("TOTREM"), QStringLiteral("SINREM"), QStringLiteral("TOTCON"), QStringLiteral("SINCOM"),
                 QStringLiteral("TAXA"), QStringLiteral("TOTREGS")},
                {}};
    // One flat list of values, 18 to a row. This is an upper bound, since rows summing to nothing
    // add none.
    r2.values.reserve(rows.size() * static_cast<std::size_t>(r2.columns.size()));

    // Signs, with the second progress bar; a row summing to nothing is dropped.
    const int rowCount = static_cast<int>(rows.size());
    // Starts at -1 so that a first percentage of 0 is reported too. With 300 rows the first two
    // give 0 and the third gives 1, so progress is called once for each new percentage and not for
    // each row.
    int lastPercent = -1;
    for (int i = 0; i < rowCount; ++i) {
        const WorkerRow &w = rows[static_cast<size_t>(i)];
        if (progress) {
            const int percent = (i + 1) * 100 / rowCount;
            if (percent != lastPercent)
                progress(lastPercent = percent);
        }
        // Tested after the progress, so that dropped rows still count towards 100. Only the amount
        // decides: a row with days but no cents is dropped as well.
        if (w.cents == 0)
            continue;
        const Regime &regime = regimes[static_cast<size_t>(w.regime)];
        const Employee &e = *employees.constFind(w.employee);
        const bool noNumber = withoutNumber(e.number);
        // Appends the values one by one, left to right, so the order of the arguments is the order
        // of the columns.
        const auto add = [&r2](auto &&...values) {
            (r2.values.emplace_back(std::forward<decltype(values)>(values)), ...);
        };
        // Days and amount are stored without sign and the sign apart: -12345 cents become 123.45
        // with a negative sign. A reversal makes both signs negative whatever the values. An
        // invalid birth date leaves its three columns empty.
        add(QStringLiteral("R2"), h.establishment, w.employee, employer,
            noNumber ? QStringLiteral("02") : QStringLiteral("01"), noNumber ? QStringLiteral("000000000") : e.number,
            e.name, e.birth.isValid() ? QString::number(e.birth.year()) : QString(),
            e.birth.isValid() ? twoDigits(e.birth.month()) : QString(),
            e.birth.isValid() ? twoDigits(e.birth.day()) : QString(), anoRem, mesRem,
            static_cast<double>(std::llabs(w.days)), sign(h.reversal || w.days < 0), natures.at(w.nature),
            static_cast<double>(std::llabs(w.cents)) / 100.0, sign(h.reversal || w.cents < 0), regime.code);
    }
    int written = 0;
    for (const Regime &r : regimes) {
        // Skips the regime in both tables at once, which keeps each R1 row paired with its R3.
        if (r.workers == 0)
            continue;
        // The regime's total is in cents; the value keeps its sign, here and in what is stored.
        const double value = static_cast<double>(r.total) / 100.0;
        const double toPay = contribution(r);
        r1.rows.push_back({QStringLiteral("R1"), employer, h.employer.name, anoRem, mesRem, QStringLiteral("00"),
                           h.establishment, r.code, r.rate, r.workers, value, toPay, h.employer.nif});
        r3.rows.push_back({QStringLiteral("R3"), employer, r.code, value, sign(h.reversal || r.total < 0), toPay,
                           sign(h.reversal || toPay < 0), r.rate, r.workers});
        ++written;
    }
    // Counts rows, not people: 54 values of 18 columns are 3 rows, and an employee with two
    // natures has two of them. It has to be worked out before r2 is moved away below.
    const int workers = static_cast<int>(r2.values.size() / static_cast<std::size_t>(r2.columns.size()));
    // Moved into the list: a braced list copies every value, and a copy of the workers' values
    // costs as much as writing them.
    std::vector<WorkRows> tables;
    tables.reserve(3);
    tables.push_back(std::move(r1));
    tables.push_back(std::move(r2));
    tables.push_back(std::move(r3));
    replaceUserRows(company, h.user, tables);
    return {written, workers};
}

} // namespace socialsecurity

} // namespace zz::legalmaps
