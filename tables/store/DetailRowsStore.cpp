#include "tables/store/DetailRowsStore.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "platform/Error.h"

namespace zz::tables {

namespace {

const QString kCodigo = QStringLiteral("CODIGO");

QString columnList(const DetailLayout &layout)
{
    QStringList f;
    for (const DetailColumn &c : layout.columns)
        f << c.field;
    return f.join(QStringLiteral(", "));
}

} // namespace

void createDetailRows(Database &db, const DetailLayout &layout, const QVariant &code)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT DETAIL FROM %1 WHERE CODIGO = ?").arg(layout.table), {code});
    QSet<int> have;
    while (q.next())
        have.insert(q.value(0).toInt());
    for (int d = 1; d <= layout.rows; ++d) {
        if (have.contains(d))
            continue;
        QVariantMap values;
        for (const DetailColumn &c : layout.columns) {
            if (c.kind == CellKind::Number)
                values.insert(c.field, 0.0);
        }
        if (layout.created) {
            const QVariantMap extra = layout.created(d);
            for (auto it = extra.cbegin(); it != extra.cend(); ++it)
                values.insert(it.key(), it.value());
        }
        QStringList fields{kCodigo, QStringLiteral("DETAIL")};
        QVariantList bound{code, d};
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            fields << it.key();
            bound << it.value();
        }
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks << QStringLiteral("?");
        db.exec(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(layout.table, fields.join(u','), marks.join(u',')),
            bound);
    }
}

std::vector<QVariantList> readDetailValues(Database &db, const DetailLayout &layout, const QVariant &code)
{
    std::vector<QVariantList> rows;
    QSqlQuery q = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = ? ORDER BY CODIGO, DETAIL")
                               .arg(columnList(layout), layout.table),
                           {code});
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
    // Grid row i is the i-th stored row in DETAIL order (the rows shown); a row the code
    // lacks is added after its last one.
    QList<int> stored;
    {
        QSqlQuery q = db.query(
            QStringLiteral("SELECT DETAIL FROM %1 WHERE CODIGO = ? ORDER BY DETAIL").arg(layout.table), {code});
        while (q.next())
            stored << q.value(0).toInt();
    }
    QStringList sets;
    QStringList fields{kCodigo, QStringLiteral("DETAIL")};
    for (const DetailColumn &c : layout.columns) {
        sets << c.field + QStringLiteral(" = ?");
        fields << c.field;
    }
    QSqlQuery update = db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE CODIGO = ? AND DETAIL = ?")
                                      .arg(layout.table, sets.join(QStringLiteral(", "))));
    int next = stored.isEmpty() ? 0 : stored.last();
    for (int r = 0; r < static_cast<int>(values.size()) && r < layout.rows; ++r) {
        QVariantList bound = values[static_cast<size_t>(r)];
        if (r < stored.size()) {
            bound << code << stored.at(r);
            db.run(update, bound);
            continue;
        }
        ++next;
        QStringList names = fields;
        QVariantList row{code, next};
        row << bound;
        if (layout.created) {
            const QVariantMap extra = layout.created(next);
            for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
                if (!names.contains(it.key())) {
                    names << it.key();
                    row << it.value();
                }
            }
        }
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(layout.table, names.join(u','), marks.join(u',')),
                row);
    }
}

void deleteDetailRows(Database &db, const DetailLayout &layout, const QVariant &code)
{
    db.exec(QStringLiteral("DELETE FROM %1 WHERE CODIGO = ?").arg(layout.table), {code});
}

void writeHeaderAndDetail(Dataset &ds, const DetailLayout *layout, const std::vector<QVariantList> *values)
{
    Database &db = *ds.database();
    if (ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert)
        ds.post();
    const QVariant code = ds.recNo() >= 0 ? ds.value(kCodigo) : QVariant();
    const auto writeDetail = [&] {
        if (layout && values && !code.isNull())
            writeDetailValues(db, *layout, code, *values);
    };
    // The header goes through the dataset's own write and the rows join its transaction: the
    // dataset then holds what was written, for every window that shares it.
    if (ds.updatesPending()) {
        ds.applyUpdates(writeDetail);
        return;
    }
    Transaction tx(db);
    writeDetail();
    tx.commit();
}

void deleteHeaderAndDetail(Dataset &ds, const DetailLayout &layout)
{
    if (ds.recNo() < 0)
        return;
    if (ds.state() != Dataset::State::Browse)
        ds.cancel();
    Database &db = *ds.database();
    const QVariant code = ds.value(kCodigo);
    Transaction tx(db);
    deleteDetailRows(db, layout, code);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE CODIGO = ?").arg(ds.table()), {code});
    tx.commit();
}

} // namespace zz::tables
