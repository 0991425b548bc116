#pragma once

#include "data/Dataset.h"
#include "data/Session.h"

#include <memory>

namespace zz {

class TDTDATABASE;
class TDTTABELAS;
class TDTVERSAO;
class TDTEMPRESAS;
class TDTFILES;

// Declares one shared dataset: its connection, table, selection with order, the key
// its update statements use (empty: not written) and whether a refused row goes to
// the update-error dialog.
void declareDataset(Dataset &ds, Database *db, const QString &table, const QString &select,
                    const QStringList &updateKey = {}, bool updateErrorDialog = false);

// The five data modules of a session: created in the order TDTDATABASE, TDTTABELAS,
// TDTVERSAO, TDTEMPRESAS (which writes the session row PARAMTMP), TDTFILES, and freed
// in the order TDTTABELAS, TDTVERSAO, TDTEMPRESAS, TDTFILES, TDTDATABASE.
class DataModules
{
public:
    // general: the session's connection to the general database (kept by the main window).
    DataModules(Session &session, Database &general);
    ~DataModules();
    DataModules(const DataModules &) = delete;
    DataModules &operator=(const DataModules &) = delete;

    TDTDATABASE &database() const { return *m_database; }
    TDTTABELAS &tabelas() const { return *m_tabelas; }
    TDTVERSAO &versao() const { return *m_versao; }
    TDTEMPRESAS &empresas() const { return *m_empresas; }
    TDTFILES &files() const { return *m_files; }

    // The modules of the open session, or null.
    static DataModules *current();

private:
    std::unique_ptr<TDTDATABASE> m_database;
    std::unique_ptr<TDTTABELAS> m_tabelas;
    std::unique_ptr<TDTVERSAO> m_versao;
    std::unique_ptr<TDTEMPRESAS> m_empresas;
    std::unique_ptr<TDTFILES> m_files;
};

// The instances forms reach, as the session created them; zz::Error without a session.
TDTDATABASE &DTDATABASE();
TDTTABELAS &DTTABELAS();
TDTVERSAO &DTVERSAO();
TDTEMPRESAS &DTEMPRESAS();
TDTFILES &DTFILES();

} // namespace zz
