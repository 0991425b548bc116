// TSALF068 "Mapa  Abonos e Descontos por C.Custo": a month of the working year and ranges of
// establishment, employee and cost centre; builds the map (reports/jobs/CostCentreEarnings) and
// previews CostCentreEarningsReport.
#pragma once

#include "platform/report/Preview.h"
#include "reports/jobs/CostCentreEarnings.h"
#include "shell/ui/SystemForm.h"

#include <QElapsedTimer>
#include <QHash>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;

namespace zz {

class Database;
class Dataset;
class DatasetModel;

namespace reports {

inline const QString kMsgMesInvalido068 = QStringLiteral("Mês Inválido");
inline const QString kMsgCodigoInvalido068 = QStringLiteral("Código de Funcionário Inválido !!!");
inline const QString kMsgCentroInvalido = QStringLiteral("Centro de Custo Inválido !!!");

class CostCentreEarningsWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit CostCentreEarningsWindow(Database &company, QWidget *owner = nullptr);
    ~CostCentreEarningsWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QSpinBox *month = nullptr;
        QLabel *monthName = nullptr;
        QLineEdit *firstEstablishment = nullptr;
        QLineEdit *lastEstablishment = nullptr;
        QLineEdit *firstEmployee = nullptr;
        QLineEdit *lastEmployee = nullptr;
        QLineEdit *firstCentre = nullptr;
        QLineEdit *lastCentre = nullptr;
        QTableView *receipts = nullptr;
        QProgressBar *progress = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Where the report goes instead of the preview window (tests).
    report::PreviewSink previewSink;

    // The field checks; false when refused or left for another field.
    bool checkMonth();
    bool checkFirstEstablishment();
    bool checkLastEstablishment();
    bool checkFirstEmployee();
    bool checkLastEmployee();
    bool checkFirstCentre();
    bool checkLastCentre();
    void print();
    // The cost-centre look-ups (type "L", one row per code), by code or by designation.
    void pickCentre(QLineEdit *field, bool byName);

    const CostCentreEarningsSelection &selection() const { return m_sel; }
    Dataset &receipts() const { return *m_receipts; }
    QLabel *caption(QWidget *field) const { return m_captions.value(field); }

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void setUp();
    void openReciboMas();
    void refuse(QWidget *focus, const QString &message);
    void focusTo(QWidget *field);
    void ownDialogEnded() { m_ownDialog.start(); }

    Database &m_company;
    CostCentreEarningsSelection m_sel;
    std::unique_ptr<Dataset> m_receipts;
    std::unique_ptr<DatasetModel> m_model;
    QHash<QWidget *, QLabel *> m_captions;
    bool m_handlers = false;
    QElapsedTimer m_ownDialog;
};

} // namespace reports
} // namespace zz
