#pragma once

// The rows under which the cost-centre runs (the distribution, the cost-centre map) and the
// posting file keep the amounts withheld on a receipt, beside the transactions' own rows.
// Their numbers are the transactions' reserved codes, whose rule and refusal live with the
// transactions (tables/core/ReservedCodes.h).
#include "tables/core/ReservedCodes.h"

namespace zz::reports {

using tables::kTrsIrs;
using tables::kTrsIrsExtra;
using tables::kTrsIrsExtraLiberal;
using tables::kTrsIrsLiberal;
using tables::kTrsUnion;

using tables::isSocialSecurityRow;
using tables::socialSecurityRow;

// Whether a row number is one of the rows above.
inline bool isWithheldRow(qint64 trsnro) { return tables::isReservedCode(trsnro); }

// Why a run will not take a transaction coded on a reserved row; the run writes nothing.
inline QString reservedTransactionRefusal(qint64 trsnro) { return tables::reservedCodeRefusal(trsnro); }

} // namespace zz::reports
