// TSALF059A "Declaração Mensal de Remunerações ": turns the month's receipts into the user's
// rows of the declaration (Processar) and writes the file for the tax authority (Ficheiro).
#pragma once

#include "shell/ui/SystemForm.h"

#include <QDate>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace zz {

class Database;

namespace legalmaps {

class MonthlyDeclarationWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit MonthlyDeclarationWindow(Database &company, QWidget *owner = nullptr);
    ~MonthlyDeclarationWindow() override;

    QSpinBox *Edit_Mes = nullptr;
    QLabel *LabelMes = nullptr;
    QLineEdit *Edit_DataMapa = nullptr;
    QLineEdit *Edit_Data_Lei = nullptr;
    QCheckBox *Chk1Decl = nullptr;
    QCheckBox *ChkApres = nullptr;
    QPushButton *BotProcessa = nullptr;
    QPushButton *BotDiskette = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QLabel *StatusPanel0 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;

    void BotProcessaClick();
    void CreateDiskette();
    void ShowMes();

protected:
    void FormShow() override;

private:
    void Edit_MesExit();
    void setStatus(const QString &text);
    void showGauge(const char *colour);

    Database &m_company;
    int m_runMonth = 0;
    QDate m_factDate;
};

void registerMonthlyDeclarationCommand();

} // namespace legalmaps
} // namespace zz
