// The cost-centre distribution: what each line and receipt posts, the notes of a run that
// goes on, the stops that keep the user's previous rows, the SAP variant and the map.
#include "reports/jobs/CostCentreDistribution.h"
#include "platform/report/PageModel.h"
#include "reports/store/CostCentreDistributionStore.h"
#include "reports/ui/reports/AccountingPostingReport.h"
#include "tests/reports/ReportsCompany.h"
#include "tests/support/ColleagueWrite.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using zz::reports::DistributionResult;
using zz::reports::DistributionVariant;
using zz::reports::EmployeeClass;
using zz::reports::ReceiptSelection;
using zz::test::ReportsCompany;
using Line = ReportsCompany::Line;
using Taxes = ReportsCompany::Taxes;

namespace {

// The percentage and the incidence stay variants because a null and a 0 mean different rows: an
// ordinary line has null in both, while a tax line has a percentage of 0.
struct Det
{
    QString tipo;
    double valor = 0;
    QVariant perc;
    QVariant incid;
};
struct Mas
{
    double abonos = 0;
    double descontos = 0;
    // Null on the company's row and a number on a centre's, so it cannot be held as a plain
    // double.
    QVariant outDeduz;
};

// Each test builds its receipts, calls run() and then reads the rows back with det() and mas(),
// which look at the tables and not at the returned result.
class Distribution : public ::testing::Test
{
protected:
    ReportsCompany c;
    zz::Database &db = *c.company;

    // The whole of March 2024 in establishment 1. det() reads the same month and establishment, so
    // a run with another selection would not show there.
    static ReceiptSelection march(EmployeeClass kind = EmployeeClass::Employees)
    {
        return ReceiptSelection{QStringLiteral("2024"), QDate(2024, 3, 1), QDate(2024, 3, 31), 1, kind};
    }
    DistributionResult run(const QString &user = QStringLiteral("ANA"),
                           DistributionVariant v = DistributionVariant::Map, ReceiptSelection s = march(),
                           const zz::reports::SapTotals &accounts = {})
    {
        return zz::reports::distributeCostCentres(db, user, s, v, accounts);
    }
    // The user's CCUSTODET rows by "centre/transaction".
    std::map<QString, Det> det(const QString &user = QStringLiteral("ANA"))
    {
        // The key joins centre and transaction, such as "CC1/993", so the size of the map is the
        // number of rows the user has for the month.
        std::map<QString, Det> rows;
        QSqlQuery q = db.query(QStringLiteral("SELECT CCUSTO, TRSNRO, TIPO, VALOR, PERC, CAIXAINCID FROM CCUSTODET "
                                              "WHERE UTIL = ? AND ANO = '2024' AND MES = 3 AND ESTABEL = 1"),
                               {user});
        while (q.next())
            rows[q.value(0).toString() + QLatin1Char('/') + q.value(1).toString()] =
                Det{q.value(2).toString(), q.value(3).toDouble(), q.value(4), q.value(5)};
        return rows;
    }
    std::map<QString, Mas> mas(const QString &user = QStringLiteral("ANA"))
    {
        std::map<QString, Mas> rows;
        QSqlQuery q = db.query(QStringLiteral("SELECT CCUSTO, ABONOS, DESCONTOS, OUTDEDUZ, CCUSTODESIGN FROM CCUSTOMAS "
                                              "WHERE UTIL = ?"),
                               {user});
        while (q.next())
            rows[q.value(0).toString()] = Mas{q.value(1).toDouble(), q.value(2).toDouble(), q.value(3)};
        return rows;
    }
    // The worked example: regime 3 at 23.75 %.
    int example(int func = 7, const char *centre = "CC1")
    {
        c.employee(func, centre, 3);
        // Each line is transaction, earning, deduction. The taxes are, in order, social security,
        // its incidence, income tax, surtax and union: 1000 - 50 leaves an incidence of 950, and
        // 11 % of that is 104.50.
        return c.receipt(func, {{1, 1000, 0}, {41, 0, 50}, {80, 0, 30}, {90, 8, 0}}, Taxes{104.50, 950, 100, 0, 9.50});
    }
};

// Leaving out the last two arguments is itself a check, since the columns must then be null. A
// missing row ends only this helper, so the calling test goes on to its next check.
void expectDet(const std::map<QString, Det> &rows, const QString &key, const char *tipo, double valor,
               QVariant perc = {}, QVariant incid = {})
{
    const auto it = rows.find(key);
    ASSERT_NE(it, rows.end()) << key.toStdString();
    EXPECT_EQ(it->second.tipo, QString::fromLatin1(tipo)) << key.toStdString();
    EXPECT_NEAR(it->second.valor, valor, 1e-9) << key.toStdString();
    EXPECT_EQ(it->second.perc.isNull(), perc.isNull()) << key.toStdString();
    if (!perc.isNull()) {
        EXPECT_NEAR(it->second.perc.toDouble(), perc.toDouble(), 1e-9) << key.toStdString();
    }
    EXPECT_EQ(it->second.incid.isNull(), incid.isNull()) << key.toStdString();
    if (!incid.isNull()) {
        EXPECT_NEAR(it->second.incid.toDouble(), incid.toDouble(), 1e-9) << key.toStdString();
    }
}

} // namespace

