/*
 * Imports movements from a sheet in two passes. The first reads and checks each row against the
 * register and the transactions, keeping the good ones in memory with what was looked up for them;
 * the second opens the transaction, locks the movements and writes. Refusals from both passes are
 * merged and logged after the commit, so an import that throws logs none of them.
 */
#include "payroll/jobs/MovementImport.h"

#include "data/Database.h"
#include "payroll/store/MovementImportStore.h"
#include "payroll/store/MovementsStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "platform/Error.h"
#include "platform/spreadsheet/SheetReader.h"

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace zz::payroll {

namespace {

// Sheet columns count from 1 and the array from 0, hence the shift. The optional callback is told
// of each cell before it is read.
ImportCells cellsOf(const spreadsheet::Sheet &sheet, int row, const std::function<void(int, int)> &detecting)
{
    ImportCells cells;
    for (int column = 1; column <= 7; ++column) {
        if (detecting)
            detecting(row, column);
        cells[static_cast<std::size_t>(column - 1)] = sheet.text(row, column);
    }
    return cells;
}

} // namespace

ImportResult importMovements(Database &company, const spreadsheet::Sheet &sheet, const ImportRequest &request)
{
    const QString badDate = checkProcessingDate(request.date, request.workingYear, request.openMonth);
    if (!badDate.isEmpty())
        throw Error(badDate);

    ImportResult result;
    struct Taken
    {
        ImportRow row;
        TransInfo trans;
        EmployeeInfo employee;
    };
    std::vector<Taken> taken;
    std::set<std::tuple<int, int, int>> keys;
    // Each transaction code is looked up once, and a code that does not exist is remembered too,
    // as an empty optional, so a hundred rows with the same wrong code cost one query.
    std::map<int, std::optional<TransInfo>> transactions;
    for (int row = 2; !endsSheet(sheet.text(row, 2)); ++row) {
        ++result.rowsRead;
        ImportRow r;
        QString message;
        if (!readImportRow(cellsOf(sheet, row, request.detecting), row, r, message)) {
            // The employee number is taken from the cell itself, since a row that failed to read
            // cannot be relied on to have filled r.
            result.refused << ImportRefusal{row, refusedRowEmployee(sheet.text(row, 2)), message};
            continue;
        }
        // Any employee of the register, whatever his situation.
        const std::optional<EmployeeInfo> e = readEmployee(company, r.estabel, r.codigo);
        if (!e) {
            result.refused << ImportRefusal{row, r.codigo,
                                            QStringLiteral("Funcionário Inexistente !!! (Estab.Nº %1)").arg(r.estabel)};
            continue;
        }
        auto t = transactions.find(r.trsnro);
        if (t == transactions.end())
            t = transactions.emplace(r.trsnro, readTransaction(company, r.trsnro)).first;
        if (!t->second) {
            result.refused << ImportRefusal{row, r.codigo,
                                            QStringLiteral("Transaccao Inexistente !!! (%1)").arg(r.trsnro)};
            continue;
        }
        // The key is claimed only after the other checks pass, so a refused row does not block a
        // later one: if row 5 cannot be read and row 9 is good with the same key, row 9 is taken.
        // Repeats are counted, not listed as refusals.
        if (!keys.insert({r.estabel, r.codigo, r.trsnro}).second) {
            ++result.leftRepeated;
            continue;
        }
        taken.push_back({r, *t->second, *e});
    }
    std::set<EmployeeKey> employees;
    for (const Taken &t : taken)
        employees.insert({t.row.estabel, t.row.codigo});

    zz::Transaction tx(company);
    lockMovementRows(company);
    // The employees held until the commit: a row of one a colleague deleted since it was read is
    // refused as the others are.
    const std::set<EmployeeKey> gone = employeesGone(company, employees);
    WorkRowsWriter work(company, request.user);
    // Kept apart because these turn up in the second pass, when result.refused already holds later
    // rows: with 3 and 9 refused earlier, row 5 has to go between them.
    QList<ImportRefusal> ofGone;
    for (const Taken &t : taken) {
        const ImportRow &r = t.row;
        if (gone.count({r.estabel, r.codigo})) {
            ofGone << ImportRefusal{r.row, r.codigo, kMsgFuncionarioEliminado};
            continue;
        }
        // Added ahead of the test for an existing movement, so a row whose movement is left as it
        // is still gets its work row.
        work.add(r);
        const MovementKey key{request.date, r.estabel, r.codigo, r.trsnro};
        // Asked under the lock taken above, row by row; repeats within the sheet were already
        // dropped in the first pass.
        if (readMovement(company, key)) {
            ++result.leftExisting;
            continue;
        }
        MovementRow m = newMovement(key, t.trans, t.employee.tipoFunc, request.workingYear);
        m.mapCxaDias = r.mapCxaDias;
        m.horas = r.horas;
        m.dias = r.dias;
        m.valor = r.valor;
        // The transaction's percentage is copied only when its calculation code is known and has a
        // percentage rule; otherwise the value given by newMovement stays.
        if (const CalcCode *c = calcCode(t.trans.calculo); c && c->percRule)
            m.perc = t.trans.perc;
        insertMovement(company, m);
        ++result.created;
    }
    tx.commit();
    addInLineOrder(result.refused, ofGone);
    logRefusedRows(QStringLiteral("Importação de Movimentos de Excel"), result.refused);
    return result;
}

} // namespace zz::payroll
