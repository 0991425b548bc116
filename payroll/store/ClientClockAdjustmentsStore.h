#pragma once

// The client time-clock adjustments: for a company whose attendance is kept by the client's
// own clock (PARGER.REL_CLIENTE 1), each justification the clock recorded in the month's
// collection window becomes a movement of its transaction, and the absences then reduce or
// remove the special meal allowance, the two production premiums and the days of the
// day-based allowances. The clock's table VESKOR.JUSTIFICACOES is only read.
//
// The automatic-movements run drives these steps employee by employee, inside the same
// unit as the employee's fixed transactions. What the steps did to each movement is
// recorded for the date (table AJUSTESRELOGIO): the next run takes it back before applying
// the steps again, so every run leaves the figures the clock's data gives as it stands,
// however often it runs, and an absence is never taken twice.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

struct TransInfo;

inline const QString kMsgJanelaRelogio = QStringLiteral("Limite de Datas da recolha do Relógio, Inválida");
inline const QString kMsgSemRelogio =
    QStringLiteral("Justificações do Relógio Inacessíveis (VESKOR.JUSTIFICACOES): nada foi processado");
inline const QString kClockRecordTable = QStringLiteral("AJUSTESRELOGIO");

// What the general parameters say of the client clock, for one month.
struct ClientClockParameters
{
    int relCliente = 0; // above 0: window and justifications shown; 1: the steps run
    QDate windowFirst;  // RELP_DATAmm1, RELP_DATAmm2: invalid when not set
    QDate windowLast;
    int tEspSubsAlim = 0;    // special meal allowance
    int tPremProd = 0;       // production premium
    int tPremProdQualid = 0; // production-quality premium

    bool windowValid() const { return windowFirst.isValid() && windowLast.isValid() && windowLast >= windowFirst; }
};

// The working year's row for the month of `date`; nullopt without the row.
std::optional<ClientClockParameters> readClockParameters(Database &company, const QString &workingYear, const QDate &date);

// The window's check when REL_CLIENTE is above 0: its message, or empty.
QString checkCollectionWindow(const ClientClockParameters &p);

// True when the company connection reaches the clock's justifications table.
bool clockReachable(Database &company);

// Hours of one justification: two decimals first, then up to the next half hour.
double justifiedHours(double minutes);

// One row of the justifications grid.
struct JustificationRow
{
    int funcionario = 0;
    QString sigla;
    QString justificacao;
    QDate dia;
    double horas = 0;       // minutes / 60
    int horasNocturnas = 0; // whole hours of the night minutes
    double minutes = 0;
};

// The justifications of the employee numbers and the window, by employee and day, each
// with the initials of the employee of that number in establishment 1. Empty when the
// clock is not reachable.
QList<JustificationRow> readJustifications(Database &company, int codigoFrom, int codigoTo, const QDate &first,
                                           const QDate &last);

// What one employee's adjustments did.
struct ClientResult
{
    int inserted = 0;
    int updated = 0;
    int deleted = 0;
    QStringList messages;
};

struct MovementRow;

// What the steps write for one employee besides his new movements, kept until his batch is
// written (ClientClockRun::write).
struct ClockWrites
{
    struct Change
    {
        int trsnro = 0;
        double horas = 0, valor = 0, dias = 0;
    };
    struct Record
    {
        int trsnro = 0;
        bool created = false;
        double horas = 0, valor = 0, dias = 0;   // added, taken off, taken off
        double horasFim = 0, valorFim = 0, diasFim = 0;
    };
    int codigo = 0;
    bool forget = false;            // his earlier records go first
    std::vector<Change> changed;    // movements already stored whose figures change
    std::vector<int> deleted;       // movements already stored that go, with their day rows
    std::vector<int> daysOnly;      // new movements the steps drop: only day rows under their key go
    std::vector<Record> records;
};

// The six steps over a run's employees. load() reads once what the run needs, before
// anything is written; the run then calls adjust() for each number of employees(), in
// order, with that employee's new fixed movements, and writes a batch of employees
// together (write() and the movements), each employee's writes one unit.
class ClientClockRun
{
public:
    ClientClockRun(Database &company, const ClientClockParameters &p, const QDate &date, int codigoFrom, int codigoTo,
                   const std::unordered_map<int, TransInfo> &transactions);
    ~ClientClockRun();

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
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Creates the record table when missing.
void ensureClockRecordTable(Database &company);

// The statement that forgets what the clock did to the movements about to be deleted:
// those RECMOVIM M for which `movementCondition` (on M, with its own parameters) holds.
// Run before the delete, when the record table exists.
QString forgetClockAdjustmentsSql(const QString &movementCondition);

} // namespace zz::payroll
