#include "legalmaps/ui/MonthEstablishmentPanel.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/Database.h"
#include "data/Session.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "payroll/ui/RangePickers.h"
#include "shell/ui/MonthSpin.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace zz::legalmaps {

MonthEstablishmentPanel::MonthEstablishmentPanel(Database &company, const QString &name, const QString &title,
                                               const QString &program, QWidget *owner)
    : SystemForm(owner), m_company(company), m_program(program)
{
    setObjectName(name);
    setWindowTitle(title);
    auto *outer = new QVBoxLayout(body());
    m_fields = new QGridLayout;
    outer->addLayout(m_fields);

    Edit_Mes = new MonthSpin(body());
    Edit_Mes->setObjectName(QStringLiteral("Edit_Mes"));
    LabelMes = new QLabel(body());
    LabelMes->setObjectName(QStringLiteral("LabelMes"));
    Edit_Estabel = new NumberInput(body(), 0, 999999999);
    Edit_Estabel->setObjectName(QStringLiteral("Edit_Estabel"));
    LabelEstabel = new QLabel(body());
    LabelEstabel->setObjectName(QStringLiteral("LabelEstabel"));
    // Captions name their field: the form base highlights them while it has the focus.
    auto *monthCaption = new QLabel(QStringLiteral("Mês a Processar : "), body());
    monthCaption->setBuddy(Edit_Mes);
    auto *estabelCaption = new QLabel(QStringLiteral("Do Estabel. Nº : "), body());
    estabelCaption->setBuddy(Edit_Estabel);
    m_fields->addWidget(monthCaption, 0, 0);
    m_fields->addWidget(Edit_Mes, 0, 1);
    m_fields->addWidget(LabelMes, 0, 2);
    m_fields->addWidget(estabelCaption, 1, 0);
    m_fields->addWidget(Edit_Estabel, 1, 1);
    m_fields->addWidget(LabelEstabel, 1, 2);
    m_fields->setColumnStretch(2, 1);

    connect(addFieldAction(Edit_Estabel, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert)),
            &QAction::triggered, this, &MonthEstablishmentPanel::ProcEstabelClick);

    Gauge1 = addRedGauge(body(), outer, QStringLiteral("Gauge1"));
    outer->addStretch(1);

    const PrintButtons buttons = addPrintButtons(body(), outer);
    m_buttons = buttons.row;
    BitPreview = buttons.preview;
    BitTerminar = buttons.close;

    StatusPanel0 = addStatusPanel();

    connect(Edit_Mes, &QSpinBox::valueChanged, this, [this] {
        if (isVisible() && !m_checking)
            Edit_MesExit();
    });
    checkOnExit(Edit_Mes, [this] { return Edit_MesExit(); });
    checkOnExit(Edit_Estabel, [this] { return Edit_EstabelExit(); });
    onEnter(Edit_Estabel, [this] { StatusPanel0->setText(QStringLiteral("Tecla <Insert> Procurar")); });
    onEnter(Edit_Mes, [this] { StatusPanel0->clear(); });
    connect(BitPreview, &QPushButton::clicked, this, [this] { BitPreviewClick(); });
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::reject);
}

MonthEstablishmentPanel::~MonthEstablishmentPanel() = default;

bool MonthEstablishmentPanel::establishmentTyped() { return static_cast<NumberInput *>(Edit_Estabel)->check(); }

void MonthEstablishmentPanel::addButton(QPushButton *button)
{
    m_buttons->insertWidget(m_buttons->indexOf(BitTerminar), button);
}

void MonthEstablishmentPanel::checkOnExit(QWidget *field, std::function<bool()> check)
{
    onExit(field, [this, check = std::move(check)] {
        if (isVisible() && !m_checking)
            check();
    });
}

bool MonthEstablishmentPanel::checkAll(std::initializer_list<std::function<bool()>> checks)
{
    m_checking = true;
    bool valid = true;
    for (const auto &check : checks) {
        if (!check()) {
            valid = false;
            break;
        }
    }
    m_checking = false;
    return valid;
}

bool MonthEstablishmentPanel::showDefaults(const std::function<bool()> &ready)
{
    const Session &s = session();
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Mapas Legais"), m_program, {QStringLiteral("IMPRIMIR")});
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    const QVariant lastMonth =
        lastMonthProcessed(m_company, s.AnoTrabalho);
    if (!lastMonth.isValid()) {
        parGerMissing(this);
        return false;
    }
    if (ready && !ready())
        return false;
    m_checking = true;
    Edit_Mes->setValue(std::clamp(lastMonth.toInt(), 1, 12));
    ShowMes();
    Edit_Estabel->setText(QStringLiteral("1"));
    LabelEstabel->setText(firstEstablishmentName(m_company).toString());
    m_checking = false;
    Edit_Mes->setFocus(Qt::OtherFocusReason);
    return true;
}

void MonthEstablishmentPanel::ShowMes() { LabelMes->setText(Format::monthName(Edit_Mes->value())); }

void MonthEstablishmentPanel::refocus(QWidget *field)
{
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

bool MonthEstablishmentPanel::Edit_MesExit()
{
    const int m = Edit_Mes->value();
    if (m < 1 || m > 12) {
        LabelMes->clear();
        Messages::error(QStringLiteral("Mês Inválido"));
        refocus(Edit_Mes);
        return false;
    }
    ShowMes();
    return true;
}

void MonthEstablishmentPanel::ProcEstabelClick()
{
    if (payroll::pickEstablishment(this, m_company, Edit_Estabel))
        Edit_EstabelExit();
}

std::function<void(int)> MonthEstablishmentPanel::gaugeProgress()
{
    return [this](int percent) {
        Gauge1->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

QString employeeStatus(int employee) { return QStringLiteral("Funcionário Nº : ") + QString::number(employee); }

void MonthEstablishmentPanel::startRun(bool withStatus)
{
    if (withStatus)
        StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge1->setValue(0);
    Gauge1->setVisible(true);
}

void MonthEstablishmentPanel::endRun()
{
    Gauge1->setVisible(false);
    StatusPanel0->clear();
}

void MonthEstablishmentPanel::showReport(const report::PageModel &model)
{
    if (m_preview)
        m_preview(model);
    else
        report::preview(model, this);
}

} // namespace zz::legalmaps
