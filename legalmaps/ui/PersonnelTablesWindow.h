// TSALF054 "Mapa do Quadro do Pessoal": rebuilds the user's personnel tables of the working
// year from October's receipts, previews the personnel map and writes and shows the file.
#pragma once

#include "shell/ui/SystemForm.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace zz {

class Database;

namespace legalmaps {

class PersonnelTablesWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit PersonnelTablesWindow(Database &company, QWidget *owner = nullptr);

    QTabWidget *NB = nullptr;
    QLineEdit *Edit_Contacto = nullptr;
    QLineEdit *Edit_Telefone1 = nullptr;
    QLineEdit *Edit_Telefone2 = nullptr;
    QLineEdit *Edit_TelFax = nullptr;
    QLineEdit *Edit_EMail = nullptr;
    QLineEdit *Edit_EmprProd = nullptr;
    QLineEdit *Edit_NomeAplica = nullptr;
    QLineEdit *Edit_VersaoAplica = nullptr;
    QPlainTextEdit *QpTexto = nullptr;
    QPushButton *BotDiskette = nullptr;
    QPushButton *BitPreview = nullptr;
    QPushButton *BitTerminar = nullptr;
    QProgressBar *Gauge = nullptr;
    QLabel *StatusPanel0 = nullptr;

    // "&Mapa": rebuilds the tables and previews the map; false when the rebuild failed.
    bool BitPreviewClick();
    // "&Diskette": checks the contact page, asks, rebuilds and writes the file.
    void BotDisketteClick();

    // The work of "&Mapa" without the preview (tests read the page model).
    bool rebuild();
    const QString &filePath() const { return m_path; }

protected:
    void FormActivate() override;

private:
    void setStatus(const QString &text);

    Database &m_company;
    QString m_path;
    bool m_ready = false;
};

void registerPersonnelTablesCommand();

} // namespace legalmaps
} // namespace zz
