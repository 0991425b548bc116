/*
 * Turns typed fields into an accepted selection, lists the receipts it takes and lays out a report
 * from it. The fields hold raw text and m_sel the accepted values; a check moves one to the other
 * only when it passes, and the checks on establishment, employees and dates then reopen the
 * receipt list through openReciboMas. Leaving a field runs its check, but only while m_handlers is
 * on, which the first activation arranges once the defaults are written. The print command repeats
 * the checks before the layout. Refusals and dialogs start m_ownDialog, so that the activation
 * that follows can be told from a real return to the window.
 */
#include "reports/ui/EmployeeMovementsWindow.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/ui/DatasetModel.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "reports/store/ReportWindowsStore.h"
#include "reports/ui/reports/EmployeeMovementsReport.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/RangePanel.h"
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

EmployeeMovementsWindow::EmployeeMovementsWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALF066"));
    setWindowTitle(QStringLiteral("Movimentos por Funcionário"));
    resize(760, 600);
    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    int row = 0;
    // The edit pointer comes in by reference, so each call fills its member of m_ui, and the
    // shared row counter makes the order of calls the order on screen, from the establishment on
    // row 0 to the statistics on row 7. The object name decides the type: the prefix Edit_DataProc
    // gives a DateInput. A field built elsewhere would have no entry in m_captions and so no entry
    // or exit handler.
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
    field(QStringLiteral("Do Estabel. Nº : "), QStringLiteral("Edit_Estabel"), m_ui.establishment);
    m_ui.establishmentName = new QLabel(body());
    m_ui.establishmentName->setObjectName(QStringLiteral("LabelEstabel"));
    // Takes column 2 of row 0, which the call for the establishment left free by passing no
    // trailing text.
    grid->addWidget(m_ui.establishmentName, 0, 2);
    field(QStringLiteral("Do Func. Nº : "), QStringLiteral("Edit_Codigo1"), m_ui.firstEmployee);
    field(QStringLiteral("Ao Func. Nº : "), QStringLiteral("Edit_Codigo2"), m_ui.lastEmployee);
    field(QStringLiteral("Da Data Process. : "), QStringLiteral("Edit_DataProc1"), m_ui.firstDate);
    field(QStringLiteral("À Data Process. : "), QStringLiteral("Edit_DataProc2"), m_ui.lastDate);
    field(QStringLiteral("Imp.Abonos ?"), QStringLiteral("Edit_Abonos"), m_ui.earnings, QStringLiteral("(S..N)"));
    field(QStringLiteral("Imp.Descontos ?"), QStringLiteral("Edit_Descontos"), m_ui.deductions,
          QStringLiteral("(S..N)"));
    field(QStringLiteral("Imp.Estatísticas ?"), QStringLiteral("Edit_Estatisticas"), m_ui.statistics,
          QStringLiteral("(S..N)"));
    for (QLineEdit *f : {m_ui.earnings, m_ui.deductions, m_ui.statistics}) {
        f->setMaxLength(1);
        setUpperCase(f);
    }

    auto *kind = new QGroupBox(body());
    auto *kl = new QVBoxLayout(kind);
    m_ui.employees = new QRadioButton(QStringLiteral("Empregados por Conta Outrem "), kind);
    m_ui.employees->setObjectName(QStringLiteral("ChkEmpregados"));
    m_ui.liberals = new QRadioButton(QStringLiteral("Profissionais Livres"), kind);
    m_ui.liberals->setObjectName(QStringLiteral("ChkLivres"));
    kl->addWidget(m_ui.employees);
    kl->addWidget(m_ui.liberals);
    grid->addWidget(kind, 0, 3, 4, 1);
    // Set before the connection below, so this first toggle does not call chooseEmployeeClass.
    m_ui.employees->setChecked(true);
    // Watching one button is enough: radio buttons with the same parent exclude each other, so
    // choosing either one toggles this one.
    connect(m_ui.employees, &QRadioButton::toggled, this, [this](bool) { chooseEmployeeClass(); });

    // Look-ups: the establishment's name shows at once; an employee number is tested when
    // its field is left.
    RangePanel::addEstablishmentLookup(this, m_company, m_ui.establishment);
    // Has to follow addEstablishmentLookup, because it hooks the actions the field carries at this
    // moment. A look-up is then checked at once like a typed number, without waiting for the field
    // to be left.
    for (QAction *a : m_ui.establishment->actions())
        connect(a, &QAction::triggered, this, [this] {
            ownDialogEnded();
            checkEstablishmentField();
        });
    RangePanel::addEmployeeLookups(this, m_company, m_ui.firstEmployee, QStringLiteral("Localizar"));
    RangePanel::addEmployeeLookups(this, m_company, m_ui.lastEmployee, QStringLiteral("Localizar"));
    // Here the look-up only starts the timer; the number is tested when the field is left or by
    // print.
    for (QLineEdit *f : {m_ui.firstEmployee, m_ui.lastEmployee})
        for (QAction *a : f->actions())
            connect(a, &QAction::triggered, this, [this] { ownDialogEnded(); });

    m_receipts = std::make_unique<Dataset>(QStringLiteral("RECIBOMAS"));
    m_receipts->setDatabase(&m_company);
    m_ui.receipts = new QTableView(body());
    m_ui.receipts->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.receipts->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.receipts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(m_ui.receipts, 1);

    const PrintButtons buttons = addPrintButtons(body(), outer);
    m_ui.preview = buttons.preview;
    m_ui.close = buttons.close;
    connect(m_ui.preview, &QPushButton::clicked, this, &EmployeeMovementsWindow::print);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QWidget::close);

    m_ui.status = addStatusPanel();

    // The hash gives the fields in no fixed order, which does no harm because each handler
    // captures its own field.
    for (QWidget *f : m_captions.keys()) {
        onEnter(f, [this, f] {
            if (!m_handlers)
                return;
            paintCaption(m_captions.value(f), focusColour());
            m_ui.status->setText(f == m_ui.establishment ? QStringLiteral("Tecla <Insert> Procurar")
                                 : (f == m_ui.firstEmployee || f == m_ui.lastEmployee) ? kEmployeeHint
                                                                                       : QString());
        });
        // The caption gets its plain colour back before m_handlers is tested, so one lit earlier
        // does not stay lit when the focus leaves during closing. The cast in the last branch
        // holds because field() is what fills m_captions, and its keys are line edits.
        onExit(f, [this, f] {
            paintCaption(m_captions.value(f), windowColour());
            if (!m_handlers)
                return;
            if (f == m_ui.establishment)
                checkEstablishmentField();
            else if (f == m_ui.firstEmployee)
                checkFirstEmployee();
            else if (f == m_ui.lastEmployee)
                checkLastEmployee();
            else if (f == m_ui.firstDate)
                checkFirstDate();
            else if (f == m_ui.lastDate)
                checkLastDate();
            else
                flagExit(static_cast<QLineEdit *>(f));
        });
    }
}

