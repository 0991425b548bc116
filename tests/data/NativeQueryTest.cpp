#include "data/BulkSql.h"
#include "data/Database.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>

using zz::test::Installation;

namespace {

std::string describe(const QVariant &v)
{
    return QStringLiteral("%1 %2%3 '%4'")
        .arg(QString::fromLatin1(v.metaType().name() ? v.metaType().name() : "invalid"))
        .arg(v.isValid() ? QString() : QStringLiteral("invalid "))
        .arg(v.isNull() ? QStringLiteral("null") : QString())
        .arg(v.typeId() == QMetaType::QDateTime
                 ? v.toDateTime().toString(Qt::ISODateWithMs) + QString::number(v.toDateTime().timeSpec())
                 : v.toString())
        .toStdString();
}

} // namespace

// Rows read straight from the engine carry the same values, of the same kinds (nulls too),
// as Qt's driver gives: reports print them with the same code.
TEST(NativeQuery, ValuesAreOfTheKindsQtsDriverGives)
{
    Installation inst;
    auto db = inst.company();
    const QVariant when = db->dialect().toDb(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7)));
    db->exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TITULARES, HORASSEMANA, TAXFIXIRS, DATADMISSAO) "
                            "VALUES (1, 7, 'Ana Conceição', 2, 37.5, -1234.25, ?)"),
             {when});
    db->exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, HORASSEMANA) VALUES (1, 8, '', 40)"));
    // Values repeated a row apart and after a NULL: the reader shares repeated values.
    db->exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, SIGLA, DATADMISSAO, DATFIMCONTRACTO) "
                            "VALUES (1, 9, '', 'AC', ?, ?)"),
             {when, when});
    db->exec(
        QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, SIGLA, DATADMISSAO) VALUES (1, 10, 'x', 'AC', ?)"),
        {db->dialect().toDb(QDateTime(QDate(2024, 3, 1), QTime()))});
    const QString sql = QStringLiteral(
        "SELECT F.ESTABEL, F.CODIGO, F.NOME, F.SIGLA, F.TITULARES, F.HORASSEMANA, F.TAXFIXIRS, F.DATADMISSAO, "
        "F.DATFIMCONTRACTO, F.CATEGORIA, count(*) OVER () AS N FROM FUNC F WHERE F.CODIGO BETWEEN ? AND ? "
        "ORDER BY F.CODIGO");

    // Qt's rows read whole first: PostgreSQL's connection serves one query at a time.
    QSqlQuery q = db->query(sql, {7, 10});
    const QSqlRecord rec = q.record();
    std::vector<QVariantList> expected;
    while (q.next()) {
        QVariantList row;
        for (int c = 0; c < rec.count(); ++c)
            row << q.value(c);
        expected.push_back(row);
    }
    q.finish();
    ASSERT_EQ(expected.size(), 4u);

    zz::NativeQuery n(*db, sql, {7, 10});
    ASSERT_EQ(n.columnCount(), rec.count());
    for (int c = 0; c < rec.count(); ++c)
        EXPECT_EQ(n.columnName(c), rec.fieldName(c));
    bool first = true;
    for (const QVariantList &row : expected) {
        ASSERT_TRUE(n.next());
        // The columns' kinds as the driver records them (an expression's by its first value).
        for (int c = 0; first && c < rec.count(); ++c)
            EXPECT_EQ(QMetaType(n.kind(c)).name(), rec.field(c).metaType().name()) << rec.fieldName(c).toStdString();
        first = false;
        for (int c = 0; c < rec.count(); ++c) {
            EXPECT_EQ(describe(n.value(c)), describe(row.at(c))) << rec.fieldName(c).toStdString();
            EXPECT_EQ(n.value(c), row.at(c)) << rec.fieldName(c).toStdString();
        }
    }
    EXPECT_FALSE(n.next());

    // Kept from the second row on and read afterwards, in any order: the same values.
    zz::NativeQuery k(*db, sql, {7, 10});
    ASSERT_TRUE(k.next());
    ASSERT_TRUE(k.next());
    const std::unique_ptr<zz::KeptRows> kept = k.keepRest();
    ASSERT_EQ(kept->rows(), 3);
    for (int r = 2; r >= 0; --r)
        for (int c = 0; c < rec.count(); ++c)
            EXPECT_EQ(describe(kept->value(r, c)), describe(expected[static_cast<std::size_t>(r) + 1].at(c)))
                << r << " " << rec.fieldName(c).toStdString();
}

