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

    QPushButton *BotFicheiro = nullptr;

    bool Edit_EstabelExit() override;
    void BitPreviewClick() override;
    void BotFicheiroClick();

    // Where the insurer file goes (tests); empty: the system's folder.
    void setFileFolder(const QString &folder) { m_folder = folder; }

protected:
    void FormShow() override;

private:
    QString m_folder;
    QString m_companyName;
};

// Registers MAPLEG003.
void registerInsuranceMapCommand();

} // namespace legalmaps
} // namespace zz
