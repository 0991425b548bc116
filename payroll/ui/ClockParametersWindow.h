// TSALF045A "Parametros do Relógio": the company's one row of time-clock parameters
// (DTTABELAS.PARRELPONTO). The row is created when missing, kept in edit mode while the
// window is open and written when it closes, for a user with the insert right; closing on a
// refused value says why and asks whether to leave without the changes.
#pragma once

#include "data/Dataset.h"
#include "shell/ui/SystemForm.h"

#include <QHash>
#include <QSet>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zz {

class FieldBinder;

class ClockParametersWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit ClockParametersWindow(QWidget *owner = nullptr);
    ~ClockParametersWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        std::array<QLineEdit *, 7> overtime{};
        std::array<QLabel *, 7> overtimeNames{};
        QLineEdit *textFileFolder = nullptr;
        QLineEdit *clockMaker = nullptr;
        QPushButton *close = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The overtime transactions look-up of field n (0..6): the chosen code goes into it.
    void lookUpTransaction(int n);
    void closeWindow();
    // Checks every field and writes the row; false keeps the window open (the clerk chose to
    // stay and mend a refused value or a failed write).
    bool FormClose() override;

protected:
    void FormShow() override;

private:
    Controls m_ui;
    void readParameters();
    void showTransactionName(int n);
    void refuse(QLineEdit *field, const QString &message);
    QString checkField(QLineEdit *field) const;
    void highlight(QLineEdit *field, bool on);

    Dataset m_trans{QStringLiteral("TRANS")}; // the overtime transactions
    QSet<int> m_overtime;
    FieldBinder *m_binder = nullptr;
    QHash<QLineEdit *, QLabel *> m_captions;
    bool m_insert = false; // the user's INSERIR right
    bool m_ready = false;  // the row is in edit mode
};

namespace payroll {
// Registers the time-clock parameters command (PROC002B).
void registerClockParameterCommands();
} // namespace payroll

} // namespace zz
