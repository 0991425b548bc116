/*
 * Prepares the main window's upgrader for the current session and picks the kind of check from the
 * user's row in UTILIZADORES. checkForUpgrades sets the address, version and wait limit before any
 * check starts, then reads the user's right and shows or hides the button. BotBuscaClick only
 * restarts the background check with the settings left on the upgrader, so it does nothing in a
 * window that has none yet.
 */
#include "shell/ui/UpgradeCheck.h"

#include "data/Dataset.h"
#include "data/Session.h"
#include "data/VersionUpgrade.h"
#include "platform/Settings.h"
#include "platform/Upgrader.h"
#include "shell/core/SessionErrors.h"
#include "shell/ui/MainWindow.h"

#include <QToolButton>

namespace zz {

QString upgradeInfoAddress(const QString &tipoComputador)
{
    return setting(tipoComputador == QLatin1String("S") ? QStringLiteral("ActualizacaoTipoS")
                                                        : QStringLiteral("ActualizacaoOutros"),
                   QString())
        .trimmed();
}

AutoUpgrader &mainUpgrader(MainWindow &window)
{
    auto *u = window.findChild<AutoUpgrader *>(QStringLiteral("AutoUpgraderPro1"), Qt::FindDirectChildrenOnly);
    if (!u) {
        u = new AutoUpgrader(&window);
        // AutoUpgraderPro1EndUpgrade: later setups run silently.
        QObject::connect(u, &AutoUpgrader::EndUpgrade, u,
                         [u] { u->setRestartParameters({QStringLiteral("/VerySilent")}); });
    }
    return *u;
}

void checkForUpgrades(MainWindow &window, Database &company, const QString &paramUtilUser)
{
    Session &s = session();
    AutoUpgrader &upgrader = mainUpgrader(window);
    upgrader.setInfoFileUrl(upgradeInfoAddress(s.TipoComputador));
    upgrader.setVersionNumber(s.VersaoPrograma.isEmpty() ? kVersaoPrograma : s.VersaoPrograma);
    // The check that waits holds the session start: a few seconds at most.
    bool ok = false;
    const int wait = setting(QStringLiteral("ActualizacaoEspera"), QString()).trimmed().toInt(&ok);
    // Text that is no number, zero or a negative value falls back to the default: "15" waits 15,
    // while "0" or "abc" gives kDefaultWaitSeconds.
    upgrader.setWaitLimit(ok && wait > 0 ? wait : AutoUpgrader::kDefaultWaitSeconds);

    Dataset util(QStringLiteral("UTIL"));
    util.setDatabase(&company);
    util.setSql(QStringLiteral("Select NRO,UPGRADE_LICENSE from UTILIZADORES"));
    util.open();
    s.UtilActual = paramUtilUser;
    // When this throws, UtilActual and the upgrader's settings have already changed, but no check
    // has started and the button is untouched.
    if (!util.locate(QStringLiteral("NRO"), s.UtilActual))
        throw FatalSessionError(kMsgUtilizadorInexistenteActualizacao + s.UtilActual);

    QToolButton *busca = window.button(QStringLiteral("BotBusca"));
    // Only an exact "S" gives the background check; a null or any other value takes the waiting
    // branch.
    if (util.value(QStringLiteral("UPGRADE_LICENSE")).toString() == QLatin1String("S")) {
        upgrader.checkInBackground();
        busca->show();
    } else {
        upgrader.checkAndWait();
        busca->hide();
    }
}

void BotBuscaClick(QWidget *mainWindow)
{
    if (auto *u = mainWindow->findChild<AutoUpgrader *>(QStringLiteral("AutoUpgraderPro1"), Qt::FindDirectChildrenOnly))
        u->checkInBackground();
}

} // namespace zz
