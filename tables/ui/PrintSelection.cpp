/*
 * Asks which of two reports of a table is wanted, then previews or prints it. Both actions go
 * through chosen(), which reads the radio buttons at that moment, so no choice is stored. The
 * reports belong to others: they are held through QPointer, which turns null when a report is
 * destroyed, and both actions then do nothing.
 */
#include "tables/ui/PrintSelection.h"

#include "data/Session.h"
#include "platform/Error.h"
#include "platform/FileDialogs.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/report/Print.h"
#include "tables/ui/RefTableMember.h"
#include "tables/ui/RefTableReport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zz::tables {

PrintSelectionForm::PrintSelectionForm(const RefTableMember &member, RefTableReport *simple, RefTableReport *complete,
                                       QWidget *owner)
    : SystemForm(owner)
    , m_simple(simple)
    , m_complete(complete)
{
    setObjectName(QStringLiteral("SALFSPR") + member.number);
    setWindowTitle(member.selectionCaption);
    auto *layout = new QVBoxLayout(body());
    auto *group = new QGroupBox(QStringLiteral("Tipo Listagem"), body());
    auto *g = new QVBoxLayout(group);
    m_ui.simpleList = new QRadioButton(QStringLiteral("Simples"), group);
    m_ui.simpleList->setObjectName(QStringLiteral("RadioSimples"));
    m_ui.completeList = new QRadioButton(QStringLiteral("Completa"), group);
    m_ui.completeList->setObjectName(QStringLiteral("RadioCompleta"));
    // One button starts checked, so chosen() answers with the simple report until the clerk
    // changes it.
    m_ui.simpleList->setChecked(true);
    g->addWidget(m_ui.simpleList);
    g->addWidget(m_ui.completeList);
    layout->addWidget(group);
    m_ui.choosePrinter = new QCheckBox(QStringLiteral("Seleccionar a Impressora"), body());
    m_ui.choosePrinter->setObjectName(QStringLiteral("CheckImpressora"));
    m_ui.choosePrinter->setChecked(true);
    layout->addWidget(m_ui.choosePrinter);
    auto *buttons = new QHBoxLayout;
    m_ui.preview = new QPushButton(QStringLiteral("&Preview"), body());
    m_ui.printNow = new QPushButton(QStringLiteral("&Imprimir"), body());
    m_ui.close = new QPushButton(QStringLiteral("&Terminar"), body());
    for (QPushButton *b : {m_ui.preview, m_ui.printNow, m_ui.close}) {
        // Push buttons in a dialog are auto-default, so Enter would press one of them. Turned off,
        // a report is not printed by a stray Enter.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // The function is copied into the slot, which outlives this constructor, and an Error thrown
    // by it ends in a message box.
    auto guarded = [](std::function<void()> f) {
        return [f] {
            try {
                f();
            } catch (const Error &e) {
                Messages::error(e.message());
            }
        };
    };
    connect(m_ui.preview, &QPushButton::clicked, this, guarded([this] { preview(); }));
    connect(m_ui.printNow, &QPushButton::clicked, this, guarded([this] { print(); }));
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::reject);
}

void PrintSelectionForm::FormActivate()
{
    if (auto *panel = statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        panel->setText(session().TextoAssinatura);
}

// May return null, so callers test the result before they use it.
RefTableReport *PrintSelectionForm::chosen() const { return m_ui.completeList->isChecked() ? m_complete : m_simple; }

void PrintSelectionForm::preview()
{
    if (RefTableReport *r = chosen())
        r->preview(this);
}

void PrintSelectionForm::print()
{
    RefTableReport *r = chosen();
    if (!r)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // With the box unticked the printer keeps what QPrinter starts with, the system's default
    // printer. With it ticked, leaving the dialog without accepting prints nothing.
    if (m_ui.choosePrinter->isChecked()) {
        files::PrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    report::print(r->layout(), printer);
}

} // namespace zz::tables
