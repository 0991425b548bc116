/*
 * Asks for a month and an establishment, runs the absenteeism calculation for them and previews
 * the result as a report. FormActivate fills in the defaults, the exit handlers check each field
 * as it is left, and BitPreviewClick repeats both checks before it calls runAbsenteeism and hands
 * the layout to the preview. m_handlers keeps the field handlers quiet while the form itself fills
 * or closes the fields. The m_ownDialog timer, started after the form's own messages and look-up,
 * tells FormActivate not to overwrite what the user is correcting.
 */
#include "reports/SALP065.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "reports/Absenteeism.h"
#include "reports/ReceiptSelection.h"
#include "reports/SALPR065.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::reports {

namespace {

// Together with the user, this key picks out the SALDOS rows that BitPreviewClick clears.
const QString kProgram = QStringLiteral("SALP065");
const QString kMsgMesInvalido065 = QStringLiteral("Mês Inválido");

} // namespace

TSALF065::TSALF065(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF065"));
    setWindowTitle(QStringLiteral("Análise de Absentismo por Centro de Custo"));
    resize(560, 220);
    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // Adds one captioned row and records the caption under its field in m_captions. The loop
    // further down wires only the fields found there, so a field added without this helper gets no
    // highlighting or exit check. The label must fill its background for the painted colour to
    // show.
    auto field = [&](const QString &text, QWidget *edit, int row, const QString &name) {
        auto *l = new QLabel(text, body());
        l->setAutoFillBackground(true);
        paintCaption(l, windowColour());
        l->setBuddy(edit);
        edit->setObjectName(name);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        m_captions.insert(edit, l);
    };
    Edit_Mes = new QSpinBox(body());
    Edit_Mes->setRange(1, 12);
    field(QStringLiteral("Mês a Processar : "), Edit_Mes, 0, QStringLiteral("Edit_Mes"));
    LabelMes = new QLabel(body());
    LabelMes->setObjectName(QStringLiteral("LabelMes"));
    grid->addWidget(LabelMes, 0, 2);
    Edit_Estabel = new QLineEdit(body());
    field(QStringLiteral("Do Estabel. Nº : "), Edit_Estabel, 1, QStringLiteral("Edit_Estabel"));
    LabelEstabel = new QLabel(body());
    LabelEstabel->setObjectName(QStringLiteral("LabelEstabel"));
    grid->addWidget(LabelEstabel, 1, 2);
    grid->setColumnStretch(2, 1);

    Edit_Estabel->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *search = new QAction(QStringLiteral("&Procura Numérica"), Edit_Estabel);
    search->setObjectName(QStringLiteral("ProcEstabel"));
    search->setShortcut(QKeySequence(Qt::Key_Insert));
    // The shortcut is limited to the field, so Insert opens the look-up only while Edit_Estabel
    // has the focus.
    search->setShortcutContext(Qt::WidgetShortcut);
    Edit_Estabel->addAction(search);
    connect(search, &QAction::triggered, this, &TSALF065::ProcEstabelClick);

    Gauge1 = addRedGauge(body(), outer, QStringLiteral("Gauge1"));
    outer->addStretch(1);

    const PrintButtons buttons = addPrintButtons(body(), outer);
    BitPreview = buttons.preview;
    BitTerminar = buttons.close;
    connect(BitPreview, &QPushButton::clicked, this, &TSALF065::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QWidget::close);

    StatusPanel0 = addStatusPanel();

    for (QWidget *f : m_captions.keys()) {
        onEnter(f, [this, f] {
            if (!m_handlers)
                return;
            paintCaption(m_captions.value(f), focusColour());
            StatusPanel0->setText(f == Edit_Estabel ? QStringLiteral("Tecla <Insert> Procurar") : QString());
        });
        // The caption loses its focus colour before the m_handlers test, so it is restored even
        // when the checks are switched off.
        onExit(f, [this, f] {
            paintCaption(m_captions.value(f), windowColour());
            if (!m_handlers)
                return;
            if (f == Edit_Mes)
                Edit_MesExit();
            else
                Edit_EstabelExit();
        });
    }
    // Keeps the month name in step while the arrows are used, without waiting for the field to be
    // left. The setValue in FormActivate passes through here too, but m_handlers is false then.
    connect(Edit_Mes, &QSpinBox::valueChanged, this, [this](int) {
        if (m_handlers)
            Edit_MesExit();
    });
}

void TSALF065::FormActivate()
{
    // Back from the form's own message or look-up: the field being corrected keeps its text.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        // Clearing the timer makes it good for one activation only; the next one loads the
        // defaults again.
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    // Stays off until the defaults are in, so that setting them raises no checks. If the PARGER
    // row is missing, the early return leaves it off.
    m_handlers = false;
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Relatorios"), QStringLiteral("Analise Absentismo P/C.Custo"),
                                               {QStringLiteral("IMPRIMIR")});
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    const QVariant open = m_company.scalar(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = ? AND REGISTO = 1"),
                                           {session().AnoTrabalho});
    if (!open.isValid()) {
        parGerMissing(this);
        return;
    }
    // The stored month is forced into 1 to 12: 0 becomes 1 and 13 becomes 12.
    Edit_Mes->setValue(std::clamp(open.toInt(), 1, 12));
    LabelMes->setText(Format::monthName(Edit_Mes->value()));
    Edit_Estabel->setText(QStringLiteral("1"));
    showEstabel();
    StatusPanel0->clear();
    m_handlers = true;
    Edit_Mes->setFocus(Qt::OtherFocusReason);
}

