#pragma once

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zz {
class Database;
} // namespace zz

// The reference tables' lookups the windows and reports run.
namespace zz::tables {

// The locality (CODPOSTAL.DESIGNACAO) of a postal code; empty when there is none.
QString postalCodeName(Database &standard, const QString &code);

// The working year's cost centres as (name, code) rows, ordered by name.
QList<QStringList> costCentresByName(Database &payroll, const QVariant &year);

// The DESIGNACAO of a code in a coded table (SECTORES, DEPART); empty when there is none.
// The table name is the caller's constant, never typed text.
QString designationOf(Database &payroll, const char *table, int code);

// A member's fixed rows under each code, in code order.
QSqlQuery detailRowsByCode(Database &db, const QString &table);

// Refreshes the short names of the company's fixed transactions from TRANS in one
// statement; rows whose transaction no longer exists keep theirs. Returns the rows set.
int refreshFixedShortNames(Database &company);

} // namespace zz::tables
