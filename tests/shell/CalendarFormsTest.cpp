#include "data/Calendar.h"
#include "data/Session.h"
#include "platform/Messages.h"
#include "shell/ui/CalendarMaintenanceWindow.h"
#include "shell/ui/CalendarRecordWindow.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using zz::test::Installation;

namespace {
// Shows a form as the active window, so focus moves send their events.
void showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// The user moves the focus to a control (Tab, a click).
void focusOn(QWidget *w) { w->setFocus(Qt::TabFocusReason); }

QString tipoDia(zz::Database &db, const QDate &d)
{
    return db.scalar(QStringLiteral("SELECT TIPODIA FROM CALENDARIO WHERE DATA = ?"), {d}).toString();
}

// The texts a label shows on the screen, as each paint finds them.
class PaintedTexts : public QObject
{
public:
    explicit PaintedTexts(QLabel *label) : m_label(label) { label->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && event->type() == QEvent::Paint
            && (texts.isEmpty() || texts.constLast() != m_label->text()))
            texts << m_label->text();
        return false;
    }
    QStringList texts;

private:
    QLabel *m_label;
};

struct CalendarFixture
{
    CalendarFixture() : db(inst.company()) { zz::session().AnoTrabalho = QStringLiteral("2024"); }
    Installation inst;
    std::unique_ptr<zz::Database> db;
    zz::MessageRecorder messages;
};
} // namespace

TEST(CalendarForms, CreationFormGeneratesAndDeletesTheYearOnTheScreen)
{
    CalendarFixture f;
    zz::CalendarRecordWindow form(*f.db);
    showActive(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Criação do Calendário"));
    EXPECT_EQ(form.controls().year->text(), QStringLiteral("2024"));
    EXPECT_EQ(form.controls().firstWeekday->currentText(), QStringLiteral("DOM"));
    EXPECT_EQ(form.controls().grid->model()->rowCount(), 0);

    // A weekday that is not in the list changes nothing and goes back to the field.
    form.controls().firstWeekday->setCurrentText(QStringLiteral("SEGUNDA"));
    form.controls().generate->click();
    EXPECT_EQ(f.messages.shown, QStringList{zz::kMsgDiaSemanaInvalido});
    EXPECT_EQ(f.messages.beeps, 1);
    EXPECT_EQ(QApplication::focusWidget(), form.controls().firstWeekday);
    EXPECT_EQ(f.db->scalar(QStringLiteral("SELECT count(*) FROM CALENDARIO")).toInt(), 0);

    form.controls().firstWeekday->setCurrentText(QStringLiteral("SEG"));
    PaintedTexts painted(form.controls().statusPanel);
    form.controls().generate->click();
    EXPECT_EQ(form.controls().grid->model()->rowCount(), 366);
    // The status was on the screen day by day while the year was written.
    EXPECT_EQ(painted.texts.filter(QStringLiteral("CRIAÇÃO DA DATA : ")).size(), 366);
    EXPECT_TRUE(painted.texts.contains(QStringLiteral("CRIAÇÃO DA DATA : 07/01/2024 SEMANA : 2")));
    EXPECT_TRUE(form.controls().statusPanel->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), form.controls().grid);
    const QAbstractItemModel *m = form.controls().grid->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Data"));
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Sem"));
    EXPECT_EQ(m->data(m->index(6, 0)).toString(), QStringLiteral("07/01/2024"));
    EXPECT_EQ(m->data(m->index(6, 1)).toString(), QStringLiteral("DOM"));

    // Another year typed: its (empty) days are shown.
    focusOn(form.controls().year);
    form.controls().year->setText(QStringLiteral("2025"));
    focusOn(form.controls().grid);
    EXPECT_EQ(form.year(), QStringLiteral("2025"));
    EXPECT_EQ(form.controls().grid->model()->rowCount(), 0);

    // An invalid year is refused before anything is deleted.
    f.messages.shown.clear();
    form.controls().year->setText(QStringLiteral("24"));
    form.controls().generate->click();
    EXPECT_EQ(f.messages.shown, QStringList{zz::kMsgAnoCalendarioInvalido});
    EXPECT_EQ(f.db->scalar(QStringLiteral("SELECT count(*) FROM CALENDARIO")).toInt(), 366);

    // Deletion asks first; No keeps the year.
    focusOn(form.controls().year);
    form.controls().year->setText(QStringLiteral("2024"));
    focusOn(form.controls().grid);
    f.messages.answers = {false};
    form.controls().deleteYear->click();
    EXPECT_EQ(f.messages.confirmed, QStringList{zz::kMsgConfirmaEliminacaoCalendario});
    EXPECT_EQ(form.controls().grid->model()->rowCount(), 366);
    f.messages.answers = {true};
    form.controls().deleteYear->click();
    EXPECT_EQ(form.controls().grid->model()->rowCount(), 0);
    EXPECT_EQ(form.controls().statusPanel->text(), QStringLiteral("DATA : 31/12/2024 53"));
    EXPECT_EQ(f.db->scalar(QStringLiteral("SELECT count(*) FROM CALENDARIO")).toInt(), 0);
}