TEST_F(Distribution, TheWorkedExamplePostsPerCentreAndForTheCompany)
{
    example();
    const DistributionResult r = run();
    ASSERT_TRUE(r.done) << r.stop.toStdString();
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(r.receipts, 1);
    const auto rows = det();
    for (const QString &cc : {QStringLiteral("CC1"), QStringLiteral("TOTAIS")}) {
        // The 50 deducted on transaction 41 is taken off the base transaction, so it has no row of
        // its own.
        expectDet(rows, cc + QStringLiteral("/1"), "A", 950.00);
        expectDet(rows, cc + QStringLiteral("/80"), "D", 30.00);
        // The row number is 990 plus the regime, 3 here, and the percentage is the employer's, not
        // the employee's.
        expectDet(rows, cc + QStringLiteral("/993"), "D", 104.50, 23.75, 950.0);
        expectDet(rows, cc + QStringLiteral("/1010"), "D", 100.00, 0.0, 950.0);
        expectDet(rows, cc + QStringLiteral("/1030"), "D", 9.50, 0.0, 950.0);
    }
    // Five rows for CC1 and the same five for the company. Transaction 41 went into the base, 90
    // posts nothing and the surtax is 0.
    EXPECT_EQ(rows.size(), 10u); // no 41, 90 or 1011
    const auto m = mas();
    ASSERT_EQ(m.size(), 2u);
    // The earnings are taken before the absence, which stands apart as -50; the 8 of transaction
    // 90 is not among them.
    EXPECT_DOUBLE_EQ(m.at(QStringLiteral("CC1")).abonos, 1000.00);
    EXPECT_DOUBLE_EQ(m.at(QStringLiteral("CC1")).descontos, -50.00);
    EXPECT_DOUBLE_EQ(m.at(QStringLiteral("CC1")).outDeduz.toDouble(), 30.00);
    EXPECT_DOUBLE_EQ(m.at(QStringLiteral("TOTAIS")).abonos, 1000.00);
    EXPECT_DOUBLE_EQ(m.at(QStringLiteral("TOTAIS")).descontos, -50.00);
    // The 30 of other deductions is kept per centre only.
    EXPECT_TRUE(m.at(QStringLiteral("TOTAIS")).outDeduz.isNull());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CCUSTODESIGN FROM CCUSTOMAS WHERE CCUSTO = 'TOTAIS'")).toString(),
              QStringLiteral("TOTAIS DA EMPRESA"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT CCUSTODESIGN FROM CCUSTOMAS WHERE CCUSTO = 'CC1'")).toString(),
              QStringLiteral("Fábrica"));
}

// A colleague processing the receipt again while the run reads leaves its lines in the rows.
TEST_F(Distribution, AReceiptProcessedAgainWhileTheRunReadsKeepsItsLines)
{
    const int receipt = example();
    // The write is tied to the text of the query that reads receipts with their lines. If that
    // query is reworded, this text has to follow it.
    zz::test::ColleagueWrite colleague(
        c.inst, QStringLiteral("FROM RECIBOMAS M JOIN RECIBODET D"),
        [receipt](zz::Database &other) { zz::test::renumberReceipt(other, receipt, receipt + 100); });
    const DistributionResult r = run();
    ASSERT_TRUE(r.done) << r.stop.toStdString();
    // Without this check the test could pass with the receipt never renumbered.
    EXPECT_TRUE(colleague.done());
    const auto rows = det();
    EXPECT_EQ(rows.size(), 10u);
    expectDet(rows, QStringLiteral("CC1/1"), "A", 950.00);
    expectDet(rows, QStringLiteral("TOTAIS/80"), "D", 30.00);
    EXPECT_DOUBLE_EQ(mas().at(QStringLiteral("CC1")).abonos, 1000.00);
}

