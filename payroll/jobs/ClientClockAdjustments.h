#pragma once

// The client time-clock adjustments of an automatic-movements run: for a company whose
// attendance is kept by the client's own clock (PARGER.REL_CLIENTE 1), the run drives the
// steps employee by employee, inside the same unit as the employee's fixed transactions.
// What the steps did to each movement is recorded for the date: the next run takes it back
// before applying the steps again, so every run leaves the figures the clock's data gives
// as it stands, however often it runs, and an absence is never taken twice.

#include "payroll/core/ClientClockRules.h"
#include "payroll/store/ClientClockAdjustmentsStore.h"

#include <QDate>

#include <map>
#include <unordered_map>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

struct TransInfo;
struct MovementRow;

// The six steps over a run's employees. load() reads once what the run needs, before
// anything is written; the run then calls adjust() for each number of employees(), in
// order, with that employee's new fixed movements, and writes a batch of employees
// together (write() and the movements), each employee's writes one unit.
class ClientClockRun
{
public:
    ClientClockRun(Database &company, const ClientClockParameters &p, const QDate &date, int codigoFrom, int codigoTo,
                   const std::unordered_map<int, TransInfo> &transactions);

    // Reads the justifications, the establishment-1 employees, situations, their movements
    // of the date and the records of earlier runs; creates the record table if missing.
    void load();

    // The check made before anything is written: every justification the steps would turn
    // into a movement has a whole-number code of an existing transaction. Its message, or
    // empty.
    QString initialTest() const;

    // Employee numbers (of establishment 1) with justifications in the window or adjusted
    // before on the date, in order.
    std::vector<int> employees() const;
    // The employee's date movements are processed or on a receipt: nothing is touched.
    bool locked(int codigo) const;

    // Steps 1 to 6 for employee (1, codigo) on his movements of the date as the clerk left
    // them and his new fixed ones, rows[from..] (not written yet), then his record.
    // inFuncProc: he is one of the run's active employees (the days of step 5 apply only to
    // them). rows[from..] become the movements to insert (figures changed, dropped ones gone,
    // the steps' new ones added); `writes` gets the rest. Writes nothing.
    ClientResult adjust(int codigo, bool inFuncProc, std::vector<MovementRow> &rows, std::size_t from,
                        ClockWrites &writes);

    // What adjust() gave for some employees, written in bulk inside the caller's open
    // transaction (before or after their movements are inserted: the keys differ).
    void write(const std::vector<ClockWrites> &writes);

private:
    Database &m_company;
    ClientClockParameters m_parameters;
    QDate m_date;
    int m_codigoFrom = 0;
    int m_codigoTo = 0;
    const std::unordered_map<int, TransInfo> &m_transactions;
    ClockStepTransactions m_steps; // what the steps need of each transaction
    std::map<int, ClockEmployee> m_employees;
};

} // namespace zz::payroll
