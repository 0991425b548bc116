#pragma once

// The automatic movements of a processing date: every active employee of the ranges gets
// his fixed transactions valid on the date as movements of origin "A" (subsidies scaled by
// his plan's twelfths, meal days less those already recorded), and the two undo commands:
// Anular (the date's receipts go, the movements are freed, on request the automatic ones
// deleted) and Eliminar (the date's unprocessed manual movements deleted). Each employee's
// writes are one unit: an interrupted run leaves every employee either done or untouched,
// and a second run writes only what is missing.

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// The name of the run's lock (data/OperationLock.h): one workstation at a time.
inline const QString kAutoMovementsOperation = QStringLiteral("MOVIMENTOS AUTOMATICOS");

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

// The checks of the request (date against the open month, working days, ranges, the
// clock's collection window and table for a client company); the first failure's
// message, or empty.
QString checkAutoRequest(Database &company, const AutoRequest &request);

// The initial test over the employees of the ranges, before anything is written: each
// needs his situation row of the processing month and no change waiting for approval.
// The first failure's message, or empty.
QString initialTest(Database &company, const AutoRequest &request);

// Processar: the checks, the initial test, then every employee's fixed transactions and,
// for a client company (REL_CLIENTE 1), the clock's adjustments of the same employee. A
// failed check or test stops the run with its message in the report, nothing written. A
// statement the database refuses throws DbError after the employees done before it.
AutoReport runAutomaticMovements(Database &company, const AutoRequest &request);

// Anular: for each employee of the ranges, his receipt of the date and its lines are
// deleted, his automatic movements too when deleteAutomatic, and the rest freed
// (not processed, no receipt).
AutoReport annulMovements(Database &company, const AutoRequest &request, bool deleteAutomatic);

// Eliminar: every manual movement of the date not processed nor on a receipt, of every
// establishment and employee, with its day rows.
AutoReport deleteManualMovements(Database &company, const QDate &date);

} // namespace zz::payroll
