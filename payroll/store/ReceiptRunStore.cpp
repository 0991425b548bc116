/*
 * Loads what a month's receipt run needs, locks and re-reads movements while the run is saved, and
 * writes the resulting receipts, lines and movement changes. loadRun reads without locks;
 * lockBatchMovements and reloadEmployee then read the current rows again, under lock on
 * PostgreSQL, inside the batch's transaction. Saving goes through a RunWriter from
 * receiptWriterFor: begin, a write per receipt, then commit or rollback. The SQLite, PostgreSQL
 * and plain Qt writers share the same SQL constants and column order, so a change in the columns
 * has to be made in all three. begin locks RECIBOMAS before it reads the highest number, which is
 * what keeps receipt numbers from being given twice.
 */
#include "payroll/store/ReceiptRunStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/OperationLock.h"
#include "payroll/core/MovementRules.h"
#include "payroll/core/ReceiptEngine.h"
#include "platform/Error.h"

#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <memory>
#include <tuple>

namespace zz::payroll {

namespace {

// A stored amount past the money's range is refused naming where it was read.
Amount storedAmount(double value, const QString &where)
{
    try {
        return amountOf(value);
    } catch (const Money::RangeError &e) {
        throw e.within(where);
    }
}

// A statement prepared once and run many times.
class Statement
{
public:
    // Prepares at once, so an error in the SQL shows when the statement is built and not at its
    // first run. The object keeps a reference to the database, which therefore has to outlive it.
    Statement(Database &db, const QString &sql) : m_db(db), m_sql(sql), m_q(db.sql())
    {
        // Forward-only has to be set before prepare() to count for the statement.
        m_q.setForwardOnly(true);
        if (!m_q.prepare(sql))
            fail();
    }
    int exec(const QVariantList &values)
    {
        // Values go in by position, so the list needs one entry for each "?" in the order of the
        // SQL. toDb turns a value into the form the dialect stores, which matters for dates
        // compared by equality.
        for (int i = 0; i < values.size(); ++i)
            m_q.bindValue(i, m_db.dialect().toDb(values.at(i)));
        if (!m_q.exec())
            fail();
        // The count is how QtRunWriter notices that a receipt's update found no row.
        return m_q.numRowsAffected();
    }
    QSqlQuery &query() { return m_q; }

private:
    // Reads the error before anything else can run on the query and replace it. m_db and m_sql are
    // declared before m_q and are therefore already set when the constructor itself fails here.
    [[noreturn]] void fail() const
    {
        const QSqlError e = m_q.lastError();
        throw DbError(QStringLiteral("Erro na base de dados %1: %2").arg(m_db.alias(), e.text()), m_sql,
                      e.nativeErrorCode());
    }
    Database &m_db;
    QString m_sql;
    QSqlQuery m_q;
};

QVariant money(Amount a) { return stored(a); }
QVariant optionalMoney(const std::optional<Amount> &a)
{
    // An absent amount becomes a NULL that still has the type double, so the driver knows what it
    // is binding.
    return a ? QVariant(stored(*a)) : QVariant(QMetaType(QMetaType::Double));
}
// VALOR_LIQUIDO and a movement's VALOR keep their four decimals.
QVariant fourDecimals(const std::optional<Amount> &a)
{
    return a ? QVariant(toDouble(*a)) : QVariant(QMetaType(QMetaType::Double));
}
QVariant optionalDouble(const std::optional<double> &v)
{
    // For a movement's DIAS the NULL means "leave the column alone", because the UPDATE wraps the
    // parameter in COALESCE.
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

// A NULL column reads as an empty text.
QString text(const QSqlQuery &q, int i) { return q.value(i).toString(); }

// A row of a QSqlQuery read the way SqliteStatement reads one.
struct QtRow
{
    // Refers to the live query, so its values are those of the row the query stands on; the caller
    // moves it with next().
    const QSqlQuery &q;
    int intValue(int i) const { return q.value(i).toInt(); }
    double doubleValue(int i) const { return q.value(i).toDouble(); }
    QString text(int i) const { return q.value(i).toString(); }
    template <typename Flags>
    QString flag(int i, Flags &flags) const
    {
        return flags(text(i));
    }
};

// A row of a whole result on the libpq handle.
struct PgRow
{
    // The whole result is already in memory and the caller steps through it by changing `row`. The
    // members have the same names as in the other two row types, which is what lets readMovements
    // use one piece of code for all of them.
    const PgResult &r;
    int row = 0;
    int intValue(int i) const { return r.intValue(row, i); }
    double doubleValue(int i) const { return r.doubleValue(row, i); }
    QString text(int i) const { return r.text(row, i); }
    template <typename Flags>
    QString flag(int i, Flags &flags) const
    {
        return flags.fromUtf8(r.utf8(row, i));
    }
};

// "?" placeholders as libpq numbers them.
QString numberedPlaceholders(const QString &sql)
{
    // Marks are counted from 1: "A = ? AND B = ?" becomes "A = $1 AND B = $2". The text is not
    // parsed, so a question mark inside a quoted literal would be numbered too; keep such literals
    // out of the SQL and bind them instead.
    QString out;
    int n = 0;
    for (const QChar c : sql) {
        if (c == QLatin1Char('?'))
            out += QLatin1Char('$') + QString::number(++n);
        else
            out += c;
    }
    return out;
}

// The same for a statement on the SQLite handle: a repeating text is taken from the
// engine's bytes without a copy of its own.
struct SqliteRow
{
    const SqliteStatement &q;
    int intValue(int i) const { return q.intValue(i); }
    double doubleValue(int i) const { return q.doubleValue(i); }
    QString text(int i) const { return q.text(i); }
    template <typename Flags>
    QString flag(int i, Flags &flags) const
    {
        return flags.fromUtf8(q.utf8(i));
    }
};

// The one- and four-character texts that repeat on every row (flags, types, the year)
// share one copy each.
class SharedFlags
{
public:
    // Returns a copy that shares its data with the first equal text seen, since QString copies
    // share their buffer until one is changed. A month of movements then holds one "S" instead of
    // one per row.
    QString operator()(const QString &v)
    {
        // The character's code is the index, so "S" sits in slot 83. Only codes below 128 have a
        // slot; a null slot means the text has not been seen yet.
        if (v.size() == 1 && v.at(0).unicode() < 128) {
            QString &s = m_one[v.at(0).unicode()];
            if (s.isNull())
                s = v;
            return s;
        }
        if (v.size() == 4) {
            for (const QString &s : m_four)
                if (s == v)
                    return s;
            // At most eight four-character texts are remembered, which keeps the search short. A
            // ninth is returned as it came, only without sharing. m_four and m_fourBytes grow
            // together, so index i means the same text in both.
            if (m_four.size() < 8) {
                m_four.push_back(v);
                m_fourBytes.push_back(v.toUtf8());
            }
        }
        return v;
    }

    // Same sharing, starting from UTF-8 bytes, so that a text already known costs no conversion at
    // all.
    QString fromUtf8(QByteArrayView v)
    {
        // A null view gives a null QString, which keeps a NULL column apart from an empty text.
        if (v.isNull())
            return QString();
        if (v.size() == 1 && static_cast<unsigned char>(v.at(0)) < 128) {
            QString &s = m_one[static_cast<unsigned char>(v.at(0))];
            if (s.isNull())
                s = QString(QChar::fromLatin1(v.at(0)));
            return s;
        }
        // The size here is in bytes, while operator() counts characters. "2024" is four of both
        // and is found directly. A four-character text with an accent has more than four bytes,
        // misses this test and is found by operator() after the conversion.
        if (v.size() == 4) {
            for (std::size_t i = 0; i < m_fourBytes.size(); ++i)
                if (m_fourBytes[i] == v)
                    return m_four[i];
        }
        return operator()(QString::fromUtf8(v));
    }

private:
    std::array<QString, 128> m_one;
    std::vector<QByteArray> m_fourBytes;
    std::vector<QString> m_four;
};

} // namespace

// ---------------------------------------------------------------- checks

std::optional<YearParameters> readYearParameters(Database &company, const QString &workingYear)
{
    // One row is expected, the year's with REGISTO 1; without it the result is nullopt. A minimum
    // salary too large for the money type stops the reading with an error that names the year and
    // the column.
    QSqlQuery q = company.query(
        QStringLiteral("SELECT ULTMES, VENCBASE, ESTAGIO, VENCESTRG, VENCBASELIB, SALARIO_MINIMO, DIASUTEIS1, "
                       "DIASUTEIS2, DIASUTEIS3, DIASUTEIS4, DIASUTEIS5, DIASUTEIS6, DIASUTEIS7, DIASUTEIS8, "
                       "DIASUTEIS9, DIASUTEIS10, DIASUTEIS11, DIASUTEIS12 FROM PARGER WHERE ANO = ? AND REGISTO = ?"),
        {workingYear, 1});
    if (!q.next())
        return std::nullopt;
    YearParameters p;
    p.ultMes = q.value(0).toInt();
    p.vencBase = q.value(1).toInt();
    p.estagio = q.value(2).toInt();
    p.vencEstrg = q.value(3).toInt();
    p.vencBaseLib = q.value(4).toInt();
    p.salarioMinimo =
        storedAmount(q.value(5).toDouble(), QStringLiteral("Parâmetros Gerais %1, SALARIO_MINIMO").arg(workingYear));
    // The twelve day counts are columns 6 to 17 of the SELECT: m = 0 reads DIASUTEIS1 and m = 11
    // reads DIASUTEIS12, so a month's count is at the month minus one.
    for (int m = 0; m < 12; ++m)
        p.diasUteis[static_cast<std::size_t>(m)] = q.value(6 + m).toInt();
    return p;
}

// The key allows one receipt per date, establishment and employee, so a second one is refused by
// the database itself whatever the program does. Calling this again is harmless, but creating the
// index fails if the table already holds two rows with the same key.
void ensureReceiptKey(Database &company)
{
    // New installations have it; a database created outside the installer may not.
    company.exec(QStringLiteral(
        "CREATE UNIQUE INDEX IF NOT EXISTS UX_RECIBOMAS_DATA_FUNC ON RECIBOMAS (DATA, ESTNRO, FUNCNRO)"));
}

// ---------------------------------------------------------------- reading

namespace {

// A run's ranges: establishments, then employees.
const QString kInRanges = QStringLiteral("ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ?");

// The columns of a movement the run reads, in kMovement*Columns' order.
const QString &movementColumns()
{
    // Built once from the column tables and reused. The names come out as key columns, then taken
    // columns, then figures; readMovements walks the same three tables in the same order, so a
    // column added to one of them is both selected and read without counting positions by hand.
    static const QString columns = [] {
        QStringList names;
        const auto add = [&](const auto &...c) { (names.push_back(QLatin1String(c.name)), ...); };
        std::apply(add, kMovementKeyColumns);
        std::apply(add, kMovementTakenColumns);
        std::apply(add, kMovementFigureColumns);
        return names.join(QStringLiteral(", "));
    }();
    return columns;
}

// One column of a row into its member.
template <typename Row, typename Flags>
void readColumn(const Row &row, int i, Flags &, Movement &m, int Movement::*member)
{
    // The type of the member pointer chooses the overload: int, double, text or Amount. A column
    // table therefore needs no reader of its own, as long as its member has one of these types.
    m.*member = row.intValue(i);
}
template <typename Row, typename Flags>
void readColumn(const Row &row, int i, Flags &, Movement &m, double Movement::*member)
{
    m.*member = row.doubleValue(i);
}
// Texts go through the shared flags because the same few values repeat from row to row.
template <typename Row, typename Flags>
void readColumn(const Row &row, int i, Flags &flags, Movement &m, QString Movement::*member)
{
    m.*member = row.flag(i, flags);
}
template <typename Row, typename Flags>
void readColumn(const Row &row, int i, Flags &, Movement &m, Amount Movement::*member)
{
    // A stored value beyond the money type's range names its employee (the key is read first).
    try {
        m.*member = amountOf(row.doubleValue(i));
    } catch (const Money::RangeError &e) {
        throw e.within(employeeName(m.estabel, m.codigo));
    }
}

// The movements of the date that `which` (a condition on ESTABEL and CODIGO with its
// values) chooses, in key order. With `lock` their rows stay locked until the transaction
// ends (PostgreSQL; on SQLite the writer's lock keeps every other writer out already), and
// with `lockTable` the table's writers' mode is taken by the same statement.
void readMovements(Database &company, const QDate &date, const QString &which, const QList<int> &values, bool lock,
                   std::vector<Movement> &out, bool lockTable = false)
{
    // FOR UPDATE is asked for only on request and not on SQLite. Such locks last until the
    // transaction ends, so a caller that passes `lock` has to have one open; otherwise they would
    // be released as soon as the statement is done.
    const bool forUpdate = lock && !company.dialect().isSQLite();
    // PostgreSQL takes the mode of a table's writers for a statement that deletes from it,
    // before it runs: one that deletes nothing takes it with the rows' locks in one statement.
    const QString writers =
        forUpdate && lockTable ? QStringLiteral("WITH WRITERS AS (DELETE FROM RECMOVIM WHERE 1 = 0) ") : QString();
    // `which` becomes part of the SQL text, so it may hold only fixed conditions with "?" marks;
    // the values travel apart in `values`. The date is the first mark, ahead of those of `which`.
    const QString sql =
        QStringLiteral("%1SELECT %2 FROM RECMOVIM WHERE DATAPROC = ? AND %3 "
                       "ORDER BY DATAPROC, ESTABEL, CODIGO, TRSNRO%4")
            .arg(writers, movementColumns(), which, forUpdate ? QStringLiteral(" FOR UPDATE") : QString());
    SharedFlags flags;
    const auto take = [&](const auto &row) {
        Movement m;
        // The date is taken from the argument and not from the row: the filter allows no other.
        m.dataProc = date;
        // One counter runs through all three column tables. The fold over the comma works from
        // left to right, so i++ follows the order of the SELECT, and the employee's key is in
        // place before an amount can fail and need it for the message.
        int i = 0;
        const auto read = [&](const auto &...c) { (readColumn(row, i++, flags, m, c.member), ...); };
        std::apply(read, kMovementKeyColumns);
        std::apply(read, kMovementTakenColumns);
        std::apply(read, kMovementFigureColumns);
        out.push_back(std::move(m));
    };
    if (sqlite3 *h = sqliteHandle(company)) {
        // The month's movements are the run's largest read: straight from the engine.
        SqliteStatement q(h, sql);
        // Parameters count from 1 here: the date is 1 and the first of `values` is 2. The date is
        // bound as the text the dialect stores, because the comparison is an equality.
        q.bind(1, company.dialect().toDb(date).toString());
        for (int i = 0; i < values.size(); ++i)
            q.bind(2 + i, values.at(i));
        const SqliteRow row{q};
        while (q.next())
            take(row);
    } else if (pg_conn *h = pgHandle(company)) {
        // One result for the whole month: Qt's driver fetches such a query a row a time.
        PgStatement s(h, numberedPlaceholders(sql));
        // DATAPROC is compared by equality, so the day goes with midnight as its time, in the form
        // the PostgreSQL writer uses too.
        s.add(date.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
        for (int v : values)
            s.add(v);
        const PgResult result = s.query();
        PgRow row{result};
        for (row.row = 0; row.row < result.rows(); ++row.row)
            take(row);
    } else {
        // A connection with neither native handle comes through Qt with the same SQL and the same
        // order of values.
        QVariantList bound{date};
        for (int v : values)
            bound << v;
        QSqlQuery q = company.query(sql, bound);
        const QtRow row{q};
        while (q.next())
            take(row);
    }
}

// The receipts of the date that `which` (a condition on m.ESTNRO and m.FUNCNRO with its
// values) chooses, open or closed, with the lines of the open ones.
void readReceipts(Database &company, const QDate &date, const QString &which, const QList<int> &values,
                  std::deque<Receipt> &receipts)
{
    // Both queries below start with the same values, the date and then those of `which`, so the
    // list is built once.
    QVariantList dateAndRanges{date};
    for (int v : values)
        dateAndRanges << v;
    // Maps a receipt's number to its place in the deque. The pointers stay good while receipts are
    // added, because push_back on a std::deque does not move the elements already in it; a
    // std::vector would break them as it grew.
    std::map<int, Receipt *> byNumber;
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT RECNRO, ESTNRO, FUNCNRO, FECHADO, TIPOFUNC, MES, ANO, DIASUTEIS, BANCO, FORMAPAG "
                           "FROM RECIBOMAS m WHERE m.DATA = ? AND %1 ORDER BY RECNRO")
                .arg(which),
            dateAndRanges);
        while (q.next()) {
            Receipt r;
            r.recnro = q.value(0).toInt();
            r.data = date;
            r.estnro = q.value(1).toInt();
            r.funcnro = q.value(2).toInt();
            // Only "S" counts as closed. A NULL or any other value is open, which is the same
            // division the query of the lines makes.
            r.wasClosed = text(q, 3) == QLatin1String("S");
            r.tipoFunc = text(q, 4);
            r.mes = q.value(5).toInt();
            r.ano = text(q, 6);
            r.diasUteis = q.value(7).toInt();
            r.banco = q.value(8).toInt();
            r.formaPag = text(q, 9);
            receipts.push_back(std::move(r));
            byNumber[receipts.back().recnro] = &receipts.back();
        }
    }
    {
        // The lines of the open receipts.
        QSqlQuery q = company.query(
            QStringLiteral(
                "SELECT d.RECNRO, d.TRSNRO, d.TIPO, d.ABONO, d.DESCONTO, d.CAIXA, d.IRS, d.SINDICATO, d.SEGURO, "
                "d.DESCRED, d.DESIGNACAO, d.VALORBRUTO, d.CALCULO, d.AGRUPATRANS, d.QTD, d.UNIDADE, d.MAPCXADIAS, "
                "d.MAPCXAOBSERV, d.VALOR_LIQUIDO, d.VALEQUIP, d.IRS_EXTRA, d.ANO, d.VALNSUJEITO "
                "FROM RECIBODET d JOIN RECIBOMAS m ON m.RECNRO = d.RECNRO "
                "WHERE m.DATA = ? AND %1 AND (m.FECHADO IS NULL OR m.FECHADO <> ?) ORDER BY d.RECNRO, d.TRSNRO")
                .arg(which),
            dateAndRanges + QVariantList{QStringLiteral("S")});
        while (q.next()) {
            // The receipts and their lines are read by two statements. A line whose receipt the
            // first one did not return has nowhere to go and is skipped.
            const auto r = byNumber.find(q.value(0).toInt());
            if (r == byNumber.end())
                continue;
            ReceiptLine l;
            // Read before the try block, so the error message can name the line whatever amount
            // fails.
            l.trsnro = q.value(1).toInt();
            // A stored figure past the money's range names its receipt and line.
            try {
                l.tipo = text(q, 2);
                l.abono = amountOf(q.value(3).toDouble());
                l.desconto = amountOf(q.value(4).toDouble());
                l.caixa = text(q, 5);
                l.irs = text(q, 6);
                l.sindicato = text(q, 7);
                l.seguro = text(q, 8);
                l.descred = text(q, 9);
                l.designacao = text(q, 10);
                // A NULL stays an absent value and does not become 0; the writers turn it back
                // into NULL. VALOR_LIQUIDO below is treated the same way.
                if (!q.value(11).isNull())
                    l.valorBruto = amountOf(q.value(11).toDouble());
                l.calculo = q.value(12).toInt();
                l.family = text(q, 13);
                l.qtd = q.value(14).toDouble();
                l.unidade = text(q, 15);
                l.mapcxaDias = q.value(16).toInt();
                l.mapcxaObserv = text(q, 17);
                if (!q.value(18).isNull())
                    l.valorLiquido = amountOf(q.value(18).toDouble());
                l.valequip = amountOf(q.value(19).toDouble());
                l.irsExtra = text(q, 20);
                l.ano = text(q, 21);
                l.valNSujeito = amountOf(q.value(22).toDouble());
            } catch (const Money::RangeError &e) {
                throw e.within(QStringLiteral("Recibo Nº %1, Transação %2").arg(q.value(0).toInt()).arg(l.trsnro));
            }
            r->second->lines.push_back(std::move(l));
        }
    }
}

} // namespace

