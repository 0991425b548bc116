#pragma once

#include "legalmaps/core/InsurerFileRules.h"
#include "legalmaps/store/InsurerFileStore.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zz {
class Database;
} // namespace zz

// The insurer remuneration file of a month: for one establishment and its policy, the pay of
// the insured employees by social security regime and nature of remuneration (records R0 to
// R3, 124 characters a line), kept first in the user's rows of MAPASEGR1, MAPASEGR2 and
// MAPASEGR3.
namespace zz::legalmaps {

struct InsurerFileRequest
{
    QString user;
    QString year;          // working year, "2024"
    int month = 0;         // 1..12
    QString establishment; // as typed
    QString companyName;   // EMPRESAS.PATHARQUIVO, or NOME when that is empty
    QString folder;        // where the file goes; empty: the mapped "c:\velquarisen\mapaseg\"
};

struct InsurerFileRun
{
    // Every missing employee, situation, category, profession or transaction once, or the
    // value that does not fit its field: when any is set no file was written and the previous
    // one stands.
    QStringList problems;
    QString path;
    int records = 0; // lines written
    bool written() const { return problems.isEmpty() && !path.isEmpty(); }
};

// Checks the establishment, reads the month's receipts once, rebuilds the user's rows of the
// three tables and writes the file whole, in one transaction with the rows. `progress` gets
// the percentage of receipts read and the number of the employee whose receipt is read.
InsurerFileRun writeInsurerFile(Database &company, const InsurerFileRequest &request,
                                const std::function<void(int percent, int employee)> &progress = {});

} // namespace zz::legalmaps
