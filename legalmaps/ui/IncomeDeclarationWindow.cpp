/*
 * Runs the yearly income declaration from a small form, in two stages. The first builds the year's
 * totals for the user; the second lays out the letters or the map and hands the pages to
 * showPreview. Activation fills the fields from the session and can come again in the middle of a
 * run, so the run copies the user's choices before it starts. A bad date, an incomplete run or an
 * Error ends in a message and no preview.
 */
#include "legalmaps/ui/IncomeDeclarationWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/Database.h"
#include "data/Session.h"
#include "legalmaps/jobs/IncomeDeclaration.h"
#include "legalmaps/ui/reports/IncomeDeclarationReport.h"
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "shell/jobs/Rights.h"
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

IncomeDeclarationWindow::IncomeDeclarationWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALF055"));
    setWindowTitle(QStringLiteral("Declaração de Rendimentos"));
    resize(480, 260);
    auto *outer = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    outer->addLayout(fields);
    m_ui.year = new QLabel(body());
    m_ui.year->setObjectName(QStringLiteral("LabelAno"));
    m_ui.dateLabel = new QLabel(QStringLiteral("Data Emissão da Carta : "), body());
    m_ui.dateLabel->setObjectName(QStringLiteral("Label101"));
    // A label fills its own background only with this on; without it the focus colour set below
    // would not show.
    m_ui.dateLabel->setAutoFillBackground(true);
    m_ui.letterDateEdit = new DateInput(body());
    m_ui.letterDateEdit->setObjectName(QStringLiteral("Edit_DataProc"));
    m_ui.header = new QCheckBox(QStringLiteral("Imprime Cabeçalho?"), body());
    m_ui.header->setObjectName(QStringLiteral("ChkCab"));
    m_ui.header->setChecked(true);
    m_ui.mapChoice = new QRadioButton(QStringLiteral("Mapa"), body());
    m_ui.mapChoice->setObjectName(QStringLiteral("RadMapa"));
    m_ui.lettersChoice = new QRadioButton(QStringLiteral("Declaração Rendimentos"), body());
    m_ui.lettersChoice->setObjectName(QStringLiteral("RadDeclRend"));
    m_ui.lettersChoice->setChecked(true);
    fields->addWidget(new QLabel(QStringLiteral("Ano a que Respeita : "), body()), 0, 0);
    fields->addWidget(m_ui.year, 0, 1);
    fields->addWidget(m_ui.dateLabel, 1, 0);
    fields->addWidget(m_ui.letterDateEdit, 1, 1);
    fields->addWidget(m_ui.header, 2, 1);
    fields->addWidget(m_ui.lettersChoice, 3, 0);
    fields->addWidget(m_ui.mapChoice, 3, 1);

    m_ui.gauge = addRedGauge(body(), outer, QStringLiteral("Gauge1"));

    const PrintButtons buttons = addPrintButtons(body(), outer);
    m_ui.preview = buttons.preview;
    m_ui.close = buttons.close;
    m_ui.close->setToolTip(QStringLiteral("Terminar"));

    m_ui.status = addStatusPanel();

    onEnter(m_ui.letterDateEdit, [this] {
        QPalette p = m_ui.dateLabel->palette();
        p.setColor(QPalette::Window, focusColour());
        m_ui.dateLabel->setPalette(p);
    });
    // Puts the window's palette back and checks the date. The result is dropped, as the call is
    // made for its message; the preview reads the field afresh.
    onExit(m_ui.letterDateEdit, [this] {
        m_ui.dateLabel->setPalette(palette());
        letterDate();
    });
    showPreview = [this](report::PageModel model) { report::preview(std::move(model), this); };
    connect(m_ui.preview, &QPushButton::clicked, this, &IncomeDeclarationWindow::previewDeclaration);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets the date, the heading and the year back to their defaults at each activation. The choice
// between letters and map stays as the user left it.
void IncomeDeclarationWindow::FormActivate()
{
    const Session &s = session();
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Mapas Legais"), QStringLiteral("Mapa do I.R.S."), {QStringLiteral("IMPRIMIR")});
    // The right asked for is that of the I.R.S. map; any value but S hides the button.
    m_ui.preview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    m_ui.header->setChecked(true);
    m_ui.letterDateEdit->setText(Format::date(s.DataProc.date()));
    m_ui.year->setText(s.AnoTrabalho);
    // A missing company identification is reported but does not close the window.
    const QVariant row = companyIdentificationYear(m_company, s.AnoTrabalho);
    if (!row.isValid())
        Messages::error(QStringLiteral("Ainda não parametrizou a Identificação da Empresa"));
    m_ui.letterDateEdit->setFocus(Qt::OtherFocusReason);
}

QDate IncomeDeclarationWindow::letterDate()
{
    const QString text = m_ui.letterDateEdit->text();
    // Text that cannot be read becomes an invalid QDate, so the one test below covers it.
    const QDate d = DateText::toDate(text).value_or(QDate());
    if (!d.isValid())
        Messages::error(DateText::notADate(text));
    return d;
}

void IncomeDeclarationWindow::previewDeclaration()
{
    const QDate date = letterDate();
    if (!date.isValid())
        return;
    // What the letters need is taken now: an activation while the run shows its progress
    // sets the window up again.
    const bool withLetterhead = m_ui.header->isChecked();
    const bool map = m_ui.mapChoice->isChecked();
    const Session &s = session();
    m_ui.status->setText(QStringLiteral("Processamento em Curso"));
    m_ui.gauge->setValue(0);
    m_ui.gauge->setVisible(true);
    YearMapRun run;
    try {
        // The callback lets the window repaint during the build. User input is held back
        // meanwhile, so a click on the preview button cannot start a second run inside this one;
        // other events, such as an activation, still get through.
        run = buildIncomeDeclaration(m_company, s.UtilActual, s.AnoTrabalho, [this](int percent) {
            m_ui.gauge->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &e) {
        m_ui.gauge->setVisible(false);
        Messages::error(e.message());
        return;
    }
    m_ui.gauge->setVisible(false);
    if (!run.complete()) {
        Messages::error(run.stoppedOn);
        return;
    }
    // These are warnings: the preview still follows, as it does after the open receipts, which are
    // listed together in a single message.
    for (const QString &m : run.missingTransactions)
        Messages::error(m);
    if (!run.openReceipts.isEmpty())
        Messages::show(QStringLiteral("Recibos não fechados incluídos :\n") + run.openReceipts.join(QLatin1Char('\n')));
    // Filled by position, so the order must match the struct. The date and the heading are the
    // copies taken before the run, not the fields as they stand now.
    const DeclarationContext context{s.UtilActual,   s.AnoTrabalho,
                                     s.EmpNroActual, date,
                                     withLetterhead, sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual),
                                     s.TextoRodape};
    // The layout has its own handler because the totals are already built by now: an Error here
    // ends in a message, and the status line is still cleared.
    try {
        showPreview(map ? IncomeDeclarationSummary::layout(m_company, context)
                        : IncomeDeclarationReport::layout(m_company, context));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_ui.status->clear();
}

} // namespace zz::legalmaps