// Gathers a run in two parts: reference data for the calculation, then the movements and receipts
// of the date. The code tables are read whole; employees, fixed values, movements and receipts
// only within the ranges asked for. Nothing is locked here, so what is loaded can be out of date
// by the time it is saved; lockBatchMovements reads the movements again for that.
LoadedRun loadRun(Database &company, const RunRequest &rq, const YearParameters &parameters)
{
    LoadedRun run;
    ReferenceData &ref = run.ref;
    ref.parameters = parameters;
    const YearParameters *p = &parameters;

    {
        QSqlQuery q = company.query(QStringLiteral(
            "SELECT CODIGO, DESCRED, DESIGNACAO, TIPO, CALCULO, AGRUPATRANS, IRS_VAL, MAPCXA_VAL, SINDICATO_VAL, "
            "RETENSAO FROM SQSSALSTANDARD.TRANS"));
        while (q.next()) {
            // This is the payroll code of the TRANS table, not the database transaction
            // zz::Transaction.
            Transaction t;
            t.codigo = q.value(0).toInt();
            t.descred = text(q, 1);
            t.designacao = text(q, 2);
            t.tipo = text(q, 3);
            t.calculo = q.value(4).toInt();
            t.family = text(q, 5);
            t.irsExempt = boundOf(q.value(6).toDouble());
            t.ssExempt = boundOf(q.value(7).toDouble());
            t.unionExempt = boundOf(q.value(8).toDouble());
            t.retensao = text(q, 9);
            ref.transactions.emplace(t.codigo, std::move(t));
        }
    }
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, PRCDESCFUNC, LIMMAX FROM SQSSALSTANDARD.CAIXAPREV"));
        while (q.next())
            ref.regimes[q.value(0).toInt()] =
                SocialSecurityRegime{q.value(1).toDouble(), boundOf(q.value(2).toDouble())};
    }
    {
        QSqlQuery q = company.query(QStringLiteral(
            "SELECT CODIGO, TIPOQUOTA, ESC1VALOR, ESC1VAL1, ESC1VAL2, ESC1PERC, ESC2VAL1, ESC2VAL2, ESC2PERC, "
            "ESC3VAL1, ESC3VAL2, ESC3PERC, ESC4VAL1, ESC4VAL2, ESC4PERC, ESC5VAL1, ESC5VAL2, ESC5PERC "
            "FROM SQSSALSTANDARD.SINDICATOS"));
        while (q.next()) {
            UnionDuesRule u;
            u.type = text(q, 1);
            // The fixed dues are an amount, so a value out of range is reported with the union's
            // code.
            u.fixedDues =
                storedAmount(q.value(2).toDouble(), QStringLiteral("Sindicato %1, ESC1VALOR").arg(q.value(0).toInt()));
            // Each bracket takes three columns starting at 3: b = 0 reads columns 3, 4 and 5, b =
            // 1 reads 6, 7 and 8, and b = 4 reads 15, 16 and 17, the last of the SELECT.
            for (int b = 0; b < 5; ++b)
                u.brackets[static_cast<std::size_t>(b)] = {boundOf(q.value(3 + 3 * b).toDouble()),
                                                           boundOf(q.value(4 + 3 * b).toDouble()),
                                                           q.value(5 + 3 * b).toDouble()};
            ref.unions[q.value(0).toInt()] = u;
        }
    }
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO FROM SQSSALSTANDARD.IRSMAS"));
        // Naming the key is enough to create an empty table. A code that exists in IRSMAS without
        // brackets is then still present, and differs from a code that does not exist.
        while (q.next())
            ref.irsTables[q.value(0).toInt()];
        QSqlQuery d = company.query(
            QStringLiteral("SELECT CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, PERC3, PERC4, PERC5 "
                           "FROM SQSSALSTANDARD.IRSDET ORDER BY CODIGO, DETAIL"));
        while (d.next()) {
            const auto t = ref.irsTables.find(d.value(0).toInt());
            // A bracket whose table is not in IRSMAS is ignored, and find() is used so that it
            // does not create the table. The rest are appended in DETAIL order.
            if (t == ref.irsTables.end())
                continue;
            IrsBracket b;
            b.detail = d.value(1).toInt();
            b.lower = boundOf(d.value(2).toDouble());
            b.upper = boundOf(d.value(3).toDouble());
            // PERC0 to PERC5 are columns 4 to 9.
            for (int i = 0; i < 6; ++i)
                b.perc[static_cast<std::size_t>(i)] = d.value(4 + i).toDouble();
            t->second.push_back(b);
        }
    }
    const QVariantList ranges{rq.estabelFrom, rq.estabelTo, rq.codigoFrom, rq.codigoTo};
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT ESTABEL, CODIGO, NOME, TIPOFUNC, ESTADOCIVIL, DEFICIENTE, FORMAPAG, HORASSEMANA, "
                           "DEPENDENTES, TITULARES, CXAPREV, SINDICATO, BANCO, TAXFIXIRS, TAXAIVA FROM FUNC "
                           "WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ?"),
            ranges);
        // Employees of the ranges are loaded whether or not they have movements on the date, keyed
        // by establishment and number.
        while (q.next()) {
            Employee e;
            e.estabel = q.value(0).toInt();
            e.codigo = q.value(1).toInt();
            e.nome = text(q, 2);
            e.tipoFunc = text(q, 3);
            e.estadoCivil = text(q, 4);
            e.deficiente = text(q, 5);
            e.formaPag = text(q, 6);
            e.weeklyHours = q.value(7).toDouble();
            e.dependentes = q.value(8).toInt();
            e.titulares = q.value(9).toInt();
            e.regime = q.value(10).toInt();
            e.unionCode = q.value(11).toInt();
            e.banco = q.value(12).toInt();
            e.fixedIrsRate = q.value(13).toDouble();
            e.vatRate = q.value(14).toDouble();
            ref.employees[{e.estabel, e.codigo}] = std::move(e);
        }
    }
    {
        // Only the four codes named in the year's parameters are wanted. An employee can have
        // several of them, so the code is part of the key.
        QSqlQuery q = company.query(
            QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, VALOR FROM FUNCFIXAS WHERE ESTABEL BETWEEN ? AND ? "
                           "AND CODIGO BETWEEN ? AND ? AND TRSNRO IN (?, ?, ?, ?)"),
            ranges + QVariantList{p->vencBase, p->estagio, p->vencEstrg, p->vencBaseLib});
        while (q.next()) {
            const int estabel = q.value(0).toInt();
            const int codigo = q.value(1).toInt();
            // A base salary beyond the money type's range names its employee, as a movement's value does.
            try {
                ref.fixedValues[{estabel, codigo, q.value(2).toInt()}] = amountOf(q.value(3).toDouble());
            } catch (const Money::RangeError &e) {
                throw e.within(employeeName(estabel, codigo));
            }
        }
    }
    // The same four limits as `ranges`, as plain integers for the readers that bind them on a
    // native handle.
    const QList<int> bounds{rq.estabelFrom, rq.estabelTo, rq.codigoFrom, rq.codigoTo};
    // Before the movements are read: a commit of another workstation after it moves the mark,
    // whether it came before their read or after.
    run.othersMark = othersCommitMark(company);
    // Room for all of them at once: a Movement is large and moving them as the vector grows costs.
    run.movements.reserve(static_cast<std::size_t>(
        company
            .scalar(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE DATAPROC = ? AND ") + kInRanges,
                    QVariantList{rq.date} + ranges)
            .toLongLong()));
    readMovements(company, rq.date, kInRanges, bounds, false, run.movements);
    readReceipts(company, rq.date, QStringLiteral("m.ESTNRO BETWEEN ? AND ? AND m.FUNCNRO BETWEEN ? AND ?"), bounds,
                 run.receipts);
    return run;
}

