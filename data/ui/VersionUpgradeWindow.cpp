/*
 * Brings stored data up to the program's version, with a window that shows the progress.
 * runVersionCheck compares the stored version of the standard data, then of the company data, and
 * opens a window for each one that differs. The window starts its cascade from the event loop
 * after it is shown and passes itself as the progress receiver, so the labels change while the
 * cascade runs. The cascade's result decides whether the window closes itself, and runVersionCheck
 * reads that result after exec().
 */
#include "data/ui/VersionUpgradeWindow.h"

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

// Keeps a reference to the upgrade object, which therefore has to outlive the window. The end
// labels are created here but stay hidden until upgradeFinished().
VersionUpgradeWindow::VersionUpgradeWindow(VersionUpgrade &upgrade, Cascade cascade, const QString &previousVersion,
                                           const QString &formCode, const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_upgrade(upgrade)
    , m_cascade(cascade)
    , m_previousVersion(previousVersion)
{
    setObjectName(formCode);
    setWindowTitle(caption);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(175, 202, 228));
    setPalette(pal);
    // Without this, a window embedded as a child would not paint the palette's background colour.
    setAutoFillBackground(true);

    m_previousCaption = new QLabel(QStringLiteral("Versão  Anterior : "), this);
    m_previousCaption->setObjectName(QStringLiteral("LabelAnterior"));
    m_currentVersion = new QLabel(previousVersion, this);
    m_currentVersion->setObjectName(QStringLiteral("Label_ActVersao"));
    m_finishedCaption = new QLabel(QStringLiteral("Actualização da Versão finalizada"), this);
    m_finishedCaption->setObjectName(QStringLiteral("LabelFinalizada"));
    m_successCaption = new QLabel(QStringLiteral("com Sucesso !!! "), this);
    m_successCaption->setObjectName(QStringLiteral("LabelSucesso"));
    m_newVersionCaption = new QLabel(QStringLiteral("Nova Versão :"), this);
    m_newVersionCaption->setObjectName(QStringLiteral("LabelNovaVersao"));
    m_newVersion = new QLabel(this);
    m_newVersion->setObjectName(QStringLiteral("LabelVersao"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(m_previousCaption, 0, 0);
    grid->addWidget(m_currentVersion, 0, 1);
    grid->addWidget(m_finishedCaption, 1, 0, 1, 2);
    grid->addWidget(m_successCaption, 2, 0, 1, 2);
    grid->addWidget(m_newVersionCaption, 3, 0);
    grid->addWidget(m_newVersion, 3, 1);
    setMinimumWidth(360);
    showEndLabels(false);
}

// Switches the four end labels as a group, so the new version never appears without its caption.
void VersionUpgradeWindow::showEndLabels(bool visible)
{
    m_finishedCaption->setVisible(visible);
    m_successCaption->setVisible(visible);
    m_newVersionCaption->setVisible(visible);
    m_newVersion->setVisible(visible);
}

void VersionUpgradeWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window with a parent is left where Qt places it; without one it is centred on the primary
    // screen.
    if (!parentWidget()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // The cascade starts once the window is on screen, once per showing.
    if (!m_started) {
        m_started = true;
        // The zero timer lets this event finish before the cascade occupies the thread. Restoring
        // a minimised window sends another show event, and m_started keeps that from starting a
        // second run.
        QTimer::singleShot(0, this, [this] { runCascade(); });
    }
}

// Runs the whole cascade in one blocking call on the GUI thread. Until it returns, m_result keeps
// its initial Failed, so a window closed before the cascade has run does not count as a success.
void VersionUpgradeWindow::runCascade()
{
    m_previousCaption->setVisible(true);
    m_currentVersion->setVisible(true);
    m_currentVersion->setText(m_previousVersion);
    showEndLabels(false);
    m_result = m_cascade == Cascade::Standard ? m_upgrade.actualizaVersaoStandard(m_previousVersion, this)
                                              : m_upgrade.actualizaVersaoEmpresa(m_previousVersion, this);
    // A failed cascade leaves the window open until the user closes it.
    if (m_result != UpgradeResult::Failed)
        accept();
}

void VersionUpgradeWindow::stepStarted(const QString &version)
{
    m_currentVersion->setText(version);
    // The event loop does not get its turn between two steps, so a scheduled update would wait;
    // repaint() draws the version at once.
    m_currentVersion->repaint();
}

// ActVersao: the previous-version labels give way to the end labels.
void VersionUpgradeWindow::upgradeFinished(const QString &version)
{
    m_previousCaption->setVisible(false);
    m_currentVersion->setVisible(false);
    m_newVersion->setText(version);
    showEndLabels(true);
    repaint();
}

// Fixes the cascade, the form code and the caption; the behaviour is all in the base class.
StandardDataUpgradeWindow::StandardDataUpgradeWindow(VersionUpgrade &upgrade, const QString &previousVersion,
                                                     QWidget *parent)
    : VersionUpgradeWindow(upgrade, Cascade::Standard, previousVersion, QStringLiteral("GERFVERSAO1"),
                           QStringLiteral("Actualização de Versão ... Sqssalstandard"), parent)
{
}

CompanyDataUpgradeWindow::CompanyDataUpgradeWindow(VersionUpgrade &upgrade, const QString &previousVersion,
                                                   QWidget *parent)
    : VersionUpgradeWindow(upgrade, Cascade::Company, previousVersion, QStringLiteral("GERFVERSAO"),
                           QStringLiteral("Actualização de Versão ..."), parent)
{
}

// The two checks have separate try blocks, so an error in the standard data does not stop the
// company check. One VersionUpgrade object serves both. The result tells the cases apart: Failed
// with the shown flag false means the stored version could not be read or the window could not be
// built.
VersionCheckResult runVersionCheck(Database &general, Database &standard, Database &company, int empNroActual,
                                   const QDateTime &dataProc, QWidget *parent)
{
    VersionCheckResult out;
    VersionUpgrade upgrade(general, standard, company, empNroActual, dataProc);

    try {
        out.standardVersion = upgrade.testActualVersaoSta();
        // The test is for any difference, not for an older version. When the two are equal no
        // window is built and the result stays UpToDate.
        if (out.standardVersion != kVersaoStandard) {
            StandardDataUpgradeWindow w(upgrade, out.standardVersion, parent);
            // Set before exec(), so the flag holds even when the showing ends in an error.
            out.standardWindowShown = true;
            w.exec();
            // This is the window's own result(), an UpgradeResult, which hides the integer
            // QDialog::result().
            out.standardResult = w.result();
        }
    } catch (const Error &e) {
        Messages::error(e.message());
        out.standardResult = UpgradeResult::Failed;
    }

    try {
        // Read after the standard cascade has ended, so the company version is the one stored at
        // that moment.
        out.companyVersion = upgrade.testActualVersao();
        if (out.companyVersion != kVersaoPrograma) {
            CompanyDataUpgradeWindow w(upgrade, out.companyVersion, parent);
            out.companyWindowShown = true;
            w.exec();
            out.companyResult = w.result();
        }
    } catch (const Error &e) {
        Messages::error(e.message());
        out.companyResult = UpgradeResult::Failed;
    }
    return out;
}

} // namespace zz
