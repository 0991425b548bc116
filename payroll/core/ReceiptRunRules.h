#pragma once

// The receipt run's rules on values: the checks of its inputs, the working days of a
// month and the end-of-run report as text.

#include "payroll/core/ReceiptModel.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zz::payroll {

// The checks of the run's inputs, each the message as the system words it, or empty
// when the value is good.
QString checkProcessingDate(const QDate &date, const QString &workingYear, int openMonth);
QString checkWorkingDays(int days);
QString checkEstablishmentRange(int first, int last);
QString checkEmployeeRange(int first, int last);

// The working days of the date's month in the year's parameters.
int workingDaysOf(const YearParameters &p, const QDate &date);

// A receipt the run had read open, closed or annulled at another workstation before the
// run wrote it.
QString receiptGoneMessage(int recnro);

// The end-of-run report as text, one receipt or movement a line.
QStringList reportLines(const RunReport &report);
// The warnings about receipts that were closed all the same, one a line.
QStringList warningLines(const RunReport &report);

} // namespace zz::payroll
