#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <vector>

// Work tables that a run empties and rebuilds are keyed by the user (column UTIL), so two
// clerks running the same map at once each keep their own rows.
namespace zz {

class Database;

// A value of a row built without QVariant: null, whole number, double or text (a null
// QString is stored as NULL, as in a QVariant row).
struct WorkValue
{
    enum Kind : quint8 { Null, Int, Real, Text };
    Kind kind = Null;
    int i = 0;
    double d = 0;
    QString text;

    WorkValue() = default;
    WorkValue(int v) : kind(Int), i(v) {}
    WorkValue(double v) : kind(Real), d(v) {}
    WorkValue(QString v) : kind(Text), text(std::move(v)) {}
};

// The rows a run puts in one work table; columns leave UTIL out. A run with many rows gives
// them in `values` instead, row after row in column order: the same stored values without a
// QVariant a cell (written after `rows`).
struct WorkRows
{
    QString table;
    QStringList columns;
    std::vector<QVariantList> rows;
    std::vector<WorkValue> values{};
};

// Replaces the user's rows of every table given by the new ones, all in one transaction
// (or inside the caller's open one): a failure leaves the user's previous rows, and other
// users' rows are never touched. Table and column names are the caller's own constants.
void replaceUserRows(Database &db, const QString &user, const std::vector<WorkRows> &tables);

// How long a second run of the same user waits for the first before it is refused.
inline constexpr std::chrono::milliseconds kUserRowsWait{3000};

// Taken in the transaction that empties and rebuilds the user's rows, before the first of
// them is touched, and held until it ends: a second run of the same user (two windows, two
// workstations) waits for the first to commit, then empties what it wrote; when the first
// still holds it after kUserRowsWait, zz::Error kOperationElsewhere (data/OperationLock.h) and
// the caller's transaction is to be rolled back. On PostgreSQL each DELETE sees only the rows
// committed when it started, so two such runs would otherwise both insert the same keys; on
// SQLite the transaction's write lock already does this, and a call outside a transaction
// does nothing.
void lockUserRows(Database &db, const QString &user);

// The rows added to the user's rows of the table, inside the caller's transaction, by the
// engine's bulk path (values as replaceUserRows takes them); for a run that clears only part
// of the user's rows itself.
void insertUserRows(Database &db, const QString &user, const WorkRows &rows);

// On an older database a work table without UTIL, or keyed without it where its definition
// keys it by UTIL, holds only a past run that no one can read by user any more: it is made
// again from its definition (key and indexes), all in one transaction (or inside the caller's
// open one). A table that already holds each user's rows keeps them; a column of it that its
// definition has since widened from smallint to int is widened.
void ensureUserTables(Database &db, const QStringList &tables);

// ensureUserTables for one table, and an index led by UTIL over the given key columns.
void ensureUserKey(Database &db, const QString &table, const QStringList &keyColumns);

} // namespace zz
