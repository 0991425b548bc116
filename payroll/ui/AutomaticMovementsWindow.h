// TSALF040A "Processamento de Movimentos": the window of the automatic movements. It takes
// the processing date, the working days, the ranges and the three boxes, lists the active
// employees of the ranges, and runs Processar, Anular and Eliminar through
// AutomaticMovements.
#pragma once

#include "payroll/store/AutomaticMovementsStore.h"
#include "payroll/store/ClientClockAdjustmentsStore.h"
#include "shell/ui/SystemForm.h"

#include <QDate>
#include <QHash>

#include <array>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zz {

class FieldWatch;

class Database;

class AutomaticMovementsWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit AutomaticMovementsWindow(Database &company, QWidget *owner = nullptr);
    ~AutomaticMovementsWindow() override;

    QLineEdit *Edit_DataProc = nullptr;
    QLineEdit *Edit_DiasUteis = nullptr;
    QLineEdit *Edit_Estabel1 = nullptr;
    QLineEdit *Edit_Estabel2 = nullptr;
    QLineEdit *Edit_Codigo1 = nullptr;
    QLineEdit *Edit_Codigo2 = nullptr;
    QCheckBox *ChkOrdenados = nullptr;
    QCheckBox *ChkFerias = nullptr;
    QCheckBox *ChkNatal = nullptr;
    QPushButton *BotData = nullptr;
    QPushButton *BotProcessa = nullptr;
    QPushButton *BotAnular = nullptr;
    QPushButton *BotEliminar = nullptr;
    QPushButton *BitTerminar = nullptr;
    QTableWidget *DBGrid1 = nullptr;
    QLabel *ML1 = nullptr;
    QLabel *StatusPanel0 = nullptr;
    // The client clock: its justifications and its collection window (REL_CLIENTE above 0).
    QGroupBox *PanelJustificacoes = nullptr;
    QTableWidget *DBGrid2 = nullptr;
    QGroupBox *PanelRelPonto = nullptr;
    QLabel *LabelRelPontoDe = nullptr;
    QLabel *LabelRelPontoA = nullptr;

    // The report of the last Processar, Anular or Eliminar.
    const std::optional<payroll::AutoReport> &lastReport() const { return m_report; }

    void BotDataClick();
    void BotProcessaClick();
    void BotAnularClick();
    void BotEliminarClick();
    void BitTerminarClick();

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void addField(int row, int column, const QString &caption, QLineEdit *edit, const QString &name);
    void fieldEntered(QWidget *field);
    void fieldLeft(QWidget *field);
    void setStatus(const QString &text);
    // FUNCPROC: the active employees of the ranges, into the grid.
    void OpenFuncProc();
    void ShowFoto();
    // Sets the clock's collection window of the date's month; false (with the panel
    // hidden) when it is not valid.
    bool ShowDataRelp(const QDate &date);
    void OpenJustificacoes();
    payroll::AutoRequest request() const;
    void busy(bool on);

    Database &m_company;
    FieldWatch *m_watch = nullptr;
    bool m_photoFollows = true;
    int m_openMonth = 0;
    std::array<int, 12> m_diasUteis{};
    QString m_pathFoto;
    payroll::ClockParameters m_clock;
    QDate m_date; // the date last taken, Eliminar's
    std::optional<payroll::AutoReport> m_report;
};

namespace payroll {
// Registers the automatic movements command (PROC007).
void registerAutomaticMovementCommands();
} // namespace payroll

} // namespace zz
