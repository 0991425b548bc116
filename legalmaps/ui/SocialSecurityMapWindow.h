// TSALF051 "Emissão Mapa da Segurança Social": runs the month's map of one establishment
// and a range of regimes into the user's rows, shows them, writes the remuneration file
// and previews the map and the payment sheet.
#pragma once

#include "shell/ui/SystemForm.h"

#include <QHash>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace zz {

class Database;
class Dataset;
class DatasetModel;

namespace legalmaps {

class SocialSecurityMapWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit SocialSecurityMapWindow(Database &company, QWidget *owner = nullptr);
    ~SocialSecurityMapWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *establishment = nullptr;
        QLabel *establishmentName = nullptr;
        QLineEdit *firstRegime = nullptr; // of the range of regimes
        QLineEdit *lastRegime = nullptr;
        QSpinBox *month = nullptr;
        QLabel *monthName = nullptr;
        QLineEdit *mapDate = nullptr;
        QCheckBox *reversal = nullptr;
        QPushButton *process = nullptr;
        QPushButton *file = nullptr;
        QPushButton *map = nullptr;
        QPushButton *paymentSheet = nullptr;
        QPushButton *close = nullptr;
        QTabWidget *pages = nullptr;             // the three grids, then the file's text
        QTableView *establishmentRows = nullptr; // R1
        QTableView *employeeRows = nullptr;      // R2
        QTableView *totalRows = nullptr;         // R3
        QPlainTextEdit *fileText = nullptr;
        QProgressBar *gauge = nullptr;
        QLabel *gaugeLegend = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Checks the fields and, confirmed, runs the map into the user's rows.
    void runMap();
    // Writes the remuneration file of the rows and shows its text.
    void writeFile();
    void previewMap();
    void previewPaymentSheet();
    void lookUpEstablishment();

    // The work of the buttons, without the previews (tests read the page models).
    int establishment() const;
    int month() const;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void showMonthName();
    bool checkEstablishment();
    void setStatus(const QString &text);
    void setButtons(bool visible);
    void reopenGrids();

    Controls m_ui;
    Database &m_company;
    std::unique_ptr<Dataset> m_r1, m_r2, m_r3;
    DatasetModel *m_m1 = nullptr;
    DatasetModel *m_m2 = nullptr;
    DatasetModel *m_m3 = nullptr;
    int m_runEstablishment = 0;
    int m_runMonth = 0;
};

void registerCommands();

} // namespace legalmaps
} // namespace zz
