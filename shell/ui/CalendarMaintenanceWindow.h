// CALF002 "Manutenção ao Calendário": changes the day type of single days of the working year.
#pragma once

#include "data/Dataset.h"
#include "shell/ui/SystemForm.h"

#include <QDateTime>

class QLineEdit;
class QPushButton;
class QTableView;

namespace zz {

class Database;
class DatasetModel;
class FieldBinder;

// A change is written when the focus returns to the grid.
class CalendarMaintenanceWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit CalendarMaintenanceWindow(Database &company, QWidget *owner = nullptr);
    ~CalendarMaintenanceWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QTableView *grid = nullptr;
        QLineEdit *dayType = nullptr;
        QPushButton *change = nullptr;
        QPushButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }
    // The days of the working year.
    Dataset &days() { return m_days; }

    // "Alterar": the grid's current day in edit, the focus on its day type.
    void changeCurrentDay();
    // Entering the day type: the current day goes into edit.
    void enterDayType();
    // Leaving the day type: an invalid one keeps the focus, a valid one goes back to the grid.
    void leaveDayType();
    // Returning to the grid: a valid change is written and the year read again.
    void enterGrid();
    // Leaving the grid: the day to return to.
    void leaveGrid();

    // The fixed cells' colour of the grid: light yellow while it has the focus.
    QColor fixedColour() const { return m_fixedColour; }

protected:
    bool FormClose() override; // closes without applying
    void FormShow() override;

private:
    void loadYear();
    void setFixedColour(const QColor &c);

    Controls m_ui;
    Dataset m_days{QStringLiteral("QueryCalend")};
    Database &m_company;
    DatasetModel *m_model = nullptr;
    FieldBinder *m_binder = nullptr;
    QDateTime m_date; // the day to return to after the year is reloaded
    QColor m_fixedColour;
};

} // namespace zz
