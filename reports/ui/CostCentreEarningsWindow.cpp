/*
 * Lets the user choose a month and three code ranges, shows matching receipts in a grid and prints
 * a map for the same choice. Activation leads to setUp, which fills m_sel and the fields from it.
 * Leaving a field runs its check, which copies the text into m_sel; the month and the numeric
 * upper bounds also reopen the grid. print() repeats several checks, passes m_sel to
 * runCostCentreEarnings and lays out the report only when the run is done. m_handlers silences the
 * checks while code fills the fields, and m_ownDialog separates a return from the form's own
 * dialogs from a fresh activation.
 */
#include "reports/ui/CostCentreEarningsWindow.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/ui/DatasetModel.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "reports/store/ReportWindowsStore.h"
#include "reports/ui/reports/CostCentreEarningsReport.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/RangePanel.h"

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
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zz::reports {

namespace {

const QString kRangeHint = QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética");

// A whole number of a bound field; empty and unreadable texts alike give nothing.
bool readBound(const QLineEdit *field, int *n)
{
    bool ok = false;
    const int v = field->text().trimmed().toInt(&ok);
    // The caller's number is written only on success: " 12 " gives 12, while "12a" returns false
    // and leaves *n as it was.
    if (ok)
        *n = v;
    return ok;
}

} // namespace

CostCentreEarningsWindow::CostCentreEarningsWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALF068"));
    setWindowTitle(QStringLiteral("Mapa  Abonos e Descontos por C.Custo"));
    resize(760, 600);
    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // Places a field beside its label and records the pair in m_captions. The focus wiring at the
    // end of the constructor walks the keys of that hash, so a field added without this helper
    // gets neither caption colours nor an exit check.
    auto caption = [&](QWidget *edit, const QString &text, int row, int column) {
        auto *l = new QLabel(text, body());
        l->setAutoFillBackground(true);
        paintCaption(l, windowColour());
        l->setBuddy(edit);
        grid->addWidget(l, row, column);
        grid->addWidget(edit, row, column + 1);
        m_captions.insert(edit, l);
    };
    m_ui.month = new QSpinBox(body());
    m_ui.month->setObjectName(QStringLiteral("Edit_Mes"));
    m_ui.month->setRange(1, 12);
    caption(m_ui.month, QStringLiteral("Mês : "), 0, 0);
    m_ui.monthName = new QLabel(body());
    m_ui.monthName->setObjectName(QStringLiteral("LabelMes"));
    grid->addWidget(m_ui.monthName, 0, 2);
    auto edit = [&](QLineEdit *&e, const QString &name) {
        e = new QLineEdit(body());
        e->setObjectName(name);
    };
    edit(m_ui.firstEstablishment, QStringLiteral("Edit_Estabel1"));
    edit(m_ui.lastEstablishment, QStringLiteral("Edit_Estabel2"));
    edit(m_ui.firstEmployee, QStringLiteral("Edit_FuncNro1"));
    edit(m_ui.lastEmployee, QStringLiteral("Edit_FuncNro2"));
    edit(m_ui.firstCentre, QStringLiteral("Edit_CCusto1"));
    edit(m_ui.lastCentre, QStringLiteral("Edit_CCusto2"));
    caption(m_ui.firstEstablishment, QStringLiteral("Do Estabel. : "), 1, 0);
    caption(m_ui.lastEstablishment, QStringLiteral("Ao Estabel. : "), 1, 2);
    caption(m_ui.firstEmployee, QStringLiteral("Do Funcionário : "), 2, 0);
    caption(m_ui.lastEmployee, QStringLiteral("Ao Funcionário : "), 2, 2);
    caption(m_ui.firstCentre, QStringLiteral("Do C.Custo : "), 3, 0);
    caption(m_ui.lastCentre, QStringLiteral("Ao C.Custo : "), 3, 2);
    m_ui.firstCentre->setMaxLength(10);
    m_ui.lastCentre->setMaxLength(10);

    RangePanel::addEstablishmentLookup(this, m_company, m_ui.firstEstablishment);
    RangePanel::addEstablishmentLookup(this, m_company, m_ui.lastEstablishment);
    RangePanel::addEmployeeLookups(this, m_company, m_ui.firstEmployee, QStringLiteral("Localizar"));
    RangePanel::addEmployeeLookups(this, m_company, m_ui.lastEmployee, QStringLiteral("Localizar"));
    // Slots run in the order they were connected, so this one starts the timer after any handler
    // RangePanel has already connected to the same action. The activation that follows a look-up
    // is then taken as a return and does not reset the fields.
    for (QLineEdit *f : {m_ui.firstEstablishment, m_ui.lastEstablishment, m_ui.firstEmployee, m_ui.lastEmployee})
        for (QAction *a : f->actions())
            connect(a, &QAction::triggered, this, [this] { ownDialogEnded(); });
    for (QLineEdit *f : {m_ui.firstCentre, m_ui.lastCentre}) {
        f->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *byCode = new QAction(QStringLiteral("&Procura Numérica"), f);
        byCode->setShortcut(QKeySequence(Qt::Key_Insert));
        // Limits the key to the field that has the focus. Both centre fields use the same two key
        // combinations, which would clash with a window-wide context.
        byCode->setShortcutContext(Qt::WidgetShortcut);
        auto *byName = new QAction(QStringLiteral("&Procura Alfabética"), f);
        byName->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
        byName->setShortcutContext(Qt::WidgetShortcut);
        f->addAction(byCode);
        f->addAction(byName);
        connect(byCode, &QAction::triggered, this, [this, f] { pickCentre(f, false); });
        connect(byName, &QAction::triggered, this, [this, f] { pickCentre(f, true); });
    }

    m_receipts = std::make_unique<Dataset>(QStringLiteral("RECIBOMAS"));
    m_receipts->setDatabase(&m_company);
    m_ui.receipts = new QTableView(body());
    m_ui.receipts->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.receipts->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.receipts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(m_ui.receipts, 1);

    m_ui.progress = addRedGauge(body(), outer, QStringLiteral("Gauge"));

    const PrintButtons buttons = addPrintButtons(body(), outer);
    m_ui.preview = buttons.preview;
    m_ui.close = buttons.close;
    connect(m_ui.preview, &QPushButton::clicked, this, &CostCentreEarningsWindow::print);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QWidget::close);

    m_ui.status = addStatusPanel();

    connect(m_ui.month, &QSpinBox::valueChanged, this, [this](int) {
        if (m_handlers)
            checkMonth();
    });
    // The keys are the month and the six bounds, the fields given a caption above. Any other field
    // added to the hash would fall into the final else below and run checkLastCentre.
    for (QWidget *f : m_captions.keys()) {
        onEnter(f, [this, f] {
            if (!m_handlers)
                return;
            paintCaption(m_captions.value(f), focusColour());
            m_ui.status->setText(f == m_ui.month ? QString()
                                 : (f == m_ui.firstEstablishment || f == m_ui.lastEstablishment)
                                     ? QStringLiteral("«INSERT» Procurar")
                                     : kRangeHint);
        });
        onExit(f, [this, f] {
            // The colour goes back before m_handlers is tested, so a caption does not stay
            // highlighted when the focus leaves while the checks are off.
            paintCaption(m_captions.value(f), windowColour());
            if (!m_handlers)
                return;
            if (f == m_ui.month)
                checkMonth();
            else if (f == m_ui.firstEstablishment)
                checkFirstEstablishment();
            else if (f == m_ui.lastEstablishment)
                checkLastEstablishment();
            else if (f == m_ui.firstEmployee)
                checkFirstEmployee();
            else if (f == m_ui.lastEmployee)
                checkLastEmployee();
            else if (f == m_ui.firstCentre)
                checkFirstCentre();
            else
                checkLastCentre();
        });
    }
}

