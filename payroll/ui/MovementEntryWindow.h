// TSALF040 "Recolha de Movimentos": the month's movements entered one employee and one
// transaction at a time. The work (checks, reading and writing a movement) is in
// payroll/store/MovementsStore; the window walks the fields in their order and shows the messages.
#pragma once

#include "payroll/store/MovementsStore.h"
#include "shell/ui/SystemForm.h"

#include <QDate>
#include <QHash>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zz {

class FieldWatch;

class Database;

class MovementEntryWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit MovementEntryWindow(Database &company, QWidget *owner = nullptr);
    ~MovementEntryWindow() override;

    QLineEdit *Edit_DataProc = nullptr;
    QLineEdit *Edit_Estabel = nullptr;
    QLineEdit *Edit_Codigo = nullptr;
    QLineEdit *Edit_TrsNro = nullptr;
    QLineEdit *Edit_Ano = nullptr;
    QLineEdit *Edit_MapCxaDias = nullptr;
    QLineEdit *Edit_SubAlim = nullptr;
    QLineEdit *Edit_Horas = nullptr;
    QLineEdit *Edit_Dias = nullptr;
    QLineEdit *Edit_Perc = nullptr;
    QLineEdit *Edit_Qtd = nullptr;
    QLineEdit *Edit_Valor = nullptr;
    QLineEdit *Edit_Confirma = nullptr;
    QLabel *LabelNome = nullptr;
    QLabel *LabelTrsDes = nullptr;
    QLabel *LabelTipo = nullptr;
    QLabel *LabelcalculoDes = nullptr;
    QLabel *Foto = nullptr;
    QPushButton *BotData = nullptr;
    QPushButton *BotDelete = nullptr;
    QPushButton *BotTransaccao = nullptr;
    QPushButton *BotExcel = nullptr;
    QPushButton *BitTerminar = nullptr;
    QTableWidget *DbGrid1 = nullptr; // the employee's movements of the date
    QTableWidget *DbGrid2 = nullptr; // the day rows of the movement
    QLabel *StatusPanel0 = nullptr;

    // The register of days a test can drive in place of the modal window: it gets the
    // movement and returns the four sums, as the window would on closing.
    using DayRegister = std::function<payroll::DaySums(const payroll::MovementKey &, const payroll::TransInfo &,
                                                       const payroll::EmployeeInfo &, double hoursPerDay)>;
    void setDayRegister(DayRegister r) { m_dayRegister = std::move(r); }

    void BotDataClick();
    void BotDeleteClick();
    void BotTransaccaoClick();
    void BotExcelClick();
    void BitTerminarClick();
    void ProcNumericaClick();
    void ProcuraAlfabticaClick();
    void AlteraodeData1Click();
    void OpenTrans(const QStringList &families);
    void AlteraodeFuncionrio1Click();
    void ProcCancelarClick();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    QLabel *addField(int row, int column, const QString &caption, QLineEdit *edit, const QString &name,
                     int maxLength = 0);
    void addShortcut(QLineEdit *field, const QString &text, const QKeySequence &key, std::function<void()> handler);
    void fieldEntered(QLineEdit *field);
    void fieldLeft(QLineEdit *field);
    void setStatus(const QString &text);

    void dateLeft();
    void employeeLeft();
    bool ShowFunc(int codigo);
    void transactionLeft();
    void yearLeft();
    void PutFieldsOnOff();
    void valueLeft(QLineEdit *field);
    void confirmLeft();
    void GravaFields();
    void CleanFields();
    void clearEmployee();
    void showEmployeeFromLookup(int estabel, int codigo);
    void setValueFieldsEnabled(bool on);
    QLineEdit *firstEnabledValueField() const;
    void reloadMovements();
    void reloadDays();
    std::optional<double> number(QLineEdit *field);
    payroll::MovementKey currentKey() const;

    Database &m_company;
    FieldWatch *m_watch = nullptr;
    int m_openMonth = 0;
    QString m_pathFoto;
    QString m_insert;
    QDate m_date;
    std::optional<int> m_estabel;
    std::optional<payroll::EmployeeInfo> m_employee;
    std::optional<payroll::TransInfo> m_trans;
    bool m_located = false;            // the movement exists
    payroll::MovementKey m_locatedKey; // and is this one, processed or not
    DayRegister m_dayRegister;
};

namespace payroll {
// Registers the movement entry command (PROC001).
void registerMovementCommands();
} // namespace payroll

} // namespace zz
