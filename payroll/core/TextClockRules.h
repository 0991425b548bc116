#pragma once

// The text-export time clock as values: each line gives an employee of establishment 1, a
// transaction and a number of hours, added to the manual movements of the processing date
// (hours, meal days and social security days accumulate over the lines of one key). What
// an import is asked and what came of it, the reading of a line and the sums of a key.

#include "payroll/core/RefusedRows.h"
#include "platform/ReadLimits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace zz::payroll {

inline const QString kMsgFaltasEmHoras = QStringLiteral("As Faltas deverão ser contabilizadas em Horas Func.Nº : ");
inline const QString kMsgTransaccaoInex = QStringLiteral("Transacção Inex., Func Nº : ");
inline const QString kMsgFuncionarioInexistente = QStringLiteral("Funcionário Inexistente : ");
// A movement the import was to add to and found no longer there: nothing is imported.
inline const QString kMsgMovimentoDesapareceu =
    QStringLiteral("O movimento do Func.Nº %1, transacção %2, deixou de existir durante a importação: "
                   "não foi importada nenhuma linha");

// One line as read. Blank: the employee field is empty, which ends the file.
struct ClockLine
{
    enum Kind { Fields, Blank, Unreadable };
    Kind kind = Fields;
    int codigo = 0;   // positions 1-8
    int trsnro = 0;   // positions 18-20
    double horas = 0; // positions 21-25 and the tenths at 27
    QString message;  // Unreadable: why
};
// Reads the 27 positions of a line (its bytes, without the line end).
ClockLine readClockLine(QByteArrayView line);

// A line of the file (or a row of the clock's database) that an import passed over.
using ClockNotice = RefusedRow;

// A file imported before for the same date.
struct PreviousImport
{
    QDateTime when;
    QString user;
    bool operator==(const PreviousImport &) const = default;
};

struct TextClockRequest
{
    QString path;        // the file, as it lies on this machine
    QDate date;          // processing date
    QString workingYear; // the session's working year
    int openMonth = 0;   // PARGER.ULTMES of the working year
    QString user;        // who imports
    ReadLimits limits;
    // Asked when the same file was imported for the date before; false: nothing is done.
    std::function<bool(const PreviousImport &)> importAgain;
    // Told of each line as it is read, with its employee field (positions 1-8); not of the
    // lines whose employee is 0, which are passed over.
    std::function<void(int line, QByteArrayView employeeField)> reading;
};

struct TextClockResult
{
    int lines = 0;              // lines read up to the end or the first blank line
    int created = 0;            // movements written
    int addedTo = 0;            // movements that existed and were added to
    int ignored = 0;            // lines with employee or transaction 0
    QList<ClockNotice> refused; // lines passed over, in file order
    bool cancelled = false;     // the repeated import was not confirmed: nothing written
    bool written() const { return !cancelled; }
};

// The question asked before a file is imported again for a date.
QString importAgainQuestion(const PreviousImport &previous);

// What an import did, for the clerk and the log: lines read, movements created and added
// to, lines passed over.
QString textClockSummary(const TextClockResult &result);

// An absence (transaction type "D" or "E") is taken from the clock only when its
// calculation counts it in hours.
bool clockAbsenceInHours(int calculo);

// Overtime from a clock: an earning paid as hours x hourly wage x percentage (calculation
// 16). Its movement carries the transaction's percentage, without which the hours pay nothing.
bool clockOvertime(const QString &tipo, int calculo);

// What the lines of one employee and transaction add up to.
struct ClockSum
{
    double horas = 0;
    int subAlim = 0;
    int mapCxaDias = 0;

    // A line's hours: a meal day when the transaction gives one and hours were worked,
    // social security days for an absence (one up to 8 hours, a day each 8 above).
    void add(double lineHours, bool mealAllowance, bool absence);
};

} // namespace zz::payroll
