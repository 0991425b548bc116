/*
 * Turns a selection of receipts into an SAP posting file, shows its text and sends it.
 * writePostingFile works on the window's thread and leaves the file's path in lastWritten(), which
 * sendFile reads later, possibly from another instance of the window. The sending runs on a worker
 * thread; m_upload reports its end to uploadFinished, and until then the window refuses to close.
 * After the form's own messages the m_ownDialog timer is started, so that the activation that
 * follows does not reset the selection.
 */
#include "payments/ui/SapPostingWindow.h"

#include "data/Database.h"
#include "data/Session.h"
#include "payments/jobs/SapPostingFile.h"
#include "payments/jobs/SepaMessage.h"
#include "payments/store/PaymentsWindowsStore.h"
#include "platform/Error.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "reports/ui/ReceiptSelectionPanel.h"
#include "shell/jobs/Rights.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace zz::payments {

namespace {

const QString kProgram = QStringLiteral("SALP067");

// The path belongs to the program and not to a window: it is created at first use and outlives
// each window, so a file written before closing can still be sent after reopening. The worker
// thread gets a copy and does not touch it.
QString &lastWritten()
{
    static QString path;
    return path;
}

} // namespace

QString SapPostingWindow::lastFile() { return lastWritten(); }
void SapPostingWindow::forgetLastFile() { lastWritten().clear(); }

