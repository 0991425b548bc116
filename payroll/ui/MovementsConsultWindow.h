// TSALF041 "Consulta de Movimentos": browses the movements of the active employees of a
// selection over a date range of one year, and prints them (MovementsReport). Changes nothing.
#pragma once

#include "payroll/store/MovementsConsultStore.h"
#include "platform/report/PageModel.h"
#include "shell/ui/SystemForm.h"

#include <QHash>

#include <functional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace zz {

class FieldWatch;

class Database;
class MovementsReport;

class MovementsConsultWindow : public SystemForm
{
    Q_OBJECT
public:
    MovementsConsultWindow(Database &company, MovementsReport &report, QWidget *owner = nullptr);
    ~MovementsConsultWindow() override;

    QLineEdit *Edit_DataProc1 = nullptr;
    QLineEdit *Edit_DataProc2 = nullptr;
    QLineEdit *Edit_Estabel1 = nullptr;
    QLineEdit *Edit_Estabel2 = nullptr;
    QLineEdit *Edit_Codigo1 = nullptr;
    QLineEdit *Edit_Codigo2 = nullptr;
    QLineEdit *Edit_TipoFunc = nullptr;
    QLineEdit *Edit_SitEmpr = nullptr;
    QLineEdit *Edit_EstadoCivil = nullptr;
    QLineEdit *Edit_Sexo = nullptr;
    QLineEdit *Edit_Nome = nullptr;
    QLineEdit *Edit_CatProf = nullptr;
    QLineEdit *Edit_Profissao = nullptr;
    QRadioButton *OrdemNumerica = nullptr;
    QRadioButton *OrdemAlfabetica = nullptr;
    QCheckBox *CheckDetalhe = nullptr;
    QTableWidget *DbGrid1 = nullptr; // employees
    QTableWidget *DbGrid2 = nullptr; // movements of the selected employee
    QTableWidget *DbGrid3 = nullptr; // day rows of the selected movement
    QLabel *Foto = nullptr;
    QPushButton *BitPrint = nullptr;
    QPushButton *BitTerminar = nullptr;

    // The selection as the fields stand.
    const payroll::MovementSelection &selection() const { return m_selection; }
    const QList<payroll::ConsultEmployee> &employees() const { return m_employees; }

    // Where the listing goes; the preview unless a test replaces it.
    void setPreview(std::function<void(const report::PageModel &)> preview) { m_preview = std::move(preview); }

    void OpenFiles();
    void BitPrintClick();
    void BitTerminarClick();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    QLineEdit *addField(QWidget *parent, QGridLayout *grid, int row, int column, const QString &caption,
                        const QString &name, int width);
    void fieldLeft(QLineEdit *field);
    void employeeChanged();
    void movementChanged();

    Database &m_company;
    MovementsReport &m_report;
    FieldWatch *m_watch = nullptr;
    QString m_pathFoto;
    payroll::MovementSelection m_selection;
    QList<payroll::ConsultEmployee> m_employees;
    QList<payroll::MovementRow> m_movements;
    std::function<void(const report::PageModel &)> m_preview;
};

namespace payroll {
// Registers the movements consult (PROC003).
void registerMovementConsultCommands();
} // namespace payroll

} // namespace zz
