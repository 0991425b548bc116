/*
 * Lays out and drives the common part of windows that run a map for one month and one
 * establishment; a derived window supplies checkEstablishment() and previewMap(). The constructor
 * wires the fields, and showDefaults() then fills them and decides whether the print button shows.
 * Leaving a field runs its check only while the form is visible and m_checking is clear;
 * checkAll() and showDefaults() raise that flag so that their own work sets off no further checks.
 * A run is meant to sit between startRun() and endRun(), moved along by the gaugeProgress()
 * callback, and its page model goes to showReport().
 */
#include "legalmaps/ui/MonthEstablishmentPanel.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/Database.h"
#include "data/Session.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/MonthSpin.h"
#include "shell/ui/RangePanel.h"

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
    : SystemForm(owner)
    , m_company(company)
    , m_program(program)
{
    setObjectName(name);
    setWindowTitle(title);
    auto *outer = new QVBoxLayout(body());
    m_fields = new QGridLayout;
    outer->addLayout(m_fields);

    m_ui.month = new MonthSpin(body());
    m_ui.month->setObjectName(QStringLiteral("Edit_Mes"));
    m_ui.monthName = new QLabel(body());
    m_ui.monthName->setObjectName(QStringLiteral("LabelMes"));
    // The establishment is the range field every selection window shares, bounded as the
    // maps' number inputs are; its look-up checks what was chosen.
    RangePanel::Layout range;
    range.establishmentFrom = {1, 0, std::nullopt, QStringLiteral("Edit_Estabel"), RangePanel::Limits{0, 999999999}};
    m_range = new RangePanel(this, m_fields, nullptr, m_company, range);
    // checkEstablishment() is pure virtual at this level, so this callback must not fire before
    // the derived constructor has taken over.
    m_range->setPicked([this](QLineEdit *) { checkEstablishment(); });
    m_ui.establishment = m_range->controls().establishmentFrom;
    m_ui.establishmentName = new QLabel(body());
    m_ui.establishmentName->setObjectName(QStringLiteral("LabelEstabel"));
    // Captions name their field: the form base highlights them while it has the focus.
    auto *monthCaption = new QLabel(QStringLiteral("Mês a Processar : "), body());
    monthCaption->setBuddy(m_ui.month);
    m_fields->addWidget(monthCaption, 0, 0);
    m_fields->addWidget(m_ui.month, 0, 1);
    m_fields->addWidget(m_ui.monthName, 0, 2);
    m_fields->addWidget(m_ui.establishmentName, 1, 2);
    m_fields->setColumnStretch(2, 1);

    m_ui.gauge = addRedGauge(body(), outer, QStringLiteral("Gauge1"));
    outer->addStretch(1);

    const PrintButtons buttons = addPrintButtons(body(), outer);
    m_buttons = buttons.row;
    m_ui.preview = buttons.preview;
    m_ui.close = buttons.close;

    m_ui.status = addStatusPanel();

    connect(m_ui.month, &QSpinBox::valueChanged, this, [this] {
        if (isVisible() && !m_checking)
            checkMonth();
    });
    checkOnExit(m_ui.month, [this] { return checkMonth(); });
    checkOnExit(m_ui.establishment, [this] { return checkEstablishment(); });
    onEnter(m_ui.establishment, [this] { m_ui.status->setText(QStringLiteral("Tecla <Insert> Procurar")); });
    onEnter(m_ui.month, [this] { m_ui.status->clear(); });
    connect(m_ui.preview, &QPushButton::clicked, this, [this] { previewMap(); });
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::reject);
}

MonthEstablishmentPanel::~MonthEstablishmentPanel() = default;

bool MonthEstablishmentPanel::establishmentTyped() { return m_range->typed(m_ui.establishment); }

void MonthEstablishmentPanel::addButton(QPushButton *button)
{
    // The place is looked up on each call, so buttons keep the order they were added in: adding A
    // and then B gives A, B, "&Terminar".
    m_buttons->insertWidget(m_buttons->indexOf(m_ui.close), button);
}

void MonthEstablishmentPanel::checkOnExit(QWidget *field, std::function<bool()> check)
{
    // Both conditions are read when the field is left, not when the handler is set up.
    onExit(field, [this, check = std::move(check)] {
        if (isVisible() && !m_checking)
            check();
    });
}

bool MonthEstablishmentPanel::checkAll(std::initializer_list<std::function<bool()>> checks)
{
    // Stays raised for the whole loop: a message box or a focus change caused by one check would
    // otherwise start the exit check of another field. An empty list counts as valid.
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
    m_ui.preview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    const QVariant lastMonth = lastMonthProcessed(m_company, s.AnoTrabalho);
    if (!lastMonth.isValid()) {
        parGerMissing(this);
        return false;
    }
    if (ready && !ready())
        return false;
    // Keeps setValue() from running checkMonth() through valueChanged, which is why the month name
    // is written by hand just below.
    m_checking = true;
    // A stored month outside the year is pulled to the nearest end: 0 becomes 1, 13 becomes 12,
    // and 7 stays 7.
    m_ui.month->setValue(std::clamp(lastMonth.toInt(), 1, 12));
    showMonthName();
    m_ui.establishment->setText(QStringLiteral("1"));
    m_ui.establishmentName->setText(firstEstablishmentName(m_company).toString());
    m_checking = false;
    m_ui.month->setFocus(Qt::OtherFocusReason);
    return true;
}

void MonthEstablishmentPanel::showMonthName() { m_ui.monthName->setText(Format::monthName(m_ui.month->value())); }

void MonthEstablishmentPanel::refocus(QWidget *field)
{
    // The zero timer waits until the focus change in progress is over, since setting the focus
    // inside it could be undone. With the field as context, the call is dropped if the field is
    // destroyed first.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

bool MonthEstablishmentPanel::checkMonth()
{
    const int m = m_ui.month->value();
    if (m < 1 || m > 12) {
        // Clears the name so that the previous month's name doesn't stay beside a refused number.
        m_ui.monthName->clear();
        Messages::error(QStringLiteral("Mês Inválido"));
        refocus(m_ui.month);
        return false;
    }
    showMonthName();
    return true;
}

std::function<void(int)> MonthEstablishmentPanel::gaugeProgress()
{
    // Captures the window, so the callback must not outlive it. Mouse and key events are held back
    // while the window repaints, so a click on "&Imprimir" can't start a second run inside the
    // first.
    return [this](int percent) {
        m_ui.gauge->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

QString employeeStatus(int employee) { return QStringLiteral("Funcionário Nº : ") + QString::number(employee); }

void MonthEstablishmentPanel::startRun(bool withStatus)
{
    if (withStatus)
        m_ui.status->setText(QStringLiteral("Processamento em Curso"));
    m_ui.gauge->setValue(0);
    m_ui.gauge->setVisible(true);
}

void MonthEstablishmentPanel::endRun()
{
    m_ui.gauge->setVisible(false);
    m_ui.status->clear();
}

void MonthEstablishmentPanel::showReport(const report::PageModel &model)
{
    if (m_preview)
        m_preview(model);
    else
        report::preview(model, this);
}

} // namespace zz::legalmaps
