/*
 * Reads what the automatic movements need for a date and a range of employees, and undoes earlier
 * work on that date. The readers mostly return maps keyed by establishment and employee number,
 * each filled by one query over the whole range, so that no query is needed per employee. The
 * annul functions delete receipts and, on request, automatic movements, then release the movements
 * that remain. They run several dependent statements and open no transaction themselves, so the
 * caller must hold one if they are to succeed or fail together.
 */
#include "payroll/store/AutomaticMovementsStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "payroll/store/ClientClockAdjustmentsStore.h"

#include <QSqlQuery>

namespace zz::payroll {

// Gives nullopt when the year has no row with REGISTO 1, which the caller can tell from a row of
// zeros; a null column reads as 0.
std::optional<AutoParameters> readAutoParameters(Database &company, const QString &year)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT ULTMES, SUBALIM, SUBFERIAS, SUBNATAL FROM PARGER "
                                               "WHERE ANO = ? AND REGISTO = 1"),
                                {year});
    if (!q.next())
        return std::nullopt;
    return AutoParameters{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
}

// Takes only employees whose ACTUAL is 'S', in key order, the same condition annulEmployees puts
// on the rows it touches.
std::vector<AutoEmployee> autoEmployees(Database &company, const AutoRequest &r)
{
    NativeQuery q(company,
                  QStringLiteral("SELECT ESTABEL, CODIGO, TIPOFUNC, APROVADO FROM FUNC "
                                 "WHERE ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ? "
                                 "AND ACTUAL = 'S' ORDER BY ESTABEL, CODIGO"),
                  {r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    SharedTexts codes(true);
    std::vector<AutoEmployee> out;
    while (q.next())
        out.push_back({q.intValue(0), q.intValue(1), codes(q.utf8(2)), codes(q.utf8(3))});
    return out;
}

// An employee without a row for the month has no entry in the map, so a caller must look him up
// with find rather than expect a value.
std::map<AutoKey, QString> autoSituations(Database &company, const AutoRequest &r)
{
    NativeQuery q(
        company,
        QStringLiteral("SELECT ESTABEL, CODIGO, ACTUAL FROM FUNCSITEMPR "
                       "WHERE ANO = ? AND MES = ? AND ESTABEL BETWEEN ? AND ? "
                       "AND CODIGO BETWEEN ? AND ?"),
        {QString::number(r.date.year()), r.date.month(), r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    SharedTexts codes(true);
    std::map<AutoKey, QString> out;
    while (q.next())
        out[{q.intValue(0), q.intValue(1)}] = codes(q.utf8(2));
    return out;
}

std::map<AutoKey, std::vector<AutoFixed>> autoFixedTransactions(Database &company, const AutoRequest &r)
{
    NativeQuery q(company,
                  QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, HORAS, DIAS, PERC, QTD, VALOR, VALEQUIP, "
                                 "DATINI, DATFIM FROM FUNCFIXAS WHERE ESTABEL BETWEEN ? AND ? "
                                 "AND CODIGO BETWEEN ? AND ? ORDER BY ESTABEL, CODIGO, TRSNRO"),
                  {r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    std::map<AutoKey, std::vector<AutoFixed>> out;
    // Rows come by employee: his list is found once.
    std::vector<AutoFixed> *mine = nullptr;
    // This starting key could equal a real one, so the test below also checks that mine is null.
    // The pointer stays good while other employees are added, because std::map does not move its
    // elements.
    AutoKey last{0, 0};
    while (q.next()) {
        AutoFixed f;
        f.trsnro = q.intValue(2);
        f.horas = q.doubleValue(3);
        f.dias = q.doubleValue(4);
        f.perc = q.doubleValue(5);
        f.qtd = q.doubleValue(6);
        f.valor = q.doubleValue(7);
        f.valEquip = q.doubleValue(8);
        f.datIni = q.date(9);
        f.datFim = q.date(10);
        const AutoKey k{q.intValue(0), q.intValue(1)};
        if (!mine || k != last) {
            mine = &out[k];
            last = k;
        }
        mine->push_back(f);
    }
    return out;
}

// Finds, for each employee, the figures planned for exactly the request's date among the six
// column groups of his row.
std::map<AutoKey, AutoPlan> autoPlans(Database &company, const AutoRequest &r)
{
    QStringList cols;
    // QString::arg replaces every %1 in the text, so each pass names four columns, P1_DATAPROC to
    // P1_NATDUODECIM first, and the query returns 24 of them after the two keys.
    for (int p = 1; p <= 6; ++p)
        cols << QStringLiteral("P%1_DATAPROC, P%1_DUODECIM, P%1_NATDATAPROC, P%1_NATDUODECIM").arg(p);
    NativeQuery q(company,
                  QStringLiteral("SELECT ESTABEL, CODIGO, %1 FROM FUNCSUBSID WHERE ESTABEL BETWEEN ? AND ? "
                                 "AND CODIGO BETWEEN ? AND ? ORDER BY ESTABEL, CODIGO, DETAIL")
                      .arg(cols.join(QStringLiteral(", "))),
                  {r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    std::map<AutoKey, AutoPlan> out;
    while (q.next()) {
        const AutoKey k{q.intValue(0), q.intValue(1)};
        // Rows come in DETAIL order and the first one of an employee decides; his later rows are
        // skipped even if the first had no date that matched.
        if (out.count(k))
            continue;
        AutoPlan plan;
        for (int p = 0; p < 6; ++p) {
            // Columns 0 and 1 are the keys and each group takes four: for p = 2 the base is 10, so
            // P3's dates are in columns 10 and 12 and their figures in 11 and 13. The order must
            // stay that of the column list above.
            const int base = 2 + p * 4;
            auto on = [&](int i) { return !q.isNull(i) && q.date(i) == r.date; };
            if (!plan.ferias && on(base))
                plan.ferias = q.intValue(base + 1);
            if (!plan.natal && on(base + 2))
                plan.natal = q.intValue(base + 3);
        }
        // Stored even when nothing matched, since the entry is also what makes the later rows be
        // skipped.
        out[k] = plan;
    }
    return out;
}

std::map<AutoKey, DateMovements> autoDateMovements(Database &company, const AutoRequest &r)
{
    NativeQuery q(company,
                  QStringLiteral("SELECT ESTABEL, CODIGO, TRSNRO, SUBALIM, PROCESSADO, RECNRO FROM RECMOVIM "
                                 "WHERE DATAPROC = ? AND ESTABEL BETWEEN ? AND ? AND CODIGO BETWEEN ? AND ?"),
                  {r.date, r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    std::map<AutoKey, DateMovements> out;
    while (q.next()) {
        // Creates the employee's entry at his first row, so an employee without movements on the
        // date is absent from the map.
        DateMovements &m = out[{q.intValue(0), q.intValue(1)}];
        m.subAlimByTrs[q.intValue(2)] = q.intValue(3);
        // One processed movement, or one with a receipt number, locks the employee for the whole
        // date; no later row clears the flag.
        if (q.utf8(4).trimmed() == "S" || q.intValue(5) >= 1)
            m.locked = true;
    }
    return out;
}

std::unordered_map<int, TransInfo> autoTransactions(Database &company)
{
    std::unordered_map<int, TransInfo> out;
    const QHash<int, TransInfo> all = readTransactions(company);
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        out[it.key()] = it.value();
    return out;
}

// Gives one receipt per employee, the lowest number of the date, which is also the one
// annulEmployees deletes.
std::map<AutoKey, int> autoReceiptsOfDate(Database &company, const AutoRequest &r)
{
    std::map<AutoKey, int> receiptOf;
    NativeQuery q(company,
                  QStringLiteral("SELECT ESTNRO, FUNCNRO, MIN(RECNRO) FROM RECIBOMAS WHERE DATA = ? "
                                 "AND ESTNRO BETWEEN ? AND ? AND FUNCNRO BETWEEN ? AND ? "
                                 "GROUP BY ESTNRO, FUNCNRO"),
                  {QVariant(r.date), r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo});
    while (q.next())
        if (!q.isNull(2))
            receiptOf[{q.intValue(0), q.intValue(1)}] = q.intValue(2);
    return receiptOf;
}

// Undoes the date for the range's current employees in set-wide statements. With until given it
// stops before that employee: (2, 15) covers establishments below 2 whole and, in 2, only the
// numbers below 15. The counts cover receipts and automatic movements deleted, not their detail
// lines or the movements released.
AnnulCounts annulEmployees(Database &company, const AutoRequest &r, const std::optional<AutoKey> &until,
                           bool deleteAutomatic, bool clockRecords)
{
    AnnulCounts report;
    const QVariant date = r.date;
    // The employees' keys are gathered once (SQLite probes them as a small index), not
    // looked up in the wide employee rows for every movement.
    const auto employeeOf = [&](const QString &alias, const QString &estabel, const QString &codigo) {
        // The placeholders are bound by position: four for the ranges, then three more when until
        // is set. A change here must be matched in the list of values below.
        return QStringLiteral("(%1.%2, %1.%3) IN (SELECT F.ESTABEL, F.CODIGO FROM FUNC F WHERE F.ESTABEL BETWEEN ? "
                              "AND ? AND F.CODIGO BETWEEN ? AND ? AND F.ACTUAL = 'S'%4)")
            .arg(alias, estabel, codigo,
                 until ? QStringLiteral(" AND (F.ESTABEL < ? OR (F.ESTABEL = ? AND F.CODIGO < ?))") : QString());
    };
    QVariantList ranges{r.estabelFrom, r.estabelTo, r.codigoFrom, r.codigoTo};
    // The establishment is bound twice because the condition names it twice: (2, 15) adds 2, 2,
    // 15.
    if (until)
        ranges << until->first << until->first << until->second;
    // The date goes first because each statement below has its date placeholder ahead of the
    // employee condition.
    const QVariantList dated = QVariantList{date} + ranges;
    // A receipt's lines first: the receipt tells which they are.
    const QString firstReceipts = QStringLiteral("SELECT MIN(R.RECNRO) FROM RECIBOMAS R WHERE R.DATA = ? AND ")
                                  + employeeOf(QStringLiteral("R"), QStringLiteral("ESTNRO"), QStringLiteral("FUNCNRO"))
                                  + QStringLiteral(" GROUP BY R.ESTNRO, R.FUNCNRO");
    // Both deletes find the receipts by the same subquery on RECIBOMAS, so removing the headers
    // first would leave it unable to find these lines.
    execDirect(company, QStringLiteral("DELETE FROM RECIBODET WHERE RECNRO IN (%1)").arg(firstReceipts), dated);
    report.receiptsDeleted +=
        execDirect(company, QStringLiteral("DELETE FROM RECIBOMAS WHERE RECNRO IN (%1)").arg(firstReceipts), dated);
    const QString movement =
        QStringLiteral("RECMOVIM.DATAPROC = ? AND ")
        + employeeOf(QStringLiteral("RECMOVIM"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"));
    if (deleteAutomatic) {
        // What the clock did to the automatic movements goes with them; its adjustments of
        // the manual ones stay recorded, as those movements stay.
        if (clockRecords)
            execDirect(company,
                       forgetClockAdjustmentsSql(
                           QStringLiteral("M.TIPMOV = 'A' AND M.DATAPROC = ? AND ")
                           + employeeOf(QStringLiteral("M"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"))),
                       dated);
        // Whether a detail row belongs to an automatic movement is read from RECMOVIM, so the
        // details must go while their movements are still there.
        execDirect(company,
                   QStringLiteral("DELETE FROM RECMOVIMDET WHERE EXISTS (SELECT 1 FROM RECMOVIM WHERE "
                                  "RECMOVIM.DATAPROC = RECMOVIMDET.DATAPROC AND RECMOVIM.ESTABEL = RECMOVIMDET.ESTABEL "
                                  "AND RECMOVIM.CODIGO = RECMOVIMDET.CODIGO AND RECMOVIM.TRSNRO = RECMOVIMDET.TRSNRO "
                                  "AND RECMOVIM.TIPMOV = 'A') AND RECMOVIMDET.DATAPROC = ? AND ")
                       + employeeOf(QStringLiteral("RECMOVIMDET"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")),
                   dated);
        report.deleted +=
            execDirect(company, QStringLiteral("DELETE FROM RECMOVIM WHERE TIPMOV = 'A' AND ") + movement, dated);
    }
    // Releases what is left, manual movements and, if they were not deleted, automatic ones too.
    // They are matched by date and employee, not by receipt number, and afterwards no longer count
    // as locked in autoDateMovements.
    execDirect(company, QStringLiteral("UPDATE RECMOVIM SET RECNRO = 0, PROCESSADO = 'N' WHERE ") + movement, dated);
    return report;
}

// The same undoing for one employee, whose receipt number the caller already knows. Without a
// receipt the deletes on the receipt tables are skipped, but his movements are still deleted or
// released.
AnnulCounts annulEmployee(Database &company, const QDate &date, int estabel, int codigo,
                          const std::optional<int> &receipt, bool deleteAutomatic, bool clockRecords)
{
    AnnulCounts report;
    if (receipt) {
        // The number is given, so here the header can go before its lines.
        report.receiptsDeleted += company.exec(QStringLiteral("DELETE FROM RECIBOMAS WHERE RECNRO = ?"), {*receipt});
        company.exec(QStringLiteral("DELETE FROM RECIBODET WHERE RECNRO = ?"), {*receipt});
    }
    const QVariantList key{date, estabel, codigo};
    // The columns carry no table name so that the text serves several statements; in the detail
    // delete it stands outside the EXISTS and so applies to RECMOVIMDET.
    const QString employee = QStringLiteral("DATAPROC = ? AND ESTABEL = ? AND CODIGO = ?");
    if (deleteAutomatic) {
        // What the clock did to the automatic movements goes with them; its adjustments of
        // the manual ones stay recorded, as those movements stay.
        if (clockRecords)
            company.exec(forgetClockAdjustmentsSql(
                             QStringLiteral("M.TIPMOV = 'A' AND M.DATAPROC = ? AND M.ESTABEL = ? AND M.CODIGO = ?")),
                         key);
        company.exec(QStringLiteral("DELETE FROM RECMOVIMDET WHERE EXISTS (SELECT 1 FROM RECMOVIM M WHERE "
                                    "M.DATAPROC = RECMOVIMDET.DATAPROC AND M.ESTABEL = RECMOVIMDET.ESTABEL AND "
                                    "M.CODIGO = RECMOVIMDET.CODIGO AND M.TRSNRO = RECMOVIMDET.TRSNRO AND "
                                    "M.TIPMOV = 'A') AND ")
                         + employee,
                     key);
        report.deleted += company.exec(QStringLiteral("DELETE FROM RECMOVIM WHERE TIPMOV = 'A' AND ") + employee, key);
    }
    company.exec(QStringLiteral("UPDATE RECMOVIM SET RECNRO = 0, PROCESSADO = 'N' WHERE ") + employee, key);
    return report;
}

// Deletes the date's manual movements for all employees, leaving those processed or tied to a
// receipt. Returns the number of movements deleted, without their details.
int deleteManualMovementRows(Database &company, const QDate &date, bool clockRecords)
{
    // A null PROCESSADO counts as 'N' and a null RECNRO as 0; a plain comparison with null would
    // not be true and would leave such rows behind.
    const QString manual =
        QStringLiteral("TIPMOV = 'M' AND COALESCE(PROCESSADO, 'N') <> 'S' AND COALESCE(RECNRO, 0) = 0");
    // The M. prefix is joined straight onto the condition, so TIPMOV must remain its first word.
    // This runs before the deletes, while the movements it selects still exist.
    if (clockRecords)
        company.exec(forgetClockAdjustmentsSql(QStringLiteral("M.DATAPROC = ? AND M.") + manual), {date});
    company.exec(
        QStringLiteral("DELETE FROM RECMOVIMDET WHERE DATAPROC = ? AND EXISTS (SELECT 1 FROM RECMOVIM WHERE "
                       "RECMOVIM.DATAPROC = RECMOVIMDET.DATAPROC AND RECMOVIM.ESTABEL = RECMOVIMDET.ESTABEL AND "
                       "RECMOVIM.CODIGO = RECMOVIMDET.CODIGO AND RECMOVIM.TRSNRO = RECMOVIMDET.TRSNRO AND ")
            + manual + QStringLiteral(")"),
        {date});
    // The movements go last, since the statements before it pick their rows through them.
    return company.exec(QStringLiteral("DELETE FROM RECMOVIM WHERE DATAPROC = ? AND ") + manual, {date});
}

} // namespace zz::payroll
