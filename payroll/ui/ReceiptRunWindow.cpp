#include "payroll/ui/ReceiptRunWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/jobs/ReceiptRun.h"
#include "payroll/ui/RangePickers.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zz {

using namespace payroll;

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kEmployeeHint = QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética");
const QString kEstablishmentHint = QStringLiteral("«INSERT» Procurar");

} // namespace

ReceiptRunWindow::ReceiptRunWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF042"));
    setWindowTitle(QStringLiteral("Processamento de Recibos"));
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) { fieldEntered(f); });
    m_watch->onLeft([this](QWidget *f) { fieldLeft(f); });

    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    Edit_DataProc = new DateInput(body());
    addField(0, 0, QStringLiteral("Data Process. : "), Edit_DataProc, QStringLiteral("Edit_DataProc"));
    BotData = new QPushButton(QStringLiteral("&D"), body());
    BotData->setObjectName(QStringLiteral("BotData"));
    BotData->setToolTip(QStringLiteral("Data do Sistema"));
    BotData->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(BotData, 0, 2);
    Edit_DiasUteis = new QLineEdit(body());
    addField(1, 0, QStringLiteral("Nº de Dias Úteis : "), Edit_DiasUteis, QStringLiteral("Edit_DiasUteis"));
    Edit_Estabel1 = new QLineEdit(body());
    addField(2, 0, QStringLiteral("Do Estabel. Nº : "), Edit_Estabel1, QStringLiteral("Edit_Estabel1"));
    Edit_Estabel2 = new QLineEdit(body());
    addField(2, 3, QStringLiteral("Ao Estabel. Nº : "), Edit_Estabel2, QStringLiteral("Edit_Estabel2"));
    Edit_Codigo1 = new QLineEdit(body());
    addField(3, 0, QStringLiteral("Do Func.Nº : "), Edit_Codigo1, QStringLiteral("Edit_Codigo1"));
    Edit_Codigo2 = new QLineEdit(body());
    addField(3, 3, QStringLiteral("Ao Func.Nº : "), Edit_Codigo2, QStringLiteral("Edit_Codigo2"));
    addEstablishmentLookup(this, m_company, Edit_Estabel1);
    addEstablishmentLookup(this, m_company, Edit_Estabel2);
    addEmployeeLookups(this, m_company, Edit_Codigo1, QStringLiteral("Procurar ..."));
    addEmployeeLookups(this, m_company, Edit_Codigo2, QStringLiteral("Procurar ..."));

    // The phase labels and the gauge under them, hidden outside a phase.
    auto *phases = new QHBoxLayout;
    for (const char *caption :
         {"A Escrever Recibos", "A Calcular Valores", "A Calcular Descontos", "A Calcular Totais Recibos"}) {
        auto *l = new QLabel(QString::fromUtf8(caption), body());
        l->setVisible(false);
        phases->addWidget(l);
        m_phaseLabels << l;
    }
    outer->addLayout(phases);
    Gauge = new QProgressBar(body());
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setVisible(false);
    outer->addWidget(Gauge);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BotProcessa = new QPushButton(QStringLiteral("&Processar"), body());
    BotProcessa->setObjectName(QStringLiteral("BotProcessa"));
    BotProcessa->setVisible(false);
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(BotProcessa);
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);

    StatusPanel0 = addStatusPanel();

    connect(BotData, &QPushButton::clicked, this, &ReceiptRunWindow::BotDataClick);
    connect(BotProcessa, &QPushButton::clicked, this, &ReceiptRunWindow::BotProcessaClick);
    connect(BitTerminar, &QPushButton::clicked, this, &ReceiptRunWindow::BitTerminarClick);
}

ReceiptRunWindow::~ReceiptRunWindow() = default;

QLabel *ReceiptRunWindow::addField(int row, int column, const QString &caption, QLineEdit *edit, const QString &name)
{
    auto *grid = static_cast<QGridLayout *>(static_cast<QVBoxLayout *>(body()->layout())->itemAt(0)->layout());
    auto *label = new QLabel(caption, body());
    label->setObjectName(QStringLiteral("Label_") + name.mid(5));
    label->setAutoFillBackground(true);
    label->setBuddy(edit);
    edit->setObjectName(name);
    grid->addWidget(label, row, column);
    grid->addWidget(edit, row, column + 1);
    m_watch->add(edit, label);
    return label;
}