TEST(CalendarForms, MaintenanceWritesADayTypeWhenTheFocusReturnsToTheGrid)
{
    CalendarFixture f;
    zz::generateCalendarYear(*f.db, QStringLiteral("2024"), QStringLiteral("SEG"));
    zz::CalendarMaintenanceWindow form(*f.db);
    showActive(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Manutenção ao Calendário"));
    ASSERT_EQ(form.controls().grid->model()->rowCount(), 366);
    EXPECT_EQ(QApplication::focusWidget(), form.controls().grid);
    EXPECT_FALSE(form.days().updatesPending());

    // 25 December: Alterar, a wrong type, then a right one.
    ASSERT_TRUE(form.days().locate(QStringLiteral("DATA"), QDateTime(QDate(2024, 12, 25), QTime(0, 0))));
    form.controls().change->click();
    EXPECT_EQ(QApplication::focusWidget(), form.controls().dayType);
    EXPECT_EQ(form.days().state(), zz::Dataset::State::Edit);
    form.controls().dayType->clear();
    QTest::keyClicks(form.controls().dayType, QStringLiteral("xx"));
    EXPECT_EQ(form.controls().dayType->text(), QStringLiteral("XX")); // upper case as typed
    focusOn(form.controls().grid);
    EXPECT_EQ(f.messages.shown, QStringList{zz::kMsgDigiteTipoDia});
    EXPECT_EQ(f.messages.beeps, 1);
    EXPECT_EQ(QApplication::focusWidget(), form.controls().dayType);
    EXPECT_EQ(tipoDia(*f.db, QDate(2024, 12, 25)), QStringLiteral("TB"));

    form.controls().dayType->clear();
    QTest::keyClicks(form.controls().dayType, QStringLiteral("fr"));
    // Enter moves on; a valid type sends the focus to the grid, which writes it.
    QTest::keyClick(form.controls().dayType, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.controls().grid);
    EXPECT_EQ(tipoDia(*f.db, QDate(2024, 12, 25)), QStringLiteral("FR"));
    EXPECT_FALSE(form.days().updatesPending());
    // Back on the day it changed.
    EXPECT_EQ(form.days().value(QStringLiteral("DATA")).toDateTime().date(), QDate(2024, 12, 25));
    EXPECT_EQ(form.fixedColour(), zz::focusColour());

    // Typing straight into the field (no Alterar) works too, for the grid's current day.
    ASSERT_TRUE(form.days().locate(QStringLiteral("DATA"), QDateTime(QDate(2024, 8, 1), QTime(0, 0))));
    focusOn(form.controls().dayType);
    EXPECT_EQ(form.fixedColour(), QColor(128, 170, 213));
    form.controls().dayType->clear();
    QTest::keyClicks(form.controls().dayType, QStringLiteral("FE"));
    focusOn(form.controls().grid);
    EXPECT_EQ(tipoDia(*f.db, QDate(2024, 8, 1)), QStringLiteral("FE"));

    // Closing right after typing, without returning to the grid, writes nothing.
    ASSERT_TRUE(form.days().locate(QStringLiteral("DATA"), QDateTime(QDate(2024, 8, 2), QTime(0, 0))));
    focusOn(form.controls().dayType);
    form.controls().dayType->clear();
    QTest::keyClicks(form.controls().dayType, QStringLiteral("FE"));
    form.close();
    EXPECT_EQ(tipoDia(*f.db, QDate(2024, 8, 2)), QStringLiteral("TB"));
    EXPECT_EQ(f.db->scalar(QStringLiteral("SELECT count(*) FROM CALENDARIO")).toInt(), 366);
}

TEST(CalendarForms, MaintenanceOfAYearWithoutDaysWritesNothing)
{
    CalendarFixture f;
    zz::CalendarMaintenanceWindow form(*f.db);
    showActive(form);
    focusOn(form.controls().dayType);
    QTest::keyClicks(form.controls().dayType, QStringLiteral("TB"));
    focusOn(form.controls().grid);
    EXPECT_EQ(f.db->scalar(QStringLiteral("SELECT count(*) FROM CALENDARIO")).toInt(), 0);
    EXPECT_TRUE(f.messages.shown.isEmpty());
}