TEST_F(Distribution, TheMapPrintsTheCentreAndTheCompanyTotals)
{
    example();
    ASSERT_TRUE(run().done);
    // The layout reads the rows that the run stored for this user, year, month and establishment,
    // so the run has to come first.
    const zz::report::PageModel pages =
        zz::reports::AccountingPostingReport::layout(db, {QStringLiteral("ANA"), QStringLiteral("2024"), 3, 1,
                                                          QStringLiteral("Empresa Demo"), QStringLiteral("Rodapé")});
    ASSERT_EQ(pages.pages.size(), 2u); // CC1, then TOTAIS
    for (int p = 0; p < 2; ++p) {
        QStringList texts;
        for (const auto &t : pages.pages[p].texts)
            texts << t.text;
        SCOPED_TRACE(texts.join(QLatin1Char('|')).toStdString());
        // 104,50 + 100 + 9,50 make 214,00, and 950 - 214 leaves 736,00. The employer's charge is
        // 950 x 23.75 % = 225.625, printed as 225,63, and with the 104,50 withheld the amount to
        // pay is 330,13.
        for (const char *expected : {"Período : Março/2024", "950,00", "214,00", "30,00", "736,00", "104,50", "225,63",
                                     "330,13", "23,75", "Empresa Demo"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
        // With one employee both pages carry the same figures, so the heading is what tells them
        // apart.
        EXPECT_TRUE(texts.contains(p == 0 ? QStringLiteral("Totais do CCusto") : QStringLiteral("Totais da Empresa")));
    }
}

TEST_F(Distribution, TheMapsEmployerChargesAreRoundedOnceFromTheExactProducts)
{
    // 0.021 x 23.75 % = 0.0049875: no cent, though at four decimals it would be 0.0050.
    c.employee(7, "CC1", 3);
    // The incidence is set on its own and need not match the line of 100, which makes it possible
    // to try an amount that falls just under half a cent.
    c.receipt(7, {{1, 100, 0}}, Taxes{1.00, 0.021, 0, 0, 0});
    ASSERT_TRUE(run().done);
    const zz::report::PageModel pages = zz::reports::AccountingPostingReport::layout(
        db, {QStringLiteral("ANA"), QStringLiteral("2024"), 3, 1, QStringLiteral("Empresa Demo"), QString()});
    ASSERT_EQ(pages.pages.size(), 2u);
    for (int p = 0; p < 2; ++p) {
        QStringList texts;
        for (const auto &t : pages.pages[p].texts)
            texts << t.text;
        SCOPED_TRACE(texts.join(QLatin1Char('|')).toStdString());
        EXPECT_TRUE(texts.contains(QStringLiteral("0,00"))); // the charges
        EXPECT_FALSE(texts.contains(QStringLiteral("0,01")));
        EXPECT_FALSE(texts.contains(QStringLiteral("1,01"))); // to pay: 1.00 withheld + 0.00
    }
}

TEST_F(Distribution, MapLineRules)
{
    // Regime 7 at 0 % prints under "Descontos" without incidence; code 24 prints but is no earning.
    c.employee(7, "CC1", 7);
    // The 20 comes from the adjustment. If it were counted as an earning, the total would print
    // 1.020,00 and the base amount would appear only once.
    c.receipt(7, {{1, 1000, 0}, {95, 20, 0}}, Taxes{110, 1000, 0, 0, 0});
    ASSERT_TRUE(run().done);
    const zz::report::PageModel pages = zz::reports::AccountingPostingReport::layout(
        db, {QStringLiteral("ANA"), QStringLiteral("2024"), 3, 1, QString(), QString()});
    QStringList texts;
    for (const auto &t : pages.pages[0].texts)
        texts << t.text;
    SCOPED_TRACE(texts.join(QLatin1Char('|')).toStdString());
    EXPECT_TRUE(texts.contains(QStringLiteral("20,00")));  // the adjustment's line
    EXPECT_EQ(texts.count(QStringLiteral("1.000,00")), 2); // the base line and the earnings total
    // The social security withheld is shown among the deductions even though the regime has no
    // employer's rate.
    EXPECT_EQ(texts.count(QStringLiteral("110,00")), 2);   // under "Descontos" and its total
    EXPECT_EQ(texts.count(QStringLiteral("0,00")), 5); // other deductions, incidence, employees' part, charges, to pay
}

TEST_F(Distribution, FurtherCases)
{
    // A deduction numbered before the base transaction still makes one row.
    c.addTransaction(0, "D", 1, "OU");
    c.employee(1, "CC1");
    c.receipt(1, {{0, 0, 50}, {1, 1000, 0}}, Taxes{});
    // A trainee nets on ESTAGIO (2), a liberal professional on VENCBASE (1).
    c.employee(2, "CC2", 3, "T");
    c.receipt(2, {{2, 600, 0}, {41, 0, 10}}, Taxes{});
    // No taxes and no social security: no pseudo-lines, the centre row still written.
    c.employee(3, "CC2", 7);
    c.receipt(3, {}, Taxes{});
    // Open, out-of-range, other-class and other-establishment receipts are ignored.
    c.receipt(1, {{1, 111, 0}}, Taxes{}, "E", QDate(2024, 3, 15), "N");
    c.receipt(1, {{1, 222, 0}}, Taxes{}, "E", QDate(2024, 4, 1));
    c.receipt(1, {{1, 333, 0}}, Taxes{}, "L", QDate(2024, 3, 30));
    c.receipt(1, {{1, 444, 0}}, Taxes{}, "E", QDate(2024, 3, 15), "S", 2);
    // A receipt with a time of day on the last day is in.
    c.employee(4, "CC1", 1);
    const int late = c.receipt(4, {{1, 100, 0}}, Taxes{11, 100, 0, 0, 0});
    // A comparison with midnight at the start of 31 March would lose this receipt.
    db.exec(QStringLiteral("UPDATE RECIBOMAS SET DATA = ? WHERE RECNRO = ?"),
            {QDateTime(QDate(2024, 3, 31), QTime(17, 30)), late});

    const DistributionResult r = run();
    ASSERT_TRUE(r.done) << r.stop.toStdString();
    // Employees 1 to 4 with one receipt each; the empty one of employee 3 counts too.
    EXPECT_EQ(r.receipts, 4);
    const auto rows = det();
    // 1000 - 50 from employee 1 and 100 from employee 4.
    expectDet(rows, QStringLiteral("CC1/1"), "A", 1050.00);
    expectDet(rows, QStringLiteral("CC2/2"), "A", 590.00);
    expectDet(rows, QStringLiteral("TOTAIS/1"), "A", 1050.00);
    expectDet(rows, QStringLiteral("TOTAIS/2"), "A", 590.00);
    expectDet(rows, QStringLiteral("CC1/991"), "D", 11.00, 23.75, 100.0);
    EXPECT_EQ(rows.count(QStringLiteral("CC2/997")), 0u);
    // CC1 has the base and regime 1, CC2 has transaction 2, and the company has those three again.
    EXPECT_EQ(rows.size(), 6u);
    const auto m = mas();
    EXPECT_DOUBLE_EQ(m.at(QStringLiteral("CC2")).abonos, 600.00);
    EXPECT_DOUBLE_EQ(m.at(QStringLiteral("CC2")).descontos, -10.00);
    // 1000 + 600 + 100, before any netting.
    EXPECT_DOUBLE_EQ(m.at(QStringLiteral("TOTAIS")).abonos, 1700.00);

    // The liberal professionals: 1020/1021 and the base transaction.
    c.employee(5, "CC1", 3, "L");
    // The deduction has no base line beside it on this receipt, so it is netted against what the
    // centre has on transaction 1 from elsewhere.
    c.receipt(5, {{20, 500, 0}, {41, 0, 25}}, Taxes{0, 0, 125, 5, 0}, "L");
    const DistributionResult l = run(QStringLiteral("ANA"), DistributionVariant::Map, march(EmployeeClass::Liberal));
    ASSERT_TRUE(l.done);
    const auto lr = det();
    // The class of the receipt decides, not that of the employee: the 333 left out of the first
    // run is counted in this one.
    expectDet(lr, QStringLiteral("CC1/1"), "A", 333.00 - 25.00); // employee 1's "L" receipt, then the netting
    expectDet(lr, QStringLiteral("CC1/1020"), "D", 125.00, 0.0, 0.0);
    expectDet(lr, QStringLiteral("CC1/1021"), "D", 5.00, 0.0, 0.0);
    // The same user's second run replaced the first one's rows, and income tax for this class goes
    // to 1020 instead of 1010.
    EXPECT_EQ(lr.count(QStringLiteral("CC1/1010")), 0u);
}

TEST_F(Distribution, TwoRegimesGiveTwoSocialSecurityLinesAndTheCompanySumsThem)
{
    c.employee(1, "CC1", 1);
    c.employee(2, "CC2", 3);
    c.employee(3, "CC2", 3);
    c.receipt(1, {{1, 1000.004, 0}}, Taxes{110, 1000, 0, 0, 0});
    // 800.004 is posted as 800.00, while the receipt sum keeps the extra thousandths; the two
    // results part at the end of the test, 2500.00 against 2500.008.
    c.receipt(2, {{1, 800.004, 0}}, Taxes{88, 800, 0, 0, 0});
    c.receipt(3, {{1, 700, 0}}, Taxes{77, 700, 0, 3.333, 0});
    ASSERT_TRUE(run().done);
    const auto rows = det();
    expectDet(rows, QStringLiteral("CC1/991"), "D", 110, 23.75, 1000.0);
    // 88 + 77 on an incidence of 800 + 700: employees of the same regime and centre share one row.
    expectDet(rows, QStringLiteral("CC2/993"), "D", 165, 23.75, 1500.0);
    expectDet(rows, QStringLiteral("TOTAIS/991"), "D", 110, 23.75, 1000.0);
    expectDet(rows, QStringLiteral("TOTAIS/993"), "D", 165, 23.75, 1500.0);
    // Lines rounded before posting, pseudo-lines unrounded, receipt sums unrounded.
    expectDet(rows, QStringLiteral("TOTAIS/1"), "A", 2500.00);
    // The incidence is 700 and not 1500, since only receipts that have the tax add theirs.
    expectDet(rows, QStringLiteral("CC2/1011"), "D", 3.333, 0.0, 700.0);
    EXPECT_NEAR(mas().at(QStringLiteral("TOTAIS")).abonos, 2500.008, 1e-9);
}

TEST_F(Distribution, RegimesAboveTenKeepTheirSocialSecurityApartFromTheTaxes)
{
    // A database that made CCUSTODET keyed by user but with TRSNRO a smallint.
    db.exec(QStringLiteral("DROP TABLE CCUSTODET"));
    db.exec(QStringLiteral(
        "CREATE TABLE CCUSTODET (UTIL varchar(15) NOT NULL, ANO varchar(4) NOT NULL, MES smallint NOT NULL, "
        "ESTABEL int NOT NULL, CCUSTO varchar(10) NOT NULL, TRSNRO smallint NOT NULL, TRSDES varchar(40), "
        "TIPO varchar(1), VALOR float, PERC float, CAIXAINCID float, "
        "PRIMARY KEY (UTIL, ANO, MES, ESTABEL, CCUSTO, TRSNRO))"));
    // 990 + 20, 21 and 40 are the IRS, surtax and union rows.
    db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC) VALUES "
                           "(20, 'Regime vinte', 23.75, 11), (21, 'Regime vinte e um', 23.75, 11), "
                           "(40, 'Regime quarenta', 23.75, 11)"));
    c.employee(1, "CC1", 20);
    c.employee(2, "CC1", 21);
    c.employee(3, "CC1", 40);
    c.receipt(1, {{1, 1000, 0}}, Taxes{110, 1000, 120, 0, 10});
    c.receipt(2, {{1, 1000, 0}}, Taxes{110, 1000, 0, 5, 0});
    c.receipt(3, {{1, 1000, 0}}, Taxes{110, 1000, 0, 0, 10});
    const DistributionResult r = run();
    ASSERT_TRUE(r.done) << r.stop.toStdString();
    EXPECT_TRUE(r.complete());
    const auto rows = det();
    for (const QString &cc : {QStringLiteral("CC1"), QStringLiteral("TOTAIS")}) {
        // Regimes above 10 are numbered from 100000, so regime 20 becomes 100020. As 990 + 20 it
        // would land on 1010 and be added to the income tax.
        for (int regime : {20, 21, 40})
            expectDet(rows, cc + QStringLiteral("/%1").arg(100000 + regime), "D", 110, 23.75, 1000.0);
        expectDet(rows, cc + QStringLiteral("/1010"), "D", 120, 0.0, 1000.0);
        expectDet(rows, cc + QStringLiteral("/1011"), "D", 5, 0.0, 1000.0);
        // Two receipts with 10 each, on an incidence of 1000 each; the receipt without union dues
        // adds to neither figure.
        expectDet(rows, cc + QStringLiteral("/1030"), "D", 20, 0.0, 2000.0);
    }

    // The map charges each regime once on its own incidence: 3 x 237.50.
    const zz::report::PageModel pages = zz::reports::AccountingPostingReport::layout(
        db, {QStringLiteral("ANA"), QStringLiteral("2024"), 3, 1, QString(), QString()});
    const QStringList texts = pages.allTexts();
    SCOPED_TRACE(texts.join(QLatin1Char('|')).toStdString());
    EXPECT_TRUE(texts.contains(QStringLiteral("712,50")));   // charges
    EXPECT_TRUE(texts.contains(QStringLiteral("3.000,00"))); // incidence
    EXPECT_TRUE(texts.contains(QStringLiteral("330,00")));   // employees' social security
}

