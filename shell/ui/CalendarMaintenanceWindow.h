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

// "Manutenção ao Calendário": changes the day type of single days of the working year.
// A change is written when the focus returns to the grid.
class CalendarMaintenanceWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit CalendarMaintenanceWindow(Database &company, QWidget *owner = nullptr);
    ~CalendarMaintenanceWindow() override;

    void BotAlterarClick();
    void Edit_TipoDiaEnter();
    void Edit_TipoDiaExit();
    void DBGrid1Enter();
    void DBGrid1Exit();

    QLineEdit *Edit_TipoDia = nullptr;
    QPushButton *BotAlterar = nullptr;
    QPushButton *BotTerminar = nullptr;
    QTableView *DBGrid1 = nullptr;
    Dataset QueryCalend{QStringLiteral("QueryCalend")};

    // The fixed cells' colour of the grid: light yellow while it has the focus.
    QColor fixedColour() const { return m_fixedColour; }

protected:
    bool FormClose() override;  // closes without applying
    void FormShow() override;

private:
    void loadYear();
    void setFixedColour(const QColor &c);

    Database &m_company;
    DatasetModel *m_model = nullptr;
    FieldBinder *m_binder = nullptr;
    QDateTime m_date;  // the day to return to after the year is reloaded
    QColor m_fixedColour;
};

} // namespace zz
