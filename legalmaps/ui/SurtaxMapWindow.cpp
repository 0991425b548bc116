/*
 * Lets the user give the first and last processing date and previews the surtax map for that
 * range. FormShow proposes a range and fills both fields; leaving a field or pressing the preview
 * button runs the checks, which parse the text and store the date in m_range. The question whether
 * there is surtax to list and the report itself both work from m_range, not from the field texts,
 * so the checks have to pass first. Both functions arrive through SurtaxReport, which the menu
 * command at the end fills in.
 */
#include "legalmaps/ui/SurtaxMapWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/ui/reports/SurtaxMapReport.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zz::legalmaps {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// A masked date field left without digits.
bool blank(const QLineEdit *field)
{
    // An untouched mask such as "__/__/____" is empty once slashes, underscores and spaces are
    // gone. The checks can then ask for a date instead of reporting the bare mask as a wrong one.
    QString t = field->text();
    t.remove(QLatin1Char('/'));
    t.remove(QLatin1Char('_'));
    return t.trimmed().isEmpty();
}

} // namespace

SurtaxMapWindow::SurtaxMapWindow(Database &company, SurtaxReport report, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
    , m_report(std::move(report))
{
    setObjectName(QStringLiteral("TSALF057"));
    setWindowTitle(QStringLiteral("Mapa da Sobretaxa Extraordinária de Irs"));
    resize(460, 180);
    auto *outer = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    outer->addLayout(fields);
    auto dateField = [this](const QString &name) {
        auto *e = new DateInput(body());
        e->setObjectName(name);
        return e;
    };
    m_ui.firstDate = dateField(QStringLiteral("Edit_DataProc1"));
    m_ui.lastDate = dateField(QStringLiteral("Edit_DataProc2"));
    // Each caption names its date, so the form lights it while the date has the focus.
    const auto caption = [this](const QString &text, QWidget *field) {
        auto *l = new QLabel(text, body());
        l->setBuddy(field);
        return l;
    };
    fields->addWidget(caption(QStringLiteral("Da Data Processamento : "), m_ui.firstDate), 0, 0);
    fields->addWidget(m_ui.firstDate, 0, 1);
    fields->addWidget(caption(QStringLiteral("À Data Processamento : "), m_ui.lastDate), 1, 0);
    fields->addWidget(m_ui.lastDate, 1, 1);
    fields->setColumnStretch(2, 1);
    outer->addStretch(1);

    const PrintButtons buttons = addPrintButtons(body(), outer);
    m_ui.preview = buttons.preview;
    m_ui.close = buttons.close;

    m_ui.status = addStatusPanel();

    onExit(m_ui.firstDate, [this] {
        // Skipped while the window is hidden and while m_checking is set, so focus changes during
        // FormShow or previewMap do not start a check inside another.
        if (isVisible() && !m_checking)
            checkFirstDate();
    });
    onExit(m_ui.lastDate, [this] {
        if (isVisible() && !m_checking)
            checkLastDate();
    });
    connect(m_ui.preview, &QPushButton::clicked, this, &SurtaxMapWindow::previewMap);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::reject);
}

SurtaxMapWindow::~SurtaxMapWindow() = default;

void SurtaxMapWindow::FormShow()
{
    const Session &s = session();
    const RightsFlags rights =
        ReadAcessosUtil(QStringLiteral("Mapas Legais"), QStringLiteral("Mapa da Sobretaxa Extraordinária"),
                        {QStringLiteral("IMPRIMIR")});
    m_ui.preview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    // Without a valid parameters flag for the working year the form stops here: no range is
    // proposed and the fields are left as they are.
    if (!yearParametersFlag(m_company, s.AnoTrabalho).isValid()) {
        parGerMissing(this);
        return;
    }
    // The proposal follows the session's processing date. It goes into m_range as well as into the
    // fields, so the two agree before any check has run.
    m_range = proposedSurtaxRange(s.DataProc.date());
    m_checking = true;
    m_ui.firstDate->setText(m_range.first.toString(kDateFormat));
    m_ui.lastDate->setText(m_range.last.toString(kDateFormat));
    m_checking = false;
    m_ui.firstDate->setFocus(Qt::OtherFocusReason);
}

