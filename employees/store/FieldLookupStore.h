// The field checks' look-up of codes over the shared datasets of the reference tables.
#pragma once

#include "employees/core/FieldChecks.h"

namespace zz {
class TDTTABELAS;
} // namespace zz

namespace zz::employees {

// The look-up over the shared datasets of the reference tables (they must be open; the
// cost centres opened for the working year).
CodeLookup datasetLookup(TDTTABELAS &tabelas);

} // namespace zz::employees