// Defined here because the header only forward-declares Dataset and DatasetModel, and unique_ptr
// needs the complete types to delete them.
CostCentreEarningsWindow::~CostCentreEarningsWindow() = default;

// Refills the form on activation unless one of its own dialogs ended less than a second ago. With
// 400 ms elapsed the entries stay as typed; with 1500 ms setUp runs. The timer is invalidated
// either way, so one dialog excuses one activation at most.
void CostCentreEarningsWindow::FormActivate()
{
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    setUp();
}

// Puts the form back to its defaults: rights, selection, fields, grid, then focus. When the year
// has no open month it returns early with m_handlers still false, so the field checks stay off.
void CostCentreEarningsWindow::setUp()
{
    // Must come before the setValue and setText calls below. Otherwise a changed month would run
    // checkMonth and reopen the grid before the other fields were filled.
    m_handlers = false;
    const RightsFlags rights = ReadAcessosUtil(
        QStringLiteral("Relatorios"), QStringLiteral("Folha de Ferias por Transaccao"), {QStringLiteral("IMPRIMIR")});
    m_ui.preview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    const QVariant ultMes = openMonth(m_company, session().AnoTrabalho);
    if (!ultMes.isValid()) {
        parGerMissing(this);
        return;
    }
    // Starts from the defaults of the struct. Only year, month, first employee and first centre
    // are replaced here; the remaining bounds are shown with their default values.
    m_sel = CostCentreEarningsSelection{};
    m_sel.year = session().AnoTrabalho;
    // Keeps the month inside the range of the spin box: 0 becomes 1 and 13 becomes 12.
    m_sel.month = std::clamp(ultMes.toInt(), 1, 12);
    m_sel.employee1 = firstEmployee(m_company).toInt();
    m_sel.centre1 = firstPostingCentre(m_company).toString().left(10);
    m_ui.month->setValue(m_sel.month);
    m_ui.monthName->setText(Format::monthName(m_sel.month));
    m_ui.firstEstablishment->setText(QString::number(m_sel.establishment1));
    m_ui.lastEstablishment->setText(QString::number(m_sel.establishment2));
    m_ui.firstEmployee->setText(QString::number(m_sel.employee1));
    m_ui.lastEmployee->setText(QString::number(m_sel.employee2));
    m_ui.firstCentre->setText(m_sel.centre1);
    m_ui.lastCentre->setText(m_sel.centre2);
    openReciboMas();
    // Switched on before the focus move below, so that the enter handler can paint the caption and
    // set the hint.
    m_handlers = true;
    // Tests the default upper employee against the first one just read. A refusal queues its focus
    // move, which therefore takes effect after the direct setFocus on the next line.
    checkLastEmployee();
    m_ui.firstEstablishment->setFocus(Qt::OtherFocusReason);
}

