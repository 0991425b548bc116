/*
 * Rebuilds the personnel tables of the session's user and year, then previews them as a report or
 * writes them to a file whose text is shown on the second tab. FormActivate() decides whether the
 * window can be used: it sets m_ready from the folder lookup and shows the buttons according to
 * the print right. previewMap() and writeFile() both go through rebuild() first and stop when it
 * returns false, so neither carries on from a failed rebuild. The contact fields are used for the
 * file alone.
 */
#include "legalmaps/ui/PersonnelTablesWindow.h"
#include "legalmaps/store/MapWindowsStore.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "legalmaps/jobs/PersonnelTablesFile.h"
#include "legalmaps/jobs/PersonnelTablesRebuild.h"
#include "legalmaps/store/PersonnelTablesStore.h"
#include "legalmaps/ui/reports/PersonnelTablesReport.h"
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "platform/Error.h"
#include "platform/FixedWidthFile.h"
#include "platform/FocusMove.h"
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

    m_ui.pages = new QTabWidget(body());
    m_ui.pages->setObjectName(QStringLiteral("NB"));
    auto *info = new QWidget(m_ui.pages);
    auto *form = new QFormLayout(info);
    m_ui.contact = edit(info, QStringLiteral("Edit_Contacto"), 100);
    m_ui.phone1 = edit(info, QStringLiteral("Edit_Telefone1"), 9);
    m_ui.phone2 = edit(info, QStringLiteral("Edit_Telefone2"), 9);
    m_ui.fax = edit(info, QStringLiteral("Edit_TelFax"), 9);
    m_ui.email = edit(info, QStringLiteral("Edit_EMail"), 60);
    // These three show values supplied by functions and can't be edited; writeFile() doesn't read
    // them back into the contact data.
    m_ui.producer = readOnly(info, QStringLiteral("Edit_EmprProd"), personnelProducer());
    m_ui.applicationName = readOnly(info, QStringLiteral("Edit_NomeAplica"), personnelApplication());
    m_ui.applicationVersion = readOnly(info, QStringLiteral("Edit_VersaoAplica"), personnelApplicationVersion());
    auto *phones = new QHBoxLayout;
    phones->addWidget(m_ui.phone1);
    phones->addWidget(m_ui.phone2);
    form->addRow(QStringLiteral("Contacto : "), m_ui.contact);
    form->addRow(QStringLiteral("Telefone : "), phones);
    form->addRow(QStringLiteral("Fax : "), m_ui.fax);
    form->addRow(QStringLiteral("Email : "), m_ui.email);
    form->addRow(QStringLiteral("Nome da Empresa Produtora :"), m_ui.producer);
    form->addRow(QStringLiteral("Nome do Aplicacional : "), m_ui.applicationName);
    form->addRow(QStringLiteral("Versão do Aplicacional : "), m_ui.applicationVersion);
    // Tabs are reached by index elsewhere: FormActivate() goes to 0, this page, and writeFile() to
    // 1, the file text. Adding a tab before either means changing those numbers.
    m_ui.pages->addTab(info, QStringLiteral("Informação"));
    m_ui.fileText = new QPlainTextEdit(m_ui.pages);
    m_ui.fileText->setObjectName(QStringLiteral("QpTexto"));
    m_ui.fileText->setReadOnly(true);
    // Without wrapping and with a fixed-pitch font, each record stays on one line and its columns
    // line up from record to record.
    m_ui.fileText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_ui.fileText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_ui.fileText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ui.fileText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ui.pages->addTab(m_ui.fileText, QStringLiteral("Ficheiro"));
    outer->addWidget(m_ui.pages, 1);

    outer->addWidget(
        new QLabel(QStringLiteral("Em Parametros Gerais indique o Nome do Ficheiro e sua Localização"), body()));
    m_ui.gauge = new QProgressBar(body());
    m_ui.gauge->setObjectName(QStringLiteral("Gauge"));
    m_ui.gauge->setRange(0, 100);
    m_ui.gauge->setVisible(false);
    outer->addWidget(m_ui.gauge);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString &text, const QString &name, const QString &hint) {
        auto *b = new QPushButton(text, body());
        b->setObjectName(name);
        b->setToolTip(hint);
        buttons->addWidget(b);
        return b;
    };
    buttons->addStretch(1);
    m_ui.fileButton =
        button(QStringLiteral("&Diskette"), QStringLiteral("BotDiskette"), QStringLiteral("Criação Diskette"));
    m_ui.preview =
        button(QStringLiteral("&Mapa"), QStringLiteral("BitPreview"), QStringLiteral("Impressão c/ Preview"));
    m_ui.close = button(QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QString());
    outer->addLayout(buttons);
    // Both stay hidden until FormActivate() has read the user's right.
    m_ui.fileButton->setVisible(false);
    m_ui.preview->setVisible(false);

    m_ui.status = addStatusPanel();

    connect(m_ui.fileButton, &QPushButton::clicked, this, &PersonnelTablesWindow::writeFile);
    connect(m_ui.preview, &QPushButton::clicked, this, [this] { previewMap(); });
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QDialog::reject);
}

