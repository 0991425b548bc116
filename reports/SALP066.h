#pragma once

// TSALF066 "Movimentos por Funcionário": an establishment, a range of employees, processing
// dates inside one month and the kinds of line to print; keeps the list of the receipts taken
// up to date and previews TSALFPR066.

#include "platform/report/Preview.h"
#include "reports/EmployeeMovements.h"
#include "shell/ui/SystemForm.h"

#include <QElapsedTimer>
#include <QHash>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace zz {

class Database;
class Dataset;
class DatasetModel;

namespace reports {

class TSALF066 : public SystemForm
{
    Q_OBJECT
public:
    explicit TSALF066(Database &company, QWidget *owner = nullptr);
    ~TSALF066() override;

    QLineEdit *Edit_Estabel = nullptr;
    QLabel *LabelEstabel = nullptr;
    QLineEdit *Edit_Codigo1 = nullptr;
    QLineEdit *Edit_Codigo2 = nullptr;
    QLineEdit *Edit_DataProc1 = nullptr;
    QLineEdit *Edit_DataProc2 = nullptr;
    QLineEdit *Edit_Abonos = nullptr;
    QLineEdit *Edit_Descontos = nullptr;
    QLineEdit *Edit_Estatisticas = nullptr;
    QRadioButton *ChkEmpregados = nullptr;
    QRadioButton *ChkLivres = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *BitPreview = nullptr;
    QPushButton *BitTerminar = nullptr;
    QLabel *StatusPanel0 = nullptr;

    // Where the report goes instead of the preview window (tests).
    report::PreviewSink previewSink;

    // The field checks; false when refused (the message shown, the focus moved).
    bool Edit_EstabelExit();
    bool Edit_Codigo1Exit();
    bool Edit_Codigo2Exit();
    bool Edit_DataProc1Exit();
    bool Edit_DataProc2Exit();
    bool flagExit(QLineEdit *flag);
    void ChkEmpregadosClick();
    void BitPreviewClick();

    // The accepted selection and the receipts it lists.
    const MovementsSelection &selection() const { return m_sel; }
    Dataset &receipts() const { return *m_receipts; }
    QLabel *caption(QWidget *field) const { return m_captions.value(field); }

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void openReciboMas();
    void showEstabel();
    void refuse(QWidget *focus, const QString &message);
    bool checkDates(bool showRefusal);
    void ownDialogEnded() { m_ownDialog.start(); }

    Database &m_company;
    MovementsSelection m_sel;
    std::unique_ptr<Dataset> m_receipts;
    std::unique_ptr<DatasetModel> m_model;
    QHash<QWidget *, QLabel *> m_captions;
    bool m_handlers = false;
    bool m_shown = false;
    QElapsedTimer m_ownDialog;
};

} // namespace reports
} // namespace zz
