// TSALF036 "Alteração de Remunerações": selects employees by establishment, number and
// category, simulates a raise of their base salaries and saves it. The work is in
// employees/SalaryChange; the window binds the controls, reads the rights, shows messages.
#pragma once

#include "data/Dataset.h"
#include "employees/store/SalaryChangeStore.h"
#include "shell/ui/SystemForm.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zz {

class EmployeeInfoPanel;

class SalaryChangeWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit SalaryChangeWindow(QWidget *owner = nullptr);
    ~SalaryChangeWindow() override;

    QLineEdit *Edit_Estabel1 = nullptr;
    QLineEdit *Edit_Estabel2 = nullptr;
    QLineEdit *Edit_Codigo1 = nullptr;
    QLineEdit *Edit_Codigo2 = nullptr;
    QLineEdit *Edit_Categoria = nullptr;
    QLabel *LabelCategoria = nullptr;
    QLineEdit *Edit_Perc = nullptr;
    QLineEdit *Edit_Valor = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *BotSimular = nullptr;
    QPushButton *BotGravar = nullptr;
    QPushButton *BotAnular = nullptr;
    QPushButton *BitTerminar = nullptr;
    QLabel *Foto = nullptr;
    EmployeeInfoPanel *Informacao = nullptr;
    // "Total Seleccão (€ur)" and "Ordenado Base (€ur)": monthly, annual, x 14 / 11.
    QLabel *TotMensal = nullptr, *TotAnual = nullptr, *Tot14 = nullptr;
    QLabel *FuncMensal = nullptr, *FuncAnual = nullptr, *Func14 = nullptr;

    Dataset &simulation() { return m_simula; }
    employees::SalarySelection selection() const { return m_sel; }
    // How the notice goes out; tests put a local server or a failure here.
    employees::SalaryNoticeSender noticeSender;

    void TipoOrdenacao();
    void BotSimularClick();
    void BotGravarClick();
    void BotAnularClick();
    // The exits of the selection inputs; false when the focus is sent elsewhere or kept.
    bool Edit_Estabel1Exit();
    bool Edit_Estabel2Exit();
    bool Edit_Codigo1Exit();
    bool Edit_Codigo2Exit();
    bool Edit_CategoriaExit();
    void ProcEstabelClick(QLineEdit *target);
    void ProcuraNumericaClick(QLineEdit *target);
    void ProcuraAlfabeticaClick(QLineEdit *target);
    void ProcCategoriaClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void readRights();
    void Edit_FuncNroChange();
    void showTotals();
    void refocus(QWidget *w);
    void addLookup(QLineEdit *e, const QKeySequence &key, std::function<void()> f);

    Dataset m_simula{QStringLiteral("SIMULAFUNC")};
    employees::SalarySelection m_sel;
    int m_vencBase = 0;
    QString m_pathFoto;
    bool m_ready = false;
    bool m_busy = false;
};

namespace employees {
// Registers "Alteração de Remunerações" (FUNC006).
void registerSalaryChangeCommand();
} // namespace employees

} // namespace zz