// Puts the window back to its starting state: the file text is emptied and the first tab is shown,
// while the contact fields keep what was typed. The buttons follow the print right first and are
// hidden again if the year has no folder entry.
void PersonnelTablesWindow::FormActivate()
{
    const RightsFlags rights = ReadAcessosUtil(QStringLiteral("Mapas Legais"), QStringLiteral("Mapa Quadro de Pessoal"),
                                               {QStringLiteral("IMPRIMIR")});
    const bool print = rights.value(QStringLiteral("IMPRIMIR")) == QLatin1String("S");
    m_ui.fileButton->setVisible(print);
    m_ui.preview->setVisible(print);
    m_ui.fileText->clear();
    m_ui.pages->setCurrentIndex(0);
    const QVariant path = personnelTablesFolder(m_company, session().AnoTrabalho);
    // Only an invalid QVariant counts as missing; a folder that is found but blank still leaves
    // the window ready.
    m_ready = path.isValid();
    if (!m_ready) {
        m_ui.fileButton->setVisible(false);
        m_ui.preview->setVisible(false);
        parGerMissing(this);
        return;
    }
    m_path = path.toString().trimmed();
}

void PersonnelTablesWindow::setStatus(const QString &text) { m_ui.status->setText(text); }

// Returns false without a message when the window isn't ready, and with one when the job fails.
// Progress is drawn with user input held back, so no button can start a second rebuild during the
// first.
bool PersonnelTablesWindow::rebuild()
{
    if (!m_ready)
        return false;
    setStatus(QStringLiteral("Processamento em Curso"));
    m_ui.gauge->setValue(0);
    m_ui.gauge->setVisible(true);
    auto progress = [this](int percent) {
        m_ui.gauge->setValue(percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    PersonnelTables tables;
    // The job can fail in two ways, through the failure text of its result or through an Error.
    // Both end up here, so the gauge and the status are cleared in one place before the message
    // box opens. The rest of the result isn't passed on: the report and the file are given the
    // company database instead.
    QString failure;
    try {
        tables = rebuildPersonnelTables(m_company, {session().UtilActual, session().AnoTrabalho, 4}, progress);
        failure = tables.failure;
    } catch (const Error &e) {
        failure = e.message();
    }
    m_ui.gauge->setVisible(false);
    setStatus(QString());
    if (!failure.isEmpty()) {
        Messages::error(failure);
        return false;
    }
    return true;
}

// The result tells whether the tables were rebuilt, not whether the preview opened: an Error from
// the report is shown and true is still returned.
bool PersonnelTablesWindow::previewMap()
{
    if (!rebuild())
        return false;
    const Session &s = session();
    // Filled by position: user, year, company name, footer text.
    const PersonnelMapContext c{s.UtilActual, s.AnoTrabalho,
                                sessionCompanyName(m_company, s.UtilActual, s.AplicacaoActual), s.TextoRodape};
    try {
        PersonnelTablesReport::preview(m_company, c, this);
    } catch (const Error &e) {
        Messages::error(e.message());
    }
    return true;
}

// The contact test and the question come before the rebuild, so a bad contact or a refusal leaves
// the tables as they were.
void PersonnelTablesWindow::writeFile()
{
    // Five strings in a fixed order: contact, first phone, second phone, fax, email. The compiler
    // wouldn't notice two of them swapped.
    const PersonnelContact contact{m_ui.contact->text(), m_ui.phone1->text(), m_ui.phone2->text(), m_ui.fax->text(),
                                   m_ui.email->text()};
    const QString problem = personnelContactProblem(contact);
    if (!problem.isEmpty()) {
        Messages::error(problem);
        m_ui.contact->setFocus();
        return;
    }
    if (!Messages::confirm(QStringLiteral("Processamento Mapa Quadro de Pessoal (Diskette) !!! Confirma ?")))
        return;
    if (!rebuild())
        return;
    // Set again because rebuild() cleared it on its way out. The gauge stays hidden, as the
    // writing reports no progress.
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
    // Problems end the work here, whereas notices, further down, are shown in the same kind of box
    // and the file is still displayed.
    if (!run.complete()) {
        Messages::error(run.problems.join(QLatin1Char('\n')));
        return;
    }
    if (!run.notices.isEmpty())
        Messages::error(run.notices.join(QLatin1Char('\n')));
    // A run can be complete with no file at the path. The text pane is then hidden and the tab
    // left as it is; a later run that does produce a file makes the pane visible again.
    if (!QFile::exists(path)) {
        m_ui.fileText->setVisible(false);
        return;
    }
    // The text is read back from the disk, so the tab shows what the file holds and not what was
    // meant to be written.
    m_ui.fileText->setPlainText(readFixedWidthFile(path).join(QLatin1Char('\n')));
    m_ui.fileText->setVisible(true);
    m_ui.pages->setCurrentIndex(1);
}

void registerPersonnelTablesCommand()
{
    CommandRegistry::instance().add(QStringLiteral("MAPLEG004"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            // The catch sits inside the factory, so an Error from reaching the database or
            // building the window becomes a message and a null window instead of escaping into
            // runCommandForms().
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
