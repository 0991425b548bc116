// TSALF039 "Consulta de Funcionários": the employees of two ranges and, for the one under
// the cursor, the bank-of-hours movements of a period with his total debits and credits;
// "&Mapa" previews AnnualConsultReport.
#pragma once

#include "data/Dataset.h"
#include "employees/store/HoursBankStore.h"
#include "platform/report/PageModel.h"
#include "shell/ui/SystemForm.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zz {

class FieldWatch;
namespace employees {
class RangeFields;
} // namespace employees
class AnnualConsultReport;

class AnnualConsultWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit AnnualConsultWindow(AnnualConsultReport *report = nullptr, QWidget *owner = nullptr);
    ~AnnualConsultWindow() override;

    QLineEdit *Edit_Estabel1 = nullptr, *Edit_Estabel2 = nullptr;
    QLineEdit *Edit_Codigo1 = nullptr, *Edit_Codigo2 = nullptr;
    QLineEdit *Edit_Data1 = nullptr, *Edit_Data2 = nullptr;
    QTableView *GridFunc = nullptr;
    QTableView *GridMov = nullptr;
    QLabel *LabelDebitos = nullptr;
    QLabel *LabelCreditos = nullptr;
    QLabel *Foto = nullptr;
    QPushButton *BotPrint = nullptr;
    QPushButton *BitTerminar = nullptr;

    Dataset &employees() { return m_func; }
    Dataset &movements() { return m_movs; }
    const employees::HoursMapSelection &selection() const { return m_sel; }
    // The preview; tests put a recorder here. Returns whether it was printed or saved.
    std::function<bool(const report::PageModel &)> previewer;

    // The exits of the six fields; false when the focus stays or is sent elsewhere.
    bool fieldExit(QLineEdit *field);
    void BotPrintClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void reopenEmployees();
    void Edit_FuncNroChange();

    Dataset m_func{QStringLiteral("FUNC")};
    Dataset m_movs{QStringLiteral("FUNCBANCOHORAS")};
    FieldWatch *m_watch = nullptr;
    std::unique_ptr<employees::RangeFields> m_rangeFields;
    AnnualConsultReport *m_report = nullptr;
    employees::HoursMapSelection m_sel;
    QString m_pathFoto;
    bool m_attached = false;
};

namespace employees {
// Registers "&B - Consulta de Funcionários" (FUNC009).
void registerHoursConsultCommand();
} // namespace employees

} // namespace zz