void ReceiptRunWindow::FormShow()
{
    const Session &s = session();
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Processamentos"),
                                               QStringLiteral("Processamento de Recibos"), {QStringLiteral("INSERIR")});
    BotProcessa->setVisible(rights.value(QStringLiteral("INSERIR")) == QLatin1String("S"));
    BotProcessa->setEnabled(true);
    try {
        const Bounds estab = establishmentBounds(m_company);
        Edit_Estabel1->setText(estab.found ? QString::number(estab.first) : QString());
        Edit_Estabel2->setText(estab.found ? QString::number(estab.last) : QString());
        Edit_DiasUteis->setText(QStringLiteral("22"));
        const Bounds emp = employeeBounds(m_company, estab.first, estab.last);
        Edit_Codigo1->setText(emp.found ? QString::number(emp.first) : QString());
        Edit_Codigo2->setText(emp.found ? QString::number(emp.last) : QString());
        const std::optional<YearParameters> p = readYearParameters(m_company, s.AnoTrabalho);
        if (!p) {
            Messages::error(QStringLiteral("Parâmetros Gerais Inexistentes"));
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
        m_openMonth = p->ultMes;
        m_diasUteis = p->diasUteis;
    } catch (const Error &e) {
        Messages::error(e.message());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const QDate working = s.DataProc.date();
    Edit_DataProc->setText(working.toString(kDateFormat));
    if (working.isValid())
        Edit_DiasUteis->setText(QString::number(m_diasUteis[static_cast<std::size_t>(working.month() - 1)]));
    m_watch->setActive(true);
    Edit_DataProc->setFocus(Qt::OtherFocusReason);
}

void ReceiptRunWindow::closeEvent(QCloseEvent *e)
{
    m_watch->setActive(false);
    SystemForm::closeEvent(e);
}

void ReceiptRunWindow::fieldEntered(QWidget *field)
{
    if (field == Edit_Estabel1 || field == Edit_Estabel2)
        setStatus(kEstablishmentHint);
    else if (field == Edit_Codigo1 || field == Edit_Codigo2)
        setStatus(kEmployeeHint);
    else if (field == Edit_DataProc)
        setStatus(QString());
}

void ReceiptRunWindow::fieldLeft(QWidget *widget)
{
    auto *field = static_cast<QLineEdit *>(widget);
    const QString text = field->text().trimmed();
    if (field == Edit_DataProc) {
        const QDate d = DateText::toDate(field->text()).value_or(QDate());
        const QString refused = checkProcessingDate(d, session().AnoTrabalho, m_openMonth);
        if (!refused.isEmpty())
            return m_watch->refuse(field, refused);
        Edit_DiasUteis->setText(QString::number(m_diasUteis[static_cast<std::size_t>(d.month() - 1)]));
        return;
    }
    if (field == Edit_DiasUteis) {
        const std::optional<int> n = wholeNumber(field);
        const QString refused = checkWorkingDays(n.value_or(0));
        if (!refused.isEmpty())
            m_watch->refuse(field, refused);
        return;
    }
    if (field == Edit_Estabel1 || field == Edit_Estabel2) {
        if (text.isEmpty())
            return m_watch->refocus(Edit_DataProc);
        const std::optional<int> n = wholeNumber(field);
        const bool bad = !n || *n == 0 || (field == Edit_Estabel2 && *n < wholeNumber(Edit_Estabel1).value_or(0));
        if (bad)
            m_watch->refuse(field, checkEstablishmentRange(0, 0));
        return;
    }
    if (field == Edit_Codigo1) {
        if (text.isEmpty())
            return m_watch->refocus(Edit_Estabel2);
        const std::optional<int> n = wholeNumber(field);
        if (!n || *n == 0)
            m_watch->refuse(field, checkEmployeeRange(0, 0));
        return;
    }
    if (field == Edit_Codigo2) {
        if (text.isEmpty())
            return m_watch->refocus(Edit_Codigo1);
        const std::optional<int> n = wholeNumber(field);
        if (!n || *n < wholeNumber(Edit_Codigo1).value_or(0))
            m_watch->refuse(Edit_Codigo1, checkEmployeeRange(0, 0));
    }
}

void ReceiptRunWindow::setStatus(const QString &text) { StatusPanel0->setText(text); }

void ReceiptRunWindow::BotDataClick() { Edit_DataProc->setText(session().DataProc.date().toString(kDateFormat)); }

void ReceiptRunWindow::BitTerminarClick() { close(); }

void ReceiptRunWindow::showPhase(RunPhase phase, int total)
{
    static const char *const status[] = {"Criação de Recibos", "Cálculo de Valores por Transacção",
                                         "Cálculo de Descontos", "Cálculo de Totais do Recibo"};
    static const char *const colour[] = {"red", "blue", "yellow", "green"};
    const int i = static_cast<int>(phase);
    for (int k = 0; k < m_phaseLabels.size(); ++k)
        m_phaseLabels[k]->setVisible(k == i);
    setStatus(QString::fromUtf8(status[i]));
    Gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: %1; }").arg(QLatin1String(colour[i])));
    Gauge->setValue(0);
    Gauge->setVisible(true);
    m_total = total;
    m_percent = -1;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ReceiptRunWindow::hidePhase()
{
    for (QLabel *l : m_phaseLabels)
        l->setVisible(false);
    Gauge->setVisible(false);
}

void ReceiptRunWindow::BotProcessaClick()
{
    const Session &s = session();
    const QDate date = DateText::toDate(Edit_DataProc->text()).value_or(QDate());
    if (!date.isValid())
        return m_watch->refuse(Edit_DataProc, QStringLiteral("Data de Processamento Inválida !!!"));
    RunRequest rq;
    rq.date = date;
    rq.workingDays = wholeNumber(Edit_DiasUteis).value_or(0);
    rq.estabelFrom = wholeNumber(Edit_Estabel1).value_or(0);
    rq.estabelTo = wholeNumber(Edit_Estabel2).value_or(0);
    rq.codigoFrom = wholeNumber(Edit_Codigo1).value_or(0);
    rq.codigoTo = wholeNumber(Edit_Codigo2).value_or(0);
    rq.workingYear = s.AnoTrabalho;
    rq.workingDate = s.DataProc.date();

    RunObserver observer;
    observer.phaseStarted = [this](RunPhase p, int total) { showPhase(p, total); };
    observer.progress = [this](int done) {
        const int percent = m_total > 0 ? static_cast<int>(static_cast<qint64>(done) * 100 / m_total) : 0;
        if (percent != m_percent) {
            m_percent = percent;
            Gauge->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    observer.phaseEnded = [this] { hidePhase(); };
    observer.status = [this](const QString &t) { setStatus(t); };
    observer.message = [](const QString &t) { Messages::error(t); };

    // One run per showing; the inputs wait while it works.
    m_watch->setActive(false);
    BotProcessa->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_DataProc, Edit_DiasUteis, Edit_Estabel1, Edit_Estabel2,
                                                       Edit_Codigo1, Edit_Codigo2, BotData, BitTerminar})
        w->setEnabled(false);
    try {
        m_report = runReceipts(m_company, rq, observer);
    } catch (const Error &e) {
        hidePhase();
        Messages::error(e.message());
    }
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_DataProc, Edit_DiasUteis, Edit_Estabel1, Edit_Estabel2,
                                                       Edit_Codigo1, Edit_Codigo2, BotData, BitTerminar})
        w->setEnabled(true);
    hidePhase();
    setStatus(QString());
    Edit_DataProc->setFocus(Qt::OtherFocusReason);
    Edit_DataProc->selectAll();
    m_watch->setActive(true);
    if (m_report)
        showReport(*m_report);
}

