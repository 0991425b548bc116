// GERF002 "Empresa e Data": the session's user, and the company and date of its session row
// (the date of the session start, whatever the calendar chose since).
#pragma once

#include "shell/ui/SystemForm.h"

class QLineEdit;
class QPushButton;

namespace zz {

class CompanyAndDateWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit CompanyAndDateWindow(QWidget *owner = nullptr);

    struct Controls
    {
        QLineEdit *user = nullptr;
        QLineEdit *company = nullptr;
        QLineEdit *date = nullptr;
        QPushButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }

protected:
    void FormShow() override;

private:
    Controls m_ui;
};

} // namespace zz
