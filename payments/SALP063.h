#pragma once

#include "payments/PayListForm.h"

namespace zz {

// "Relação de Pagamentos em Dinheiro": the cash list; set-up at every activation.
class TSALF063 : public PayListForm
{
    Q_OBJECT
public:
    explicit TSALF063(Database &company, payments::PayListReport *report = nullptr, QWidget *owner = nullptr);
};

} // namespace zz
