// SALF063 "Relação de Pagamentos em Dinheiro": the cash list; set-up at every activation.
#pragma once

#include "payments/ui/PayListWindow.h"

namespace zz::payments {

class CashListWindow : public PayListWindow
{
    Q_OBJECT
public:
    explicit CashListWindow(Database &company, payments::PayListReport *report = nullptr, QWidget *owner = nullptr);
};

} // namespace zz::payments
