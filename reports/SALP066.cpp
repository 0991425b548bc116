/*
 * Collects an establishment, an employee range, two processing dates, the kind of employee and
 * three S/N choices, lists the matching receipts and previews the movements report. Typed text
 * reaches m_sel only through the exit checks, which return false and leave the refused value out.
 * The checks for establishment, employees and dates then call openReciboMas, so the grid follows
 * the accepted selection rather than the raw text. BitPreviewClick runs the checks again and lays
 * out the report from m_sel. m_handlers silences the field handlers during set-up and closing, and
 * m_shown limits the defaults to the first activation after opening.
 */
#include "reports/SALP066.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/Session.h"
#include "payroll/ui/RangePickers.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "reports/SALPR066.h"
#include "shell/ui/FieldWatch.h"
#include "shell/jobs/Rights.h"
#include "platform/DateText.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::reports {

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kEmployeeHint = QStringLiteral("Tecla <INS> Procura Numerica, <CTRL+INS> Procura Alfabética ");
} // namespace

TSALF066::TSALF066(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF066"));
    setWindowTitle(QStringLiteral("Movimentos por Funcionário"));
    resize(760, 600);
    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    int row = 0;
    // Creates the field, stores it in the member passed by reference and puts it on the next grid
    // row. The object name matters: one starting with Edit_DataProc gets a DateInput, the others a
    // plain QLineEdit. Since row advances with each call, the order of the calls is the order on
    // screen: Edit_Estabel on row 0, Edit_Codigo1 on row 1, down to Edit_Estatisticas on row 7.
    auto field = [&](const QString &text, const QString &name, QLineEdit *&edit, const QString &after = QString()) {
        edit = name.startsWith(QLatin1String("Edit_DataProc")) ? new DateInput(body()) : new QLineEdit(body());
        edit->setObjectName(name);
        auto *l = new QLabel(text, body());
        l->setAutoFillBackground(true);
        paintCaption(l, windowColour());
        l->setBuddy(edit);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        if (!after.isEmpty())
            grid->addWidget(new QLabel(after, body()), row, 2);
        m_captions.insert(edit, l);
        ++row;
    };
    field(QStringLiteral("Do Estabel. Nº : "), QStringLiteral("Edit_Estabel"), Edit_Estabel);
    LabelEstabel = new QLabel(body());
    LabelEstabel->setObjectName(QStringLiteral("LabelEstabel"));
    grid->addWidget(LabelEstabel, 0, 2);
    field(QStringLiteral("Do Func. Nº : "), QStringLiteral("Edit_Codigo1"), Edit_Codigo1);
    field(QStringLiteral("Ao Func. Nº : "), QStringLiteral("Edit_Codigo2"), Edit_Codigo2);
    field(QStringLiteral("Da Data Process. : "), QStringLiteral("Edit_DataProc1"), Edit_DataProc1);
    field(QStringLiteral("À Data Process. : "), QStringLiteral("Edit_DataProc2"), Edit_DataProc2);
    field(QStringLiteral("Imp.Abonos ?"), QStringLiteral("Edit_Abonos"), Edit_Abonos, QStringLiteral("(S..N)"));
    field(QStringLiteral("Imp.Descontos ?"), QStringLiteral("Edit_Descontos"), Edit_Descontos, QStringLiteral("(S..N)"));
    field(QStringLiteral("Imp.Estatísticas ?"), QStringLiteral("Edit_Estatisticas"), Edit_Estatisticas,
          QStringLiteral("(S..N)"));
    for (QLineEdit *f : {Edit_Abonos, Edit_Descontos, Edit_Estatisticas}) {
        f->setMaxLength(1);
        setUpperCase(f);
    }

    auto *kind = new QGroupBox(body());
    auto *kl = new QVBoxLayout(kind);
    ChkEmpregados = new QRadioButton(QStringLiteral("Empregados por Conta Outrem "), kind);
    ChkEmpregados->setObjectName(QStringLiteral("ChkEmpregados"));
    ChkLivres = new QRadioButton(QStringLiteral("Profissionais Livres"), kind);
    ChkLivres->setObjectName(QStringLiteral("ChkLivres"));
    kl->addWidget(ChkEmpregados);
    kl->addWidget(ChkLivres);
    grid->addWidget(kind, 0, 3, 4, 1);
    // Checked before the connect below, so this first toggle does not call ChkEmpregadosClick.
    ChkEmpregados->setChecked(true);
    // One connection serves both buttons: they share a parent and exclude each other, so choosing
    // ChkLivres also toggles ChkEmpregados.
    connect(ChkEmpregados, &QRadioButton::toggled, this, [this](bool) { ChkEmpregadosClick(); });

    // Look-ups: the establishment's name shows at once; an employee number is tested when
    // its field is left.
    payroll::addEstablishmentLookup(this, m_company, Edit_Estabel);
    // This loop must come after addEstablishmentLookup, as it connects to the actions found on the
    // field at that moment. The timer is started before the check, so the activation that follows
    // the look-up is taken as the form's own.
    for (QAction *a : Edit_Estabel->actions())
        connect(a, &QAction::triggered, this, [this] {
            ownDialogEnded();
            Edit_EstabelExit();
        });
    payroll::addEmployeeLookups(this, m_company, Edit_Codigo1, QStringLiteral("Localizar"));
    payroll::addEmployeeLookups(this, m_company, Edit_Codigo2, QStringLiteral("Localizar"));
    for (QLineEdit *f : {Edit_Codigo1, Edit_Codigo2})
        for (QAction *a : f->actions())
            connect(a, &QAction::triggered, this, [this] { ownDialogEnded(); });

    // One dataset serves the life of the form: openReciboMas closes it and opens it again with new
    // SQL. The grid has no model until the first successful open.
    m_receipts = std::make_unique<Dataset>(QStringLiteral("RECIBOMAS"));
    m_receipts->setDatabase(&m_company);
    DBGrid1 = new QTableView(body());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(DBGrid1, 1);

    const PrintButtons buttons = addPrintButtons(body(), outer);
    BitPreview = buttons.preview;
    BitTerminar = buttons.close;
    connect(BitPreview, &QPushButton::clicked, this, &TSALF066::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QWidget::close);

    StatusPanel0 = addStatusPanel();

    // Each field in m_captions gets both handlers, and the exit handler picks the check by
    // comparing pointers. The last branch takes whatever is left as an S/N flag and casts it to
    // QLineEdit, so a new field of another sort needs its own branch before it.
    for (QWidget *f : m_captions.keys()) {
        onEnter(f, [this, f] {
            if (!m_handlers)
                return;
            paintCaption(m_captions.value(f), focusColour());
            StatusPanel0->setText(f == Edit_Estabel                         ? QStringLiteral("Tecla <Insert> Procurar")
                                  : (f == Edit_Codigo1 || f == Edit_Codigo2) ? kEmployeeHint
                                                                             : QString());
        });
        onExit(f, [this, f] {
            paintCaption(m_captions.value(f), windowColour());
            if (!m_handlers)
                return;
            if (f == Edit_Estabel)
                Edit_EstabelExit();
            else if (f == Edit_Codigo1)
                Edit_Codigo1Exit();
            else if (f == Edit_Codigo2)
                Edit_Codigo2Exit();
            else if (f == Edit_DataProc1)
                Edit_DataProc1Exit();
            else if (f == Edit_DataProc2)
                Edit_DataProc2Exit();
            else
                flagExit(static_cast<QLineEdit *>(f));
        });
    }
}

