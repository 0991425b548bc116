#pragma once

#include "shell/FormSupport.h"

#include <QPointer>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace zz::tables {

class RefTableReport;
struct RefTableMember;

// The print selection of a table with a simple and a complete list (TSALFSPR020,
// TSALFSPR021): the list type, whether the printer is chosen first, preview or print.
class PrintSelectionForm : public SystemForm
{
    Q_OBJECT
public:
    PrintSelectionForm(const RefTableMember &member, RefTableReport *simple, RefTableReport *complete,
                       QWidget *owner = nullptr);

    QRadioButton *RadioSimples = nullptr;
    QRadioButton *RadioCompleta = nullptr;
    QCheckBox *CheckImpressora = nullptr;
    QPushButton *BotPreview = nullptr;
    QPushButton *BotImprimir = nullptr;
    QPushButton *BotTerminar = nullptr;

    // The report of the chosen list type.
    RefTableReport *chosen() const;
    void BotPreviewClick();
    void BotImprimirClick();

protected:
    void FormActivate() override;

private:
    QPointer<RefTableReport> m_simple;
    QPointer<RefTableReport> m_complete;
};

} // namespace zz::tables
