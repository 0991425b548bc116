/*
 * Runs the dialog that issues the union map for a month, an establishment and a union. FormShow
 * proposes the month and establishment but leaves the union to the user; each exit check looks up
 * the code and shows its name beside the field. BitPreviewClick repeats the three checks, has
 * runUnionMap rebuild the user's rows, and then lays out and previews the report from them, so the
 * order of these steps matters. m_checking mutes the field handlers while code fills the fields or
 * runs the checks. Command MAPLEG007 opens the form.
 */
#include "legalmaps/SALP070.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/SALPR051.h"
#include "legalmaps/SALPR070.h"
#include "legalmaps/UnionMap.h"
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

namespace {

// Turns the first two columns of a query into text rows for the lookup dialog, so the SQL must
// select at least two. No result gives an empty list.
QList<QStringList> rowsOf(Database &company, const QString &sql)
{
    QList<QStringList> rows;
    QSqlQuery q = company.query(sql);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    return rows;
}

} // namespace

TSALF070::TSALF070(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF070"));
    setWindowTitle(QStringLiteral("Emissão Mapa do Sindicato"));
    resize(560, 240);
    auto *outer = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    outer->addLayout(fields);

    Edit_Mes = new MonthSpin(body());
    Edit_Mes->setObjectName(QStringLiteral("Edit_Mes"));
    LabelMes = new QLabel(body());
    LabelMes->setObjectName(QStringLiteral("LabelMes"));
    Edit_Estabel = new QLineEdit(body());
    Edit_Estabel->setObjectName(QStringLiteral("Edit_Estabel"));
    Edit_Estabel->setValidator(new QIntValidator(0, 999999999, Edit_Estabel));
    LabelEstabel = new QLabel(body());
    LabelEstabel->setObjectName(QStringLiteral("LabelEstabel"));
    Edit_Sindicato = new QLineEdit(body());
    Edit_Sindicato->setObjectName(QStringLiteral("Edit_Sindicato"));
    // Limits typed codes to nine digits, which fit an int. Blank text can still be left behind, so
    // Edit_SindicatoExit tests for it.
    Edit_Sindicato->setValidator(new QIntValidator(0, 999999999, Edit_Sindicato));
    LabelSindicato = new QLabel(body());
    LabelSindicato->setObjectName(QStringLiteral("LabelSindicato"));
    fields->addWidget(new QLabel(QStringLiteral("Mês a Processar : "), body()), 0, 0);
    fields->addWidget(Edit_Mes, 0, 1);
    fields->addWidget(LabelMes, 0, 2);
    fields->addWidget(new QLabel(QStringLiteral("Do Estabel. Nº : "), body()), 1, 0);
    fields->addWidget(Edit_Estabel, 1, 1);
    fields->addWidget(LabelEstabel, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Sindicato Nº : "), body()), 2, 0);
    fields->addWidget(Edit_Sindicato, 2, 1);
    fields->addWidget(LabelSindicato, 2, 2);
    fields->setColumnStretch(2, 1);

    connect(addFieldAction(Edit_Estabel, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert)), &QAction::triggered, this,
            &TSALF070::ProcEstabelClick);
    connect(addFieldAction(Edit_Sindicato, QStringLiteral("&Procurar"), QKeySequence(Qt::Key_Insert)), &QAction::triggered, this,
            &TSALF070::ProcSindicatoClick);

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
    // FormShow shows the button once it knows the user may print.
    BitPreview->setVisible(false);
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(BitPreview);
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);

    StatusPanel0 = new QLabel(statusBar());
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    statusBar()->insertWidget(0, StatusPanel0, 1);

    // Adapts a check that returns bool to a handler without a result. It does nothing while the
    // form is not visible or m_checking is set, so defaults and button checks do not raise
    // messages twice.
    const auto checked = [this](bool (TSALF070::*check)()) {
        return [this, check] {
            if (isVisible() && !m_checking)
                (this->*check)();
        };
    };
    // The month is checked on each change as well as on exit, so its name follows the spin box;
    // the two code fields are looked up only when left.
    connect(Edit_Mes, &QSpinBox::valueChanged, this, checked(&TSALF070::Edit_MesExit));
    onExit(Edit_Mes, checked(&TSALF070::Edit_MesExit));
    onExit(Edit_Estabel, checked(&TSALF070::Edit_EstabelExit));
    onExit(Edit_Sindicato, checked(&TSALF070::Edit_SindicatoExit));
    const auto hint = [this] { StatusPanel0->setText(QStringLiteral("Tecla <Insert> Procurar")); };
    onEnter(Edit_Estabel, hint);
    onEnter(Edit_Sindicato, hint);
    onEnter(Edit_Mes, [this] { StatusPanel0->clear(); });
    connect(BitPreview, &QPushButton::clicked, this, &TSALF070::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::reject);
}

