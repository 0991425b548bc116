/*
 * Computes the receipts of one processing date for a range of establishments and employees and
 * stores them in batches. runReceipts() checks the request, loads reference data, movements and
 * existing receipts into memory with loadRun(), and hands them to a ReceiptEngine. After the
 * in-memory phases, ReceiptWriter saves the open receipts, one transaction per batch, each receipt
 * together with its lines and movements. Receipt numbers are given out under a write lock, so they
 * exist only once a batch has begun. The remaining functions supply checks, default bounds, lookup
 * rows and report text to callers.
 */
#include "payroll/ReceiptRun.h"

#include "data/Database.h"
#include "payroll/ReceiptEngine.h"
#include "platform/Error.h"

#include <QSqlError>
#include <QSqlQuery>

namespace zz::payroll {

namespace {

const QString kParametersMissing = QStringLiteral("Parâmetros Gerais Inexistentes");

// A statement prepared once and run many times.
class Statement
{
public:
    // Prepares the SQL at once, so a mistake in it raises DbError on construction and not in the
    // middle of a batch.
    Statement(Database &db, const QString &sql) : m_db(db), m_sql(sql), m_q(db.sql())
    {
        m_q.setForwardOnly(true);
        if (!m_q.prepare(sql))
            fail();
    }
    // Binds by position, so the order of values must match the question marks in the SQL. Returns
    // the number of rows affected, which write() uses to notice that a receipt is no longer open.
    int exec(const QVariantList &values)
    {
        // Each value passes through the dialect first, because databases differ in how they store
        // types such as dates.
        for (int i = 0; i < values.size(); ++i)
            m_q.bindValue(i, m_db.dialect().toDb(values.at(i)));
        if (!m_q.exec())
            fail();
        return m_q.numRowsAffected();
    }
    QSqlQuery &query() { return m_q; }

private:
    // Never returns: it turns the last driver error into a DbError that carries the SQL and the
    // native code.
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
// A missing amount becomes a NULL of type double and not 0, so "no value" survives a load and a
// save.
QVariant optionalMoney(const std::optional<Amount> &a) { return a ? QVariant(stored(*a)) : QVariant(QMetaType(QMetaType::Double)); }
// VALOR_LIQUIDO keeps its four decimals.
QVariant fourDecimals(const std::optional<Amount> &a)
{
    return a ? QVariant(toDouble(*a)) : QVariant(QMetaType(QMetaType::Double));
}
QVariant optionalDouble(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

QString text(const QSqlQuery &q, int i) { return q.value(i).toString(); }

// UNIDADE is never NULL: a line without hours or days has the empty unit.
QVariant unit(const QString &u) { return u.isNull() ? QVariant(QString::fromLatin1("", 0)) : QVariant(u); }

} // namespace

// ---------------------------------------------------------------- checks

std::optional<YearParameters> readYearParameters(Database &company, const QString &workingYear)
{
    // The position of a column in this SELECT is its index below. No row for the year gives
    // nullopt, which runReceipts() reports as missing parameters.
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
    p.salarioMinimo = q.value(5).toDouble();
    // The twelve monthly columns start at index 6: m = 0 reads DIASUTEIS1 from column 6, and m =
    // 11 reads DIASUTEIS12 from column 17.
    for (int m = 0; m < 12; ++m)
        p.diasUteis[static_cast<std::size_t>(m)] = q.value(6 + m).toInt();
    return p;
}

// Like the other checks here, returns an empty string when the value is accepted and the message
// to show when it is refused. The date must lie in the working year and in the open month; the
// year is compared as text, so workingYear must hold plain digits.
QString checkProcessingDate(const QDate &date, const QString &workingYear, int openMonth)
{
    if (!date.isValid() || QString::number(date.year()) != workingYear || date.month() != openMonth)
        return QStringLiteral("Data de Processamento Inválida !!!");
    return QString();
}

// Accepts 1 to 23, both ends included: 0 and 24 are refused, with different messages.
QString checkWorkingDays(int days)
{
    if (days < 1)
        return QStringLiteral("Nº de Dias Inválido");
    if (days > 23)
        return QStringLiteral("Nº de Dias Superior a 23");
    return QString();
}

// A range of one establishment is valid: 3 to 3 passes, while 5 to 3 is refused, as is a range
// that starts at 0.
QString checkEstablishmentRange(int first, int last)
{
    if (first == 0 || last < first)
        return QStringLiteral("Estabelecimento Inválido !!!");
    return QString();
}

QString checkEmployeeRange(int first, int last)
{
    if (first == 0 || last < first)
        return QStringLiteral("Código de Funcionário Inválido !!!");
    return QString();
}

// Gives the working days set for the month of the date, or 0 for an invalid date.
int workingDaysOf(const YearParameters &p, const QDate &date)
{
    // An invalid QDate has month 0, which would make the index below -1.
    if (!date.isValid())
        return 0;
    // The array counts from 0 and months from 1, so March reads element 2.
    return p.diasUteis[static_cast<std::size_t>(date.month() - 1)];
}

Bounds establishmentBounds(Database &company)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT MIN(CODIGO), MAX(CODIGO) FROM ESTABEL"));
    Bounds b;
    // MIN and MAX without GROUP BY give one row even for an empty table, with NULL in it. The NULL
    // test is therefore what keeps found unset when there are no establishments.
    if (q.next() && !q.value(0).isNull()) {
        b.first = q.value(0).toInt();
        b.last = q.value(1).toInt();
        b.found = true;
    }
    return b;
}

// Takes the two ends of the list sorted by establishment and then by number. They are the first
// and last employees in that order, which need not be the smallest and largest numbers. With no
// employee in the range, found stays unset.
Bounds employeeBounds(Database &company, int estabelFrom, int estabelTo)
{
    Bounds b;
    const QString sql = QStringLiteral("SELECT CODIGO FROM FUNC WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ? "
                                       "ORDER BY ESTABEL %1, CODIGO %1")
                        + company.dialect().limit(1);
    const QVariantList values{estabelFrom, estabelTo, 0, 99999999};
    // The marker %1 stands twice in the SQL and one arg() call replaces both, so the two sort keys
    // turn round together.
    QSqlQuery first = company.query(sql.arg(QStringLiteral("ASC")), values);
    if (!first.next())
        return b;
    b.first = first.value(0).toInt();
    QSqlQuery last = company.query(sql.arg(QStringLiteral("DESC")), values);
    if (last.next())
        b.last = last.value(0).toInt();
    b.found = true;
    return b;
}

// The column order changes with the sort: name, establishment, number, type when byName is set,
// otherwise establishment, number, name, type. pickEmployee() relies on this for its headings and
// key column.
QList<QStringList> employeeLookupRows(Database &company, bool byName)
{
    QList<QStringList> rows;
    QSqlQuery q = company.query(byName ? QStringLiteral("SELECT NOME, ESTABEL, CODIGO, TIPOFUNC FROM FUNC ORDER BY NOME")
                                       : QStringLiteral("SELECT ESTABEL, CODIGO, NOME, TIPOFUNC FROM FUNC ORDER BY CODIGO"));
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
    return rows;
}

// Column 0 holds the number that pickEstablishment() uses as the key.
QList<QStringList> establishmentLookupRows(Database &company)
{
    QList<QStringList> rows;
    QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, NOME FROM ESTABEL ORDER BY CODIGO"));
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    return rows;
}

// The index permits one receipt per date, establishment and employee, and an index of that name is
// left as it is. Creating it fails if the table already holds duplicates of that key.
void ensureReceiptKey(Database &company)
{
    // New installations have it; a database created outside the installer may not.
    company.exec(QStringLiteral(
        "CREATE UNIQUE INDEX IF NOT EXISTS UX_RECIBOMAS_DATA_FUNC ON RECIBOMAS (DATA, ESTNRO, FUNCNRO)"));
}

// ---------------------------------------------------------------- reading

LoadedRun loadRun(Database &company, const RunRequest &rq, const YearParameters &parameters)
{
    // Everything the engine needs is read here in one go. Two orders matter: IRS tables come
    // before their brackets, and receipts before their lines, because the later query attaches its
    // rows to what the earlier one created.
    LoadedRun run;
    ReferenceData &ref = run.ref;
    ref.parameters = parameters;
    const YearParameters *p = &parameters;

    {
        QSqlQuery q = company.query(QStringLiteral(
            "SELECT CODIGO, DESCRED, DESIGNACAO, TIPO, CALCULO, AGRUPATRANS, IRS_VAL, MAPCXA_VAL, SINDICATO_VAL, "
            "RETENSAO FROM SQSSALSTANDARD.TRANS"));
        while (q.next()) {
            Transaction t;
            t.codigo = q.value(0).toInt();
            t.descred = text(q, 1);
            t.designacao = text(q, 2);
            t.tipo = text(q, 3);
            t.calculo = q.value(4).toInt();
            t.family = text(q, 5);
            t.irsExempt = q.value(6).toDouble();
            t.ssExempt = q.value(7).toDouble();
            t.unionExempt = q.value(8).toDouble();
            t.retensao = text(q, 9);
            ref.transactions.emplace(t.codigo, std::move(t));
        }
    }
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO, PRCDESCFUNC, LIMMAX FROM SQSSALSTANDARD.CAIXAPREV"));
        // Keyed by CODIGO; a second row with the same code would replace the first.
        while (q.next())
            ref.regimes[q.value(0).toInt()] = SocialSecurityRegime{q.value(1).toDouble(), q.value(2).toDouble()};
    }
    {
        QSqlQuery q = company.query(QStringLiteral(
            "SELECT CODIGO, TIPOQUOTA, ESC1VALOR, ESC1VAL1, ESC1VAL2, ESC1PERC, ESC2VAL1, ESC2VAL2, ESC2PERC, "
            "ESC3VAL1, ESC3VAL2, ESC3PERC, ESC4VAL1, ESC4VAL2, ESC4PERC, ESC5VAL1, ESC5VAL2, ESC5PERC "
            "FROM SQSSALSTANDARD.SINDICATOS"));
        while (q.next()) {
            UnionDuesRule u;
            u.type = text(q, 1);
            u.fixedDues = q.value(2).toDouble();
            // Each bracket takes three columns starting at index 3: b = 0 reads columns 3, 4 and
            // 5, and b = 4 reads 15, 16 and 17. Adding a column to the SELECT before them shifts
            // these offsets.
            for (int b = 0; b < 5; ++b)
                u.brackets[static_cast<std::size_t>(b)] = {q.value(3 + 3 * b).toDouble(),
                                                           q.value(4 + 3 * b).toDouble(),
                                                           q.value(5 + 3 * b).toDouble()};
            ref.unions[q.value(0).toInt()] = u;
        }
    }
    {
        QSqlQuery q = company.query(QStringLiteral("SELECT CODIGO FROM SQSSALSTANDARD.IRSMAS"));
        // The subscript alone creates an empty entry, so a table without brackets is still present
        // in the map.
        while (q.next())
            ref.irsTables[q.value(0).toInt()];
        // Sorting by DETAIL within CODIGO makes push_back() below keep the brackets of each table
        // in DETAIL order.
        QSqlQuery d = company.query(QStringLiteral(
            "SELECT CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, PERC3, PERC4, PERC5 "
            "FROM SQSSALSTANDARD.IRSDET ORDER BY CODIGO, DETAIL"));
        while (d.next()) {
            const auto t = ref.irsTables.find(d.value(0).toInt());
            // A bracket whose table has no header row is dropped instead of creating a table of
            // its own.
            if (t == ref.irsTables.end())
                continue;
            IrsBracket b;
            b.detail = d.value(1).toInt();
            b.lower = d.value(2).toDouble();
            b.upper = d.value(3).toDouble();
            for (int i = 0; i < 6; ++i)
                b.perc[static_cast<std::size_t>(i)] = d.value(4 + i).toDouble();
            t->second.push_back(b);
        }
    }
    // Shared by the queries below, whose conditions must keep this order: establishment from and
    // to, then employee from and to.
    const QVariantList ranges{rq.estabelFrom, rq.estabelTo, rq.codigoFrom, rq.codigoTo};
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT ESTABEL, CODIGO, NOME, TIPOFUNC, ESTADOCIVIL, DEFICIENTE, FORMAPAG, HORASSEMANA, "
                           "DEPENDENTES, TITULARES, CXAPREV, SINDICATO, BANCO, TAXFIXIRS, TAXAIVA FROM FUNC "
                           "WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ?"),
            ranges);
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
            // The key joins establishment and number, so the same number in two establishments
            // gives two separate employees.
            ref.employees[{e.estabel, e.codigo}] = std::move(e);
        }
    }
    {
        // Reads fixed values for just the four transaction codes named in the year parameters. The
        // key has three parts, establishment, employee and transaction, so one employee can have a
        // value under each code.
        QSqlQuery q = company.query(
            QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, VALOR FROM FUNCFIXAS WHERE ESTABEL BETWEEN ? AND ? "
                           "AND CODIGO BETWEEN ? AND ? AND TRSNRO IN (?, ?, ?, ?)"),
            ranges + QVariantList{p->vencBase, p->estagio, p->vencEstrg, p->vencBaseLib});
        while (q.next())
            ref.fixedValues[{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()}] = q.value(3).toDouble();
    }
    // The date goes in front because the queries that use this list test the date before the
    // ranges.
    const QVariantList dateAndRanges = QVariantList{rq.date} + ranges;
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, TIPO, CAIXA, SEGURO, IRS, SINDICATO, HORAS, DIAS, VALOR, "
                           "PERC, QTD, PROCESSADO, RECNRO, MAPCXADIAS, MAPCXAOBSERV, TIPOFUNC, IRS_EXTRA, VALEQUIP, ANO "
                           "FROM RECMOVIM WHERE DATAPROC = ? AND ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ? "
                           "ORDER BY DATAPROC, ESTABEL, CODIGO, TRSNRO"),
            dateAndRanges);
        while (q.next()) {
            Movement m;
            // The query selects a single date, so the date is taken from the request and not read
            // back. It later serves as part of the key when write() updates the movement.
            m.dataProc = rq.date;
            m.estabel = q.value(0).toInt();
            m.codigo = q.value(1).toInt();
            m.trsnro = q.value(2).toInt();
            m.tipo = text(q, 3);
            m.caixa = text(q, 4);
            m.seguro = text(q, 5);
            m.irs = text(q, 6);
            m.sindicato = text(q, 7);
            m.horas = q.value(8).toDouble();
            m.dias = q.value(9).toDouble();
            m.valor = q.value(10).toDouble();
            m.perc = q.value(11).toDouble();
            m.qtd = q.value(12).toDouble();
            m.processado = text(q, 13);
            m.recnro = q.value(14).toInt();
            m.mapcxaDias = q.value(15).toInt();
            m.mapcxaObserv = text(q, 16);
            m.tipoFunc = text(q, 17);
            m.irsExtra = text(q, 18);
            m.valequip = q.value(19).toDouble();
            m.ano = text(q, 20);
            run.movements.push_back(std::move(m));
        }
    }
    // Finds the receipt for a line by its number. It holds addresses of elements inside
    // run.receipts, so that container must keep its elements in place while it grows.
    std::map<int, Receipt *> byNumber;
    {
        QSqlQuery q = company.query(
            QStringLiteral("SELECT RECNRO, ESTNRO, FUNCNRO, FECHADO, TIPOFUNC, MES, ANO, DIASUTEIS, BANCO, FORMAPAG "
                           "FROM RECIBOMAS WHERE DATA = ? AND ESTNRO BETWEEN ? AND ? AND FUNCNRO BETWEEN ? AND ? "
                           "ORDER BY RECNRO"),
            dateAndRanges);
        while (q.next()) {
            Receipt r;
            r.recnro = q.value(0).toInt();
            r.data = rq.date;
            r.estnro = q.value(1).toInt();
            r.funcnro = q.value(2).toInt();
            // Closed receipts are loaded too, so the engine gets to know them, but the next query
            // fetches no lines for them.
            r.wasClosed = text(q, 3) == QLatin1String("S");
            r.tipoFunc = text(q, 4);
            r.mes = q.value(5).toInt();
            r.ano = text(q, 6);
            r.diasUteis = q.value(7).toInt();
            r.banco = q.value(8).toInt();
            r.formaPag = text(q, 9);
            run.receipts.push_back(std::move(r));
            byNumber[run.receipts.back().recnro] = &run.receipts.back();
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
                "WHERE m.DATA = ? AND m.ESTNRO BETWEEN ? AND ? AND m.FUNCNRO BETWEEN ? AND ? "
                "AND (m.FECHADO IS NULL OR m.FECHADO <> ?) ORDER BY d.RECNRO, d.TRSNRO"),
            dateAndRanges + QVariantList{QStringLiteral("S")});
        // The join repeats the date and range conditions of the receipts. FECHADO needs the
        // separate NULL test, since in SQL a comparison of NULL with 'S' is not true and such
        // receipts would lose their lines.
        while (q.next()) {
            const auto r = byNumber.find(q.value(0).toInt());
            // The two queries run one after the other, so a receipt added in between can have
            // lines here but no entry in the map; those lines are skipped.
            if (r == byNumber.end())
                continue;
            ReceiptLine l;
            l.trsnro = q.value(1).toInt();
            l.tipo = text(q, 2);
            l.abono = amountOf(q.value(3).toDouble());
            l.desconto = amountOf(q.value(4).toDouble());
            l.caixa = text(q, 5);
            l.irs = text(q, 6);
            l.sindicato = text(q, 7);
            l.seguro = text(q, 8);
            l.descred = text(q, 9);
            l.designacao = text(q, 10);
            // NULL and 0 are kept apart: NULL leaves the optional empty, and optionalMoney()
            // writes it back as NULL.
            if (!q.value(11).isNull())
                l.valorBruto = amountOf(q.value(11).toDouble());
            l.calculo = q.value(12).toInt();
            l.family = text(q, 13);
            l.qtd = q.value(14).toDouble();
            l.unidade = text(q, 15);
            l.mapcxaDias = q.value(16).toInt();
            l.mapcxaObserv = text(q, 17);
            // An empty optional here likewise returns to the database as NULL, through
            // fourDecimals().
            if (!q.value(18).isNull())
                l.valorLiquido = amountOf(q.value(18).toDouble());
            l.valequip = amountOf(q.value(19).toDouble());
            l.irsExtra = text(q, 20);
            l.ano = text(q, 21);
            l.valNSujeito = amountOf(q.value(22).toDouble());
            r->second->lines.push_back(std::move(l));
        }
    }
    return run;
}

