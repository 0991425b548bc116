// The employee listings' data: the employees of a selection and, for the whole selection,
// the rows each listing prints (fixed transactions, base salaries, subsidy plans, training
// actions, the coded fields' designations). Each kind of row is read by one ordered query
// and matched to its employee in memory; nothing is read per employee.
#pragma once

#include "platform/report/RowSource.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace zz {
class Database;
} // namespace zz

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

// The window's starting selection: 031 takes the first and last establishment and the
// employees 1 to 999999999; the others 1..999999 twice and "Só os Activos".
ListingSelection defaultListingSelection(Database &company, ListingKind kind);

// The caption of a situation code in the page headers ("Só os Activos" ... "Todos").
QString situationCaption(const QString &situation);

// Two cost-centre bounds in order: character codes compared one by one, a prefix first.
bool costCentreBoundsInOrder(const QString &from, const QString &to);

using EmployeeKey = quint64;
inline EmployeeKey employeeKey(int estabel, int codigo)
{
    return (static_cast<quint64>(static_cast<quint32>(estabel)) << 32) | static_cast<quint32>(codigo);
}
EmployeeKey employeeKey(const report::Row &row); // by its ESTABEL and CODIGO

// An employee's base salary: the VALOR of his last fixed row of family "VB" (by TRSNRO),
// and the sum of every such row, which the totals add.
struct BaseSalary
{
    std::optional<double> shown;
    double total = 0;
};

// The designations of the coded fields, read once per table. Keys by FUNC column.
class ListingLookups
{
public:
    // The designation of `code` in the table of the employee column `field`; empty for an
    // empty or 0 code or one the table does not hold.
    QString find(const QString &field, const QVariant &code) const;
    bool has(const QString &field, const QVariant &code) const;

    void read(Database &company, const QString &field, const QString &year);

private:
    static QString keyOf(const QVariant &code, bool numeric);
    QHash<QString, QHash<QString, QString>> m_tables;
    QHash<QString, bool> m_numeric;
};

// The coded fields the identification sheet spells out (the seventeen look-ups).
const QStringList &sheetLookupFields();

// Everything a listing prints, read for one selection.
struct ListingRows
{
    ListingKind kind = ListingKind::Movements;
    ListingSelection selection;
    report::VectorRowSource employees; // the selection's FUNC rows, in the listing's order
    // 031 and 032: FUNCFIXAS of the listed employees by ESTABEL, CODIGO, TRSNRO; in 031 an
    // employee without any has one row holding only his key, which prints as an empty line.
    // 033 and 035 print only the base salaries (baseSalary) and keep no rows here.
    report::VectorRowSource fixed;
    // 032: the first FUNCSUBSID row of each listed employee (its key and the printed periods).
    report::VectorRowSource plans;
    report::VectorRowSource training;          // 032: FUNCFORMACAO of the listed employees by ANO, MES
    QHash<EmployeeKey, BaseSalary> baseSalary; // 033, 035
    QHash<EmployeeKey, int> planRow;           // 032: the employee's row in `plans`
    ListingLookups lookups;
    QString pathFoto; // the photos folder the sheet reads (032)

    const BaseSalary *salaryOf(const report::Row &employee) const;
    int planOf(const report::Row &employee) const; // -1: no plan
};

// The employees only (the window's browse between previews): every value bound.
report::VectorRowSource readListingEmployees(Database &company, ListingKind kind, const ListingSelection &selection);

// Every row the listing prints. `year` is the working year (cost centres); `pathFoto` the
// photos folder of its general parameters.
ListingRows readListingRows(Database &company, ListingKind kind, const ListingSelection &selection, const QString &year,
                            const QString &pathFoto = QString());

// A fixed row as the base salaries read it.
struct SalaryRow
{
    int estabel;
    int codigo;
    int trsnro;
    double valor;
};

// The base salaries of fixed rows in any order (each employee's taken by TRSNRO), given the
// family of each transaction (a transaction missing from the table has none and is not a salary).
QHash<EmployeeKey, BaseSalary> baseSalaries(std::vector<SalaryRow> fixed, const QHash<int, QString> &familyByTrans);

} // namespace zz::employees
