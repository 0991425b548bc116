#pragma once

// The month closing window: the open month of the working year and the button that
// closes it (MonthClosing does the work).

#include "shell/FormSupport.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace zz {

class TSALF801 : public SystemForm
{
    Q_OBJECT
public:
    explicit TSALF801(QWidget *owner = nullptr);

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
