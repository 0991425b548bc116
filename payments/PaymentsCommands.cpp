/*
 * Registers this module's commands by their string codes, each with a handler that gives
 * runCommandForms the report objects to create and a function that builds the dialog. That
 * function asks company() for the payroll connection first and returns null when there is none, so
 * no form is built without it.
 */
#include "data/DataModules.h"
#include "data/UnitDtDatabase.h"
#include "payments/PayListForm.h"
#include "payments/PayListReport.h"
#include "payments/SALP062.h"
#include "payments/SALP063.h"
#include "payments/SALP064.h"
#include "payments/SALP067A.h"
#include "payments/SALP801.h"
#include "payments/SALP802.h"
#include "payments/SALP900.h"
#include "payments/SALPR062.h"
#include "payments/SALPR062CHQ.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "shell/CommandRegistry.h"

namespace zz::payments {

namespace {
// The session's payroll connection (TDTDATABASE), or a message and nothing.
Database *company()
{
    // A failed connection becomes a message and a null here, so its Error does not travel on into
    // the command handlers.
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
        runCommandForms(owner, {[] { return new TSALFPR062; }, [] { return new TSALFPR062CHQ; }},
                        [](QWidget *o) -> QDialog * {
                            Database *db = company();
                            return db ? new TSALF062(*db, o) : nullptr;
                        });
    });
    r.add(QStringLiteral("RELAT002B"), [](QWidget *owner) {
        PayListReport *rep = nullptr;
        // The form needs the report created here: the creator must run before the dialog function,
        // or rep is still null. Both lambdas hold a reference to this local, so they must have
        // finished with it when the handler returns.
        runCommandForms(owner, {[&rep] { return rep = new PayListReport(PayType::Cash); }},
                        [&rep](QWidget *o) -> QDialog * {
                            Database *db = company();
                            return db ? new TSALF063(*db, rep, o) : nullptr;
                        });
    });
    r.add(QStringLiteral("RELAT002C"), [](QWidget *owner) {
        PayListReport *rep = nullptr;
        runCommandForms(owner, {[&rep] { return rep = new PayListReport(PayType::Transfer); }},
                        [&rep](QWidget *o) -> QDialog * {
                            Database *db = company();
                            return db ? new TSALF064(*db, rep, o) : nullptr;
                        });
    });
    r.add(QStringLiteral("RELAT004A"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            Database *db = company();
            return db ? new TSALF067A(*db, o) : nullptr;
        });
    });
    r.add(QStringLiteral("SEG001"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * {
            Database *db = company();
            return db ? new TSALF900(*db, o) : nullptr;
        });
    });
    r.add(QStringLiteral("PROCP001"), [](QWidget *owner) {
        // The form takes no Database, so company() is called just to refuse the command, with its
        // message, when the connection cannot be had.
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * { return company() ? new TSALF801(o) : nullptr; });
    });
    r.add(QStringLiteral("PROCP002"), [](QWidget *owner) {
        runCommandForms(owner, {}, [](QWidget *o) -> QDialog * { return company() ? new TSALF802(o) : nullptr; });
    });
}

} // namespace zz::payments
