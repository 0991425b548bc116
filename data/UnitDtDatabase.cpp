/*
 * Opens up to three connections with the same credentials and closes them in the order they were
 * opened.
 */
#include "data/UnitDtDatabase.h"

namespace zz {

TDTDATABASE::TDTDATABASE(const Session &s)
{
    const QString &user = s.ParamUserEmpr;
    const QString &password = s.ParamPassEmpr.reveal();
    if (!s.BdContab.isEmpty())
        CONTAB = Database::open(s.aliases, s.BdContab, user, password);
    SALARIOS = Database::open(s.aliases, s.BdSalarios, user, password);
    SALSTANDARD = Database::open(s.aliases, kStandardAlias, user, password);
}

TDTDATABASE::~TDTDATABASE()
{
    // Left to the members' own destruction, the order would be reversed.
    CONTAB.reset();
    SALARIOS.reset();
    SALSTANDARD.reset();
}

} // namespace zz
