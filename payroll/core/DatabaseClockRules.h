#pragma once

// The database time clock as values: what an import is asked and what came of it, the
// reading of the clock's columns, and the sums phase 1 makes per employee and transaction
// and phase 2 turns into a movement's hours.

#include "payroll/core/TextClockRules.h"
#include "platform/ReadLimits.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <map>
#include <utility>

namespace zz::payroll {

// One row of QARN as the import takes it.
struct ClockSourceRow
{
    int codigo = 0;
    // The whole numbers as the clock holds them, whatever their size: checked against what
    // their columns and a movement take before anything is made of them.
    double departamento = 0;
    std::array<double, 7> extra{}; // E1..E7, minutes
    QDate dia;
    QString justificacao;         // as stored, trimmed
    double justificadoNormal = 0; // minutes
    double justificadoNoturno = 0;
    double aJustificar = 0;
    QString unreadable; // a column that held no number: what and where
};

// A whole number from a clock column, of any size: null is 0; text must be digits.
bool clockWholeNumber(const QVariant &v, double &out);
// A number from a clock column: null is 0.
bool clockNumber(const QVariant &v, double &out);

struct DatabaseClockRequest
{
    int company = 0; // EmpNroActual
    int codigoFrom = 0;
    int codigoTo = 0;
    QDate date; // processing date
    QString workingYear;
    int openMonth = 0;
    ReadLimits limits;
    // phase 1 or 2, and its percentage.
    std::function<void(int phase, int percent)> progress;
};

struct DatabaseClockResult
{
    int sourceRows = 0;         // rows read
    int workRows = 0;           // SALRELOGIO rows written
    int created = 0;            // movements written
    int leftExisting = 0;       // work rows whose movement was already there
    QList<ClockNotice> refused; // source rows passed over (line: the row's place in the read)
};

// What the import needs of a transaction.
struct ClockTransaction
{
    QString tipo;
    int calculo = 0;
    double perc = 0;
    QString agrupaTrans;
};

// One work row (SALRELOGIO) as phase 1 adds it up.
struct ClockWorkRow
{
    int departamento = 0;
    double extras = 0;
    double perc = 0;
    double justificadoNormal = 0;
    double aJustificar = 0;
    double justificadoNocturno = 0;
};
// By employee and transaction.
using ClockWork = std::map<std::pair<int, int>, ClockWorkRow>;

// Phase 1 for one source row: its overtime columns (E1..E7 paid by `extraTransactions`)
// and its justification added to `work`; what cannot be taken is told to `refuse` with
// the employee's number. `employees` are the head office's numbers.
void addClockSourceRow(const ClockSourceRow &row, const QHash<int, QString> &employees,
                       const std::array<int, 7> &extraTransactions, const QHash<int, ClockTransaction> &transactions,
                       ClockWork &work, const std::function<void(int codigo, const QString &message)> &refuse);

// Phase 2: the hours and percentage of the movement a work row becomes.
struct ClockMovementFigures
{
    double horas = 0;
    double perc = 0;
};
ClockMovementFigures clockMovementFigures(const ClockTransaction &t, const ClockWorkRow &w);

} // namespace zz::payroll