TEST_F(Distribution, SumsAreWrittenAsTheirExactAmounts)
{
    // 0.1 + 0.2 added as doubles is 0.30000000000000004, which a float column keeps.
    c.employee(1, "CC1", 3);
    c.employee(2, "CC2", 3);
    c.receipt(1, {{1, 0.1, 0}}, Taxes{0.1, 0.1, 0, 0, 0});
    c.receipt(2, {{1, 0.2, 0}}, Taxes{0.2, 0.2, 0, 0, 0});
    ASSERT_TRUE(run().done);
    const auto rows = det();
    // Compared exactly on purpose: a tolerance would accept the sum of the doubles, which is the
    // very value that must not be stored.
    EXPECT_EQ(rows.at(QStringLiteral("TOTAIS/1")).valor, 0.3);
    EXPECT_EQ(rows.at(QStringLiteral("TOTAIS/993")).valor, 0.3);
    EXPECT_EQ(rows.at(QStringLiteral("TOTAIS/993")).incid.toDouble(), 0.3);
    EXPECT_EQ(mas().at(QStringLiteral("TOTAIS")).abonos, 0.3);
}

TEST_F(Distribution, WhatARunLeavesOutIsNotedAndTheRestWritten)
{
    c.employee(1, "CC1", 3, "E", 1, 9); // situation 9 does not exist
    c.employee(2, "CC1", 3, "N");       // non-residents net on VENCESTRG 3, which does not exist
    c.employee(3, "CC2", 8);            // regime 8 does not exist
    const int r1 = c.receipt(1, {{1, 100, 0}}, Taxes{11, 100, 0, 0, 0});
    const int r2 = c.receipt(2, {{1, 200, 0}, {41, 0, 20}}, Taxes{22, 200, 0, 0, 0}, "N");
    const int r3 = c.receipt(3, {{1, 300, 0}}, Taxes{33, 300, 0, 0, 0});
    const DistributionResult r = run();
    ASSERT_TRUE(r.done);
    // done and complete() answer different questions: rows were written, yet something was left
    // out. A caller that looks only at done would miss the notes.
    EXPECT_FALSE(r.complete());
    ASSERT_EQ(r.notes.size(), 3u);
    EXPECT_EQ(r.notes[0].receipt, r1);
    EXPECT_EQ(r.notes[1].receipt, r2);
    EXPECT_EQ(r.notes[1].employee, 2);
    // The deduction of 20 has no transaction to be netted on, so it alone is dropped. The base
    // line of 200 remains and DESCONTOS stays 0.00 below.
    EXPECT_EQ(r.notes[1].what, QStringLiteral("Transacção Inexistente 41"));
    EXPECT_EQ(r.notes[2].receipt, r3);
    EXPECT_EQ(r.notes[2].what, QStringLiteral("Caixa de Previdência Inválida : 8"));
    EXPECT_TRUE(zz::reports::notesText(r.notes).contains(QStringLiteral("Func Nº 3")));
    const auto rows = det();
    // 200 and not 300, because nothing of employee 1 was posted.
    expectDet(rows, QStringLiteral("CC1/1"), "A", 200.00); // employee 1 skipped whole
    expectDet(rows, QStringLiteral("CC2/1"), "A", 300.00); // the lines of a receipt without regime stay
    expectDet(rows, QStringLiteral("CC1/993"), "D", 22.00, 23.75, 200.0);
    EXPECT_EQ(rows.count(QStringLiteral("CC2/998")), 0u);
    const auto m = mas();
    // The receipt without a valid regime never reaches the centre's sums, so CC2 has a row in
    // CCUSTODET and none in CCUSTOMAS.
    EXPECT_EQ(m.count(QStringLiteral("CC2")), 0u);
    EXPECT_DOUBLE_EQ(m.at(QStringLiteral("CC1")).abonos, 200.00);
    EXPECT_DOUBLE_EQ(m.at(QStringLiteral("CC1")).descontos, 0.00);
}

