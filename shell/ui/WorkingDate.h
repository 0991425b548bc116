#pragma once

#include <QDate>
#include <QString>

namespace zz {

class Database;
class MainWindow;

// UpdateFuncActual: each employee's activity (FUNC.ACTUAL) and company situation
// (FUNC.SITEMPRESA) become those of its FUNCSITEMPR row of the year and month, in one
// statement; an employee without such a row keeps both.
void UpdateFuncActual(Database &company, const QString &ano, int month);

// setWorkingDate: the working date becomes `date` (DataProc), the working year its
// year (AnoTrabalho); the date panel turns light blue in the current year and red in
// any other; the employees follow the working month. A database error rises.
void setWorkingDate(MainWindow &window, const QDate &date);

// The session start's step: binds the main window's calendar to setWorkingDate (a
// database error on a change is shown) and runs it once on the calendar's date.
void bindWorkingDate(MainWindow &window);

} // namespace zz
