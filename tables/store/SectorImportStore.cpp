/*
 * Turns the choice of sectors or departments into table and column names and runs the import's
 * three statements with them. The accounting codes come back as read, nulls included, so that the
 * importer can refuse them. It must do so before calling CodeInsert, which checks neither range
 * nor duplicates.
 */
#include "tables/store/SectorImportStore.h"

#include "data/Database.h"

namespace zz::tables {

namespace {
bool sectors(AccountingImport which) { return which == AccountingImport::Sectores; }
QString tableOf(AccountingImport which)
{
    // Whatever is not Sectores becomes DEPART, so callers must rule out other values first.
    return sectors(which) ? QStringLiteral("SECTORES") : QStringLiteral("DEPART");
}
QString codeColumnOf(AccountingImport which)
{
    // The accounting tables name their code column after the kind; the payroll tables call it
    // CODIGO.
    return sectors(which) ? QStringLiteral("SECTOR") : QStringLiteral("DEPART");
}
} // namespace

std::vector<AccountingCode> accountingCodes(Database &accounting, AccountingImport which, const QString &year)
{
    // Table and column names are fixed here; only the year comes from outside, bound.
    const QString table = tableOf(which);
    const QString code = codeColumnOf(which);
    std::vector<AccountingCode> rows;
    QSqlQuery q = accounting.query(
        QStringLiteral("SELECT %1, DESIGN FROM %2 WHERE ANO = ? ORDER BY ANO, %1").arg(code, table), {year});
    while (q.next())
        rows.push_back({q.value(0), q.value(1).toString()});
    return rows;
}

QSet<qlonglong> payrollCodes(Database &payroll, AccountingImport which)
{
    const QString table = tableOf(which);
    QSet<qlonglong> present;
    // Unlike the accounting read, this takes the whole table, with no year.
    QSqlQuery q = payroll.query(QStringLiteral("SELECT CODIGO FROM %1").arg(table));
    while (q.next())
        present.insert(q.value(0).toLongLong());
    return present;
}

CodeInsert::CodeInsert(Database &payroll, AccountingImport which)
    : m_payroll(payroll)
    , m_insert(payroll.prepare(QStringLiteral("INSERT INTO %1 (CODIGO, DESIGNACAO) VALUES (?, ?)").arg(tableOf(which))))
{
}

void CodeInsert::add(qlonglong code, const QString &designation) { m_payroll.run(m_insert, {code, designation}); }

} // namespace zz::tables
