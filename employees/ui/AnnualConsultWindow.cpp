#include "employees/ui/AnnualConsultWindow.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/ui/DatasetModel.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "employees/ui/RangeFields.h"
#include "employees/ui/reports/AnnualConsultReport.h"
#include "payroll/ui/RangePickers.h"
#include "payroll/store/ReceiptRunStore.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "shell/core/CommandRegistry.h"
#include "shell/ui/EmployeePhoto.h"
#include "shell/ui/FieldWatch.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace zz {

using namespace employees;

namespace {

Database &company() { return *DTDATABASE().SALARIOS; }

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

QTableView *grid(QWidget *parent, Dataset &ds, const QString &name,
                 const std::vector<std::pair<const char *, const char *>> &cols)
{
    auto *v = new QTableView(parent);
    v->setObjectName(name);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->verticalHeader()->hide();
    auto *model = new DatasetModel(ds, v);
    QStringList names;
    for (const auto &[f, label] : cols) {
        names << QString::fromLatin1(f);
        ds.setDisplayLabel(QString::fromLatin1(f), QString::fromUtf8(label));
    }
    model->setColumns(names);
    model->bindView(v);
    return v;
}

} // namespace

AnnualConsultWindow::AnnualConsultWindow(AnnualConsultReport *report, QWidget *owner)
    : SystemForm(owner)
    , m_report(report)
{
    setObjectName(QStringLiteral("TSALF039"));
    setWindowTitle(QStringLiteral("Consulta de Funcionários"));
    previewer = [this](const report::PageModel &m) { return report::preview(m, this); };
    m_watch = new FieldWatch(this);
    m_watch->onEntered([this](QWidget *f) { statusBar()->showMessage(m_rangeFields->hint(f)); });
    m_watch->onLeft([this](QWidget *f) { fieldExit(static_cast<QLineEdit *>(f)); });

    auto *outer = new QHBoxLayout(body());
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 3);
    auto *sel = new QGridLayout;
    left->addLayout(sel);
    const auto field = [this, sel](QLineEdit *&e, const char *name, const char *captionText, int row, int col) {
        auto *l = new QLabel(QString::fromUtf8(captionText), body());
        l->setAutoFillBackground(true);
        e = new DateInput(body());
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
    field(Edit_Data1, "Edit_Data1", "Da Data : ", 2, 0);
    field(Edit_Data2, "Edit_Data2", "À Data : ", 2, 2);

    GridFunc = grid(body(), m_func, QStringLiteral("GridFunc"),
                    {{"ESTABEL", "Est.Nº"}, {"CODIGO", "Func. Nº"}, {"NOME", "Nome"}});
    left->addWidget(GridFunc, 1);
    connect(&m_func, &Dataset::currentChanged, this, [this] {
        if (m_attached)
            Edit_FuncNroChange();
    });
    GridMov = grid(body(), m_movs, QStringLiteral("GridMov"),
                   {{"DATA", "Data"},
                    {"DESIGNACAO", "Movimento"},
                    {"TIPO", "Tipo"},
                    {"NHORAS", "Horas"},
                    {"NHORAS_SALDO", "Saldo"}});
    left->addWidget(GridMov, 1);
    auto *sums = new QHBoxLayout;
    left->addLayout(sums);
    sums->addWidget(new QLabel(QStringLiteral("Débitos : "), body()));
    LabelDebitos = new QLabel(body());
    LabelDebitos->setObjectName(QStringLiteral("LabelDebitos"));
    sums->addWidget(LabelDebitos);
    sums->addWidget(new QLabel(QStringLiteral("Créditos : "), body()));
    LabelCreditos = new QLabel(body());
    LabelCreditos->setObjectName(QStringLiteral("LabelCreditos"));
    sums->addWidget(LabelCreditos);
    sums->addStretch(1);
    auto *buttons = new QHBoxLayout;
    left->addLayout(buttons);
    BotPrint = new QPushButton(QStringLiteral("&Mapa"), body());
    BotPrint->setObjectName(QStringLiteral("BotPrint"));
    BotPrint->setToolTip(QStringLiteral("Mapa de Movimentos"));
    BotPrint->setFocusPolicy(Qt::NoFocus);
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    BitTerminar->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(BotPrint);
    buttons->addStretch(1);
    buttons->addWidget(BitTerminar);
    connect(BotPrint, &QPushButton::clicked, this, &AnnualConsultWindow::BotPrintClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::close);

    Foto = new QLabel(body());
    Foto->setObjectName(QStringLiteral("Foto"));
    Foto->setFixedSize(120, 140);
    Foto->setFrameStyle(QFrame::Box);
    outer->addWidget(Foto, 0, Qt::AlignTop);
}

AnnualConsultWindow::~AnnualConsultWindow() = default;

