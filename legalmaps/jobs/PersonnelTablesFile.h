#pragma once

#include "legalmaps/core/PersonnelTablesRules.h"

#include <QString>
#include <QStringList>

namespace zz {
class Database;
} // namespace zz

// The official file of the personnel tables, written from the user's rows of the year.
namespace zz::legalmaps {

struct PersonnelFileRun
{
    // Every problem found, each once; when any, the file was not touched.
    QStringList problems;
    int records = 0;
    // What the user is told of a file written: "Não foram encontrados movimentos" when
    // there were no rows, so that it holds records 00, 20 and 30 only.
    QStringList notices;
    bool complete() const { return problems.isEmpty(); }
};

// Sets the paid hours of the user's rows of the year as the file declares them (160, or 0
// without base pay), checks the whole file and writes it: records 00, 10, then 20 and 30 for
// every establishment, then 40 for every row. A file that cannot be written throws zz::Error
// and keeps the previous one.
PersonnelFileRun writePersonnelTablesFile(Database &company, const QString &user, const QString &year,
                                          const PersonnelContact &contact, const QString &path);

} // namespace zz::legalmaps