// ---------------------------------------------------------------- writing

namespace {

// Saves receipts in batches. For each batch call begin(), then write() for its receipts, then
// commit(), or rollback() after an error. The statements are prepared once and serve every batch.
class ReceiptWriter
{
public:
    // The value lists in write() follow the column order of these statements, so both must be
    // changed together. The receipt update matches a row only while it is not closed, and the
    // movement update uses COALESCE so that a NULL parameter keeps the stored value.
    explicit ReceiptWriter(Database &db)
        : m_db(db),
          m_lock(db.dialect().lockForWrite(QStringLiteral("RECIBOMAS"))),
          m_insertReceipt(db, QStringLiteral(
                                  "INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, CAIXA, IRS, SINDICATO, SEGURO, "
                                  "ABONOS, DESCONTOS, ESTATISTICAS, VALBRUTO, VALLIQUIDO, MES, ANO, VALFALTAS, FECHADO, "
                                  "CAIXAINCID, BANCO, CHEQUENRO, CHEQIMPR, FORMAPAG, TIPOFUNC, VALIVA, DIASUTEIS, "
                                  "VALOUTDEDUZ, IRS_EXTRA) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
          m_updateReceipt(db, QStringLiteral(
                                  "UPDATE RECIBOMAS SET CAIXA = ?, IRS = ?, SINDICATO = ?, ABONOS = ?, DESCONTOS = ?, "
                                  "VALBRUTO = ?, VALLIQUIDO = ?, VALFALTAS = ?, FECHADO = ?, CAIXAINCID = ?, VALIVA = ?, "
                                  "VALOUTDEDUZ = ?, IRS_EXTRA = ? WHERE RECNRO = ? AND (FECHADO IS NULL OR FECHADO <> ?)")),
          m_insertLine(db, QStringLiteral(
                               "INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, CAIXA, IRS, SINDICATO, "
                               "SEGURO, DESCRED, DESIGNACAO, VALORBRUTO, CALCULO, AGRUPATRANS, QTD, UNIDADE, MAPCXADIAS, "
                               "MAPCXAOBSERV, VALOR_LIQUIDO, VALEQUIP, IRS_EXTRA, ANO, VALNSUJEITO) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
          m_updateLine(db, QStringLiteral(
                               "UPDATE RECIBODET SET ABONO = ?, DESCONTO = ?, VALORBRUTO = ?, QTD = ?, UNIDADE = ?, "
                               "VALOR_LIQUIDO = ?, VALEQUIP = ?, VALNSUJEITO = ? WHERE RECNRO = ? AND TRSNRO = ?")),
          m_updateMovement(db, QStringLiteral(
                                   "UPDATE RECMOVIM SET RECNRO = ?, PROCESSADO = COALESCE(?, PROCESSADO), "
                                   "VALOR = COALESCE(?, VALOR), DIAS = COALESCE(?, DIAS) "
                                   "WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? AND TRSNRO = ?"))
    {
    }

    // Starts a batch: the write lock first, then the highest number under it.
    void begin()
    {
        // The highest number is read again for every batch, as another workstation may have added
        // receipts since the last one. Reading it before the lock would let two workstations give
        // out the same number.
        m_db.begin();
        m_db.exec(m_lock);
        const int highest = m_db.scalar(QStringLiteral("SELECT MAX(RECNRO) FROM RECIBOMAS")).toInt();
        // On an empty table MAX is NULL, which converts to 0, so the first receipt gets number 1.
        // With 120 as the highest, the next new receipt gets 121.
        m_next = highest < 1 ? 0 : highest;
    }
    void commit() { m_db.commit(); }
    void rollback()
    {
        // begin() can fail before a transaction is open, and then there is nothing to roll back.
        if (m_db.inTransaction())
            m_db.rollback();
    }

    // Writes the receipt first, because a new one gets its number there, and the lines and
    // movements that follow store that number. Must run between begin() and commit().
    void write(Receipt &r)
    {
        // A receipt the engine did not mark for closing is stored as open, and a later run can
        // then load its lines and update it.
        const QString fechado = r.close ? QStringLiteral("S") : QStringLiteral("N");
        if (r.isNew) {
            r.recnro = ++m_next;
            // The literal values fill columns this run does not compute: SEGURO and ESTATISTICAS
            // get 0.0, CHEQUENRO gets 0 and CHEQIMPR gets N. The update below leaves these columns
            // alone.
            m_insertReceipt.exec({r.recnro, r.data, r.estnro, r.funcnro, money(r.caixa), money(r.irs),
                                  money(r.sindicato), 0.0, money(r.abonos), money(r.descontos), 0.0, money(r.valBruto),
                                  money(r.valLiquido), r.mes, r.ano, money(r.valFaltas), fechado, money(r.caixaIncid),
                                  r.banco, 0, QStringLiteral("N"), r.formaPag, r.tipoFunc, money(r.valIva),
                                  r.diasUteis, money(r.valOutDeduz), money(r.irsExtra)});
        } else {
            const int n = m_updateReceipt.exec({money(r.caixa), money(r.irs), money(r.sindicato), money(r.abonos),
                                                money(r.descontos), money(r.valBruto), money(r.valLiquido),
                                                money(r.valFaltas), fechado, money(r.caixaIncid), money(r.valIva),
                                                money(r.valOutDeduz), money(r.irsExtra), r.recnro,
                                                QStringLiteral("S")});
            // No matching row means the receipt was closed or removed after loadRun() read it.
            // Throwing makes the caller roll back the whole batch, so no lines are saved for a
            // receipt that has changed meanwhile.
            if (n != 1)
                throw Error(QStringLiteral("O recibo %1 foi fechado ou anulado noutro posto durante o processamento; "
                                           "processe de novo.")
                                .arg(r.recnro));
        }
        // New lines are inserted in full. For loaded lines just the amounts, quantity and unit are
        // updated, and lines without changed values cost no statement.
        for (const ReceiptLine &l : r.lines) {
            if (l.isNew) {
                m_insertLine.exec({r.recnro, l.trsnro, l.tipo, money(l.abono), money(l.desconto), l.caixa, l.irs,
                                   l.sindicato, l.seguro, l.descred, l.designacao, optionalMoney(l.valorBruto),
                                   l.calculo, l.family, l.qtd, unit(l.unidade), l.mapcxaDias, l.mapcxaObserv,
                                   fourDecimals(l.valorLiquido), money(l.valequip), l.irsExtra, l.ano,
                                   money(l.valNSujeito)});
            } else if (l.valuesChanged) {
                m_updateLine.exec({money(l.abono), money(l.desconto), optionalMoney(l.valorBruto), l.qtd, unit(l.unidade),
                                   fourDecimals(l.valorLiquido), money(l.valequip), money(l.valNSujeito), r.recnro,
                                   l.trsnro});
            }
        }
        for (Movement *m : r.movements) {
            if (!m->changed())
                continue;
            // The receipt number is stored for every changed movement, the rest only where there
            // is something new. With newDias set to 12 and nothing else, DIAS becomes 12 while
            // PROCESSADO and VALOR get NULL parameters and keep their contents.
            m_updateMovement.exec({r.recnro,
                                   m->processedNow ? QVariant(QStringLiteral("S")) : QVariant(QMetaType(QMetaType::QString)),
                                   optionalDouble(m->newValor), optionalDouble(m->newDias), m->dataProc, m->estabel,
                                   m->codigo, m->trsnro});
        }
    }

private:
    // Held by reference, so the database must outlive the writer.
    Database &m_db;
    QString m_lock;
    Statement m_insertReceipt;
    Statement m_updateReceipt;
    Statement m_insertLine;
    Statement m_updateLine;
    Statement m_updateMovement;
    // The last number given out. It is valid only within a batch, since begin() sets it anew.
    int m_next = 0;
};

} // namespace

// Throws when the request is refused or a batch fails; otherwise returns the counts and messages
// of the run. Batches committed before a failure remain in the database.
RunReport runReceipts(Database &company, const RunRequest &rq, const RunObserver &observer)
{
    const std::optional<YearParameters> p = readYearParameters(company, rq.workingYear);
    if (!p)
        throw Error(kParametersMissing);
    // All four checks run before the loop starts, and the first message in this order is the one
    // thrown. Nothing has been written at this point.
    for (const QString &refused : {checkProcessingDate(rq.date, rq.workingYear, p->ultMes),
                                   checkWorkingDays(rq.workingDays),
                                   checkEstablishmentRange(rq.estabelFrom, rq.estabelTo),
                                   checkEmployeeRange(rq.codigoFrom, rq.codigoTo)}) {
        if (!refused.isEmpty())
            throw Error(refused);
    }

    RunReport report;
    // Compares year and month but not the day: 31 May against a working date of 2 May of the same
    // year gives no warning. A difference is reported and the run goes on.
    if (rq.workingDate.isValid()
        && (rq.date.year() != rq.workingDate.year() || rq.date.month() != rq.workingDate.month())) {
        const QString warning = QStringLiteral("Data de Processamento Diferente da data de Menu");
        report.messages << warning;
        if (observer.message)
            observer.message(warning);
    }

    // Comes before loading, so the one-receipt rule is in place before new receipts are worked
    // out.
    ensureReceiptKey(company);
    LoadedRun loaded = loadRun(company, rq, *p);
    RunSettings settings{rq.date, rq.workingDays, rq.workingYear};
    // Receipts and movements are moved into the engine, while the reference data stays in loaded,
    // which lives until the function ends.
    ReceiptEngine engine(loaded.ref, settings, observer, report);
    engine.receipts() = std::move(loaded.receipts);
    engine.movements() = std::move(loaded.movements);
    // Runs before the writer opens a transaction, so the write lock is not held during these
    // calculations.
    engine.runPhasesInMemory();

    // Totals, and each receipt written whole with its lines and movements.
    const std::vector<Receipt *> open = engine.openReceipts();
    // The observer's callbacks are optional, hence the test before each call. The size announced
    // here is the total that the later progress values count towards.
    if (observer.phaseStarted)
        observer.phaseStarted(RunPhase::Totals, static_cast<int>(open.size()));
    ReceiptWriter writer(company);
    // A batch size below 1 would make end equal to i, and the loop would never advance.
    const int batch = rq.batchSize < 1 ? 1 : rq.batchSize;
    std::size_t i = 0;
    while (i < open.size()) {
        // The last batch may be shorter: 25 receipts in batches of 10 give the ranges 0 to 9, 10
        // to 19 and 20 to 24.
        const std::size_t end = std::min(open.size(), i + static_cast<std::size_t>(batch));
        try {
            // Inside the try block, so that a failure to get the lock after the transaction opened
            // is rolled back too.
            writer.begin();
            for (std::size_t k = i; k < end; ++k) {
                // Totals must be computed before the receipt is written, since write() stores them
                // as they stand.
                engine.computeTotals(*open[k]);
                writer.write(*open[k]);
            }
            writer.commit();
        } catch (...) {
            writer.rollback();
            // The receipts of the batch were not written: new ones have no number yet.
            for (std::size_t k = i; k < end; ++k)
                if (open[k]->isNew)
                    open[k]->recnro = 0;
            // The error goes on to the caller, and the report built so far is lost with it.
            throw;
        }
        // Counting waits until the commit has succeeded, so the receipts of a failed batch are
        // never counted.
        for (std::size_t k = i; k < end; ++k) {
            Receipt &r = *open[k];
            ++report.receiptsComputed;
            if (r.close)
                ++report.receiptsClosed;
            else
                report.unfinished.push_back(Unfinished{r.estnro, r.funcnro, r.recnro, r.problems.join(QStringLiteral("; "))});
            // Movements that already counted as processed are left out, so the figure shows what
            // this run added.
            for (const Movement *m : r.movements)
                if (m->processedNow && !m->isProcessed())
                    ++report.movementsProcessed;
            // k runs over the whole list and not the batch: the first receipt of the second batch
            // of 10 reports 11.
            if (observer.progress)
                observer.progress(static_cast<int>(k + 1));
        }
        i = end;
    }
    // Also reached when there was no open receipt, but not after an exception.
    if (observer.phaseEnded)
        observer.phaseEnded();
    return report;
}

namespace {
// Builds one line such as "Estab. 1  Func. 20  Recibo 121: reason". A number of 0 means that no
// receipt exists, and the line says so.
QString reportLine(const Unfinished &u, const QString &prefix)
{
    const QString receipt = u.recnro > 0 ? QStringLiteral("Recibo %1").arg(u.recnro) : QStringLiteral("Sem recibo");
    // The last arg() takes receipt and reason together, so a percent sign with a digit inside the
    // reason is not taken for a marker.
    return QStringLiteral("%1Estab. %2  Func. %3  %4: %5").arg(prefix).arg(u.estabel).arg(u.codigo).arg(receipt, u.reason);
}
} // namespace

// Keeps the order of report.unfinished, to which runReceipts() adds receipts as their batches are
// committed. The list is empty when none was left open.
QStringList reportLines(const RunReport &report)
{
    QStringList lines;
    for (const Unfinished &u : report.unfinished)
        lines << reportLine(u, QString());
    return lines;
}

// Uses the same layout as reportLines() with a prefix, so that warnings can be told apart when
// both are shown together.
QStringList warningLines(const RunReport &report)
{
    QStringList lines;
    for (const Unfinished &u : report.warnings)
        lines << reportLine(u, QStringLiteral("Aviso: "));
    return lines;
}

} // namespace zz::payroll