TEST_F(Distribution, StopsWriteNothingAndKeepThePreviousRowsOfEveryUser)
{
    example(7, "CC1");
    ASSERT_TRUE(run(QStringLiteral("ANA")).done);
    ASSERT_TRUE(run(QStringLiteral("RUI")).done);
    const auto before = det(QStringLiteral("ANA"));

    // Each case damages the data, runs, and repairs it again, so the next one starts from good
    // data and stops for its own reason only.
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        std::function<void()> undo;
        QString stop;
    };
    // The third case renames transaction 90, which posts no row of its own; a missing transaction
    // stops the run all the same.
    const std::vector<Case> cases = {
        {"no base transaction", [&] { db.exec(QStringLiteral("UPDATE PARGER SET VENCBASE = 0")); },
         [&] { db.exec(QStringLiteral("UPDATE PARGER SET VENCBASE = 1")); },
         QStringLiteral("A Transacção Ordenado Base não foi Encontrada")},
        {"cost centre missing", [&] { db.exec(QStringLiteral("UPDATE FUNC SET CCUSTO = 'XX' WHERE CODIGO = 7")); },
         [&] { db.exec(QStringLiteral("UPDATE FUNC SET CCUSTO = 'CC1' WHERE CODIGO = 7")); },
         QStringLiteral("CCusto Inexistente, Func Nº : 7")},
        {"transaction missing", [&] { db.exec(QStringLiteral("UPDATE RECIBODET SET TRSNRO = 88 WHERE TRSNRO = 90")); },
         [&] { db.exec(QStringLiteral("UPDATE RECIBODET SET TRSNRO = 90 WHERE TRSNRO = 88")); },
         QStringLiteral("Transacção Inexistente 88")},
        {"employee missing", [&] { db.exec(QStringLiteral("UPDATE FUNC SET CODIGO = 70 WHERE CODIGO = 7")); },
         [&] { db.exec(QStringLiteral("UPDATE FUNC SET CODIGO = 7 WHERE CODIGO = 70")); },
         QStringLiteral("Funcionário Inexistente 7")},
    };
    // A second receipt whose amounts would change the rows.
    c.employee(8, "CC2", 1);
    // Had a stopped run written anything, this receipt would show as CC2/1, which the loop checks
    // to be absent.
    c.receipt(8, {{1, 5000, 0}}, Taxes{550, 5000, 0, 0, 0}, "E", QDate(2024, 3, 1));
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        k.arrange();
        const DistributionResult r = run(QStringLiteral("ANA"));
        EXPECT_FALSE(r.done);
        EXPECT_EQ(r.stop, k.stop);
        // Undone before any check, so that a failing one does not leave the damage in place for
        // the next case.
        k.undo();
        const auto after = det(QStringLiteral("ANA"));
        ASSERT_EQ(after.size(), before.size());
        EXPECT_EQ(det(QStringLiteral("RUI")).size(), before.size());
        EXPECT_EQ(after.count(QStringLiteral("CC2/1")), 0u);
    }
    // Another user's run leaves ANA's rows as they were.
    ASSERT_TRUE(run(QStringLiteral("RUI")).done);
    EXPECT_EQ(det(QStringLiteral("ANA")).size(), before.size());
    // The same data without damage does post CC2/1, so its absence in the loop was due to the
    // stops.
    EXPECT_EQ(det(QStringLiteral("RUI")).count(QStringLiteral("CC2/1")), 1u);
}

