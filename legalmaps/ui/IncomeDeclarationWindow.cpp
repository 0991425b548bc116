#include "legalmaps/ui/IncomeDeclarationWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/Database.h"
#include "data/Session.h"
#include "legalmaps/jobs/IncomeDeclaration.h"
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "legalmaps/ui/reports/IncomeDeclarationReport.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "shell/jobs/Rights.h"
#include "platform/DateText.h"
#include "shell/ui/TypedInputs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace zz::legalmaps {

IncomeDeclarationWindow::IncomeDeclarationWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF055"));
    setWindowTitle(QStringLiteral("Declaração de Rendimentos"));
    resize(480, 260);
    auto *outer = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    outer->addLayout(fields);
    LabelAno = new QLabel(body());
    LabelAno->setObjectName(QStringLiteral("LabelAno"));
    Label101 = new QLabel(QStringLiteral("Data Emissão da Carta : "), body());
    Label101->setObjectName(QStringLiteral("Label101"));
    Label101->setAutoFillBackground(true);
    Edit_DataProc = new DateInput(body());
    Edit_DataProc->setObjectName(QStringLiteral("Edit_DataProc"));
    ChkCab = new QCheckBox(QStringLiteral("Imprime Cabeçalho?"), body());
    ChkCab->setObjectName(QStringLiteral("ChkCab"));
    ChkCab->setChecked(true);
    RadMapa = new QRadioButton(QStringLiteral("Mapa"), body());
    RadMapa->setObjectName(QStringLiteral("RadMapa"));
    RadDeclRend = new QRadioButton(QStringLiteral("Declaração Rendimentos"), body());
    RadDeclRend->setObjectName(QStringLiteral("RadDeclRend"));
    RadDeclRend->setChecked(true);
    fields->addWidget(new QLabel(QStringLiteral("Ano a que Respeita : "), body()), 0, 0);
    fields->addWidget(LabelAno, 0, 1);
    fields->addWidget(Label101, 1, 0);
    fields->addWidget(Edit_DataProc, 1, 1);
    fields->addWidget(ChkCab, 2, 1);
    fields->addWidget(RadDeclRend, 3, 0);
    fields->addWidget(RadMapa, 3, 1);

    Gauge1 = addRedGauge(body(), outer, QStringLiteral("Gauge1"));

    const PrintButtons buttons = addPrintButtons(body(), outer);
    BitPreview = buttons.preview;
    BitTerminar = buttons.close;
    BitTerminar->setToolTip(QStringLiteral("Terminar"));

    StatusPanel0 = addStatusPanel();

    onEnter(Edit_DataProc, [this] {
        QPalette p = Label101->palette();
        p.setColor(QPalette::Window, focusColour());
        Label101->setPalette(p);
    });
    onExit(Edit_DataProc, [this] {
        Label101->setPalette(palette());
        letterDate();
    });
    showPreview = [this](report::PageModel model) { report::preview(std::move(model), this); };
    connect(BitPreview, &QPushButton::clicked, this, &IncomeDeclarationWindow::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::reject);
}

void IncomeDeclarationWindow::FormActivate()
{
    const Session &s = session();
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Mapas Legais"), QStringLiteral("Mapa do I.R.S."), {QStringLiteral("IMPRIMIR")});
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    ChkCab->setChecked(true);
    Edit_DataProc->setText(Format::date(s.DataProc.date()));
    LabelAno->setText(s.AnoTrabalho);
    const QVariant row = companyIdentificationYear(m_company, s.AnoTrabalho);
    if (!row.isValid())
        Messages::error(QStringLiteral("Ainda não parametrizou a Identificação da Empresa"));
    Edit_DataProc->setFocus(Qt::OtherFocusReason);
}

QDate IncomeDeclarationWindow::letterDate()
{
    const QString text = Edit_DataProc->text();
    const QDate d = DateText::toDate(text).value_or(QDate());
    if (!d.isValid())
        Messages::error(DateText::notADate(text));
    return d;
}

void IncomeDeclarationWindow::BitPreviewClick()
{
    const QDate date = letterDate();
    if (!date.isValid())
        return;
    // What the letters need is taken now: an activation while the run shows its progress
    // sets the window up again.
    const bool withLetterhead = ChkCab->isChecked();
    const bool map = RadMapa->isChecked();
    const Session &s = session();
    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge1->setValue(0);
    Gauge1->setVisible(true);
    YearMapRun run;
    try {
        run = buildIncomeDeclaration(m_company, s.UtilActual, s.AnoTrabalho, [this](int percent) {
            Gauge1->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &e) {
        Gauge1->setVisible(false);
        Messages::error(e.message());
        return;
    }
    Gauge1->setVisible(false);
    if (!run.complete()) {
        Messages::error(run.stoppedOn);
        return;
    }
    for (const QString &m : run.missingTransactions)
        Messages::error(m);
    if (!run.openReceipts.isEmpty())
        Messages::show(QStringLiteral("Recibos não fechados incluídos :\n") + run.openReceipts.join(QLatin1Char('\n')));
    const DeclarationContext context{s.UtilActual,
                                     s.AnoTrabalho,
                                     s.EmpNroActual,
                                     date,
                                     withLetterhead,
                                     sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual),
                                     s.TextoRodape};
    try {
        showPreview(map ? IncomeDeclarationSummary::layout(m_company, context)
                                         : IncomeDeclarationReport::layout(m_company, context));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    StatusPanel0->clear();
}

} // namespace zz::legalmaps
