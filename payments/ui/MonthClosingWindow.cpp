/*
 * Shows the open month read-only and closes it when the clerk presses the button. Activation shows
 * the button according to the INSERIR right and takes the month from ULTMES in the shared PARGER
 * dataset. closeMonth hands the displayed month to the closing job and turns the outcome into a
 * message, reading PARGER again where the stored month may have moved. PARGER stays shared with
 * the rest of the program, so done() closes it when the form ends.
 */
#include "payments/ui/MonthClosingWindow.h"

#include "data/DataModules.h"
#include "data/Dataset.h"
#include "data/ReadParGer.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "payments/jobs/MonthClosing.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "shell/jobs/Rights.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::payments {

MonthClosingWindow::MonthClosingWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("TSALF801"));
    setWindowTitle(QStringLiteral("Fecho Mês"));

    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    m_ui.title = new QLabel(QStringLiteral("Encerrar Mês? : "), body());
    m_ui.title->setObjectName(QStringLiteral("Label1"));
    m_ui.month = new QSpinBox(body());
    m_ui.month->setObjectName(QStringLiteral("Edit_Mes"));
    m_ui.month->setRange(1, 12);
    m_ui.month->setReadOnly(true);
    m_ui.monthName = new QLabel(body());
    m_ui.monthName->setObjectName(QStringLiteral("LabelMes"));
    m_ui.monthName->setMinimumWidth(100);
    grid->addWidget(m_ui.title, 0, 0);
    grid->addWidget(m_ui.month, 0, 1);
    grid->addWidget(m_ui.monthName, 0, 2);
    outer->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.start = namedButton(body(), QStringLiteral("&Iniciar"), QStringLiteral("BotBegin"),
                             QStringLiteral("Iniciar Processamento"));
    // Hidden until FormActivate has read the rights; closeMonth takes a hidden button as a
    // refusal.
    m_ui.start->setVisible(false);
    m_ui.close =
        namedButton(body(), QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QStringLiteral("Terminar"));
    buttons->addWidget(m_ui.start);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);

    connect(m_ui.start, &QPushButton::clicked, this, &MonthClosingWindow::closeMonth);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &MonthClosingWindow::leave);
    connect(m_ui.month, &QSpinBox::valueChanged, this, &MonthClosingWindow::showMonthName);
}

void MonthClosingWindow::allowClosing(bool inserir) { m_ui.start->setVisible(inserir); }

void MonthClosingWindow::showMonthName() { m_ui.monthName->setText(Format::monthName(m_ui.month->value())); }

void MonthClosingWindow::FormActivate()
{
    const RightsFlags r =
        ReadAcessosUtil(QStringLiteral("Proc. Periodicos"), QStringLiteral("Fecho Mes"),
                        {QStringLiteral("ACEDER"), QStringLiteral("INSERIR"), QStringLiteral("ELIMINAR"),
                         QStringLiteral("IMPRIMIR"), QStringLiteral("IMPORTAR")});
    // Only the answer "S" for INSERIR brings the button up.
    allowClosing(r.value(QStringLiteral("INSERIR")) == QLatin1String("S"));
    try {
        if (!requireParGer(this))
            return;
    } catch (const Error &e) {
        Messages::error(e.message());
        // The zero timer lets activation return to the event loop first, so the dialog is not
        // rejected from inside its own activation.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    m_ui.month->setValue(DTTABELAS().PARGER.value(QStringLiteral("ULTMES")).toInt());
    // Needed beside the valueChanged connection: the range starts the box at 1, so storing month 1
    // changes nothing and sends no signal, and January would have no name.
    showMonthName();
    m_ui.month->setFocus(Qt::OtherFocusReason);
}

bool MonthClosingWindow::rereadParGer()
{
    Dataset &parger = DTTABELAS().PARGER;
    parger.open();
    // A true result is the failure here: the row was not read, and the month on screen stays as it
    // was.
    if (ReadParGer(parger, session().AnoTrabalho))
        return false;
    m_ui.month->setValue(parger.value(QStringLiteral("ULTMES")).toInt());
    showMonthName();
    return true;
}

void MonthClosingWindow::closeMonth()
{
    // Holds for direct calls too, not just clicks: without the right the button is hidden and
    // nothing is closed.
    if (!m_ui.start->isVisible())
        return;
    // The job gets the month the clerk sees, not a fresh read. November (11) goes on to the job,
    // while 12 returns below without a message.
    const int shown = m_ui.month->value();
    if (shown > 11)
        return; // December stays open: the year opening starts the next year
    payments::MonthClosing r;
    try {
        // The callback lets the job put the question about pending movements to the clerk in the
        // middle of its run.
        r = payments::closeMonth(*DTDATABASE().SALARIOS, session().AnoTrabalho, shown,
                                 [] { return Messages::confirm(payments::kMsgPendingMovements); });
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    using O = payments::MonthClosing::Outcome;
    switch (r.outcome) {
    case O::Closed:
        // Read again before the success message, so the new open month already stands behind the
        // box.
        if (!rereadParGer()) {
            parGerMissing(this);
            return;
        }
        Messages::show(payments::kMsgMonthClosed);
        break;
    // The month was out of date, so it is refreshed before the error is shown.
    case O::ClosedElsewhere:
        rereadParGer();
        Messages::error(payments::kMsgClosedElsewhere);
        break;
    case O::OpenReceipts:
        Messages::error(
            QStringLiteral("%1\nRecibos por Fechar : %2").arg(payments::kMsgOpenReceipts).arg(r.openReceipts));
        break;
    case O::NoParameters:
        parGerMissing(this);
        return;
    // These two end without a message and only give the focus back.
    case O::December:
    case O::Cancelled:
        break;
    }
    m_ui.month->setFocus(Qt::OtherFocusReason);
}

void MonthClosingWindow::leave() { close(); }

// QDialog's accept and reject both lead here, so the reject posted after a failed activation also
// closes PARGER.
void MonthClosingWindow::done(int result)
{
    // Whatever way the form goes, the shared parameters are closed behind it.
    DTTABELAS().PARGER.close();
    SystemForm::done(result);
}

} // namespace zz::payments
