#include "payments/ui/CashListWindow.h"

namespace zz {

CashListWindow::CashListWindow(Database &company, payments::PayListReport *report, QWidget *owner)
    : PayListWindow(payments::PayType::Cash, company, report, owner)
{
}

} // namespace zz
