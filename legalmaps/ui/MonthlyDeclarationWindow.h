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

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QSpinBox *month = nullptr;
        QLabel *monthName = nullptr;
        QLineEdit *fileDate = nullptr;
        QLineEdit *factDate = nullptr;
        QCheckBox *firstDeclaration = nullptr;
        QCheckBox *article119 = nullptr; // presented under art. 119
        QPushButton *process = nullptr;
        QPushButton *file = nullptr;
        QProgressBar *gauge = nullptr;
        QLabel *status = nullptr;
        QLabel *folder = nullptr; // where the file goes
        QLabel *fileName = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Turns the month's receipts into the declaration's rows.
    void runDeclaration();
    // Writes the declaration's file from the rows.
    void writeFile();

protected:
    void FormShow() override;

private:
    void showMonthName();
    void monthChanged();
    void setStatus(const QString &text);
    void showGauge(const char *colour);

    Controls m_ui;
    Database &m_company;
    int m_runMonth = 0;
    QDate m_factDate;
};

void registerMonthlyDeclarationCommand();

} // namespace legalmaps
} // namespace zz
