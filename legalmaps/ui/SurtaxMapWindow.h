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

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLineEdit *firstDate = nullptr; // of the processing dates
        QLineEdit *lastDate = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *close = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The field checks: each says what is wrong, puts the focus on the field to mend and
    // returns false.
    bool checkFirstDate();
    bool checkLastDate();
    // Checks the range and previews its map, or says there is nothing to list.
    void previewMap();

    DateRange range() const { return m_range; }

protected:
    void FormShow() override;

private:
    void refocus(QLineEdit *field);

    Controls m_ui;
    Database &m_company;
    SurtaxReport m_report;
    DateRange m_range;
    bool m_checking = false;
};

// Registers MAPLEG008: the surtax map report TSALFPR057 behind this form.
void registerSurtaxMapCommand();

} // namespace legalmaps
} // namespace zz
