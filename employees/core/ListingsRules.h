// The employee listings on values: the four listings and their selection, the captions and
// bound checks of the selection, the key of an employee, the base salaries of fixed rows and
// the designations of the coded fields once read.
#pragma once

#include "platform/Amount.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace zz::employees {

// The four listings: automatic movements (MovementsListingWindow), the complete listing (CompleteListingWindow), by
// category (CategoryListingWindow), by cost centre (CostCentreListingWindow).
enum class ListingKind { Movements, Complete, Category, CostCentre };

// What the identification sheet or the training actions list prints (CompleteListingWindow).
enum class CompleteList { Identification, Training };

struct ListingSelection
{
    int estabel1 = 1;
    int estabel2 = 999999;
    int codigo1 = 1;
    int codigo2 = 999999;
    QString ccusto1; // 035 only
    QString ccusto2 = QStringLiteral("ZZZZZZZZZZ");
    QString situation = QStringLiteral("S"); // "S", "N", "D"; empty: every situation (031: all but "D")
    bool byName = false;
    CompleteList list = CompleteList::Identification; // 032 only
};

// The caption of a situation code in the page headers ("Só os Activos" ... "Todos").
QString situationCaption(const QString &situation);

// Two cost-centre bounds in order: character codes compared one by one, a prefix first.
bool costCentreBoundsInOrder(const QString &from, const QString &to);

using EmployeeKey = quint64;
inline EmployeeKey employeeKey(int estabel, int codigo)
{
    return (static_cast<quint64>(static_cast<quint32>(estabel)) << 32) | static_cast<quint32>(codigo);
}

// An employee's base salary: the VALOR of his last fixed row of family "VB" (by TRSNRO),
// and the sum of every such row, which the totals add.
struct BaseSalary
{
    std::optional<Money::Amount> shown;
    Money::Amount total = 0;
};

// A fixed row as the base salaries read it.
struct SalaryRow
{
    int estabel;
    int codigo;
    int trsnro;
    Money::Amount valor;
};

// The base salaries of fixed rows in any order (each employee's taken by TRSNRO), given the
// family of each transaction (a transaction missing from the table has none and is not a salary).
QHash<EmployeeKey, BaseSalary> baseSalaries(std::vector<SalaryRow> fixed, const QHash<int, QString> &familyByTrans);

// The designations of the coded fields, read once per table. Keys by FUNC column.
class ListingLookups
{
public:
    // The designation of `code` in the table of the employee column `field`; empty for an
    // empty or 0 code or one the table does not hold.
    QString find(const QString &field, const QVariant &code) const;
    bool has(const QString &field, const QVariant &code) const;

    // The field's table emptied for a fresh read, whose codes are numbers or texts: the
    // designations by keyOf(code), an empty key left out.
    QHash<QString, QString> &freshTable(const QString &field, bool numeric);
    // A code as the tables key it: a number without its leading zeros, empty for 0 or none.
    static QString keyOf(const QVariant &code, bool numeric);

private:
    QHash<QString, QHash<QString, QString>> m_tables;
    QHash<QString, bool> m_numeric;
};

// The coded fields the identification sheet spells out (the seventeen look-ups).
const QStringList &sheetLookupFields();

} // namespace zz::employees
