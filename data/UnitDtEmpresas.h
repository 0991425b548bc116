#pragma once

#include "data/Dataset.h"
#include "data/Session.h"

namespace zz {

class TDTDATABASE;

// The session row PARAMTMP, the rights catalogue and rights, and the change log.
class TDTEMPRESAS
{
public:
    // Opens PARAMTMP (showing its modified, inserted and unchanged rows), APLICACAOCAP,
    // APLICACAOMST and APLICACAODET, then writes the session row.
    TDTEMPRESAS(const Session &session, TDTDATABASE &db, Database &general);
    ~TDTEMPRESAS();
    TDTEMPRESAS(const TDTEMPRESAS &) = delete;
    TDTEMPRESAS &operator=(const TDTEMPRESAS &) = delete;

    // The row (UtilActual, AplicacaoActual) of PARAMTMP: company, working date, time of
    // day, year, month and day of the session start; inserted or updated, then applied.
    void WriteParam();

    Dataset PARAMTMP{QStringLiteral("PARAMTMP")};
    Dataset APLICACAOCAP{QStringLiteral("APLICACAOCAP")};
    Dataset APLICACAOMST{QStringLiteral("APLICACAOMST")};
    Dataset APLICACAODET{QStringLiteral("APLICACAODET")};
    Dataset LOGGERAL{QStringLiteral("LOGGERAL")}; // general database

private:
    const Session &m_session;
};

} // namespace zz
