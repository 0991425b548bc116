/*
 * Gives the session start its database login and the datasets it works with. The login is read at
 * once and a failure ends in an exception, while the datasets are only configured and handed over
 * for the caller to open. They are given the address of their Database, which must therefore
 * outlive them.
 */
#include "shell/store/SessionStartStore.h"

#include "data/Database.h"
#include "data/Dataset.h"

namespace zz {

DbCredentials readCompanyCredentials(Database &general, const QString &util, int empNro)
{
    Dataset utilPassword(QStringLiteral("UTILPASSWORD"));
    utilPassword.setDatabase(&general);
    utilPassword.setSql(QStringLiteral("SELECT * FROM UTILPASSWORD WHERE UTIL = :WUtil AND EMPRESA = :WEmpNro"));
    utilPassword.setParam(QStringLiteral("WUtil"), util);
    utilPassword.setParam(QStringLiteral("WEmpNro"), empNro);
    utilPassword.open();
    // A missing row and an empty BDUSERNAME end in the same error. The row test comes first, so
    // the value is read only from a located row.
    if (!utilPassword.locate(QStringLiteral("UTIL;EMPRESA"), {util, empNro})
        || utilPassword.value(QStringLiteral("BDUSERNAME")).toString().isEmpty())
        throw FatalSessionError(kMsgAcessoEmpresa);
    return {utilPassword.value(QStringLiteral("BDUSERNAME")).toString(),
            utilPassword.value(QStringLiteral("BDPASSWORD")).toString()};
}

std::unique_ptr<Dataset> sessionRowDataset(Database &general)
{
    auto ds = std::make_unique<Dataset>(QStringLiteral("PARAMUTIL"));
    ds->setDatabase(&general);
    // The caller must set XCompStr before opening, as the query selects the row by it.
    ds->setSql(QStringLiteral("SELECT * FROM PARAMUTIL WHERE APLICACAO = 'SALARIOS' AND COMP_NAME = :XCompStr"));
    return ds;
}

std::unique_ptr<Dataset> companiesDataset(Database &general)
{
    auto ds = std::make_unique<Dataset>(QStringLiteral("EMPRESAS"));
    ds->setDatabase(&general);
    ds->setSql(QStringLiteral("Select * from EMPRESAS Order By EMPNRO"));
    return ds;
}

std::unique_ptr<Dataset> usersDataset(Database &payroll)
{
    auto ds = std::make_unique<Dataset>(QStringLiteral("UTILIZADORES"));
    ds->setDatabase(&payroll);
    ds->setSql(QStringLiteral("SELECT * FROM UTILIZADORES"));
    // Of the three datasets only this one is given its table and key, because its rows are also
    // written.
    ds->setTable(QStringLiteral("UTILIZADORES"), {QStringLiteral("NRO")});
    return ds;
}

} // namespace zz
