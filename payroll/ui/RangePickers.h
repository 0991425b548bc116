#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace zz {
class Database;
} // namespace zz

namespace zz::payroll {

// The look-ups of the employee and establishment range fields: the chosen key goes into
// the field, a cancel leaves it as it was. `byName` lists the employees by name first.
void pickEmployee(QWidget *owner, Database &company, QLineEdit *field, bool byName, const QString &title);
// True when the clerk chose one (the field then holds it).
bool pickEstablishment(QWidget *owner, Database &company, QLineEdit *field);

// The field's look-up actions (its context menu and keys): Insert looks employees up by
// number, Ctrl+Insert by name; on an establishment field Insert looks establishments up.
void addEmployeeLookups(QWidget *owner, Database &company, QLineEdit *field, const QString &title);
void addEstablishmentLookup(QWidget *owner, Database &company, QLineEdit *field);

} // namespace zz::payroll