// Defined here because the header only forward-declares Dataset and DatasetModel, and the
// unique_ptr members need the complete types to delete them.
TSALF066::~TSALF066() = default;

void TSALF066::FormActivate()
{
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Relatorios"), QStringLiteral("Movimentos por Funcionario"),
                                               {QStringLiteral("IMPRIMIR")});
    // The right to print is read on each activation, before the timer test, so it is refreshed
    // even when the rest is skipped.
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    // The defaults at the first activation only: a preview closing keeps the selection.
    if (!m_shown) {
        m_shown = true;
        m_handlers = false;
        const QDate today = session().DataProc.date();
        // Starts from a fresh selection and then fills the fields from it, so that text and m_sel
        // agree before the handlers are switched on.
        m_sel = MovementsSelection{};
        m_sel.year = session().AnoTrabalho;
        m_sel.firstDate = m_sel.lastDate = today;
        Edit_Estabel->setText(QString::number(m_sel.establishment));
        Edit_Codigo1->setText(QString::number(m_sel.employee1));
        Edit_Codigo2->setText(QString::number(m_sel.employee2));
        Edit_DataProc1->setText(today.toString(kDateFormat));
        Edit_DataProc2->setText(today.toString(kDateFormat));
        for (QLineEdit *f : {Edit_Abonos, Edit_Descontos, Edit_Estatisticas})
            f->setText(QStringLiteral("S"));
        // If ChkLivres was chosen before, this toggles the button and ChkEmpregadosClick sets the
        // kind; with m_handlers false it does not open the list, which openReciboMas does once
        // below.
        ChkEmpregados->setChecked(true);
        showEstabel();
        openReciboMas();
        m_handlers = true;
    }
    Edit_Estabel->setFocus(Qt::OtherFocusReason);
}

