/*
 * Fixes the shared pay list form to the cash type.
 */
#include "payments/SALP063.h"

namespace zz {

TSALF063::TSALF063(Database &company, payments::PayListReport *report, QWidget *owner)
    : PayListForm(payments::PayType::Cash, company, report, owner)
{
}

} // namespace zz
