// SALF013B "Importação Tabelas de IRS": loads the official IRS tables file.
#pragma once

#include "shell/ui/SystemForm.h"

class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace zz::tables {

// Importação Tabelas de IRS (SALF013B): the official tables file chosen, its records
// shown, and "Processar" replacing the official tables with them.
class IrsTablesImportWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit IrsTablesImportWindow(QWidget *owner = nullptr);

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QToolButton *select = nullptr;
        QLineEdit *file = nullptr;
        QTableView *grid = nullptr;
        QToolButton *process = nullptr; // "Processar"
        QToolButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    void chooseFile();
    // What the file dialog's OK does with the first marked file (tests call it directly).
    void selectFile(const QString &path);
    void importTables();

    // The file "Processar" loads: the last one chosen in this program run, or the default.
    static QString chosenPath();
    static QString defaultPath();
    // Forgets the choice (a new program run; tests).
    static void resetChoice();

protected:
    void FormActivate() override {}

private:
    Controls m_ui;
    void showFile();
    QStandardItemModel *m_model = nullptr;
    QLabel *m_status = nullptr;
};

// Shows the import window owned by `owner`, modally, and frees it.
void runIrsImportWindow(QWidget *owner);

} // namespace zz::tables
