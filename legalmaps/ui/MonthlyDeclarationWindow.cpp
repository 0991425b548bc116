#include "legalmaps/ui/MonthlyDeclarationWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/jobs/MonthlyDeclaration.h"
#include "legalmaps/store/MonthlyDeclarationStore.h"
#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "platform/DateText.h"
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

QDate readDate(const QLineEdit *e) { return DateText::toDate(e->text()).value_or(QDate()); }

} // namespace

MonthlyDeclarationWindow::MonthlyDeclarationWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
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
    Edit_Mes = new QSpinBox(body());
    Edit_Mes->setObjectName(QStringLiteral("Edit_Mes"));
    Edit_Mes->setRange(1, 12);
    LabelMes = label(QString(), QStringLiteral("LabelMes"));
    Edit_DataMapa = new DateInput(body());
    Edit_DataMapa->setObjectName(QStringLiteral("Edit_DataMapa"));
    Edit_Data_Lei = new DateInput(body());
    Edit_Data_Lei->setObjectName(QStringLiteral("Edit_Data_Lei"));
    Chk1Decl = new QCheckBox(QStringLiteral("1ª Declaração ? "), body());
    Chk1Decl->setObjectName(QStringLiteral("Chk1Decl"));
    ChkApres = new QCheckBox(QStringLiteral("Declaração apresentada nos termos  da al. d), nº1, artº 119º ? "), body());
    ChkApres->setObjectName(QStringLiteral("ChkApres"));
    // Captions name their field: the form base highlights them while it has the focus.
    QLabel *monthCaption = label(QStringLiteral("Mês a Processar : "), QStringLiteral("Label101"));
    monthCaption->setBuddy(Edit_Mes);
    QLabel *fileDateCaption = label(QStringLiteral("Data do Ficheiro : "), QStringLiteral("Label104"));
    fileDateCaption->setBuddy(Edit_DataMapa);
    fields->addWidget(monthCaption, 0, 0);
    fields->addWidget(Edit_Mes, 0, 1);
    fields->addWidget(LabelMes, 0, 2);
    fields->addWidget(fileDateCaption, 1, 0);
    fields->addWidget(Edit_DataMapa, 1, 1);
    auto *factCaption = label(QStringLiteral("Data do facto que determinou a obrigação de declarar ou alterar rendimentos "
                                             "já declarados"),
                              QStringLiteral("Label105"));
    factCaption->setWordWrap(true);
    factCaption->setBuddy(Edit_Data_Lei);
    fields->addWidget(factCaption, 2, 0, 1, 3);
    fields->addWidget(Edit_Data_Lei, 3, 1);
    fields->addWidget(Chk1Decl, 4, 0, 1, 3);
    fields->addWidget(ChkApres, 5, 0, 1, 3);
    Label2 = label(QString(), QStringLiteral("Label2"));
    Label4 = label(QString(), QStringLiteral("Label4"));
    fields->addWidget(Label2, 6, 0, 1, 2);
    fields->addWidget(Label4, 6, 2);

    Gauge1 = new QProgressBar(body());
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setVisible(false);
    outer->addStretch(1);
    outer->addWidget(Gauge1);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString &text, const QString &name, const QString &hint) {
        auto *b = new QPushButton(text, body());
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    BotProcessa = button(QStringLiteral("&Processar"), QStringLiteral("BotProcessa"), QStringLiteral("Iniciar Processamento"));
    BotDiskette = button(QStringLiteral("&Ficheiro"), QStringLiteral("BotDiskette"), QStringLiteral("Criação Diskette"));
    outer->addLayout(buttons);
    BotProcessa->setVisible(false);
    BotDiskette->setVisible(false);

    StatusPanel0 = addStatusPanel();

    connect(Edit_Mes, &QSpinBox::valueChanged, this, &MonthlyDeclarationWindow::Edit_MesExit);
    onEnter(Edit_Mes, [this] { setStatus(QString()); });
    onEnter(Edit_DataMapa, [this] { setStatus(QString()); });
    onExit(Edit_DataMapa, [this] {
        if (isVisible() && !readDate(Edit_DataMapa).isValid())
            Messages::error(QStringLiteral("Data do Ficheiro inválida: %1").arg(Edit_DataMapa->text()));
    });
    connect(BotProcessa, &QPushButton::clicked, this, &MonthlyDeclarationWindow::BotProcessaClick);
    connect(BotDiskette, &QPushButton::clicked, this, &MonthlyDeclarationWindow::CreateDiskette);
}

MonthlyDeclarationWindow::~MonthlyDeclarationWindow() = default;

void MonthlyDeclarationWindow::setStatus(const QString &text) { StatusPanel0->setText(text); }

void MonthlyDeclarationWindow::showGauge(const char *colour)
{
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: %1; }").arg(QLatin1String(colour)));
    Gauge1->setValue(0);
    Gauge1->setVisible(true);
}