TEST_F(Distribution, TheSapVariantKeepsItsTransactionsAndFamiliesApart)
{
    // 311 and 124 share code 23, and 60, 171 and 50 share code 5, so the SAP variant can tell them
    // apart only by number or family.
    c.addTransaction(311, "D", 23, "OU");
    c.addTransaction(124, "D", 23, "OU");
    c.addTransaction(60, "A", 5, "SF");
    c.addTransaction(171, "A", 5, "OU");
    c.addTransaction(50, "A", 5, "CM");
    c.addTransaction(51, "A", 5, "CM");
    // Twenty digits, of which the result keeps the first 17.
    db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET CONTABCRE = '41234567890123456789' WHERE CODIGO = 50"));
    db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET CONTABCRE = '62000' WHERE CODIGO = 171"));
    c.employee(7, "CC1", 3);
    c.receipt(7, {{1, 1000, 0}, {50, 70, 0}, {60, 500, 0}, {124, 0, 15}, {171, 12, 0}, {311, 0, 40}},
              Taxes{104.50, 950, 100, 4, 9.50});
    c.employee(8, "CC1", 3, "N");
    c.receipt(8, {{1, 100, 0}}, Taxes{11, 100, 10, 2, 0}, "N");

    zz::reports::SapTotals accounts;
    // Values from an earlier run: the accounts must be overwritten by those of the transactions
    // found, and the total must not be added to.
    accounts.account171 = QStringLiteral("OLD171");
    accounts.commissionsAccount = QStringLiteral("OLDCM");
    accounts.total311 = 999; // totals start at 0 whatever comes in
    const DistributionResult r = run(QStringLiteral("ANA"), DistributionVariant::Sap, march(), accounts);
    ASSERT_TRUE(r.done);
    EXPECT_DOUBLE_EQ(r.sap.total311, 40.00);
    EXPECT_DOUBLE_EQ(r.sap.familySF, 500.00);
    EXPECT_DOUBLE_EQ(r.sap.familySN, 0.0);
    EXPECT_DOUBLE_EQ(r.sap.total171, 12.00);
    EXPECT_EQ(r.sap.account171, QStringLiteral("62000"));
    EXPECT_DOUBLE_EQ(r.sap.commissions, 70.00);
    EXPECT_EQ(r.sap.commissionsAccount, QStringLiteral("41234567890123456"));
    const auto rows = det();
    expectDet(rows, QStringLiteral("CC1/311"), "D", 40.00);
    EXPECT_EQ(rows.count(QStringLiteral("CC1/124")), 0u);
    // The two receipts share regime 3, so 104.50 + 11 are withheld; the 500 of family "SF" is
    // taken out of the incidence.
    expectDet(rows, QStringLiteral("CC1/993"), "D", 115.50, 23.75, 550.0); // 950 - 500 + 100
    expectDet(rows, QStringLiteral("CC1/1010"), "D", 110.00, 0.0, 550.0);
    // Only the first receipt has union dues, so the incidence is 950 - 500 = 450.
    expectDet(rows, QStringLiteral("CC1/1030"), "D", 9.50, 0.0, 450.0);
    expectDet(rows, QStringLiteral("CC1/1011"), "D", 4.00, 0.0, 450.0); // the "N" receipt adds none
    // Neither the 40 of 311 nor the 15 of 124 is counted among the other deductions in this
    // variant. A null would read as 0 here as well.
    EXPECT_TRUE(mas().at(QStringLiteral("CC1")).outDeduz.toDouble() == 0.0);

    // The map variant of the same receipts: 311 and 124 as any code-23 deduction, 1011 for "N".
    const DistributionResult m = run(QStringLiteral("ANA"));
    ASSERT_TRUE(m.done);
    const auto mr = det();
    expectDet(mr, QStringLiteral("CC1/124"), "D", 15.00);
    // The map leaves the 500 in, so the incidence is 950 + 100; the surtax below is 4 + 2 and the
    // other deductions are 40 + 15.
    expectDet(mr, QStringLiteral("CC1/993"), "D", 115.50, 23.75, 1050.0);
    expectDet(mr, QStringLiteral("CC1/1011"), "D", 6.00, 0.0, 1050.0);
    EXPECT_DOUBLE_EQ(mas().at(QStringLiteral("CC1")).outDeduz.toDouble(), 55.00);
    EXPECT_DOUBLE_EQ(m.sap.total311, 0.0);
}

