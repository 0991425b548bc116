/*
 * Keeps a header row and its numbered detail rows in step, with a DetailLayout naming the tables
 * and columns. A new code gets its missing rows from createDetailRows, and dropCreatedDetailRows
 * takes back just those. On saving, writeHeaderAndDetail posts the header and runs
 * writeDetailValues in the same transaction. Writing and deleting both take the header before the
 * detail rows.
 */
#include "tables/store/DetailRowsStore.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/StoredRow.h"
#include "platform/Error.h"

namespace zz::tables {

namespace {

const QString kCodigo = QStringLiteral("CODIGO");

// The order of layout.columns set here is the order of the values readDetailValues returns, and
// writeDetailValues binds them in that order too.
QString columnList(const DetailLayout &layout)
{
    QStringList f;
    for (const DetailColumn &c : layout.columns)
        f << c.field;
    return f.join(QStringLiteral(", "));
}

QString headerWhat(const DetailLayout &layout, const QVariant &code) { return layout.headerName.arg(code.toString()); }

// A row of `code` numbered `detail`: the grid's `fields` with their `values` (none for a new
// code's row, whose numbers are 0), then what the layout gives a new row.
void insertRow(Database &db, const DetailLayout &layout, const QVariant &code, int detail, const QStringList &fields,
               const QVariantList &values)
{
    QStringList names{kCodigo, QStringLiteral("DETAIL")};
    QVariantList row{code, detail};
    names << fields;
    // `values` must hold one value per field, in the same order, since names and values are paired
    // by position.
    row << values;
    // Only number columns get an explicit 0; a column of another kind is left out of the INSERT
    // unless layout.created supplies it.
    if (fields.isEmpty()) {
        for (const DetailColumn &c : layout.columns) {
            if (c.kind == CellKind::Number) {
                names << c.field;
                row << 0.0;
            }
        }
    }
    if (layout.created) {
        const QVariantMap extra = layout.created(detail);
        for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
            // A name already in the list keeps its value, so the layout's extras never override
            // the grid or name a column twice.
            if (!names.contains(it.key())) {
                names << it.key();
                row << it.value();
            }
        }
    }
    // One mark per name; the table and column names come from the layout and the values are bound.
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(layout.table, names.join(u','), marks.join(u',')),
            row);
}

} // namespace

bool createDetailRows(Database &db, const DetailLayout &layout, const QVariant &code, QList<int> *created)
{
    Transaction tx(db);
    // A colleague's header of this code owns whatever rows it has: none are added under it.
    if (storedRowHeld(db, layout.header, {kCodigo}, {code}))
        return false;
    QSqlQuery q = db.query(QStringLiteral("SELECT DETAIL FROM %1 WHERE CODIGO = ?").arg(layout.table), {code});
    QSet<int> have;
    while (q.next())
        have.insert(q.value(0).toInt());
    QList<int> inserted;
    // Only the gaps are filled: with 7 rows in the layout and 1 and 3 stored, rows 2, 4, 5, 6 and
    // 7 are inserted.
    for (int d = 1; d <= layout.rows; ++d) {
        if (have.contains(d))
            continue;
        insertRow(db, layout, code, d, {}, {});
        inserted << d;
    }
    tx.commit();
    // Filled only after the commit, so a failure before it leaves the caller's list as it was. A
    // null pointer means the numbers are not wanted.
    if (created)
        *created << inserted;
    return true;
}

void dropCreatedDetailRows(Database &db, const DetailLayout &layout, const QVariant &code, const QList<int> &created)
{
    if (created.isEmpty())
        return;
    Transaction tx(db);
    if (storedRowHeld(db, layout.header, {kCodigo}, {code}))
        return;
    // Deletes by code and DETAIL, so rows of the code that were stored before createDetailRows ran
    // are left alone.
    QSqlQuery drop = db.prepare(QStringLiteral("DELETE FROM %1 WHERE CODIGO = ? AND DETAIL = ?").arg(layout.table));
    for (int d : created)
        db.run(drop, {code, d});
    tx.commit();
}

std::vector<QVariantList> readDetailValues(Database &db, const DetailLayout &layout, const QVariant &code)
{
    std::vector<QVariantList> rows;
    QSqlQuery q = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = ? ORDER BY CODIGO, DETAIL")
                               .arg(columnList(layout), layout.table),
                           {code});
    // Stored rows beyond the layout's count are not returned.
    while (q.next() && static_cast<int>(rows.size()) < layout.rows) {
        QVariantList row;
        for (int c = 0; c < static_cast<int>(layout.columns.size()); ++c)
            row << q.value(c);
        rows.push_back(row);
    }
    return rows;
}

