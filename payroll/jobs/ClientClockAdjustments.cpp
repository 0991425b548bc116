/*
 * Applies the client clock's steps to one employee at a time, in memory, between a single read and
 * a bulk write. load() has to come first: the test, the list of numbers, the lock question and
 * adjust() all answer from the employee map it fills, which is empty until then. adjust() edits
 * the caller's unsaved rows directly and leaves the other changes in a ClockWrites, which the
 * caller gathers and passes to write().
 */
#include "payroll/jobs/ClientClockAdjustments.h"

#include "data/Database.h"
#include "payroll/store/MovementsStore.h"
#include "platform/Amount.h"

#include <algorithm>

namespace zz::payroll {

// The transactions map is kept by reference, so it must outlive the run; m_steps is a copy taken
// once, here.
ClientClockRun::ClientClockRun(Database &company, const ClientClockParameters &p, const QDate &date, int codigoFrom,
                               int codigoTo, const std::unordered_map<int, TransInfo> &transactions)
    : m_company(company)
    , m_parameters(p)
    , m_date(date)
    , m_codigoFrom(codigoFrom)
    , m_codigoTo(codigoTo)
    , m_transactions(transactions)
{
    for (const auto &[code, t] : transactions)
        m_steps.emplace(code, ClockStepTransaction{t.calculo, t.agrupaTrans});
}

void ClientClockRun::load()
{
    ensureClockRecordTable(m_company);
    m_employees = readClockEmployees(m_company, m_parameters, m_date, m_codigoFrom, m_codigoTo);
}

QString ClientClockRun::initialTest() const { return clockInitialTest(m_employees, m_steps); }

std::vector<int> ClientClockRun::employees() const
{
    std::vector<int> out;
    for (const auto &[codigo, e] : m_employees)
        out.push_back(codigo);
    return out;
}

// A number that was not loaded answers false, though adjust() leaves it alone just as it does a
// locked one.
bool ClientClockRun::locked(int codigo) const
{
    const auto it = m_employees.find(codigo);
    return it != m_employees.end() && it->second.locked;
}

ClientResult ClientClockRun::adjust(int codigo, bool inFuncProc, std::vector<MovementRow> &rows, std::size_t from,
                                    ClockWrites &writes)
{
    const auto it = m_employees.find(codigo);
    // Here rows and writes stay as they came, so the fixed movements already in rows are kept
    // unadjusted.
    if (it == m_employees.end() || it->second.locked)
        return ClientResult{};
    const ClockEmployee &e = it->second;

    std::map<int, ClockFigures> fresh; // the new fixed movements' figures by transaction
    std::map<int, std::size_t> rowOf;  // and their rows
    // Both maps are keyed by transaction alone, so rows[from..] must belong to this one employee,
    // with each transaction once.
    for (std::size_t i = from; i < rows.size(); ++i) {
        const MovementRow &m = rows[i];
        fresh[m.key.trsnro] = clockFiguresOf(m.calculo, m.horas, m.valor, m.dias);
        rowOf[m.key.trsnro] = i;
    }
    ClockNewRows newRows;
    ClientResult out = adjustClockFigures(codigo, e, inFuncProc, m_parameters, fresh, m_steps, newRows, writes);

    // The new fixed ones are not stored yet: their rows are changed in place instead.
    for (const auto &[trs, f] : newRows.changed) {
        // The positions in rowOf are those from before any erase, so the changes have to be made
        // ahead of the drops.
        MovementRow &m = rows[rowOf.at(trs)];
        m.horas = f.horas;
        m.valor = Money::toDouble(f.valor);
        m.dias = f.dias;
    }
    // Dropped rows go from the last, so the earlier positions hold.
    std::vector<std::size_t> dropped;
    for (int trs : newRows.dropped)
        dropped.push_back(rowOf.at(trs));
    // The drops come by transaction, not by position, hence the sort. With positions 5 and 7 of 8
    // rows, erasing 7 first leaves 5 valid; erasing 5 first would leave 7 past the end.
    std::sort(dropped.begin(), dropped.end());
    for (auto at = dropped.rbegin(); at != dropped.rend(); ++at)
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*at));
    // Appended after the erases, when rowOf is no longer used. Only the hours come from the steps;
    // the other figures stay as newMovement sets them.
    for (const auto &[trs, horas] : newRows.added) {
        MovementRow m = newMovement(MovementKey{m_date, 1, codigo, trs}, m_transactions.at(trs), e.tipoFunc, QString(),
                                    QStringLiteral("A"));
        m.horas = horas;
        rows.push_back(std::move(m));
    }
    return out;
}

void ClientClockRun::write(const std::vector<ClockWrites> &writes) { writeClockAdjustments(m_company, m_date, writes); }

} // namespace zz::payroll
