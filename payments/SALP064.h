#pragma once

#include "payments/PayListForm.h"

namespace zz {

// "Relação de Transferências Bancárias": the transfer list, its bank's sheet; set-up once
// per showing.
class TSALF064 : public PayListForm
{
    Q_OBJECT
public:
    explicit TSALF064(Database &company, payments::PayListReport *report = nullptr, QWidget *owner = nullptr);
};

} // namespace zz
