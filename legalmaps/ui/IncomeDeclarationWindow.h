// TSALF055 "Declaração de Rendimentos": builds the user's yearly income totals and
// previews the declaration letters or their map.
#pragma once

#include "platform/report/PageModel.h"
#include "shell/ui/SystemForm.h"

#include <QDate>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zz {

class Database;

namespace legalmaps {

class IncomeDeclarationWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit IncomeDeclarationWindow(Database &company, QWidget *owner = nullptr);

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLabel *year = nullptr;
        QLabel *dateLabel = nullptr;
        QLineEdit *letterDateEdit = nullptr;
        QCheckBox *header = nullptr; // the letters' heading printed
        QRadioButton *mapChoice = nullptr;
        QRadioButton *lettersChoice = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
        QProgressBar *gauge = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // Builds the year's totals and previews the letters or the map chosen.
    void previewDeclaration();

    // Where the letters or the map go once built: the preview; tests read the model.
    std::function<void(report::PageModel)> showPreview;

protected:
    void FormActivate() override;

private:
    // The date of the field; shows the conversion error and returns an invalid date when
    // the text is not one.
    QDate letterDate();

    Controls m_ui;
    Database &m_company;
};

} // namespace legalmaps
} // namespace zz
