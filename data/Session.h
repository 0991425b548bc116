#pragma once

#include "platform/Aliases.h"

#include <QDateTime>
#include <QString>

namespace zz {

// A secret kept apart from the values around it: it has no text form for logs or
// debug output, and is read only where it is handed to a connection.
class Secret
{
public:
    Secret() = default;
    explicit Secret(const QString &value) : m_value(value) {}

    const QString &reveal() const { return m_value; }
    bool isEmpty() const { return m_value.isEmpty(); }

private:
    QString m_value;
};

// The values of the working session: one set per program run, filled by the session
// start and read by every form, data module and routine.
struct Session
{
    QString UtilActual;      // current user, UTILIZADORES.NRO and the UTIL of per-user rows
    QString AplicacaoActual; // "LUMARVIA": APLICACAO of the rights tables and of PARAMTMP
    int EmpNroActual = 0;
    QString EmpNomActual;
    QString AnoTrabalho;        // working year, 4 characters: the :WAno of most queries
    QDateTime DataProc;         // working (processing) date
    QString CapituloActual;     // rights chapter of the last rights look-up
    QString TextoAssinatura;    // status-bar signature of every form
    QString TextoRodape;        // report footer
    QString BdContab;           // alias of the company's accounting database; may be empty
    QString BdSalarios;         // alias of the company's payroll database
    QString ParamUserEmpr;      // database user of the company-side connections
    Secret ParamPassEmpr;       // its password
    QString FlagLogGeral;       // "S": critical employee changes are logged for this user
    QString FlagConsultaLog;    // "S": the user sees the change-log indicator
    QString PathFoto;           // employee photos folder
    QString PathInfFunc;        // employee documents folder
    QString NomeComputador;     // at most 30 characters: PARAMUTIL.COMP_NAME
    QString TipoComputador;     // 1 character
    QString VersaoStandard;     // standard-data version the program needs
    QString VersaoPrograma;     // payroll version the program needs
    QString VersaoActual;       // stored version being raised
    bool ListagemExcel = false; // employee listings: export, without page furniture
    int ImprimeFotografia = 0;  // 1: the receipts print the employee photo (set by the receipt consult)

    AliasesFile aliases; // where every database alias lives
};

// The program's one session.
Session &session();

} // namespace zz
