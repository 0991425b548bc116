/*
 * Keeps a process-wide map from page title to page factory, taking only titles from its fixed list
 * and only entries whose factory is callable.
 */
#include "employees/ui/EmployeePages.h"

#include <map>

namespace zz::employees {

namespace {
// Built on first use, so a registration made during another file's static initialisation still
// finds the map ready.
std::map<QString, EmployeePageEntry> &pages()
{
    static std::map<QString, EmployeePageEntry> p;
    return p;
}
} // namespace

const QStringList &employeePageTitles()
{
    static const QStringList t{QStringLiteral("Sit.Empresa"), QStringLiteral("Transc.Autom."),
                               QStringLiteral("Férias e Natal"), QStringLiteral("Histórico"),
                               QStringLiteral("Ações Formação")};
    return t;
}

bool registerEmployeePage(const QString &title, EmployeePageEntry entry)
{
    if (!employeePageTitles().contains(title) || !entry.create)
        return false;
    pages()[title] = std::move(entry);
    return true;
}

void unregisterEmployeePage(const QString &title) { pages().erase(title); }

const EmployeePageEntry *employeePage(const QString &title)
{
    const auto it = pages().find(title);
    return it == pages().end() ? nullptr : &it->second;
}

} // namespace zz::employees
