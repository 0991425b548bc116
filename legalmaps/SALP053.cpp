/*
 * Runs the dialog that issues the insurance map for one month and one establishment. FormShow
 * fills in the defaults from the company database, the exit checks keep the name labels in step
 * with the fields, and both action buttons repeat those checks before they build a request from
 * the fields and the session. The print button runs the map, then lays out the report and previews
 * it; the file button writes the insurer file instead. While m_checking is set, the field handlers
 * start no check of their own. Command MAPLEG003 opens the form.
 */
#include "legalmaps/SALP053.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/InsuranceMap.h"
#include "legalmaps/InsurerFile.h"
#include "legalmaps/SALPR051.h"
#include "legalmaps/SALPR053.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "shell/CommandRegistry.h"
#include "shell/FormSupport.h"
#include "shell/LookupDialog.h"
#include "shell/MonthSpin.h"
#include "shell/Rights.h"
#include "payroll/RangePickers.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zz::legalmaps {

// Only builds and wires the widgets. The database is first read in FormShow, so a preview receiver
// or file folder can be set between construction and showing.
TSALF053::TSALF053(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF053"));
    setWindowTitle(QStringLiteral("Emissão Mapa do Seguro"));
    resize(560, 220);
    auto *outer = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    outer->addLayout(fields);

    Edit_Mes = new MonthSpin(body());
    Edit_Mes->setObjectName(QStringLiteral("Edit_Mes"));
    LabelMes = new QLabel(body());
    LabelMes->setObjectName(QStringLiteral("LabelMes"));
    Edit_Estabel = new QLineEdit(body());
    Edit_Estabel->setObjectName(QStringLiteral("Edit_Estabel"));
    // Nine digits fit an int, so toInt() on typed text cannot overflow. The validator still lets
    // the user leave the field blank, which is why the exit check has to cope with empty text.
    Edit_Estabel->setValidator(new QIntValidator(0, 999999999, Edit_Estabel));
    LabelEstabel = new QLabel(body());
    LabelEstabel->setObjectName(QStringLiteral("LabelEstabel"));
    fields->addWidget(new QLabel(QStringLiteral("Mês a Processar : "), body()), 0, 0);
    fields->addWidget(Edit_Mes, 0, 1);
    fields->addWidget(LabelMes, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("Do Estabel. Nº : "), body()), 1, 0);
    fields->addWidget(Edit_Estabel, 1, 1);
    fields->addWidget(LabelEstabel, 1, 2);
    fields->setColumnStretch(2, 1);

    connect(addFieldAction(Edit_Estabel, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert)), &QAction::triggered, this,
            &TSALF053::ProcEstabelClick);

    Gauge1 = new QProgressBar(body());
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: red; }"));
    Gauge1->setVisible(false);
    outer->addWidget(Gauge1);
    outer->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitPreview = new QPushButton(QStringLiteral("&Imprimir"), body());
    BitPreview->setObjectName(QStringLiteral("BitPreview"));
    BitPreview->setToolTip(QStringLiteral("Impressão c/ Preview"));
    // Stays hidden until FormShow has read the user's rights.
    BitPreview->setVisible(false);
    BotFicheiro = new QPushButton(QStringLiteral("&Ficheiro"), body());
    BotFicheiro->setObjectName(QStringLiteral("BotFicheiro"));
    BotFicheiro->setToolTip(QStringLiteral("Geração de Ficheiro"));
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(BitPreview);
    buttons->addWidget(BotFicheiro);
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);

    StatusPanel0 = new QLabel(statusBar());
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    statusBar()->insertWidget(0, StatusPanel0, 1);

    // Wraps a check as a signal or focus handler and drops its result. The two guards keep it
    // quiet before the form is visible and while code, not the user, is filling fields or running
    // the checks.
    const auto checked = [this](bool (TSALF053::*check)()) {
        return [this, check] {
            if (isVisible() && !m_checking)
                (this->*check)();
        };
    };
    // Each change of the spin box updates the month name at once; the exit handler repeats the
    // check when the field is left.
    connect(Edit_Mes, &QSpinBox::valueChanged, this, checked(&TSALF053::Edit_MesExit));
    onExit(Edit_Mes, checked(&TSALF053::Edit_MesExit));
    onExit(Edit_Estabel, checked(&TSALF053::Edit_EstabelExit));
    onEnter(Edit_Estabel, [this] { StatusPanel0->setText(QStringLiteral("Tecla <Insert> Procurar")); });
    onEnter(Edit_Mes, [this] { StatusPanel0->clear(); });
    connect(BitPreview, &QPushButton::clicked, this, &TSALF053::BitPreviewClick);
    connect(BotFicheiro, &QPushButton::clicked, this, &TSALF053::BotFicheiroClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::reject);
}

