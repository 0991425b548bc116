#include "legalmaps/ui/SurtaxMapWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/ui/reports/SurtaxMapReport.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "platform/DateText.h"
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
    QString t = field->text();
    t.remove(QLatin1Char('/'));
    t.remove(QLatin1Char('_'));
    return t.trimmed().isEmpty();
}

} // namespace

SurtaxMapWindow::SurtaxMapWindow(Database &company, SurtaxReport report, QWidget *owner)
    : SystemForm(owner), m_company(company), m_report(std::move(report))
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
    Edit_DataProc1 = dateField(QStringLiteral("Edit_DataProc1"));
    Edit_DataProc2 = dateField(QStringLiteral("Edit_DataProc2"));
    fields->addWidget(new QLabel(QStringLiteral("Da Data Processamento : "), body()), 0, 0);
    fields->addWidget(Edit_DataProc1, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("À Data Processamento : "), body()), 1, 0);
    fields->addWidget(Edit_DataProc2, 1, 1);
    fields->setColumnStretch(2, 1);
    outer->addStretch(1);

    const PrintButtons buttons = addPrintButtons(body(), outer);
    BitPreview = buttons.preview;
    BitTerminar = buttons.close;

    StatusPanel0 = addStatusPanel();

    onExit(Edit_DataProc1, [this] {
        if (isVisible() && !m_checking)
            Edit_DataProc1Exit();
    });
    onExit(Edit_DataProc2, [this] {
        if (isVisible() && !m_checking)
            Edit_DataProc2Exit();
    });
    connect(BitPreview, &QPushButton::clicked, this, &SurtaxMapWindow::BitPreviewClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::reject);
}

SurtaxMapWindow::~SurtaxMapWindow() = default;

void SurtaxMapWindow::FormShow()
{
    const Session &s = session();
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Mapas Legais"),
                                               QStringLiteral("Mapa da Sobretaxa Extraordinária"),
                                               {QStringLiteral("IMPRIMIR")});
    BitPreview->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    if (!yearParametersFlag(m_company, s.AnoTrabalho)
             .isValid()) {
        parGerMissing(this);
        return;
    }
    m_range = proposedSurtaxRange(s.DataProc.date());
    m_checking = true;
    Edit_DataProc1->setText(m_range.first.toString(kDateFormat));
    Edit_DataProc2->setText(m_range.last.toString(kDateFormat));
    m_checking = false;
    Edit_DataProc1->setFocus(Qt::OtherFocusReason);
}

void SurtaxMapWindow::refocus(QLineEdit *field)
{
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

bool SurtaxMapWindow::Edit_DataProc1Exit()
{
    if (blank(Edit_DataProc1)) {
        Messages::show(QStringLiteral("Insira a data de processamento ..."));
        refocus(Edit_DataProc1);
        return false;
    }
    const QDate d = DateText::toDate(Edit_DataProc1->text()).value_or(QDate());
    if (!d.isValid()) {
        Messages::error(DateText::notADate(Edit_DataProc1->text()));
        refocus(Edit_DataProc1);
        return false;
    }
    m_range.first = d;
    return true;
}

bool SurtaxMapWindow::Edit_DataProc2Exit()
{
    if (blank(Edit_DataProc2)) {
        Messages::show(QStringLiteral("Insira a data de Processamento ..."));
        refocus(Edit_DataProc2);
        return false;
    }
    const QDate d = DateText::toDate(Edit_DataProc2->text()).value_or(QDate());
    if (!d.isValid()) {
        Messages::error(DateText::notADate(Edit_DataProc2->text()));
        refocus(Edit_DataProc2);
        return false;
    }
    m_range.last = d;
    switch (checkSurtaxRange(m_range)) {
    case RangeFault::EndBeforeStart:
        Messages::show(QStringLiteral("LImite de datas Inválido !!!"));
        refocus(Edit_DataProc1);
        return false;
    case RangeFault::DifferentMonths:
        Messages::error(QStringLiteral("O limite de datas de Processamento deverá ser dentro do mesmo mês/ano"));
        refocus(Edit_DataProc1);
        return false;
    case RangeFault::None:
        break;
    }
    return true;
}

void SurtaxMapWindow::BitPreviewClick()
{
    m_checking = true;
    const bool valid = Edit_DataProc1Exit() && Edit_DataProc2Exit();
    m_checking = false;
    if (!valid)
        return;
    try {
        if (!m_report.hasSurtax || !m_report.hasSurtax(m_company, m_range)) {
            Messages::error(QStringLiteral("Não existe sobretaxa extraordinária a liquidar dentro dos limites pedidos ..."));
            return;
        }
        if (m_report.preview)
            m_report.preview(m_company, m_range, this);
    } catch (const Error &e) {
        Messages::error(e.message());
        return;
    }
    StatusPanel0->clear();
}

void registerSurtaxMapCommand()
{
    CommandRegistry::instance().add(QStringLiteral("MAPLEG008"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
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
