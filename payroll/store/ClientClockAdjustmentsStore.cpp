/*
 * Moves the clock adjustments of one payroll date between the database and memory. The clock
 * parameters give the window, the justifications of that window and the records of earlier runs
 * decide which employees matter, and readClockEmployees joins both with the situation and
 * movements of each. The caller's results come back through writeClockAdjustments as batches of
 * deletes, updates and new records. The record table has to exist before either of these two runs,
 * and ensureClockRecordTable sees to that. All payroll rows touched here belong to establishment
 * 1.
 */
#include "payroll/store/ClientClockAdjustmentsStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "platform/Amount.h"
#include "platform/Format.h"

#include <QSqlQuery>

#include <cmath>

namespace zz::payroll {

namespace {

// A null column becomes an invalid date, which readJustifications takes as no window; any time of
// day is dropped.
QDate dateOf(const QVariant &v) { return v.isNull() ? QDate() : Format::toDateTime(v).date(); }

} // namespace

std::optional<ClientClockParameters> readClockParameters(Database &company, const QString &workingYear,
                                                         const QDate &date)
{
    // Each month has its own pair of columns, so the month goes into the column names, which
    // cannot be bound as parameters: March reads RELP_DATA031 and RELP_DATA032. An invalid date
    // falls back to January.
    const QString mm = QStringLiteral("%1").arg(date.isValid() ? date.month() : 1, 2, 10, QLatin1Char('0'));
    const QString first = QStringLiteral("RELP_DATA") + mm + QLatin1Char('1');
    const QString last = QStringLiteral("RELP_DATA") + mm + QLatin1Char('2');
    QSqlQuery q = company.query(QStringLiteral("SELECT REL_CLIENTE, ") + first + QStringLiteral(", ") + last
                                    + QStringLiteral(", T_ESP_SUBSALIM, T_PREM_PROD, T_PREM_PRODQUALID FROM PARGER "
                                                     "WHERE ANO = ? AND REGISTO = 1"),
                                {workingYear});
    if (!q.next())
        return std::nullopt;
    ClientClockParameters p;
    p.relCliente = q.value(0).toInt();
    p.windowFirst = dateOf(q.value(1));
    p.windowLast = dateOf(q.value(2));
    p.tEspSubsAlim = q.value(3).toInt();
    p.tPremProd = q.value(4).toInt();
    p.tPremProdQualid = q.value(5).toInt();
    return p;
}

bool clockReachable(Database &company)
{
    // Looked up under the same alias that prefixes the table in readJustifications, so a true
    // answer is about the table that query reads.
    return company.dialect().tableExists(company, QStringLiteral("JUSTIFICACOES"), kClockAlias);
}

QList<JustificationRow> readJustifications(Database &company, int codigoFrom, int codigoTo, const QDate &first,
                                           const QDate &last)
{
    QList<JustificationRow> out;
    // The caller gets the same empty list here as for a window in which nobody has a
    // justification.
    if (!first.isValid() || !last.isValid() || !clockReachable(company))
        return out;
    const SqlDialect &dl = company.dialect();
    // Joined on establishment 1 too: a number used in two establishments must not double
    // the clock's rows. The day is compared to the day after the window so that a time of
    // day on its last day still counts.
    NativeQuery q(
        company,
        QStringLiteral("SELECT J.FUNCIONARIO, F.SIGLA, J.JUSTIFICACAO, J.DIA, J.%1, J.%2 FROM %3.JUSTIFICACOES J "
                       "LEFT JOIN FUNC F ON F.ESTABEL = 1 AND F.CODIGO = J.FUNCIONARIO "
                       "WHERE J.FUNCIONARIO BETWEEN ? AND ? AND J.DIA >= ? AND J.DIA < ? "
                       "ORDER BY J.FUNCIONARIO, J.DIA, J.JUSTIFICACAO")
            .arg(dl.quotedIdentifier(QStringLiteral("TEMPO JUSTIFICADO")),
                 dl.quotedIdentifier(QStringLiteral("TEMPO JUSTIFICADO NOTURNO")), kClockAlias),
        {codigoFrom, codigoTo, QDateTime(first, QTime(0, 0)), QDateTime(last.addDays(1), QTime(0, 0))});
    while (q.next()) {
        JustificationRow r;
        r.funcionario = q.intValue(0);
        // The left join keeps a justification whose number is not in establishment 1; it just has
        // no initials.
        r.sigla = q.text(1).trimmed();
        r.justificacao = q.text(2).trimmed();
        r.dia = q.date(3);
        r.minutes = q.doubleValue(4);
        r.horas = r.minutes / 60.0;
        // Night time counts in whole hours, rounded down, while the ordinary time above keeps its
        // fraction: 150 minutes give 2.5 in horas but 2 here.
        r.horasNocturnas = static_cast<int>(std::floor(q.doubleValue(5) / 60.0));
        out << r;
    }
    return out;
}

void ensureClockRecordTable(Database &company)
{
    const SqlDialect &dl = company.dialect();
    if (dl.tableExists(company, kClockRecordTable)) {
        // TRSNRO tells the two layouts apart: with it the table is current and stays as it is.
        if (dl.columnExists(company, kClockRecordTable, QStringLiteral("TRSNRO")))
            return;
        // The older record only named the employee, not what was done to which movement,
        // so it cannot be undone: it goes.
        company.exec(QStringLiteral("DROP TABLE %1").arg(kClockRecordTable));
    }
    const QString number = dl.columnType(QStringLiteral("float"));
    // The key allows one record per movement and date, so the records of an earlier run must be
    // deleted before new ones for the same movements go in.
    company.exec(QStringLiteral("CREATE TABLE %1 (DATAPROC %2 NOT NULL, ESTABEL %3 NOT NULL, CODIGO %3 NOT NULL, "
                                "TRSNRO %3 NOT NULL, CRIADO varchar(1), HORAS %4, VALOR %4, DIAS %4, HORASFIM %4, "
                                "VALORFIM %4, DIASFIM %4, PRIMARY KEY (DATAPROC, ESTABEL, CODIGO, TRSNRO))")
                     .arg(kClockRecordTable, dl.columnType(QStringLiteral("datetime")),
                          dl.columnType(QStringLiteral("int")), number));
}

QString forgetClockAdjustmentsSql(const QString &movementCondition)
{
    // Both arguments are replaced in one pass, so a percent sign and digit inside the condition is
    // left alone. The subquery looks the movements up in RECMOVIM; once they are deleted it would
    // find none and their records would stay behind.
    return QStringLiteral("DELETE FROM %1 WHERE EXISTS (SELECT 1 FROM RECMOVIM M WHERE M.DATAPROC = %1.DATAPROC AND "
                          "M.ESTABEL = %1.ESTABEL AND M.CODIGO = %1.CODIGO AND M.TRSNRO = %1.TRSNRO AND %2)")
        .arg(kClockRecordTable, movementCondition);
}

std::map<int, ClockEmployee> readClockEmployees(Database &db, const ClientClockParameters &p, const QDate &date,
                                                int codigoFrom, int codigoTo)
{
    std::map<int, ClockEmployee> employees;
    QList<JustificationRow> justifications = readJustifications(db, codigoFrom, codigoTo, p.windowFirst, p.windowLast);
    // Indexing creates the employee on his first row. The rows arrive sorted, so each employee's
    // list stays in day order.
    for (JustificationRow &r : justifications)
        employees[r.funcionario].rows.push_back(std::move(r));
    // An employee adjusted before whose justifications are gone has his adjustments undone.
    {
        // Records are looked up by the payroll date, not by the clock window, and may add
        // employees who have no justification at all.
        NativeQuery q(db,
                      QStringLiteral("SELECT CODIGO, TRSNRO, CRIADO, HORAS, VALOR, DIAS, HORASFIM, VALORFIM, DIASFIM "
                                     "FROM %1 WHERE DATAPROC = ? AND ESTABEL = 1 AND CODIGO BETWEEN ? AND ?")
                          .arg(kClockRecordTable),
                      {date, codigoFrom, codigoTo});
        while (q.next())
            employees[q.intValue(0)].records[q.intValue(1)] = ClockRecorded{
                q.utf8(2).trimmed() == "S", q.doubleValue(3), Money::amountOf(q.doubleValue(4)), q.doubleValue(5),
                clockFiguresOf(0, q.doubleValue(6), q.doubleValue(7), q.doubleValue(8))};
    }
    // With nobody to complete, the three statements below are spared.
    if (employees.empty())
        return employees;
    // Uses find rather than indexing, so that the range queries below, which return everyone
    // between the two numbers, do not add employees without justifications or records.
    auto known = [&](int codigo) -> ClockEmployee * {
        const auto it = employees.find(codigo);
        return it == employees.end() ? nullptr : &it->second;
    };
    // Each statement read to its end before the next one runs, all before anything is written.
    const auto each = [&](const QString &sql, const QVariantList &values, const auto &row) {
        NativeQuery q(db, sql, values);
        while (q.next())
            if (ClockEmployee *e = known(q.intValue(0)))
                row(*e, q);
    };
    SharedTexts codes(true);
    const QVariantList range{codigoFrom, codigoTo};
    each(QStringLiteral("SELECT CODIGO, TIPOFUNC FROM FUNC WHERE ESTABEL = 1 AND CODIGO BETWEEN ? AND ?"), range,
         [&](ClockEmployee &e, const NativeQuery &q) {
             // Set only when FUNC has the number in establishment 1, since the clock may hold
             // numbers that payroll does not.
             e.exists = true;
             e.tipoFunc = codes(q.utf8(1));
         });
    // The situation is kept by year and month, the year as text: a date of 31 March 2024 looks for
    // "2024" and 3.
    each(QStringLiteral("SELECT CODIGO, ACTUAL FROM FUNCSITEMPR WHERE ESTABEL = 1 AND ANO = ? AND MES = ? "
                        "AND CODIGO BETWEEN ? AND ?"),
         {QString::number(date.year()), date.month(), codigoFrom, codigoTo},
         [&](ClockEmployee &e, const NativeQuery &q) { e.situation = codes(q.utf8(1)); });
    each(QStringLiteral("SELECT CODIGO, PROCESSADO, RECNRO, TRSNRO, CALCULO, HORAS, VALOR, DIAS FROM RECMOVIM "
                        "WHERE DATAPROC = ? AND ESTABEL = 1 AND CODIGO BETWEEN ? AND ?"),
         {date, codigoFrom, codigoTo}, [](ClockEmployee &e, const NativeQuery &q) {
             // One processed movement, or one with a receipt number of 1 or more, locks the whole
             // employee, whatever his other movements are.
             if (q.utf8(1).trimmed() == "S" || q.intValue(2) >= 1)
                 e.locked = true;
             e.movements[q.intValue(3)] =
                 clockFiguresOf(q.intValue(4), q.doubleValue(5), q.doubleValue(6), q.doubleValue(7));
         });
    return employees;
}

// Old records go first, because the new ones at the end may reuse their keys. Day rows are deleted
// before their movements, then kept movements are updated. A batch with nothing for a step skips
// that step's statement.
void writeClockAdjustments(Database &db, const QDate &day, const std::vector<ClockWrites> &writes)
{
    const QVariantList date{day};
    // One statement of each kind for the batch, not one per employee or movement.
    QStringList forgotten;
    // The numbers are integers written straight into the statement, so one IN list serves the
    // whole batch.
    for (const ClockWrites &w : writes)
        if (w.forget)
            forgotten << QString::number(w.codigo);
    if (!forgotten.isEmpty())
        execDirect(db,
                   QStringLiteral("DELETE FROM %1 WHERE DATAPROC = ? AND ESTABEL = 1 AND CODIGO IN (%2)")
                       .arg(kClockRecordTable, forgotten.join(QStringLiteral(", "))),
                   date);
    // "(codigo, trsnro), ..." of the movements that go (numbers only), with the dropped new
    // ones when asked.
    const auto keys = [&](bool dropped) {
        // Employee 12 with deleted movements 301 and 302 gives "(12, 301), (12, 302)". An empty
        // result makes the caller skip its statement, as VALUES with no rows is not valid SQL.
        QStringList out;
        for (const ClockWrites &w : writes) {
            for (int trs : w.deleted)
                out << QStringLiteral("(%1, %2)").arg(w.codigo).arg(trs);
            if (dropped)
                for (int trs : w.daysOnly)
                    out << QStringLiteral("(%1, %2)").arg(w.codigo).arg(trs);
        }
        return out.join(QStringLiteral(", "));
    };
    // Covers the daysOnly movements too: their day rows go, but the delete from RECMOVIM below
    // does not include them.
    if (const QString days = keys(true); !days.isEmpty())
        execDirect(db,
                   QStringLiteral("DELETE FROM RECMOVIMDET WHERE DATAPROC = ? AND ESTABEL = 1 AND (CODIGO, TRSNRO) "
                                  "IN (VALUES %1)")
                       .arg(days),
                   date);
    if (const QString gone = keys(false); !gone.isEmpty())
        execDirect(db,
                   QStringLiteral("DELETE FROM RECMOVIM WHERE DATAPROC = ? AND ESTABEL = 1 AND (CODIGO, TRSNRO) "
                                  "IN (VALUES %1)")
                       .arg(gone),
                   date);

    // Midnight of the day, the DATAPROC value that the update matches on.
    const QDateTime when(day, QTime(0, 0));
    bool anyChange = false, anyRecord = false;
    for (const ClockWrites &w : writes) {
        anyChange = anyChange || !w.changed.empty();
        anyRecord = anyRecord || !w.records.empty();
    }
    if (anyChange) {
        KeyedUpdate set(db, QStringLiteral("RECMOVIM"),
                        {QStringLiteral("HORAS"), QStringLiteral("VALOR"), QStringLiteral("DIAS")},
                        {QStringLiteral("DATAPROC"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"),
                         QStringLiteral("TRSNRO")});
        for (const ClockWrites &w : writes)
            for (const ClockWrites::Change &c : w.changed) {
                // Values follow the column lists given above: the three new figures first, then
                // the four key columns, with 1 as the establishment.
                set.add(c.horas).add(c.valor).add(c.dias).add(when).add(1).add(w.codigo).add(c.trsnro);
                set.endRow();
            }
        set.finish();
    }
    if (!anyRecord)
        return;
    const QString columns =
        QStringLiteral("DATAPROC, ESTABEL, CODIGO, TRSNRO, CRIADO, HORAS, VALOR, DIAS, HORASFIM, VALORFIM, DIASFIM");
    // Indexed by the created flag; readClockEmployees turns "S" back into true.
    const QString criado[] = {QStringLiteral("N"), QStringLiteral("S")};
    // A null handle means the company is not on SQLite, and the rows then go through PostgreSQL's
    // COPY.
    if (sqlite3 *h = sqliteHandle(db)) {
        // The establishment is a literal 1 here, so ten values are bound for eleven columns.
        SqliteStatement st(h, QStringLiteral("INSERT INTO %1 (%2) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                  .arg(kClockRecordTable, columns));
        const QString dayText = db.dialect().toDb(day).toString();
        for (const ClockWrites &w : writes)
            for (const ClockWrites::Record &r : w.records) {
                // SQLite numbers its parameters from 1, hence the increment before each bind.
                int i = 0;
                st.bind(++i, dayText);
                st.bind(++i, w.codigo);
                st.bind(++i, r.trsnro);
                st.bind(++i, criado[r.created ? 1 : 0]);
                // The order must match the last six names in columns; all are doubles, so a swap
                // would go unnoticed.
                for (double v : {r.horas, r.valor, r.dias, r.horasFim, r.valorFim, r.diasFim})
                    st.bind(++i, v);
                st.exec();
            }
    } else {
        // COPY takes plain data with no literals in a statement, so each row must also supply the
        // establishment.
        PgCopy copy(pgHandle(db), QStringLiteral("COPY %1 (%2) FROM STDIN").arg(kClockRecordTable, columns));
        // Written out as midnight, for example 2024-03-31 00:00:00.
        const QString dayText = day.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
        for (const ClockWrites &w : writes)
            for (const ClockWrites::Record &r : w.records) {
                copy.add(dayText).add(1).add(w.codigo).add(r.trsnro).add(criado[r.created ? 1 : 0]);
                for (double v : {r.horas, r.valor, r.dias, r.horasFim, r.valorFim, r.diasFim})
                    copy.add(v);
                copy.endRow();
            }
        copy.finish();
    }
}

} // namespace zz::payroll
