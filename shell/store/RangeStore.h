#pragma once

// The statements behind the establishment and employee range fields: their first values
// and the rows of their look-ups.

#include <QList>
#include <QStringList>

namespace zz {

class Database;

namespace range {

// (A namespace of their own: the subsystems' stores have functions of these names.)

// A lowest and highest number; found is false when there is none.
struct Bounds
{
    int first = 0;
    int last = 0;
    bool found = false;
};

// The lowest and highest establishment number.
Bounds establishmentBounds(Database &company);
// The numbers of the first and last employee of the establishments in establishment-then-
// number order.
Bounds employeeBounds(Database &company, int estabelFrom, int estabelTo);
// The lowest and highest employee number within the establishments (0 when there is none).
Bounds employeeNumberBounds(Database &company, int estabelFrom, int estabelTo);

// The rows of the look-up dialogs: employees (establishment, number, name, remuneration
// type; by name: name first) and establishments (number, name).
QList<QStringList> employeeLookupRows(Database &company, bool byName);
QList<QStringList> establishmentLookupRows(Database &company);

} // namespace range
} // namespace zz
