// TSALF052 "Emissão Mapa do I.R.S.": builds the user's IRS map of the year for employees
// or for liberal professionals and previews it.
#pragma once

#include "platform/report/PageModel.h"
#include "shell/ui/SystemForm.h"

#include <functional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zz {

class Database;

namespace legalmaps {

class IrsMapWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit IrsMapWindow(Database &company, QWidget *owner = nullptr);

    QGroupBox *Panel1 = nullptr;
    QRadioButton *ChkEmpregados = nullptr;
    QRadioButton *ChkLivres = nullptr;
    QPushButton *BitPreview = nullptr;
    QPushButton *BitTerminar = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QLabel *StatusPanel0 = nullptr;

    void BitPreviewClick();

    // Where the map goes once built: the preview; tests read the page model instead.
    std::function<void(report::PageModel)> showPreview;

protected:
    void FormActivate() override;

private:
    Database &m_company;
};

// Registers "&B - Mapa do I.R.S." and "&G - Declaração de Rendimentos".
void registerIrsCommands();

} // namespace legalmaps
} // namespace zz
