#pragma once

// The rights flags of a program row and the defaults a new row gets.
#include <QStringList>

namespace zz::useradmin {

// The rights flags, in their stored order.
const QStringList &rightsFlags();

// The flags of a row the fill writes, in the stored order: an ordinary user may open,
// insert and print; a supervisor (SUPUTIL "S") everything.
QStringList defaultRights(bool supervisor);

} // namespace zz::useradmin
