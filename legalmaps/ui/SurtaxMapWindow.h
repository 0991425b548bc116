// TSALF057 "Mapa da Sobretaxa Extraordinária de Irs": a range of processing dates within
// one month, checked, then the surtax map of the range previewed by its report.
#pragma once

#include "legalmaps/ui/SurtaxSelectionPanel.h"
#include "shell/ui/SystemForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace zz {

class Database;

namespace legalmaps {

class SurtaxMapWindow : public SystemForm
{
    Q_OBJECT
public:
    // `report`: the surtax map report's question and preview.
    SurtaxMapWindow(Database &company, SurtaxReport report, QWidget *owner = nullptr);
    ~SurtaxMapWindow() override;

    QLineEdit *Edit_DataProc1 = nullptr;
    QLineEdit *Edit_DataProc2 = nullptr;
    QPushButton *BitPreview = nullptr;
    QPushButton *BitTerminar = nullptr;
    QLabel *StatusPanel0 = nullptr;

    // The field checks: each says what is wrong, puts the focus on the field to mend and
    // returns false.
    bool Edit_DataProc1Exit();
    bool Edit_DataProc2Exit();
    void BitPreviewClick();

    DateRange range() const { return m_range; }

protected:
    void FormShow() override;

private:
    void refocus(QLineEdit *field);

    Database &m_company;
    SurtaxReport m_report;
    DateRange m_range;
    bool m_checking = false;
};

// Registers MAPLEG008: the surtax map report TSALFPR057 behind this form.
void registerSurtaxMapCommand();

} // namespace legalmaps
} // namespace zz
