// SALF802 "Abertura Tabelas Novo Ano": the year after the working year and the button that opens it.
#pragma once

// YearOpening does the work.

#include "shell/ui/SystemForm.h"

class QLabel;
class QPushButton;

namespace zz {

class YearClosingWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit YearClosingWindow(QWidget *owner = nullptr);

    QLabel *Label2 = nullptr;
    QLabel *LabelAno = nullptr;
    QPushButton *BotBegin = nullptr;
    QPushButton *BitTerminar = nullptr;
    QLabel *StatusPanel0 = nullptr;

    void BotBeginClick();
    void BitTerminarClick();
    void done(int result) override;

protected:
    void FormActivate() override;
};

} // namespace zz
