#pragma once

#include "data/Database.h"
#include "data/Session.h"

#include <memory>

namespace zz {

// The company-side connections of the session: the payroll database (SALARIOS), the
// standard data shared by all companies (SALSTANDARD) and, when the company has one,
// its accounting database (CONTAB, read only), all with the session's per-user
// credentials. Freed, they disconnect.
class TDTDATABASE
{
public:
    explicit TDTDATABASE(const Session &session); // connects CONTAB (when named), SALARIOS, SALSTANDARD
    ~TDTDATABASE();                               // disconnects CONTAB, SALARIOS, SALSTANDARD
    TDTDATABASE(const TDTDATABASE &) = delete;
    TDTDATABASE &operator=(const TDTDATABASE &) = delete;

    std::unique_ptr<Database> CONTAB; // null when the company has no accounting database
    std::unique_ptr<Database> SALARIOS;
    std::unique_ptr<Database> SALSTANDARD;
};

} // namespace zz
