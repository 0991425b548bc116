#pragma once

// The month's movements (RECMOVIM) and their per-day rows (RECMOVIMDET): the one place
// that writes a movement, whatever brings it in (the entry window, the day register, the
// sheet import, the automatic movements, the time clocks). A movement carries copies of
// its transaction's type and flags and of the employee's remuneration type, because the
// receipt run reads them from the movement: an empty type or flag silently computes 0.
// The values and their rules are in core/MovementRules; here are the statements.

#include "payroll/core/MovementRules.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QSqlQuery;

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

std::optional<TransInfo> readTransaction(Database &company, int codigo);
std::optional<EmployeeInfo> readEmployee(Database &company, int estabel, int codigo);

// The employee checks (employeeRefusal) on the employee and his situation as stored; an
// employee without an establishment given does not exist. `out` receives the employee
// when he exists.
QString checkEmployee(Database &company, std::optional<int> estabel, int codigo, EmployeeInfo *out = nullptr);

// Employees for the look-up dialogs (not dismissed): establishment, number, name,
// remuneration type; by name, the name first.
QList<QStringList> activeEmployeeLookupRows(Database &company, bool byName);
// Transactions for the look-up dialogs: number, designation, type, code. families:
// only those families (empty: all).
QList<QStringList> transactionLookupRows(Database &company, const QStringList &families = {});

// ---- Movements ----------------------------------------------------------------------

std::optional<MovementRow> readMovement(Database &company, const MovementKey &key);
// The employee's movements of the date, by transaction.
QList<MovementRow> employeeMovements(Database &company, const QDate &date, int estabel, int codigo);

// An employee's movements from the first to the second date, by date and transaction;
// none when the second date is before the first.
QList<MovementRow> movementsInRange(Database &company, const QDate &first, const QDate &second, int estabel,
                                    int codigo);

// Inserts a movement whole (a new key); part of the caller's transaction if one is open.
void insertMovement(Database &company, const MovementRow &m);

// New movements inserted in bulk, part of the caller's open transaction: one statement
// prepared on SQLite's handle, one COPY on PostgreSQL. Nothing else may run on the
// connection meanwhile.
void insertMovements(Database &company, const std::vector<MovementRow> &rows);

// An employee: establishment and number.
using EmployeeKey = std::pair<int, int>;

// Run in the write transaction of a run that writes movements for employees it read before that
// transaction began, ahead of its movement writes: holds those of `employees` still stored until
// the commit, so that a colleague's delete or renumbering of one waits for the write (PostgreSQL:
// the employees' table held in SHARE mode, read over the range they span; SQLite: the write lock,
// which holds every other writer off), and answers those no longer stored, whose rows the run
// leaves out and tells the clerk of (kMsgFuncionarioEliminado).
std::set<EmployeeKey> employeesGone(Database &company, const std::set<EmployeeKey> &employees);

// The same insert prepared once, for runs that write many movements.
class MovementInserter
{
public:
    explicit MovementInserter(Database &company);
    ~MovementInserter();
    MovementInserter(const MovementInserter &) = delete;
    MovementInserter &operator=(const MovementInserter &) = delete;
    void insert(const MovementRow &m);

private:
    Database &m_company;
    std::unique_ptr<QSqlQuery> m_insert;
};

// Run first in the caller's transaction by a write of a few movements at a clerk's request:
// a colleague's run that holds the movements (lockMovements) past a few seconds is not waited
// for on PostgreSQL: zz::Error kMsgMovimentosNoutroPosto, the caller's transaction to be rolled
// back. On SQLite the write transaction waits the engine's busy time as any other.
void lockMovementRows(Database &company);

// Stores the entry's movement: a new one as manual of the working year, an existing one
// changed in place keeping its origin, state, month and receipt. The copies of the
// transaction and the employee are taken again on each store. A processed movement is
// refused (zz::Error kMsgNaoPodeAlterar), one deleted at another workstation while this
// store waited for it too (kMsgMovimentoEliminadoNoutroPosto), and the movements held
// elsewhere as lockMovementRows says. Returns the row as stored.
MovementRow storeEntry(Database &company, const MovementKey &key, const EntryValues &v, const QString &workingYear);

// Deletes a movement with its day rows, in one transaction; a processed one is refused
// (zz::Error with its message), and the movements held elsewhere as lockMovementRows says.
// False when there was no such movement.
bool deleteMovement(Database &company, const MovementKey &key);

// ---- Runs that write many movements ---------------------------------------------------

// Every transaction, by number (an import reads them once).
QHash<int, TransInfo> readTransactions(Database &company);

// The movements of a date in one establishment, every origin and state.
QList<MovementRow> dateMovements(Database &company, const QDate &date, int estabel);

// Run first in the caller's transaction: every other writer of the movements waits until it
// ends, so that what the run reads of them holds until it writes. A colleague who holds them
// past a few seconds (data/OperationLock.h): zz::Error kMsgMovimentosNoutroPosto, the caller's
// transaction to be rolled back.
void lockMovements(Database &company);

// The statements of a run that writes many movements, prepared once; part of the
// caller's transaction.
class MovementWriter
{
public:
    explicit MovementWriter(Database &company);
    ~MovementWriter();
    MovementWriter(const MovementWriter &) = delete;
    MovementWriter &operator=(const MovementWriter &) = delete;

    // Adds hours, meal days and social security days to a movement that exists; its
    // other columns stay. False when there is no such movement.
    bool add(const MovementKey &key, double horas, int subAlim, int mapCxaDias);

private:
    struct Statements;
    Database &m_company;
    std::unique_ptr<Statements> m_st;
};

// ---- Day rows -----------------------------------------------------------------------

QList<DayRow> dayRows(Database &company, const MovementKey &key);
// The day rows of every movement of the dates and ranges, by movement, then by day.
QList<std::pair<MovementKey, DayRow>> dayRowsOfRanges(Database &company, const QDate &first, const QDate &second,
                                                      int estabel1, int estabel2, int codigo1, int codigo2);

DaySums daySums(Database &company, const MovementKey &key);

// Writes one day: its row (inserted or overwritten) with the number in the columns of the
// code; the quantity stays unless the code counts quantities. A number of 0 writes nothing and
// returns false.
bool writeDay(Database &company, const MovementKey &key, int dia, const QString &descred, int calculo, double number);
bool deleteDay(Database &company, const MovementKey &key, int dia);

// The day's type in the company calendar of the year ("TB", "FS", ...); nullopt when the
// calendar has no such day.
std::optional<QString> calendarDayType(Database &company, const QDate &day, const QString &workingYear);

// Code 14: every working day ("TB") of the movement's month in the calendar of the year
// gets a row with the day's hours, and a day row of any other day goes, in one transaction;
// the rows' quantities stay. Returns the days written. A year, or a month, that the calendar
// does not hold: zz::Error kMsgSemCalendarioAno or kMsgSemCalendarioMes, nothing changed.
int fillWorkingDays(Database &company, const MovementKey &key, const QString &descred, double hoursPerDay,
                    const QString &workingYear);

} // namespace zz::payroll
