#pragma once

// The reads and statements of the text-export time clock's import: the clock file, the
// head office's employees, and the record of each file imported (so that importing it again
// for the same date is asked about). The import run is payroll/jobs/TextClockImport; the
// line reader and the sums are in payroll/core/TextClockRules.

#include "payroll/core/TextClockRules.h"
#include "platform/ReadLimits.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// The clock file's bytes, counted against `budget`; zz::Error when it is missing or cannot
// be read.
QByteArray readClockFile(const QString &path, ReadBudget &budget);

// The file's lines for the viewer: the first 27 characters of each, up to the end.
QStringList clockFileLines(const QString &path, const ReadLimits &limits = ReadLimits());

// The employees of establishment 1: number -> remuneration type.
QHash<int, QString> headOfficeEmployees(Database &company);

// The import of the file of SHA-256 `sha` for the date, when one was recorded (the record
// table is made when missing).
std::optional<PreviousImport> previousImport(Database &company, const QDate &date, const QString &sha);
// Records the import of the file for the date, in place of an earlier one.
void recordImport(Database &company, const QDate &date, const QString &sha, const QString &user);

} // namespace zz::payroll
