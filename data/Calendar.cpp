/*
 * Keeps CALENDARIO one year at a time, working on the rows whose ANO equals a year text.
 * Generation checks its input and computes the whole year in memory, AddDia and WriteCalend taking
 * turns, before a transaction swaps the old rows for the new. Plain deletion uses the same
 * row-by-row helper with its own status text. Month reads go over the year's rows and pick out the
 * month by date.
 */
#include "data/Calendar.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/UpdateErrorPrompt.h"
#include "platform/Format.h"

#include <QSqlQuery>

namespace zz {

const QStringList &weekdayNames()
{
    static const QStringList names{QStringLiteral("DOM"), QStringLiteral("SEG"), QStringLiteral("TER"),
                                   QStringLiteral("QUA"), QStringLiteral("QUI"), QStringLiteral("SEX"),
                                   QStringLiteral("SAB")};
    return names;
}

// indexOf gives -1 for a text not in the list, so adding 1 makes 0 the mark for no match. The
// comparison is exact: "SEG" gives 2, "seg" gives 0.
int weekdayIndex(const QString &name) { return static_cast<int>(weekdayNames().indexOf(name)) + 1; }

bool TesteMes2(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool isValidCalendarYear(const QString &yearText)
{
    if (yearText.size() != 4)
        return false;
    // Only ASCII digits pass, so signs, spaces and digits of other scripts are refused before
    // toInt sees them.
    for (const QChar c : yearText)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return yearText.toInt() >= 1;
}

bool isValidDayType(const QString &text)
{
    return text == QLatin1String("TB") || text == QLatin1String("FS") || text == QLatin1String("FR")
           || text == QLatin1String("FE");
}

CalendarGeneration::CalendarGeneration(int year, int firstWeekday) : m_year(year), m_weekday(firstWeekday) {}

// The day starts at 0, so the first call lands on 1 January. From the last day of a month it moves
// to day 1 of the next: 28 February 2023 becomes 1 March, and 31 December leads to month 13, which
// ends the year.
bool CalendarGeneration::AddDia()
{
    int last = 31;
    switch (m_month) {
    case 4:
    case 6:
    case 9:
    case 11:
        last = 30;
        break;
    case 2:
        last = TesteMes2(m_year) ? 29 : 28;
        break;
    default:
        break;
    }
    if (m_day < last) {
        ++m_day;
    } else {
        m_day = 1;
        ++m_month;
    }
    return m_month <= 12;
}

CalendarDay CalendarGeneration::WriteCalend()
{
    CalendarDay d;
    d.date = QDate(m_year, m_month, m_day);
    d.diaSem = weekdayNames().at(m_weekday - 1);
    d.tipoDia = (m_weekday == 1 || m_weekday == 7) ? QStringLiteral("FS") : QStringLiteral("TB");
    // A Sunday opens a new week, but the first day written is set to week 1 whatever its weekday.
    // With 1 January on a Saturday (7), that day is week 1 and Sunday 2 January is week 2; with it
    // on a Sunday, week 2 starts on 8 January.
    if (m_weekday == 1)
        ++m_week;
    if (!m_firstDone) {
        m_week = 1;
        m_firstDone = true;
    }
    d.semana = m_week;
    m_weekday = m_weekday == 7 ? 1 : m_weekday + 1;
    return d;
}

std::vector<CalendarDay> buildCalendarYear(int year, int firstWeekday)
{
    std::vector<CalendarDay> days;
    days.reserve(366);
    CalendarGeneration g(year, firstWeekday);
    // AddDia has to come first, since day 0 is not a date, and its false stops the loop before a
    // day of month 13 is written.
    while (g.AddDia())
        days.push_back(g.WriteCalend());
    return days;
}

namespace {
// Deletes the year's rows one by one inside the caller's transaction, reporting each.
int deleteYearRows(Database &db, const QString &yearText, const std::function<QString(const QSqlQuery &)> &status,
                   const CalendarProgress &progress)
{
    QSqlQuery rows =
        db.query(QStringLiteral("SELECT DATA, SEMANA FROM CALENDARIO WHERE ANO = ? ORDER BY DATA"), {yearText});
    QList<QVariant> dates;
    QStringList texts;
    while (rows.next()) {
        dates << rows.value(0);
        if (progress)
            texts << status(rows);
    }
    // The dates are all collected and the select is closed before the first delete, so its cursor
    // is not open over rows being removed.
    rows.finish();
    QSqlQuery del = db.prepare(QStringLiteral("DELETE FROM CALENDARIO WHERE DATA = ?"));
    for (qsizetype i = 0; i < dates.size(); ++i) {
        db.run(del, {dates.at(i)});
        if (progress)
            progress(texts.at(i));
    }
    return static_cast<int>(dates.size());
}

QString dateText(const QVariant &stored) { return Format::date(Format::toDateTime(stored).date()); }
} // namespace

int generateCalendarYear(Database &company, const QString &yearText, const QString &firstWeekdayName,
                         const CalendarProgress &progress)
{
    const int weekday = weekdayIndex(firstWeekdayName);
    if (weekday == 0)
        throw CalendarInputError(CalendarInputError::Weekday, kMsgDiaSemanaInvalido);
    if (!isValidCalendarYear(yearText))
        throw CalendarInputError(CalendarInputError::Year, kMsgAnoCalendarioInvalido);
    const std::vector<CalendarDay> days = buildCalendarYear(yearText.toInt(), weekday);

    Transaction t(company);
    deleteYearRows(
        company, yearText,
        [](const QSqlQuery &q) { return QStringLiteral("ELIMINAÇÃO DA DATA : ") + dateText(q.value(0)); }, progress);
    QSqlQuery ins = company.prepare(
        QStringLiteral("INSERT INTO CALENDARIO (DATA, ANO, DIASEM, TIPODIA, SEMANA) VALUES (?, ?, ?, ?, ?)"));
    // One prepared insert is bound again for each day. The progress callback runs inside the open
    // transaction, so an exception from it skips the commit.
    for (const CalendarDay &d : days) {
        company.run(ins, {d.date, yearText, d.diaSem, d.tipoDia, d.semana});
        if (progress)
            progress(QStringLiteral("CRIAÇÃO DA DATA : ") + Format::date(d.date) + QStringLiteral(" SEMANA : ")
                     + QString::number(d.semana));
    }
    t.commit();
    return static_cast<int>(days.size());
}

CalendarMonth calendarMonth(Database &company, const QString &yearText, int month)
{
    CalendarMonth m;
    QSqlQuery q =
        company.query(QStringLiteral("SELECT DATA, TIPODIA FROM CALENDARIO WHERE ANO = ? ORDER BY DATA"), {yearText});
    while (q.next()) {
        // Set before the month filter, so a caller can tell a year with no rows from a year that
        // lacks just this month.
        m.yearHeld = true;
        const QDate d = Format::toDate(q.value(0));
        if (d.month() != month)
            continue;
        m.monthHeld = true;
        if (q.value(1).toString().trimmed() == QLatin1String("TB"))
            m.workingDays << d;
    }
    return m;
}

QList<QDate> calendarWorkingDays(Database &company, const QString &yearText, int month)
{
    return calendarMonth(company, yearText, month).workingDays;
}

int deleteCalendarYear(Database &company, const QString &yearText, const CalendarProgress &progress)
{
    Transaction t(company);
    const int n = deleteYearRows(
        company, yearText,
        [](const QSqlQuery &q) {
            return QStringLiteral("DATA : ") + dateText(q.value(0)) + QLatin1Char(' ') + q.value(1).toString();
        },
        progress);
    t.commit();
    return n;
}

void declareCalendarDataset(Dataset &ds, Database *company, const QString &paramName)
{
    ds.setDatabase(company);
    // Only the parameter's name goes into the text: with "ANO" the condition reads ANO = :ANO.
    ds.setSql(QStringLiteral("SELECT * FROM CALENDARIO WHERE ANO = :%1 ORDER BY DATA").arg(paramName));
    // OLD_DATA is kept apart from DATA so that a row whose date was edited is still found by its
    // former date.
    ds.setUpdateSql(
        UpdateKind::Modify,
        QStringLiteral("UPDATE CALENDARIO SET DATA = :DATA, ANO = :ANO, DIASEM = :DIASEM, TIPODIA = :TIPODIA, "
                       "SEMANA = :SEMANA WHERE DATA = :OLD_DATA"));
    ds.setUpdateSql(UpdateKind::Insert, QStringLiteral("INSERT INTO CALENDARIO (DATA, ANO, DIASEM, TIPODIA, SEMANA) "
                                                       "VALUES (:DATA, :ANO, :DIASEM, :TIPODIA, :SEMANA)"));
    ds.setUpdateSql(UpdateKind::Delete, QStringLiteral("DELETE FROM CALENDARIO WHERE DATA = :OLD_DATA"));
    useUpdateErrorDialog(ds);
    ds.setDisplayLabel(QStringLiteral("DATA"), QStringLiteral("Data"));
    ds.setDisplayLabel(QStringLiteral("DIASEM"), QStringLiteral("Dia"));
    ds.setDisplayLabel(QStringLiteral("TIPODIA"), QStringLiteral("Tipo"));
    ds.setDisplayLabel(QStringLiteral("SEMANA"), QStringLiteral("Sem"));
}

} // namespace zz
