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

    QLabel *LabelAno = nullptr;
    QLabel *Label101 = nullptr;
    QLineEdit *Edit_DataProc = nullptr;
    QCheckBox *ChkCab = nullptr;
    QRadioButton *RadMapa = nullptr;
    QRadioButton *RadDeclRend = nullptr;
    QPushButton *BitPreview = nullptr;
    QPushButton *BitTerminar = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QLabel *StatusPanel0 = nullptr;

    void BitPreviewClick();

    // Where the letters or the map go once built: the preview; tests read the model.
    std::function<void(report::PageModel)> showPreview;

protected:
    void FormActivate() override;

private:
    // The date of the field; shows the conversion error and returns an invalid date when
    // the text is not one.
    QDate letterDate();

    Database &m_company;
};

} // namespace legalmaps
} // namespace zz
