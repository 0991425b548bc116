// CALF001 "Criação do Calendário": generates or deletes the days of a year of the company calendar.
#pragma once

#include "data/Dataset.h"
#include "shell/ui/SystemForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace zz {

class Database;
class DatasetModel;

class CalendarRecordWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit CalendarRecordWindow(Database &company, QWidget *owner = nullptr);
    ~CalendarRecordWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *year = nullptr;
        QComboBox *firstWeekday = nullptr; // the weekday of 1 January
        QPushButton *generate = nullptr;
        QPushButton *deleteYear = nullptr;
        QPushButton *close = nullptr;
        QToolButton *first = nullptr, *prior = nullptr, *next = nullptr, *last = nullptr;
        QTableView *grid = nullptr;
        QLabel *statusPanel = nullptr;
    };
    const Controls &controls() const { return m_ui; }
    // The days of the loaded year.
    Dataset &days() { return m_days; }

    // Leaving the year's edit: the typed year's days are loaded.
    void loadTypedYear();
    // Writes the typed year's days, each weekday from the one of 1 January.
    void generateYear();
    // Deletes every day of the loaded year, once the user confirms.
    void deleteYear();
    // Returning to the grid: what is pending is written and the year read again.
    void enterGrid();

    // The year whose days are loaded.
    const QString &year() const { return m_year; }

protected:
    bool FormClose() override; // applies what is pending and closes
    void FormShow() override;

private:
    void loadYear();
    void setStatus(const QString &text);

    Controls m_ui;
    Dataset m_days{QStringLiteral("QueryCalend")};
    Database &m_company;
    DatasetModel *m_model = nullptr;
    QString m_year;
};

} // namespace zz
