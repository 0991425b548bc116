#include "legalmaps/ui/PersonnelTablesWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/store/PersonnelTablesStore.h"
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "legalmaps/ui/reports/PersonnelTablesReport.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zz::legalmaps {

namespace {

QLineEdit *edit(QWidget *parent, const QString &name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}

QLineEdit *readOnly(QWidget *parent, const QString &name, const QString &text)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

} // namespace

PersonnelTablesWindow::PersonnelTablesWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF054"));
    setWindowTitle(QStringLiteral("Mapa do Quadro do Pessoal"));
    resize(760, 520);
    auto *outer = new QVBoxLayout(body());

    NB = new QTabWidget(body());
    NB->setObjectName(QStringLiteral("NB"));
    auto *info = new QWidget(NB);
    auto *form = new QFormLayout(info);
    Edit_Contacto = edit(info, QStringLiteral("Edit_Contacto"), 100);
    Edit_Telefone1 = edit(info, QStringLiteral("Edit_Telefone1"), 9);
    Edit_Telefone2 = edit(info, QStringLiteral("Edit_Telefone2"), 9);
    Edit_TelFax = edit(info, QStringLiteral("Edit_TelFax"), 9);
    Edit_EMail = edit(info, QStringLiteral("Edit_EMail"), 60);
    Edit_EmprProd = readOnly(info, QStringLiteral("Edit_EmprProd"), personnelProducer());
    Edit_NomeAplica = readOnly(info, QStringLiteral("Edit_NomeAplica"), personnelApplication());
    Edit_VersaoAplica = readOnly(info, QStringLiteral("Edit_VersaoAplica"), personnelApplicationVersion());
    auto *phones = new QHBoxLayout;
    phones->addWidget(Edit_Telefone1);
    phones->addWidget(Edit_Telefone2);
    form->addRow(QStringLiteral("Contacto : "), Edit_Contacto);
    form->addRow(QStringLiteral("Telefone : "), phones);
    form->addRow(QStringLiteral("Fax : "), Edit_TelFax);
    form->addRow(QStringLiteral("Email : "), Edit_EMail);
    form->addRow(QStringLiteral("Nome da Empresa Produtora :"), Edit_EmprProd);
    form->addRow(QStringLiteral("Nome do Aplicacional : "), Edit_NomeAplica);
    form->addRow(QStringLiteral("Versão do Aplicacional : "), Edit_VersaoAplica);
    NB->addTab(info, QStringLiteral("Informação"));
    QpTexto = new QPlainTextEdit(NB);
    QpTexto->setObjectName(QStringLiteral("QpTexto"));
    QpTexto->setReadOnly(true);
    QpTexto->setLineWrapMode(QPlainTextEdit::NoWrap);
    QpTexto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QpTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QpTexto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    NB->addTab(QpTexto, QStringLiteral("Ficheiro"));
    outer->addWidget(NB, 1);

    outer->addWidget(new QLabel(QStringLiteral("Em Parametros Gerais indique o Nome do Ficheiro e sua Localização"), body()));
    Gauge = new QProgressBar(body());
    Gauge->setObjectName(QStringLiteral("Gauge"));
    Gauge->setRange(0, 100);
    Gauge->setVisible(false);
    outer->addWidget(Gauge);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString &text, const QString &name, const QString &hint) {
        auto *b = new QPushButton(text, body());
        b->setObjectName(name);
        b->setToolTip(hint);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    BotDiskette = button(QStringLiteral("&Diskette"), QStringLiteral("BotDiskette"), QStringLiteral("Criação Diskette"));
    BitPreview = button(QStringLiteral("&Mapa"), QStringLiteral("BitPreview"), QStringLiteral("Impressão c/ Preview"));
    BitTerminar = button(QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QString());
    outer->addLayout(buttons);
    BotDiskette->setVisible(false);
    BitPreview->setVisible(false);

    StatusPanel0 = addStatusPanel();

    connect(BotDiskette, &QPushButton::clicked, this, &PersonnelTablesWindow::BotDisketteClick);
    connect(BitPreview, &QPushButton::clicked, this, [this] { BitPreviewClick(); });
    connect(BitTerminar, &QPushButton::clicked, this, &QDialog::reject);
}

