/*
 * Fixes the shared payment list window to cash and adds nothing more.
 */
#include "payments/ui/CashListWindow.h"

namespace zz::payments {

CashListWindow::CashListWindow(Database &company, payments::PayListReport *report, QWidget *owner)
    : PayListWindow(payments::PayType::Cash, company, report, owner)
{
}

} // namespace zz::payments
