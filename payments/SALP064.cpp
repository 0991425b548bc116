/*
 * Fixes the shared pay list form to the transfer type.
 */
#include "payments/SALP064.h"

namespace zz {

TSALF064::TSALF064(Database &company, payments::PayListReport *report, QWidget *owner)
    : PayListForm(payments::PayType::Transfer, company, report, owner)
{
}

} // namespace zz
