#include "employees/ui/ReceiptsIssueWindow.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/ui/DatasetModel.h"
#include "data/Letterhead.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "employees/store/HoursBankStore.h"
#include "employees/ui/RangeFields.h"
#include "employees/ui/reports/HoursReceiptReport.h"
#include "payroll/ui/RangePickers.h"
#include "payroll/store/ReceiptRunStore.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/FieldWatch.h"
#include "shell/jobs/Rights.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace zz {

using namespace employees;

namespace {

Database &company() { return *DTDATABASE().SALARIOS; }

} // namespace

ReceiptsIssueWindow::ReceiptsIssueWindow(HoursReceiptReport *report, QWidget *owner)
    : SystemForm(owner)
    , m_report(report)
{
    setObjectName(QStringLiteral("TSALF039A"));
    setWindowTitle(QStringLiteral("Recibos de Banco de Horas"));
    previewer = [this](const report::PageModel &m) { return report::preview(m, this); };
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) { statusBar()->showMessage(m_rangeFields->hint(f)); });
    m_watch->onLeft([this](QWidget *f) { fieldExit(static_cast<QLineEdit *>(f)); });

    auto *outer = new QVBoxLayout(body());
    auto *sel = new QGridLayout;
    outer->addLayout(sel);
    const auto field = [this, sel](QLineEdit *&e, const char *name, const char *captionText, int row, int col) {
        auto *l = new QLabel(QString::fromUtf8(captionText), body());
        l->setAutoFillBackground(true);
        e = new QLineEdit(body());
        e->setObjectName(QString::fromLatin1(name));
        sel->addWidget(l, row, col);
        sel->addWidget(e, row, col + 1);
        m_watch->add(e, l);
    };
    m_rangeFields = std::make_unique<RangeFields>(body(), sel, m_watch);
    Edit_Estabel1 = m_rangeFields->estabel1;
    Edit_Estabel2 = m_rangeFields->estabel2;
    Edit_Codigo1 = m_rangeFields->codigo1;
    Edit_Codigo2 = m_rangeFields->codigo2;
    field(Edit_Ano, "Edit_Ano", "Ano : ", 2, 0);
    field(Edit_Mes, "Edit_Mes", "Mês : ", 2, 2);
    LabelMes = new QLabel(body());
    LabelMes->setObjectName(QStringLiteral("LabelMes"));
    sel->addWidget(LabelMes, 2, 4);

    auto *choice = new QHBoxLayout;
    outer->addLayout(choice);
    ChkGera = new QCheckBox(QStringLiteral("Geração "), body());
    ChkGera->setObjectName(QStringLiteral("ChkGera"));
    ChkAnula = new QCheckBox(QStringLiteral("Anulação "), body());
    ChkAnula->setObjectName(QStringLiteral("ChkAnula"));
    ChkReimpressao = new QCheckBox(QStringLiteral("Reimpressão ?"), body());
    ChkReimpressao->setObjectName(QStringLiteral("ChkReimpressao"));
    for (QCheckBox *c : {ChkGera, ChkAnula, ChkReimpressao}) {
        c->setFocusPolicy(Qt::NoFocus);
        choice->addWidget(c);
    }
    connect(ChkGera, &QCheckBox::clicked, this, &ReceiptsIssueWindow::ChkGeraClick);
    connect(ChkAnula, &QCheckBox::clicked, this, &ReceiptsIssueWindow::ChkAnulaClick);
    choice->addStretch(1);

    GridFunc = new QTableView(body());
    GridFunc->setObjectName(QStringLiteral("GridFunc"));
    GridFunc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridFunc->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridFunc->setSelectionMode(QAbstractItemView::SingleSelection);
    GridFunc->setFocusPolicy(Qt::NoFocus);
    GridFunc->verticalHeader()->hide();
    m_func.setDisplayLabel(QStringLiteral("ESTABEL"), QStringLiteral("Est.Nº"));
    m_func.setDisplayLabel(QStringLiteral("CODIGO"), QStringLiteral("Func. Nº"));
    m_func.setDisplayLabel(QStringLiteral("NOME"), QStringLiteral("Nome"));
    auto *funcModel = new DatasetModel(m_func, GridFunc);
    funcModel->setColumns({QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("NOME")});
    funcModel->bindView(GridFunc);
    outer->addWidget(GridFunc, 1);

    Gauge = new QProgressBar(body());
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->hide();
    outer->addWidget(Gauge);

    auto *buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    BotProc = new QPushButton(QStringLiteral("&Processar"), body());
    BotProc->setObjectName(QStringLiteral("BotProc"));
    BotProc->setToolTip(QStringLiteral("Processar"));
    BotPrint = new QPushButton(QStringLiteral("&Emissão"), body());
    BotPrint->setObjectName(QStringLiteral("BotPrint"));
    BotPrint->setToolTip(QStringLiteral("Emissão de Recibos"));
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    for (QPushButton *b : {BotProc, BotPrint, BitTerminar})
        b->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(BotProc);
    buttons->addWidget(BotPrint);
    buttons->addStretch(1);
    buttons->addWidget(BitTerminar);
    connect(BotProc, &QPushButton::clicked, this, &ReceiptsIssueWindow::BotProcClick);
    connect(BotPrint, &QPushButton::clicked, this, &ReceiptsIssueWindow::BotPrintClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::close);
}

ReceiptsIssueWindow::~ReceiptsIssueWindow() = default;