// On SQLite, data_version changes when another connection commits and stays the same for commits
// of this one, so comparing two marks tells whether somebody else wrote in between. The number has
// a meaning only against an earlier one from the same connection. Elsewhere there is no mark and
// the caller gets nullopt.
std::optional<qint64> othersCommitMark(Database &company)
{
    if (!company.dialect().isSQLite())
        return std::nullopt;
    return company.scalar(QStringLiteral("PRAGMA main.data_version")).toLongLong();
}

// Returns the movements as they are now, for comparison with those loadRun read earlier. It
// belongs inside the batch's transaction, since the row locks end with it. It covers all movements
// of the date between the two keys, in key order, and both keys are included.
std::vector<Movement> lockBatchMovements(Database &company, const RunRequest &rq, EmployeeKey first, EmployeeKey last,
                                         bool firstBatch)
{
    // PostgreSQL: the mode of the table's writers is taken with the rows, so that an import
    // holding the movements' table lock is waited for here and not met half-way through the
    // batch's own updates. Before the first batch that wait is bounded, as the import's own
    // is: nothing is written yet. A later batch waits for the import as the rows' lock would
    // (giving up there would leave the month half processed behind words that say nothing was).
    if (firstBatch && !lockTableForRowWrites(company, QStringLiteral("RECMOVIM")))
        throw Error(kMsgMovimentosNoutroPosto);
    // On the batch's own stretch of the movements' key, from its first employee to its last.
    std::vector<Movement> now;
    // Within one establishment the stretch is a plain range of employee numbers. Across several,
    // the ends need care: from (1, 50) to (3, 20) it takes establishment 1 from number 50 on,
    // establishment 2 across the run's range, and establishment 3 up to number 20. A simple
    // BETWEEN 50 AND 20 on the number would find nothing.
    if (first.first == last.first)
        readMovements(company, rq.date, QStringLiteral("ESTABEL = ? AND CODIGO BETWEEN ? AND ?"),
                      {first.first, first.second, last.second}, true, now, true);
    else
        readMovements(company, rq.date,
                      kInRanges + QStringLiteral(" AND (ESTABEL > ? OR CODIGO >= ?) AND (ESTABEL < ? OR CODIGO <= ?)"),
                      QList<int>{first.first, last.first, rq.codigoFrom, rq.codigoTo}
                          + QList<int>{first.first, first.second, last.first, last.second},
                      true, now, true);
    return now;
}

