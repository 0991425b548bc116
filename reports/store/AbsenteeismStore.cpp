/*
 * Reads what the absenteeism analysis needs into one AbsenteeismInput and writes its finished rows
 * back. Employees, cost centres and transactions are loaded into lookups first, and each employee
 * is tied to his centre by its position in a list. The month's receipts then come with their lines
 * from a single joined query, are gathered by receipt number and sorted last. Writing makes sure
 * of the tables before it replaces the user's rows.
 */
#include "reports/store/AbsenteeismStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqlDialect.h"
#include "platform/Error.h"
#include "reports/core/CostCentreDistributionRules.h"
#include "reports/store/ReceiptSelectionStore.h"

#include <QSqlQuery>

#include <algorithm>

namespace zz::reports {

namespace {

const QString kMas = QStringLiteral("ABSENTMAS");
const QString kDet = QStringLiteral("ABSENTDET");

} // namespace

void ensureAbsenteeismTables(Database &company) { ensureUserTables(company, {kMas, kDet}); }

AbsenteeismInput readAbsenteeism(Database &db, const AbsenteeismSelection &s)
{
    using Employee = AbsenteeismInput::Employee;
    using Centre = AbsenteeismInput::Centre;
    using Trans = AbsenteeismInput::Trans;
    using Receipt = AbsenteeismInput::Receipt;
    AbsenteeismInput in;
    QHash<int, Employee> &employees = in.employees;
    {
        NativeQuery q(db, QStringLiteral("SELECT CODIGO, CCUSTO, HORASSEMANA, DIASSEMANA FROM FUNC WHERE ESTABEL = ?"),
                      {s.establishment});
        SharedTexts codes;
        while (q.next())
            employees.insert(q.intValue(0), Employee{codes(q.utf8(1)), q.doubleValue(2), q.intValue(3)});
    }
    // Keyed by centreKey, so of two codes with the same key the later row replaces the earlier.
    // Its index is still taken from the running count: if the first and third rows share a key,
    // the indexes left are 2 and 3. Counting starts at 1 because 0 is kept for the totals.
    QHash<QString, Centre> centres;
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, DESIGN FROM CCUSTO WHERE ANO = ?"), {s.year});
        quint32 index = 0;
        while (q.next())
            centres.insert(centreKey(q.value(0).toString()),
                           Centre{q.value(0).toString().trimmed(), q.value(1).toString(), ++index});
    }
    // Each employee's centre found once, not on every receipt.
    std::vector<Centre> &centreList = in.centres;
    {
        // The list follows the hash's order, which is arbitrary, so a centre's position in it is
        // not its index. Employees hold the position: reordering the list after this would tie
        // them to other centres.
        QHash<QString, int> centreAt;
        for (auto it = centres.cbegin(); it != centres.cend(); ++it) {
            centreAt.insert(it.key(), static_cast<int>(centreList.size()));
            centreList.push_back(it.value());
        }
        for (Employee &e : employees)
            e.centre = centreAt.value(centreKey(e.costCentre), -1);
    }
    QHash<int, Trans> &transactions = in.transactions;
    {
        QSqlQuery q =
            db.query(QStringLiteral("SELECT CODIGO, TIPO, AGRUPATRANS, CALCULO, DESIGNACAO FROM SQSSALSTANDARD.TRANS"));
        while (q.next()) {
            Trans t{q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(), q.value(4).toString()};
            // Decided once per transaction, so the run need not test the family again on each
            // line.
            t.skipped = absenteeismSkipsFamily(t.family);
            transactions.insert(q.value(0).toInt(), std::move(t));
        }
    }

    // The month's receipts with their lines by one query, put in the run's order here: no
    // index serves the month's selection, so each further query would scan the year again,
    // and the engine would sort every line where only the receipts need it.
    std::vector<Receipt> &receipts = in.receipts;
    {
        // The left join keeps a receipt that has no lines, as one row with a null TRSNRO.
        NativeQuery q(db,
                      QStringLiteral("SELECT M.RECNRO, M.FUNCNRO, M.DIASUTEIS, M.DATA, M.ESTNRO, D.TRSNRO, D.ABONO, "
                                     "D.DESCONTO, D.QTD, D.UNIDADE FROM RECIBOMAS M LEFT JOIN RECIBODET D "
                                     "ON D.RECNRO = M.RECNRO WHERE M.ANO = ? AND M.MES = ? AND M.ESTNRO = ? "
                                     "AND M.FECHADO = 'S'"),
                      {s.year, s.month, s.establishment});
        SharedTexts units;
        // The query has no ORDER BY, so the rows of a receipt may come apart. For rows of receipts
        // 7, 7, 9, 7 the second needs no lookup, and the fourth finds 7 again at position 0 and
        // adds to its lines.
        QHash<int, std::size_t> indexOf;
        int last = 0;
        // A position and not a pointer, as adding a receipt may move the others in memory.
        std::size_t current = 0;
        bool any = false;
        while (q.next()) {
            const int recnro = q.intValue(0);
            if (!any || recnro != last) {
                any = true;
                last = recnro;
                auto it = indexOf.constFind(recnro);
                if (it == indexOf.cend()) {
                    it = indexOf.insert(recnro, receipts.size());
                    Receipt &rc = receipts.emplace_back();
                    rc.recnro = recnro;
                    rc.employee = q.intValue(1);
                    rc.diasUteis = q.intValue(2);
                    rc.stored = q.utf8(3).toByteArray();
                    rc.estabel = q.intValue(4);
                }
                current = *it;
            }
            // Only the line is passed over; the receipt itself is already in the list and stays
            // there with no lines.
            if (q.isNull(5))
                continue;
            receipts[current].lines.push_back(
                {q.intValue(5), q.doubleValue(6), q.doubleValue(7), q.doubleValue(8), units(q.utf8(9))});
        }
        // Sorting moves the receipts and makes the positions in indexOf stale, so it must come
        // after the last row is read.
        sortReceiptsInRunOrder(receipts);
    }
    return in;
}

void writeAbsenteeism(Database &db, const QString &user, const std::vector<WorkRows> &tables)
{
    // Must come first: the replacement works by user and needs the tables with their user key.
    ensureAbsenteeismTables(db);
    replaceUserRows(db, user, tables);
}

} // namespace zz::reports
