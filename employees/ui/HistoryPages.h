// The register's pages "Histórico" (a transaction's value year by year, its category change,
// export and the rebuild window) and "Ações Formação" (training actions).
#pragma once

#include "data/Dataset.h"
#include "employees/ui/EmployeePages.h"

#include <QObject>

class QLineEdit;
class QPushButton;
class QTableView;

namespace zz::employees {

class HistoryPage : public QObject, public EmployeePage
{
public:
    explicit HistoryPage(EmployeeRegisterWindow &form);
    ~HistoryPage() override;
    QWidget *widget() override { return m_widget; }
    void shown() override;
    void recordChanged() override;
    void rightsChanged() override;

    void Edit_TrsNroChChange();
    void ProcCategoria1Click();
    void BotExcelHistoricoClick();
    void BotImportarHistoricoClick();
    void reopen();

    Dataset &history() { return m_history; }
    int transaction() const { return m_trsNro; }

    QTableView *GridTrans = nullptr;
    QTableView *DBGrid5 = nullptr;
    QPushButton *BotExcelHistorico = nullptr;
    QPushButton *BotImportarHistorico = nullptr;

private:
    EmployeeRegisterWindow &m_form;
    QWidget *m_widget = nullptr;
    Dataset m_history{QStringLiteral("FUNCHISTORICO")};
    int m_trsNro = 0;
};

class TrainingPage : public QObject, public EmployeePage
{
public:
    explicit TrainingPage(EmployeeRegisterWindow &form);
    ~TrainingPage() override;
    QWidget *widget() override { return m_widget; }
    void shown() override;
    void recordChanged() override;
    void rightsChanged() override;

    void BotInsFormClick();
    void BotAlteraFormClick();
    void BotEliminaFormClick();
    void BotCancFormClick();
    // The exits; false when the focus is kept.
    bool Edit_MesExit();
    bool Edit_ConfirmaExit();
    void EnableFormacaoFileds();
    void DisableFormacaoFileds();

    Dataset &actions() { return m_actions; }
    bool pending() const { return m_mode != Mode::None; }

    QTableView *DBGridFormacao = nullptr;
    QLineEdit *Edit_NomeAccao = nullptr;
    QLineEdit *Edit_Tempo = nullptr;
    QLineEdit *Edit_Entidade = nullptr;
    QLineEdit *Edit_Mes = nullptr;
    QLineEdit *Edit_Ano = nullptr;
    QLineEdit *Edit_Classif = nullptr;
    QLineEdit *Edit_Observ = nullptr;
    QLineEdit *Edit_Confirma = nullptr;
    QPushButton *BotInsForm = nullptr;
    QPushButton *BotAlteraForm = nullptr;
    QPushButton *BotEliminaForm = nullptr;
    QPushButton *BotCancForm = nullptr;

private:
    enum class Mode { None, Insert, Edit };
    void reopen();
    void showSelected();
    void refocus(QWidget *w);
    QList<QLineEdit *> inputs() const;

    EmployeeRegisterWindow &m_form;
    QWidget *m_widget = nullptr;
    Dataset m_actions{QStringLiteral("FUNCFORMACAO")};
    Mode m_mode = Mode::None;
    int m_sequencial = 0;
    bool m_busy = false;
};

void registerHistoryPages();

} // namespace zz::employees
