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

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QTabWidget *pages = nullptr;
        // The contact page: who answers for the file and the application that made it.
        QLineEdit *contact = nullptr;
        QLineEdit *phone1 = nullptr;
        QLineEdit *phone2 = nullptr;
        QLineEdit *fax = nullptr;
        QLineEdit *email = nullptr;
        QLineEdit *producer = nullptr;
        QLineEdit *applicationName = nullptr;
        QLineEdit *applicationVersion = nullptr;
        QPlainTextEdit *fileText = nullptr; // the file written, shown on its page
        QPushButton *fileButton = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
        QProgressBar *gauge = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // "&Mapa": rebuilds the tables and previews the map; false when the rebuild failed.
    bool previewMap();
    // "&Diskette": checks the contact page, asks, rebuilds and writes the file.
    void writeFile();

    // The work of "&Mapa" without the preview (tests read the page model).
    bool rebuild();
    const QString &filePath() const { return m_path; }

protected:
    void FormActivate() override;

private:
    void setStatus(const QString &text);

    Controls m_ui;
    Database &m_company;
    QString m_path;
    bool m_ready = false;
};

void registerPersonnelTablesCommand();

} // namespace legalmaps
} // namespace zz
