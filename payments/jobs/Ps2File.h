#pragma once

// The PS2 bank transfer file: the transfer list of the selection, rebuilt in the same
// transaction, as one header, one detail per employee and one trailer of 80 characters.
// A plain routine: the transfer window and the benchmark call it.

#include "payments/jobs/PayListRun.h"
#include "payments/store/Ps2FileStore.h"

#include <QDate>
#include <QString>

namespace zz {
class Database;
} // namespace zz

namespace zz::payments {

struct Ps2Result
{
    QString error; // the stopping message; empty when the file was written
    QString path;  // the file (PARGER.FICHBANCO mapped onto the root)
    int details = 0;
    qint64 totalCents = 0;
    QList<LeftOut> leftOut;
    bool emptyList = false; // the error is "Não foram encontrados movimentos"
    bool ok() const { return error.isEmpty(); }
};

// Rebuilds the transfer list of rq and writes the file. The file is written beside its
// target and put in place only when whole: any stop keeps the previous file, but for an
// empty list, which leaves the file empty.
Ps2Result writePs2File(Database &db, const PayListRequest &rq, const QDate &dataValor, const Progress &progress = {});

} // namespace zz::payments
