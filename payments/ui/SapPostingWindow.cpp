#include "payments/ui/SapPostingWindow.h"

#include "data/Database.h"
#include "data/Session.h"
#include "payments/SapPostingFile.h"
#include "payments/SepaMessage.h"
#include "payments/store/PaymentsWindowsStore.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "reports/ReceiptSelectionPanel.h"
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
    Selection = new reports::ReceiptSelectionPanel(m_company, body());
    outer->addWidget(Selection, 1);
    Selection->dialogEnded = [this] { ownDialogEnded(); };

    MapaCaixaTexto = new QPlainTextEdit(body());
    MapaCaixaTexto->setObjectName(QStringLiteral("MapaCaixaTexto"));
    MapaCaixaTexto->setReadOnly(true);
    MapaCaixaTexto->setLineWrapMode(QPlainTextEdit::NoWrap);
    MapaCaixaTexto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    MapaCaixaTexto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MapaCaixaTexto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MapaCaixaTexto->setVisible(false);
    outer->addWidget(MapaCaixaTexto, 1);

    Gauge = addRedGauge(body(), outer, QStringLiteral("Gauge"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitPreview = namedButton(body(), QStringLiteral("&Processar"), QStringLiteral("BitPreview"),
                             QStringLiteral("Processar ficheiro"));
    BitFtp = namedButton(body(), QStringLiteral("Enviar Ficheiro"), QStringLiteral("BitFtp"),
                         QStringLiteral("Enviar Ficheiro"));
    BitTerminar =
        namedButton(body(), QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), QStringLiteral("Terminar"));
    BitPreview->setVisible(false);
    BitFtp->setVisible(false);
    BitFtp->setEnabled(!lastWritten().isEmpty());
    buttons->addWidget(BitPreview);
    buttons->addWidget(BitFtp);
    buttons->addWidget(BitTerminar);
    outer->addLayout(buttons);
    connect(BitPreview, &QPushButton::clicked, this, &SapPostingWindow::BitPreviewClick);
    connect(BitFtp, &QPushButton::clicked, this, &SapPostingWindow::BitFtpClick);
    connect(BitTerminar, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_upload, &QFutureWatcher<QString>::finished, this, &SapPostingWindow::uploadFinished);

    StatusPanel0 = addStatusPanel();
    Selection->setHintLabel(StatusPanel0);
}

SapPostingWindow::~SapPostingWindow()
{
    // The window goes only once a sending has ended (closeEvent); be sure of it.
    disconnect(&m_upload, nullptr, this, nullptr);
    m_upload.waitForFinished();
}

void SapPostingWindow::FormActivate()
{
    // Back from the form's own message or look-up: the field being corrected keeps its text.
    if (m_ownDialog.isValid() && m_ownDialog.elapsed() < 1000) {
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
    const bool insert = rights.value(QStringLiteral("INSERIR")) == QLatin1String("S");
    BitPreview->setVisible(insert);
    BitFtp->setVisible(insert);
    if (!yearParametersRow(m_company, session().AnoTrabalho).isValid()) {
        parGerMissing(this);
        return;
    }
    Selection->setDefaults(session().DataProc.date());
    Selection->Edit_DataProc1->setFocus(Qt::OtherFocusReason);
}

void SapPostingWindow::closeEvent(QCloseEvent *e)
{
    if (m_upload.isRunning()) {
        StatusPanel0->setText(QStringLiteral("A enviar o ficheiro ... aguarde o fim do envio"));
        e->ignore();
        return;
    }
    Selection->detach();
    SystemForm::closeEvent(e);
}

void SapPostingWindow::BitPreviewClick()
{
    const Session &s = session();
    clearSavedSelection(m_company, s.UtilActual, kProgram);
    if (!Selection->checkForRun())
        return;
    QString error;
    const QChar separator = sapDecimalSeparator(&error);
    if (!error.isEmpty()) {
        Messages::error(error);
        ownDialogEnded();
        return;
    }

    StatusPanel0->setText(QStringLiteral("Processamento em Curso"));
    Gauge->setValue(0);
    Gauge->setVisible(true);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    SapPostingRequest rq;
    rq.user = s.UtilActual;
    rq.selection = Selection->selection();
    rq.folder = interfacesFolder();
    rq.written = clock ? clock() : QDateTime::currentDateTime();
    rq.decimalSeparator = separator;
    const SapPostingResult res = processSapPosting(m_company, rq, [this](int p) {
        Gauge->setValue(p);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    Gauge->setVisible(false);
    StatusPanel0->clear();
    if (!res.ok()) {
        Messages::error(res.error);
        ownDialogEnded();
        return;
    }
    lastWritten() = res.path;
    if (!m_upload.isRunning())
        BitFtp->setEnabled(true);
    MapaCaixaTexto->setPlainText(res.lines.join(QLatin1Char('\n')));
    MapaCaixaTexto->setVisible(true);
    Messages::show(QStringLiteral("FICHEIRO -> ") + res.path + QStringLiteral(". GERADO COM SUCESSO"));
    ownDialogEnded();
}

void SapPostingWindow::BitFtpClick()
{
    const QString path = lastWritten();
    if (path.isEmpty() || m_upload.isRunning())
        return;
    std::function<QString(const QString &)> send = uploader;
    if (!send)
        send = [root = rootFolder()](const QString &file) { return sendSapPostingFile(root, file); };
    m_sending = path;
    BitFtp->setEnabled(false);
    StatusPanel0->setText(QStringLiteral("A enviar o ficheiro ..."));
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
    StatusPanel0->clear();
    BitFtp->setEnabled(!lastWritten().isEmpty());
    const QString name = QFileInfo(m_sending).fileName();
    if (failure.isEmpty())
        Messages::show(QStringLiteral("Ficheiro ") + name + QStringLiteral(" enviado com sucesso"));
    else
        Messages::error(QStringLiteral("O ficheiro ") + name + QStringLiteral(" não foi enviado: ") + failure);
    ownDialogEnded();
    emit uploadEnded(failure);
}

} // namespace zz::payments
