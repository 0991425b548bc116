// The demo installation gives the register every code its record asks for.
#include "data/Database.h"
#include "data/SqlDialect.h"
#include "employees/core/FieldChecks.h"
#include "tests/support/TestEnv.h"

#include <QDate>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace zz::employees;

// Puts each employee record of establishment 1 through checkField, once for each field rule that
// names a table and whose field the record holds. The check reaches the database through the
// lookup built here, which chooses between the company's and the standard database and hands back
// the designation and type of the row found. A failure prints the employee's number, the field and
// the check's message.
TEST(DemoCodes, DemoEmployeesPassTheRegistersCodeChecks)
{
    zz::test::Installation inst(true, QStringLiteral("PC-TESTE"), true);
    auto standard = inst.standard();
    auto company = inst.company();
    const QString year = QString::number(QDate::currentDate().year());
    // The company's own tables first (SECTORES and DEPART exist in both, the company's count).
    const CodeLookup lookup = [&](const FieldRule &rule, const QVariant &code) -> std::optional<CodeRow> {
        zz::Database &db = company->dialect().tableExists(*company, rule.table) ? *company : *standard;
        // CCUSTO is asked for one year as well as a code, so the condition and the bound value are
        // added together; one without the other would leave placeholders and values out of step.
        const bool yearly = rule.table == QLatin1String("CCUSTO");
        QSqlQuery q = db.query(QStringLiteral("SELECT * FROM %1 WHERE CODIGO = ?%2")
                                   .arg(rule.table, yearly ? QStringLiteral(" AND ANO = ?") : QString()),
                               yearly ? QVariantList{code, year} : QVariantList{code});
        if (!q.next())
            return std::nullopt;
        CodeRow row;
        row.designation = q.value(rule.designation).toString();
        // The column is looked for first because the rules lead to different tables; where it is
        // missing, tipo keeps its default.
        if (q.record().indexOf(QStringLiteral("TIPO")) >= 0)
            row.tipo = q.value(QStringLiteral("TIPO")).toString();
        return row;
    };
    QSqlQuery f = company->query(QStringLiteral("SELECT * FROM FUNC WHERE ESTABEL = 1 ORDER BY CODIGO"));
    QList<QHash<QString, QVariant>> records;
    while (f.next()) {
        QHash<QString, QVariant> record;
        const QSqlRecord r = f.record();
        // Names go in upper case since QHash compares keys exactly, and the rules' field names are
        // looked up as they stand.
        for (int i = 0; i < r.count(); ++i)
            record.insert(r.fieldName(i).toUpper(), r.value(i));
        records << record;
    }
    // The head office's sixteen.
    ASSERT_EQ(records.size(), 16);
    for (const QHash<QString, QVariant> &record : records) {
        for (const FieldRule &rule : fieldRules()) {
            // BANCO2 comes with a later schema version than the installation's base tables.
            if (rule.table.isEmpty() || !record.contains(rule.field))
                continue;
            const QVariant v = record.value(rule.field);
            const FieldCheck c = checkField(rule.field, v.isNull() ? QString() : v.toString(), record, lookup);
            EXPECT_TRUE(c.ok) << record.value(QStringLiteral("CODIGO")).toInt() << " " << rule.field.toStdString()
                              << ": " << c.message.toStdString();
        }
    }
}
