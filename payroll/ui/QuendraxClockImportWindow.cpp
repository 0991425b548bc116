#include "payroll/ui/QuendraxClockImportWindow.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "payroll/store/AutomaticMovementsStore.h"
#include "payroll/store/ClockParametersStore.h"
#include "payroll/store/ReceiptRunStore.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/Log.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zz {

using namespace payroll;

namespace {
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

void paint(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
}

} // namespace

QuendraxClockImportWindow::QuendraxClockImportWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALF045B"));
    setWindowTitle(QStringLiteral("Importação do Relógio de Ponto"));
    auto *outer = new QVBoxLayout(body());
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    Edit_DataProc = new DateInput(body());
    addField(0, QStringLiteral("Data Process. : "), Edit_DataProc, QStringLiteral("Edit_DataProc"));
    BotData = new QPushButton(QStringLiteral("&D"), body());
    BotData->setObjectName(QStringLiteral("BotData"));
    BotData->setToolTip(QStringLiteral("Data do Sistema"));
    BotData->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(BotData, 0, 2);
    Edit_DiasUteis = new QLineEdit(body());
    addField(1, QStringLiteral("Nº de Dias Úteis : "), Edit_DiasUteis, QStringLiteral("Edit_DiasUteis"));

    outer->addWidget(new QLabel(QStringLiteral(" Relógio de Ponto : "), body()));
    TextoRelPonto = new QPlainTextEdit(body());
    TextoRelPonto->setObjectName(QStringLiteral("TextoRelPonto"));
    TextoRelPonto->setReadOnly(true);
    TextoRelPonto->setLineWrapMode(QPlainTextEdit::NoWrap);
    TextoRelPonto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextoRelPonto->setFont(QFont(QStringLiteral("Liberation Mono")));
    outer->addWidget(TextoRelPonto, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BotProcessa = new QPushButton(QStringLiteral("&Processar"), body());
    BotProcessa->setObjectName(QStringLiteral("BotProcessa"));
    BotProcessa->setVisible(false);
    buttons->addWidget(BotProcessa);
    BitTerminar = new QPushButton(QStringLiteral("&Terminar"), body());
    BitTerminar->setObjectName(QStringLiteral("BitTerminar"));
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);

    StatusPanel0 = addStatusPanel();

    connect(BotData, &QPushButton::clicked, this, &QuendraxClockImportWindow::BotDataClick);
    connect(BotProcessa, &QPushButton::clicked, this, &QuendraxClockImportWindow::BotProcessaClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QuendraxClockImportWindow::BitTerminarClick);
}

QuendraxClockImportWindow::~QuendraxClockImportWindow() = default;

void QuendraxClockImportWindow::addField(int row, const QString &caption, QLineEdit *edit, const QString &name)
{
    auto *grid = static_cast<QGridLayout *>(static_cast<QVBoxLayout *>(body()->layout())->itemAt(0)->layout());
    auto *label = new QLabel(caption, body());
    label->setObjectName(QStringLiteral("Label_") + name.mid(5));
    label->setAutoFillBackground(true);
    paint(label, windowColour());
    label->setBuddy(edit);
    edit->setObjectName(name);
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    m_captions.insert(edit, label);
    onEnter(edit, [this, edit] {
        if (!m_handlers)
            return;
        paint(m_captions.value(edit), focusColour());
        if (edit == Edit_DataProc)
            setStatus(QString());
    });
    onExit(edit, [this, edit] {
        paint(m_captions.value(edit), windowColour());
        if (m_handlers)
            fieldLeft(edit);
    });
}

void QuendraxClockImportWindow::FormShow()
{
    m_handlers = false;
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Relogio de Ponto"),
                                               QStringLiteral("Importacao do Relogio"), {QStringLiteral("INSERIR")});
    m_insert = rights.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    BotProcessa->setVisible(false);
    Edit_DiasUteis->setText(QStringLiteral("22"));
    std::optional<ClockParameters> params;
    try {
        const std::optional<YearParameters> p = readYearParameters(m_company, session().AnoTrabalho);
        if (!p) {
            parGerMissing(this);
            return;
        }
        m_openMonth = p->ultMes;
        m_diasUteis = p->diasUteis;
        params = readClockParameters(m_company);
    } catch (const Error &e) {
        Messages::error(e.message());
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    if (!params) {
        Messages::error(kMsgErroParRelPonto);
        return;
    }
    const QDate working = session().DataProc.date();
    Edit_DataProc->setText(working.toString(kDateFormat));
    if (working.isValid())
        Edit_DiasUteis->setText(QString::number(m_diasUteis[static_cast<std::size_t>(working.month() - 1)]));
    m_path = clockFilePath(params->locRelPonto);
    ReadTextFile();
    BotProcessa->setVisible(m_insert && params->fornRelPonto == kSupplierText && !TextoRelPonto->document()->isEmpty());
    m_handlers = true;
    Edit_DataProc->setFocus(Qt::OtherFocusReason);
}

