#pragma once

// The SEPA payroll message (pain.001.001.02): the transfer list of the selection, rebuilt
// in the same transaction, written as XML in the interfaces folder, numbered per paying
// bank, digested into TRANSF_HASH and booked in TRANSFBNC, all or nothing.
// A plain routine: the transfer window and the benchmark call it.

#include "payments/core/SepaText.h"
#include "payments/jobs/PayListRun.h"
#include "payments/store/SepaMessageStore.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

struct SepaRequest
{
    PayListRequest list;
    QDate dataValor;
    QString util;        // the clerk booked in TRANSFBNC
    QString initiatorId; // the installation's 11 digits
    QDateTime created;   // CreDtTm
    QString folder;      // the interfaces folder, already mapped onto the root
};

struct SepaResult
{
    QString error;    // the stopping message; empty when the message was saved
    QString fileName; // PT02_PAYROLL_<estab>_<yyyymmdd>.XML
    QString path;
    int number = 0; // MsgId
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

// Checks the request, then in one transaction draws the number, rebuilds the list, writes
// the message beside its name, books it and puts it in place.
SepaResult writeSepaMessage(Database &db, const SepaRequest &rq, const Progress &progress = {});

} // namespace zz::payments
