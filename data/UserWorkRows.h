#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <vector>

// Work tables that a run empties and rebuilds are keyed by the user (column UTIL), so two
// clerks running the same map at once each keep their own rows.
namespace zz {

class Database;

// The rows a run puts in one work table; columns leave UTIL out.
struct WorkRows
{
    QString table;
    QStringList columns;
    std::vector<QVariantList> rows;
};

// Replaces the user's rows of every table given by the new ones, all in one transaction
// (or inside the caller's open one): a failure leaves the user's previous rows, and other
// users' rows are never touched. Table and column names are the caller's own constants.
void replaceUserRows(Database &db, const QString &user, const std::vector<WorkRows> &tables);

// An older database's work table gets its UTIL column (rows without a user are dropped: no
// one can read them any more) and an index led by UTIL over the given key columns. Does
// nothing when the table has them.
void ensureUserKey(Database &db, const QString &table, const QStringList &keyColumns);

} // namespace zz
