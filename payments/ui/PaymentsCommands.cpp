/*
 * Registers the payments commands with the application's CommandRegistry, each under a text code.
 * A handler passes runCommandForms a list of report factories, empty where the command has no
 * report, and a factory for the window. The window factories first ask company() for the payroll
 * connection and hand back a null dialog when there is none. For the two pay lists, the report
 * made by the first factory also reaches the window, through a local pointer both factories share.
 */
#include "data/DataModules.h"
#include "data/UnitDtDatabase.h"
#include "payments/ui/BankTransferWindow.h"
#include "payments/ui/CashListWindow.h"
#include "payments/ui/ChequesWindow.h"
#include "payments/ui/MonthClosingWindow.h"
#include "payments/ui/PayListWindow.h"
#include "payments/ui/SapPostingWindow.h"
#include "payments/ui/SapTransfersWindow.h"
#include "payments/ui/YearClosingWindow.h"
#include "payments/ui/reports/ChequeListReport.h"
#include "payments/ui/reports/ChequePrintReport.h"
#include "payments/ui/reports/PayListReport.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"

namespace zz::payments {

namespace {
// The session's payroll connection (TDTDATABASE), or a message and nothing.
Database *company()
{
    // An Error is turned into a message here and goes no further, so the callers only have to test
    // for null and need no message of their own.
    try {
        return DTDATABASE().SALARIOS.get();
    } catch (const Error &e) {
        Messages::error(e.message());
        return nullptr;
    }
}
} // namespace

void registerCommands()
{
    CommandRegistry &r = CommandRegistry::instance();
    r.add(QStringLiteral("RELAT002A"), [](QWidget *owner) {
        runCommandForms(owner, {[] { return new ChequeListReport; }, [] { return new ChequePrintReport; }},
                        [](QWidget *o) -> QDialog * {
                            Database *db = company();
                            return db ? new ChequesWindow(*db, o) : nullptr;
                        });
    });
    r.add(QStringLiteral("RELAT002B"), [](QWidget *owner) {
        // Both lambdas hold rep by reference: the report factory fills it and the window factory
        // reads it. The report must therefore be made first, or the window receives null, and
        // neither lambda may be kept after this handler returns.
        PayListReport *rep = nullptr;
        runCommandForms(owner, {[&rep] { return rep = new PayListReport(PayType::Cash); }},
                        [&rep](QWidget *o) -> QDialog * {
                            Database *db = company();
                            return db ? new CashListWindow(*db, rep, o) : nullptr;
                        });
    });
    r.add(QStringLiteral("RELAT002C"), [](QWidget *owner) {
        PayListReport *rep = nullptr;
        // Same sharing of rep as for the cash list, with the transfer type.
        runCommandForms(owner, {[&rep] { return rep = new PayListReport(PayType::Transfer); }},
                        [&rep](QWidget *o) -> QDialog * {
                            Database *db = company();
                            return db ? new BankTransferWindow(*db, rep, o) : nullptr;
                        });
    });
    r.add(QStringLiteral("RELAT004A"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            Database *db = company();
            return db ? new SapPostingWindow(*db, o) : nullptr;
        });
    });
    r.add(QStringLiteral("SEG001"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            Database *db = company();
            return db ? new SapTransfersWindow(*db, o) : nullptr;
        });
    });
    r.add(QStringLiteral("PROCP001"), [](QWidget *owner) {
        // The closing windows take no connection; company() is called only as a gate, so that they
        // don't open without one.
        runCommandForms(owner, {},
                        [](QWidget *o) -> QDialog * { return company() ? new MonthClosingWindow(o) : nullptr; });
    });
    r.add(QStringLiteral("PROCP002"), [](QWidget *owner) {
        runCommandForms(owner, {},
                        [](QWidget *o) -> QDialog * { return company() ? new YearClosingWindow(o) : nullptr; });
    });
}

} // namespace zz::payments
