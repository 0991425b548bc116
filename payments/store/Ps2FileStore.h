#pragma once

// What the PS2 bank transfer file reads: where it goes, the paying bank, and the transfer
// list's rows with their employees' accounts.

#include <QString>

#include <optional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

// PARGER.FICHBANCO of the year mapped onto the root folder; empty when not set.
QString ps2Path(Database &db, const QString &year);

struct Ps2Bank
{
    QString name;     // trimmed
    QString debitNib; // right-trimmed
};
// The paying bank; nothing when it does not exist.
std::optional<Ps2Bank> readPs2Bank(Database &db, int banco);

struct Ps2Row
{
    int funcNro;
    bool found;    // the employee exists
    QString conta; // right-trimmed
    double valor;
};
// The period's transfer list (PAGAMMAS, type "T") by employee number.
std::vector<Ps2Row> readPs2Rows(Database &db, const QString &year, int month, int estabel);

} // namespace zz::payments
