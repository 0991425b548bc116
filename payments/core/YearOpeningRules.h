#pragma once

// The year an opening makes from the working year, and the rows it takes from it: the
// parameters the new year copies or starts empty, its letterhead, its cost centres' columns.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace zz::payments {

// "2024" -> "2025"; empty for a year that is not a number.
QString nextYear(const QString &workingYear);

// A row to write: its columns and values in the same order.
struct RowValues
{
    QStringList columns;
    QVariantList values;
    void add(const QString &c, const QVariant &v)
    {
        columns << c;
        values << v;
    }
};

// The new year's parameters row from the working year's (`parGer`, upper-case columns):
// open month 1, or the month a rewrite finds in `newParGer`; the copied parameters as they
// stand, the year's own ones empty.
RowValues newYearParameters(const QVariantMap &parGer, const QVariantMap &newParGer, const QString &newYear);

// The new year's letterhead: the working year's row under the new year.
RowValues newYearLetterhead(const QVariantMap &letterhead, const QString &newYear);

// The cost centre columns the new year takes from the working year.
const QStringList &costCentreColumns();

} // namespace zz::payments
