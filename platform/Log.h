#pragma once

#include <QLoggingCategory>
#include <QString>

// One logging category per library. What a supporter needs afterwards goes to them:
// every database error with its statement and native code, every batch operation's
// start, end and counts, every outside file refused. Never a secret, never a row's values.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)  // zz.platform
Q_DECLARE_LOGGING_CATEGORY(lcData)      // zz.data
Q_DECLARE_LOGGING_CATEGORY(lcShell)     // zz.shell
Q_DECLARE_LOGGING_CATEGORY(lcTables)    // zz.tables
Q_DECLARE_LOGGING_CATEGORY(lcEmployees) // zz.employees
Q_DECLARE_LOGGING_CATEGORY(lcPayroll)   // zz.payroll
Q_DECLARE_LOGGING_CATEGORY(lcLegalmaps) // zz.legalmaps
Q_DECLARE_LOGGING_CATEGORY(lcPayments)  // zz.payments
Q_DECLARE_LOGGING_CATEGORY(lcReports)   // zz.reports
Q_DECLARE_LOGGING_CATEGORY(lcUseradmin) // zz.useradmin

namespace zz {

// The program's log file: "<program>.log" in the user's data folder
// (~/.local/share/Velquarisen, or under $XDG_DATA_HOME).
QString logFilePath(const QString &program);

// Sends every message of the program (info and above) to its log file, readable by the
// user only. A file over `rotateBytes` moves to ".1" (the older ones to ".2", ".3") before
// a line is added. Messages still reach the console as before.
void startLog(const QString &program, qint64 rotateBytes = 2 * 1024 * 1024);
// Back to Qt's own handling (tests).
void stopLog();

} // namespace zz