// A stored date or date and time gives its date; NULL gives none.
TEST(NativeQuery, DatesReadFromTheirStoredForm)
{
    Installation inst;
    auto db = inst.company();
    db->exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, DATADMISSAO) VALUES (1, 7, 'a', ?)"),
             {db->dialect().toDb(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7)))});
    db->exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, DATADMISSAO) VALUES (1, 8, 'b', ?)"),
             {db->dialect().toDb(QDateTime(QDate(1999, 12, 31), QTime()))});
    db->exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME) VALUES (1, 9, 'c')"));
    zz::NativeQuery n(*db, QStringLiteral("SELECT DATADMISSAO FROM FUNC WHERE CODIGO BETWEEN 7 AND 9 ORDER BY CODIGO"));
    for (const QDate &expected : {QDate(2024, 2, 29), QDate(1999, 12, 31), QDate()}) {
        ASSERT_TRUE(n.next());
        EXPECT_EQ(n.date(0), expected);
    }
    EXPECT_FALSE(n.next());
}

// Rows kept again in the memory of rows kept before (a dataset opening again): every value is
// the new query's, across many chunks of cells, with a text longer than a block where the
// earlier filling had a shorter one, and after a filling that needed less than the one before.
TEST(NativeQuery, RowsKeptAgainInFormerMemoryAreTheNewRows)
{
    Installation inst;
    auto db = inst.company();
    const bool lite = db->dialect().isSQLite();
    const QString sql =
        lite ? QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < CAST(? AS integer)) "
            "SELECT i, CASE WHEN i = 10 THEN replace(hex(zeroblob(?)), '00', 'x') "
            "ELSE CAST(? AS varchar) || CAST(i AS varchar) END, i * 0.5, NULL FROM n")
             : QStringLiteral("SELECT i, CASE WHEN i = 10 THEN repeat('x', CAST(? AS integer)) "
                              "ELSE CAST(? AS varchar) || CAST(i AS varchar) END, i * 0.5, NULL "
                              "FROM generate_series(1, CAST(? AS integer)) AS i");
    const auto values = [lite](int rows, int longText, const QString &prefix) {
        return lite ? QVariantList{rows, longText, prefix} : QVariantList{longText, prefix, rows};
    };
    const auto check = [&](const zz::KeptRows &kept, const QVariantList &args, int rows) {
        zz::NativeQuery q(*db, sql, args);
        ASSERT_EQ(kept.rows(), rows);
        for (int r = 0; r < rows; ++r) {
            ASSERT_TRUE(q.next());
            for (int c = 0; c < 4; ++c) {
                const std::string got = describe(kept.value(r, c)), want = describe(q.value(c));
                ASSERT_TRUE(got == want) << "row " << r << " column " << c << ": " << got.substr(0, 60) << " / "
                                         << want.substr(0, 60);
            }
        }
        EXPECT_FALSE(q.next());
    };

    struct Filling
    {
        int rows;
        int longText;
        QString prefix;
    };
    // 20,000 rows of 4 values: several chunks of cells and text blocks.
    const Filling fillings[] = {{20000, 300000, QStringLiteral("primeira ")},
                                {20000, 400000, QStringLiteral("segunda, mais longa ")},
                                {3, 5, QStringLiteral("t")},
                                {25000, 600000, QStringLiteral("quarta ")}};
    std::unique_ptr<zz::KeptRows> kept;
    for (const Filling &f : fillings) {
        const QVariantList args = values(f.rows, f.longText, f.prefix);
        zz::NativeQuery q(*db, sql, args);
        ASSERT_TRUE(q.next());
        kept = q.keepRest(std::move(kept));
        check(*kept, args, f.rows);
    }
}
