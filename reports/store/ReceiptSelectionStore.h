#pragma once

#include "reports/core/ReceiptSelectionRules.h"
#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

namespace zz {
class Database;
} // namespace zz

// The closed receipts of one establishment over processing dates inside one month, as the
// management reports and the accounting interfaces take them, and the checks of the fields
// that choose them.
namespace zz::reports {

// The establishment field: a whole number of an existing establishment. `code` gets the
// number when given and accepted.
QString checkEstablishment(Database &company, const QString &text, int *code = nullptr);
// All three, in the order a command repeats them.
QString checkSelection(Database &company, const ReceiptSelection &selection);

// The WHERE of the receipts (alias M for RECIBOMAS) and its named parameters (:WAno,
// :WData1, :WData2 the day after the end date, :WEstabel); closed receipts of the class.
struct ReceiptFilter
{
    QString where;
    QVariantMap params;
};
ReceiptFilter receiptFilter(const ReceiptSelection &selection);

// The receipts of the selection with the given columns of RECIBOMAS M, ordered by date,
// establishment and employee.
QSqlQuery selectReceipts(Database &company, const ReceiptSelection &selection, const QString &columns);
int countReceipts(Database &company, const ReceiptSelection &selection);

} // namespace zz::reports
