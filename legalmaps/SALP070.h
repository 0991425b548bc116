#pragma once

// TSALF070 "Emissão Mapa do Sindicato": a month, an establishment and a union; runs the
// union map into the user's rows and previews it.

#include "legalmaps/MonthEstablishmentForm.h"

namespace zz {

class Database;

namespace legalmaps {

class TSALF070 : public MonthEstablishmentForm
{
    Q_OBJECT
public:
    explicit TSALF070(Database &company, QWidget *owner = nullptr);
    ~TSALF070() override;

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
