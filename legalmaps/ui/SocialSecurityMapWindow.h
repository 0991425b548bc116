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

    QLineEdit *Edit_Estabel = nullptr;
    QLabel *LabelEstabel = nullptr;
    QLineEdit *Edit_CxaPrev1 = nullptr;
    QLineEdit *Edit_CxaPrev2 = nullptr;
    QSpinBox *Edit_Mes = nullptr;
    QLabel *LabelMes = nullptr;
    QLineEdit *Edit_DataMapa = nullptr;
    QCheckBox *ChkEstorno = nullptr;
    QPushButton *BotProcessa = nullptr;
    QPushButton *BotDiskette = nullptr;
    QPushButton *BotMapa = nullptr;
    QPushButton *BotGuia = nullptr;
    QPushButton *BitTerminar = nullptr;
    QTabWidget *NB = nullptr;
    QTableView *GridR1 = nullptr;
    QTableView *GridR2 = nullptr;
    QTableView *GridR3 = nullptr;
    QPlainTextEdit *MapaCaixaTexto = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QLabel *GaugeLegend = nullptr;
    QLabel *StatusPanel0 = nullptr;

    void BotProcessaClick();
    void CreateDiskette();
    void BotMapaClick();
    void BotGuiaClick();
    void ProcEstabelClick();
    void ShowMes();

    // The work of the buttons, without the previews (tests read the page models).
    int establishment() const;
    int month() const;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    bool checkEstablishment();
    void setStatus(const QString &text);
    void setButtons(bool visible);
    void reopenGrids();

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
