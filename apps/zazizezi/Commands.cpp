/*
 * Gives main the three things it passes to runProgram in one bundle: two functions handed over
 * uncalled, and the session hooks, already evaluated. The commands come together here by one plain
 * call for each registration function, so a new form needs its header included and its call added
 * to the list.
 */
#include "apps/zazizezi/Commands.h"

#include "data/ui/UpdateErrorDialog.h"
#include "employees/ui/AnnualConsultWindow.h"
#include "employees/ui/DisciplinaryRecordWindow.h"
#include "employees/ui/EmployeeListingWindow.h"
#include "employees/ui/EmployeeRegisterWindow.h"
#include "legalmaps/ui/IrsMapWindow.h"
#include "legalmaps/ui/SocialSecurityMapWindow.h"
#include "payments/ui/PayListWindow.h"
#include "payroll/ui/AutomaticMovementsWindow.h"
#include "payroll/ui/ClockParametersWindow.h"
#include "payroll/ui/MovementEntryWindow.h"
#include "payroll/ui/MovementsConsultWindow.h"
#include "payroll/ui/QuendraxClockImportWindow.h"
#include "payroll/ui/ReceiptRunWindow.h"
#include "payroll/ui/ReceiptsConsultWindow.h"
#include "payroll/ui/ReceiptsListingWindow.h"
#include "payroll/ui/TavriloClockImportWindow.h"
#include "reports/ui/AbsenceAnalysisWindow.h"
#include "reports/ui/AccountingPostingWindow.h"
#include "reports/ui/CostCentreAbsenteeismWindow.h"
#include "reports/ui/EarningsMapWindow.h"
#include "reports/ui/TransactionFamilyWindow.h"
#include "shell/ui/ShellCommands.h"
#include "tables/ui/TablesCommands.h"

namespace zz {

void registerAllCommands()
{
    // These two stand in zz itself; the calls after them name the namespace of their subsystem.
    registerShellCommands();
    registerTablesCommands();
    employees::registerEmployeeCommands();
    employees::registerDisciplinaryCommands();
    employees::registerAnnualConsultCommands();
    employees::registerListingCommands();
    payroll::registerCommands();
    payroll::registerMovementCommands();
    payroll::registerAutomaticMovementCommands();
    // A different function from registerReceiptConsultCommands below, despite the near-identical
    // name; both are called.
    payroll::registerReceiptConsult();
    payroll::registerMovementConsultCommands();
    payroll::registerReceiptConsultCommands();
    payroll::registerClockParameterCommands();
    payroll::registerTextClockCommands();
    payroll::registerDatabaseClockCommands();
    legalmaps::registerCommands();
    legalmaps::registerIrsCommands();
    payments::registerCommands();
    reports::registerCommands();
    reports::registerAbsenteeismCommand();
    reports::registerAnnualAnalysisCommands();
    reports::registerEarningsMapCommands();
    reports::registerFamilyReportCommand();
}

// Only the call matters: what instance() returns is not kept.
void createSharedDialogs() { UpdateErrorDialog::instance(); }

// main calls this while building runProgram's arguments, so the hooks exist before runProgram
// begins.
SessionStart::Hooks sessionHooks() { return defaultSessionHooks(); }

} // namespace zz
