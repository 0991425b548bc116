// SALF801 "Fecho Mês": the open month of the working year and the button that closes it.
#pragma once

// MonthClosing does the work.

#include "shell/ui/SystemForm.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace zz {

class MonthClosingWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit MonthClosingWindow(QWidget *owner = nullptr);

    QLabel *Label1 = nullptr;
    QSpinBox *Edit_Mes = nullptr;
    QLabel *LabelMes = nullptr;
    QPushButton *BotBegin = nullptr;
    QPushButton *BitTerminar = nullptr;

    void BotBeginClick();
    void BitTerminarClick();
    void done(int result) override;

protected:
    void FormActivate() override;

private:
    void DisableAcessosBotoes(bool inserir);
    void ShowMes();
    // Reads the shared PARGER again and shows the stored month; false without the row.
    bool rereadParGer();
};

} // namespace zz
