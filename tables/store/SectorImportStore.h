#pragma once

#include "tables/core/AccountingImport.h"

#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <vector>

namespace zz {
class Database;
} // namespace zz

// The sectors' and departments' reads and writes of the accounting import: the accounting
// database's codes of the year and the payroll table SECTORES (DEPART) they go into.
// `which` is Sectores or Depart: it alone names the tables and columns, never typed text.
namespace zz::tables {

struct AccountingCode
{
    QVariant code;
    QString design;
};
// The accounting database's codes of the year, in code order.
std::vector<AccountingCode> accountingCodes(Database &accounting, AccountingImport which, const QString &year);
// The codes of the payroll table.
QSet<qlonglong> payrollCodes(Database &payroll, AccountingImport which);

// Adds codes to the payroll table, one statement prepared for them all.
class CodeInsert
{
public:
    CodeInsert(Database &payroll, AccountingImport which);
    void add(qlonglong code, const QString &designation);

private:
    Database &m_payroll;
    QSqlQuery m_insert;
};

} // namespace zz::tables
