#include "reports/ui/ReceiptSelectionPanel.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/ui/DatasetModel.h"
#include "data/Session.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "reports/store/ReportWindowsStore.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/SystemForm.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"
#include "platform/DateText.h"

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
    auto field = [&](const QString &text, QLineEdit *edit, int row, const QString &name) {
        auto *l = new QLabel(text, this);
        l->setAutoFillBackground(true);
        paintCaption(l, windowColour());
        l->setBuddy(edit);
        edit->setObjectName(name);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        m_captions.insert(edit, l);
    };
    Edit_DataProc1 = new DateInput(this);
    field(QStringLiteral("Da Data Process. : "), Edit_DataProc1, 0, QStringLiteral("Edit_DataProc1"));
    Edit_DataProc2 = new DateInput(this);
    field(QStringLiteral("À Data Process. : "), Edit_DataProc2, 1, QStringLiteral("Edit_DataProc2"));
    Edit_Estabel = new QLineEdit(this);
    field(QStringLiteral("Do Estabel. Nº : "), Edit_Estabel, 2, QStringLiteral("Edit_Estabel"));
    LabelEstabel = new QLabel(this);
    LabelEstabel->setObjectName(QStringLiteral("LabelEstabel"));
    grid->addWidget(LabelEstabel, 2, 2);

    auto *kind = new QGroupBox(this);
    auto *kl = new QVBoxLayout(kind);
    ChkEmpregados = new QRadioButton(QStringLiteral("Empregados por Conta Outrem "), kind);
    ChkEmpregados->setObjectName(QStringLiteral("ChkEmpregados"));
    ChkLivres = new QRadioButton(QStringLiteral("Profissionais Livres"), kind);
    ChkLivres->setObjectName(QStringLiteral("ChkLivres"));
    kl->addWidget(ChkEmpregados);
    kl->addWidget(ChkLivres);
    grid->addWidget(kind, 0, 3, 3, 1);
    ChkEmpregados->setChecked(true);

    Edit_Estabel->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *search = new QAction(QStringLiteral("&Procura Numérica"), Edit_Estabel);
    search->setObjectName(QStringLiteral("ProcEstabel"));
    search->setShortcut(QKeySequence(Qt::Key_Insert));
    search->setShortcutContext(Qt::WidgetShortcut);
    Edit_Estabel->addAction(search);
    connect(search, &QAction::triggered, this, &ReceiptSelectionPanel::ProcEstabelClick);

    m_receipts = std::make_unique<Dataset>(QStringLiteral("RECIBOMAS"));
    m_receipts->setDatabase(&m_company);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    outer->addWidget(DBGrid1, 1);
    BotNavig = new QWidget(this);
    BotNavig->setObjectName(QStringLiteral("BotNavig"));
    auto *nav = new QHBoxLayout(BotNavig);
    nav->setContentsMargins(0, 0, 0, 0);
    addRowMoves(nav, BotNavig, DBGrid1, [this] { return m_receipts->isOpen() ? m_receipts->recordCount() : 0; });
    outer->addWidget(BotNavig);

    // The field handlers act only once the defaults are written.
    for (QWidget *f : m_captions.keys()) {
        onEnter(f, [this, f] {
            if (!m_handlers)
                return;
            paintCaption(m_captions.value(f), focusColour());
            if (m_hint)
                m_hint->setText(f == Edit_Estabel ? QStringLiteral("Tecla <Insert> Procurar") : QString());
        });
        onExit(f, [this, f] {
            paintCaption(m_captions.value(f), windowColour());
            if (!m_handlers)
                return;
            if (f == Edit_DataProc1)
                Edit_DataProc1Exit();
            else if (f == Edit_DataProc2)
                Edit_DataProc2Exit();
            else
                Edit_EstabelExit();
        });
    }
    connect(ChkEmpregados, &QRadioButton::toggled, this, [this](bool) { ChkEmpregadosClick(); });
}

ReceiptSelectionPanel::~ReceiptSelectionPanel() = default;

void ReceiptSelectionPanel::setDefaults(const QDate &workingDate)
{
    m_handlers = false;
    ChkEmpregados->setChecked(true);
    m_first = workingDate;
    m_last = workingDate;
    Edit_DataProc1->setText(workingDate.toString(kDateFormat));
    Edit_DataProc2->setText(workingDate.toString(kDateFormat));
    Edit_Estabel->setText(QStringLiteral("1"));
    showEstabel();
    openReciboMas();
    if (m_hint)
        m_hint->clear();
    m_handlers = true;
}

