// SALF064 "Relação de Transferências Bancárias": the transfer list, its bank's sheet; set-up once per showing.
#pragma once

#include "payments/ui/PayListWindow.h"

namespace zz::payments {

class BankTransferWindow : public PayListWindow
{
    Q_OBJECT
public:
    explicit BankTransferWindow(Database &company, payments::PayListReport *report = nullptr, QWidget *owner = nullptr);
};

} // namespace zz::payments