void writeDetailValues(Database &db, const DetailLayout &layout, const QVariant &code,
                       const std::vector<QVariantList> &values)
{
    const QString what = headerWhat(layout, code);
    holdStoredRow(db, layout.header, {kCodigo}, {code}, what);
    // Grid row i is the i-th stored row in DETAIL order (the rows shown); a row the code lacks
    // (stored without all its rows) is added after its last one, under the header held above.
    QList<int> stored;
    {
        QSqlQuery q = db.query(
            QStringLiteral("SELECT DETAIL FROM %1 WHERE CODIGO = ? ORDER BY DETAIL").arg(layout.table), {code});
        while (q.next())
            stored << q.value(0).toInt();
    }
    QStringList sets;
    QStringList fields;
    // The placeholders follow the layout's column order; the code and DETAIL are appended after
    // the values for the WHERE clause.
    for (const DetailColumn &c : layout.columns) {
        sets << c.field + QStringLiteral(" = ?");
        fields << c.field;
    }
    QSqlQuery update = db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE CODIGO = ? AND DETAIL = ?")
                                      .arg(layout.table, sets.join(QStringLiteral(", "))));
    const auto rowWhat = [&](int r) {
        const QString name = layout.rowNames.value(r, QString::number(r + 1));
        return QStringLiteral("%1 (linha %2)").arg(what, name);
    };
    // New numbers continue from the highest stored one. With DETAIL 1, 2 and 4 stored and five
    // grid rows, the first three update 1, 2 and 4, and the last two are inserted as 5 and 6.
    int next = stored.isEmpty() ? 0 : stored.last();
    for (int r = 0; r < static_cast<int>(values.size()) && r < layout.rows; ++r) {
        QVariantList bound = values[static_cast<size_t>(r)];
        if (r < stored.size()) {
            bound << code << stored.at(r);
            db.run(update, bound);
            // The exception leaves this function before the caller can commit, so the rows already
            // updated are not kept on their own.
            if (update.numRowsAffected() == 0)
                throw RowGone(rowWhat(r), update.lastQuery());
            continue;
        }
        insertRow(db, layout, code, ++next, fields, bound);
    }
}

void writeHeaderAndDetail(Dataset &ds, const DetailLayout *layout, const std::vector<QVariantList> *values)
{
    Database &db = *ds.database();
    // Posting comes first so that the code read below, and the pending check, take in what was
    // just typed.
    if (ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert)
        ds.post();
    // With no current row the code stays null and writeDetail does nothing.
    const QVariant code = ds.recNo() >= 0 ? ds.value(kCodigo) : QVariant();
    const auto writeDetail = [&] {
        if (layout && values && !code.isNull())
            writeDetailValues(db, *layout, code, *values);
    };
    // The header goes through the dataset's own write and the rows join its transaction: the
    // dataset then holds what was written, for every window that shares it.
    if (ds.updatesPending()) {
        // The detail write is handed over as a callback, so an exception in it also stops the
        // header's write. The return keeps the rows from being written a second time below.
        ds.applyUpdates(writeDetail);
        return;
    }
    // Only the grid may have changed; writeDetailValues needs an open transaction, and no header
    // write provides one here.
    Transaction tx(db);
    writeDetail();
    tx.commit();
}

void deleteHeaderAndDetail(Dataset &ds, const DetailLayout &layout)
{
    if (ds.recNo() < 0)
        return;
    // An unfinished edit is dropped before the code is read, so the delete goes by the row as it
    // stands after the cancel.
    if (ds.state() != Dataset::State::Browse)
        ds.cancel();
    Database &db = *ds.database();
    const QVariant code = ds.value(kCodigo);
    Transaction tx(db);
    const QString header = QStringLiteral("DELETE FROM %1 WHERE CODIGO = ?").arg(ds.table());
    // Thrown before the detail rows are touched and before the commit.
    if (db.exec(header, {code}) == 0)
        throw RowGone(headerWhat(layout, code), header);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE CODIGO = ?").arg(layout.table), {code});
    tx.commit();
}

} // namespace zz::tables
