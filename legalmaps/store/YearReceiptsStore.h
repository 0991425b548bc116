#pragma once

#include "platform/Amount.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

// The year's receipts and their lines as the yearly maps read them: the receipts by one
// ordered query, their lines by another in the same order and the same snapshot, handed over
// a receipt at a time.
namespace zz::legalmaps {

struct YearReceipt
{
    int recnro = 0;
    int estnro = 0;
    int funcnro = 0;
    int month = 0;
    Money::Amount irs = 0;
    Money::Amount irsExtra = 0; // null reads as 0
    Money::Amount caixa = 0;
    Money::Amount sindicato = 0;
    QDate date;
    bool closed = false;
};

struct YearReceiptLine
{
    int trsnro = 0;
    QString tipo;
    QString irsFlag; // the line's copy of the IRS subject flag
    Money::Amount abono = 0;
    Money::Amount desconto = 0;
    Money::Amount exempt = 0; // VALNSUJEITO
    Money::Amount net = 0;    // VALOR_LIQUIDO
};

// Calls visit for each receipt of the year that matches `where` (on RECIBOMAS M, values
// bound in order after the year), ordered by date, establishment, employee, with its lines
// ordered by transaction. visit returning false ends the reading.
void forEachYearReceipt(Database &company, const QString &year, const QString &where, const QVariantList &values,
                        const std::function<bool(const YearReceipt &, const std::vector<YearReceiptLine> &)> &visit,
                        const std::function<void(int percent)> &progress = {});

} // namespace zz::legalmaps