EmployeeMovementsWindow::~EmployeeMovementsWindow() = default;

void EmployeeMovementsWindow::FormActivate()
{
    // Read before the early return below, so the preview button follows the rights at every
    // activation, even one caused by the window's own dialog.
    const RightsFlags rights = ReadAcessosUtil(
        QStringLiteral("Relatorios"), QStringLiteral("Movimentos por Funcionario"), {QStringLiteral("IMPRIMIR")});
    m_ui.preview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    // An activation less than a second after a dialog of this window ended counts as the return
    // from it. At 200 ms the method stops here and the focus chosen by refuse stands; at 1500 ms
    // it goes on and the focus moves to the establishment. The timer is tested for validity first,
    // since elapsed() means nothing on one that was not started, and it is invalidated so that one
    // dialog excuses one activation.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    // The defaults at the first activation only: a preview closing keeps the selection.
    if (!m_shown) {
        m_shown = true;
        // Off while the defaults are written, so a change of the class button does not reopen the
        // list halfway; openReciboMas runs once at the end.
        m_handlers = false;
        const QDate today = session().DataProc.date();
        // A fresh selection drops whatever an earlier showing had accepted. The flag fields are
        // set to S below without touching m_sel, which takes their values when flagExit runs, at
        // the latest in print.
        m_sel = MovementsSelection{};
        m_sel.year = session().AnoTrabalho;
        m_sel.firstDate = m_sel.lastDate = today;
        m_ui.establishment->setText(QString::number(m_sel.establishment));
        m_ui.firstEmployee->setText(QString::number(m_sel.employee1));
        m_ui.lastEmployee->setText(QString::number(m_sel.employee2));
        m_ui.firstDate->setText(today.toString(kDateFormat));
        m_ui.lastDate->setText(today.toString(kDateFormat));
        for (QLineEdit *f : {m_ui.earnings, m_ui.deductions, m_ui.statistics})
            f->setText(QStringLiteral("S"));
        m_ui.employees->setChecked(true);
        showEstabel();
        openReciboMas();
        m_handlers = true;
    }
    m_ui.establishment->setFocus(Qt::OtherFocusReason);
}