// Reads one employee's movements, with their rows locked on PostgreSQL, and then the receipts of
// the date with the lines of the open ones. The receipts are read without a lock; a receipt that
// is closed or removed afterwards is noticed by the writer, whose update then finds no row.
EmployeeRun reloadEmployee(Database &company, const RunRequest &rq, EmployeeKey who)
{
    EmployeeRun run;
    readMovements(company, rq.date, QStringLiteral("ESTABEL = ? AND CODIGO = ?"), {who.first, who.second}, true,
                  run.movements);
    readReceipts(company, rq.date, QStringLiteral("m.ESTNRO = ? AND m.FUNCNRO = ?"), {who.first, who.second},
                 run.receipts);
    return run;
}

// ---------------------------------------------------------------- writing

namespace {

// The 27 columns of a new receipt, in the order in which all three writers supply the values. The
// two parameterised INSERTs also state the count in placeholders(27), so a new column means
// changing the list, the count and each writer together.
const QString kReceiptColumns = QStringLiteral(
    "RECNRO, DATA, ESTNRO, FUNCNRO, CAIXA, IRS, SINDICATO, SEGURO, ABONOS, DESCONTOS, ESTATISTICAS, VALBRUTO, "
    "VALLIQUIDO, MES, ANO, VALFALTAS, FECHADO, CAIXAINCID, BANCO, CHEQUENRO, CHEQIMPR, FORMAPAG, TIPOFUNC, VALIVA, "
    "DIASUTEIS, VALOUTDEDUZ, IRS_EXTRA");
// The 23 columns of a new line, under the same rule as the receipt's: the order is shared by all
// three writers and the count is repeated in placeholders(23).
const QString kLineColumns = QStringLiteral(
    "RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, CAIXA, IRS, SINDICATO, SEGURO, DESCRED, DESIGNACAO, VALORBRUTO, CALCULO, "
    "AGRUPATRANS, QTD, UNIDADE, MAPCXADIAS, MAPCXAOBSERV, VALOR_LIQUIDO, VALEQUIP, IRS_EXTRA, ANO, VALNSUJEITO");
// The condition on FECHADO makes the update miss a receipt that was closed or deleted since it was
// read, and the writers take a count other than 1 as a reason to stop. What is not listed, such as
// MES, BANCO and FORMAPAG, keeps the value it got when the receipt was created.
const QString kUpdateReceipt = QStringLiteral(
    "UPDATE RECIBOMAS SET CAIXA = ?, IRS = ?, SINDICATO = ?, ABONOS = ?, DESCONTOS = ?, VALBRUTO = ?, VALLIQUIDO = ?, "
    "VALFALTAS = ?, FECHADO = ?, CAIXAINCID = ?, VALIVA = ?, VALOUTDEDUZ = ?, IRS_EXTRA = ? "
    "WHERE RECNRO = ? AND (FECHADO IS NULL OR FECHADO <> ?)");
// Has no test for a closed receipt. The writers run the receipt's own update first, in the same
// transaction, and that one throws before any line is reached.
const QString kUpdateLine = QStringLiteral(
    "UPDATE RECIBODET SET ABONO = ?, DESCONTO = ?, VALORBRUTO = ?, QTD = ?, UNIDADE = ?, VALOR_LIQUIDO = ?, "
    "VALEQUIP = ?, VALNSUJEITO = ? WHERE RECNRO = ? AND TRSNRO = ?");
// A NULL parameter keeps the stored value, so one statement serves any mix of changes: with only
// DIAS changed, PROCESSADO and VALOR are passed as NULL and stay as they were. RECNRO has no
// COALESCE and is set each time.
const QString kUpdateMovement =
    QStringLiteral("UPDATE RECMOVIM SET RECNRO = ?, PROCESSADO = COALESCE(?, PROCESSADO), VALOR = COALESCE(?, VALOR), "
                   "DIAS = COALESCE(?, DIAS) WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?");
// On an empty table MAX gives NULL, which reads as 0.
const QString kHighest = QStringLiteral("SELECT MAX(RECNRO) FROM RECIBOMAS");

const QString kYes = QStringLiteral("S");
const QString kNo = QStringLiteral("N");
const QString kNoUnit = QString::fromLatin1("", 0);
// Uses `close`, what the run decided, and not `wasClosed`, what was read from the database.
const QString &closedFlag(const Receipt &r) { return r.close ? kYes : kNo; }
// UNIDADE is never NULL: a line without hours or days has the empty unit.
const QString &unitOf(const ReceiptLine &l) { return l.unidade.isNull() ? kNoUnit : l.unidade; }

QString placeholders(int n)
{
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

[[noreturn]] void receiptGone(const Receipt &r) { throw Error(receiptGoneMessage(r.recnro)); }

// Through QSqlQuery: the way that works with any driver.
class QtRunWriter : public RunWriter
{
public:
    // Prepares the statements once for the writer's whole life, outside any transaction. Only the
    // lock is kept as text, because its form depends on the dialect.
    explicit QtRunWriter(Database &db)
        : m_db(db)
        , m_lock(db.dialect().lockForWrite(QStringLiteral("RECIBOMAS")))
        , m_insertReceipt(
              db, QStringLiteral("INSERT INTO RECIBOMAS (%1) VALUES (%2)").arg(kReceiptColumns, placeholders(27)))
        , m_updateReceipt(db, kUpdateReceipt)
        , m_insertLine(db, QStringLiteral("INSERT INTO RECIBODET (%1) VALUES (%2)").arg(kLineColumns, placeholders(23)))
        , m_updateLine(db, kUpdateLine)
        , m_updateMovement(db, kUpdateMovement)
    {
    }

    void begin() override
    {
        // The order matters: transaction, lock, highest number. If the number were read before the
        // lock, another workstation could insert receipts in between and both would hand out the
        // same numbers.
        m_db.begin();
        m_db.exec(m_lock);
        m_next = nextAfter(m_db.scalar(kHighest).toInt());
    }
    void commit() override { m_db.commit(); }
    void rollback() override
    {
        // Allows a rollback when no transaction is open, for instance when begin() itself failed.
        if (m_db.inTransaction())
            m_db.rollback();
    }

    void write(Receipt &r) override
    {
        if (r.isNew) {
            // The number is stored in the receipt so that its lines and movements below can carry
            // it. isNew is left as it was, so a receipt written again after a rollback takes a
            // fresh number.
            r.recnro = ++m_next;
            // The values follow kReceiptColumns one by one. The run has no figures for SEGURO,
            // ESTATISTICAS and CHEQUENRO, which start at 0, and CHEQIMPR starts as "N".
            m_insertReceipt.exec({r.recnro,
                                  r.data,
                                  r.estnro,
                                  r.funcnro,
                                  money(r.caixa),
                                  money(r.irs),
                                  money(r.sindicato),
                                  0.0,
                                  money(r.abonos),
                                  money(r.descontos),
                                  0.0,
                                  money(r.valBruto),
                                  money(r.valLiquido),
                                  r.mes,
                                  r.ano,
                                  money(r.valFaltas),
                                  closedFlag(r),
                                  money(r.caixaIncid),
                                  r.banco,
                                  0,
                                  kNo,
                                  r.formaPag,
                                  r.tipoFunc,
                                  money(r.valIva),
                                  r.diasUteis,
                                  money(r.valOutDeduz),
                                  money(r.irsExtra)});
        } else {
            const int n = m_updateReceipt.exec({money(r.caixa), money(r.irs), money(r.sindicato), money(r.abonos),
                                                money(r.descontos), money(r.valBruto), money(r.valLiquido),
                                                money(r.valFaltas), closedFlag(r), money(r.caixaIncid), money(r.valIva),
                                                money(r.valOutDeduz), money(r.irsExtra), r.recnro, kYes});
            // Throws with the transaction still open and earlier receipts of the batch already
            // written in it, so the caller has to roll back.
            if (n != 1)
                receiptGone(r);
        }
        for (const ReceiptLine &l : r.lines) {
            // Tested line by line and not by receipt, because a receipt from an earlier run can
            // gain new lines. A stored line whose values did not change costs no statement.
            if (l.isNew) {
                m_insertLine.exec({r.recnro,
                                   l.trsnro,
                                   l.tipo,
                                   money(l.abono),
                                   money(l.desconto),
                                   l.caixa,
                                   l.irs,
                                   l.sindicato,
                                   l.seguro,
                                   l.descred,
                                   l.designacao,
                                   optionalMoney(l.valorBruto),
                                   l.calculo,
                                   l.family,
                                   l.qtd,
                                   unitOf(l),
                                   l.mapcxaDias,
                                   l.mapcxaObserv,
                                   fourDecimals(l.valorLiquido),
                                   money(l.valequip),
                                   l.irsExtra,
                                   l.ano,
                                   money(l.valNSujeito)});
            } else if (l.valuesChanged) {
                m_updateLine.exec({money(l.abono), money(l.desconto), optionalMoney(l.valorBruto), l.qtd, unitOf(l),
                                   fourDecimals(l.valorLiquido), money(l.valequip), money(l.valNSujeito), r.recnro,
                                   l.trsnro});
            }
        }
        // Comes after the receipt so that its number is settled. Movements without changes are
        // skipped, and for the others a NULL stands for "no change" in that column.
        for (Movement *m : r.movements) {
            if (!m->changed())
                continue;
            m_updateMovement.exec({r.recnro, m->processedNow ? QVariant(kYes) : QVariant(QMetaType(QMetaType::QString)),
                                   fourDecimals(m->newValor), optionalDouble(m->newDias), m->dataProc, m->estabel,
                                   m->codigo, m->trsnro});
        }
    }

private:
    Database &m_db;
    QString m_lock;
    Statement m_insertReceipt;
    Statement m_updateReceipt;
    Statement m_insertLine;
    Statement m_updateLine;
    Statement m_updateMovement;
};

// Straight on the SQLite handle: statements prepared once, values bound without QVariant.
class SqliteRunWriter : public RunWriter
{
public:
    // Works on the handle of the same connection that `db` opened, so these statements run inside
    // the transaction that m_db begins and commits. Handle and database both have to outlive the
    // writer.
    SqliteRunWriter(Database &db, sqlite3 *h)
        : m_db(db)
        , m_lock(h, db.dialect().lockForWrite(QStringLiteral("RECIBOMAS")))
        , m_highest(h, kHighest)
        , m_insertReceipt(
              h, QStringLiteral("INSERT INTO RECIBOMAS (%1) VALUES (%2)").arg(kReceiptColumns, placeholders(27)))
        , m_updateReceipt(h, kUpdateReceipt)
        , m_insertLine(h, QStringLiteral("INSERT INTO RECIBODET (%1) VALUES (%2)").arg(kLineColumns, placeholders(23)))
        , m_updateLine(h, kUpdateLine)
        , m_updateMovement(h, kUpdateMovement)
    {
    }

    void begin() override
    {
        m_db.begin();
        m_lock.exec();
        int highest = 0;
        // An aggregate gives a single row. Looping until next() says there are no more takes the
        // statement to its end before the next batch runs it again.
        while (m_highest.next())
            highest = m_highest.intValue(0);
        m_next = nextAfter(highest);
    }
    void commit() override { m_db.commit(); }
    void rollback() override
    {
        if (m_db.inTransaction())
            m_db.rollback();
    }

    void write(Receipt &r) override
    {
        // Converted once and used for the receipt and again for its movements, which share its
        // date.
        const QString date = m_db.dialect().toDb(r.data).toString();
        if (r.isNew) {
            r.recnro = ++m_next;
            SqliteStatement &s = m_insertReceipt;
            // `i` counts the parameters from 1, and the binds have to stay in the order of
            // kReceiptColumns. Moving a line here puts a value in the wrong column without any
            // error from the database when the types agree.
            int i = 0;
            s.bind(++i, r.recnro);
            s.bind(++i, date);
            s.bind(++i, r.estnro);
            s.bind(++i, r.funcnro);
            // Fills parameters 5 to 13, CAIXA to VALLIQUIDO. The two zeros hold the places of
            // SEGURO and ESTATISTICAS.
            for (Amount a :
                 {r.caixa, r.irs, r.sindicato, Amount(0), r.abonos, r.descontos, Amount(0), r.valBruto, r.valLiquido})
                s.bind(++i, stored(a));
            s.bind(++i, r.mes);
            s.bind(++i, r.ano);
            s.bind(++i, stored(r.valFaltas));
            s.bind(++i, closedFlag(r));
            s.bind(++i, stored(r.caixaIncid));
            s.bind(++i, r.banco);
            s.bind(++i, 0);
            s.bind(++i, kNo);
            s.bind(++i, r.formaPag);
            s.bind(++i, r.tipoFunc);
            s.bind(++i, stored(r.valIva));
            s.bind(++i, r.diasUteis);
            s.bind(++i, stored(r.valOutDeduz));
            s.bind(++i, stored(r.irsExtra));
            s.exec();
        } else {
            SqliteStatement &s = m_updateReceipt;
            int i = 0;
            // The order is that of kUpdateReceipt: eight amounts, FECHADO as the ninth, four more
            // amounts, then RECNRO and "S" as 14 and 15 for the WHERE.
            for (Amount a : {r.caixa, r.irs, r.sindicato, r.abonos, r.descontos, r.valBruto, r.valLiquido, r.valFaltas})
                s.bind(++i, stored(a));
            s.bind(++i, closedFlag(r));
            for (Amount a : {r.caixaIncid, r.valIva, r.valOutDeduz, r.irsExtra})
                s.bind(++i, stored(a));
            s.bind(++i, r.recnro);
            s.bind(++i, kYes);
            // exec() gives the number of rows changed; anything but one means the open receipt is
            // no longer there.
            if (s.exec() != 1)
                receiptGone(r);
        }
        for (const ReceiptLine &l : r.lines) {
            if (l.isNew) {
                SqliteStatement &s = m_insertLine;
                int i = 0;
                s.bind(++i, r.recnro);
                s.bind(++i, l.trsnro);
                s.bind(++i, l.tipo);
                s.bind(++i, stored(l.abono));
                s.bind(++i, stored(l.desconto));
                for (const QString *t : {&l.caixa, &l.irs, &l.sindicato, &l.seguro, &l.descred, &l.designacao})
                    s.bind(++i, *t);
                // The index is raised inside the call, so the parameter counts even when the value
                // is absent and NULL is bound. Skipping it would shift all the values after it.
                bindMoney(s, ++i, l.valorBruto);
                s.bind(++i, l.calculo);
                s.bind(++i, l.family);
                s.bind(++i, l.qtd);
                s.bind(++i, unitOf(l));
                s.bind(++i, l.mapcxaDias);
                s.bind(++i, l.mapcxaObserv);
                bindFour(s, ++i, l.valorLiquido);
                s.bind(++i, stored(l.valequip));
                s.bind(++i, l.irsExtra);
                s.bind(++i, l.ano);
                s.bind(++i, stored(l.valNSujeito));
                s.exec();
            } else if (l.valuesChanged) {
                SqliteStatement &s = m_updateLine;
                int i = 0;
                s.bind(++i, stored(l.abono));
                s.bind(++i, stored(l.desconto));
                bindMoney(s, ++i, l.valorBruto);
                s.bind(++i, l.qtd);
                s.bind(++i, unitOf(l));
                bindFour(s, ++i, l.valorLiquido);
                s.bind(++i, stored(l.valequip));
                s.bind(++i, stored(l.valNSujeito));
                s.bind(++i, r.recnro);
                s.bind(++i, l.trsnro);
                s.exec();
            }
        }
        for (Movement *m : r.movements) {
            if (!m->changed())
                continue;
            // The eight positions are fixed by kUpdateMovement: 1 to 4 are the new values and 5 to
            // 8 the movement's key. An unset value has to be bound as NULL explicitly, or the
            // statement could carry the one left from the previous movement.
            SqliteStatement &s = m_updateMovement;
            s.bind(1, r.recnro);
            if (m->processedNow)
                s.bind(2, kYes);
            else
                s.bindNull(2);
            bindFour(s, 3, m->newValor);
            bindOptional(s, 4, m->newDias);
            s.bind(5, date);
            s.bind(6, m->estabel);
            s.bind(7, m->codigo);
            s.bind(8, m->trsnro);
            s.exec();
        }
    }

private:
    // In the lines' statements a NULL is stored as such: an absent VALORBRUTO empties the column,
    // unlike a movement's NULL, which leaves it alone.
    static void bindMoney(SqliteStatement &s, int i, const std::optional<Amount> &a)
    {
        if (a)
            s.bind(i, stored(*a));
        else
            s.bindNull(i);
    }
    // VALOR_LIQUIDO and a movement's VALOR keep their four decimals.
    static void bindFour(SqliteStatement &s, int i, const std::optional<Amount> &a)
    {
        if (a)
            s.bind(i, toDouble(*a));
        else
            s.bindNull(i);
    }
    static void bindOptional(SqliteStatement &s, int i, const std::optional<double> &v)
    {
        if (v)
            s.bind(i, *v);
        else
            s.bindNull(i);
    }

    Database &m_db;
    SqliteStatement m_lock;
    SqliteStatement m_highest;
    SqliteStatement m_insertReceipt;
    SqliteStatement m_updateReceipt;
    SqliteStatement m_insertLine;
    SqliteStatement m_updateLine;
    SqliteStatement m_updateMovement;
};

// On the libpq handle: the batch's new receipts, lines and movement changes go in by COPY
// (the movements through a temporary table and one UPDATE), the few receipts and lines of
// earlier runs by statements with bound parameters.
class PgRunWriter : public RunWriter
{
public:
    PgRunWriter(Database &db, pg_conn *h) : m_db(db), m_h(h) {}

    // Numbers are taken under the lock, as in the other writers. Clearing the batch drops receipts
    // left by an attempt that did not reach commit() or rollback().
    void begin() override
    {
        m_db.begin();
        PgStatement(m_h, m_db.dialect().lockForWrite(QStringLiteral("RECIBOMAS"))).exec();
        m_next = nextAfter(PgStatement(m_h, kHighest).scalar().toInt());
        m_batch.clear();
    }

    // Gives a new receipt its number and updates an old one with its changed lines at once. New
    // receipts, new lines and all the movement changes wait for commit(), which reads them through
    // the pointer kept here, so the receipt has to stay alive and in place until then.
    void write(Receipt &r) override
    {
        if (r.isNew) {
            r.recnro = ++m_next;
        } else {
            PgStatement s(m_h, pgText(kUpdateReceipt));
            for (Amount a : {r.caixa, r.irs, r.sindicato, r.abonos, r.descontos, r.valBruto, r.valLiquido, r.valFaltas})
                s.add(stored(a));
            s.add(closedFlag(r));
            for (Amount a : {r.caixaIncid, r.valIva, r.valOutDeduz, r.irsExtra})
                s.add(stored(a));
            s.add(r.recnro).add(kYes);
            // The check runs here and not at commit, so a receipt closed meanwhile stops the batch
            // before the COPY of anything new.
            if (s.exec() != 1)
                receiptGone(r);
            for (const ReceiptLine &l : r.lines) {
                // New lines of an old receipt are left for copyLines.
                if (l.isNew || !l.valuesChanged)
                    continue;
                PgStatement u(m_h, pgText(kUpdateLine));
                u.add(stored(l.abono)).add(stored(l.desconto));
                addMoney(u, l.valorBruto);
                u.add(l.qtd).add(unitOf(l));
                addFour(u, l.valorLiquido);
                u.add(stored(l.valequip)).add(stored(l.valNSujeito)).add(r.recnro).add(l.trsnro);
                u.exec();
            }
        }
        m_batch.push_back(&r);
    }

    // Receipts go in before the lines that refer to them, and the movements last. An error that
    // the other writers raise in write(), such as a duplicate key, appears here instead. The
    // transaction then stays open and the batch is kept until rollback() clears both.
    void commit() override
    {
        copyReceipts();
        copyLines();
        updateMovements();
        m_batch.clear();
        m_db.commit();
    }

    void rollback() override
    {
        // Forgets the receipts first, so the writer no longer points at them even if the
        // database's rollback fails.
        m_batch.clear();
        if (m_db.inTransaction())
            m_db.rollback();
    }

private:
    static QString pgText(const QString &sql) { return numberedPlaceholders(sql); }
    // The sink may be a statement or a COPY, which both offer add and addNull, so updates and bulk
    // inserts treat an absent value in the same way.
    template <typename Sink>
    static void addMoney(Sink &s, const std::optional<Amount> &a)
    {
        if (a)
            s.add(stored(*a));
        else
            s.addNull();
    }
    template <typename Sink>
    static void addFour(Sink &s, const std::optional<Amount> &a)
    {
        if (a)
            s.add(toDouble(*a));
        else
            s.addNull();
    }
    // The same form readMovements uses for its date. updateMovements compares DATAPROC with it by
    // equality, so the two have to stay alike.
    QString dateText(const QDate &d) const { return d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")); }

    void copyReceipts()
    {
        // Looks for work first, so a batch made of old receipts alone starts no COPY.
        bool any = false;
        for (const Receipt *r : m_batch)
            any = any || r->isNew;
        if (!any)
            return;
        // From here until finish() the connection is in copy mode and takes no other statement, so
        // nothing inside the loop may query the database.
        PgCopy c(m_h, QStringLiteral("COPY RECIBOMAS (%1) FROM STDIN").arg(kReceiptColumns));
        for (const Receipt *rp : m_batch) {
            const Receipt &r = *rp;
            if (!r.isNew)
                continue;
            // COPY has no named parameters: the fields have to follow kReceiptColumns exactly,
            // including the zeros and the "N" for what the run does not fill.
            c.add(r.recnro).add(dateText(r.data)).add(r.estnro).add(r.funcnro);
            for (Amount a :
                 {r.caixa, r.irs, r.sindicato, Amount(0), r.abonos, r.descontos, Amount(0), r.valBruto, r.valLiquido})
                c.add(stored(a));
            c.add(r.mes).add(r.ano).add(stored(r.valFaltas)).add(closedFlag(r)).add(stored(r.caixaIncid)).add(r.banco);
            c.add(0).add(kNo).add(r.formaPag).add(r.tipoFunc).add(stored(r.valIva)).add(r.diasUteis);
            c.add(stored(r.valOutDeduz)).add(stored(r.irsExtra));
            c.endRow();
        }
        c.finish();
    }

    void copyLines()
    {
        // Looks through old receipts too, since they can have gained lines in this run.
        bool any = false;
        for (const Receipt *r : m_batch)
            for (const ReceiptLine &l : r->lines)
                any = any || l.isNew;
        if (!any)
            return;
        PgCopy c(m_h, QStringLiteral("COPY RECIBODET (%1) FROM STDIN").arg(kLineColumns));
        for (const Receipt *r : m_batch) {
            for (const ReceiptLine &l : r->lines) {
                if (!l.isNew)
                    continue;
                c.add(r->recnro).add(l.trsnro).add(l.tipo).add(stored(l.abono)).add(stored(l.desconto));
                c.add(l.caixa).add(l.irs).add(l.sindicato).add(l.seguro).add(l.descred).add(l.designacao);
                addMoney(c, l.valorBruto);
                c.add(l.calculo).add(l.family).add(l.qtd).add(unitOf(l)).add(l.mapcxaDias).add(l.mapcxaObserv);
                addFour(c, l.valorLiquido);
                c.add(stored(l.valequip)).add(l.irsExtra).add(l.ano).add(stored(l.valNSujeito));
                c.endRow();
            }
        }
        c.finish();
    }

    void updateMovements()
    {
        // Takes the date from a changed movement, the last one met. A single date is enough
        // because the whole batch belongs to one run.
        QDate date;
        bool any = false;
        for (const Receipt *r : m_batch)
            for (const Movement *m : r->movements)
                if (m->changed()) {
                    any = true;
                    date = m->dataProc;
                }
        if (!any)
            return;
        // ON COMMIT DROP ties the table to the batch's transaction: it is gone at commit, and a
        // rollback undoes its creation, so the next batch can create it under the same name.
        PgStatement(m_h,
                    QStringLiteral("CREATE TEMP TABLE ZZ_RUN_RECMOVIM (ESTABEL integer, CODIGO integer, "
                                   "TRSNRO integer, RECNRO integer, PROCESSADO varchar(1), VALOR double precision, "
                                   "DIAS double precision) ON COMMIT DROP"))
            .exec();
        {
            // No columns are named, so the fields follow the CREATE TABLE above: employee's key,
            // code, receipt number, then the three values that may be NULL.
            PgCopy c(m_h, QStringLiteral("COPY ZZ_RUN_RECMOVIM FROM STDIN"));
            for (const Receipt *r : m_batch) {
                for (const Movement *m : r->movements) {
                    if (!m->changed())
                        continue;
                    c.add(m->estabel).add(m->codigo).add(m->trsnro).add(r->recnro);
                    // A NULL in the temporary table means "keep what is stored", just as in the
                    // statement the other writers use; the COALESCE of the UPDATE below gives it
                    // that meaning.
                    if (m->processedNow)
                        c.add(kYes);
                    else
                        c.addNull();
                    if (m->newValor)
                        c.add(toDouble(*m->newValor));
                    else
                        c.addNull();
                    if (m->newDias)
                        c.add(*m->newDias);
                    else
                        c.addNull();
                    c.endRow();
                }
            }
            c.finish();
        }
        // With its rows counted the planner joins through the movements' key, not a scan of the month.
        PgStatement(m_h, QStringLiteral("ANALYZE ZZ_RUN_RECMOVIM")).exec();
        // Every movement of the run shares its date.
        PgStatement(
            m_h, QStringLiteral(
                     "UPDATE RECMOVIM SET RECNRO = t.RECNRO, PROCESSADO = COALESCE(t.PROCESSADO, RECMOVIM.PROCESSADO), "
                     "VALOR = COALESCE(t.VALOR, RECMOVIM.VALOR), DIAS = COALESCE(t.DIAS, RECMOVIM.DIAS) "
                     "FROM ZZ_RUN_RECMOVIM t WHERE RECMOVIM.DATAPROC = $1 AND RECMOVIM.ESTABEL = t.ESTABEL "
                     "AND RECMOVIM.CODIGO = t.CODIGO AND RECMOVIM.TRSNRO = t.TRSNRO"))
            .add(dateText(date))
            .exec();
    }

    Database &m_db;
    pg_conn *m_h;
    std::vector<Receipt *> m_batch;
};

} // namespace

// Tries the native handles first and falls back on Qt when the connection has neither. The caller
// uses all three in the same way, but should expect the PostgreSQL writer to hold part of its work
// until commit(). The writer refers to `db` and must not outlive it.
std::unique_ptr<RunWriter> receiptWriterFor(Database &db)
{
    if (sqlite3 *h = sqliteHandle(db))
        return std::make_unique<SqliteRunWriter>(db, h);
    if (pg_conn *h = pgHandle(db))
        return std::make_unique<PgRunWriter>(db, h);
    return std::make_unique<QtRunWriter>(db);
}

} // namespace zz::payroll
