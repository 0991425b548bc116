#pragma once

#include "shell/ui/SystemForm.h"

class QLineEdit;
class QPushButton;

namespace zz {

// "Empresa e Data": the session's user, and the company and date of its session row
// (the date of the session start, whatever the calendar chose since).
class CompanyAndDateWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit CompanyAndDateWindow(QWidget *owner = nullptr);

    QLineEdit *Edit_Util = nullptr;
    QLineEdit *Edit_Empresa = nullptr;
    QLineEdit *Edit_Data = nullptr;
    QPushButton *BotSair = nullptr;

protected:
    void FormShow() override;
};

} // namespace zz
