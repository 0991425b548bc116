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

    QPushButton *BotAnexoZero = nullptr;
    QPushButton *BotAnexoA = nullptr;
    QPushButton *BitTerminar = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QLabel *StatusPanel0 = nullptr;

    // Each true when both files of the annex were published.
    bool BotAnexoZEroClick();
    bool BotAnexoAClick();

protected:
    void FormActivate() override;

private:
    bool publish(int annex, const QString &failure, const QByteArray &bytes);

    Database &m_company;
    bool m_ready = false;
};

void registerSingleReportCommand();

} // namespace legalmaps
} // namespace zz
