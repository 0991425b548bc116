#include "shell/jobs/SessionStart.h"

#include "data/DataModules.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/UnitDtDatabase.h"
#include "data/UnitDtEmpresas.h"
#include "data/UnitDtTabelas.h"
#include "platform/Aliases.h"
#include "platform/Credentials.h"
#include "platform/Messages.h"
#include "platform/PasswordHash.h"
#include "platform/Paths.h"
#include "shell/jobs/Rights.h"
#include "shell/jobs/SessionView.h"
#include "shell/store/RightsStore.h"

namespace zz {

SessionStart::SessionStart(SessionView &view, Hooks hooks) : m_view(view), m_hooks(std::move(hooks)) {}

SessionStart::~SessionStart() { end(); }

void SessionStart::connectGeneral()
{
    Session &s = session();
    s.aliases = AliasesFile::load(AliasesFile::defaultPath(rootFolder()));
    const DbCredentials cred = readGeneralCredentials(s.aliases.credentialsLibrary());
    m_general = Database::open(s.aliases, kGeneralAlias, cred.user, cred.password);
}

void SessionStart::openParamUtil()
{
    if (!m_paramUtil)
        m_paramUtil = sessionRowDataset(*m_general);
    m_paramUtil->setParam(QStringLiteral("XCompStr"), session().NomeComputador);
    m_paramUtil->open();
}

bool SessionStart::run()
{
    Session &s = session();
    try {
        connectGeneral();
        openParamUtil();
        s.DataProc = m_paramUtil->value(QStringLiteral("DATA")).toDateTime();
        if (s.DataProc.isValid())
            m_view.setCalendarDate(s.DataProc.date());
        MudEmpr();
        if (m_hooks.workingDate)
            m_hooks.workingDate(*this);
        if (m_hooks.upgradeCheck)
            m_hooks.upgradeCheck(*this);
        m_paramUtil->close();
        return true;
    } catch (const Error &e) {
        // Fatal session errors and a database or set-up error while connecting alike
        // end the program with their message.
        Messages::error(e.message());
        return false;
    } catch (const std::exception &e) {
        Messages::error(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void SessionStart::MudEmpr()
{
    Session &s = session();
    // 1. PARAMUTIL and EMPRESAS.
    openParamUtil();
    if (!m_empresas)
        m_empresas = companiesDataset(*m_general);
    m_empresas->open();

    // 2. The company of the session row (0 when this computer has none).
    const int empNro = m_paramUtil->isEmpty() ? 0 : m_paramUtil->value(QStringLiteral("EMPNRO")).toInt();
    if (!m_empresas->locate(QStringLiteral("EMPNRO"), empNro))
        throw FatalSessionError(kMsgEmpresaInexistente + QString::number(empNro));

    // 3. Session values.
    s.UtilActual = m_paramUtil->value(QStringLiteral("UTIL")).toString();
    s.DataProc = m_paramUtil->value(QStringLiteral("DATA")).toDateTime();
    s.AnoTrabalho = m_paramUtil->value(QStringLiteral("ANO")).toString().left(4);
    s.EmpNroActual = m_empresas->value(QStringLiteral("EMPNRO")).toInt();
    s.EmpNomActual = m_empresas->value(QStringLiteral("NOME")).toString();
    s.BdContab = m_empresas->value(QStringLiteral("BDCONTAB")).toString().trimmed();
    s.BdSalarios = m_empresas->value(QStringLiteral("BDSALARIOS")).toString().trimmed();

    // 4-5. The user's credentials for the company databases.
    const DbCredentials company = readCompanyCredentials(*m_general, s.UtilActual, s.EmpNroActual);
    s.ParamUserEmpr = company.user;
    s.ParamPassEmpr = Secret(company.password);

    // 6.
    if (s.BdSalarios.isEmpty())
        throw FatalSessionError(kMsgSemBdSalarios);

    // 7. The data modules (TDTEMPRESAS writes the session row PARAMTMP).
    m_modules = std::make_unique<DataModules>(s, *m_general);
    m_view.setCompanyName(DTEMPRESAS().PARAMTMP.value(QStringLiteral("EMPNOM")).toString());

    // 8-9. The user and the password typed for this computer's session row, checked
    // against the stored hash.
    m_utilizadores = usersDataset(*DTDATABASE().SALARIOS);
    m_utilizadores->open();
    if (!m_utilizadores->locate(QStringLiteral("NRO"), s.UtilActual))
        throw FatalSessionError(kMsgUtilizadorInexistente + s.UtilActual);
    if (!verifyPassword(m_paramUtil->value(QStringLiteral("PASSWOR")).toString(),
                        m_utilizadores->value(QStringLiteral("PASSWOR")).toString()))
        throw FatalSessionError(kMsgPasswordInvalida);

    // 10. Log flags and indicator.
    s.FlagLogGeral = m_utilizadores->value(QStringLiteral("LOGGERAL")).toString();
    s.FlagConsultaLog = m_utilizadores->value(QStringLiteral("CONSULTALOG")).toString();
    m_view.setPopupLog(s.FlagConsultaLog == QLatin1String("S"));
    m_view.setLogCheck([this] { m_view.showLogIndicator(*m_general, session().EmpNroActual); });
    if (s.FlagConsultaLog == QLatin1String("S"))
        m_view.showLogIndicator(*m_general, s.EmpNroActual);
    m_utilizadores->close();

    // 11. Both databases to the program's versions.
    if (m_hooks.versionCheck)
        m_hooks.versionCheck(*this);

    // 12. Late chapters and programs of the rights catalogue.
    registerLateCatalogue(*DTDATABASE().SALARIOS);

    // 13. Photo and documents folders of the working year.
    Dataset &parger = DTTABELAS().PARGER;
    if (parger.openIfTableExists()) {
        // Without the year's row the folders come from the row the search left current.
        parger.locate(QStringLiteral("ANO;REGISTO"), {s.AnoTrabalho, 1});
        s.PathFoto = parger.value(QStringLiteral("PATHFOTO")).toString();
        s.PathInfFunc = parger.value(QStringLiteral("PATHINFFUNC")).toString();
        parger.close();
    }

    // 14. Commands by the user's rights, read from the rows opened with the session.
    Dataset &rights = DTEMPRESAS().APLICACAODET;
    // The users utility writes one row per company number: where the payroll database
    // holds several, this company's row decides (else another company's row could
    // outvote a revocation), and any row where it has none.
    const int sessionEmpNro = s.EmpNroActual;
    setSessionRightsLookup([&rights, sessionEmpNro](const QString &app, const QString &chapter, const QString &program,
                                                    const QString &util, RightsFlags *row) {
        if (!rights.locate(QStringLiteral("APLICACAO;CAPITULO;PROGRAMA;EMPNRO;UTIL"),
                           {app, chapter, program, sessionEmpNro, util})
            && !rights.locate(QStringLiteral("APLICACAO;CAPITULO;PROGRAMA;UTIL"), {app, chapter, program, util}))
            return false;
        for (const char *flag :
             {"ACEDER", "INSERIR", "ALTERAR", "ELIMINAR", "IMPORTAR", "IMPRIMIR", "ARQUIVAR", "MAIL", "SCANNER"})
            row->insert(QString::fromLatin1(flag), rights.value(QString::fromLatin1(flag)).toString());
        return true;
    });
    m_view.applyRights(readMainWindowRights(sessionRightsLookup()));

    // 15.
    m_view.setUserButton(s.UtilActual);
}

void SessionStart::end()
{
    m_view.setLogCheck({});
    setSessionRightsLookup({});
    m_utilizadores.reset();
    m_empresas.reset();
    m_paramUtil.reset();
    m_modules.reset();
    m_general.reset();
}

} // namespace zz
