/*
 * Checks the rebuild of the personnel tables from October receipts, by running it on a small
 * company and reading the stored rows back as text. Tests add workers, receipts and lines through
 * the fixture, call rebuild(), and compare rows() and establishments() with expected strings. They
 * cover what each kind of line adds, how receipts merge into employee rows, which situations leave
 * a row out, and that a stopped rebuild changes nothing stored. Rows belong to a user and year, so
 * the helpers read with the same user the rebuild wrote for. The last test covers the upgrade of
 * tables with an older layout.
 */
#include "legalmaps/jobs/PersonnelTablesRebuild.h"
#include "legalmaps/store/PersonnelTablesStore.h"
#include "platform/Error.h"
#include "tests/legalmaps/PersonnelFixture.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace zz::legalmaps;

namespace {

class PersonnelRebuild : public ::testing::Test, public zz::test::PersonnelCompany
{
protected:
    // Establishments only; each test adds its own workers, since the order in which receipts are
    // added matters to several of them.
    PersonnelRebuild()
    {
        addEstablishment(1);
        addEstablishment(2);
    }

    // Returns the result without checking it, because some tests expect a failure message in it.
    PersonnelTables rebuild(int columns = 4, const QString &user = QStringLiteral("ANA"))
    {
        return rebuildPersonnelTables(*company, {user, kYear, columns});
    }

