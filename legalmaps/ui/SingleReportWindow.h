// TSALF058 " Relatório Único -  Anexo A ": writes the working year's cover sheet and personnel
// table of the single report as XML, the personnel table after rebuilding the user's personnel
// tables from October's receipts.
#pragma once

#include "shell/ui/SystemForm.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zz {

class Database;

namespace legalmaps {

class SingleReportWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit SingleReportWindow(Database &company, QWidget *owner = nullptr);

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QPushButton *annexZero = nullptr;
        QPushButton *annexA = nullptr;
        QPushButton *close = nullptr;
        QProgressBar *gauge = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Each true when both files of the annex were published.
    bool publishAnnexZero();
    bool publishAnnexA();

protected:
    void FormActivate() override;

private:
    bool publish(int annex, const QString &failure, const QByteArray &bytes);

    Controls m_ui;
    Database &m_company;
    bool m_ready = false;
};

void registerSingleReportCommand();

} // namespace legalmaps
} // namespace zz