// The handlers go off first, so that focus leaving a field during the close starts no check that
// would reopen the list. Clearing m_shown makes the next activation write the defaults again.
void EmployeeMovementsWindow::closeEvent(QCloseEvent *e)
{
    m_handlers = false;
    m_shown = false;
    m_receipts->close();
    SystemForm::closeEvent(e);
}

void EmployeeMovementsWindow::refuse(QWidget *focus, const QString &message)
{
    Messages::error(message);
    ownDialogEnded();
    // The check often runs inside a focus change, and a direct setFocus could be undone when that
    // change completes. The zero timer waits for the event loop, and with the field as its context
    // the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, focus, [focus] { focus->setFocus(Qt::OtherFocusReason); });
}

// Rebuilds the list from m_sel, so callers store the accepted value before calling. The condition
// is put into the dataset before its parameters are set, and both before it opens. If opening
// fails, the message is shown and the accepted selection stays as it is.
void EmployeeMovementsWindow::openReciboMas()
{
    const ReceiptFilter f = movementsFilter(m_sel);
    m_receipts->close();
    setupEmployeeReceiptsDataset(*m_receipts, f.where);
    for (auto it = f.params.constBegin(); it != f.params.constEnd(); ++it)
        m_receipts->setParam(it.key(), it.value());
    try {
        m_receipts->open();
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    // The columns are bound once, after the first opening that succeeds; later calls reopen the
    // same Dataset object under the same model.
    if (!m_model) {
        const QList<QPair<QString, QString>> cols{{QStringLiteral("TIPOFUNC"), QStringLiteral("TF")},
                                                  {QStringLiteral("RECNRO"), QStringLiteral("Recibo")},
                                                  {QStringLiteral("DATA"), QStringLiteral("Data")},
                                                  {QStringLiteral("FUNCNRO"), QStringLiteral("Func.Nº")},
                                                  {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor Liquido")}};
        m_model = bindDatasetColumns(*m_receipts, m_ui.receipts, cols);
    }
}

// Reads the number from m_sel and not from the field, so it must come after the assignment.
void EmployeeMovementsWindow::showEstabel()
{
    m_ui.establishmentName->setText(establishmentName(m_company, m_sel.establishment).toString());
}

// A refusal clears the name, so that it does not stand beside a number it does not belong to, but
// m_sel and the list keep the last accepted establishment.
bool EmployeeMovementsWindow::checkEstablishmentField()
{
    int code = 0;
    const QString e = checkEstablishment(m_company, m_ui.establishment->text(), &code);
    if (!e.isEmpty()) {
        m_ui.establishmentName->clear();
        refuse(m_ui.establishment, e);
        return false;
    }
    m_sel.establishment = code;
    showEstabel();
    openReciboMas();
    return true;
}

// The order of the range is not tested here: with 50 as the end, a start of 80 is accepted, and
// checkLastEmployee refuses the pair when the last field is left or print runs.
bool EmployeeMovementsWindow::checkFirstEmployee()
{
    int n = 0;
    if (!readEmployeeNumber(m_ui.firstEmployee->text(), &n)) {
        refuse(m_ui.firstEmployee, kMsgFuncInvalido);
        return false;
    }
    m_sel.employee1 = n;
    openReciboMas();
    return true;
}

bool EmployeeMovementsWindow::checkLastEmployee()
{
    int n = 0;
    if (!readEmployeeNumber(m_ui.lastEmployee->text(), &n)) {
        refuse(m_ui.lastEmployee, kMsgFuncInvalido);
        return false;
    }
    // Compared with the accepted start; equal numbers pass, so 5 to 5 takes one employee. The
    // focus goes to the start field, while employee2 keeps its former value.
    if (n < m_sel.employee1) {
        refuse(m_ui.firstEmployee, kMsgLimiteFuncInvalido);
        return false;
    }
    m_sel.employee2 = n;
    openReciboMas();
    return true;
}

// Both dates as typed, checked as a pair: the start in the working year, the end in its
// month of the same year and not before it. The accepted pair changes only when valid.
bool EmployeeMovementsWindow::checkDates(bool showRefusal)
{
    // Text that is no date becomes a null QDate, and the rules below turn that into the message.
    const QDate first = DateText::toDate(m_ui.firstDate->text()).value_or(QDate());
    const QDate last = DateText::toDate(m_ui.lastDate->text()).value_or(QDate());
    QString e = checkStartDate(first, m_sel.year);
    QWidget *focus = m_ui.firstDate;
    if (e.isEmpty()) {
        e = checkDatePair(first, last);
        // The same month but before the start: the start is what to mend.
        const bool sameMonth = last.isValid() && last.year() == first.year() && last.month() == first.month();
        // With a start on the 10th, an end on the 5th of that month sends the focus to the start,
        // while an end in the next month, or one that is no date, sends it to the end field.
        focus = sameMonth ? m_ui.firstDate : m_ui.lastDate;
    }
    if (!e.isEmpty()) {
        if (showRefusal)
            refuse(focus, e);
        return false;
    }
    m_sel.firstDate = first;
    m_sel.lastDate = last;
    return true;
}

// True means only that the start is good by itself. If the pair fails, m_sel keeps both former
// dates and the list is not reopened: after 10 to 10 March, typing 1 April as the start leaves the
// March list until the end date is checked.
bool EmployeeMovementsWindow::checkFirstDate()
{
    const QDate first = DateText::toDate(m_ui.firstDate->text()).value_or(QDate());
    const QString e = checkStartDate(first, m_sel.year);
    if (!e.isEmpty()) {
        refuse(m_ui.firstDate, e);
        return false;
    }
    // The end is still to be typed: a pair that does not hold yet is refused at its field.
    if (checkDates(false))
        openReciboMas();
    return true;
}

bool EmployeeMovementsWindow::checkLastDate()
{
    // Reads the start field again too, so a start that was waiting for its end enters m_sel here
    // together with it.
    if (!checkDates(true))
        return false;
    openReciboMas();
    return true;
}

// Accepts S or N in either case. The flags change what is printed and not which receipts are
// taken, so the list is not reopened. The last branch takes any other field as the statistics
// flag, so pass one of the three.
bool EmployeeMovementsWindow::flagExit(QLineEdit *flag)
{
    const QString v = flag->text().trimmed().toUpper();
    if (v != QLatin1String("S") && v != QLatin1String("N")) {
        refuse(flag, kMsgSimNao);
        return false;
    }
    const bool on = v == QLatin1String("S");
    if (flag == m_ui.earnings)
        m_sel.earnings = on;
    else if (flag == m_ui.deductions)
        m_sel.deductions = on;
    else
        m_sel.statistics = on;
    return true;
}

void EmployeeMovementsWindow::chooseEmployeeClass()
{
    // Stored even while the handlers are off, so the opening at the end of the defaults uses the
    // right class.
    m_sel.kind = m_ui.liberals->isChecked() ? EmployeeClass::Liberal : EmployeeClass::Employees;
    if (m_handlers)
        openReciboMas();
}

// The conditions stop at the first refusal, so the user gets one message and one focus move. The
// checks run even if the fields were already left, because print can be reached with text that was
// refused before.
void EmployeeMovementsWindow::print()
{
    // Every field as it stands, in the order of entry.
    if (!checkEstablishmentField() || !checkFirstEmployee() || !checkLastEmployee() || !checkDates(true)
        || !flagExit(m_ui.earnings) || !flagExit(m_ui.deductions) || !flagExit(m_ui.statistics))
        return;
    report::layoutAndPreview(
        [&] {
            return EmployeeMovementsReport::layout(m_company, {m_sel, session().EmpNomActual});
        },
        previewSink, this);
    // Marks the end of the preview, so that an activation right after it does not move the focus
    // to the establishment.
    ownDialogEnded();
}

} // namespace zz::reports
