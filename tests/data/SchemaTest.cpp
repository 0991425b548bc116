/*
 * Checks the table definitions the program keeps in code, without opening a database. It starts
 * with the column-list parser, goes on to the full definition, and holds the version steps against
 * it. The last test looks at the base definition, the state before any step has run. Tables are
 * looked up by name together with a DbKind, because one name can stand on two databases with
 * different columns.
 */
#include "data/Schema.h"
#include "data/VersionSteps.h"
#include "platform/Error.h"

#include <QSet>

#include <gtest/gtest.h>

using zz::DbKind;

namespace {
// Reduces parsed columns to their names in parse order, so one list comparison checks both the
// expansion and its order.
QStringList names(const std::vector<zz::ColumnDef> &cols)
{
    QStringList out;
    for (const auto &c : cols)
        out << c.name;
    return out;
}
} // namespace

TEST(Schema, ColumnListsExpandRangesAndLists)
{
    struct Case
    {
        const char *columns;
        QStringList expected;
    };
    // A range keeps the width of its bounds, so {08..10} gives 08, 09 and 10. Where two groups
    // follow each other the right one runs fastest: R081, R082, then R091. A list is taken in its
    // written order, and {1..1} still gives one column, X1.
    const Case cases[] = {
        {"A int, B varchar(3)", {QStringLiteral("A"), QStringLiteral("B")}},
        {"V{1..3} float", {QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("V3")}},
        {"R{08..10}{1..2} datetime",
         {QStringLiteral("R081"), QStringLiteral("R082"), QStringLiteral("R091"), QStringLiteral("R092"),
          QStringLiteral("R101"), QStringLiteral("R102")}},
        {"H_{VB,FI} float, X{1..1} int", {QStringLiteral("H_VB"), QStringLiteral("H_FI"), QStringLiteral("X1")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(zz::parseColumns(QString::fromLatin1(c.columns))), c.expected) << c.columns;

    // Options belong to their own column only: T has no "not null" although L has. A default is
    // kept as SQL text, so the quotes of 'N' are part of the value.
    const auto cols =
        zz::parseColumns(QStringLiteral("L bit not null default 0, N int identity, T varchar(1) default 'N'"));
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_TRUE(cols[0].notNull);
    EXPECT_EQ(cols[0].defaultValue, QStringLiteral("0"));
    EXPECT_TRUE(cols[1].identity);
    EXPECT_FALSE(cols[2].notNull);
    EXPECT_EQ(cols[2].defaultValue, QStringLiteral("'N'"));

    // A column without a type and an unknown word after the type are both errors; neither is
    // skipped quietly.
    EXPECT_THROW(zz::parseColumns(QStringLiteral("A")), zz::Error);
    EXPECT_THROW(zz::parseColumns(QStringLiteral("A int nullable")), zz::Error);
    // The last argument names B, which the column list does not define, so the table is refused.
    EXPECT_THROW(zz::makeTable(QStringLiteral("T"), DbKind::Company, QStringLiteral("A int"), QStringLiteral("B")),
                 zz::Error);
}

TEST(Schema, EveryTableAndColumnIsDefinedOnce)
{
    QSet<QString> tables;
    for (const zz::TableDef &t : zz::fullTables()) {
        // The database kind is part of the key, so IRSMAS may stand on two databases. Upper case
        // makes two names that differ only in case count as duplicates.
        const QString key = QStringLiteral("%1.%2").arg(int(t.db)).arg(t.name.toUpper());
        EXPECT_FALSE(tables.contains(key)) << key.toStdString();
        tables.insert(key);
        QSet<QString> cols;
        for (const zz::ColumnDef &c : t.columns) {
            EXPECT_FALSE(cols.contains(c.name.toUpper())) << t.name.toStdString() << "." << c.name.toStdString();
            cols.insert(c.name.toUpper());
        }
    }
}

// Whatever a step adds or creates must be in the full definition, on the step's database.
TEST(Schema, StepsChangeOnlyDefinedTablesAndColumns)
{
    for (zz::Cascade cascade : {zz::Cascade::Standard, zz::Cascade::Company}) {
        for (const zz::VersionStep &step : zz::versionSteps(cascade)) {
            for (const zz::StepStatement &s : step.statements) {
                // The database depends on the cascade as well as on the statement's target, so it
                // is worked out before the table is looked up.
                const DbKind db = zz::targetKind(cascade, s.target);
                for (const zz::StepOp &op : s.ops) {
                    // An operation names its table in op.table or, when it creates one, in
                    // op.created. With both empty there is no table to check.
                    const QString table = op.table.isEmpty() ? op.created.name : op.table;
                    if (table.isEmpty())
                        continue;
                    const zz::TableDef *full = zz::findFullTable(table, db);
                    // An ASSERT, because the pointer is followed just below.
                    ASSERT_TRUE(full) << s.name.toStdString() << " " << table.toStdString();
                    if (!op.column.name.isEmpty()) {
                        const zz::ColumnDef *c = full->column(op.column.name);
                        ASSERT_TRUE(c) << s.name.toStdString() << " " << op.column.name.toStdString();
                        // The types are compared as text, so the same type spelled differently
                        // also fails here.
                        EXPECT_EQ(c->type, op.column.type) << s.name.toStdString() << " " << c->name.toStdString();
                    }
                }
            }
        }
    }
}

TEST(Schema, BaseTablesHoldWhatTheFirstStepsNeed)
{
    // Step 3 adds VALOUTDEDUZ to FUNCESTAT, which step 4 would only create later.
    const zz::TableDef *funcestat = zz::findBaseTable(QStringLiteral("FUNCESTAT"), DbKind::Company);
    ASSERT_TRUE(funcestat);
    EXPECT_FALSE(funcestat->column(QStringLiteral("VALOUTDEDUZ")));
    EXPECT_TRUE(funcestat->column(QStringLiteral("VALLIQUIDO")));
    // Step 24 alters FUNCCALC, which no step creates.
    const zz::TableDef *funccalc = zz::findBaseTable(QStringLiteral("FUNCCALC"), DbKind::Company);
    ASSERT_TRUE(funccalc);
    EXPECT_FALSE(funccalc->column(QStringLiteral("HORAS_EX")));
    EXPECT_TRUE(funccalc->column(QStringLiteral("VALOR_EX")));
    // Step 2 drops and creates the calendar: it is there before.
    EXPECT_TRUE(zz::findBaseTable(QStringLiteral("CALENDARIO"), DbKind::Company));
    // Created by steps: not there before.
    for (const char *t : {"FUNCSITEMPR", "TRANSFBNC", "MAPASEGR1", "FUNCCALCDET"})
        EXPECT_FALSE(zz::findBaseTable(QString::fromLatin1(t), DbKind::Company)) << t;
    EXPECT_FALSE(zz::findBaseTable(QStringLiteral("SOD_ACTIONS"), DbKind::General));
    EXPECT_TRUE(zz::findBaseTable(QStringLiteral("SOD_APLICACAODET"), DbKind::General));

    // The two IRSMAS tables are told apart by their database.
    const zz::TableDef *irsStd = zz::findBaseTable(QStringLiteral("IRSMAS"), DbKind::Standard);
    const zz::TableDef *irsCompany = zz::findBaseTable(QStringLiteral("IRSMAS"), DbKind::Company);
    ASSERT_TRUE(irsStd && irsCompany);
    EXPECT_TRUE(irsStd->column(QStringLiteral("DESIGNACAO")));
    EXPECT_TRUE(irsCompany->column(QStringLiteral("IRSTOT")));
    EXPECT_FALSE(irsCompany->column(QStringLiteral("IRSEXTRATOT")));

    // A password hash fits the users' password column.
    EXPECT_EQ(zz::findBaseTable(QStringLiteral("UTILIZADORES"))->column(QStringLiteral("PASSWOR"))->type,
              QStringLiteral("varchar(128)"));
}
