#pragma once

// The client time-clock adjustments as values: for a company whose attendance is kept by
// the client's own clock (PARGER.REL_CLIENTE 1), each justification the clock recorded in
// the month's collection window becomes a movement of its transaction, and the absences
// then reduce or remove the special meal allowance, the two production premiums and the
// days of the day-based allowances. What an earlier run did to a movement is taken back
// first, so every run leaves the figures the clock's data gives as it stands.

#include "platform/Amount.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zz::payroll {

inline const QString kMsgJanelaRelogio = QStringLiteral("Limite de Datas da recolha do Relógio, Inválida");
inline const QString kMsgSemRelogio =
    QStringLiteral("Justificações do Relógio Inacessíveis (VESKOR.JUSTIFICACOES): nada foi processado");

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

// The window's check when REL_CLIENTE is above 0: its message, or empty.
QString checkCollectionWindow(const ClientClockParameters &p);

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

// What one employee's adjustments did.
struct ClientResult
{
    int inserted = 0;
    int updated = 0;
    int deleted = 0;
    QStringList messages;
};

// What the steps write for one employee besides his new movements, kept until his batch is
// written.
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
        double horas = 0, valor = 0, dias = 0; // added, taken off, taken off
        double horasFim = 0, valorFim = 0, diasFim = 0;
    };
    int codigo = 0;
    bool forget = false;         // his earlier records go first
    std::vector<Change> changed; // movements already stored whose figures change
    std::vector<int> deleted;    // movements already stored that go, with their day rows
    std::vector<int> daysOnly;   // new movements the steps drop: only day rows under their key go
    std::vector<Record> records;
};

// What the steps look at and change in one movement: the value in money, hours and days
// as quantities.
struct ClockFigures
{
    int calculo = 0;
    double horas = 0;
    Money::Amount valor = 0;
    double dias = 0;
};
// A movement's figures as stored or as given to the run.
ClockFigures clockFiguresOf(int calculo, double horas, double valor, double dias);

// What an earlier run did to one movement, and the figures it left it with.
struct ClockRecorded
{
    bool created = false;
    double horas = 0;        // added
    Money::Amount valor = 0; // taken off
    double dias = 0;         // taken off
    ClockFigures left;
};

// One employee of establishment 1 as the steps see him.
struct ClockEmployee
{
    bool exists = false; // FUNC (1, number)
    QString tipoFunc;
    std::optional<QString> situation; // FUNCSITEMPR.ACTUAL of the month
    bool locked = false;              // a movement of the date processed or on a receipt
    std::vector<JustificationRow> rows;
    std::map<int, ClockFigures> movements; // his movements of the date, as stored
    std::map<int, ClockRecorded> records;  // what earlier runs did to them
};

// What the steps need of a transaction.
struct ClockStepTransaction
{
    int calculo = 0;
    QString agrupaTrans;
};
using ClockStepTransactions = std::unordered_map<int, ClockStepTransaction>;

// The check made before anything is written: every justification the steps would turn
// into a movement has a whole-number code of an existing transaction. Its message, or
// empty.
QString clockInitialTest(const std::map<int, ClockEmployee> &employees, const ClockStepTransactions &transactions);

// What the steps do to one employee's new movements (those not stored yet) and which
// movements they add; the rest goes to ClockWrites.
struct ClockNewRows
{
    std::vector<std::pair<int, ClockFigures>> changed; // new movement -> its figures now
    std::vector<int> dropped;                          // new movements the steps drop
    std::vector<std::pair<int, double>> added;         // transaction -> hours, in order
};

// Steps 1 to 6 for employee (1, codigo) on his movements of the date as the clerk left
// them and his new fixed ones (`fresh`, by transaction), then his record. inFuncProc: he
// is one of the run's active employees (the days of step 5 apply only to them).
ClientResult adjustClockFigures(int codigo, const ClockEmployee &e, bool inFuncProc, const ClientClockParameters &p,
                                const std::map<int, ClockFigures> &fresh, const ClockStepTransactions &transactions,
                                ClockNewRows &newRows, ClockWrites &writes);

} // namespace zz::payroll