TSALF070::~TSALF070() = default;

// Sets up the form from the user's rights and the year's parameter row. Without that row it stops
// before any field is filled.
void TSALF070::FormShow()
{
    const Session &s = session();
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Mapas Legais"), QStringLiteral("Mapa do Sindicato"), {QStringLiteral("IMPRIMIR")});
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    const QVariant lastMonth =
        m_company.scalar(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = ? AND REGISTO = 1"), {s.AnoTrabalho});
    if (!lastMonth.isValid()) {
        parGerMissing(this);
        return;
    }
    // Raised before setValue(), whose valueChanged signal would otherwise be able to start the
    // month check halfway through the setup.
    m_checking = true;
    // A stored month of 0 is proposed as 1, and anything above 12 as 12.
    Edit_Mes->setValue(std::clamp(lastMonth.toInt(), 1, 12));
    ShowMes();
    Edit_Estabel->setText(QStringLiteral("1"));
    LabelEstabel->setText(
        m_company.scalar(QStringLiteral("SELECT NOME FROM ESTABEL WHERE CODIGO = 1")).toString());
    // No union is proposed: the blank field fails Edit_SindicatoExit, so printing waits until the
    // user has chosen one.
    Edit_Sindicato->clear();
    LabelSindicato->clear();
    m_checking = false;
    Edit_Mes->setFocus(Qt::OtherFocusReason);
}

// Does no range check itself; callers make sure the month lies between 1 and 12.
void TSALF070::ShowMes() { LabelMes->setText(Format::monthName(Edit_Mes->value())); }

// Waits for the event loop because setting the focus inside an exit handler could be undone by the
// focus change in progress. The timer dies with the field, so the captured pointer is not used
// after it.
void TSALF070::refocus(QWidget *field)
{
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

// Returns false after reporting a month outside 1 to 12, and otherwise refreshes the name. The
// result matters to BitPreviewClick; the field handlers ignore it.
bool TSALF070::Edit_MesExit()
{
    const int m = Edit_Mes->value();
    if (m < 1 || m > 12) {
        LabelMes->clear();
        Messages::error(QStringLiteral("Mês Inválido"));
        refocus(Edit_Mes);
        return false;
    }
    ShowMes();
    return true;
}

// Blank text is refused before the query, as toInt() would turn it into code 0 and look that up.
bool TSALF070::Edit_EstabelExit()
{
    const QString t = Edit_Estabel->text().trimmed();
    if (t.isEmpty()) {
        Messages::error(QStringLiteral("Estabelecimento Inválido !!!"));
        refocus(Edit_Estabel);
        return false;
    }
    const QVariant name = m_company.scalar(QStringLiteral("SELECT NOME FROM ESTABEL WHERE CODIGO = ?"), {t.toInt()});
    // Set before the test on purpose: for an unknown code the invalid variant gives an empty
    // string, which wipes the previous name.
    LabelEstabel->setText(name.toString());
    if (!name.isValid()) {
        Messages::error(QStringLiteral("Estabelecimento Inexistente !!!"));
        refocus(Edit_Estabel);
        return false;
    }
    return true;
}

// Works like the establishment check, but also has a lasting effect: the name it leaves in
// LabelSindicato is what BitPreviewClick prints as the union's name.
bool TSALF070::Edit_SindicatoExit()
{
    const QString t = Edit_Sindicato->text().trimmed();
    if (t.isEmpty()) {
        LabelSindicato->clear();
        Messages::error(QStringLiteral("Código de Sindicato Invalido !!!"));
        refocus(Edit_Sindicato);
        return false;
    }
    const QVariant name =
        m_company.scalar(QStringLiteral("SELECT DESIGNACAO FROM SQSSALSTANDARD.SINDICATOS WHERE CODIGO = ?"), {t.toInt()});
    LabelSindicato->setText(name.toString());
    if (!name.isValid()) {
        Messages::error(QStringLiteral("Código de Sindicato Inexistente !!!"));
        refocus(Edit_Sindicato);
        return false;
    }
    return true;
}

void TSALF070::ProcEstabelClick()
{
    // A choice made in the picker does not pass through the exit handler, so the name is refreshed
    // by a direct call.
    if (payroll::pickEstablishment(this, m_company, Edit_Estabel))
        Edit_EstabelExit();
}

void TSALF070::ProcSindicatoClick()
{
    const QString key = LookupDialog::pick(
        this, QStringLiteral("Localizar"), {QStringLiteral("Código"), QStringLiteral("Sindicato")},
        rowsOf(m_company, QStringLiteral("SELECT CODIGO, DESIGNACAO FROM SQSSALSTANDARD.SINDICATOS ORDER BY CODIGO")), 0,
        Edit_Sindicato->text().trimmed());
    // An empty key means nothing was chosen, and the field keeps its old code. Otherwise setText()
    // alone would leave the old name in place, so the check follows.
    if (!key.isEmpty()) {
        Edit_Sindicato->setText(key);
        Edit_SindicatoExit();
    }
}

// Checks the fields, runs the map, then shows the report. A failed check, an incomplete run or an
// Error ends it before any preview.
void TSALF070::BitPreviewClick()
{
    // Held up during the checks because an error message can move the focus and set off the exit
    // handlers. The chain ends at the first failure, so later fields are not reported in the same
    // click.
    m_checking = true;
    const bool valid = Edit_MesExit() && Edit_EstabelExit() && Edit_SindicatoExit();
    m_checking = false;
    if (!valid)
        return;
    const Session &s = session();
    UnionMapRequest rq;
    rq.user = s.UtilActual;
    rq.year = s.AnoTrabalho;
    rq.month = Edit_Mes->value();
    rq.establishment = Edit_Estabel->text().trimmed().toInt();
    rq.unionCode = Edit_Sindicato->text().trimmed().toInt();
    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge1->setValue(0);
    Gauge1->setVisible(true);
    // Shared by the ways out of the run, so that neither the bar nor the busy text outlives it.
    const auto finish = [this] {
        Gauge1->setVisible(false);
        StatusPanel0->clear();
    };
    try {
        // Events are processed at each progress step to let the bar repaint. User input is held
        // back, since a click on the print button would enter this method again during the run.
        const UnionMapRun run = runUnionMap(m_company, rq, [this](int percent) {
            Gauge1->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        // Hidden ahead of the preview, so a full bar does not stay on the form while the report is
        // open; finish() may then hide it a second time without effect.
        Gauge1->setVisible(false);
        if (!run.complete()) {
            finish();
            Messages::error(run.problem);
            return;
        }
        // Filled by position, with the month ahead of the year, unlike the context in the
        // insurance form. Swapping two numbers here would still compile.
        const UnionReportContext c{rq.user, rq.month, rq.year, LabelSindicato->text(),
                                   sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual), s.TextoRodape};
        const report::PageModel model = TSALFPR070::layout(m_company, c);
        if (m_preview)
            m_preview(model);
        else
            report::preview(model, this);
    } catch (const Error &e) {
        finish();
        Messages::error(e.message());
        return;
    }
    finish();
}

// The database is looked up each time the command runs. If that or the constructor throws an
// Error, the user sees the message and no form is returned.
void registerUnionMapCommand()
{
    CommandRegistry::instance().add(QStringLiteral("MAPLEG007"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            try {
                return new TSALF070(*DTDATABASE().SALARIOS, o);
            } catch (const Error &e) {
                Messages::error(e.message());
                return nullptr;
            }
        });
    });
}

} // namespace zz::legalmaps
