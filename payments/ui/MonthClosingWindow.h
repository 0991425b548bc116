// TSALF801 "Fecho Mês": the open month of the working year and the button that closes it.
#pragma once

// MonthClosing does the work.

#include "shell/ui/SystemForm.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace zz::payments {

class MonthClosingWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit MonthClosingWindow(QWidget *owner = nullptr);

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLabel *title = nullptr;
        QSpinBox *month = nullptr;
        QLabel *monthName = nullptr;
        QPushButton *start = nullptr;
        QPushButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    void closeMonth();
    void leave();
    void done(int result) override;

protected:
    void FormActivate() override;

private:
    Controls m_ui;
    void allowClosing(bool inserir);
    void showMonthName();
    // Reads the shared PARGER again and shows the stored month; false without the row.
    bool rereadParGer();
};

} // namespace zz::payments
