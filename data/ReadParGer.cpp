/*
 * Positions a parameters dataset on one year's row; the search result is negated, so true tells a
 * form that nothing was found.
 */
#include "data/ReadParGer.h"

#include "data/DataModules.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "data/UnitDtTabelas.h"

namespace zz {

bool ReadParGer(Dataset &parger, const QString &workingYear)
{
    if (!parger.isOpen())
        parger.open();
    return !parger.locate(QStringLiteral("ANO;REGISTO"), {workingYear, 1});
}

bool ReadParGer() { return ReadParGer(DTTABELAS().PARGER, session().AnoTrabalho); }

} // namespace zz
