/*
 * Checks the stored versions of the standard and company data at session start and, where one
 * differs from the program's, runs its upgrade cascade inside a modal window. runVersionCheck()
 * makes one VersionUpgrade that both windows use by reference, so it has to outlive them. Showing
 * a window queues formActivate(), which hands the window itself to the cascade as the progress
 * receiver; stepStarted() and upgradeFinished() then change the labels while formActivate() is
 * still waiting for the result. That result decides whether the window closes by itself, and is
 * read once exec() returns.
 */
#include "data/ui/GerFVersao.h"

#include "data/Database.h"
#include "platform/Error.h"
#include "platform/Messages.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace zz {

VersionWindow::VersionWindow(VersionUpgrade &upgrade, Cascade cascade, const QString &versaoActual,
                             const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_upgrade(upgrade)
    , m_cascade(cascade)
    , m_versaoActual(versaoActual)
{
    setWindowTitle(caption);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(175, 202, 228));
    setPalette(pal);
    setAutoFillBackground(true);

    m_labelAnterior = new QLabel(QStringLiteral("Versão  Anterior : "), this);
    m_labelAnterior->setObjectName(QStringLiteral("LabelAnterior"));
    m_labelActVersao = new QLabel(versaoActual, this);
    m_labelActVersao->setObjectName(QStringLiteral("Label_ActVersao"));
    m_labelFinalizada = new QLabel(QStringLiteral("Actualização da Versão finalizada"), this);
    m_labelFinalizada->setObjectName(QStringLiteral("LabelFinalizada"));
    m_labelSucesso = new QLabel(QStringLiteral("com Sucesso !!! "), this);
    m_labelSucesso->setObjectName(QStringLiteral("LabelSucesso"));
    m_labelNovaVersao = new QLabel(QStringLiteral("Nova Versão :"), this);
    m_labelNovaVersao->setObjectName(QStringLiteral("LabelNovaVersao"));
    m_labelVersao = new QLabel(this);
    m_labelVersao->setObjectName(QStringLiteral("LabelVersao"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_labelAnterior, 0, 0);
    grid->addWidget(m_labelActVersao, 0, 1);
    grid->addWidget(m_labelFinalizada, 1, 0, 1, 2);
    grid->addWidget(m_labelSucesso, 2, 0, 1, 2);
    grid->addWidget(m_labelNovaVersao, 3, 0);
    grid->addWidget(m_labelVersao, 3, 1);
    setMinimumWidth(360);
    // The end labels already sit in the grid but stay hidden until upgradeFinished() has a new
    // version to put in the last one.
    showEndLabels(false);
}

void VersionWindow::showEndLabels(bool visible)
{
    m_labelFinalizada->setVisible(visible);
    m_labelSucesso->setVisible(visible);
    m_labelNovaVersao->setVisible(visible);
    m_labelVersao->setVisible(visible);
}

void VersionWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!parentWidget()) {
        // Without a parent the window is centred by hand on the area the task bar leaves free.
        // With that area at 1920x1040 from (0,0) its centre is (959,519); a 360x200 window has its
        // own centre at (179,99), so it moves to (780,420).
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // The cascade starts once the window is on screen, once per showing.
    if (!m_started) {
        // Not reset anywhere, so hiding and showing the same object does not run the cascade a
        // second time.
        m_started = true;
        // The zero timer fires inside exec()'s event loop, so the accept() at the end of
        // formActivate() has a running loop to end. With `this` as context, the call is dropped if
        // the window is destroyed first.
        QTimer::singleShot(0, this, [this] { formActivate(); });
    }
}

void VersionWindow::formActivate()
{
    m_labelAnterior->setVisible(true);
    m_labelActVersao->setVisible(true);
    m_labelActVersao->setText(m_versaoActual);
    showEndLabels(false);
    // Runs the whole cascade before returning; `this` receives the progress calls.
    m_result = m_cascade == Cascade::Standard ? m_upgrade.actualizaVersaoStandard(m_versaoActual, this)
                                              : m_upgrade.actualizaVersaoEmpresa(m_versaoActual, this);
    // A failed cascade leaves the window open until the user closes it.
    if (m_result != UpgradeResult::Failed)
        accept();
}

void VersionWindow::stepStarted(const QString &version)
{
    m_labelActVersao->setText(version);
    // Draws the label at once instead of waiting for control to return to the event loop, so the
    // version is seen while its step runs.
    m_labelActVersao->repaint();
}

// ActVersao: the previous-version labels give way to the end labels.
void VersionWindow::upgradeFinished(const QString &version)
{
    m_labelAnterior->setVisible(false);
    m_labelActVersao->setVisible(false);
    m_labelVersao->setText(version);
    showEndLabels(true);
    repaint();
}

TGERFVERSAO1::TGERFVERSAO1(VersionUpgrade &upgrade, const QString &versaoActual, QWidget *parent)
    : VersionWindow(upgrade, Cascade::Standard, versaoActual,
                    QStringLiteral("Actualização de Versão ... Sqssalstandard"), parent)
{
}

// Differs from TGERFVERSAO1 only in caption and cascade: Cascade::Company sends formActivate() to
// actualizaVersaoEmpresa().
TGERFVERSAO::TGERFVERSAO(VersionUpgrade &upgrade, const QString &versaoActual, QWidget *parent)
    : VersionWindow(upgrade, Cascade::Company, versaoActual, QStringLiteral("Actualização de Versão ..."), parent)
{
}

VersionCheckResult runVersionCheck(Database &general, Database &standard, Database &company, int empNroActual,
                                   const QDateTime &dataProc, QWidget *parent)
{
    VersionCheckResult out;
    VersionUpgrade upgrade(general, standard, company, empNroActual, dataProc);

    // Each check has a try block of its own, so an error in the standard data does not keep the
    // company data from being checked.
    try {
        out.standardVersion = upgrade.testActualVersaoSta();
        // Compares for difference, not order: a stored version later than the program's raises the
        // window too. When they are equal the result keeps its UpToDate default.
        if (out.standardVersion != kVersaoStandard) {
            TGERFVERSAO1 w(upgrade, out.standardVersion, parent);
            out.standardWindowShown = true;
            w.exec();
            // This is VersionWindow::result(), which hides QDialog::result() and gives the
            // cascade's outcome, not the dialog code.
            out.standardResult = w.result();
        }
    } catch (const Error &e) {
        Messages::error(e.message());
        out.standardResult = UpgradeResult::Failed;
    }

    try {
        out.companyVersion = upgrade.testActualVersao();
        if (out.companyVersion != kVersaoPrograma) {
            TGERFVERSAO w(upgrade, out.companyVersion, parent);
            out.companyWindowShown = true;
            w.exec();
            out.companyResult = w.result();
        }
    } catch (const Error &e) {
        Messages::error(e.message());
        // If reading the version itself threw, companyVersion stays empty and companyWindowShown
        // false, with only this result telling of the failure.
        out.companyResult = UpgradeResult::Failed;
    }
    return out;
}

} // namespace zz
