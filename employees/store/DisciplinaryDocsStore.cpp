/*
 * Reads and writes disciplinary entries in FUNCPDISCIPLINAR and the document rows under them in
 * FUNCPDISCIPLINAR_DOCS, both found by the same five-column key. The condition text and its values
 * live apart, in kKeyCondition and keyValues, and the statements join them by position. Writes run
 * in a Transaction that takes effect at commit: saveEntry holds the employee and insertDocumentRow
 * holds the entry before writing. Document rows carry only path text and no file is touched here,
 * which is why deleteEntryRows hands the paths back to its caller.
 */
#include "employees/store/DisciplinaryDocsStore.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "data/StoredRow.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "platform/Format.h"

#include <QSqlQuery>

namespace zz::employees {

namespace {

// The placeholders are positional: their order must stay that of keyValues, and a statement with
// further placeholders puts its own values before or after the key's to match.
const QString kKeyCondition = QStringLiteral("ESTABEL = ? AND CODIGO = ? AND PROCNRO = ? AND FASE = ? AND DATA = ?");

// The date goes in as a QDateTime at midnight, the same for writing and for searching, so that
// equality on DATA finds the row again. The order also serves the INSERT column lists below.
QVariantList keyValues(const DisciplinaryKey &k)
{
    return {k.estabel, k.codigo, k.procNro, k.fase, QDateTime(k.data, QTime(0, 0))};
}

// Passed beside keyValues to holdStoredRow, so both lists must keep the same order.
QStringList keyColumns()
{
    return {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("PROCNRO"), QStringLiteral("FASE"),
            QStringLiteral("DATA")};
}

// Gives the subject of a message without verb or full stop, so that a caller can continue the
// sentence, as saveEntry does with "já existe".
QString entryNamed(const DisciplinaryKey &k)
{
    return QStringLiteral("O registo do processo %1, fase %2, de %3, do funcionário %4 (estabelecimento %5)")
        .arg(k.procNro)
        .arg(k.fase)
        .arg(Format::date(k.data))
        .arg(k.codigo)
        .arg(k.estabel);
}

// saveEntry stores the remarks as UTF-8 bytes, so they are read back as bytes and decoded here;
// NULL becomes a null string.
QString memoText(const QVariant &v) { return v.isNull() ? QString() : QString::fromUtf8(v.toByteArray()); }

// Reads by column position: the SELECT must list ESTABEL, CODIGO, PROCNRO, FASE, DATA, MEMO in
// that order, and the query must already stand on a row.
DisciplinaryEntry entryOf(QSqlQuery &q)
{
    DisciplinaryEntry e;
    e.key.estabel = q.value(0).toInt();
    e.key.codigo = q.value(1).toInt();
    e.key.procNro = q.value(2).toString();
    e.key.fase = q.value(3).toInt();
    // Drops the time of day, the reverse of the midnight that keyValues adds.
    e.key.data = SqlDialect::dateFromDb(q.value(4)).toDate();
    e.memo = memoText(q.value(5));
    return e;
}

} // namespace

QList<DisciplinaryEntry> employeeEntries(Database &company, int estabel, int codigo)
{
    QList<DisciplinaryEntry> out;
    QSqlQuery q =
        company.query(QStringLiteral("SELECT ESTABEL, CODIGO, PROCNRO, FASE, DATA, MEMO FROM FUNCPDISCIPLINAR "
                                     "WHERE ESTABEL = ? AND CODIGO = ? ORDER BY PROCNRO, FASE, DATA"),
                      {estabel, codigo});
    while (q.next())
        out << entryOf(q);
    return out;
}

std::optional<DisciplinaryEntry> findEntry(Database &company, const DisciplinaryKey &key)
{
    QSqlQuery q =
        company.query(QStringLiteral("SELECT ESTABEL, CODIGO, PROCNRO, FASE, DATA, MEMO FROM FUNCPDISCIPLINAR WHERE ")
                          + kKeyCondition,
                      keyValues(key));
    if (!q.next())
        return std::nullopt;
    return entryOf(q);
}

void saveEntry(Database &company, const DisciplinaryKey &key, const QString &memoHtml, EntryWrite write)
{
    Transaction t(company);
    // Must come before the write and inside the transaction: he then stays stored until commit,
    // and no entry is written under a deleted employee.
    holdEmployee(company, key.estabel, key.codigo);
    // The remarks lead because MEMO is the first placeholder of both statements below: SET MEMO =
    // ? in the UPDATE, the first column in the INSERT. The five key values follow.
    QVariantList values{memoHtml.toUtf8()};
    values << keyValues(key);
    if (write == EntryWrite::Stored) {
        // One a colleague deleted meanwhile is not written anew behind his back.
        execChanging(company, QStringLiteral("UPDATE FUNCPDISCIPLINAR SET MEMO = ? WHERE ") + kKeyCondition, values,
                     entryNamed(key));
    } else {
        // Two clerks beginning the same entry: the second sees the first's row, never a second one.
        company.exec(company.dialect().lockForWrite(QStringLiteral("FUNCPDISCIPLINAR")));
        // Counted after the lock statement, not before: two clerks who had both counted 0 would
        // both go on to insert.
        if (company
                .scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR WHERE ") + kKeyCondition, keyValues(key))
                .toInt()
            > 0)
            throw EntryStoredMeanwhile(
                QStringLiteral("%1 já existe: foi gravado por outro utilizador entretanto. Nada foi gravado.")
                    .arg(entryNamed(key)));
        company.exec(QStringLiteral("INSERT INTO FUNCPDISCIPLINAR (MEMO, ESTABEL, CODIGO, PROCNRO, FASE, DATA) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     values);
    }
    t.commit();
}

QList<DisciplinaryDocument> entryDocuments(Database &company, const DisciplinaryKey &key)
{
    QList<DisciplinaryDocument> out;
    QSqlQuery q = company.query(QStringLiteral("SELECT PAGINA, PATH FROM FUNCPDISCIPLINAR_DOCS WHERE ") + kKeyCondition
                                    + QStringLiteral(" ORDER BY PAGINA"),
                                keyValues(key));
    while (q.next())
        out << DisciplinaryDocument{q.value(0).toInt(), q.value(1).toString()};
    return out;
}

// Gaps are not refilled: with pages 1, 2 and 5 stored the result is 6. COALESCE turns an entry
// without documents into 0, so its first page is 1. The number is only read, not reserved.
int nextDocumentPage(Database &company, const DisciplinaryKey &key)
{
    return company
               .scalar(QStringLiteral("SELECT COALESCE(MAX(PAGINA), 0) FROM FUNCPDISCIPLINAR_DOCS WHERE ")
                           + kKeyCondition,
                       keyValues(key))
               .toInt()
           + 1;
}

void insertDocumentRow(Database &company, const DisciplinaryKey &key, int pagina, const QString &path)
{
    Transaction t(company);
    // Holding the entry keeps deleteEntryRows from removing it between this check and the insert,
    // which would leave a document row without its entry.
    holdStoredRow(company, QStringLiteral("FUNCPDISCIPLINAR"), keyColumns(), keyValues(key), entryNamed(key));
    QVariantList values = keyValues(key);
    values << pagina << path;
    company.exec(
        QStringLiteral("INSERT INTO FUNCPDISCIPLINAR_DOCS (ESTABEL, CODIGO, PROCNRO, FASE, DATA, PAGINA, PATH) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        values);
    t.commit();
}

// An empty result can mean that the page does not exist or that its row has no path; the two are
// not told apart.
QString documentPath(Database &company, const DisciplinaryKey &key, int pagina)
{
    QVariantList values = keyValues(key);
    values << pagina;
    return company
        .scalar(QStringLiteral("SELECT PATH FROM FUNCPDISCIPLINAR_DOCS WHERE ") + kKeyCondition
                    + QStringLiteral(" AND PAGINA = ?"),
                values)
        .toString();
}

// The number of rows deleted is not checked, so a page already gone is no error. The other pages
// keep their numbers.
void deleteDocumentRow(Database &company, const DisciplinaryKey &key, int pagina)
{
    QVariantList values = keyValues(key);
    values << pagina;
    Transaction t(company);
    company.exec(QStringLiteral("DELETE FROM FUNCPDISCIPLINAR_DOCS WHERE ") + kKeyCondition
                     + QStringLiteral(" AND PAGINA = ?"),
                 values);
    t.commit();
}

// An empty list has two meanings for the caller: the entry was already gone, or it was deleted and
// had no documents.
QStringList deleteEntryRows(Database &company, const DisciplinaryKey &key)
{
    // SQLite: the write lock from the start, so the delete waits its turn rather than failing
    // half-way on a colleague's commit.
    Transaction t(company, Transaction::ForWrite);
    // The entry first, the order a document's write takes (insertDocumentRow): one that held it
    // commits before this goes on and its row is read and deleted below; one after finds it gone.
    if (company.exec(QStringLiteral("DELETE FROM FUNCPDISCIPLINAR WHERE ") + kKeyCondition, keyValues(key)) == 0)
        return {};
    QStringList paths;
    {
        // RETURNING gives the paths of exactly the rows deleted; a SELECT made beforehand could
        // miss a document added in between. The inner block ends the query before the commit.
        NativeQuery q(company,
                      QStringLiteral("DELETE FROM FUNCPDISCIPLINAR_DOCS WHERE ") + kKeyCondition
                          + QStringLiteral(" RETURNING PATH"),
                      keyValues(key));
        while (q.next())
            paths << q.text(0);
    }
    t.commit();
    return paths;
}

// Searches by path alone, across all entries and employees, so a row of any other entry that uses
// the same name counts too.
bool documentNamed(Database &company, const QString &storedPath)
{
    return company.scalar(QStringLiteral("SELECT COUNT(*) FROM FUNCPDISCIPLINAR_DOCS WHERE PATH = ?"), {storedPath})
               .toInt()
           > 0;
}

} // namespace zz::employees