void ReceiptsIssueWindow::FormShow()
{
    const Session &s = session();
    ChkGera->setChecked(true);
    ChkAnula->setChecked(false);
    try {
        m_range.year = s.DataProc.date().year();
        m_range.month = s.DataProc.date().month();
        m_rangeFields->start(this, company(), m_range);
        m_func.setDatabase(&company());
        m_func.setSql(employeesInRangeSql());
        reopenEmployees();
        if (yearLetterheadRows(company(), s.AnoTrabalho) == 0)
            Messages::error(kMsgSemIdentificacao);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_rangeFields->show(m_range);
    Edit_Ano->setText(s.AnoTrabalho);
    Edit_Mes->setText(QString::number(m_range.month));
    LabelMes->setText(Format::monthName(m_range.month));
    m_watch->setActive(true);
    Edit_Estabel1->setFocus(Qt::OtherFocusReason);
}

void ReceiptsIssueWindow::FormActivate()
{
    const RightsFlags r =
        ReadAcessosUtil(QStringLiteral("Banco de Horas"), QStringLiteral("Recibos"), {QStringLiteral("IMPRIMIR")});
    BotPrint->setVisible(r.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
}

void ReceiptsIssueWindow::closeEvent(QCloseEvent *e)
{
    m_watch->setActive(false);
    m_func.close();
    SystemForm::closeEvent(e);
}

void ReceiptsIssueWindow::reopenEmployees()
{
    m_func.setParam(QStringLiteral("WEstabel1"), m_range.estabel1);
    m_func.setParam(QStringLiteral("WEstabel2"), m_range.estabel2);
    m_func.setParam(QStringLiteral("WCodigo1"), m_range.codigo1);
    m_func.setParam(QStringLiteral("WCodigo2"), m_range.codigo2);
    m_func.open();
}

bool ReceiptsIssueWindow::fieldExit(QLineEdit *field)
{
    const QString text = field->text().trimmed();
    if (field == Edit_Ano) {
        const std::optional<int> year = hoursReceiptYear(text);
        if (!year) {
            m_watch->refuse(field, kMsgInsiraAno);
            return false;
        }
        m_range.year = *year;
        return true;
    }
    if (field == Edit_Mes) {
        if (text.isEmpty()) {
            m_watch->refuse(field, kMsgInsiraMes);
            return false;
        }
        const std::optional<int> n = wholeNumber(field);
        if (!n || *n < 1 || *n > 12) {
            m_watch->refuse(field, kMsgMesInvalido);
            return false;
        }
        m_range.month = *n;
        LabelMes->setText(Format::monthName(*n));
        return true;
    }
    const EmployeeRange before = m_range;
    if (!m_rangeFields->check(field, m_range))
        return false;
    if (m_range.estabel1 != before.estabel1 || m_range.estabel2 != before.estabel2 || m_range.codigo1 != before.codigo1
        || m_range.codigo2 != before.codigo2) {
        try {
            reopenEmployees();
        } catch (const Error &e) {
            Messages::error(e.message());
        }
    }
    return true;
}

void ReceiptsIssueWindow::ChkGeraClick() { ChkAnula->setChecked(!ChkGera->isChecked()); }

void ReceiptsIssueWindow::ChkAnulaClick() { ChkGera->setChecked(!ChkAnula->isChecked()); }

void ReceiptsIssueWindow::BotProcClick()
{
    const bool generate = ChkGera->isChecked();
    Gauge->setStyleSheet(generate ? QStringLiteral("QProgressBar::chunk { background: red; }")
                                  : QStringLiteral("QProgressBar::chunk { background: yellow; }"));
    Gauge->setValue(0);
    Gauge->show();
    const auto progress = [this](int p) {
        Gauge->setValue(p);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        if (generate) {
            const HoursGeneration g = GeraRecibos(company(), m_range, progress);
            if (!g.skipped.isEmpty())
                Messages::show(kMsgJaTemRecibo + QLatin1Char('\n') + g.skipped.join(QLatin1Char('\n')));
        } else {
            AnulaRecibos(company(), m_range, progress);
        }
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    Gauge->hide();
}

void ReceiptsIssueWindow::BotPrintClick()
{
    if (BotPrint->isHidden())
        return;
    if (!Messages::confirm(kMsgEmissaoRecibosConfirma))
        return;
    const Session &s = session();
    try {
        HoursPrintRequest rq;
        rq.range = m_range;
        rq.reprint = ChkReimpressao->isChecked();
        rq.util = s.UtilActual;
        rq.empNro = s.EmpNroActual;
        QSqlQuery q = yearReceiptCaptions(company(), s.AnoTrabalho);
        if (q.next()) {
            for (int i = 0; i < 8; ++i)
                rq.captions << q.value(i).toString();
            rq.pathFoto = q.value(8).toString();
        }
        rq.letterhead = readLetterheadParams(company(), s.AnoTrabalho);
        rq.photos = s.ImprimeFotografia == 1;
        PrintReciboPaisagem(company(), rq, previewer);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

namespace employees {

void registerHoursReceiptsCommand()
{
    CommandRegistry::instance().add(QStringLiteral("FUNC010"), [](QWidget *owner) {
        HoursReceiptReport *report = nullptr;
        runCommandForms(owner, {[&report]() -> QObject * { return report = new HoursReceiptReport; }},
                        [&report](QWidget *o) -> QDialog * { return new ReceiptsIssueWindow(report, o); });
    });
}

} // namespace employees

} // namespace zz
