#pragma once

// The range look-ups live on the shared range panel; these names stay only for the
// windows outside payroll that still call them, until they move onto the panel.

#include "shell/ui/RangePanel.h"

namespace zz::payroll {

inline void pickEmployee(QWidget *owner, Database &company, QLineEdit *field, bool byName, const QString &title)
{
    RangePanel::pickEmployee(owner, company, field, byName, title);
}
inline bool pickEstablishment(QWidget *owner, Database &company, QLineEdit *field)
{
    return RangePanel::pickEstablishment(owner, company, field);
}
inline void addEmployeeLookups(QWidget *owner, Database &company, QLineEdit *field, const QString &title)
{
    RangePanel::addEmployeeLookups(owner, company, field, title);
}
inline void addEstablishmentLookup(QWidget *owner, Database &company, QLineEdit *field)
{
    RangePanel::addEstablishmentLookup(owner, company, field);
}

} // namespace zz::payroll