void CostCentreEarningsWindow::closeEvent(QCloseEvent *e)
{
    // Turned off before the receipts are closed, because a field losing the focus during closing
    // would otherwise run its check and reopen them. Only setUp turns it on again.
    m_handlers = false;
    m_receipts->close();
    SystemForm::closeEvent(e);
}

// Order matters: the timer starts once the message call has returned, so that the time the user
// spends reading does not count towards the one-second limit in FormActivate.
void CostCentreEarningsWindow::refuse(QWidget *focus, const QString &message)
{
    Messages::error(message);
    ownDialogEnded();
    focusTo(focus);
}

void CostCentreEarningsWindow::focusTo(QWidget *field)
{
    // The checks often run from inside a focus change, so the move waits for the event loop
    // instead of competing with the change in progress. Passing the field as context drops the
    // call if the field is destroyed first.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

// Reloads the grid from m_sel, not from the field texts, so a check must store its value before
// calling this. The centre bounds are not among the parameters, which is why the centre checks do
// not reopen the grid.
void CostCentreEarningsWindow::openReciboMas()
{
    m_receipts->close();
    setupCostCentreReceiptsDataset(*m_receipts);
    m_receipts->setParam(QStringLiteral("WAno"), m_sel.year);
    m_receipts->setParam(QStringLiteral("WMes"), m_sel.month);
    m_receipts->setParam(QStringLiteral("WEstabel1"), m_sel.establishment1);
    m_receipts->setParam(QStringLiteral("WEstabel2"), m_sel.establishment2);
    m_receipts->setParam(QStringLiteral("WFunc1"), m_sel.employee1);
    m_receipts->setParam(QStringLiteral("WFunc2"), m_sel.employee2);
    try {
        m_receipts->open();
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    // The same Dataset object is reopened each time, so the model and columns are bound just once,
    // after the first successful open.
    if (!m_model) {
        const QList<QPair<QString, QString>> cols{{QStringLiteral("TIPOFUNC"), QStringLiteral("TF")},
                                                  {QStringLiteral("ESTNRO"), QStringLiteral("Est.Nº")},
                                                  {QStringLiteral("FUNCNRO"), QStringLiteral("Func.Nº")},
                                                  {QStringLiteral("ABONOS"), QStringLiteral("Abonos")},
                                                  {QStringLiteral("DESCONTOS"), QStringLiteral("Descontos")},
                                                  {QStringLiteral("VALFALTAS"), QStringLiteral("Valor Faltas")},
                                                  {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor Líquido")}};
        m_model = bindDatasetColumns(*m_receipts, m_ui.receipts, cols);
    }
}

// Runs on each change of value as well as on leaving the field, so the month name and the grid
// follow the spin arrows at once.
bool CostCentreEarningsWindow::checkMonth()
{
    const int m = m_ui.month->value();
    if (m < 1 || m > 12) {
        refuse(m_ui.month, kMsgMesInvalido068);
        return false;
    }
    m_ui.monthName->setText(Format::monthName(m));
    m_sel.month = m;
    openReciboMas();
    return true;
}

bool CostCentreEarningsWindow::checkFirstEstablishment()
{
    int n = 0;
    if (!readBound(m_ui.firstEstablishment, &n)) {
        focusTo(m_ui.firstEstablishment);
        return false;
    }
    if (n == 0) {
        refuse(m_ui.firstEstablishment, kMsgCodigoInvalido068);
        return false;
    }
    // Stored without comparing it to the upper bound; that waits until the last establishment is
    // checked, which also refreshes the grid.
    m_sel.establishment1 = n;
    return true;
}

bool CostCentreEarningsWindow::checkLastEstablishment()
{
    int n = 0;
    if (!readBound(m_ui.lastEstablishment, &n)) {
        focusTo(m_ui.firstEstablishment);
        return false;
    }
    // The focus goes to the lower field so that the pair can be entered again from its start. With
    // a first establishment of 5, an entry of 3 is refused and establishment2 keeps its former
    // value; 5 itself is accepted as a range of one.
    if (n < m_sel.establishment1) {
        refuse(m_ui.firstEstablishment, kMsgCodigoInvalido068);
        return false;
    }
    m_sel.establishment2 = n;
    openReciboMas();
    return true;
}

bool CostCentreEarningsWindow::checkFirstEmployee()
{
    int n = 0;
    if (!readBound(m_ui.firstEmployee, &n)) {
        // An empty or unreadable entry gives no message; the focus simply steps back to the
        // preceding field.
        focusTo(m_ui.lastEstablishment);
        return false;
    }
    if (n == 0) {
        refuse(m_ui.firstEmployee, kMsgCodigoInvalido068);
        return false;
    }
    m_sel.employee1 = n;
    return true;
}

bool CostCentreEarningsWindow::checkLastEmployee()
{
    int n = 0;
    if (!readBound(m_ui.lastEmployee, &n)) {
        focusTo(m_ui.firstEmployee);
        return false;
    }
    // With a first employee of 120, an entry of 45 is refused and the grid is left alone; 120 or
    // more is stored and reloads it.
    if (n < m_sel.employee1) {
        refuse(m_ui.firstEmployee, kMsgCodigoInvalido068);
        return false;
    }
    m_sel.employee2 = n;
    openReciboMas();
    return true;
}

bool CostCentreEarningsWindow::checkFirstCentre()
{
    // Any text is accepted, an empty one included, which puts no lower limit on the comparison in
    // checkLastCentre.
    m_sel.centre1 = m_ui.firstCentre->text().left(10);
    return true;
}

bool CostCentreEarningsWindow::checkLastCentre()
{
    if (m_ui.lastCentre->text().isEmpty()) {
        focusTo(m_ui.firstCentre);
        return false;
    }
    const QString upper = m_ui.lastCentre->text().left(10);
    m_sel.centre2 = upper;
    // Character codes, as the build compares them.
    if (upper < m_sel.centre1) {
        refuse(m_ui.firstCentre, kMsgCentroInvalido);
        return false;
    }
    return true;
}

void CostCentreEarningsWindow::pickCentre(QLineEdit *field, bool byName)
{
    // Posting cost centres of every year, one row per code.
    QList<QStringList> rows;
    QSqlQuery q = queryPostingCentresLookup(m_company);
    while (q.next())
        rows << QStringList{q.value(0).toString().trimmed(), q.value(1).toString()};
    // Sorted while the code is still in column 0 and the designation in column 1; the swap below
    // would invert the meaning of these indexes.
    std::sort(rows.begin(), rows.end(), [byName](const QStringList &a, const QStringList &b) {
        return byName ? a.at(1) < b.at(1) : a.at(0) < b.at(0);
    });
    if (byName)
        for (QStringList &r : rows)
            r.swapItemsAt(0, 1);
    const QStringList headers = byName ? QStringList{QStringLiteral("Designação"), QStringLiteral("CCusto Nº")}
                                       : QStringList{QStringLiteral("CCusto Nº"), QStringLiteral("Designação")};
    // The key column must follow the swap: the code sits in column 1 when designations come first,
    // otherwise in column 0. An empty result leaves the field as it was.
    const QString key =
        LookupDialog::pick(this, QStringLiteral("Localizar"), headers, rows, byName ? 1 : 0, field->text().trimmed());
    ownDialogEnded();
    if (!key.isEmpty())
        field->setText(key);
}

void CostCentreEarningsWindow::print()
{
    const Session &s = session();
    clearSavedSelection(m_company, s.UtilActual, QStringLiteral("SALP068"));
    // Evaluation stops at the first refusal, so the user gets one message and one focus move
    // rather than several.
    if (!checkMonth() || !checkLastEstablishment() || !checkLastEmployee())
        return;
    // The bounds as they stand (a lower bound may not have been left yet).
    checkFirstCentre();
    if (!checkLastCentre())
        return;

    m_ui.status->setText(QStringLiteral("Processamento em Curso"));
    m_ui.progress->setValue(0);
    m_ui.progress->setVisible(true);
    // Lets the status text and gauge repaint before the long run. User input is held back so that
    // a second click cannot start print() again or alter m_sel midway.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    CostCentreEarningsResult run;
    try {
        run = runCostCentreEarnings(m_company, s.UtilActual, m_sel, [this](int p) {
            m_ui.progress->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &err) {
        m_ui.progress->setVisible(false);
        m_ui.status->clear();
        Messages::error(err.message());
        ownDialogEnded();
        return;
    }
    m_ui.progress->setVisible(false);
    // A run can also stop without throwing; its reason is then in run.stop and no report is laid
    // out.
    if (!run.done) {
        m_ui.status->clear();
        Messages::error(run.stop);
        ownDialogEnded();
        return;
    }
    report::layoutAndPreview(
        [&] {
            return CostCentreEarningsReport::layout(m_company, {s.UtilActual, m_sel, s.EmpNomActual, s.TextoRodape});
        },
        previewSink, this);
    // Restarted after the preview, so that coming back from it keeps the chosen ranges.
    ownDialogEnded();
    m_ui.status->clear();
}

} // namespace zz::reports
