#pragma once

#include "shell/store/SessionStartStore.h"

#include <functional>
#include <memory>

namespace zz {

class DataModules;
class Database;
class Dataset;
class SessionView;

// The session of this computer: the general database connection, the session
// datasets, the data modules, shown on a SessionView (the main window). Started on
// the main window's first activation, ended when it closes.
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

    // The program's hooks come from the shell's windows (defaultSessionHooks); none
    // set runs none of the three.
    SessionStart(SessionView &view, Hooks hooks);
    ~SessionStart();

    // The first activation's steps: credentials, the general database, PARAMUTIL,
    // MudEmpr, working date, upgrade check. False when a fatal error ended it (the
    // message has been shown).
    bool run();
    // FormClose: frees the data modules and disconnects the general database.
    void end();

    // The company session start; throws FatalSessionError.
    void MudEmpr();

    SessionView &view() const { return m_view; }
    Database &general() const { return *m_general; }
    DataModules *modules() const { return m_modules.get(); }
    Dataset &PARAMUTIL() const { return *m_paramUtil; }
    Dataset &EMPRESAS() const { return *m_empresas; }
    Dataset &UTILIZADORES() const { return *m_utilizadores; }

private:
    void connectGeneral();
    void openParamUtil();

    SessionView &m_view;
    Hooks m_hooks;
    std::unique_ptr<Database> m_general;
    std::unique_ptr<Dataset> m_paramUtil;
    std::unique_ptr<Dataset> m_empresas;
    std::unique_ptr<Dataset> m_utilizadores;
    std::unique_ptr<DataModules> m_modules;
};

} // namespace zz
