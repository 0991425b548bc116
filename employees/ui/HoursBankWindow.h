// TSALF038 "Registo de Banco de Horas": one employee's bank-of-hours movements with their
// running balance and sums; debits and credits are inserted, their hours altered, and
// deleted. The work is in employees/HoursBank.
#pragma once

#include "data/Dataset.h"
#include "employees/store/HoursBankStore.h"
#include "shell/ui/SystemForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace zz {

class EmployeeInfoPanel;
class FieldWatch;

class HoursBankWindow : public SystemForm
{
    Q_OBJECT
public:
    enum class State { Choosing, Browsing, Inserting, Altering };

    explicit HoursBankWindow(QWidget *owner = nullptr);
    ~HoursBankWindow() override;

    QLineEdit *Edit_Estabel = nullptr;
    QLineEdit *Edit_Codigo = nullptr;
    QLabel *LabelNome = nullptr;
    QTableView *DBGrid1 = nullptr;
    QLineEdit *Edit_Tipo = nullptr;
    QLineEdit *Edit_Data = nullptr;
    QLineEdit *Edit_Horas = nullptr;
    QToolButton *BotData = nullptr;
    QLabel *LabelMovimento = nullptr;
    QLabel *LabelTipo = nullptr;
    QLabel *Devedor = nullptr;
    QLabel *Credor = nullptr;
    QLabel *Saldo = nullptr;
    QPushButton *BotInserir = nullptr;
    QPushButton *BotAlterar = nullptr;
    QPushButton *BotCancelar = nullptr;
    QPushButton *BotDelete = nullptr;
    QPushButton *BitTerminar = nullptr;
    QLabel *Foto = nullptr;
    EmployeeInfoPanel *Informacao = nullptr;

    State state() const { return m_state; }
    Dataset &movements() { return m_movs; }
    bool closing() const { return m_closing; }

    // The handlers, callable by tests as the controls call them. The exits return false
    // when the focus stays (or goes back).
    bool Edit_EstabelExit();
    bool Edit_CodigoExit();
    void DBGrid1Enter();
    void BotInserirClick();
    void BotAlterarClick();
    void BotCancelarClick();
    void BotDeleteClick();
    void Devedor1Click(); // F2 in the type field
    void Credor1Click();  // F1 in the type field
    bool Edit_TipoExit();
    bool Edit_DataExit();
    bool Edit_HorasExit();
    void BotDataClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readRights();
    void setState(State s);
    void enterChoosing();
    void openMovements(bool toLast);
    void showSums();
    void ShowFunc();
    void followRow();
    void refuse(QWidget *field, const QString &message);
    void closeLater(const QString &message);

    Dataset m_movs{QStringLiteral("FUNCBANCOHORAS")};
    FieldWatch *m_watch = nullptr;
    State m_state = State::Choosing;
    employees::HoursTransactions m_trans;
    int m_estabel = 1;
    int m_codigo = 0;
    int m_trs = 0;       // the transaction of the movement being inserted
    QDate m_pendingDate; // set once the date check accepted the day
    employees::HoursKey m_altered;
    QString m_pathFoto;
    bool m_inserir = false;
    bool m_eliminar = false;
    bool m_ready = false;
    bool m_closing = false;
};

namespace employees {
// Registers "&A - Registo de Horas" (FUNC008).
void registerHoursRegisterCommand();
} // namespace employees

} // namespace zz
