/*
 * Replaces one user's rows of WORKRECMOVIM and reads them back in order. Making a WorkRowsWriter
 * clears that user's rows and prepares one INSERT, which add() then runs for each row. Rows are
 * told apart by UTIL, so one user's import leaves another's rows alone. workRows() and
 * clearWorkRows() use the same filter.
 */
#include "payroll/store/MovementImportStore.h"

#include "data/Database.h"
#include "data/UserWorkRows.h"

namespace zz::payroll {

WorkRowsWriter::WorkRowsWriter(Database &company, const QString &user) : m_company(company), m_user(user)
{
    lockUserRows(company, user);
    company.exec(QStringLiteral("DELETE FROM WORKRECMOVIM WHERE UTIL = ?"), {user});
    m_insert = company.prepare(QStringLiteral("INSERT INTO WORKRECMOVIM (UTIL, ESTABEL, FUNCNRO, TRSNRO, MAPCXADIAS, "
                                              "HORAS, DIAS, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
}

void WorkRowsWriter::add(const ImportRow &r)
{
    m_company.run(m_insert, {m_user, r.estabel, r.codigo, r.trsnro, r.mapCxaDias, r.horas, r.dias, r.valor});
}

// The order is by establishment, employee and transaction, not the order of the add() calls. A
// NULL number comes back as 0.
QList<ImportRow> workRows(Database &company, const QString &user)
{
    QSqlQuery q = company.query(QStringLiteral("SELECT ESTABEL, FUNCNRO, TRSNRO, MAPCXADIAS, HORAS, DIAS, VALOR "
                                               "FROM WORKRECMOVIM WHERE UTIL = ? ORDER BY ESTABEL, FUNCNRO, TRSNRO"),
                                {user});
    QList<ImportRow> rows;
    while (q.next()) {
        ImportRow r;
        r.estabel = q.value(0).toInt();
        r.codigo = q.value(1).toInt();
        r.trsnro = q.value(2).toInt();
        r.mapCxaDias = q.value(3).toInt();
        r.horas = q.value(4).toDouble();
        r.dias = q.value(5).toDouble();
        r.valor = q.value(6).toDouble();
        rows << r;
    }
    return rows;
}

void clearWorkRows(Database &company, const QString &user)
{
    company.exec(QStringLiteral("DELETE FROM WORKRECMOVIM WHERE UTIL = ?"), {user});
}

} // namespace zz::payroll
