/*
 * Ties command names to the windows of the reference tables. At registration each name is stored
 * with a small function that, once run with an owner window, hands the factories of its forms to
 * runCommandForms. The tables go through openRefTable with their member, while TAB000 opens a
 * window of its own without a report.
 */
#include "tables/ui/TablesCommands.h"

#include "shell/core/CommandRegistry.h"
#include "shell/ui/SystemForm.h"
#include "tables/ui/GeneralParametersWindow.h"
#include "tables/ui/Members.h"
#include "tables/ui/RefTableForm.h"
#include "tables/ui/RefTableReport.h"
#include "tables/ui/TransactionsWindow.h"

namespace zz::tables {

void openRefTable(const RefTableMember &member, QWidget *owner)
{
    // The report factories fill these two pointers and the window factory reads them, so the
    // reports have to be created first; `complete` stays null for a member without completeBody.
    // The lambdas hold locals by reference and may run only during this call.
    RefTableReport *report = nullptr;
    RefTableReport *complete = nullptr;
    std::vector<std::function<QObject *()>> reports{[&]() -> QObject * { return report = new RefTableReport(member); }};
    if (member.completeBody)
        reports.push_back([&]() -> QObject * { return complete = new RefTableReport(member, nullptr, true); });
    runCommandForms(owner, reports, [&](QWidget *o) -> QDialog * {
        auto *form = new RefTableForm(member, report, o);
        form->setCompleteReport(complete);
        return form;
    });
}

} // namespace zz::tables

namespace zz {

void registerTablesCommands()
{
    for (const auto *list : {&tables::refTableMembers(), &tables::addressTableMembers()}) {
        for (const tables::RefTableMember &m : *list) {
            // The command keeps a pointer to the list's entry, not a copy, so the lists must not
            // be rebuilt or grow after this.
            const tables::RefTableMember *member = &m;
            CommandRegistry::instance().add(m.command,
                                            [member](QWidget *owner) { tables::openRefTable(*member, owner); });
        }
    }
    // Also the look-up of the employee register and of movement entry.
    CommandRegistry::instance().add(QStringLiteral("TAB019"),
                                    [](QWidget *owner) { tables::openRefTable(tables::transactionsMember(), owner); });
    CommandRegistry::instance().add(QStringLiteral("TAB000"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * { return new tables::GeneralParametersWindow(o); });
    });
    CommandRegistry::instance().add(QStringLiteral("TAB013"),
                                    [](QWidget *owner) { tables::openRefTable(tables::irsMember(), owner); });
    // Also the look-up of the employee register.
    CommandRegistry::instance().add(QStringLiteral("TAB015"),
                                    [](QWidget *owner) { tables::openRefTable(tables::costCentresMember(), owner); });
    CommandRegistry::instance().add(QStringLiteral("TAB016"),
                                    [](QWidget *owner) { tables::openRefTable(tables::turnosMember(), owner); });
}

} // namespace zz
