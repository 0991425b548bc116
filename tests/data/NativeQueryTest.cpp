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
        .arg(v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs) + QString::number(v.toDateTime().timeSpec())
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
    db->exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, SIGLA, DATADMISSAO) VALUES (1, 10, 'x', 'AC', ?)"),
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
