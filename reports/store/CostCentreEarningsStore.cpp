/*
 * Collects a month's closed receipts with their lines, and the employees and transactions they
 * refer to, into one CostCentreEarningsInput, and replaces the user's rows with a run's result.
 * The selection may span establishments, so employees are keyed by establishment and number
 * together. Receipts and lines arrive mixed from one join and are put together by receipt number.
 * The sort into the run's order comes last, because until then receipts are found by their
 * position.
 */
#include "reports/store/CostCentreEarningsStore.h"
#include "reports/store/ReceiptSelectionStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"

#include <QSqlQuery>

namespace zz::reports {

namespace {

const QString kMas = QStringLiteral("FOLHAFERMAS");
const QString kDet = QStringLiteral("FOLHAFERDET");

} // namespace

void ensureCostCentreEarningsTables(Database &company) { ensureUserTables(company, {kMas, kDet}); }

CostCentreEarningsInput readCostCentreEarnings(Database &db, const CostCentreEarningsSelection &s)
{
    using Employee = CostCentreEarningsInput::Employee;
    using Trans = CostCentreEarningsInput::Trans;
    using Receipt = CostCentreEarningsInput::Receipt;
    CostCentreEarningsInput in;
    // In the order of the question marks in the condition below. BETWEEN includes both ends, so
    // equal bounds select a single establishment or employee.
    const QVariantList range{s.year, s.month, s.establishment1, s.establishment2, s.employee1, s.employee2};
    // In SQL a NULL TIPOFUNC <> 'L' is not true, so without the IS NULL part receipts of no kind
    // would drop out.
    const QString where = QStringLiteral("M.ANO = ? AND M.MES = ? AND M.ESTNRO BETWEEN ? AND ? "
                                         "AND M.FUNCNRO BETWEEN ? AND ? AND (M.TIPOFUNC <> 'L' OR M.TIPOFUNC IS NULL) "
                                         "AND M.FECHADO = 'S'");

    QHash<quint64, Employee> &employees = in.employees;
    {
        NativeQuery q(db,
                      QStringLiteral("SELECT ESTABEL, CODIGO, NOME, CCUSTO, CXAPREV FROM FUNC "
                                     "WHERE ESTABEL BETWEEN ? AND ?"),
                      {s.establishment1, s.establishment2});
        // Employee 7 of establishment 1 and employee 7 of establishment 2 get separate entries.
        while (q.next())
            employees.insert(employeeKey(q.intValue(0), q.intValue(1)), Employee{q.text(2), q.text(3), q.intValue(4)});
    }
    QHash<int, Trans> &transactions = in.transactions;
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, TIPO, DESIGNACAO FROM SQSSALSTANDARD.TRANS"));
        while (q.next())
            transactions.insert(q.value(0).toInt(), Trans{q.value(1).toString().trimmed(), q.value(2).toString()});
    }

    std::vector<Receipt> &receipts = in.receipts;
    {
        // Receipts and their lines by one query, put in order here (the engine would sort
        // every line where only the receipts need it): the sums run in the same order.
        NativeQuery q(db,
                      QStringLiteral("SELECT M.RECNRO, M.ESTNRO, M.FUNCNRO, M.CAIXA, M.IRS, M.IRS_EXTRA, M.SINDICATO, "
                                     "D.TRSNRO, D.ABONO, D.DESCONTO, M.DATA FROM RECIBOMAS M LEFT JOIN RECIBODET D "
                                     "ON D.RECNRO = M.RECNRO AND COALESCE(D.CALCULO, 0) <> 24 WHERE %1")
                          .arg(where),
                      range);
        QHash<int, std::size_t> receiptOf;
        // Stands for no row seen yet, which relies on receipt numbers not being negative.
        int last = -1;
        std::size_t current = 0;
        while (q.next()) {
            const int recnro = q.intValue(0);
            // Rows of receipts 10, 10, 11, 10 make 10 at place 0, skip the lookup, make 11 at
            // place 1, then find 10 again at place 0. Grouped rows are only faster, not required.
            if (recnro != last) {
                last = recnro;
                auto it = receiptOf.constFind(recnro);
                if (it == receiptOf.cend()) {
                    it = receiptOf.insert(recnro, receipts.size());
                    Receipt &rc = receipts.emplace_back();
                    rc.recnro = recnro;
                    rc.estabel = q.intValue(1);
                    rc.employee = q.intValue(2);
                    rc.stored = q.utf8(10).toByteArray();
                    // Columns 3 to 6 are in the order of withheld: i = 2 reads column 5,
                    // IRS_EXTRA.
                    for (int i = 0; i < 4; ++i)
                        rc.withheld[i] = q.doubleValue(3 + i);
                }
                current = *it;
            }
            // A receipt without a kept line comes as one row with NULL line columns and stays for
            // its withheld amounts. That is why the test on code 24 is in the ON clause: in the
            // WHERE it would drop a receipt whose only lines have that code.
            if (!q.isNull(7))
                receipts[current].lines.push_back({q.intValue(7), q.doubleValue(8), q.doubleValue(9)});
        }
        // Only after the loop: sorting moves the receipts, and the places in receiptOf would no
        // longer fit.
        sortReceiptsInRunOrder(receipts);
    }
    return in;
}

void writeCostCentreEarnings(Database &db, const QString &user, const std::vector<WorkRows> &tables)
{
    ensureCostCentreEarningsTables(db);
    replaceUserRows(db, user, tables);
}

} // namespace zz::reports
