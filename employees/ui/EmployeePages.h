// The pages of the employee register that other parts of the subsystem bring (monthly
// situation, fixed transactions, subsidy plan, history, training). The register builds the
// four pages of the record itself and asks this registry for the others; a page nobody
// registered stays disabled.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace zz::employees {

class EmployeeRegisterWindow;

class EmployeePage
{
public:
    virtual ~EmployeePage() = default;
    // The page's contents (owned by the register's notebook once handed over).
    virtual QWidget *widget() = 0;
    // The page became the notebook's current page.
    virtual void shown() {}
    // The register stands on another employee (or the same one, read again).
    virtual void recordChanged() {}
    // The register read the user's rights again (EmployeeRegisterWindow::rights()).
    virtual void rightsChanged() {}
    // The register closes: what was typed into the page and never left is saved as leaving
    // it would. False when the page refused a value: it said why and the focus is back on it.
    virtual bool saveTyped() { return true; }
    // The clerk leaves without what the page refused: none of it is tried again.
    virtual void dropTyped() {}
};

struct EmployeePageEntry
{
    // Writes rows under the employee's key: stays closed while a new employee is being
    // created, until he is saved.
    bool writesUnderKey = true;
    std::function<std::unique_ptr<EmployeePage>(EmployeeRegisterWindow &form)> create;
};

// The titles of the pages after the four of the record, in the notebook's order.
const QStringList &employeePageTitles();
// Registers (or replaces) the page of a title; false for a title the notebook has not.
bool registerEmployeePage(const QString &title, EmployeePageEntry entry);
void unregisterEmployeePage(const QString &title);
const EmployeePageEntry *employeePage(const QString &title);

} // namespace zz::employees
