// The runs of the monthly receipts of the bank of hours: the generation of one
// receipt per employee and month end with a line per movement, and their
// annulment. Each is one transaction, numbered under the receipts table's write
// lock.
#pragma once

#include "employees/core/HoursReceiptsRules.h"

namespace zz {
class Database;
} // namespace zz

namespace zz::employees {

// GeraRecibos: a receipt per employee of the ranges with movements in the
// month.
HoursGeneration GeraRecibos(Database &company, const HoursReceiptRange &range, const HoursProgress &progress = {});
// AnulaRecibos: deletes the month end's receipts of the ranges with their
// lines; the count.
int AnulaRecibos(Database &company, const HoursReceiptRange &range, const HoursProgress &progress = {});

} // namespace zz::employees