void AnnualConsultWindow::FormShow()
{
    Foto->clear();
    m_attached = false;
    const Session &s = session();
    try {
        m_func.setDatabase(&company());
        m_movs.setDatabase(&company());
        m_func.setSql(employeesInRangeSql());
        m_movs.setSql(hoursPeriodSql());
        m_sel.data1 = m_sel.data2 = s.DataProc.date();
        m_rangeFields->start(this, company(), m_sel);
        reopenEmployees();
        // The consult needs no parameters row; the photos take the folder of the year's row.
        m_pathFoto = yearPhotoFolder(company(), s.AnoTrabalho).toString();
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    m_rangeFields->show(m_sel);
    Edit_Data1->setText(m_sel.data1.toString(kDateFormat));
    Edit_Data2->setText(m_sel.data2.toString(kDateFormat));
    m_watch->setActive(true);
    Edit_Estabel1->setFocus(Qt::OtherFocusReason);
}

void AnnualConsultWindow::FormActivate()
{
    const RightsFlags r = ReadAcessosUtil(QStringLiteral("Banco de Horas"), QStringLiteral("Consulta de Movimentos"),
                                          {QStringLiteral("IMPRIMIR")});
    BotPrint->setVisible(r.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
}

void AnnualConsultWindow::closeEvent(QCloseEvent *e)
{
    m_watch->setActive(false);
    m_attached = false;
    m_func.close();
    m_movs.close();
    SystemForm::closeEvent(e);
}

void AnnualConsultWindow::reopenEmployees()
{
    m_func.setParam(QStringLiteral("WEstabel1"), m_sel.estabel1);
    m_func.setParam(QStringLiteral("WEstabel2"), m_sel.estabel2);
    m_func.setParam(QStringLiteral("WCodigo1"), m_sel.codigo1);
    m_func.setParam(QStringLiteral("WCodigo2"), m_sel.codigo2);
    m_func.open();
    if (m_attached)
        Edit_FuncNroChange();
}

void AnnualConsultWindow::Edit_FuncNroChange()
{
    LabelDebitos->clear();
    LabelCreditos->clear();
    m_movs.close();
    if (!m_func.isOpen() || m_func.isEmpty()) {
        Foto->clear();
        return;
    }
    const int estabel = m_func.value(QStringLiteral("ESTABEL")).toInt();
    const int codigo = m_func.value(QStringLiteral("CODIGO")).toInt();
    try {
        showEmployeePhoto(Foto, m_pathFoto, m_func.value(QStringLiteral("NOMEFOTO")).toString());
        m_movs.setParam(QStringLiteral("WEstabel"), estabel);
        m_movs.setParam(QStringLiteral("WCodigo"), codigo);
        m_movs.setParam(QStringLiteral("WData1"), QDateTime(m_sel.data1, QTime(0, 0)));
        m_movs.setParam(QStringLiteral("WData2"), QDateTime(m_sel.data2, QTime(0, 0)));
        m_movs.open();
        m_movs.last();
        const HoursTotals t = hoursTotals(company(), estabel, codigo);
        LabelDebitos->setText(Format::plain(t.debit));
        LabelCreditos->setText(Format::plain(t.credit));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

bool AnnualConsultWindow::fieldExit(QLineEdit *field)
{
    if (field == Edit_Data1 || field == Edit_Data2) {
        if (DateText::isBlank(field->text())) {
            m_watch->refocus(field);
            return false;
        }
        const QDate d = DateText::toDate(field->text()).value_or(QDate());
        if (!d.isValid()) {
            m_watch->refuse(field, DateText::notADate(field->text()));
            return false;
        }
        if (field == Edit_Data1) {
            m_sel.data1 = d;
            return true;
        }
        if (d < m_sel.data1) {
            m_watch->refuse(Edit_Data1, QStringLiteral("Limite de Datas Inválido !!!"));
            return false;
        }
        m_sel.data2 = d;
        reopenEmployees();
        return true;
    }
    if (!m_rangeFields->check(field, m_sel))
        return false;
    if (field == Edit_Estabel2 || field == Edit_Codigo2) {
        try {
            m_attached = m_attached || field == Edit_Estabel2;
            reopenEmployees();
        } catch (const Error &e) {
            Messages::error(e.message());
            return false;
        }
    }
    return true;
}

void AnnualConsultWindow::BotPrintClick()
{
    if (BotPrint->isHidden())
        return;
    try {
        const report::PageModel m = layoutHoursMap(company(), m_sel, session().TextoRodape, session().EmpNomActual);
        if (previewer)
            previewer(m);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

namespace employees {

void registerHoursConsultCommand()
{
    CommandRegistry::instance().add(QStringLiteral("FUNC009"), [](QWidget *owner) {
        AnnualConsultReport *report = nullptr;
        runCommandForms(owner, {[&report]() -> QObject * { return report = new AnnualConsultReport; }},
                        [&report](QWidget *o) -> QDialog * { return new AnnualConsultWindow(report, o); });
    });
}

} // namespace employees

} // namespace zz