void PersonnelTablesWindow::FormActivate()
{
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Mapas Legais"), QStringLiteral("Mapa Quadro de Pessoal"),
                                               {QStringLiteral("IMPRIMIR")});
    const bool print = rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S");
    BotDiskette->setVisible(print);
    BitPreview->setVisible(print);
    QpTexto->clear();
    NB->setCurrentIndex(0);
    const QVariant path = personnelTablesFolder(m_company, session().AnoTrabalho);
    m_ready = path.isValid();
    if (!m_ready) {
        BotDiskette->setVisible(false);
        BitPreview->setVisible(false);
        parGerMissing(this);
        return;
    }
    m_path = path.toString().trimmed();
}

void PersonnelTablesWindow::setStatus(const QString &text) { StatusPanel0->setText(text); }

bool PersonnelTablesWindow::rebuild()
{
    if (!m_ready)
        return false;
    setStatus(QStringLiteral("Processamento em Curso"));
    Gauge->setValue(0);
    Gauge->setVisible(true);
    auto progress = [this](int percent) {
        Gauge->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    PersonnelTables tables;
    QString failure;
    try {
        tables = rebuildPersonnelTables(m_company, {session().UtilActual, session().AnoTrabalho, 4}, progress);
        failure = tables.failure;
    } catch (const Error &e) {
        failure = e.message();
    }
    Gauge->setVisible(false);
    setStatus(QString());
    if (!failure.isEmpty()) {
        Messages::error(failure);
        return false;
    }
    return true;
}

bool PersonnelTablesWindow::BitPreviewClick()
{
    if (!rebuild())
        return false;
    const Session &s = session();
    const PersonnelMapContext c{s.UtilActual, s.AnoTrabalho, sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual),
                                s.TextoRodape};
    try {
        PersonnelTablesReport::preview(m_company, c, this);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    return true;
}

void PersonnelTablesWindow::BotDisketteClick()
{
    const PersonnelContact contact{Edit_Contacto->text(), Edit_Telefone1->text(), Edit_Telefone2->text(),
                                   Edit_TelFax->text(), Edit_EMail->text()};
    const QString problem = personnelContactProblem(contact);
    if (!problem.isEmpty()) {
        Messages::error(problem);
        Edit_Contacto->setFocus();
        return;
    }
    if (!Messages::confirm(QStringLiteral("Processamento Mapa Quadro de Pessoal (Diskette) !!! Confirma ?")))
        return;
    if (!rebuild())
        return;
    setStatus(QStringLiteral("Processamento em Curso"));
    QString path;
    PersonnelFileRun run;
    try {
        path = personnelTablesFilePath(m_company, session().AnoTrabalho);
        run = writePersonnelTablesFile(m_company, session().UtilActual, session().AnoTrabalho, contact, path);
    } catch (const Error &e) {
        setStatus(QString());
        Messages::error(e.message());
        return;
    }
    setStatus(QString());
    if (!run.complete()) {
        Messages::error(run.problems.join(QLatin1Char('\n')));
        return;
    }
    if (!run.notices.isEmpty())
        Messages::error(run.notices.join(QLatin1Char('\n')));
    if (!QFile::exists(path)) {
        QpTexto->setVisible(false);
        return;
    }
    QpTexto->setPlainText(readFixedWidthFile(path).join(QLatin1Char('\n')));
    QpTexto->setVisible(true);
    NB->setCurrentIndex(1);
}

void registerPersonnelTablesCommand()
{
    CommandRegistry::instance().add(QStringLiteral("MAPLEG004"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            try {
                return new PersonnelTablesWindow(*DTDATABASE().SALARIOS, o);
            } catch (const Error &e) {
                Messages::error(e.message());
                return nullptr;
            }
        });
    });
}

} // namespace zz::legalmaps
