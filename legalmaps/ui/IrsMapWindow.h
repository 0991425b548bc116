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

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QGroupBox *kindBox = nullptr;
        QRadioButton *employees = nullptr;
        QRadioButton *liberal = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
        QProgressBar *gauge = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Builds the map of the kind chosen and previews it.
    void previewMap();

    // Where the map goes once built: the preview; tests read the page model instead.
    std::function<void(report::PageModel)> showPreview;

protected:
    void FormActivate() override;

private:
    Controls m_ui;
    Database &m_company;
};

// Registers "&B - Mapa do I.R.S." and "&G - Declaração de Rendimentos".
void registerIrsCommands();

} // namespace legalmaps
} // namespace zz
