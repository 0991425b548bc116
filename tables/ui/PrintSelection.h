#pragma once

#include "shell/ui/SystemForm.h"

#include <QPointer>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace zz::tables {

class RefTableReport;
struct RefTableMember;

// The print selection of a table with a simple and a complete list (TSALFSPR020,
// TSALFSPR021): the list type, whether the printer is chosen first, preview or print.
class PrintSelectionForm : public SystemForm
{
    Q_OBJECT
public:
    PrintSelectionForm(const RefTableMember &member, RefTableReport *simple, RefTableReport *complete,
                       QWidget *owner = nullptr);

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QRadioButton *simpleList = nullptr;
        QRadioButton *completeList = nullptr;
        QCheckBox *choosePrinter = nullptr;
        QPushButton *preview = nullptr;
        QPushButton *printNow = nullptr;
        QPushButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The report of the chosen list type.
    RefTableReport *chosen() const;
    void preview();
    void print();

protected:
    void FormActivate() override;

private:
    Controls m_ui;
    QPointer<RefTableReport> m_simple;
    QPointer<RefTableReport> m_complete;
};

} // namespace zz::tables