SapPostingWindow::SapPostingWindow(Database &company, QWidget *owner) : SystemForm(owner), m_company(company)
{
    setObjectName(QStringLiteral("TSALF067A"));
    setWindowTitle(QStringLiteral("Interface Dravelo - SAP"));
    resize(900, 680);
    auto *outer = new QVBoxLayout(body());
    m_ui.selection = new reports::ReceiptSelectionPanel(m_company, body());
    outer->addWidget(m_ui.selection, 1);
    // Dialogs of the panel count as the form's own: without this, returning from one would run
    // setUp and put the defaults back over what was typed.
    m_ui.selection->dialogEnded = [this] { ownDialogEnded(); };

    m_ui.fileText = new QPlainTextEdit(body());
    m_ui.fileText->setObjectName(QStringLiteral("MapaCaixaTexto"));
    m_ui.fileText->setReadOnly(true);
    m_ui.fileText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_ui.fileText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_ui.fileText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ui.fileText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_ui.fileText->setVisible(false);
    outer->addWidget(m_ui.fileText, 1);

    m_ui.progress = addRedGauge(body(), outer, QStringLiteral("Gauge"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ui.process = namedButton(body(), QStringLiteral("&Processar"), QStringLiteral("BitPreview"),
                               QStringLiteral("Processar ficheiro"));
    m_ui.send = namedButton(body(), QStringLiteral("Enviar Ficheiro"), QStringLiteral("BitFtp"),
                            QStringLiteral("Enviar Ficheiro"));
    m_ui.close =
        namedButton(body(), QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QStringLiteral("Terminar"));
    // Both buttons stay hidden until setUp has read the user's rights.
    m_ui.process->setVisible(false);
    m_ui.send->setVisible(false);
    // A file written through an earlier window can be sent at once.
    m_ui.send->setEnabled(!lastWritten().isEmpty());
    buttons->addWidget(m_ui.process);
    buttons->addWidget(m_ui.send);
    buttons->addWidget(m_ui.close);
    outer->addLayout(buttons);
    connect(m_ui.process, &QPushButton::clicked, this, &SapPostingWindow::writePostingFile);
    connect(m_ui.send, &QPushButton::clicked, this, &SapPostingWindow::sendFile);
    markWayOut(m_ui.close);
    connect(m_ui.close, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_upload, &QFutureWatcher<QString>::finished, this, &SapPostingWindow::uploadFinished);

    m_ui.status = addStatusPanel();
    m_ui.selection->setHintLabel(m_ui.status);
}

SapPostingWindow::~SapPostingWindow()
{
    // The window goes only once a sending has ended (closeEvent); be sure of it.
    disconnect(&m_upload, nullptr, this, nullptr);
    // Since the watcher is disconnected first, uploadFinished can't run on a window that is being
    // destroyed, however the wait ends. With no sending started the wait returns at once.
    m_upload.waitForFinished();
}

void SapPostingWindow::FormActivate()
{
    // Back from the form's own message or look-up: the field being corrected keeps its text.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
        // The mark serves for one activation only. If a message ended 200 ms ago, this activation
        // is skipped; the next one, with no new dialog in between, finds the timer invalid and
        // runs setUp.
        m_ownDialog.invalidate();
        return;
    }
    m_ownDialog.invalidate();
    setUp();
}

void SapPostingWindow::setUp()
{
    const RightsFlags rights = ReadAcessosUtil(
        QStringLiteral("Relatorios"), QStringLiteral("Mapa Integracao c/ Contabilidade"), {QStringLiteral("INSERIR")});
    // Only the exact value "S" shows the two buttons; they are set again at each setUp, so a
    // changed right takes effect then.
    const bool insert = rights.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    m_ui.process->setVisible(insert);
    m_ui.send->setVisible(insert);
    // Without the parameters row of the working year the selection gets no defaults and the focus
    // is not moved.
    if (!yearParametersRow(m_company, session().AnoTrabalho).isValid()) {
        parGerMissing(this);
        return;
    }
    m_ui.selection->setDefaults(session().DataProc.date());
    m_ui.selection->controls().firstDate->setFocus(Qt::OtherFocusReason);
}

void SapPostingWindow::closeEvent(QCloseEvent *e)
{
    // Refusing to close keeps the window there to report the result, and spares the destructor a
    // long wait that would freeze the program.
    if (m_upload.isRunning()) {
        m_ui.status->setText(QStringLiteral("A enviar o ficheiro ... aguarde o fim do envio"));
        e->ignore();
        return;
    }
    m_ui.selection->detach();
    SystemForm::closeEvent(e);
}

void SapPostingWindow::writePostingFile()
{
    const Session &s = session();
    // Done before the check, so the user's saved selection for this program is cleared even when
    // checkForRun refuses the run.
    clearSavedSelection(m_company, s.UtilActual, kProgram);
    if (!m_ui.selection->checkForRun())
        return;
    QString error;
    // The separator is settled before any processing: an error here ends the run with the earlier
    // file still shown and still on offer.
    const QChar separator = sapDecimalSeparator(&error);
    if (!error.isEmpty()) {
        Messages::error(error);
        ownDialogEnded();
        return;
    }

    m_ui.status->setText(QStringLiteral("Processamento em Curso"));
    m_ui.progress->setValue(0);
    m_ui.progress->setVisible(true);
    // The job below blocks this thread, so the status and the gauge are painted only if events are
    // handled here. Clicks and keys are left out, or a second click could start another run inside
    // this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    SapPostingRequest rq;
    rq.user = s.UtilActual;
    rq.selection = m_ui.selection->selection();
    rq.folder = interfacesFolder();
    rq.written = clock ? clock() : QDateTime::currentDateTime();
    rq.decimalSeparator = separator;
    const SapPostingResult res = processSapPosting(m_company, rq, [this](int p) {
        m_ui.progress->setValue(p);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_ui.progress->setVisible(false);
    m_ui.status->clear();
    if (!res.ok()) {
        // The file shown and offered for sending was the previous click's: not this month's.
        lastWritten().clear();
        m_ui.send->setEnabled(false);
        m_ui.fileText->clear();
        m_ui.fileText->setVisible(false);
        Messages::error(res.error);
        ownDialogEnded();
        return;
    }
    lastWritten() = res.path;
    // While another file is being sent the button stays off, and uploadFinished switches it on
    // later. Say A is being sent when B is written: the result is reported for A, and the button
    // then offers B.
    if (!m_upload.isRunning())
        m_ui.send->setEnabled(true);
    m_ui.fileText->setPlainText(res.lines.join(QLatin1Char('\n')));
    m_ui.fileText->setVisible(true);
    Messages::show(QStringLiteral("FICHEIRO -> ") + res.path + QStringLiteral(". GERADO COM SUCESSO"));
    ownDialogEnded();
}

void SapPostingWindow::sendFile()
{
    const QString path = lastWritten();
    if (path.isEmpty() || m_upload.isRunning())
        return;
    // The default sender takes the root folder by value, here on the window's thread, so the
    // worker has no need to ask for it.
    std::function<QString(const QString &)> send = uploader;
    if (!send)
        send = [root = rootFolder()](const QString &file) { return sendSapPostingFile(root, file); };
    // Kept apart from lastWritten(), which a run during the sending may replace or empty, so that
    // the closing message names the file really sent.
    m_sending = path;
    m_ui.send->setEnabled(false);
    m_ui.status->setText(QStringLiteral("A enviar o ficheiro ..."));
    // The worker works on copies of the sender and the path. What it throws becomes the failure
    // text; otherwise result() would raise it again in uploadFinished, on the window's thread.
    m_upload.setFuture(QtConcurrent::run([send, path] {
        try {
            return send(path);
        } catch (const std::exception &e) {
            return QString::fromLocal8Bit(e.what());
        } catch (...) {
            return QStringLiteral("erro desconhecido no envio");
        }
    }));
}

void SapPostingWindow::uploadFinished()
{
    const QString failure = m_upload.result();
    m_ui.status->clear();
    // Judged by the file now on offer, not by the one just sent: a run that failed meanwhile has
    // emptied the path, and then the button stays off. After a failed sending the same file can be
    // tried again.
    m_ui.send->setEnabled(!lastWritten().isEmpty());
    const QString name = QFileInfo(m_sending).fileName();
    if (failure.isEmpty())
        Messages::show(QStringLiteral("Ficheiro ") + name + QStringLiteral(" enviado com sucesso"));
    else
        Messages::error(QStringLiteral("O ficheiro ") + name + QStringLiteral(" não foi enviado: ") + failure);
    ownDialogEnded();
    // Emitted last, when the controls and m_ownDialog are already up to date for whoever listens.
    emit uploadEnded(failure);
}

} // namespace zz::payments
