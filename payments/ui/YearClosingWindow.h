// TSALF802 "Abertura Tabelas Novo Ano": the year after the working year and the button that opens it.
#pragma once

// YearOpening does the work.

#include "shell/ui/SystemForm.h"

class QLabel;
class QPushButton;

namespace zz::payments {

class YearClosingWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit YearClosingWindow(QWidget *owner = nullptr);

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QLabel *title = nullptr;
        QLabel *newYear = nullptr;
        QPushButton *start = nullptr;
        QPushButton *close = nullptr;
        QLabel *status = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    void openNextYear();
    void leave();
    void done(int result) override;

protected:
    void FormActivate() override;

private:
    Controls m_ui;
};

} // namespace zz::payments
