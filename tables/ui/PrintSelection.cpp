#include "tables/ui/PrintSelection.h"

#include "data/Session.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/report/Output.h"
#include "tables/ui/RefTableMember.h"
#include "tables/ui/RefTableReport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zz::tables {

PrintSelectionForm::PrintSelectionForm(const RefTableMember &member, RefTableReport *simple, RefTableReport *complete,
                                       QWidget *owner)
    : SystemForm(owner), m_simple(simple), m_complete(complete)
{
    setObjectName(QStringLiteral("SALFSPR") + member.number);
    setWindowTitle(member.selectionCaption);
    auto *layout = new QVBoxLayout(body());
    auto *group = new QGroupBox(QStringLiteral("Tipo Listagem"), body());
    auto *g = new QVBoxLayout(group);
    RadioSimples = new QRadioButton(QStringLiteral("Simples"), group);
    RadioSimples->setObjectName(QStringLiteral("RadioSimples"));
    RadioCompleta = new QRadioButton(QStringLiteral("Completa"), group);
    RadioCompleta->setObjectName(QStringLiteral("RadioCompleta"));
    RadioSimples->setChecked(true);
    g->addWidget(RadioSimples);
    g->addWidget(RadioCompleta);
    layout->addWidget(group);
    CheckImpressora = new QCheckBox(QStringLiteral("Seleccionar a Impressora"), body());
    CheckImpressora->setObjectName(QStringLiteral("CheckImpressora"));
    CheckImpressora->setChecked(true);
    layout->addWidget(CheckImpressora);
    auto *buttons = new QHBoxLayout;
    BotPreview = new QPushButton(QStringLiteral("&Preview"), body());
    BotImprimir = new QPushButton(QStringLiteral("&Imprimir"), body());
    BotTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    for (QPushButton *b : {BotPreview, BotImprimir, BotTerminar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    auto guarded = [](std::function<void()> f) {
        return [f] {
            try {
                f();
            } catch (const Error &e) {
                Messages::error(e.message());
            }
        };
    };
    connect(BotPreview, &QPushButton::clicked, this, guarded([this] { BotPreviewClick(); }));
    connect(BotImprimir, &QPushButton::clicked, this, guarded([this] { BotImprimirClick(); }));
    connect(BotTerminar, &QPushButton::clicked, this, &QDialog::reject);
}

void PrintSelectionForm::FormActivate()
{
    if (auto *panel = statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        panel->setText(session().TextoAssinatura);
}

RefTableReport *PrintSelectionForm::chosen() const { return RadioCompleta->isChecked() ? m_complete : m_simple; }

void PrintSelectionForm::BotPreviewClick()
{
    if (RefTableReport *r = chosen())
        r->preview(this);
}

void PrintSelectionForm::BotImprimirClick()
{
    RefTableReport *r = chosen();
    if (!r)
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (CheckImpressora->isChecked()) {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    report::print(r->layout(), printer);
}

} // namespace zz::tables
