#pragma once

// The automatic movements of a processing date as values: what a run is asked and what
// came of it, which fixed transactions the boxes and the month's situation take, and the
// figures each becomes (subsidies scaled by the plan's twelfths, meal days less those
// already recorded).

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace zz::payroll {

// The name of the run's lock (data/OperationLock.h): one workstation at a time.
inline const QString kAutoMovementsOperation = QStringLiteral("MOVIMENTOS AUTOMATICOS");
// The name of the lock an import of movements holds beside the run's while it writes: a run
// refused its own lock tells from it who holds that.
inline const QString kMovementsImportOperation = QStringLiteral("IMPORTACAO MOVIMENTOS");

struct AutoRequest
{
    QDate date; // processing date
    int workingDays = 22;
    int estabelFrom = 0;
    int estabelTo = 0;
    int codigoFrom = 0;
    int codigoTo = 0;
    bool ordenados = true; // "Ordenados?"
    bool ferias = false;   // "Subsídio Férias?"
    bool natal = false;    // "Subsídio Natal?"
    QString workingYear;   // the session's working year
    QDate workingDate;     // the session's working date
    int batchSize = 2000;  // employees per database transaction
    // Called inside an employee's unit once his rows are made (a batch's rows are written
    // together); what it throws undoes that employee alone and ends the run, the employees
    // before him kept (tests inject failures here).
    std::function<void(int estabel, int codigo)> afterEmployee;
    // The step under way as the status bar names it ("Fase de Teste Inicial", "Leitura
    // Transacções Fixas", "Leitura Subs.Alimentação", "Leitura Transacções Relógio ..."),
    // told when it changes; a run that stops leaves the step that failed as the last told.
    std::function<void(const QString &step)> step;
};

struct PassedOver
{
    int estabel = 0;
    int codigo = 0;
    QString reason;
};

struct AutoReport
{
    int written = 0;         // movements inserted (Processar)
    int deleted = 0;         // movements deleted (Anular, Eliminar)
    int receiptsDeleted = 0; // receipts deleted (Anular)
    int employees = 0;       // employees handled
    int clockEmployees = 0;  // employees adjusted by the client's clock
    int clockChanged = 0;    // movements the clock's steps changed or deleted
    QList<PassedOver> passedOver;
    QStringList messages; // what the user is told, in order
    bool stopped = false; // a check failed: nothing of the run was written
};

// What a run did, said to the clerk at its end (and written to the log): "12 movimentos
// criados para 5 funcionários; 2 funcionários passados à frente: 3 (sem situação), ...".
enum class AutoRun { Process, Annul, DeleteManual };
QString autoReportSummary(const AutoReport &report, AutoRun run);

inline const QString kMsgDataDiferente = QStringLiteral("Data de Processamento Diferente da data de Menu");
inline const QString kMsgConfirmaAnular = QStringLiteral("Deseja Anular Movimentos Automáticos !!! Confirma ?");
inline const QString kMsgConfirmaEliminar = QStringLiteral("Deseja Anular todos os Movimentos !!! Confirma ?");

// An employee's fixed transaction (FUNCFIXAS) as the run takes it.
struct AutoFixed
{
    int trsnro = 0;
    double horas = 0;
    double dias = 0;
    double perc = 0;
    double qtd = 0;
    double valor = 0;
    double valEquip = 0;
    QDate datIni; // invalid: no limit
    QDate datFim;
};

// The fixed transaction is valid on the date.
bool validOn(const AutoFixed &f, const QDate &date);

// The twelfths of the subsidy plan's period processed on the date, holiday and Christmas;
// nullopt when no period has the date.
struct AutoPlan
{
    std::optional<int> ferias;
    std::optional<int> natal;
};

// What decides whether the boxes take a transaction.
struct AutoSelection
{
    bool f = false, n = false, o = false; // the boxes: holiday, Christmas, salaries
    bool inactive = false;                // the month's situation is "N"
    QString family;                       // the transaction's AGRUPATRANS
    int codigo = 0;                       // the transaction
    int subFerias = 0;                    // the parameters' subsidy transactions
    int subNatal = 0;
};
bool selected(const AutoSelection &c);

// How a subsidy is paid: of the box's family, scaled by its twelfths (24: whole).
struct AutoSubsidy
{
    bool holiday = false;
    bool christmas = false;
    int twelfths = 0;
};
// nullopt: the plan has no period on the date for the parameters' subsidy transaction, which
// is then passed over.
std::optional<AutoSubsidy> subsidyOf(const AutoSelection &c, const AutoPlan &plan);

// The meal days already recorded on the date by the employee's movements.
int mealDaysTaken(const std::map<int, int> &subAlimByTrs);

// What the figures need of the transaction.
struct AutoTransaction
{
    int calculo = 0;
    double valFixo = 0;
    double perc = 0;
};

struct AutoValues
{
    double valor = 0;
    double perc = 0;
    double dias = 0;
};
// The movement's value, percentage and days from the fixed transaction by its calculation.
AutoValues automaticValues(const AutoFixed &fixed, const AutoTransaction &trans, const AutoSubsidy &subsidy,
                           int workingDays, int mealDays);

} // namespace zz::payroll