void SurtaxMapWindow::refocus(QLineEdit *field)
{
    // The zero timer sets the focus from the event loop, after the focus change that triggered the
    // check has finished; set at once, it could be undone by that change. Passing the field as
    // context drops the call if the field is destroyed first.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

bool SurtaxMapWindow::checkFirstDate()
{
    if (blank(m_ui.firstDate)) {
        Messages::show(QStringLiteral("Insira a data de processamento ..."));
        refocus(m_ui.firstDate);
        return false;
    }
    // Text that cannot be parsed becomes an invalid QDate, so the single test below covers it.
    const QDate d = DateText::toDate(m_ui.firstDate->text()).value_or(QDate());
    if (!d.isValid()) {
        Messages::error(DateText::notADate(m_ui.firstDate->text()));
        refocus(m_ui.firstDate);
        return false;
    }
    // Stored only once valid; after a failed check m_range.first still holds the former date. The
    // order of the two dates is left to checkLastDate.
    m_range.first = d;
    return true;
}

bool SurtaxMapWindow::checkLastDate()
{
    if (blank(m_ui.lastDate)) {
        Messages::show(QStringLiteral("Insira a data de Processamento ..."));
        refocus(m_ui.lastDate);
        return false;
    }
    const QDate d = DateText::toDate(m_ui.lastDate->text()).value_or(QDate());
    if (!d.isValid()) {
        Messages::error(DateText::notADate(m_ui.lastDate->text()));
        refocus(m_ui.lastDate);
        return false;
    }
    m_range.last = d;
    // The last date is compared with the first date stored so far, and both faults send the focus
    // back to the first field. For example, 01/03 to 15/04 of one year is refused for spanning two
    // months. m_range.last is already replaced by then, so the range counts as checked only when
    // this method returns true.
    switch (checkSurtaxRange(m_range)) {
    case RangeFault::EndBeforeStart:
        Messages::show(QStringLiteral("LImite de datas Inválido !!!"));
        refocus(m_ui.firstDate);
        return false;
    case RangeFault::DifferentMonths:
        Messages::error(QStringLiteral("O limite de datas de Processamento deverá ser dentro do mesmo mês/ano"));
        refocus(m_ui.firstDate);
        return false;
    case RangeFault::None:
        break;
    }
    return true;
}

void SurtaxMapWindow::previewMap()
{
    m_checking = true;
    // The order matters, because checkLastDate compares with the date that checkFirstDate stores.
    // The && stops at the first failure, so the user gets one message at a time.
    const bool valid = checkFirstDate() && checkLastDate();
    m_checking = false;
    if (!valid)
        return;
    try {
        // An unset question counts as nothing to list; calling an empty std::function would throw
        // std::bad_function_call.
        if (!m_report.hasSurtax || !m_report.hasSurtax(m_company, m_range)) {
            Messages::error(
                QStringLiteral("Não existe sobretaxa extraordinária a liquidar dentro dos limites pedidos ..."));
            return;
        }
        if (m_report.preview)
            m_report.preview(m_company, m_range, this);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    m_ui.status->clear();
}

void registerSurtaxMapCommand()
{
    CommandRegistry::instance().add(QStringLiteral("MAPLEG008"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            // An Error raised while the form is being built is shown here and ends in a null
            // dialog instead of leaving the factory.
            try {
                SurtaxReport report;
                report.hasSurtax = surtaxToList;
                report.preview = &SurtaxMapReport::preview;
                return new SurtaxMapWindow(*DTDATABASE().SALARIOS, std::move(report), o);
            } catch (const Error &e) {
                Messages::error(e.message());
                return nullptr;
            }
        });
    });
}

} // namespace zz::legalmaps
