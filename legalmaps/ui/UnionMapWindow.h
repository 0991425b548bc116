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

    // The frame's controls and the union's field.
    struct Controls : MonthEstablishmentPanel::Controls
    {
        QLineEdit *unionCode = nullptr;
        QLabel *unionName = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    bool checkEstablishment() override;
    bool checkUnion();
    void lookUpUnion();
    void previewMap() override;

protected:
    void FormShow() override;

private:
    Controls m_ui;
};

// Registers MAPLEG007.
void registerUnionMapCommand();

} // namespace legalmaps
} // namespace zz
