// TSALF070 "Emissão Mapa do Sindicato": a month, an establishment and a union; runs the
// union map into the user's rows and previews it.
#pragma once

#include "legalmaps/ui/MonthEstablishmentPanel.h"

namespace zz {

class Database;

namespace legalmaps {

class UnionMapWindow : public MonthEstablishmentPanel
{
    Q_OBJECT
public:
    explicit UnionMapWindow(Database &company, QWidget *owner = nullptr);
    ~UnionMapWindow() override;

    QLineEdit *Edit_Sindicato = nullptr;
    QLabel *LabelSindicato = nullptr;

    bool Edit_EstabelExit() override;
    bool Edit_SindicatoExit();
    void ProcSindicatoClick();
    void BitPreviewClick() override;

protected:
    void FormShow() override;
};

// Registers MAPLEG007.
void registerUnionMapCommand();

} // namespace legalmaps
} // namespace zz
