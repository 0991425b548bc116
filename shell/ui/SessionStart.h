#pragma once

#include "shell/store/SessionStartStore.h"

#include <functional>
#include <memory>

namespace zz {

class DataModules;
class Database;
class Dataset;
class MainWindow;

// The session of this computer: the general database connection, the main window's
// session datasets, the data modules. Started on the main window's first activation,
// ended when it closes.
class SessionStart
{
public:
    // Seams for the steps that other parts of the shell bring: the version check of
    // the two databases, the working date set from the session row, the check for a
    // newer program version. Each runs at its place in the start when set.
    struct Hooks
    {
        std::function<void(SessionStart &)> versionCheck;
        std::function<void(SessionStart &)> workingDate;
        std::function<void(SessionStart &)> upgradeCheck;
    };

    // The hooks the program runs with: the version check of the two databases, the
    // working date (Edit_DataChange) and the upgrade check (TesteActualizacoes).
    static Hooks defaultHooks();

    explicit SessionStart(MainWindow &window, Hooks hooks = defaultHooks());
    ~SessionStart();

    // The first activation's steps: credentials, the general database, PARAMUTIL,
    // MudEmpr, working date, upgrade check. False when a fatal error ended it (the
    // message has been shown).
    bool run();
    // FormClose: frees the data modules and disconnects the general database.
    void end();

    // The company session start; throws FatalSessionError.
    void MudEmpr();

    MainWindow &window() const { return m_window; }
    Database &general() const { return *m_general; }
    DataModules *modules() const { return m_modules.get(); }
    Dataset &PARAMUTIL() const { return *m_paramUtil; }
    Dataset &EMPRESAS() const { return *m_empresas; }
    Dataset &UTILIZADORES() const { return *m_utilizadores; }

private:
    void connectGeneral();
    void openParamUtil();

    MainWindow &m_window;
    Hooks m_hooks;
    std::unique_ptr<Database> m_general;
    std::unique_ptr<Dataset> m_paramUtil;
    std::unique_ptr<Dataset> m_empresas;
    std::unique_ptr<Dataset> m_utilizadores;
    std::unique_ptr<DataModules> m_modules;
};

} // namespace zz
