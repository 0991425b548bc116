#pragma once

// The transfer sheet for the bank: exactly what the transfer list pays, in account order.

#include "payments/core/PayListRules.h"
#include "payments/store/PayListStore.h"
#include "platform/report/RowSource.h"

#include <QList>
#include <QString>

#include <memory>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

// "Conta nr.", "Valor", "Observações" ("2024/Mar"). Runs the list's checks; on a stop the
// error is set and no rows come back.
struct TransferSheet
{
    QString error;
    QList<LeftOut> leftOut;
    std::unique_ptr<report::VectorRowSource> rows; // BANCOCONTA, VALLIQUIDO, OBSERV
};
TransferSheet transferSheet(Database &db, const PayListRequest &rq);

} // namespace zz::payments
