// The checks of the employee record's fields, made when the clerk leaves a field: one
// table of rules (field, check, messages, beep) and the routine that applies a rule to a
// typed value. Each coded field looks its own code up, so one field's result never leaks
// into another's.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace zz::employees {

enum class CheckKind {
    Required,      // not empty, no message
    OneOf,         // one of `allowed` (as typed: upper case where the field converts)
    Nif,           // empty or a valid tax number
    Nib,           // empty or a valid bank account number
    OptionalCode,  // empty or 0 passes; any other code must exist
    RequiredCode,  // not empty nor 0; must exist (or, without a missing message, only describes)
    BankOfTransfer // the employee's bank: required when the payment method is "T"
};

struct FieldRule
{
    QString field; // FUNC column
    CheckKind kind;
    QStringList allowed;       // OneOf
    QString table;             // coded fields: the reference table (a dataset of TDTTABELAS)
    QString designation;       // the column the description shows
    QString emptyMessage;      // Required codes: the message for an empty code (and for "0")
    QString invalidMessage;    // OneOf, Nif, OptionalCode/RequiredCode: missing code
    QString notPostingMessage; // the cost centre: found but not a posting centre
    bool beep = true;
    bool numericCode = true; // the code is a number (CODPOSTAL and CCUSTO are text)
};

// Every checked field, in the window's order.
const std::vector<FieldRule> &fieldRules();
// The rule of a field, or null when leaving it checks nothing.
const FieldRule *ruleFor(const QString &field);

// Fields whose letters are turned to upper case as they are typed.
const QStringList &upperCaseFields();
// The smallint columns of FUNC: typed values are bounded to 0..32767.
const QStringList &smallIntFields();

// A row of a reference table as the checks and descriptions need it.
struct CodeRow
{
    QString designation;
    QString tipo;       // CCUSTO.TIPO
    QString indicativo; // CODPOSTAL.INDICATIVO
    QString actividade; // SITEMPR.ACTIVIDADE
};
// Finds a code in a rule's table; nothing when it is not there.
using CodeLookup = std::function<std::optional<CodeRow>(const FieldRule &rule, const QVariant &code)>;

struct FieldCheck
{
    bool ok = true;
    QString message; // empty: none shown
    bool beep = false;
    std::optional<CodeRow> row; // the code's row when one was found
};

// Checks the value typed into `field`. `record` gives the other fields the check reads
// (FORMAPAG for the employee's bank).
FieldCheck checkField(const QString &field, const QString &typed, const QHash<QString, QVariant> &record,
                      const CodeLookup &lookup);

// The description of a coded field's value: empty for an empty or 0 code or one not found.
QString describe(const QString &field, const QVariant &code, const CodeLookup &lookup);

// Which fields a remuneration type enables (TrataTipoFunc): "E", "N" and "T" the household
// IRS fields and not the VAT rate; any other (a liberal professional) the fixed IRS rate
// and the VAT rate only.
struct TipoFuncFields
{
    QStringList enabled;
    QStringList disabled;
};
TipoFuncFields TrataTipoFunc(const QString &tipoFunc);

// What a passing payment method does to the record: "C" and "D" empty the account number.
bool paymentClearsAccount(const QString &formaPag);

} // namespace zz::employees
