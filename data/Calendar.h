#pragma once

#include "platform/Error.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace zz {

class Database;
class Dataset;

// The company calendar CALENDARIO: one row per day of a year with its weekday name,
// its day type ("TB" working day, "FS" weekend, "FR" holiday, "FE" vacation) and its
// week number. Generation builds a year from the weekday the user gives for 1 January.

inline const QString kMsgDiaSemanaInvalido = QStringLiteral("DIA DE SEMANA INVÁLIDO");
inline const QString kMsgAnoCalendarioInvalido = QStringLiteral("ANO INVÁLIDO");
inline const QString kMsgDigiteTipoDia = QStringLiteral("DIGITE [TB];[FS];[FR];[FE]");
inline const QString kMsgConfirmaEliminacaoCalendario = QStringLiteral("ELIMINAÇÃO CALENDÁRIO !!! Confirma ?");

// "DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SAB": Sunday to Saturday.
const QStringList &weekdayNames();
// 1 (Sunday) to 7 (Saturday); 0 for any other text.
int weekdayIndex(const QString &name);
// Gregorian leap year.
bool TesteMes2(int year);
// A year text that makes valid dates: four digits, year 1 or later.
bool isValidCalendarYear(const QString &yearText);
// "TB", "FS", "FR" or "FE".
bool isValidDayType(const QString &text);

// Bad input to the generation; nothing has been changed.
class CalendarInputError : public Error
{
public:
    enum Field { Weekday, Year };
    CalendarInputError(Field field, const QString &message) : Error(message), m_field(field) {}
    Field field() const { return m_field; }

private:
    Field m_field;
};

struct CalendarDay
{
    QDate date;
    QString diaSem;  // weekday name
    QString tipoDia; // "FS" on Saturday and Sunday, else "TB"
    int semana = 0;  // week number from 1; each Sunday opens the next week
};

// The generation steps: the month, day, weekday index, week number and first-day flag
// of the year being built.
class CalendarGeneration
{
public:
    // firstWeekday: 1 (Sunday) to 7, the weekday of 1 January.
    CalendarGeneration(int year, int firstWeekday);

    // Advances to the next day; false once the year is over (the month passed 12).
    bool AddDia();
    // The current day as it is written; then advances the weekday index.
    CalendarDay WriteCalend();

private:
    int m_year;
    int m_month = 1;
    int m_day = 0;
    int m_weekday;
    int m_week = 0;
    bool m_firstDone = false;
};

// Every day of a year from the weekday of 1 January.
std::vector<CalendarDay> buildCalendarYear(int year, int firstWeekday);

// The status-bar texts of the generation and the deletion, one per day.
using CalendarProgress = std::function<void(const QString &status)>;

// Replaces the days of the year in one transaction: the rows of the year are deleted
// and every day of the year is inserted. Throws CalendarInputError for a weekday
// name or a year text that is not valid, before anything is changed; a database
// error rolls everything back. Returns the number of days written.
int generateCalendarYear(Database &company, const QString &yearText, const QString &firstWeekdayName,
                         const CalendarProgress &progress = {});
// A month in the calendar of a year: whether the calendar holds the year and the month at
// all, and the month's working days ("TB"), weekdays it does not mark as holidays or
// vacation, in date order.
struct CalendarMonth
{
    bool yearHeld = false;
    bool monthHeld = false;
    QList<QDate> workingDays;
};
CalendarMonth calendarMonth(Database &company, const QString &yearText, int month);
// calendarMonth's working days: empty when the year or the month has no calendar.
QList<QDate> calendarWorkingDays(Database &company, const QString &yearText, int month);

// Deletes the days of the year (the rows whose ANO is the year text) in one
// transaction; returns how many were deleted.
int deleteCalendarYear(Database &company, const QString &yearText, const CalendarProgress &progress = {});

// The forms' dataset of a year's days: "SELECT * FROM CALENDARIO WHERE ANO = :<param>
// ORDER BY DATA", written by DATA with all five columns, refused rows to the shared
// update-error dialog, grid titles "Data", "Dia", "Tipo", "Sem".
void declareCalendarDataset(Dataset &ds, Database *company, const QString &paramName);

} // namespace zz