void TSALF066::closeEvent(QCloseEvent *e)
{
    m_handlers = false;
    // The next activation after closing loads the defaults again.
    m_shown = false;
    m_receipts->close();
    SystemForm::closeEvent(e);
}

// The focus moves only when control is back in the event loop, because a refusal often comes from
// inside a focus change that would otherwise win. The timer starts after the message so that
// FormActivate leaves the typed text alone.
void TSALF066::refuse(QWidget *focus, const QString &message)
{
    Messages::error(message);
    ownDialogEnded();
    QTimer::singleShot(0, focus, [focus] { focus->setFocus(Qt::OtherFocusReason); });
}

// Rebuilds the receipt list from m_sel. movementsFilter supplies the condition and its parameters
// together, so the values are bound by name and not written into the SQL. Call it after m_sel has
// been updated, since it does not look at the fields.
void TSALF066::openReciboMas()
{
    const ReceiptFilter f = movementsFilter(m_sel);
    m_receipts->close();
    m_receipts->setSql(QStringLiteral("SELECT M.TIPOFUNC, M.RECNRO, M.DATA, M.FUNCNRO, M.VALLIQUIDO FROM RECIBOMAS M "
                                      "WHERE %1 ORDER BY M.FUNCNRO, M.DATA")
                           .arg(f.where));
    for (auto it = f.params.constBegin(); it != f.params.constEnd(); ++it)
        m_receipts->setParam(it.key(), it.value());
    try {
        m_receipts->open();
    } catch (const Error &e) {
        // A failed open is reported here and not passed on to the caller.
        Messages::error(e.message());
        return;
    }
    // The columns are bound once, after the first successful open; later calls reopen the same
    // dataset behind the same model.
    if (!m_model) {
        const QList<QPair<QString, QString>> cols{{QStringLiteral("TIPOFUNC"), QStringLiteral("TF")},
                                                  {QStringLiteral("RECNRO"), QStringLiteral("Recibo")},
                                                  {QStringLiteral("DATA"), QStringLiteral("Data")},
                                                  {QStringLiteral("FUNCNRO"), QStringLiteral("Func.Nº")},
                                                  {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor Liquido")}};
        m_model = bindDatasetColumns(*m_receipts, DBGrid1, cols);
    }
}

void TSALF066::showEstabel()
{
    LabelEstabel->setText(
        m_company.scalar(QStringLiteral("SELECT NOME FROM ESTABEL WHERE CODIGO = ?"), {m_sel.establishment}).toString());
}

// The code is read into a local variable and copied to m_sel only once accepted, so a refusal
// leaves the previous establishment in force.
bool TSALF066::Edit_EstabelExit()
{
    int code = 0;
    const QString e = checkEstablishment(m_company, Edit_Estabel->text(), &code);
    if (!e.isEmpty()) {
        LabelEstabel->clear();
        refuse(Edit_Estabel, e);
        return false;
    }
    m_sel.establishment = code;
    showEstabel();
    openReciboMas();
    return true;
}

// The upper limit is not compared here, because it may still have to be typed. With 1 to 20 in
// force, a new start of 50 is accepted and the range is tested in Edit_Codigo2Exit.
bool TSALF066::Edit_Codigo1Exit()
{
    int n = 0;
    if (!readEmployeeNumber(Edit_Codigo1->text(), &n)) {
        refuse(Edit_Codigo1, kMsgFuncInvalido);
        return false;
    }
    m_sel.employee1 = n;
    openReciboMas();
    return true;
}

bool TSALF066::Edit_Codigo2Exit()
{
    int n = 0;
    if (!readEmployeeNumber(Edit_Codigo2->text(), &n)) {
        refuse(Edit_Codigo2, kMsgFuncInvalido);
        return false;
    }
    // Compared with the accepted start, not its text. With a start of 50, an end of 20 is refused
    // and the focus goes to the start field; 50 to 50 passes and means a single employee.
    if (n < m_sel.employee1) {
        refuse(Edit_Codigo1, kMsgLimiteFuncInvalido);
        return false;
    }
    m_sel.employee2 = n;
    openReciboMas();
    return true;
}

// Both dates as typed, checked as a pair: the start in the working year, the end in its
// month of the same year and not before it. The accepted pair changes only when valid.
bool TSALF066::checkDates(bool showRefusal)
{
    // Text that cannot be read as a date becomes an invalid QDate, so the checks below deal with
    // it like any other wrong date.
    const QDate first = DateText::toDate(Edit_DataProc1->text()).value_or(QDate());
    const QDate last = DateText::toDate(Edit_DataProc2->text()).value_or(QDate());
    QString e = checkStartDate(first, m_sel.year);
    QWidget *focus = Edit_DataProc1;
    if (e.isEmpty()) {
        e = checkDatePair(first, last);
        // The same month but before the start: the start is what to mend.
        const bool sameMonth = last.isValid() && last.year() == first.year() && last.month() == first.month();
        // With a start of 15/03, an end of 10/03 sends the focus to the start, while an end of
        // 02/04 or an unreadable one sends it to the end.
        focus = sameMonth ? Edit_DataProc1 : Edit_DataProc2;
    }
    if (!e.isEmpty()) {
        // Edit_DataProc1Exit passes false to try the pair without a message.
        if (showRefusal)
            refuse(focus, e);
        return false;
    }
    m_sel.firstDate = first;
    m_sel.lastDate = last;
    return true;
}

// Returns true once the start is good by itself, even if the pair does not hold. With 15/03 to
// 15/03 in force, typing 01/04 as the start passes here, but m_sel and the list keep the old pair
// until the end date fits.
bool TSALF066::Edit_DataProc1Exit()
{
    const QDate first = DateText::toDate(Edit_DataProc1->text()).value_or(QDate());
    const QString e = checkStartDate(first, m_sel.year);
    if (!e.isEmpty()) {
        refuse(Edit_DataProc1, e);
        return false;
    }
    // The end is still to be typed: a pair that does not hold yet is refused at its field.
    if (checkDates(false))
        openReciboMas();
    return true;
}

bool TSALF066::Edit_DataProc2Exit()
{
    if (!checkDates(true))
        return false;
    openReciboMas();
    return true;
}

// Accepts S or N in either case, and refuses an empty field. A flag other than Edit_Abonos or
// Edit_Descontos sets the statistics choice. The receipt list is not reopened.
bool TSALF066::flagExit(QLineEdit *flag)
{
    const QString v = flag->text().trimmed().toUpper();
    if (v != QLatin1String("S") && v != QLatin1String("N")) {
        refuse(flag, kMsgSimNao);
        return false;
    }
    const bool on = v == QLatin1String("S");
    if (flag == Edit_Abonos)
        m_sel.earnings = on;
    else if (flag == Edit_Descontos)
        m_sel.deductions = on;
    else
        m_sel.statistics = on;
    return true;
}

void TSALF066::ChkEmpregadosClick()
{
    // The kind is stored even while the handlers are off; only the reopening of the list depends
    // on them.
    m_sel.kind = ChkLivres->isChecked() ? EmployeeClass::Liberal : EmployeeClass::Employees;
    if (m_handlers)
        openReciboMas();
}

void TSALF066::BitPreviewClick()
{
    // Every field as it stands, in the order of entry.
    if (!Edit_EstabelExit() || !Edit_Codigo1Exit() || !Edit_Codigo2Exit() || !checkDates(true)
        || !flagExit(Edit_Abonos) || !flagExit(Edit_Descontos) || !flagExit(Edit_Estatisticas))
        return;
    // The checks above have just brought m_sel up to date. The first refusal ends the chain, so
    // the user gets one message at a time.
    report::layoutAndPreview(
        [&] { return TSALFPR066::layout(m_company, {m_sel, session().EmpNomActual}); }, previewSink, this);
    // Marks the return from the preview as the form's own, so FormActivate does not move the focus
    // back to Edit_Estabel.
    ownDialogEnded();
}

} // namespace zz::reports
