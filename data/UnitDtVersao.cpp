/*
 * Declares two datasets that read version rows from different databases, with no key columns
 * given.
 */
#include "data/UnitDtVersao.h"

#include "data/DataModules.h"
#include "data/UnitDtDatabase.h"

namespace zz {

TDTVERSAO::TDTVERSAO(TDTDATABASE &dbs, Database &general)
{
    declareDataset(ACTUAL_VERSAO, dbs.SALARIOS.get(), QStringLiteral("ACTUAL_VERSAO"),
                   QStringLiteral("SELECT * FROM ACTUAL_VERSAO WHERE PROGRAMA = 'SALARIOS'"));
    // The dataset's own name differs from the table it reads, ACTUAL_VERSAO.
    declareDataset(ACTUAL_VERSAOSTA, &general, QStringLiteral("ACTUAL_VERSAO"),
                   QStringLiteral("SELECT * FROM ACTUAL_VERSAO WHERE EMPRESA = 9999 AND PROGRAMA = 'SALSTA'"));
}

} // namespace zz
