/*
 * Works in two steps: runDeclaration() has the month's receipts turned into rows, and writeFile()
 * has those rows written to a file. FormShow() sets the rights and the defaults on each showing
 * and ends the window when the parameters it needs are missing. The file button is the gate
 * between the steps: it is hidden on showing, on a change of month and at the start of a run, and
 * comes back only after a complete run. That run leaves its month and fact date in m_runMonth and
 * m_factDate for the file, while the file date and the two check boxes are read when the file is
 * written.
 */
#include "legalmaps/ui/MonthlyDeclarationWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/jobs/MonthlyDeclaration.h"
#include "legalmaps/store/MonthlyDeclarationStore.h"
#include "platform/DateText.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/TypedInputs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zz::legalmaps {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

// Text that is no date gives a null QDate, so callers must test isValid() before using the result.
QDate readDate(const QLineEdit *e) { return DateText::toDate(e->text()).value_or(QDate()); }

} // namespace

MonthlyDeclarationWindow::MonthlyDeclarationWindow(Database &company, QWidget *owner)
    : SystemForm(owner)
    , m_company(company)
{
    setObjectName(QStringLiteral("TSALF059A"));
    setWindowTitle(QStringLiteral("Declaração Mensal de Remunerações "));
    resize(720, 360);
    auto *outer = new QVBoxLayout(body());
    auto *fields = new QGridLayout;
    outer->addLayout(fields);

    auto label = [this](const QString &text, const QString &name) {
        auto *l = new QLabel(text, body());
        l->setObjectName(name);
        return l;
    };
    m_ui.month = new QSpinBox(body());
    m_ui.month->setObjectName(QStringLiteral("Edit_Mes"));
    m_ui.month->setRange(1, 12);
    m_ui.monthName = label(QString(), QStringLiteral("LabelMes"));
    m_ui.fileDate = new DateInput(body());
    m_ui.fileDate->setObjectName(QStringLiteral("Edit_DataMapa"));
    m_ui.factDate = new DateInput(body());
    m_ui.factDate->setObjectName(QStringLiteral("Edit_Data_Lei"));
    m_ui.firstDeclaration = new QCheckBox(QStringLiteral("1ª Declaração ? "), body());
    m_ui.firstDeclaration->setObjectName(QStringLiteral("Chk1Decl"));
    m_ui.article119 =
        new QCheckBox(QStringLiteral("Declaração apresentada nos termos  da al. d), nº1, artº 119º ? "), body());
    m_ui.article119->setObjectName(QStringLiteral("ChkApres"));
    // Captions name their field: the form base highlights them while it has the focus.
    QLabel *monthCaption = label(QStringLiteral("Mês a Processar : "), QStringLiteral("Label101"));
    monthCaption->setBuddy(m_ui.month);
    QLabel *fileDateCaption = label(QStringLiteral("Data do Ficheiro : "), QStringLiteral("Label104"));
    fileDateCaption->setBuddy(m_ui.fileDate);
    fields->addWidget(monthCaption, 0, 0);
    fields->addWidget(m_ui.month, 0, 1);
    fields->addWidget(m_ui.monthName, 0, 2);
    fields->addWidget(fileDateCaption, 1, 0);
    fields->addWidget(m_ui.fileDate, 1, 1);
    auto *factCaption =
        label(QStringLiteral("Data do facto que determinou a obrigação de declarar ou alterar rendimentos "
                             "já declarados"),
              QStringLiteral("Label105"));
    factCaption->setWordWrap(true);
    factCaption->setBuddy(m_ui.factDate);
    fields->addWidget(factCaption, 2, 0, 1, 3);
    fields->addWidget(m_ui.factDate, 3, 1);
    fields->addWidget(m_ui.firstDeclaration, 4, 0, 1, 3);
    fields->addWidget(m_ui.article119, 5, 0, 1, 3);
    m_ui.folder = label(QString(), QStringLiteral("Label2"));
    m_ui.fileName = label(QString(), QStringLiteral("Label4"));
    fields->addWidget(m_ui.folder, 6, 0, 1, 2);
    fields->addWidget(m_ui.fileName, 6, 2);

    m_ui.gauge = new QProgressBar(body());
    m_ui.gauge->setObjectName(QStringLiteral("Gauge1"));
    m_ui.gauge->setRange(0, 100);
    m_ui.gauge->setVisible(false);
    outer->addStretch(1);
    outer->addWidget(m_ui.gauge);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString &text, const QString &name, const QString &hint) {
        auto *b = new QPushButton(text, body());
        b->setObjectName(name);
        b->setToolTip(hint);
        // A push button in a dialog is auto-default unless told otherwise, and Enter in a field
        // could then press it and start a run.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    m_ui.process =
        button(QStringLiteral("&Processar"), QStringLiteral("BotProcessa"), QStringLiteral("Iniciar Processamento"));
    m_ui.file = button(QStringLiteral("&Ficheiro"), QStringLiteral("BotDiskette"), QStringLiteral("Criação Diskette"));
    outer->addLayout(buttons);
    // Both buttons start hidden: FormShow() shows this one if the user has the right, and a
    // complete run shows the file button.
    m_ui.process->setVisible(false);
    m_ui.file->setVisible(false);

    m_ui.status = addStatusPanel();

    connect(m_ui.month, &QSpinBox::valueChanged, this, &MonthlyDeclarationWindow::monthChanged);
    onEnter(m_ui.month, [this] { setStatus(QString()); });
    onEnter(m_ui.fileDate, [this] { setStatus(QString()); });
    // This only reports the bad date and leaves the focus where it went; runDeclaration() and
    // writeFile() test the date again and do stop. The visibility test keeps the message away
    // while the window is being hidden.
    onExit(m_ui.fileDate, [this] {
        if (isVisible() && !readDate(m_ui.fileDate).isValid())
            Messages::error(QStringLiteral("Data do Ficheiro inválida: %1").arg(m_ui.fileDate->text()));
    });
    connect(m_ui.process, &QPushButton::clicked, this, &MonthlyDeclarationWindow::runDeclaration);
    connect(m_ui.file, &QPushButton::clicked, this, &MonthlyDeclarationWindow::writeFile);
}