TSALF053::~TSALF053() = default;

// Reads the rights, the last month, the company and establishment 1, in that order. A missing
// parameter row or company ends the method early, before the fields get their defaults.
void TSALF053::FormShow()
{
    const Session &s = session();
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Mapas Legais"), QStringLiteral("Mapa do Seguro"), {QStringLiteral("IMPRIMIR")});
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    const QVariant lastMonth =
        m_company.scalar(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {s.AnoTrabalho});
    if (!lastMonth.isValid()) {
        parGerMissing(this);
        return;
    }
    if (!m_company.scalar(QStringLiteral("SELECT 1 FROM QARNGERAL.EMPRESAS WHERE EMPNRO = ?"), {s.EmpNroActual})
             .isValid()) {
        Messages::error(QStringLiteral("Problemas com definição da empresa!!!"));
        // Closing is posted to the event loop, so this method returns before the dialog is
        // rejected.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Kept for BotFicheiroClick, which passes it on in the insurer file request.
    m_companyName = insurerCompanyName(m_company, s.EmpNroActual);
    // setValue() can emit valueChanged, so the flag goes up first. ShowMes() is then called by
    // hand, because the handler that would do it is muted.
    m_checking = true;
    // Brings the stored month into the range the form accepts: 0 becomes 1 and 13 becomes 12.
    Edit_Mes->setValue(std::clamp(lastMonth.toInt(), 1, 12));
    ShowMes();
    Edit_Estabel->setText(QStringLiteral("1"));
    LabelEstabel->setText(m_company.scalar(QStringLiteral("SELECT NOME FROM ESTABEL WHERE CODIGO = 1")).toString());
    m_checking = false;
    Edit_Mes->setFocus(Qt::OtherFocusReason);
}

// Relies on a month from 1 to 12: FormShow clamps it and Edit_MesExit tests it before calling.
void TSALF053::ShowMes() { LabelMes->setText(Format::monthName(Edit_Mes->value())); }

// Moves the focus from the event loop rather than directly, since a focus change may still be
// under way when an exit check fails and would override it. With the field as context, the timer
// is dropped if the field is destroyed first.
void TSALF053::refocus(QWidget *field)
{
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

bool TSALF053::Edit_MesExit()
{
    const int m = Edit_Mes->value();
    if (m < 1 || m > 12) {
        // The old month name must not stay beside a rejected number.
        LabelMes->clear();
        Messages::error(QStringLiteral("Mês Inválido"));
        refocus(Edit_Mes);
        return false;
    }
    ShowMes();
    return true;
}

// Takes its verdict from checkInsuranceEstablishment, but reads the name separately so that the
// label is right even when the establishment exists and something else about it is at fault. Blank
// text becomes code 0 in that query.
bool TSALF053::Edit_EstabelExit()
{
    InsuranceEstablishment est;
    const QString problem = checkInsuranceEstablishment(m_company, Edit_Estabel->text(), &est);
    const QVariant name = m_company.scalar(QStringLiteral("SELECT NOME FROM ESTABEL WHERE CODIGO = ?"),
                                           {Edit_Estabel->text().trimmed().toInt()});
    LabelEstabel->setText(name.toString());
    if (!problem.isEmpty()) {
        Messages::error(problem);
        // The policy and the NIF are mended in the establishments' table, not here.
        if (!name.isValid() || Edit_Estabel->text().trimmed().isEmpty())
            refocus(Edit_Estabel);
        return false;
    }
    return true;
}

void TSALF053::ProcEstabelClick()
{
    // Filling the field from the picker is not an exit from it, so the check is run here to
    // refresh the label.
    if (payroll::pickEstablishment(this, m_company, Edit_Estabel))
        Edit_EstabelExit();
}

void TSALF053::BitPreviewClick()
{
    // The message box of a failed check can take the focus and fire the exit handlers; the flag
    // stops them from reporting the same error again. The && stops at the first bad field, so one
    // message appears.
    m_checking = true;
    const bool valid = Edit_MesExit() && Edit_EstabelExit();
    m_checking = false;
    if (!valid)
        return;
    const Session &s = session();
    InsuranceRequest rq;
    rq.user = s.UtilActual;
    rq.year = s.AnoTrabalho;
    rq.month = Edit_Mes->value();
    rq.establishment = Edit_Estabel->text().trimmed().toInt();
    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge1->setValue(0);
    Gauge1->setVisible(true);
    try {
        // The map has to run before the layout, which reads its data through the same database and
        // needs run.policy. The callback lets the bar repaint during the run, while excluding user
        // input keeps a second click from starting another run.
        const InsuranceMapRun run = runInsuranceMap(m_company, rq, [this](int percent) {
            Gauge1->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        Gauge1->setVisible(false);
        if (!run.complete()) {
            Messages::error(run.problem);
            return;
        }
        // The values are matched by position, so their order must follow the declaration of
        // InsuranceReportContext.
        const InsuranceReportContext c{rq.user,   rq.year,
                                       rq.month,  rq.establishment,
                                       run.policy, sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual),
                                       s.TextoRodape};
        const report::PageModel model = TSALFPR053::layout(m_company, c);
        if (m_preview)
            m_preview(model);
        else
            report::preview(model, this);
    } catch (const Error &e) {
        Gauge1->setVisible(false);
        Messages::error(e.message());
        return;
    }
    StatusPanel0->clear();
}

// Validates like BitPreviewClick, but hands over the establishment as text and collects problems
// in a list instead of a single message.
void TSALF053::BotFicheiroClick()
{
    m_checking = true;
    const bool valid = Edit_MesExit() && Edit_EstabelExit();
    m_checking = false;
    if (!valid)
        return;
    const Session &s = session();
    InsurerFileRequest rq;
    rq.user = s.UtilActual;
    rq.year = s.AnoTrabalho;
    rq.month = Edit_Mes->value();
    rq.establishment = Edit_Estabel->text().trimmed();
    rq.companyName = m_companyName;
    rq.folder = m_folder;
    Gauge1->setValue(0);
    Gauge1->setVisible(true);
    InsurerFileRun run;
    try {
        run = writeInsurerFile(m_company, rq, [this](int percent) {
            Gauge1->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &e) {
        // A thrown error joins the run's own problem list, so both kinds of failure are reported
        // by the one message below. The assignment did not take place, so run is still as it was
        // constructed.
        run.problems << e.message();
    }
    Gauge1->setVisible(false);
    StatusPanel0->clear();
    if (!run.written()) {
        Messages::error(run.problems.join(QLatin1Char('\n')));
        return;
    }
    Messages::show(QStringLiteral("Ficheiro ") + QDir::toNativeSeparators(run.path) + QStringLiteral("  Gerado com sucesso!"));
}

// The inner function runs when the command is used, so the form gets the database that is current
// then, not the one at registration. A failure to open is reported and gives a null form.
void registerInsuranceMapCommand()
{
    CommandRegistry::instance().add(QStringLiteral("MAPLEG003"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            try {
                return new TSALF053(*DTDATABASE().SALARIOS, o);
            } catch (const Error &e) {
                Messages::error(e.message());
                return nullptr;
            }
        });
    });
}

} // namespace zz::legalmaps
