/*
 * Fixes the shared payment list window to bank transfers and adds nothing more.
 */
#include "payments/ui/BankTransferWindow.h"

namespace zz::payments {

BankTransferWindow::BankTransferWindow(Database &company, payments::PayListReport *report, QWidget *owner)
    : PayListWindow(payments::PayType::Transfer, company, report, owner)
{
}

} // namespace zz::payments
