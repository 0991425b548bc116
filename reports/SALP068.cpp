/*
 * Lets the user choose a month and ranges of establishments, employees and cost centres, lists the
 * closed receipts that match, and previews the earnings and deductions map by cost centre. Each
 * field has an exit check that copies its value into m_sel, and the list, the run and the layout
 * all read m_sel rather than the fields. FormActivate fills everything through setUp with
 * m_handlers off, so the checks stay silent until the form is consistent. Every dialog the form
 * opens itself restarts m_ownDialog, which keeps the next activation from resetting the user's
 * choices. BitPreviewClick repeats the closing checks, runs the calculation with a gauge and then
 * shows the pages.
 */
#include "reports/SALP068.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Session.h"
#include "payroll/ui/RangePickers.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "reports/SALPR068.h"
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
    // On failure the caller's n is left as it was. toInt also fails on a number too large for an
    // int; surrounding blanks do no harm, so " 12 " gives 12.
    bool ok = false;
    const int v = field->text().trimmed().toInt(&ok);
    if (ok)
        *n = v;
    return ok;
}

} // namespace

// Only builds and wires the widgets. Values, rights and the receipt query come with FormActivate,
// so nothing here may count on m_sel being filled.
TSALF068::TSALF068(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF068"));
    setWindowTitle(QStringLiteral("Mapa  Abonos e Descontos por C.Custo"));
    resize(760, 600);
    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // Places the label and its field side by side and records the pair in m_captions. That map
    // also drives the focus wiring at the end of the constructor, so a field added without this
    // helper would get neither colouring nor exit check.
    auto caption = [&](QWidget *edit, const QString &text, int row, int column) {
        auto *l = new QLabel(text, body());
        l->setAutoFillBackground(true);
        paintCaption(l, windowColour());
        l->setBuddy(edit);
        grid->addWidget(l, row, column);
        grid->addWidget(edit, row, column + 1);
        m_captions.insert(edit, l);
    };
    Edit_Mes = new QSpinBox(body());
    Edit_Mes->setObjectName(QStringLiteral("Edit_Mes"));
    Edit_Mes->setRange(1, 12);
    caption(Edit_Mes, QStringLiteral("Mês : "), 0, 0);
    LabelMes = new QLabel(body());
    LabelMes->setObjectName(QStringLiteral("LabelMes"));
    grid->addWidget(LabelMes, 0, 2);
    auto edit = [&](QLineEdit *&e, const QString &name) {
        e = new QLineEdit(body());
        e->setObjectName(name);
    };
    edit(Edit_Estabel1, QStringLiteral("Edit_Estabel1"));
    edit(Edit_Estabel2, QStringLiteral("Edit_Estabel2"));
    edit(Edit_FuncNro1, QStringLiteral("Edit_FuncNro1"));
    edit(Edit_FuncNro2, QStringLiteral("Edit_FuncNro2"));
    edit(Edit_CCusto1, QStringLiteral("Edit_CCusto1"));
    edit(Edit_CCusto2, QStringLiteral("Edit_CCusto2"));
    caption(Edit_Estabel1, QStringLiteral("Do Estabel. : "), 1, 0);
    caption(Edit_Estabel2, QStringLiteral("Ao Estabel. : "), 1, 2);
    caption(Edit_FuncNro1, QStringLiteral("Do Funcionário : "), 2, 0);
    caption(Edit_FuncNro2, QStringLiteral("Ao Funcionário : "), 2, 2);
    caption(Edit_CCusto1, QStringLiteral("Do C.Custo : "), 3, 0);
    caption(Edit_CCusto2, QStringLiteral("Ao C.Custo : "), 3, 2);
    // The same 10 characters that the exit checks and setUp cut the centre codes to.
    Edit_CCusto1->setMaxLength(10);
    Edit_CCusto2->setMaxLength(10);

    payroll::addEstablishmentLookup(this, m_company, Edit_Estabel1);
    payroll::addEstablishmentLookup(this, m_company, Edit_Estabel2);
    payroll::addEmployeeLookups(this, m_company, Edit_FuncNro1, QStringLiteral("Localizar"));
    payroll::addEmployeeLookups(this, m_company, Edit_FuncNro2, QStringLiteral("Localizar"));
    // Must come after the lookups are added, because actions() lists only what the field already
    // holds. The cost centre fields are absent since pickCentre marks the end of its dialog
    // itself.
    for (QLineEdit *f : {Edit_Estabel1, Edit_Estabel2, Edit_FuncNro1, Edit_FuncNro2})
        for (QAction *a : f->actions())
            connect(a, &QAction::triggered, this, [this] { ownDialogEnded(); });
    for (QLineEdit *f : {Edit_CCusto1, Edit_CCusto2}) {
        // The two actions serve as the field's right-click menu as well as its keyboard shortcuts.
        f->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *byCode = new QAction(QStringLiteral("&Procura Numérica"), f);
        byCode->setShortcut(QKeySequence(Qt::Key_Insert));
        // The shortcut works only while its own field has the focus, so both centre fields can use
        // the same keys without becoming ambiguous.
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
    DBGrid1 = new QTableView(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(DBGrid1, 1);

    Gauge = addRedGauge(body(), outer, QStringLiteral("Gauge"));

    const PrintButtons buttons = addPrintButtons(body(), outer);
    BitPreview = buttons.preview;
    BitTerminar = buttons.close;
    connect(BitPreview, &QPushButton::clicked, this, &TSALF068::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QWidget::close);

    StatusPanel0 = addStatusPanel();

    // Each step of the spin box queries the receipts again, not just leaving the field. The guard
    // keeps setUp's own setValue from doing so halfway through the filling.
    connect(Edit_Mes, &QSpinBox::valueChanged, this, [this](int) {
        if (m_handlers)
            Edit_MesExit();
    });
    for (QWidget *f : m_captions.keys()) {
        onEnter(f, [this, f] {
            if (!m_handlers)
                return;
            paintCaption(m_captions.value(f), focusColour());
            StatusPanel0->setText(f == Edit_Mes                                       ? QString()
                                  : (f == Edit_Estabel1 || f == Edit_Estabel2) ? QStringLiteral("«INSERT» Procurar")
                                                                               : kRangeHint);
        });
        onExit(f, [this, f] {
            // Painted back before the guard, so a caption does not keep the focus colour when the
            // field is left while the handlers are off.
            paintCaption(m_captions.value(f), windowColour());
            if (!m_handlers)
                return;
            if (f == Edit_Mes)
                Edit_MesExit();
            else if (f == Edit_Estabel1)
                Edit_Estabel1Exit();
            else if (f == Edit_Estabel2)
                Edit_Estabel2Exit();
            else if (f == Edit_FuncNro1)
                Edit_FuncNro1Exit();
            else if (f == Edit_FuncNro2)
                Edit_FuncNro2Exit();
            else if (f == Edit_CCusto1)
                Edit_CCusto1Exit();
            else
                Edit_CCusto2Exit();
        });
    }
}

TSALF068::~TSALF068() = default;

// An activation less than a second after one of the form's own dialogs ended counts as the return
// from it and keeps the selection; any other one starts afresh. With the dialog ended 300 ms ago
// the fields stay, after 1500 ms setUp reloads them. The mark is invalidated either way, so it
// serves one activation only.
void TSALF068::FormActivate()
{
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    setUp();
}

void TSALF068::setUp()
{
    // Off until the fields and m_sel agree; otherwise setting the month below would already run
    // Edit_MesExit and its query against half-filled bounds.
    m_handlers = false;
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Relatorios"), QStringLiteral("Folha de Ferias por Transaccao"),
                                               {QStringLiteral("IMPRIMIR")});
    // Only an exact "S" shows the button; a missing or blank right hides it.
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    const QVariant ultMes = m_company.scalar(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = ? AND REGISTO = 1"),
                                            {session().AnoTrabalho});
    // Without the parameter row of the working year the form stops here with m_handlers still off,
    // so the fields react to nothing.
    if (!ultMes.isValid()) {
        parGerMissing(this);
        return;
    }
    // Starts from the structure's own defaults; the establishment bounds and the upper employee
    // and centre bounds shown below are those defaults.
    m_sel = CostCentreEarningsSelection{};
    m_sel.year = session().AnoTrabalho;
    // Keeps the month inside the spin box range: a stored 0 becomes 1 and a 13 becomes 12.
    m_sel.month = std::clamp(ultMes.toInt(), 1, 12);
    // With no employees MIN yields null, which toInt turns into 0.
    m_sel.employee1 = m_company.scalar(QStringLiteral("SELECT MIN(CODIGO) FROM FUNC")).toInt();
    m_sel.centre1 = m_company.scalar(QStringLiteral("SELECT MIN(CODIGO) FROM CCUSTO WHERE TIPO = 'L'")).toString().left(10);
    Edit_Mes->setValue(m_sel.month);
    LabelMes->setText(Format::monthName(m_sel.month));
    Edit_Estabel1->setText(QString::number(m_sel.establishment1));
    Edit_Estabel2->setText(QString::number(m_sel.establishment2));
    Edit_FuncNro1->setText(QString::number(m_sel.employee1));
    Edit_FuncNro2->setText(QString::number(m_sel.employee2));
    Edit_CCusto1->setText(m_sel.centre1);
    Edit_CCusto2->setText(m_sel.centre2);
    openReciboMas();
    m_handlers = true;
    // Reads the upper employee back through the normal check, now that the handlers are on, and
    // opens the list again. If it refuses, its focus move is queued and so takes effect after the
    // one below.
    Edit_FuncNro2Exit();
    Edit_Estabel1->setFocus(Qt::OtherFocusReason);
}

void TSALF068::closeEvent(QCloseEvent *e)
{
    // Switched off first, so that fields losing the focus during the close raise no messages and
    // do not reopen the receipts.
    m_handlers = false;
    m_receipts->close();
    SystemForm::closeEvent(e);
}

// The timer starts when the message has been closed, so that FormActivate takes the return for the
// form's own and does not reset the fields.
void TSALF068::refuse(QWidget *focus, const QString &message)
{
    Messages::error(message);
    ownDialogEnded();
    focusTo(focus);
}

void TSALF068::focusTo(QWidget *field)
{
    // Queued, because the exit checks run while the focus is still on its way to another field,
    // and a direct setFocus could be undone by that move. With the field as context, the call is
    // dropped if the field is destroyed first.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

// Reruns the receipt query with the present m_sel. The cost centre bounds play no part in it,
// which is why their exit checks do not call this method.
void TSALF068::openReciboMas()
{
    m_receipts->close();
    // Both ranges include their ends. The IS NULL test is needed because a comparison with a null
    // TIPOFUNC is not true in SQL, so those receipts would otherwise drop out.
    m_receipts->setSql(QStringLiteral("SELECT M.TIPOFUNC, M.ESTNRO, M.FUNCNRO, M.ABONOS, M.DESCONTOS, M.VALFALTAS, "
                                      "M.VALLIQUIDO FROM RECIBOMAS M WHERE M.ANO = :WAno AND M.MES = :WMes "
                                      "AND M.ESTNRO BETWEEN :WEstabel1 AND :WEstabel2 "
                                      "AND M.FUNCNRO BETWEEN :WFunc1 AND :WFunc2 "
                                      "AND (M.TIPOFUNC <> 'L' OR M.TIPOFUNC IS NULL) AND M.FECHADO = 'S' "
                                      "ORDER BY M.DATA, M.ESTNRO, M.FUNCNRO"));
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
    // Columns are bound once, after the first successful open; later calls reuse the model on the
    // same dataset.
    if (!m_model) {
        const QList<QPair<QString, QString>> cols{
            {QStringLiteral("TIPOFUNC"), QStringLiteral("TF")},       {QStringLiteral("ESTNRO"), QStringLiteral("Est.Nº")},
            {QStringLiteral("FUNCNRO"), QStringLiteral("Func.Nº")},   {QStringLiteral("ABONOS"), QStringLiteral("Abonos")},
            {QStringLiteral("DESCONTOS"), QStringLiteral("Descontos")}, {QStringLiteral("VALFALTAS"), QStringLiteral("Valor Faltas")},
            {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor Líquido")}};
        m_model = bindDatasetColumns(*m_receipts, DBGrid1, cols);
    }
}

bool TSALF068::Edit_MesExit()
{
    const int m = Edit_Mes->value();
    if (m < 1 || m > 12) {
        refuse(Edit_Mes, kMsgMesInvalido068);
        return false;
    }
    LabelMes->setText(Format::monthName(m));
    m_sel.month = m;
    openReciboMas();
    return true;
}

// Stores the lower bound without a new query; the list follows when the upper bound is accepted.
// Empty or unreadable text brings the focus back silently, while a 0 is refused with a message.
bool TSALF068::Edit_Estabel1Exit()
{
    int n = 0;
    if (!readBound(Edit_Estabel1, &n)) {
        focusTo(Edit_Estabel1);
        return false;
    }
    if (n == 0) {
        refuse(Edit_Estabel1, kMsgCodigoInvalido068);
        return false;
    }
    m_sel.establishment1 = n;
    return true;
}

// Compared with the last accepted lower bound, not with the text of the other field. With 5 as
// lower bound, 3 is refused and 5 selects that single establishment. Both failures send the focus
// to the lower field.
bool TSALF068::Edit_Estabel2Exit()
{
    int n = 0;
    if (!readBound(Edit_Estabel2, &n)) {
        focusTo(Edit_Estabel1);
        return false;
    }
    if (n < m_sel.establishment1) {
        refuse(Edit_Estabel1, kMsgCodigoInvalido068);
        return false;
    }
    m_sel.establishment2 = n;
    openReciboMas();
    return true;
}

// Like the lower establishment, except that unreadable text steps back to the field before it,
// Edit_Estabel2.
bool TSALF068::Edit_FuncNro1Exit()
{
    int n = 0;
    if (!readBound(Edit_FuncNro1, &n)) {
        focusTo(Edit_Estabel2);
        return false;
    }
    if (n == 0) {
        refuse(Edit_FuncNro1, kMsgCodigoInvalido068);
        return false;
    }
    m_sel.employee1 = n;
    return true;
}

// Also called by setUp, to finish the filling, and by BitPreviewClick. An accepted value refreshes
// the list.
bool TSALF068::Edit_FuncNro2Exit()
{
    int n = 0;
    if (!readBound(Edit_FuncNro2, &n)) {
        focusTo(Edit_FuncNro1);
        return false;
    }
    if (n < m_sel.employee1) {
        refuse(Edit_FuncNro1, kMsgCodigoInvalido068);
        return false;
    }
    m_sel.employee2 = n;
    openReciboMas();
    return true;
}

// Accepts anything, even an empty text, which sorts before every code and so leaves the range open
// below.
bool TSALF068::Edit_CCusto1Exit()
{
    m_sel.centre1 = Edit_CCusto1->text().left(10);
    return true;
}

// An empty upper bound is not accepted and goes back to the lower one without a message. The codes
// are compared as text, so "10" to "9" is a valid range and "9" to "10" is refused.
bool TSALF068::Edit_CCusto2Exit()
{
    if (Edit_CCusto2->text().isEmpty()) {
        focusTo(Edit_CCusto1);
        return false;
    }
    const QString upper = Edit_CCusto2->text().left(10);
    m_sel.centre2 = upper;
    // Character codes, as the build compares them.
    if (upper < m_sel.centre1) {
        refuse(Edit_CCusto1, kMsgCentroInvalido);
        return false;
    }
    return true;
}

void TSALF068::pickCentre(QLineEdit *field, bool byName)
{
    // Posting cost centres of every year, one row per code.
    QList<QStringList> rows;
    // A code may occur in several years with different names; MIN keeps the first of them in sort
    // order.
    QSqlQuery q = m_company.query(QStringLiteral("SELECT CODIGO, MIN(DESIGN) FROM CCUSTO WHERE TIPO = 'L' GROUP BY CODIGO"));
    while (q.next())
        rows << QStringList{q.value(0).toString().trimmed(), q.value(1).toString()};
    std::sort(rows.begin(), rows.end(), [byName](const QStringList &a, const QStringList &b) {
        return byName ? a.at(1) < b.at(1) : a.at(0) < b.at(0);
    });
    // The sorted column is shown first, so the name and code change places here.
    if (byName)
        for (QStringList &r : rows)
            r.swapItemsAt(0, 1);
    const QStringList headers = byName ? QStringList{QStringLiteral("Designação"), QStringLiteral("CCusto Nº")}
                                       : QStringList{QStringLiteral("CCusto Nº"), QStringLiteral("Designação")};
    // The key column follows the swap: the code is in column 1 when names come first and in column
    // 0 otherwise. Either way a code comes back.
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"), headers, rows, byName ? 1 : 0,
                                           field->text().trimmed());
    ownDialogEnded();
    // An empty key leaves the field as it was. The new text reaches m_sel when the field is left
    // or the preview is asked for.
    if (!key.isEmpty())
        field->setText(key);
}

void TSALF068::BitPreviewClick()
{
    const Session &s = session();
    // Runs before the checks, so this user's rows of this program are removed even when a bound is
    // then refused.
    m_company.exec(QStringLiteral("DELETE FROM SALDOS WHERE UTIL = ? AND PROGRAMA = ?"), {s.UtilActual, QStringLiteral("SALP068")});
    // The first check that refuses ends the click, so the user sees one message and one focus move
    // at a time.
    if (!Edit_MesExit() || !Edit_Estabel2Exit() || !Edit_FuncNro2Exit())
        return;
    // The bounds as they stand (a lower bound may not have been left yet).
    Edit_CCusto1Exit();
    if (!Edit_CCusto2Exit())
        return;

    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge->setValue(0);
    Gauge->setVisible(true);
    // Lets the status text and gauge be drawn before the long call. User input is held back, so a
    // second click cannot start another run inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    CostCentreEarningsResult run;
    try {
        run = runCostCentreEarnings(m_company, s.UtilActual, m_sel, [this](int p) {
            Gauge->setValue(p);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &err) {
        Gauge->setVisible(false);
        StatusPanel0->clear();
        Messages::error(err.message());
        ownDialogEnded();
        return;
    }
    Gauge->setVisible(false);
    // A run can also end without an exception; the reason is then in run.stop, and no preview is
    // opened.
    if (!run.done) {
        StatusPanel0->clear();
        Messages::error(run.stop);
        ownDialogEnded();
        return;
    }
    // The layout is passed as a callable and run inside layoutAndPreview; it captures by
    // reference, so it depends on the locals of this call.
    report::layoutAndPreview(
        [&] { return TSALFPR068::layout(m_company, {s.UtilActual, m_sel, s.EmpNomActual, s.TextoRodape}); }, previewSink, this);
    ownDialogEnded();
    StatusPanel0->clear();
}

} // namespace zz::reports
