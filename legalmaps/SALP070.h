#pragma once

// TSALF070 "Emissão Mapa do Sindicato": a month, an establishment and a union; runs the
// union map into the user's rows and previews it.

#include "platform/report/PageModel.h"
#include "shell/FormSupport.h"

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace zz {

class Database;

namespace legalmaps {

class TSALF070 : public SystemForm
{
    Q_OBJECT
public:
    explicit TSALF070(Database &company, QWidget *owner = nullptr);
    ~TSALF070() override;

    QSpinBox *Edit_Mes = nullptr;
    QLabel *LabelMes = nullptr;
    QLineEdit *Edit_Estabel = nullptr;
    QLabel *LabelEstabel = nullptr;
    QLineEdit *Edit_Sindicato = nullptr;
    QLabel *LabelSindicato = nullptr;
    QPushButton *BitPreview = nullptr;
    QPushButton *BitTerminar = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QLabel *StatusPanel0 = nullptr;

    // The field checks: each says what is wrong, puts the focus back and returns false.
    bool Edit_MesExit();
    bool Edit_EstabelExit();
    bool Edit_SindicatoExit();
    void ProcEstabelClick();
    void ProcSindicatoClick();
    void BitPreviewClick();

    // Replaces the preview window (tests): receives the page model instead.
    void setPreview(std::function<void(const report::PageModel &)> preview) { m_preview = std::move(preview); }

protected:
    void FormShow() override;

private:
    void ShowMes();
    void refocus(QWidget *field);

    Database &m_company;
    std::function<void(const report::PageModel &)> m_preview;
    bool m_checking = false;
};

// Registers MAPLEG007.
void registerUnionMapCommand();

} // namespace legalmaps
} // namespace zz
