#pragma once

#include "data/Dataset.h"

namespace zz {

class TDTDATABASE;

// The version rows of the two upgrade cascades (read only).
class TDTVERSAO
{
public:
    TDTVERSAO(TDTDATABASE &db, Database &general);
    TDTVERSAO(const TDTVERSAO &) = delete;
    TDTVERSAO &operator=(const TDTVERSAO &) = delete;

    Dataset ACTUAL_VERSAO{QStringLiteral("ACTUAL_VERSAO")};       // payroll database, PROGRAMA 'SALARIOS'
    Dataset ACTUAL_VERSAOSTA{QStringLiteral("ACTUAL_VERSAOSTA")}; // general database, (9999, 'SALSTA')
};

} // namespace zz
