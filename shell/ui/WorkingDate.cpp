/*
 * Carries a change of working date through the session, the date panel and the employees' table,
 * in that order. bindWorkingDate connects the calendar and then makes the first call itself; later
 * selections reach setWorkingDate through the connected lambda.
 */
#include "shell/ui/WorkingDate.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "platform/Messages.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/SystemForm.h"

#include <QCalendarWidget>

namespace zz {

void UpdateFuncActual(Database &company, const QString &ano, int month)
{
    const QString sql = company.dialect().updateFrom(
        QStringLiteral("FUNC"), QStringLiteral("ACTUAL = FSIT.ACTUAL, SITEMPRESA = FSIT.SITEMPR"),
        QStringLiteral("FUNCSITEMPR FSIT"),
        QStringLiteral("FSIT.ESTABEL = FUNC.ESTABEL AND FSIT.CODIGO = FUNC.CODIGO AND FSIT.ANO = ? AND FSIT.MES = ?"));
    Transaction t(company);
    // The values fill the question marks by position, so the year must stay before the month.
    company.exec(sql, {ano, month});
    t.commit();
}

void setWorkingDate(MainWindow &window, const QDate &date)
{
    Session &s = session();
    s.DataProc = QDateTime(date, QTime(0, 0));
    // Padded to four digits because this text is also what ANO is matched against in
    // UpdateFuncActual.
    s.AnoTrabalho = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));

    if (QWidget *panel = window.component(QStringLiteral("PanelData"))) {
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, date.year() == QDate::currentDate().year() ? windowColour() : QColor(Qt::red));
        panel->setPalette(p);
        // A plain child widget does not paint its palette's Window colour unless it fills its
        // background.
        panel->setAutoFillBackground(true);
    }
    // Runs last, so a database error leaves the session and the panel already on the new date.
    UpdateFuncActual(*DTDATABASE().SALARIOS, s.AnoTrabalho, date.month());
}

void bindWorkingDate(MainWindow &window)
{
    QCalendarWidget *calendar = window.controls().calendar;
    // One binding per window, however many sessions it sees.
    static const char *kBound = "zzWorkingDateBound";
    // The mark lives on the calendar itself; a second connection would run the whole update twice
    // for each change.
    if (!calendar->property(kBound).toBool()) {
        calendar->setProperty(kBound, true);
        QObject::connect(calendar, &QCalendarWidget::selectionChanged, &window, [&window, calendar] {
            // The connection outlives a session, so a date picked while there are no data modules
            // is ignored.
            if (!DataModules::current())
                return;
            try {
                setWorkingDate(window, calendar->selectedDate());
            } catch (const Error &e) {
                Messages::error(e.message());
            }
        });
    }
    // Outside the lambda's catch: an error in this first run rises to the caller.
    setWorkingDate(window, calendar->selectedDate());
}

} // namespace zz
