// The register's pages built in this folder: "Sit.Empresa" and "Transc.Autom.".
#pragma once

#include "employees/ui/EmployeePages.h"

#include <QHash>
#include <QObject>
#include <QVariant>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zz::employees {

// Registers both pages (registerEmployeeCommands does it for the program).
void registerRegisterPages();

// The page "Sit.Empresa": the month situations of the working year and "Gravar".
class SituationPage : public EmployeePage
{
public:
    explicit SituationPage(EmployeeRegisterWindow &form);
    ~SituationPage() override;
    QWidget *widget() override { return m_widget; }
    void shown() override;
    void recordChanged() override;

    void GravarClick();

    QLineEdit *Edit_SitEmpresa = nullptr;
    QLabel *LabelSitEmpresaDes = nullptr;
    QLabel *LabelMes = nullptr;
    QTableView *GridSit = nullptr;
    QPushButton *BotGravar = nullptr;

private:
    void procurar();
    void situationLeft();
    void reopen();

    EmployeeRegisterWindow &m_form;
    QWidget *m_widget = nullptr;
    QObject *m_filter = nullptr;
};

// The page "Transc.Autom.": the employee's fixed transactions, browsed in a grid and
// inserted, altered and deleted through the inputs below it; coming back to the grid saves.
class FixedTransactionsPage : public QObject, public EmployeePage
{
public:
    explicit FixedTransactionsPage(EmployeeRegisterWindow &form);
    ~FixedTransactionsPage() override;
    QWidget *widget() override { return m_widget; }
    void shown() override;
    void recordChanged() override;

    void BotInserir1Click();
    void BotAlterar1Click();
    void BotEliminar1Click();
    void BotCancelar1Click();
    void BotTransaccaoClick();
    void ProcTransaccaoClick();
    void Edit_TrsNroExit();
    bool Edit_DatFimExit();
    void DBGrid2Enter();
    void DBGrid2Exit();

    bool inserting() const { return m_inserting; }
    int currentTransaction() const { return m_trsNro; }

    QTableView *DBGrid2 = nullptr;
    QLineEdit *Edit_TrsNro = nullptr;
    QLineEdit *Edit_Horas = nullptr;
    QLineEdit *Edit_Dias = nullptr;
    QLineEdit *Edit_Valor = nullptr;
    QLineEdit *Edit_ValEquip = nullptr;
    QLineEdit *Edit_Tipo = nullptr;
    QLineEdit *Edit_Perc = nullptr;
    QLineEdit *Edit_Qtd = nullptr;
    QLineEdit *Edit_Calculo = nullptr;
    QLineEdit *Edit_DatIni = nullptr;
    QLineEdit *Edit_DatFim = nullptr;
    QPushButton *BotInserir1 = nullptr;
    QPushButton *BotAlterar1 = nullptr;
    QPushButton *BotEliminar1 = nullptr;
    QPushButton *BotCancelar1 = nullptr;
    QPushButton *BotTransaccao = nullptr;
    QPushButton *BotVer = nullptr;
    QPushButton *BotImportar = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *valueInput(const QString &column) const;
    void setInputsEnabled(bool on);
    void setBrowseButtons(bool on);
    bool ShowTransaccao();
    void placeCursor();
    void showSelectedRow();
    void clearInputs();
    void reopen(int trsnro);
    void refocus(QWidget *w);

    EmployeeRegisterWindow &m_form;
    QWidget *m_widget = nullptr;
    QHash<QLineEdit *, QLabel *> m_captions;
    bool m_inserting = false;
    bool m_altering = false;
    bool m_busy = false;
    int m_trsNro = 0;
    int m_calculo = -1;
};

} // namespace zz::employees