void MonthlyDeclarationWindow::FormShow()
{
    const Session &s = session();
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Mapas Legais"), QStringLiteral("Declaracao Mensal Rendimentos"),
                                               {QStringLiteral("IMPRIMIR")});
    BotProcessa->setVisible(rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S"));
    BotDiskette->setVisible(false);
    Chk1Decl->setChecked(true);
    ChkApres->setChecked(true);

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
    if (qp.value(1).toString().trimmed().isEmpty())
        Messages::show(QStringLiteral("Repartição de Finanças da empresa não está definida - Parêmetros Gerais!!"));
    if (qp.value(2).toString().trimmed().isEmpty())
        Messages::show(QStringLiteral("NIF de Representante Legal da empresa não está definido - Parêmetros Gerais!!"));
    if (qp.value(3).toString().trimmed().isEmpty())
        Messages::show(QStringLiteral("NIF de TOC da empresa não está definido - Parêmetros Gerais!!"));

    const QVariant lastMonth =
        lastMonthProcessed(m_company, s.AnoTrabalho);
    if (!lastMonth.isValid()) {
        parGerMissing(this);
        return;
    }
    {
        const QSignalBlocker block(Edit_Mes);
        Edit_Mes->setValue(std::clamp(lastMonth.toInt(), 1, 12));
    }
    ShowMes();
    Edit_DataMapa->setText(s.DataProc.date().toString(kDateFormat));
    Edit_Data_Lei->setText(s.DataProc.date().toString(kDateFormat));
    Label2->setText(QDir::toNativeSeparators(monthlyDeclarationFolder()));
    Label4->setText(fileName);
    Edit_Mes->setFocus(Qt::OtherFocusReason);
}

void MonthlyDeclarationWindow::ShowMes() { LabelMes->setText(Format::monthName(Edit_Mes->value())); }

void MonthlyDeclarationWindow::Edit_MesExit()
{
    // The rows belong to the month that was processed: another month needs its own run.
    BotDiskette->setVisible(false);
    setStatus(QString());
    ShowMes();
}

void MonthlyDeclarationWindow::BotProcessaClick()
{
    BotDiskette->setVisible(false);
    ShowMes();
    const QDate fileDate = readDate(Edit_DataMapa);
    const QDate factDate = readDate(Edit_Data_Lei);
    if (!fileDate.isValid()) {
        Messages::error(QStringLiteral("Data do Ficheiro inválida: %1").arg(Edit_DataMapa->text()));
        Edit_DataMapa->setFocus();
        return;
    }
    if (!factDate.isValid()) {
        Messages::error(QStringLiteral("Data do facto inválida: %1").arg(Edit_Data_Lei->text()));
        Edit_Data_Lei->setFocus();
        return;
    }
    setStatus(QStringLiteral("Processamento em Curso"));

    DeclarationRequest rq;
    rq.user = session().UtilActual;
    rq.year = session().AnoTrabalho;
    rq.month = Edit_Mes->value();
    int shownPhase = 0;
    auto progress = [this, &shownPhase](int phase, int percent) {
        if (phase != shownPhase) {
            shownPhase = phase;
            showGauge(phase == 1 ? "red" : phase == 2 ? "blue" : "yellow");
        }
        Gauge1->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    DeclarationRun run;
    try {
        run = runMonthlyDeclaration(m_company, rq, progress);
    } catch (const Error &e) {
        Gauge1->setVisible(false);
        Messages::error(e.message());
        return;
    }
    Gauge1->setVisible(false);
    if (!run.complete()) {
        Messages::error(run.problems.join(QLatin1Char('\n')));
        return;
    }
    if (!run.openReceipts.empty()) {
        // Declared as they stand: the clerk finishes or annuls them first, or declares knowingly.
        QStringList list;
        for (const OpenReceipt &o : run.openReceipts)
            list << QStringLiteral("Estabel. %1 Func. %2 %3 - %4")
                        .arg(o.establishment)
                        .arg(o.employee)
                        .arg(o.name, Format::date(o.date));
        Messages::show(QStringLiteral("Recibos por fechar incluídos na declaração (%1):\n%2")
                           .arg(run.openReceipts.size())
                           .arg(list.join(QLatin1Char('\n'))));
    }
    m_runMonth = rq.month;
    m_factDate = factDate;
    setStatus(QString());
    BotDiskette->setVisible(true);
}

void MonthlyDeclarationWindow::CreateDiskette()
{
    DeclarationFileOptions o;
    o.year = session().AnoTrabalho;
    o.month = m_runMonth;
    o.fileDate = readDate(Edit_DataMapa);
    o.firstDeclaration = Chk1Decl->isChecked();
    o.article119 = ChkApres->isChecked();
    o.factDate = m_factDate;
    if (!o.fileDate.isValid()) {
        Messages::error(QStringLiteral("Data do Ficheiro inválida: %1").arg(Edit_DataMapa->text()));
        Edit_DataMapa->setFocus();
        return;
    }
    QString path;
    try {
        path = monthlyDeclarationPath(m_company);
        showGauge("orange");
        writeMonthlyDeclarationFile(m_company, session().UtilActual, o, path, [this](int percent) {
            Gauge1->setValue(percent);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const Error &e) {
        Gauge1->setVisible(false);
        Messages::error(e.message());
        return;
    }
    Gauge1->setVisible(false);
    Messages::show(QDir::toNativeSeparators(path) + QStringLiteral(" --> Gerado com sucesso !!"));
}

void registerMonthlyDeclarationCommand()
{
    addFormCommand(QStringLiteral("MAPLEG010"),
                   [](QWidget *o) -> QDialog * { return new MonthlyDeclarationWindow(*DTDATABASE().SALARIOS, o); });
}

} // namespace zz::legalmaps