TEST_F(Distribution, AnOlderDatabaseGetsTheUserKey)
{
    // The tables are made again without the user column. With that key, two users could not hold
    // the same month, establishment and centre together.
    db.exec(QStringLiteral("DROP TABLE CCUSTOMAS"));
    db.exec(QStringLiteral("DROP TABLE CCUSTODET"));
    db.exec(
        QStringLiteral("CREATE TABLE CCUSTOMAS (ANO varchar(4) NOT NULL, MES smallint NOT NULL, ESTABEL int NOT NULL, "
                       "CCUSTO varchar(10) NOT NULL, CCUSTODESIGN varchar(40), ABONOS float, DESCONTOS float, "
                       "OUTDEDUZ float, PRIMARY KEY (ANO, MES, ESTABEL, CCUSTO))"));
    db.exec(
        QStringLiteral("CREATE TABLE CCUSTODET (ANO varchar(4) NOT NULL, MES smallint NOT NULL, ESTABEL int NOT NULL, "
                       "CCUSTO varchar(10) NOT NULL, TRSNRO smallint NOT NULL, TRSDES varchar(40), TIPO varchar(1), "
                       "VALOR float, PERC float, CAIXAINCID float, PRIMARY KEY (ANO, MES, ESTABEL, CCUSTO, TRSNRO))"));
    db.exec(QStringLiteral("INSERT INTO CCUSTOMAS (ANO, MES, ESTABEL, CCUSTO) VALUES ('2024', 3, 1, 'OLD')"));
    example();
    ASSERT_TRUE(run(QStringLiteral("ANA")).done);
    ASSERT_TRUE(run(QStringLiteral("RUI")).done);
    EXPECT_EQ(det(QStringLiteral("ANA")).size(), 10u);
    EXPECT_EQ(det(QStringLiteral("RUI")).size(), 10u);
    // Rows from before the change name no user and are not carried over.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM CCUSTOMAS WHERE CCUSTO = 'OLD'")), 0);
    // Every run may meet tables that already have the key, so a repeated call must keep the rows
    // that are in them.
    zz::reports::ensureCostCentreTables(db); // a second time changes nothing
    EXPECT_EQ(det(QStringLiteral("RUI")).size(), 10u);
}

TEST_F(Distribution, InsideTheCallersTransactionItsRowsAreTheCallers)
{
    example();
    // The transaction is opened by the caller, so the run must neither commit nor roll back: the
    // rows can be read inside it and disappear with the caller's rollback.
    db.begin();
    ASSERT_TRUE(run(QStringLiteral("ANA"), DistributionVariant::Sap).done);
    EXPECT_EQ(det().size(), 10u); // what the posting then reads
    db.rollback();
    EXPECT_TRUE(det().empty());
}