    // The user's employee rows: "ESTABEL|FUNCNRO|DETAIL|V1|V2|V3|V4|V5|V6|HORAS1|HORAS2|HORASSEM".
    QStringList rows(const QString &user = QStringLiteral("ANA"))
    {
        // Ordered by establishment and then DETAIL, which follows the receipts, so within an
        // establishment the rows come in the order employees were first paid.
        QStringList out;
        QSqlQuery q = company->query(QStringLiteral("SELECT ESTABEL, FUNCNRO, DETAIL, VALORCOL1, VALORCOL2, VALORCOL3, "
                                                    "VALORCOL4, VALORCOL5, VALORCOL6, HORAS1, HORAS2, HORASSEM "
                                                    "FROM QUADPESSOALDET WHERE UTIL = ? AND ANO = ? "
                                                    "ORDER BY ESTABEL, DETAIL"),
                                     {user, kYear});
        while (q.next()) {
            QStringList f;
            // Twelve fields, as many as the SELECT names. NULL becomes "-" to keep a column that
            // was not filled apart from one that holds 0.
            for (int i = 0; i < 12; ++i)
                f << (q.value(i).isNull() ? QStringLiteral("-") : QString::number(q.value(i).toDouble()));
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList establishments(const QString &user = QStringLiteral("ANA"))
    {
        QStringList out;
        QSqlQuery q = company->query(
            QStringLiteral("SELECT ESTABEL FROM QUADPESSOALMAS WHERE UTIL = ? AND ANO = ? ORDER BY ESTABEL"),
            {user, kYear});
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

} // namespace

TEST_F(PersonnelRebuild, ContributionOfEachKindOfLine)
{
    struct Case
    {
        const char *what;
        double weekly;
        std::vector<std::tuple<int, double, double, double, const char *>> lines; // trans, abono, desconto, qtd, unit
        const char *row; // V1..V4|HORAS1|HORAS2 of the employee
    };
    // A base pay line adds a whole month of 40 / 5 * 22 = 176 hours, so two of them give 352. Two
    // unpaid days take off 2 * 8, leaving 160. At 37.5 weekly hours a day is 7.5, and without base
    // pay the total of -7.5 rounds to -8. Overtime counts hours only in "Hrs", though its amount
    // counts either way. A subsidy of 120.456 is rounded to 120.46, and the statistics line adds
    // nothing.
    const std::vector<Case> cases = {
        {"base pay", 40, {{1, 1000, 0, 0, ""}}, "1000|0|0|0|176|0"},
        {"unpaid absence of 2 days", 40, {{1, 1000, 0, 0, ""}, {40, 0, 100, 2, "Dias"}}, "900|0|0|0|160|0"},
        {"justified absence in hours", 40, {{1, 1000, 0, 0, ""}, {41, 0, 10, 3, "Hrs"}}, "990|0|0|0|173|0"},
        {"5 overtime hours", 40, {{1, 1000, 0, 0, ""}, {30, 75, 0, 5, "Hrs"}}, "1000|0|75|0|176|5"},
        {"overtime in days counts no hours", 40, {{30, 75, 0, 1, "Dias"}}, "0|0|75|0|0|0"},
        {"37.5 weekly hours, one unpaid day", 37.5, {{40, 0, 50, 1, "Dias"}}, "-50|0|0|0|-8|0"},
        {"two base pay lines", 40, {{1, 500, 0, 0, ""}, {2, 500, 0, 0, ""}}, "1000|0|0|0|352|0"},
        {"a subsidy and statistics", 40, {{20, 120.456, 0, 0, ""}, {70, 99, 0, 0, ""}}, "0|120.46|0|0|0|0"},
    };
    int funcnro = 0;
    for (const Case &c : cases) {
        // One worker and one receipt for each case, numbered in case order, so row i of the result
        // belongs to case i.
        addWorker(1, ++funcnro, QString(), c.weekly);
        const int r = addReceipt(1, funcnro);
        for (const auto &[trans, abono, desconto, qtd, unit] : c.lines)
            addLine(r, trans, abono, desconto, qtd, unit);
    }
    // Calculation 23 contributes nothing, not even a row.
    addWorker(1, 99);
    addLine(addReceipt(1, 99), 80, 0, 35);

    const PersonnelTables t = rebuild();
    ASSERT_TRUE(t.complete()) << t.failure.toStdString();
    const QStringList got = rows();
    // Equal sizes also prove that worker 99 got no row. It must stop the test here, since the loop
    // below indexes got by case.
    ASSERT_EQ(got.size(), static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const QStringList f = got.at(static_cast<int>(i)).split(QLatin1Char('|'));
        // Takes V1 to V4 and the two hour fields, passing over the sixth-column pair that is NULL
        // in a four-column rebuild.
        const QString row = QStringList{f[3], f[4], f[5], f[6], f[9], f[10]}.join(QLatin1Char('|'));
        EXPECT_EQ(row, QString::fromLatin1(cases[i].row)) << cases[i].what;
        EXPECT_EQ(f[11].toDouble(), cases[i].weekly) << cases[i].what;
    }
    // The returned rows must agree with the stored ones, in number and in the paid hours of the
    // first case.
    EXPECT_EQ(t.rows.size(), cases.size());
    EXPECT_EQ(t.rows.front().paidHours, 176);
}

TEST_F(PersonnelRebuild, RowsPerEstablishmentAndEmployeeInReceiptOrder)
{
    // Employee 7 of establishments 1 and 2 is two workers; 5 has two October receipts.
    addWorker(1, 7, QStringLiteral("Ana"));
    addWorker(2, 7, QStringLiteral("Rui"));
    addWorker(2, 5);
    // Employee 5's two receipts merge into one row: 400 of base pay from the first and 50 of
    // subsidy from the second. The hours stay at 176 because just one of the receipts has a base
    // pay line.
    addLine(addReceipt(2, 5, 15), 1, 400, 0);
    addLine(addReceipt(1, 7), 1, 1000, 0);
    addLine(addReceipt(2, 7), 1, 800, 0);
    addLine(addReceipt(2, 5, 31), 20, 50, 0);
    // Another month, another year, an "L" receipt and an open one count nowhere.
    addLine(addReceipt(1, 7, 30, 9), 1, 999, 0);
    addLine(addReceipt(1, 7, 29, 10, "L"), 1, 999, 0);
    const int open = addReceipt(1, 7, 20);
    // addReceipt stores receipts as closed, so this one is opened afterwards.
    company->exec(QStringLiteral("UPDATE RECIBOMAS SET FECHADO = 'N' WHERE RECNRO = ?"), {open});
    addLine(open, 1, 999, 0);

    const PersonnelTables t = rebuild();
    ASSERT_TRUE(t.complete()) << t.failure.toStdString();
    EXPECT_EQ(establishments(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The third field is DETAIL. It need not be consecutive: there are three rows, and the last
    // one has number 4.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("1|7|2|1000|0|0|0|-|-|176|0|40"),
                                   QStringLiteral("2|5|1|400|50|0|0|-|-|176|0|40"),
                                   QStringLiteral("2|7|4|800|0|0|0|-|-|176|0|40")}));
    // Both employees numbered 7 must keep their own name, so the name has to be looked up by
    // establishment and code together.
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT FUNCNOME FROM QUADPESSOALDET WHERE ESTABEL = 2 AND FUNCNRO = 7"))
                  .toString(),
              QStringLiteral("Rui"));
}

TEST_F(PersonnelRebuild, SituationsOfTheEmployee)
{
    addWorker(2, 1, QString(), 40, 2); // activity "D": no row, but its establishment
    addLine(addReceipt(2, 1), 1, 1000, 0);
    addWorker(1, 2, QString(), 37.5, 3); // activity "N": a zero row
    addLine(addReceipt(1, 2), 1, 1000, 0);
    addWorker(1, 3, QString(), 40, 1, 42); // unknown category, but the receipt has no lines
    addReceipt(1, 3);
    const PersonnelTables t = rebuild();
    ASSERT_TRUE(t.complete()) << t.failure.toStdString();
    EXPECT_EQ(establishments(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // The employee with activity "N" keeps the weekly hours of 37.5 although amounts and hours are
    // 0. The one without lines gets no row, and the unknown category 42 raises no failure because
    // no line asks for it.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|2|1|0|0|0|0|-|-|0|0|37.5")});
}

TEST_F(PersonnelRebuild, FourOrSixColumns)
{
    addWorker(1, 1);
    const int r = addReceipt(1, 1);
    addLine(r, 1, 1000, 0);
    addLine(r, 50, 110.5, 0);
    addLine(r, 60, 60, 0);
    // With four columns the amounts of transactions 50 and 60 are left out and V5 and V6 stay
    // NULL. The second rebuild fills them and replaces the user's earlier row, so there is still
    // one row.
    ASSERT_TRUE(rebuild(4).complete());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|1|1|1000|0|0|0|-|-|176|0|40")});
    ASSERT_TRUE(rebuild(6).complete());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|1|1|1000|0|0|0|110.5|60|176|0|40")});
}

TEST_F(PersonnelRebuild, NoReceiptsLeavesBothTablesEmpty)
{
    addWorker(1, 1);
    addLine(addReceipt(1, 1, 30, 9), 1, 1000, 0);
    const PersonnelTables t = rebuild();
    // Finding nothing to process is a complete result, not a failure.
    EXPECT_TRUE(t.complete());
    EXPECT_TRUE(t.rows.empty());
    EXPECT_TRUE(establishments().isEmpty());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(PersonnelRebuild, AStopKeepsTheUsersEarlierRows)
{
    addWorker(1, 1);
    // This valid receipt has number 1 and the earliest day. It stays through all cases and gives
    // the rows that must survive.
    addLine(addReceipt(1, 1, 10), 1, 1000, 0);
    ASSERT_TRUE(rebuild().complete());
    const QStringList before = rows();
    ASSERT_EQ(before.size(), 1);

    struct Case
    {
        const char *what;
        // Run inside the loop after the clean-up; adding these receipts up front would let the
        // cases disturb each other.
        std::function<void()> arrange;
        QString failure;
    };
    // A line with an unknown transaction stops the rebuild even when its amounts are 0. The
    // category is checked once a receipt has a line, which is why that case adds one and the
    // situation case does not.
    const std::vector<Case> cases = {
        {"missing transaction at 0.00", [this] { addLine(addReceipt(1, 1, 20), 99, 0, 0); },
         QStringLiteral("Transacção Inexistente 99")},
        {"missing employee", [this] { addReceipt(1, 44, 21); }, QStringLiteral("Funcionário Inexistente 44")},
        {"missing situation",
         [this] {
             addWorker(1, 45, QString(), 40, 9);
             addReceipt(1, 45, 22);
         },
         QStringLiteral("Situação na Empresa Invalida, Func.Nº 45")},
        {"missing category at a receipt's first line",
         [this] {
             addWorker(1, 46, QString(), 40, 1, 42);
             addLine(addReceipt(1, 46, 23), 1, 10, 0);
         },
         QStringLiteral("Categoria Inexistente do Funcionário : 46")},
    };
    for (const Case &c : cases) {
        // Removes the previous case's receipt and lines, leaving receipt 1. Workers added by
        // earlier cases may stay, since without a receipt the rebuild does not reach them.
        company->exec(QStringLiteral("DELETE FROM RECIBODET WHERE RECNRO > 1"));
        company->exec(QStringLiteral("DELETE FROM RECIBOMAS WHERE RECNRO > 1"));
        c.arrange();
        const PersonnelTables t = rebuild();
        EXPECT_EQ(t.failure, c.failure) << c.what;
        EXPECT_EQ(rows(), before) << c.what;
    }
}

TEST_F(PersonnelRebuild, EachUserKeepsItsOwnRows)
{
    addWorker(1, 1);
    addLine(addReceipt(1, 1), 1, 1000, 0);
    ASSERT_TRUE(rebuild(4, QStringLiteral("ANA")).complete());
    // Changes the source between the two rebuilds, so the users' rows differ: ANA must keep 1000
    // while RUI gets 1200.
    company->exec(QStringLiteral("UPDATE RECIBODET SET ABONO = 1200"));
    ASSERT_TRUE(rebuild(4, QStringLiteral("RUI")).complete());
    EXPECT_EQ(rows(QStringLiteral("ANA")), QStringList{QStringLiteral("1|1|1|1000|0|0|0|-|-|176|0|40")});
    EXPECT_EQ(rows(QStringLiteral("RUI")), QStringList{QStringLiteral("1|1|1|1200|0|0|0|-|-|176|0|40")});
    EXPECT_EQ(establishments(QStringLiteral("RUI")), QStringList{QStringLiteral("1")});
}

TEST_F(PersonnelRebuild, OlderTablesGetTheUserKeyAndAWholeDetail)
{
    // Recreates the tables in a layout without UTIL and with DETAIL as smallint.
    company->exec(QStringLiteral("DROP TABLE QUADPESSOALMAS"));
    company->exec(QStringLiteral("DROP TABLE QUADPESSOALDET"));
    company->exec(QStringLiteral("CREATE TABLE QUADPESSOALMAS (ANO varchar(4), ESTABEL int)"));
    company->exec(
        QStringLiteral("CREATE TABLE QUADPESSOALDET (ANO varchar(4), ESTABEL int, DETAIL smallint, FUNCNRO int, "
                       "FUNCNOME varchar(40), VALORCOL1 float, VALORCOL2 float, VALORCOL3 float, "
                       "VALORCOL4 float, HORAS1 float, HORAS2 float, HORASSEM float, VALORCOL5 float, "
                       "VALORCOL6 float)"));
    // A row without a user cannot be assigned to anyone; after the upgrade the table is expected
    // to be empty.
    company->exec(
        QStringLiteral("INSERT INTO QUADPESSOALDET (ANO, ESTABEL, DETAIL, FUNCNRO) VALUES ('2023', 1, 1, 1)"));
    ensurePersonnelTables(*company);
    ensurePersonnelTables(*company); // a second time changes nothing
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM QUADPESSOALDET")), 0);
    // 40000 is beyond the 32767 a smallint can hold, so reading it back shows that DETAIL has
    // become a wider type.
    company->exec(QStringLiteral("INSERT INTO QUADPESSOALDET (UTIL, ANO, ESTABEL, DETAIL, FUNCNRO) "
                                 "VALUES ('ANA', '2024', 1, 40000, 1)"));
    EXPECT_EQ(company->scalar(QStringLiteral("SELECT DETAIL FROM QUADPESSOALDET")).toInt(), 40000);
}
