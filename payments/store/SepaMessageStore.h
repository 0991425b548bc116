#pragma once

// What the SEPA payroll message reads and books: the paying bank's identifiers, the
// message's number per bank, the transfer list's rows with their employees and banks, the
// addresses of the establishment and the paying bank, and the booking in TRANSFBNC.

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

// The paying bank's identifiers for the message: NIB, IBAN, BIC and BBAN present, the BIC
// of 8 or 11 characters, the IBAN's check digits right. The refusal, or an empty text.
QString checkSepaBank(Database &db, int banco);

// Locks TRANSFBNC for the open transaction and draws the bank's next message number.
int drawSepaNumber(Database &db, int banco);

// A name and address, right-trimmed.
struct SepaAddress
{
    QString nome, morada1, morada2, codPostal, locality;
};

// One transfer of the list with its employee and the employee's bank.
struct SepaLine
{
    int funcNro = 0;
    double valor = 0;
    bool found = false;
    QString nome, contrib, conta;
    SepaAddress address;
    bool bankFound = false;
    QString bic, bankName;
    SepaAddress bankAddress;
};

// The period's transfer list (PAGAMDET, type "T") by employee number; `expected` sizes it.
std::vector<SepaLine> readSepaLines(Database &db, const QString &year, int month, int estabel, int expected);

// The establishment's name and address; empty when it does not exist.
SepaAddress readSepaEstablishment(Database &db, int estabel);

struct SepaDebtorBank
{
    QString iban, bban, bic; // trimmed
    SepaAddress address;
};
// The paying bank; nothing when it does not exist.
std::optional<SepaDebtorBank> readSepaDebtorBank(Database &db, int banco);

// The message's booking: the bank, the processing day and the clerk.
void bookSepaMessage(Database &db, int banco, const QDate &dataProc, const QString &util);

} // namespace zz::payments