void ReceiptRunWindow::showReport(const RunReport &report)
{
    const QStringList open = reportLines(report);
    const QStringList warnings = warningLines(report);
    if (open.isEmpty() && warnings.isEmpty())
        return;
    const QStringList lines = open + warnings;
    auto *d = new QDialog(this);
    d->setObjectName(QStringLiteral("RecibosPorConcluir"));
    d->setWindowTitle(QStringLiteral("Recibos por Concluir"));
    d->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(d);
    QString heading = QStringLiteral("%1 recibo(s) ou movimento(s) ficaram por concluir").arg(open.size());
    if (!warnings.isEmpty())
        heading += QStringLiteral("; %1 aviso(s) sobre recibos fechados").arg(warnings.size());
    layout->addWidget(new QLabel(heading + QLatin1Char(':'), d));
    auto *list = new QPlainTextEdit(lines.join(QLatin1Char('\n')), d);
    list->setObjectName(QStringLiteral("Relatorio"));
    list->setReadOnly(true);
    layout->addWidget(list);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Close, d);
    box->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Fechar"));
    connect(box, &QDialogButtonBox::rejected, d, &QDialog::reject);
    layout->addWidget(box);
    d->resize(640, 360);
    d->open();
}

namespace payroll {

void registerCommands()
{
    CommandRegistry::instance().add(QStringLiteral("PROC004"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            try {
                // The session's payroll connection (TDTDATABASE).
                return new ReceiptRunWindow(*DTDATABASE().SALARIOS, o);
            } catch (const Error &e) {
                Messages::error(e.message());
                return nullptr;
            }
        });
    });
}

} // namespace payroll

} // namespace zz
