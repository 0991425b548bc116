// TSALF053 "Emissão Mapa do Seguro": a month and an establishment; builds the insurance map
// into the user's rows and previews it, or writes the insurer remuneration file.
#pragma once

#include "legalmaps/ui/MonthEstablishmentPanel.h"

namespace zz {

class Database;

namespace legalmaps {

class InsuranceMapWindow : public MonthEstablishmentPanel
{
    Q_OBJECT
public:
    explicit InsuranceMapWindow(Database &company, QWidget *owner = nullptr);
    ~InsuranceMapWindow() override;

    // The frame's controls and "&Ficheiro".
    struct Controls : MonthEstablishmentPanel::Controls
    {
        QPushButton *file = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    bool checkEstablishment() override;
    void previewMap() override;
    // Writes the insurer remuneration file of the month and establishment.
    void writeFile();

    // Where the insurer file goes (tests); empty: the system's folder.
    void setFileFolder(const QString &folder) { m_folder = folder; }

protected:
    void FormShow() override;

private:
    Controls m_ui;
    QString m_folder;
    QString m_companyName;
};

// Registers MAPLEG003.
void registerInsuranceMapCommand();

} // namespace legalmaps
} // namespace zz
