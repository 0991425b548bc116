/*
 * Proposes employee numbers, tells whether a key is in use or has left rows behind, deletes an
 * employee and gives him his subsidy row. The number proposal and the history check both walk
 * employeeKeyedTables, cut down by presentTables to what the database has. Writes under an
 * employee begin with holdEmployee in an open transaction, and deleteEmployeeRows starts with the
 * same FUNC row, so the two wait for each other there instead of leaving rows under a deleted
 * employee.
 */
#include "employees/store/EmployeeRegisterStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/StoredRow.h"

namespace zz::employees {

namespace {
// The defaults are the key column names most of the tables use; RECMAS_BNCHORAS and RECIBOMAS name
// theirs ESTNRO and FUNCNRO.
KeyedTable kt(const char *t, const char *e = "ESTABEL", const char *c = "CODIGO")
{
    return {QString::fromLatin1(t), QString::fromLatin1(e), QString::fromLatin1(c)};
}

// The keyed tables this database has (some come with later versions of the schema).
QList<KeyedTable> presentTables(Database &db)
{
    QList<KeyedTable> out;
    // Skipping absent tables matters because a statement naming one would fail as a whole, as the
    // joined SELECT of proposeEmployeeNumber would.
    for (const KeyedTable &t : employeeKeyedTables())
        if (db.dialect().tableExists(db, t.table))
            out << t;
    return out;
}
} // namespace

// Built on the first call and shared afterwards. A table added here widens the number proposal and
// the history check but not the deletion, which names its tables itself.
const QList<KeyedTable> &employeeKeyedTables()
{
    static const QList<KeyedTable> tables{kt("FUNC"),
                                          kt("FUNCFIXAS"),
                                          kt("FUNCSUBSID"),
                                          kt("FUNCSITEMPR"),
                                          kt("FUNCHISTORICO"),
                                          kt("FUNCFORMACAO"),
                                          kt("FUNCPDISCIPLINAR"),
                                          kt("FUNCBANCOHORAS"),
                                          kt("RECMAS_BNCHORAS", "ESTNRO", "FUNCNRO"),
                                          kt("RECMOVIM"),
                                          kt("RECIBOMAS", "ESTNRO", "FUNCNRO")};
    return tables;
}

// Takes the highest number of each table, then the highest of those: with 12 in FUNC, 15 in
// RECMOVIM and nothing elsewhere, the outer MAX skips the NULLs, finds 15 and the proposal is 16.
int proposeEmployeeNumber(Database &company, int estabel)
{
    QStringList parts;
    QVariantList values;
    for (const KeyedTable &t : presentTables(company)) {
        // Table and column names cannot be bound, so they come from the fixed list. Each SELECT
        // has one placeholder, so values must grow in step with parts.
        parts << QStringLiteral("SELECT MAX(%1) AS N FROM %2 WHERE %3 = ?").arg(t.codigo, t.table, t.estabel);
        values << estabel;
    }
    const QVariant max = company.scalar(
        QStringLiteral("SELECT MAX(N) FROM (%1) K").arg(parts.join(QStringLiteral(" UNION ALL "))), values);
    // NULL means that no table has a row for the establishment. The number is only proposed:
    // nothing reserves it until the employee is stored.
    return (max.isNull() ? 0 : max.toInt()) + 1;
}

bool employeeExists(Database &company, int estabel, int codigo)
{
    return company
               .scalar(QStringLiteral("SELECT COUNT(*) FROM FUNC WHERE ESTABEL = ? AND CODIGO = ?"), {estabel, codigo})
               .toInt()
           > 0;
}

// Stops at the first table with a row. FUNC is skipped, so a stored employee with such rows also
// gives true; the answer points to a deleted one only when employeeExists is false.
bool keyHasHistory(Database &company, int estabel, int codigo)
{
    for (const KeyedTable &t : presentTables(company)) {
        if (t.table == QLatin1String("FUNC"))
            continue;
        const QVariant n = company.scalar(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?").arg(t.table, t.estabel, t.codigo),
            {estabel, codigo});
        if (n.toInt() > 0)
            return true;
    }
    return false;
}

void beginNewEmployee(Dataset &func, int estabel, int codigo, const QString &aprovado)
{
    // An insert or edit still pending is dropped, its unsaved values with it, so that append
    // starts from a settled dataset.
    if (func.state() == Dataset::State::Insert || func.state() == Dataset::State::Edit)
        func.cancel();
    func.append();
    const QHash<QString, QVariant> v = newEmployeeValues(estabel, codigo, aprovado);
    // A QHash has no set order, so no value may depend on another having been set before it.
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        func.setValue(it.key(), it.value());
}

DeletedEmployee deleteEmployeeRows(Database &company, int estabel, int codigo)
{
    const QVariantList key{estabel, codigo};
    DeletedEmployee out;
    // SQLite: the write lock from the start, so the delete waits its turn rather than failing
    // half-way on a colleague's commit.
    Transaction tx(company, Transaction::ForWrite);
    // The employee first, the order every write under him takes (holdEmployee): a write that held
    // him commits before this goes on and its rows go below; one after finds him gone. His photo's
    // name is the one of the row deleted, not one read before a colleague changed it.
    {
        NativeQuery q(company, QStringLiteral("DELETE FROM FUNC WHERE ESTABEL = ? AND CODIGO = ? RETURNING NOMEFOTO"),
                      key);
        // Without a matching row the loop never runs: deleted stays false and the photo name
        // empty.
        while (q.next()) {
            out.deleted = true;
            out.nomeFoto = q.text(0).trimmed();
        }
    }
    // Gone already (a colleague's delete): what his number still carries is left as history.
    if (!out.deleted)
        return out;
    // The other tables of employeeKeyedTables keep their rows; keyHasHistory finds them later, and
    // proposeEmployeeNumber goes past the number because of them.
    company.exec(QStringLiteral("DELETE FROM FUNCFIXAS WHERE ESTABEL = ? AND CODIGO = ?"), key);
    company.exec(QStringLiteral("DELETE FROM FUNCSUBSID WHERE ESTABEL = ? AND CODIGO = ?"), key);
    tx.commit();
    return out;
}

QString employeeNamed(int estabel, int codigo)
{
    return QStringLiteral("O funcionário %1 (estabelecimento %2)").arg(codigo).arg(estabel);
}

void holdEmployee(Database &company, int estabel, int codigo)
{
    holdStoredRow(company, QStringLiteral("FUNC"), {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")},
                  {estabel, codigo}, employeeNamed(estabel, codigo));
}

bool employeeHeld(Database &company, int estabel, int codigo)
{
    return storedRowHeld(company, QStringLiteral("FUNC"), {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO")},
                         {estabel, codigo});
}

namespace {
// Only the row with DETAIL 1 counts, the one CreateFeriasNatal inserts; rows with another DETAIL
// do not stand in for it.
bool hasSubsidyPlanRow(Database &company, const QVariantList &key)
{
    return company
               .scalar(
                   QStringLiteral("SELECT COUNT(*) FROM FUNCSUBSID WHERE ESTABEL = ? AND CODIGO = ? AND DETAIL = 1"),
                   key)
               .toInt()
           > 0;
}
} // namespace

bool CreateFeriasNatal(Database &company, int estabel, int codigo)
{
    const QVariantList key{estabel, codigo};
    // Held before the check: a second caller for the same employee then waits and counts the first
    // one's row, where otherwise both could count 0 and insert.
    holdEmployee(company, estabel, codigo);
    if (hasSubsidyPlanRow(company, key))
        return false;
    company.exec(QStringLiteral("INSERT INTO FUNCSUBSID (ESTABEL, CODIGO, DETAIL) VALUES (?, ?, 1)"), key);
    return true;
}

bool ensureSubsidyPlanRow(Database &company, int estabel, int codigo)
{
    // A shortcut that spares the transaction. CreateFeriasNatal checks again under the hold, so a
    // row added between the two checks is not doubled and the result is false. When the row is
    // already there the employee is not held, so RowGone cannot arise from here.
    if (hasSubsidyPlanRow(company, {estabel, codigo}))
        return false;
    Transaction tx(company);
    const bool inserted = CreateFeriasNatal(company, estabel, codigo);
    tx.commit();
    return inserted;
}

} // namespace zz::employees
