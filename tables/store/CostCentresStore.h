#pragma once

#include "tables/core/CostCentreRules.h"

#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <vector>

namespace zz {
class Database;
class Dataset;
} // namespace zz

// The cost centres' reads and writes: the year's centres a window holds, the accounting
// database's centres and the company's CCUSTO rows the import adds.
namespace zz::tables {

// The year's centres as the dataset holds them (skipRow: the row being inserted).
std::vector<CostCentre> centresOf(const Dataset &ccusto, int skipRow = -1);

// A centre of the accounting database's CCUSTO, its values as read.
struct AccountingCentre
{
    QVariant code, design, type, sector, depart, level, parent;
};
// The accounting database's centres of the year, in code order.
std::vector<AccountingCentre> accountingCentres(Database &accounting, const QString &year);
// The codes of the company's centres of the year.
QSet<QString> centreCodes(Database &payroll, const QString &year);

// Adds accounting centres to the company's CCUSTO, one statement prepared for them all;
// the SAP fields are left empty.
class CentreInsert
{
public:
    explicit CentreInsert(Database &payroll);
    void add(const QString &year, const AccountingCentre &centre);

private:
    Database &m_payroll;
    QSqlQuery m_insert;
};

} // namespace zz::tables