void ReceiptSelectionPanel::detach()
{
    m_handlers = false;
    m_receipts->close();
}

ReceiptSelection ReceiptSelectionPanel::selection() const
{
    ReceiptSelection s;
    s.year = session().AnoTrabalho;
    s.firstDate = m_first;
    s.lastDate = m_last;
    s.establishment = Edit_Estabel->text().trimmed().toInt();
    s.kind = ChkLivres->isChecked() ? EmployeeClass::Liberal : EmployeeClass::Employees;
    return s;
}

void ReceiptSelectionPanel::openReciboMas()
{
    const ReceiptSelection s = selection();
    const ReceiptFilter f = receiptFilter(s);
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
    if (!m_model) {
        const QList<QPair<QString, QString>> cols{{QStringLiteral("TIPOFUNC"), QStringLiteral("TF")},
                                                  {QStringLiteral("RECNRO"), QStringLiteral("Recibo")},
                                                  {QStringLiteral("DATA"), QStringLiteral("Data")},
                                                  {QStringLiteral("FUNCNRO"), QStringLiteral("Func.Nº")},
                                                  {QStringLiteral("VALLIQUIDO"), QStringLiteral("Valor Liquido")}};
        m_model = bindDatasetColumns(*m_receipts, DBGrid1, cols);
    }
}

void ReceiptSelectionPanel::showEstabel()
{
    bool ok = false;
    const int n = Edit_Estabel->text().trimmed().toInt(&ok);
    LabelEstabel->setText(ok ? establishmentName(m_company, n).toString() : QString());
}

void ReceiptSelectionPanel::refuse(QWidget *field, const QString &message)
{
    Messages::error(message);
    ended();
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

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

bool ReceiptSelectionPanel::Edit_DataProc1Exit()
{
    QDate d;
    if (!readDate(Edit_DataProc1, &d))
        return false;
    const QString e = checkStartDate(d, session().AnoTrabalho);
    if (!e.isEmpty()) {
        refuse(Edit_DataProc1, e);
        return false;
    }
    m_first = d;
    openReciboMas();
    return true;
}

bool ReceiptSelectionPanel::Edit_DataProc2Exit()
{
    QDate d;
    if (!readDate(Edit_DataProc2, &d))
        return false;
    const QString e = checkDatePair(m_first, d);
    if (!e.isEmpty()) {
        refuse(Edit_DataProc2, e);
        return false;
    }
    m_last = d;
    openReciboMas();
    return true;
}

bool ReceiptSelectionPanel::Edit_EstabelExit()
{
    const QString e = checkEstablishment(m_company, Edit_Estabel->text());
    if (!e.isEmpty()) {
        LabelEstabel->clear();
        refuse(Edit_Estabel, e);
        return false;
    }
    showEstabel();
    openReciboMas();
    return true;
}

void ReceiptSelectionPanel::ChkEmpregadosClick()
{
    if (m_handlers)
        openReciboMas();
}

void ReceiptSelectionPanel::ProcEstabelClick()
{
    QList<QStringList> rows;
    QSqlQuery q = queryEstablishmentsLookup(m_company);
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString()};
    const QString key = LookupDialog::pick(this, QStringLiteral("Localizar"),
                                           {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")}, rows,
                                           0, Edit_Estabel->text().trimmed());
    ended();
    if (!key.isEmpty()) {
        Edit_Estabel->setText(key);
        showEstabel();
        openReciboMas();
    }
}

bool ReceiptSelectionPanel::checkForRun()
{
    QDate first;
    if (!readDate(Edit_DataProc1, &first))
        return false;
    QString e = checkStartDate(first, session().AnoTrabalho);
    if (!e.isEmpty()) {
        refuse(Edit_DataProc1, e);
        return false;
    }
    m_first = first;
    e = checkDatePair(m_first, m_last);
    if (!e.isEmpty()) {
        refuse(Edit_DataProc2, e);
        return false;
    }
    e = checkEstablishment(m_company, Edit_Estabel->text());
    if (!e.isEmpty()) {
        refuse(Edit_Estabel, e);
        return false;
    }
    return true;
}

} // namespace zz::reports
