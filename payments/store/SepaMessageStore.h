#pragma once

// The SEPA payroll message (pain.001.001.02): the transfer list of the selection, rebuilt
// in the same transaction, written as XML in the interfaces folder, numbered per paying
// bank, digested into TRANSF_HASH and booked in TRANSFBNC, all or nothing.
// A plain routine: the transfer window and the benchmark call it.

#include "payments/store/PayListStore.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zz {
class Database;
}

namespace zz::payments {

struct SepaRequest
{
    PayListRequest list;
    QDate dataValor;
    QString util;          // the clerk booked in TRANSFBNC
    QString initiatorId;   // the installation's 11 digits
    QDateTime created;     // CreDtTm
    QString folder;        // the interfaces folder, already mapped onto the root
};

struct SepaResult
{
    QString error;         // the stopping message; empty when the message was saved
    QString fileName;      // PT02_PAYROLL_<estab>_<yyyymmdd>.XML
    QString path;
    int number = 0;        // MsgId
    int transactions = 0;
    QString digest;
    QList<LeftOut> leftOut;
    bool emptyList = false;
    bool ok() const { return error.isEmpty(); }
};

// The interfaces folder ("C:\Velquarisen\Interfaces\" on the root).
QString interfacesFolder();

// The initiating party's identifier: the setting SepaIdentificacao of Definicoes.ini.
// Empty, with the refusal in *error, when missing or not 11 digits.
QString sepaInitiatorId(QString *error);

// The paying bank's identifiers for the message: NIB, IBAN, BIC and BBAN present, the BIC
// of 8 or 11 characters, the IBAN's check digits right. The refusal, or an empty text.
QString checkSepaBank(Database &db, int banco);

// Text cleaning of names and addresses: the table's characters replaced, others kept.
QString strReplace(const QString &text);
// An amount with "." and no trailing zeros: 1250, 987.65, 1234.5.
QString sepaAmount(double value);
// "PT02-<year>-<month>-KTAV <func>" for establishment 1, "-KDUR " for the others.
QString endToEndId(const QString &year, int month, int estabel, int funcNro);

SepaResult writeSepaMessage(Database &db, const SepaRequest &rq, const Progress &progress = {});

} // namespace zz::payments
