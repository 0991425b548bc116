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

// "Criação do Calendário": generates or deletes the days of a year of the company calendar.
class CalendarRecordWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit CalendarRecordWindow(Database &company, QWidget *owner = nullptr);
    ~CalendarRecordWindow() override;

    void Edit_AnoExit();
    void BotInserirClick();
    void BotDeleteTodasClick();
    void DBGrid1Enter();

    // The year whose days are loaded.
    const QString &year() const { return m_year; }

    QLineEdit *Edit_Ano = nullptr;
    QComboBox *Edit_DiaSem = nullptr;
    QPushButton *BotInserir = nullptr;
    QPushButton *BotDeleteTodas = nullptr;
    QPushButton *BotTerminar = nullptr;
    QToolButton *NavFirst = nullptr, *NavPrior = nullptr, *NavNext = nullptr, *NavLast = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLabel *StatusPanel0 = nullptr;
    Dataset QueryCalend{QStringLiteral("QueryCalend")};

protected:
    bool FormClose() override;  // applies what is pending and closes
    void FormShow() override;

private:
    void loadYear();
    void setStatus(const QString &text);

    Database &m_company;
    DatasetModel *m_model = nullptr;
    QString m_year;
};

} // namespace zz
