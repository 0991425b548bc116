// The establishment and employee range fields of the bank-of-hours windows: two rows of a
// grid with their captions, status-bar hints, look-ups, first values and checks.
#pragma once

#include "employees/store/HoursBankStore.h"

#include <QString>

class QGridLayout;
class QLineEdit;
class QWidget;

namespace zz {

class Database;
class FieldWatch;

namespace employees {

class RangeFields
{
public:
    // The four fields in rows 0 and 1 of `grid`, watched by `watch`.
    RangeFields(QWidget *parent, QGridLayout *grid, FieldWatch *watch);

    QLineEdit *estabel1 = nullptr, *estabel2 = nullptr;
    QLineEdit *codigo1 = nullptr, *codigo2 = nullptr;

    // The status-bar hint of one of the four fields; empty for any other.
    QString hint(const QWidget *field) const;
    // The first values (the establishments' bounds, the employee numbers within them) and
    // the look-ups of the four fields.
    void start(QWidget *form, Database &company, EmployeeRange &range) const;
    void show(const EmployeeRange &range) const;
    // The exit of one of the four fields: false when refused or sent back.
    bool check(QLineEdit *field, EmployeeRange &range) const;

private:
    FieldWatch *m_watch;
};

} // namespace employees
} // namespace zz