MonthlyDeclarationWindow::~MonthlyDeclarationWindow() = default;

void MonthlyDeclarationWindow::setStatus(const QString &text) { m_ui.status->setText(text); }

void MonthlyDeclarationWindow::showGauge(const char *colour)
{
    // The colour is put in by name, so it must be one that Qt style sheets know. The value goes
    // back to 0 before the gauge is shown, so the end of the previous phase doesn't appear in the
    // new colour.
    m_ui.gauge->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(QLatin1String(colour)));
    m_ui.gauge->setValue(0);
    m_ui.gauge->setVisible(true);
}

// Missing general parameters, a file name that can't be built or no last processed month end the
// window. An empty tax office or tax number only brings a message, and the window stays open. The
// fields are filled last, after everything that can end the showing.
void MonthlyDeclarationWindow::FormShow()
{
    const Session &s = session();
    const RightsFlags rights = ReadAcessosUtil(
        QStringLiteral("Mapas Legais"), QStringLiteral("Declaracao Mensal Rendimentos"), {QStringLiteral("IMPRIMIR")});
    m_ui.process->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    m_ui.file->setVisible(false);
    m_ui.firstDeclaration->setChecked(true);
    m_ui.article119->setChecked(true);

    // The reject is queued, so it runs from the event loop once FormShow() has returned and not in
    // the middle of the showing. It doesn't leave FormShow() by itself: each caller must return
    // straight after it.
    auto closeForm = [this](const QString &message) {
        Messages::error(message);
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    };
    QSqlQuery qp = queryDeclarationParameters(m_company);
    if (!qp.next()) {
        closeForm(QStringLiteral("Parâmetros Gerais não estão definidos!!"));
        return;
    }
    QString fileName;
    try {
        fileName = monthlyDeclarationFileName(m_company);
    } catch (const Error &e) {
        closeForm(e.message());
        return;
    }
    // Columns are read by position: 1 is the tax office, 2 the legal representative's tax number
    // and 3 the accountant's. The order must match the select list of
    // queryDeclarationParameters(). Blanks alone count as empty because of the trim.
    if (qp.value(1).toString().trimmed().isEmpty())
        Messages::show(QStringLiteral("Repartição de Finanças da empresa não está definida - Parêmetros Gerais!!"));
    if (qp.value(2).toString().trimmed().isEmpty())
        Messages::show(QStringLiteral("NIF de Representante Legal da empresa não está definido - Parêmetros Gerais!!"));
    if (qp.value(3).toString().trimmed().isEmpty())
        Messages::show(QStringLiteral("NIF de TOC da empresa não está definido - Parêmetros Gerais!!"));

    const QVariant lastMonth = lastMonthProcessed(m_company, s.AnoTrabalho);
    if (!lastMonth.isValid()) {
        parGerMissing(this);
        return;
    }
    {
        // With the signal blocked, monthChanged() doesn't run for this programmed change, so the
        // name is shown by hand after the block. The inner braces end the blocking before the user
        // can touch the field.
        const QSignalBlocker block(m_ui.month);
        // A month outside 1 to 12 is moved to the nearest end, so 0 gives January and 13 gives
        // December.
        m_ui.month->setValue(std::clamp(lastMonth.toInt(), 1, 12));
    }
    showMonthName();
    // Both dates start from the session's processing date; 5 March 2024 is shown as 05/03/2024.
    m_ui.fileDate->setText(s.DataProc.date().toString(kDateFormat));
    m_ui.factDate->setText(s.DataProc.date().toString(kDateFormat));
    m_ui.folder->setText(QDir::toNativeSeparators(monthlyDeclarationFolder()));
    m_ui.fileName->setText(fileName);
    m_ui.month->setFocus(Qt::OtherFocusReason);
}

void MonthlyDeclarationWindow::showMonthName() { m_ui.monthName->setText(Format::monthName(m_ui.month->value())); }

void MonthlyDeclarationWindow::monthChanged()
{
    // The rows belong to the month that was processed: another month needs its own run.
    m_ui.file->setVisible(false);
    setStatus(QString());
    showMonthName();
}

