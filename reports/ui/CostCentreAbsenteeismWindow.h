// TSALF065 "Análise de Absentismo por Centro de Custo": a month of the working year and an
// establishment; runs the absenteeism analysis (reports/jobs/Absenteeism) and previews
// CostCentreAbsenteeismReport.
#pragma once

#include "platform/report/Preview.h"
#include "shell/ui/SystemForm.h"

#include <QElapsedTimer>
#include <QHash>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace zz {

class Database;

namespace reports {

class CostCentreAbsenteeismWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit CostCentreAbsenteeismWindow(Database &company, QWidget *owner = nullptr);

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QSpinBox *month = nullptr;
        QLabel *monthName = nullptr;
        QLineEdit *establishment = nullptr;
        QLabel *establishmentName = nullptr;
        QProgressBar *progress = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Where the report goes instead of the preview window (tests).
    report::PreviewSink previewSink;

    // The field checks; false when refused (the message shown, the focus back).
    bool checkMonth();
    bool checkEstablishmentField();
    void lookUpEstablishment();
    void print();

    int month() const;
    QLabel *caption(QWidget *field) const { return m_captions.value(field); }

protected:
    void FormActivate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    Controls m_ui;
    void showEstabel();
    void refuse(QWidget *field, const QString &message);
    void ownDialogEnded() { m_ownDialog.start(); }

    Database &m_company;
    QHash<QWidget *, QLabel *> m_captions;
    bool m_handlers = false;
    QElapsedTimer m_ownDialog;
};

// RELAT003A.
void registerAbsenteeismCommand();

} // namespace reports
} // namespace zz