void TSALF065::closeEvent(QCloseEvent *e)
{
    // Leaving a field because the form closes must not raise a refusal; FormActivate switches the
    // handlers on again.
    m_handlers = false;
    SystemForm::closeEvent(e);
}

// Reads the month from the text of the field. Text that is not a number gives 0, which
// Edit_MesExit then refuses as outside 1 to 12.
int TSALF065::month() const
{
    bool ok = false;
    const int m = Edit_Mes->text().trimmed().toInt(&ok);
    return ok ? m : 0;
}

void TSALF065::showEstabel()
{
    bool ok = false;
    const int n = Edit_Estabel->text().trimmed().toInt(&ok);
    LabelEstabel->setText(
        ok ? m_company.scalar(QStringLiteral("SELECT NOME FROM ESTABEL WHERE CODIGO = ?"), {n}).toString() : QString());
}

// The timer starts once the message call has returned, so time spent reading it does not use up
// the one second FormActivate allows. The focus is set from the event loop, after the focus change
// now under way has finished; with the field as context, the call is dropped if the field is
// destroyed first.
void TSALF065::refuse(QWidget *field, const QString &message)
{
    Messages::error(message);
    ownDialogEnded();
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

bool TSALF065::Edit_MesExit()
{
    const int m = month();
    LabelMes->setText(Format::monthName(m));
    if (m < 1 || m > 12) {
        refuse(Edit_Mes, kMsgMesInvalido065);
        return false;
    }
    return true;
}

// An empty text from checkEstablishment means the number is accepted; otherwise the old name is
// cleared so that it does not stand beside a refused number.
bool TSALF065::Edit_EstabelExit()
{
    const QString e = checkEstablishment(m_company, Edit_Estabel->text());
    if (!e.isEmpty()) {
        LabelEstabel->clear();
        refuse(Edit_Estabel, e);
        return false;
    }
    showEstabel();
    return true;
}

void TSALF065::ProcEstabelClick()
{
    QList<QStringList> rows;
    QSqlQuery q = m_company.query(QStringLiteral("SELECT CODIGO, NOME FROM ESTABEL ORDER BY CODIGO"));
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                           {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")}, rows, 0,
                                           Edit_Estabel->text().trimmed());
    // Started whether or not a row was picked, since the form becomes active again either way.
    ownDialogEnded();
    if (!key.isEmpty()) {
        Edit_Estabel->setText(key);
        showEstabel();
    }
}

void TSALF065::BitPreviewClick()
{
    const Session &s = session();
    // Rows left by this user's earlier run go first, even if the checks below then refuse the new
    // one.
    m_company.exec(QStringLiteral("DELETE FROM SALDOS WHERE UTIL = ? AND PROGRAMA = ?"), {s.UtilActual, kProgram});
    if (!Edit_MesExit() || !Edit_EstabelExit())
        return;
    const AbsenteeismSelection sel{s.AnoTrabalho, month(), Edit_Estabel->text().trimmed().toInt()};

    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge1->setValue(0);
    Gauge1->setVisible(true);
    // Lets the gauge and status text be painted while clicks and keys wait, so a second run cannot
    // be started from here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    AbsenteeismResult run;
    try {
        run = runAbsenteeism(m_company, s.UtilActual, sel, [this](int p) {
            Gauge1->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &err) {
        // The throw skipped the assignment, so run still holds its default state; the message is
        // put in stop for the shared exit below.
        run.stop = err.message();
    }
    Gauge1->setVisible(false);
    if (!run.done) {
        StatusPanel0->clear();
        Messages::error(run.stop);
        ownDialogEnded();
        return;
    }
    // Only a warning: the list is shown and the report still follows.
    if (!run.noWeeklyHours.empty()) {
        Messages::error(noWeeklyHoursText(run.noWeeklyHours));
        ownDialogEnded();
    }
    // Month and establishment come from sel, the values the run used, not from the fields again.
    const AbsenteeismReportContext c{s.UtilActual, s.AnoTrabalho, sel.month, sel.establishment, s.EmpNomActual,
                                     s.TextoRodape};
    report::layoutAndPreview([&] { return TSALFPR065::layout(m_company, c); }, previewSink, this);
    StatusPanel0->clear();
}

void registerAbsenteeismCommand()
{
    // The database is looked up when the command creates the form, not when it is registered.
    addFormCommand(QStringLiteral("RELAT003A"),
                   [](QWidget *o) -> QDialog * { return new TSALF065(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::reports
