/*
 * Turns a field rule and a code into the matching row of a reference table, by finding the dataset
 * named in the rule, opening it if closed and copying the texts of the row located.
 */
#include "employees/store/FieldLookupStore.h"

#include "data/UnitDtTabelas.h"

namespace zz::employees {

CodeLookup datasetLookup(TDTTABELAS &t)
{
    // Captures t by reference, so the TDTTABELAS must outlive the returned look-up.
    return [&t](const FieldRule &rule, const QVariant &code) -> std::optional<CodeRow> {
        Dataset *ds = nullptr;
        for (Dataset *d : t.datasets())
            if (d->name() == rule.table)
                ds = d;
        if (!ds)
            return std::nullopt;
        if (!ds->isOpen())
            ds->open();
        // A dataset in the middle of an insert or edit is not searched, since locate moves its
        // current row; the code then counts as not found.
        if (ds->state() != Dataset::State::Browse || !ds->locate(QStringLiteral("CODIGO"), code))
            return std::nullopt;
        CodeRow row;
        // A table without one of these fields gives an empty text rather than an error.
        auto text = [ds](const char *f) {
            const int i = ds->fieldIndex(QString::fromLatin1(f));
            return i < 0 ? QString() : ds->value(i).toString();
        };
        row.designation = text(rule.designation.toLatin1().constData());
        row.tipo = text("TIPO");
        row.indicativo = text("INDICATIVO");
        row.actividade = text("ACTIVIDADE");
        return row;
    };
}

} // namespace zz::employees
