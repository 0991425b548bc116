#include "payments/ui/YearClosingWindow.h"

#include "data/DataModules.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "data/UpdateErrorForm.h"
#include "payments/YearOpening.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zz {

YearClosingWindow::YearClosingWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("SALF802"));
    setWindowTitle(QStringLiteral("Abertura Tabelas Novo Ano"));

    auto *outer = new QVBoxLayout(body());
    auto *line = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("Abertura Ano : "), body());
    Label2->setObjectName(QStringLiteral("Label2"));
    LabelAno = new QLabel(body());
    LabelAno->setObjectName(QStringLiteral("LabelAno"));
    line->addWidget(Label2);
    line->addWidget(LabelAno);
    line->addStretch(1);
    outer->addLayout(line);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BotBegin = namedButton(body(), QStringLiteral("&Iniciar"), QStringLiteral("BotBegin"),
                           QStringLiteral("Iniciar Processamento"));
    BotBegin->setVisible(false);
    BitTerminar =
        namedButton(body(), QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QStringLiteral("Terminar"));
    buttons->addWidget(BotBegin);
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);

    StatusPanel0 = addStatusPanel();

    connect(BotBegin, &QPushButton::clicked, this, &YearClosingWindow::BotBeginClick);
    connect(BitTerminar, &QPushButton::clicked, this, &YearClosingWindow::BitTerminarClick);
}

void YearClosingWindow::FormActivate()
{
    StatusPanel0->clear();
    const RightsFlags r = ReadAcessosUtil(
        QStringLiteral("Proc. Periodicos"), QStringLiteral("Fecho Ano"),
        {QStringLiteral("ACEDER"), QStringLiteral("INSERIR"), QStringLiteral("ELIMINAR"), QStringLiteral("IMPRIMIR")});
    BotBegin->setVisible(r.value(QStringLiteral("INSERIR")) == QLatin1String("S"));
    LabelAno->setText(payments::nextYear(session().AnoTrabalho));
}

void YearClosingWindow::BotBeginClick()
{
    if (!BotBegin->isVisible())
        return;
    payments::YearOpeningSteps steps;
    steps.confirm = [](const QString &q) { return Messages::confirm(q); };
    steps.status = [this](const QString &text) {
        StatusPanel0->setText(text);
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
    if (r.outcome == payments::YearOpening::Outcome::Done && r.letterheadMissing)
        Messages::show(payments::kMsgNoLetterhead);
}

void YearClosingWindow::BitTerminarClick() { close(); }

void YearClosingWindow::done(int result)
{
    DTTABELAS().PARGER.close();
    DTTABELAS().PARGEROBS.close();
    SystemForm::done(result);
}

} // namespace zz
