// TSALF040EXCEL "Importação de Movimentos de Excel": the movements of the processing date
// imported from a sheet (payroll/store/MovementImportStore), the user's work rows shown in the grid
// and every refused row listed.
#pragma once

#include "payroll/store/MovementImportStore.h"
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

    QLineEdit *Edit_Ficheiro = nullptr;
    QPushButton *BotLocalizar = nullptr;
    QPushButton *BotImportar = nullptr;
    QPushButton *BotTerminar = nullptr;
    QTableWidget *DbGrid1 = nullptr;
    QPlainTextEdit *Recusadas = nullptr;
    QLabel *StatusPanel0 = nullptr;

    // The file the import opens (what "Loc" chooses).
    void setFileName(const QString &path);
    const std::optional<payroll::ImportResult> &lastResult() const { return m_result; }

    void BotLocalizarClick();
    void BotImportarClick();
    void BotTerminarClick();

protected:
    void FormShow() override;

private:
    void reloadGrid();

    Database &m_company;
    payroll::ImportRequest m_request;
    QString m_path;
    std::optional<payroll::ImportResult> m_result;
};

} // namespace zz
