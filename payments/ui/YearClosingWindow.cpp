/*
 * Shows the year after the session's working year and opens that year's tables on a click.
 * Activation reads the user's rights and shows or hides the start button, and openNextYear() then
 * relies on that visibility as its permission check. The work is done by payments::openNextYear,
 * which gets callbacks for questions, progress text and update errors. The shared PARGER and
 * PARGEROBS tables are closed after a run and again in done(), so that old rows do not stay open.
 */
#include "payments/ui/YearClosingWindow.h"

#include "data/DataModules.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "data/ui/UpdateErrorDialog.h"
#include "payments/core/YearOpeningRules.h"
#include "payments/jobs/YearOpening.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zz::payments {

YearClosingWindow::YearClosingWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("TSALF802"));
    setWindowTitle(QStringLiteral("Abertura Tabelas Novo Ano"));

    auto *outer = new QVBoxLayout(body());
    auto *line = new QHBoxLayout;
    m_ui.title = new QLabel(QStringLiteral("Abertura Ano : "), body());
    m_ui.title->setObjectName(QStringLiteral("Label2"));
    m_ui.newYear = new QLabel(body());
    m_ui.newYear->setObjectName(QStringLiteral("LabelAno"));
    line->addWidget(m_ui.title);
    line->addWidget(m_ui.newYear);
    line->addStretch(1);
    outer->addLayout(line);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.start = namedButton(body(), QStringLiteral("&Iniciar"), QStringLiteral("BotBegin"),
                             QStringLiteral("Iniciar Processamento"));
    // Hidden until FormActivate() has read the rights, so the button cannot be used before they
    // are known.
    m_ui.start->setVisible(false);
    m_ui.close =
        namedButton(body(), QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QStringLiteral("Terminar"));
    buttons->addWidget(m_ui.start);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);

    m_ui.status = addStatusPanel();

    connect(m_ui.start, &QPushButton::clicked, this, &YearClosingWindow::openNextYear);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &YearClosingWindow::leave);
}

void YearClosingWindow::FormActivate()
{
    m_ui.status->clear();
    const RightsFlags r = ReadAcessosUtil(
        QStringLiteral("Proc. Periodicos"), QStringLiteral("Fecho Ano"),
        {QStringLiteral("ACEDER"), QStringLiteral("INSERIR"), QStringLiteral("ELIMINAR"), QStringLiteral("IMPRIMIR")});
    // Four rights are requested but INSERIR alone decides: any value other than "S" hides the
    // button.
    m_ui.start->setVisible(r.value(QStringLiteral("INSERIR")) == QLatin1String("S"));
    m_ui.newYear->setText(payments::nextYear(session().AnoTrabalho));
}

void YearClosingWindow::openNextYear()
{
    // In Qt isVisible() is also false while the window itself is not shown, so a direct call on an
    // unshown window does nothing.
    if (!m_ui.start->isVisible())
        return;
    payments::YearOpeningSteps steps;
    steps.confirm = [](const QString &q) { return Messages::confirm(q); };
    steps.status = [this](const QString &text) {
        m_ui.status->setText(text);
        // Lets the new text be painted while the job keeps this thread busy. User input is held
        // back, so a click cannot start a second run or close the window halfway; Qt delivers it
        // later.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    steps.updateError = [](Dataset &ds, const DbError &e, UpdateKind k) { return ShowUpdateError(ds, e, k); };
    payments::YearOpening r;
    try {
        r = payments::openNextYear(*DTDATABASE().SALARIOS, session().AnoTrabalho, steps);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    // The shared parameters are read again by whoever needs them next.
    DTTABELAS().PARGER.close();
    DTTABELAS().PARGEROBS.close();
    if (r.outcome == payments::YearOpening::Outcome::NoParameters) {
        Messages::error(kMsgParGerInexistentes);
        return;
    }
    // A missing letterhead is only a notice after a completed opening. An outcome that is neither
    // this nor NoParameters ends without a message.
    if (r.outcome == payments::YearOpening::Outcome::Done && r.letterheadMissing)
        Messages::show(payments::kMsgNoLetterhead);
}

void YearClosingWindow::leave() { close(); }

void YearClosingWindow::done(int result)
{
    DTTABELAS().PARGER.close();
    DTTABELAS().PARGEROBS.close();
    SystemForm::done(result);
}

} // namespace zz::payments
