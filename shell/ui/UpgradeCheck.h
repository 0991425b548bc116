#pragma once

#include <QString>

class QWidget;

namespace zz {

class AutoUpgrader;
class Database;
class MainWindow;

inline const QString kMsgUtilizadorInexistenteActualizacao =
    QStringLiteral("Utilizador Inexistente (Teste Actualização) : ");

// The information-file address for this computer's type: setting "ActualizacaoTipoS"
// for type "S", "ActualizacaoOutros" for any other.
QString upgradeInfoAddress(const QString &tipoComputador);

// The main window's upgrader (made on first use).
AutoUpgrader &mainUpgrader(MainWindow &window);

// checkForUpgrades: points the upgrader at this computer's information file; the
// session's user (UtilActual := `paramUtilUser`) with the right to run updates gets the
// background check and the button "Actualizar", any other user the check that waits and
// offers nothing, and no button. A user who is not in UTILIZADORES ends the session
// (FatalSessionError).
void checkForUpgrades(MainWindow &window, Database &company, const QString &paramUtilUser);

// BotBuscaClick: starts the background check again.
void BotBuscaClick(QWidget *mainWindow);

} // namespace zz
