/*
 * Turns dates, an establishment and an employee class into a filter on the receipts dataset and
 * keeps the grid in step with it. Accepted dates live in m_first and m_last, while selection()
 * reads the establishment and the class straight from their controls. The form calls setDefaults
 * first, which fills the fields, opens the list and switches the field watch on; it calls
 * checkForRun before a run and detach when it closes. Messages and the look-up report back through
 * dialogEnded.
 */
#include "reports/ui/ReceiptSelectionPanel.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/ui/DatasetModel.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "reports/store/ReportWindowsStore.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/RangePanel.h"
#include "shell/ui/SystemForm.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::reports {

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
} // namespace

ReceiptSelectionPanel::ReceiptSelectionPanel(Database &company, QWidget *parent) : QWidget(parent), m_company(company)
{
    setObjectName(QStringLiteral("ReceiptSelectionPanel"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // The processing dates and the establishment are the range fields every selection
    // window shares; the captions and object names are theirs.
    m_watch = new FieldWatch(this);
    RangePanel::Layout layout;
    layout.dateFrom = {0, 0};
    layout.dateTo = {1, 0};
    layout.establishmentFrom = {2, 0, std::nullopt, QStringLiteral("Edit_Estabel")};
    // The range panel builds the fields in the cells given above; m_ui only borrows their
    // pointers. The name label goes in column 2 of the establishment's row.
    m_range = new RangePanel(this, grid, m_watch, m_company, layout);
    m_ui.firstDate = m_range->controls().dateFrom;
    m_ui.lastDate = m_range->controls().dateTo;
    m_ui.establishment = m_range->controls().establishmentFrom;
    m_ui.establishmentName = new QLabel(this);
    m_ui.establishmentName->setObjectName(QStringLiteral("LabelEstabel"));
    grid->addWidget(m_ui.establishmentName, 2, 2);

    auto *kind = new QGroupBox(this);
    auto *kl = new QVBoxLayout(kind);
    m_ui.employees = new QRadioButton(QStringLiteral("Empregados por Conta Outrem "), kind);
    m_ui.employees->setObjectName(QStringLiteral("ChkEmpregados"));
    m_ui.liberals = new QRadioButton(QStringLiteral("Profissionais Livres"), kind);
    m_ui.liberals->setObjectName(QStringLiteral("ChkLivres"));
    kl->addWidget(m_ui.employees);
    kl->addWidget(m_ui.liberals);
    grid->addWidget(kind, 0, 3, 3, 1);
    m_ui.employees->setChecked(true);

    // The range's look-up of the establishment, which here also names it and lists its receipts.
    QAction *search = m_ui.establishment->actions().constFirst();
    search->setObjectName(QStringLiteral("ProcEstabel"));
    // Without this the range's own handler would still run beside lookUpEstablishment on the same
    // trigger.
    disconnect(search, &QAction::triggered, m_range, nullptr);
    connect(search, &QAction::triggered, this, &ReceiptSelectionPanel::lookUpEstablishment);

    m_receipts = std::make_unique<Dataset>(QStringLiteral("RECIBOMAS"));
    m_receipts->setDatabase(&m_company);
    m_ui.receipts = new QTableView(this);
    m_ui.receipts->setObjectName(QStringLiteral("DBGrid1"));
    m_ui.receipts->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui.receipts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(m_ui.receipts, 1);
    m_ui.navigator = new QWidget(this);
    m_ui.navigator->setObjectName(QStringLiteral("BotNavig"));
    auto *nav = new QHBoxLayout(m_ui.navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    // The count is asked for through the lambda, so it follows each reopening, and a closed
    // dataset counts as 0 rows.
    addRowMoves(nav, m_ui.navigator, m_ui.receipts,
                [this] { return m_receipts->isOpen() ? m_receipts->recordCount() : 0; });
    outer->addWidget(m_ui.navigator);

    // The field handlers act only once the defaults are written.
    m_watch->onEntered([this](QWidget *f) {
        if (m_hint)
            m_hint->setText(f == m_ui.establishment ? QStringLiteral("Tecla <Insert> Procurar") : QString());
    });
    m_watch->onLeft([this](QWidget *f) {
        if (f == m_ui.firstDate)
            checkFirstDate();
        else if (f == m_ui.lastDate)
            checkLastDate();
        else
            checkEstablishmentField();
    });
    // The two buttons exclude each other, so this one signal covers both choices.
    connect(m_ui.employees, &QRadioButton::toggled, this, [this](bool) { chooseEmployeeClass(); });
}

ReceiptSelectionPanel::~ReceiptSelectionPanel() = default;

QLabel *ReceiptSelectionPanel::caption(QWidget *field) const { return m_range->caption(field); }

void ReceiptSelectionPanel::setDefaults(const QDate &workingDate)
{
    // With the watch off, the change of class below does not open the list early. Dates, class and
    // establishment must all be in place before openReciboMas, which reads them through
    // selection().
    m_watch->setActive(false);
    m_ui.employees->setChecked(true);
    m_first = workingDate;
    m_last = workingDate;
    m_ui.firstDate->setText(workingDate.toString(kDateFormat));
    m_ui.lastDate->setText(workingDate.toString(kDateFormat));
    m_ui.establishment->setText(QStringLiteral("1"));
    showEstabel();
    openReciboMas();
    if (m_hint)
        m_hint->clear();
    m_watch->setActive(true);
}

// The watch goes off before the list closes, so that a field losing the focus cannot open it
// again.
void ReceiptSelectionPanel::detach()
{
    m_watch->setActive(false);
    m_receipts->close();
}

// Dates typed but not yet accepted are not in the result. The establishment is converted from the
// text as it stands: 12 gives 12, and text that is no number gives 0.
ReceiptSelection ReceiptSelectionPanel::selection() const
{
    ReceiptSelection s;
    s.year = session().AnoTrabalho;
    s.firstDate = m_first;
    s.lastDate = m_last;
    s.establishment = m_ui.establishment->text().trimmed().toInt();
    s.kind = m_ui.liberals->isChecked() ? EmployeeClass::Liberal : EmployeeClass::Employees;
    return s;
}

void ReceiptSelectionPanel::openReciboMas()
{
    const ReceiptSelection s = selection();
    const ReceiptFilter f = receiptFilter(s);
    // The dataset is closed, given its new condition, then its parameters, and only then opened.
    // If opening fails, the message is shown and the column binding below is left for a later
    // call.
    m_receipts->close();
    setupSelectedReceiptsDataset(*m_receipts, f.where);
    for (auto it = f.params.constBegin(); it != f.params.constEnd(); ++it)
        m_receipts->setParam(it.key(), it.value());
    try {
        m_receipts->open();
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    // One model serves every reopening, since the Dataset object stays the same.
    if (!m_model) {
        const QList<QPair<QString, QString>> cols{{QStringLiteral("TIPOFUNC"), QStringLiteral("TF")},
                                                  {QStringLiteral("RECNRO"), QStringLiteral("Recibo")},
                                                  {QStringLiteral("DATA"), QStringLiteral("Data")},
                                                  {QStringLiteral("FUNCNRO"), QStringLiteral("Func.Nº")},
                                                  {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor Liquido")}};
        m_model = bindDatasetColumns(*m_receipts, m_ui.receipts, cols);
    }
}

void ReceiptSelectionPanel::showEstabel()
{
    bool ok = false;
    const int n = m_ui.establishment->text().trimmed().toInt(&ok);
    // Text that is no number empties the label instead of looking up establishment 0.
    m_ui.establishmentName->setText(ok ? establishmentName(m_company, n).toString() : QString());
}

void ReceiptSelectionPanel::refuse(QWidget *field, const QString &message)
{
    Messages::error(message);
    ended();
    // Deferred to the event loop, because a focus set during the focus change that led here could
    // be lost when that change completes.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

// The target is written only on success, so a refused date leaves the caller's value alone.
bool ReceiptSelectionPanel::readDate(QLineEdit *field, QDate *date)
{
    const QDate d = DateText::toDate(field->text()).value_or(QDate());
    if (!d.isValid()) {
        refuse(field, DateText::notADate(field->text()));
        return false;
    }
    *date = d;
    return true;
}

bool ReceiptSelectionPanel::checkFirstDate()
{
    QDate d;
    if (!readDate(m_ui.firstDate, &d))
        return false;
    // Only the start itself is tested. With an end on the 10th, a start moved to the 20th is
    // accepted here, and checkForRun refuses the pair before a run.
    const QString e = checkStartDate(d, session().AnoTrabalho);
    if (!e.isEmpty()) {
        refuse(m_ui.firstDate, e);
        return false;
    }
    m_first = d;
    openReciboMas();
    return true;
}

bool ReceiptSelectionPanel::checkLastDate()
{
    QDate d;
    if (!readDate(m_ui.lastDate, &d))
        return false;
    // Compared with the last accepted start, m_first, and not with the text in the start field.
    const QString e = checkDatePair(m_first, d);
    if (!e.isEmpty()) {
        refuse(m_ui.lastDate, e);
        return false;
    }
    m_last = d;
    openReciboMas();
    return true;
}

bool ReceiptSelectionPanel::checkEstablishmentField()
{
    // No number is stored on success, because selection() reads it from the field.
    const QString e = checkEstablishment(m_company, m_ui.establishment->text());
    if (!e.isEmpty()) {
        m_ui.establishmentName->clear();
        refuse(m_ui.establishment, e);
        return false;
    }
    showEstabel();
    openReciboMas();
    return true;
}

void ReceiptSelectionPanel::chooseEmployeeClass()
{
    // During setDefaults the watch is off, and the list is opened there once at the end.
    if (m_watch->active())
        openReciboMas();
}

void ReceiptSelectionPanel::lookUpEstablishment()
{
    const bool chosen = RangePanel::pickEstablishment(this, m_company, m_ui.establishment);
    // Reported whether or not a choice was made, since the dialog has closed in both cases; a
    // cancelled look-up leaves the name and the list alone.
    ended();
    if (chosen) {
        showEstabel();
        openReciboMas();
    }
}

// Stops at the first refusal and does not reopen the list.
bool ReceiptSelectionPanel::checkForRun()
{
    QDate first;
    if (!readDate(m_ui.firstDate, &first))
        return false;
    QString e = checkStartDate(first, session().AnoTrabalho);
    if (!e.isEmpty()) {
        refuse(m_ui.firstDate, e);
        return false;
    }
    m_first = first;
    // The start was read afresh, but the end is the last accepted one. If the pair fails, m_first
    // already holds the new start and the focus goes to the end field.
    e = checkDatePair(m_first, m_last);
    if (!e.isEmpty()) {
        refuse(m_ui.lastDate, e);
        return false;
    }
    e = checkEstablishment(m_company, m_ui.establishment->text());
    if (!e.isEmpty()) {
        refuse(m_ui.establishment, e);
        return false;
    }
    return true;
}

} // namespace zz::reports
