#pragma once

// TSALF053 "Emissão Mapa do Seguro": a month and an establishment; builds the insurance map
// into the user's rows and previews it, or writes the insurer remuneration file.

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

class TSALF053 : public SystemForm
{
    Q_OBJECT
public:
    explicit TSALF053(Database &company, QWidget *owner = nullptr);
    ~TSALF053() override;

    QSpinBox *Edit_Mes = nullptr;
    QLabel *LabelMes = nullptr;
    QLineEdit *Edit_Estabel = nullptr;
    QLabel *LabelEstabel = nullptr;
    QPushButton *BitPreview = nullptr;
    QPushButton *BotFicheiro = nullptr;
    QPushButton *BitTerminar = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QLabel *StatusPanel0 = nullptr;

    // The field checks: each says what is wrong, puts the focus back and returns false.
    bool Edit_MesExit();
    bool Edit_EstabelExit();
    void ProcEstabelClick();
    void BitPreviewClick();
    void BotFicheiroClick();

    // Replaces the preview window (tests): receives the page model instead.
    void setPreview(std::function<void(const report::PageModel &)> preview) { m_preview = std::move(preview); }
    // Where the insurer file goes (tests); empty: the system's folder.
    void setFileFolder(const QString &folder) { m_folder = folder; }

protected:
    void FormShow() override;

private:
    void ShowMes();
    void refocus(QWidget *field);

    Database &m_company;
    std::function<void(const report::PageModel &)> m_preview;
    QString m_folder;
    QString m_companyName;
    bool m_checking = false;
};

// Registers MAPLEG003.
void registerInsuranceMapCommand();

} // namespace legalmaps
} // namespace zz
