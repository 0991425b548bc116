// TSALF040EXCEL "Importação de Movimentos de Excel": the movements of the processing date
// imported from a sheet (payroll/jobs/MovementImport), the user's work rows shown in the grid
// and every refused row listed.
#pragma once

#include "payroll/core/MovementImportRules.h"
#include "shell/ui/SystemForm.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace zz {

class Database;

class MovementImportWindow : public SystemForm
{
    Q_OBJECT
public:
    MovementImportWindow(Database &company, const payroll::ImportRequest &request, QWidget *owner = nullptr);
    ~MovementImportWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *fileName = nullptr;
        QPushButton *locate = nullptr;
        QPushButton *import = nullptr;
        QPushButton *close = nullptr;
        QTableWidget *movements = nullptr;
        QPlainTextEdit *refused = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The file the import opens (what "Loc" chooses).
    void setFileName(const QString &path);
    const std::optional<payroll::ImportResult> &lastResult() const { return m_result; }

    void chooseFile();
    void importSheet();
    void closeWindow();

protected:
    void FormShow() override;

private:
    Controls m_ui;
    void reloadGrid();

    Database &m_company;
    payroll::ImportRequest m_request;
    QString m_path;
    std::optional<payroll::ImportResult> m_result;
};

} // namespace zz
