/*
 * Checks that the working date carries through to the session's year, the colour of the date panel
 * and each employee's situation. UpdateFuncActual is tried first on a bare installation, then by
 * way of the calendar of a started window, and both must give the same employees for March 2023.
 * The employees are compared as short texts made by employees(). The session is shared by the
 * whole program, so the window tests read the outcome there after activating.
 */
#include "shell/ui/WorkingDate.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "shell/ui/CompanyAndDateWindow.h"
#include "shell/ui/SystemForm.h"
#include "tests/shell/ShellSession.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Employees (establishment, number, ACTUAL, SITEMPRESA) and their monthly situations.
void addEmployees(zz::Database &db)
{
    // Everyone begins as "S" and 1, values no monthly row uses, so any change shows that a row was
    // applied.
    const QString func =
        QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, ACTUAL, SITEMPRESA) VALUES (?, ?, ?, ?, ?)");
    db.exec(func, {1, 1, QStringLiteral("Ana"), QStringLiteral("S"), 1});
    db.exec(func, {1, 2, QStringLiteral("Rui"), QStringLiteral("S"), 1});
    db.exec(func, {1, 3, QStringLiteral("Eva"), QStringLiteral("S"), 1});
    db.exec(func, {2, 1, QStringLiteral("Luís"), QStringLiteral("S"), 1});
    const QString sit = QStringLiteral(
        "INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) VALUES (?, ?, ?, ?, ?, ?)");
    // March 2023 has rows for 1.1 and 1.2 only. Employee 2.1 shares number 1 with 1.1, so an
    // update matching the number without the establishment would show.
    db.exec(sit, {1, 1, QStringLiteral("2023"), 3, 2, QStringLiteral("N")});
    db.exec(sit, {1, 2, QStringLiteral("2023"), 3, 5, QStringLiteral("D")});
    db.exec(sit, {1, 3, QStringLiteral("2023"), 4, 7, QStringLiteral("N")}); // another month
    db.exec(sit, {2, 1, QStringLiteral("2024"), 3, 9, QStringLiteral("N")}); // another year
}

// One text for each employee: establishment 1, number 2, ACTUAL "D" and SITEMPRESA 5 give
// "1.2:D5". The ORDER BY keeps the lists comparable.
QStringList employees(zz::Database &db)
{
    QStringList out;
    QSqlQuery q =
        db.query(QStringLiteral("SELECT ESTABEL, CODIGO, ACTUAL, SITEMPRESA FROM FUNC ORDER BY ESTABEL, CODIGO"));
    while (q.next())
        out << QStringLiteral("%1.%2:%3%4")
                   .arg(q.value(0).toInt())
                   .arg(q.value(1).toInt())
                   .arg(q.value(2).toString())
                   .arg(q.value(3).toInt());
    return out;
}
} // namespace

TEST(WorkingDate, EmployeesFollowTheirSituationOfTheMonth)
{
    zz::test::Installation inst;
    // No session starts in this test, so nothing else would raise the databases.
    zz::test::raiseToProgramVersion(inst);
    auto db = inst.company();
    addEmployees(*db);
    const QStringList before = employees(*db);

    // A month without situation rows leaves everyone as they were.
    zz::UpdateFuncActual(*db, QStringLiteral("2023"), 5);
    EXPECT_EQ(employees(*db), before);

    zz::UpdateFuncActual(*db, QStringLiteral("2023"), 3);
    EXPECT_EQ(employees(*db), (QStringList{"1.1:N2", "1.2:D5", "1.3:S1", "2.1:S1"}));
    zz::UpdateFuncActual(*db, QStringLiteral("2024"), 3);
    // Updates build on each other: March 2024 has a row for 2.1 alone, and 1.1 and 1.2 keep what
    // March 2023 gave them.
    EXPECT_EQ(employees(*db), (QStringList{"1.1:N2", "1.2:D5", "1.3:S1", "2.1:N9"}));
}

TEST(WorkingDate, CalendarSetsTheWorkingDateYearPanelAndEmployees)
{
    zz::test::ShellSession f;
    // The session row's year and its date's year differ: the start reads the row's year,
    // then the working date makes it the date's.
    const QDate today = QDate::currentDate();
    // Must come before activate(), which reads the row.
    f.inst.general()->exec(QStringLiteral("UPDATE PARAMUTIL SET ANO = '2001'"));
    ASSERT_TRUE(f.window->activate());
    ASSERT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.join(QLatin1Char('|')).toStdString();
    zz::Session &s = zz::session();
    EXPECT_EQ(s.AnoTrabalho, QString::number(today.year()));
    EXPECT_EQ(s.DataProc, QDateTime(today, QTime(0, 0)));
    // PARAMTMP keeps the row's 2001 although the session has moved on to the date's year.
    EXPECT_EQ(f.inst.company()->scalar(QStringLiteral("SELECT ANO FROM PARAMTMP")).toString(), QStringLiteral("2001"));
    QWidget *panel = f.window->component(QStringLiteral("PanelData"));
    EXPECT_EQ(panel->palette().color(QPalette::Window), zz::windowColour());

    // A day of another year: red panel, that year for every form, employees of that month.
    zz::Database &db = *zz::DTDATABASE().SALARIOS;
    // Added after the start, so they still stand at "S" and 1 when the calendar moves.
    addEmployees(db);
    // Selecting a date in code emits the calendar's signal just as a click does, so the window's
    // own handling runs.
    f.window->controls().calendar->setSelectedDate(QDate(2023, 3, 15));
    EXPECT_EQ(s.AnoTrabalho, QStringLiteral("2023"));
    EXPECT_EQ(s.DataProc, QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(employees(db), (QStringList{"1.1:N2", "1.2:D5", "1.3:S1", "2.1:S1"}));

    // "Empresa e Data" keeps showing the session start's date.
    zz::CompanyAndDateWindow form(f.window.get());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Empresa e Data"));
    EXPECT_EQ(form.controls().user->text(), QStringLiteral("DEMO"));
    EXPECT_EQ(form.controls().company->text(), QStringLiteral("Empresa de Demonstração, Lda"));
    // The session stands at 15 March 2023 by now, yet the form shows today.
    EXPECT_EQ(form.controls().date->text(), today.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(form.controls().date->isReadOnly());
    form.close();

    // Back to this year: light blue again.
    f.window->controls().calendar->setSelectedDate(today);
    // The colour follows the year, compared with the current one: 2023 turned the panel red, today
    // turns it back.
    EXPECT_EQ(panel->palette().color(QPalette::Window), zz::windowColour());
    EXPECT_EQ(s.AnoTrabalho, QString::number(today.year()));
}

TEST(WorkingDate, CompanyAndDateRunsFromTheMenu)
{
    zz::test::ShellSession f;
    ASSERT_TRUE(f.window->activate());
    QAction *item = f.window->command(QStringLiteral("AEmpresaeData1"));
    ASSERT_TRUE(item->isEnabled());
    QString shownDate;
    // Queued before the trigger, because the form is modal and trigger() returns only once it is
    // closed; the timer fires inside the form's own event loop.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<zz::CompanyAndDateWindow *>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        // Copied while the form is open, as it may be gone when trigger() returns. Had the form
        // never come up, the text would stay empty and the comparison fail.
        shownDate = form->controls().date->text();
        form->controls().close->click();
    });
    item->trigger();
    EXPECT_EQ(shownDate, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The calendar commands are there too.
    EXPECT_TRUE(f.window->command(QStringLiteral("CAL000"))->isEnabled());
    EXPECT_TRUE(f.window->command(QStringLiteral("CAL001"))->isEnabled());
}
