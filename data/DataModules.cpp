/*
 * Creates and frees the five data modules of a session and publishes the set through one
 * file-level pointer. The constructor sets that pointer once every module exists, the free
 * accessor functions go through requireCurrent, which throws while it is null, and the destructor
 * clears it.
 */
#include "data/DataModules.h"

#include "data/UnitDtDatabase.h"
#include "data/UnitDtEmpresas.h"
#include "data/UnitDtFiles.h"
#include "data/UnitDtTabelas.h"
#include "data/UnitDtVersao.h"
#include "data/UpdateErrorPrompt.h"

namespace zz {

namespace {
DataModules *g_current = nullptr;

DataModules &requireCurrent()
{
    if (!g_current)
        throw Error(QStringLiteral("Os módulos de dados da sessão não estão criados."));
    return *g_current;
}
} // namespace

void declareDataset(Dataset &ds, Database *db, const QString &table, const QString &select,
                    const QStringList &updateKey, bool updateErrorDialog)
{
    ds.setDatabase(db);
    ds.setSql(select);
    ds.setTable(table, updateKey);
    if (updateErrorDialog)
        useUpdateErrorDialog(ds);
}

DataModules::DataModules(Session &session, Database &general)
{
    m_database = std::make_unique<TDTDATABASE>(session);
    m_tabelas = std::make_unique<TDTTABELAS>(*m_database);
    m_versao = std::make_unique<TDTVERSAO>(*m_database, general);
    m_empresas = std::make_unique<TDTEMPRESAS>(session, *m_database, general);
    m_files = std::make_unique<TDTFILES>(*m_database);
    g_current = this;
}

DataModules::~DataModules()
{
    // A later DataModules may have taken over the pointer, so it is cleared only if it still
    // refers to this one.
    if (g_current == this)
        g_current = nullptr;
    // The other four were built with a reference to *m_database, so it is freed last.
    m_tabelas.reset();
    m_versao.reset();
    m_empresas.reset();
    m_files.reset();
    m_database.reset();
}

DataModules *DataModules::current() { return g_current; }

TDTDATABASE &DTDATABASE() { return requireCurrent().database(); }
TDTTABELAS &DTTABELAS() { return requireCurrent().tabelas(); }
TDTVERSAO &DTVERSAO() { return requireCurrent().versao(); }
TDTEMPRESAS &DTEMPRESAS() { return requireCurrent().empresas(); }
TDTFILES &DTFILES() { return requireCurrent().files(); }

} // namespace zz