// Tests both dates, runs the job for the month shown and offers the file only when the run is
// complete. The file button is hidden first, so each early return leaves it hidden and rows of an
// unfinished run can't be written from it.
void MonthlyDeclarationWindow::runDeclaration()
{
    m_ui.file->setVisible(false);
    showMonthName();
    const QDate fileDate = readDate(m_ui.fileDate);
    const QDate factDate = readDate(m_ui.factDate);
    if (!fileDate.isValid()) {
        Messages::error(QStringLiteral("Data do Ficheiro inválida: %1").arg(m_ui.fileDate->text()));
        m_ui.fileDate->setFocus();
        return;
    }
    if (!factDate.isValid()) {
        Messages::error(QStringLiteral("Data do facto inválida: %1").arg(m_ui.factDate->text()));
        m_ui.factDate->setFocus();
        return;
    }
    setStatus(QStringLiteral("Processamento em Curso"));

    DeclarationRequest rq;
    rq.user = session().UtilActual;
    rq.year = session().AnoTrabalho;
    rq.month = m_ui.month->value();
    // Starts at 0 so that the first report, with phase 1, already differs and brings up the gauge.
    // Reports (1, 0), (1, 50), (2, 0) show red, move red to 50, then restart in blue; a third
    // phase is yellow. The callback holds this local by reference and must not be used after the
    // function returns.
    int shownPhase = 0;
    auto progress = [this, &shownPhase](int phase, int percent) {
        if (phase != shownPhase) {
            shownPhase = phase;
            showGauge(phase == 1 ? "red" : phase == 2 ? "blue" : "yellow");
        }
        m_ui.gauge->setValue(percent);
        // Repaints the window but holds back clicks and keys, so the user can't change the month
        // or press a button while the job runs.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    DeclarationRun run;
    try {
        run = runMonthlyDeclaration(m_company, rq, progress);
    } catch (const Error &e) {
        m_ui.gauge->setVisible(false);
        Messages::error(e.message());
        return;
    }
    m_ui.gauge->setVisible(false);
    // A run may end without an exception and still be incomplete; its problems are then shown one
    // per line and nothing is remembered for the file.
    if (!run.complete()) {
        Messages::error(run.problems.join(QLatin1Char('\n')));
        return;
    }
    if (!run.openReceipts.empty()) {
        // Declared as they stand: the clerk finishes or annuls them first, or declares knowingly.
        QStringList list;
        // Name and date go in through a single arg() call with two values, so a "%4" inside a name
        // is not taken for the place of the date.
        for (const OpenReceipt &o : run.openReceipts)
            list << QStringLiteral("Estabel. %1 Func. %2 %3 - %4")
                        .arg(o.establishment)
                        .arg(o.employee)
                        .arg(o.name, Format::date(o.date));
        Messages::show(QStringLiteral("Recibos por fechar incluídos na declaração (%1):\n%2")
                           .arg(run.openReceipts.size())
                           .arg(list.join(QLatin1Char('\n'))));
    }
    // The month comes from the request, so it is the one the rows were built for. The fact date is
    // kept as well: editing that field afterwards changes the file only after another run.
    m_runMonth = rq.month;
    m_factDate = factDate;
    setStatus(QString());
    m_ui.file->setVisible(true);
}

// Only the file date is tested here, as it is read afresh from the field; the fact date was tested
// by the run that stored it.
void MonthlyDeclarationWindow::writeFile()
{
    DeclarationFileOptions o;
    o.year = session().AnoTrabalho;
    // It is 0 until a run completes, but the file button, which leads here, is not visible before
    // that.
    o.month = m_runMonth;
    o.fileDate = readDate(m_ui.fileDate);
    o.firstDeclaration = m_ui.firstDeclaration->isChecked();
    o.article119 = m_ui.article119->isChecked();
    o.factDate = m_factDate;
    if (!o.fileDate.isValid()) {
        Messages::error(QStringLiteral("Data do Ficheiro inválida: %1").arg(m_ui.fileDate->text()));
        m_ui.fileDate->setFocus();
        return;
    }
    QString path;
    try {
        // The path is worked out before the gauge appears, so a failure here shows just its
        // message. An error later, while writing, takes the gauge down in the same handler.
        path = monthlyDeclarationPath(m_company);
        showGauge("orange");
        writeMonthlyDeclarationFile(m_company, session().UtilActual, o, path, [this](int percent) {
            m_ui.gauge->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &e) {
        m_ui.gauge->setVisible(false);
        Messages::error(e.message());
        return;
    }
    m_ui.gauge->setVisible(false);
    Messages::show(QDir::toNativeSeparators(path) + QStringLiteral(" --> Gerado com sucesso !!"));
}

void registerMonthlyDeclarationCommand()
{
    // The database is looked up when the command is run, not when it is registered, so SALARIOS
    // need only be set by the time the window opens.
    addFormCommand(QStringLiteral("MAPLEG010"),
                   [](QWidget *o) -> QDialog * { return new MonthlyDeclarationWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::legalmaps