void QuendraxClockImportWindow::ReadTextFile()
{
    TextoRelPonto->clear();
    if (m_path.isEmpty() || !QFileInfo(m_path).isFile()) {
        Messages::error(kMsgFicheiroInexistente + m_path);
        return;
    }
    try {
        QStringList lines = clockFileLines(m_path);
        for (QString &l : lines)
            l.prepend(QStringLiteral("•  "));
        TextoRelPonto->setPlainText(lines.join(QLatin1Char('\n')));
    } catch (const Error &e) {
        Messages::error(e.message());
    }
}

void QuendraxClockImportWindow::closeEvent(QCloseEvent *e)
{
    m_handlers = false;
    SystemForm::closeEvent(e);
}

void QuendraxClockImportWindow::refuse(QLineEdit *field, const QString &message)
{
    Messages::error(message);
    QTimer::singleShot(0, field, [field] {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    });
}

void QuendraxClockImportWindow::fieldLeft(QLineEdit *field)
{
    if (field == Edit_DataProc) {
        const QDate d = DateText::toDate(field->text()).value_or(QDate());
        const QString refused = checkProcessingDate(d, session().AnoTrabalho, m_openMonth);
        if (!refused.isEmpty())
            return refuse(field, refused);
        Edit_DiasUteis->setText(QString::number(m_diasUteis[static_cast<std::size_t>(d.month() - 1)]));
        return;
    }
    if (field == Edit_DiasUteis) {
        bool ok = false;
        const int n = field->text().trimmed().toInt(&ok);
        const QString refused = checkClockWorkingDays(ok ? n : 0);
        if (!refused.isEmpty())
            refuse(field, refused);
    }
}

void QuendraxClockImportWindow::setStatus(const QString &text) { StatusPanel0->setText(text); }

void QuendraxClockImportWindow::BotDataClick()
{
    Edit_DataProc->setText(session().DataProc.date().toString(kDateFormat));
}

void QuendraxClockImportWindow::BitTerminarClick() { close(); }

void QuendraxClockImportWindow::BotProcessaClick()
{
    const Session &s = session();
    const QDate date = DateText::toDate(Edit_DataProc->text()).value_or(QDate());
    const QDate working = s.DataProc.date();
    if (date.isValid() && (date.year() != working.year() || date.month() != working.month()))
        Messages::error(kMsgDataDiferente);
    TextClockRequest r;
    r.path = m_path;
    r.date = date;
    r.workingYear = s.AnoTrabalho;
    r.openMonth = m_openMonth;
    r.user = s.UtilActual;
    r.importAgain = [](const PreviousImport &p) { return Messages::confirm(importAgainQuestion(p)); };
    r.progress = [this](int lines) {
        setStatus(QStringLiteral("Linha : %1").arg(lines));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_handlers = false;
    BotProcessa->setEnabled(false);
    setStatus(QString());
    try {
        m_result = importTextClock(m_company, r);
    } catch (const Error &e) {
        m_result.reset();
        Messages::error(e.message());
    }
    BotProcessa->setEnabled(true);
    setStatus(QString());
    if (m_result && m_result->written()) {
        const QString done = textClockSummary(*m_result);
        qCInfo(lcPayroll).noquote() << "text clock import:" << done;
        Messages::show(done);
    }
    if (m_result && m_result->written() && !m_result->refused.isEmpty()) {
        // The whole list stays in the viewer; the message shows its head.
        const QStringList lines = refusedRowTexts(m_result->refused);
        Messages::error(QStringLiteral("%1 linha(s) não importada(s):\n").arg(lines.size()) + noticeLines(lines));
        TextoRelPonto->setPlainText(lines.join(QLatin1Char('\n')));
    }
    m_handlers = true;
    Edit_DataProc->setFocus(Qt::OtherFocusReason);
}

namespace payroll {

void registerTextClockCommands()
{
    addFormCommand(QStringLiteral("PROC008"),
                   [](QWidget *o) -> QDialog * { return new QuendraxClockImportWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace payroll

} // namespace zz
