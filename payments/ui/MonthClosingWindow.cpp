#include "payments/ui/MonthClosingWindow.h"

#include "data/DataModules.h"
#include "data/Dataset.h"
#include "data/ReadParGer.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtTabelas.h"
#include "payments/MonthClosing.h"
#include "platform/Error.h"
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

namespace zz {

MonthClosingWindow::MonthClosingWindow(QWidget *owner) : SystemForm(owner)
{
    setObjectName(QStringLiteral("SALF801"));
    setWindowTitle(QStringLiteral("Fecho Mês"));

    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("Encerrar Mês? : "), body());
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit_Mes = new QSpinBox(body());
    Edit_Mes->setObjectName(QStringLiteral("Edit_Mes"));
    Edit_Mes->setRange(1, 12);
    Edit_Mes->setReadOnly(true);
    LabelMes = new QLabel(body());
    LabelMes->setObjectName(QStringLiteral("LabelMes"));
    LabelMes->setMinimumWidth(100);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit_Mes, 0, 1);
    grid->addWidget(LabelMes, 0, 2);
    outer->addLayout(grid);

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

    connect(BotBegin, &QPushButton::clicked, this, &MonthClosingWindow::BotBeginClick);
    connect(BitTerminar, &QPushButton::clicked, this, &MonthClosingWindow::BitTerminarClick);
    connect(Edit_Mes, &QSpinBox::valueChanged, this, &MonthClosingWindow::ShowMes);
}

void MonthClosingWindow::DisableAcessosBotoes(bool inserir) { BotBegin->setVisible(inserir); }

void MonthClosingWindow::ShowMes() { LabelMes->setText(Format::monthName(Edit_Mes->value())); }

void MonthClosingWindow::FormActivate()
{
    const RightsFlags r =
        ReadAcessosUtil(QStringLiteral("Proc. Periodicos"), QStringLiteral("Fecho Mes"),
                        {QStringLiteral("ACEDER"), QStringLiteral("INSERIR"), QStringLiteral("ELIMINAR"),
                         QStringLiteral("IMPRIMIR"), QStringLiteral("IMPORTAR")});
    DisableAcessosBotoes(r.value(QStringLiteral("INSERIR")) == QLatin1String("S"));
    try {
        if (!requireParGer(this))
            return;
    } catch (const Error &e) {
        Messages::error(e.message());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    Edit_Mes->setValue(DTTABELAS().PARGER.value(QStringLiteral("ULTMES")).toInt());
    ShowMes();
    Edit_Mes->setFocus(Qt::OtherFocusReason);
}

bool MonthClosingWindow::rereadParGer()
{
    Dataset &parger = DTTABELAS().PARGER;
    parger.open();
    if (ReadParGer(parger, session().AnoTrabalho))
        return false;
    Edit_Mes->setValue(parger.value(QStringLiteral("ULTMES")).toInt());
    ShowMes();
    return true;
}

void MonthClosingWindow::BotBeginClick()
{
    if (!BotBegin->isVisible())
        return;
    const int shown = Edit_Mes->value();
    if (shown > 11)
        return; // December stays open: the year opening starts the next year
    payments::MonthClosing r;
    try {
        r = payments::closeMonth(*DTDATABASE().SALARIOS, session().AnoTrabalho, shown,
                                 [] { return Messages::confirm(payments::kMsgPendingMovements); });
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    using O = payments::MonthClosing::Outcome;
    switch (r.outcome) {
    case O::Closed:
        if (!rereadParGer()) {
            parGerMissing(this);
            return;
        }
        Messages::show(payments::kMsgMonthClosed);
        break;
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
    case O::December:
    case O::Cancelled:
        break;
    }
    Edit_Mes->setFocus(Qt::OtherFocusReason);
}

void MonthClosingWindow::BitTerminarClick() { close(); }

void MonthClosingWindow::done(int result)
{
    // Whatever way the form goes, the shared parameters are closed behind it.
    DTTABELAS().PARGER.close();
    SystemForm::done(result);
}

} // namespace zz
