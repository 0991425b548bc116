/*
 * Puts three datasets on the row to edit and writes back only the columns that differ. The locate
 * functions find or append the row and end in editRow. The comparison works on field values by
 * name, taken either from an earlier rowValues or from the dataset's old values.
 * applyChangedColumns uses the latter to build one temporary UPDATE, which it hands to the dataset
 * for a single applyUpdates.
 */
#include "tables/store/ParGerRows.h"

#include "data/Dataset.h"

#include <set>

namespace zz::tables {

namespace {
// A row just appended is still in Insert state; it is posted with its key first, so that it then
// opens for editing like a row that was found.
void editRow(Dataset &ds)
{
    if (ds.state() == Dataset::State::Insert)
        ds.post();
    ds.edit();
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Null equals only null, so a change from null to a non-null empty text counts as a change.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Compared as text, so the number 1 and the text "1" are the same value.
    return a.toString() == b.toString();
}
} // namespace

void locateOrInsertParGer(Dataset &parger, const QString &year)
{
    if (!parger.isOpen())
        parger.open();
    if (!parger.locate(QStringLiteral("ANO;REGISTO"), {year, 1})) {
        parger.append();
        parger.setValue(QStringLiteral("ANO"), year);
        parger.setValue(QStringLiteral("REGISTO"), 1);
        parger.setValue(QStringLiteral("MODRECIBO"), QStringLiteral("1"));
    }
    editRow(parger);
}

void locateOrInsertParGerObs(Dataset &pargerObs, const QString &year)
{
    if (!pargerObs.isOpen())
        pargerObs.open();
    if (!pargerObs.locate(QStringLiteral("ANO"), year)) {
        pargerObs.append();
        pargerObs.setValue(QStringLiteral("ANO"), year);
    }
    editRow(pargerObs);
}

void locateOrInsertEmpresaQp(Dataset &empresaQp)
{
    if (!empresaQp.isOpen())
        empresaQp.open();
    if (!empresaQp.locate(QStringLiteral("REGISTO"), 1)) {
        empresaQp.append();
        empresaQp.setValue(QStringLiteral("REGISTO"), 1);
    }
    editRow(empresaQp);
}

QVariantMap rowValues(const Dataset &ds)
{
    QVariantMap m;
    for (int f = 0; f < ds.fieldCount(); ++f)
        if (ds.field(f).isData())
            m.insert(ds.field(f).name, ds.value(f));
    return m;
}

QStringList changedFields(const Dataset &ds, const QVariantMap &before)
{
    QStringList out;
    for (int f = 0; f < ds.fieldCount(); ++f) {
        const Field &fd = ds.field(f);
        // A field missing from `before` compares as null, so it is reported when it now holds a
        // value.
        if (fd.isData() && !sameValue(ds.value(f), before.value(fd.name)))
            out << fd.name;
    }
    return out;
}

QStringList changedFields(const Dataset &ds)
{
    QVariantMap old;
    for (int f = 0; f < ds.fieldCount(); ++f)
        if (ds.field(f).isData())
            old.insert(ds.field(f).name, ds.oldValue(f));
    return changedFields(ds, old);
}

ApplyResult applyChangedColumns(Dataset &ds, const QStringList &keepStored)
{
    if (ds.state() == Dataset::State::Edit || ds.state() == Dataset::State::Insert) {
        // A row opened for editing but left untouched is cancelled, so it does not become a
        // pending change.
        if (ds.modified())
            ds.post();
        else
            ds.cancel();
    }
    // The columns that changed on any modified row.
    std::set<QString> columns;
    // The scan below moves the dataset, so the current row is remembered and put back.
    const int current = ds.recNo();
    for (int r = 0; r < ds.recordCount(); ++r) {
        if (ds.updateStatus(r) != UpdateStatus::Modified)
            continue;
        ds.moveTo(r);
        // One statement serves all the modified rows, so it must name the union of their changed
        // columns. The set drops duplicates.
        for (const QString &f : changedFields(ds))
            columns.insert(f);
    }
    if (current >= 0)
        ds.moveTo(current);
    QString statement;
    if (!columns.empty()) {
        QStringList sets, where;
        // COALESCE lets a stored value win over a default: a stored 5 stays 5 when 1 is pending,
        // and a stored null becomes 1.
        for (const QString &c : columns)
            sets << (keepStored.contains(c, Qt::CaseInsensitive) ? QStringLiteral("%1 = COALESCE(%1, :%1)")
                                                                 : QStringLiteral("%1 = :%1"))
                        .arg(c);
        for (const QString &k : ds.updateKey())
            where << QStringLiteral("%1 = :OLD_%1").arg(k);
        statement = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                        .arg(ds.table(), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
    } else {
        // Rows marked changed whose values are all as read: written as they are (a no-op).
        QStringList where;
        for (const QString &k : ds.updateKey())
            where << QStringLiteral("%1 = :OLD_%1").arg(k);
        statement = QStringLiteral("UPDATE %1 SET %2 = :%2 WHERE %3")
                        .arg(ds.table(), ds.updateKey().value(0), where.join(QStringLiteral(" AND ")));
    }
    struct Restore
    {
        Dataset &ds;
        // Runs on a normal return and on an exception alike, so a statement built for these
        // changes is not left for the dataset's next write.
        ~Restore() { ds.setUpdateSql(UpdateKind::Modify, QString()); }
    } restore{ds};
    ds.setUpdateSql(UpdateKind::Modify, statement);
    return ds.applyUpdates();
}

} // namespace zz::tables
