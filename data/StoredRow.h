#pragma once

#include "data/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace zz {

class NativeQuery;

// The row that other rows are written under (a shift, an IRS table, an employee, a user, an
// entry) is no longer stored, or a write meant to change a stored row changed none: a colleague
// deleted or renumbered it meanwhile. Nothing was written; the message names what is gone, `what`
// with its article ("O turno 1", "A tabela de IRS 7"), the words agreeing with it.
class RowGone : public DbError
{
public:
    RowGone(const QString &what, const QString &statement);
};

// `masculine` as it agrees with `what`, which starts with its article: "eliminado" for "O turno 1",
// "eliminada" for "A tabela de IRS 7".
QString agreeingWith(const QString &what, const QString &masculine);

// Inside the caller's transaction, before the rows under it are written: finds the row of `table`
// whose `keys` hold `values` as stored and holds it until the transaction ends, so that a
// colleague's delete or change of its key waits for this write and cannot slip between the check
// and the rows (PostgreSQL: FOR KEY SHARE; SQLite: the database's write lock, taken here, holds
// every other writer off). Throws RowGone naming `what` ("O turno 1") when it is not stored.
void holdStoredRow(Database &db, const QString &table, const QStringList &keys, const QVariantList &values,
                   const QString &what);
// The same, answering whether it is stored (and then held) rather than throwing.
bool storedRowHeld(Database &db, const QString &table, const QStringList &keys, const QVariantList &values);

// The same for many rows at once, for a run that writes under thousands: hands each row of `table`
// that `where` (with `values`) finds to `row`, its `columns` in order, so that the caller tells
// which of the rows it means to write under are still stored, and holds them until the transaction
// ends. On PostgreSQL the whole table is held (SHARE: every colleague's change of it waits for the
// commit), cheaper than a row lock in each of thousands of rows.
void storedRowsHeld(Database &db, const QString &table, const QStringList &columns, const QString &where,
                    const QVariantList &values, const std::function<void(const NativeQuery &)> &row);

// Runs a statement meant to change stored rows (an UPDATE of a row the window shows): one that
// changes none throws RowGone naming `what`, never passes for done. Returns the rows changed.
int execChanging(Database &db, const QString &statement, const QVariantList &values, const QString &what);

} // namespace zz
