// Earnings and deductions by cost centre: the rows per employee and transaction, the
// withheld amounts, the selection totals, the ranges, the user's rows and the report.
#include "reports/jobs/CostCentreEarnings.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "platform/Messages.h"
#include "platform/report/PageModel.h"
#include "reports/store/CostCentreEarningsStore.h"
#include "reports/ui/CostCentreEarningsWindow.h"
#include "reports/ui/reports/CostCentreEarningsReport.h"
#include "shell/jobs/Rights.h"
#include "tests/reports/ReportsCompany.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <ostream>

using zz::test::ReportsCompany;
using Taxes = ReportsCompany::Taxes;
using namespace zz::reports;

namespace {

// Each test builds its own company in memory of the case at hand, then calls run() and compares
// the stored rows as text through lines() and masters(). Employees and receipts have to be in
// place before run(), because it prepares the receipt lines and calculates in one go.
class Company : public ReportsCompany
{
public:
    // Sets only the year and month; establishments, employees and cost centres stay at the
    // defaults of the selection. Tests rely on those defaults taking in both establishments and an
    // employee with an empty cost centre.
    CostCentreEarningsSelection selection() const
    {
        CostCentreEarningsSelection s;
        s.year = QStringLiteral("2024");
        s.month = 3;
        return s;
    }
    // The update touches every line of RECIBODET on each call, so lines added between two runs
    // also get their code. A line whose transaction is not in TRANS gets a null CALCULO, which is
    // how the stop test's 777 line reaches the job.
    CostCentreEarningsResult run(const CostCentreEarningsSelection &s, const QString &user = QStringLiteral("ANA"))
    {
        // The lines carry their transaction's calculation code, as the receipt run writes them.
        company->exec(QStringLiteral("UPDATE RECIBODET SET CALCULO = (SELECT T.CALCULO FROM SQSSALSTANDARD.TRANS T "
                                     "WHERE T.CODIGO = RECIBODET.TRSNRO)"));
        return runCostCentreEarnings(*company, user, s);
    }
    // FOLHAFERDET of the user as "estabel/funcnro/trsnro:caption:abono:desconto".
    QStringList lines(const QString &user = QStringLiteral("ANA"))
    {
        QStringList out;
        // The order is fixed because callers compare whole lists. The selection total is stored
        // under FUNCNRO 99999999, so it sorts after the employees of its establishment, and the
        // next establishment follows it.
        QSqlQuery q =
            company->query(QStringLiteral("SELECT ESTABEL, FUNCNRO, TRSNRO, TRSDES, ABONO, DESCONTO FROM FOLHAFERDET "
                                          "WHERE UTIL = ? ORDER BY ESTABEL, FUNCNRO, TRSNRO"),
                           {user});
        while (q.next())
            out << QStringLiteral("%1/%2/%3:%4:%5:%6")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toInt())
                       .arg(q.value(3).toString())
                       .arg(q.value(4).toDouble(), 0, 'f', 2)
                       .arg(q.value(5).toDouble(), 0, 'f', 2);
        return out;
    }
    // FOLHAFERMAS of the user as "estabel/funcnro:name:abonos:descontos". DESCONTOS holds the
    // deductions of the receipt lines without the withheld amounts: employee 5 of the first test
    // has 25.50 here, while his 132, 120 and 10 appear just in lines().
    QStringList masters(const QString &user = QStringLiteral("ANA"))
    {
        QStringList out;
        QSqlQuery q =
            company->query(QStringLiteral("SELECT ESTABEL, FUNCNRO, FUNCNOME, ABONOS, DESCONTOS FROM FOLHAFERMAS "
                                          "WHERE UTIL = ? ORDER BY ESTABEL, FUNCNRO"),
                           {user});
        while (q.next())
            out << QStringLiteral("%1/%2:%3:%4:%5")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toString())
                       .arg(q.value(3).toDouble(), 0, 'f', 2)
                       .arg(q.value(4).toDouble(), 0, 'f', 2);
        return out;
    }
};

} // namespace

// Adds up two receipts of one employee, keeps the withheld amounts in rows of their own, then
// checks that the selection total and the report agree with the stored rows.
TEST(CostCentreEarnings, RowsPerTransactionAndWithheldAmountsApart)
{
    Company c;
    c.employee(5, "CC1", 3);
    c.employee(6, "CC2", 7);
    c.employee(7, "CC1", 3, "L");
    // Two receipts of one employee; a 0 line and a statistic write nothing; no surtax: no 1011.
    c.receipt(5, {{1, 1000.0, 0}, {20, 0, 0}, {41, 0, 25.5}, {90, 3, 0}}, {110.0, 1000, 120.0, 0, 10.0}, "E",
              QDate(2024, 3, 15));
    // The second receipt adds to the rows of the first: 1000 + 200 gives 1200 for transaction 1,
    // and 110 + 22 gives 132 of social security. The 40 of statistic 95 stays out of the earnings.
    c.receipt(5, {{1, 200.0, 0}, {95, 40, 0}}, {22.0, 200, 0, 0, 0});
    // Regime 7 with surtax: its social security and the surtax are two rows.
    c.receipt(6, {{1, 500.0, 0}}, {55.0, 500, 60.0, 12.34, 0});
    // Receipt type "L" is not part of this run: the 900 appears in no row, and the total stays at
    // 1200 + 500 = 1700.
    c.receipt(7, {{1, 900.0, 0}}, {}, "L");
    const CostCentreEarningsResult r = c.run(c.selection());
    ASSERT_TRUE(r.done) << r.stop.toStdString();
    // Social security is numbered 990 plus the regime, so regime 3 gives 993 and regime 7 gives
    // 997, and the selection keeps them apart although the caption is the same. I.R.S. is one row
    // for everybody: 120 + 60 = 180 under 1010.
    EXPECT_EQ(c.lines(), (QStringList{
                             "1/5/1:Transacção 1:1200.00:0.00",
                             "1/5/41:Transacção 41:0.00:25.50",
                             "1/5/993:Caixa de Previdência:0.00:132.00",
                             "1/5/1010:I.R.S.:0.00:120.00",
                             "1/5/1030:Sindicato:0.00:10.00",
                             "1/6/1:Transacção 1:500.00:0.00",
                             "1/6/997:Caixa de Previdência:0.00:55.00",
                             "1/6/1010:I.R.S.:0.00:60.00",
                             "1/6/1011:Sobretaxa Extraordinária I.R.S:0.00:12.34",
                             "1/99999999/1:Transacção 1:1700.00:0.00",
                             "1/99999999/41:Transacção 41:0.00:25.50",
                             "1/99999999/993:Caixa de Previdência:0.00:132.00",
                             "1/99999999/997:Caixa de Previdência:0.00:55.00",
                             "1/99999999/1010:I.R.S.:0.00:180.00",
                             "1/99999999/1011:Sobretaxa Extraordinária I.R.S:0.00:12.34",
                             "1/99999999/1030:Sindicato:0.00:10.00",
                         }));
    EXPECT_EQ(c.masters(), (QStringList{"1/5:Funcionário 5:1200.00:25.50", "1/6:Funcionário 6:500.00:0.00",
                                        "1/99999999:TOTAIS SELECCAO:1700.00:25.50"}));

    // The report: "Líquido" is earnings less deductions and withheld amounts.
    const zz::report::PageModel m =
        CostCentreEarningsReport::layout(*c.company, {QStringLiteral("ANA"), c.selection(), QString(), QString()});
    const QStringList all = m.allTexts();
    EXPECT_TRUE(all.contains(QStringLiteral("912,50")));   // 1200 - 25.50 - 132 - 120 - 10
    EXPECT_TRUE(all.contains(QStringLiteral("372,66")));   // 500 - 55 - 60 - 12.34
    // Net of the two employees, 912.50 + 372.66 = 1285.16, which also equals 1700 less 25.50 and
    // the 389.34 withheld.
    EXPECT_TRUE(all.contains(QStringLiteral("1.285,16"))); // the selection
    // One for each employee; the selection block has its own caption and must not be counted here.
    EXPECT_EQ(all.count(QStringLiteral("Total Funcionário")), 2);
    EXPECT_EQ(all.count(QStringLiteral("Total Seleccionado")), 1);
    // The selection total has a page of its own; an employee shows his cost centre.
    const int total = m.pageOf(QStringLiteral("Total Seleccionado"));
    EXPECT_GT(total, m.pageOf(QStringLiteral("Funcionário 6")));
    EXPECT_TRUE(all.contains(QStringLiteral("Fábrica")));
    EXPECT_TRUE(all.contains(QStringLiteral("Período : Março/2024")));
}

// Guards the numbering of social security rows where 990 plus the regime would land on a number
// already taken by another withheld amount.
TEST(CostCentreEarnings, RegimesAboveTenKeepTheirOwnRow)
{
    Company c;
    // A database that made FOLHAFERDET keyed by user but with TRSNRO a smallint.
    c.company->exec(QStringLiteral("DROP TABLE FOLHAFERDET"));
    // A smallint normally ends at 32767, below the 100020 and 100040 expected further down, so the
    // run has to cope with a table created this way before it writes those rows.
    c.company->exec(QStringLiteral(
        "CREATE TABLE FOLHAFERDET (UTIL varchar(15) NOT NULL, ANO varchar(4) NOT NULL, MES smallint NOT NULL, "
        "ESTABEL int NOT NULL, FUNCNRO int NOT NULL, TRSNRO smallint NOT NULL, TRSDES varchar(30), ABONO float, "
        "DESCONTO float, PRIMARY KEY (UTIL, ANO, MES, ESTABEL, FUNCNRO, TRSNRO))"));
    // 990 + 20 is the IRS row, 990 + 40 the union's.
    c.employee(5, "CC1", 20);
    c.employee(6, "CC1", 40);
    c.receipt(5, {{1, 1000.0, 0}}, {110.0, 1000, 120.0, 0, 10.0});
    c.receipt(6, {{1, 1000.0, 0}}, {110.0, 1000, 0, 0, 10.0});
    const CostCentreEarningsResult r = c.run(c.selection());
    ASSERT_TRUE(r.done) << r.stop.toStdString();
    // These regimes are stored under 100000 plus the regime. With 990 + 20 the 110 of employee 5
    // would share row 1010 with his 120 of I.R.S.; with 990 + 40 the 110 of employee 6 would share
    // 1030 with his 10 for the union. The union row of the selection still adds up, 10 + 10 = 20.
    EXPECT_EQ(c.lines(), (QStringList{
                             "1/5/1:Transacção 1:1000.00:0.00",
                             "1/5/1010:I.R.S.:0.00:120.00",
                             "1/5/1030:Sindicato:0.00:10.00",
                             "1/5/100020:Caixa de Previdência:0.00:110.00",
                             "1/6/1:Transacção 1:1000.00:0.00",
                             "1/6/1030:Sindicato:0.00:10.00",
                             "1/6/100040:Caixa de Previdência:0.00:110.00",
                             "1/99999999/1:Transacção 1:2000.00:0.00",
                             "1/99999999/1010:I.R.S.:0.00:120.00",
                             "1/99999999/1030:Sindicato:0.00:20.00",
                             "1/99999999/100020:Caixa de Previdência:0.00:110.00",
                             "1/99999999/100040:Caixa de Previdência:0.00:110.00",
                         }));
}

// Cost centres are compared as text, both ends included, and each establishment with employees in
// the range gets its own selection total.
TEST(CostCentreEarnings, RangesOfCostCentreAndEstablishment)
{
    Company c;
    c.employee(5, "CC1");
    c.employee(6, "CC2");
    c.employee(7, "");
    c.employee(8, "cc1"); // lower case sorts after every upper-case code
    c.employee(9, "CC1", 3, "E", 2);
    for (int e : {5, 6, 7, 8})
        c.receipt(e, {{1, 100.0 * e, 0}}, {});
    c.receipt(9, {{1, 900.0, 0}}, {}, "E", QDate(2024, 3, 31), "S", 2);
    c.receipt(5, {{1, 50.0, 0}}, {}, "E", QDate(2024, 3, 20), "N"); // open: never

    struct Case
    {
        const char *from, *to;
        QStringList employees;
    };
    // The empty code sorts before "CC1", so employee 7 enters only when the range starts empty.
    // "ZZZZZZZZZZ" leaves out employee 8, whose "cc1" is above it, while "zz" takes him in.
    const Case cases[] = {
        {"CC1", "CC1", {"1/5", "1/99999999", "2/9", "2/99999999"}},
        {"CC2", "ZZZZZZZZZZ", {"1/6", "1/99999999"}},
        {"", "CC1", {"1/5", "1/7", "1/99999999", "2/9", "2/99999999"}},
        {"CC1", "zz", {"1/5", "1/6", "1/8", "1/99999999", "2/9", "2/99999999"}},
    };
    // The runs share one company and user, so this also shows that a run replaces the user's
    // earlier rows: the second case must not find the 1/5 left by the first.
    for (const Case &k : cases) {
        CostCentreEarningsSelection s = c.selection();
        s.centre1 = QString::fromLatin1(k.from);
        s.centre2 = QString::fromLatin1(k.to);
        ASSERT_TRUE(c.run(s).done);
        QStringList got;
        // Keeps the key before the first colon, such as "1/5", since the ranges decide who is
        // listed and not the amounts.
        for (const QString &m : c.masters())
            got << m.section(QLatin1Char(':'), 0, 0);
        EXPECT_EQ(got, k.employees) << k.from << ".." << k.to;
    }
    // Two establishments: each its selection total, on its own page after its employees.
    CostCentreEarningsSelection s = c.selection();
    ASSERT_TRUE(c.run(s).done);
    const zz::report::PageModel m =
        CostCentreEarningsReport::layout(*c.company, {QStringLiteral("ANA"), s, QString(), QString()});
    EXPECT_EQ(m.allTexts().count(QStringLiteral("Total Seleccionado")), 2);
    EXPECT_EQ(m.allTexts().count(QStringLiteral("TOTAIS SELECCAO")), 2);
    // The employee range.
    s.employee1 = 6;
    s.employee2 = 7;
    ASSERT_TRUE(c.run(s).done);
    // Employees 6 and 7, both ends included, plus the total of establishment 1. Establishment 2
    // has nobody in the range and so gets no total row.
    EXPECT_EQ(c.masters().size(), 3);
}

// A run that stops must leave the rows of the user's last good run as they were, and one user's
// run must not touch another's.
TEST(CostCentreEarnings, AStopKeepsTheUsersMapAndUsersKeepTheirOwn)
{
    Company c;
    c.employee(5, "CC1");
    c.receipt(5, {{1, 100.0, 0}}, {});
    ASSERT_TRUE(c.run(c.selection(), QStringLiteral("ANA")).done);
    ASSERT_TRUE(c.run(c.selection(), QStringLiteral("RUI")).done);
    const QStringList before = c.lines();
    // Adds a line with a transaction number that does not exist to receipt 1, so that the next run
    // has to stop.
    c.company->exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, ABONO, DESCONTO) VALUES (1, 777, 1, 0)"));
    const CostCentreEarningsResult r = c.run(c.selection());
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.stop, QStringLiteral("Transacção Inexistente 777"));
    EXPECT_EQ(c.lines(), before);
    c.company->exec(QStringLiteral("DELETE FROM FUNC WHERE CODIGO = 5"));
    // The 777 line is still there, so this message also shows that the missing employee is found
    // before the missing transaction.
    EXPECT_EQ(c.run(c.selection()).stop, QStringLiteral("Funcionário Inexistente 5"));
    // Both users ran the same selection on the same data, so RUI's rows equal the ones ANA had
    // before the stops.
    EXPECT_EQ(c.lines(QStringLiteral("RUI")), before);
}

namespace {

// Gives the window a session to start from: the working year, a processing date in March 2024, the
// user ANA and a print right that each test can change.
class CostCentreForm : public ::testing::Test
{
protected:
    Company c;
    zz::MessageRecorder messages;
    QString printRight = QStringLiteral("S");

    void SetUp() override
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = QStringLiteral("2024");
        s.DataProc = QDateTime(QDate(2024, 3, 31), QTime(0, 0));
        s.UtilActual = QStringLiteral("ANA");
        // The lookup reads printRight when it is called, not when it is installed, so a test can
        // change the right and open another window. Other chapters or programs find no row.
        zz::setSessionRightsLookup([this](const QString &, const QString &chapter, const QString &program,
                                          const QString &, zz::RightsFlags *row) {
            if (chapter != QLatin1String("Relatorios") || program != QLatin1String("Folha de Ferias por Transaccao"))
                return false;
            row->insert(QStringLiteral("IMPRIMIR"), printRight);
            return true;
        });
    }
    // The lookup holds a pointer to this fixture and the session outlives it, so it must be
    // removed before the fixture is destroyed.
    void TearDown() override { zz::setSessionRightsLookup({}); }
};

} // namespace

// Takes the window from its defaults through the field checks to a printed selection, then opens a
// second one without the print right.
TEST_F(CostCentreForm, DefaultsChecksAndTheRunItPreviews)
{
    c.employee(5, "CC1");
    c.employee(6, "CC2");
    c.receipt(5, {{1, 100.0, 0}}, {});
    c.receipt(6, {{1, 200.0, 0}}, {});
    c.company->exec(
        QStringLiteral("INSERT INTO SALDOS (UTIL, PROGRAMA, SEQUENCIA, VALOR) VALUES ('ANA', 'SALP068', 1, 5)"));
    CostCentreEarningsWindow f(*c.company);
    f.runFormActivate();
    // isHidden() is used because the window itself is not shown: isVisible() would be false
    // whatever the right says.
    EXPECT_FALSE(f.controls().preview->isHidden());
    EXPECT_EQ(f.controls().month->value(), 3); // the open month
    EXPECT_EQ(f.controls().monthName->text(), QStringLiteral("Março"));
    // The first employee and first centre come from the data, while the last centre is the fixed
    // upper end and not "CC2".
    EXPECT_EQ(f.controls().firstEmployee->text(), QStringLiteral("5"));
    EXPECT_EQ(f.controls().firstCentre->text(), QStringLiteral("CC1"));
    EXPECT_EQ(f.controls().lastCentre->text(), QStringLiteral("ZZZZZZZZZZ"));
    EXPECT_EQ(f.receipts().recordCount(), 2);

    struct Case
    {
        QLineEdit *field;
        const char *text;
        bool (CostCentreEarningsWindow::*exit)();
        QString message;
    };
    // The first fields still hold their defaults, so "4" is below first employee 5 and "CB" sorts
    // before first centre "CC1". Both are refused for ending before they start.
    const Case cases[] = {
        {f.controls().firstEstablishment, "0", &CostCentreEarningsWindow::checkFirstEstablishment,
         kMsgCodigoInvalido068},
        {f.controls().firstEstablishment, "x", &CostCentreEarningsWindow::checkFirstEstablishment,
         QString()}, // refused, no message
        {f.controls().lastEmployee, "4", &CostCentreEarningsWindow::checkLastEmployee, kMsgCodigoInvalido068},
        {f.controls().lastCentre, "CB", &CostCentreEarningsWindow::checkLastCentre, kMsgCentroInvalido},
    };
    for (const Case &k : cases) {
        messages.shown.clear();
        const QString before = k.field->text();
        k.field->setText(QString::fromLatin1(k.text));
        EXPECT_FALSE((f.*k.exit)()) << k.text;
        EXPECT_EQ(messages.shown, k.message.isEmpty() ? QStringList() : QStringList{k.message}) << k.text;
        // Puts the accepted value back and runs the check again, so that the next case starts from
        // a valid form.
        k.field->setText(before);
        (f.*k.exit)();
    }
    f.controls().firstCentre->setText(QStringLiteral("CC2"));
    // No focus leaves the field in a test, so its exit check is called by hand. From "CC2" on,
    // employee 5 falls outside the selection.
    f.checkFirstCentre();
    zz::report::PageModel printed;
    // Catches the pages that would go to the preview, so the printed text can be read.
    f.previewSink = [&](const zz::report::PageModel &m) { printed = m; };
    f.print();
    const QStringList t = printed.allTexts();
    EXPECT_TRUE(t.contains(QStringLiteral("Funcionário 6")));
    EXPECT_FALSE(t.contains(QStringLiteral("Funcionário 5")));
    // The SALDOS row inserted for ANA before the window opened must be gone once the report has
    // been printed.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM SALDOS WHERE UTIL = 'ANA'")), 0);

    printRight = QStringLiteral("N");
    // A new window is needed to see the changed right, which is applied on activation.
    CostCentreEarningsWindow other(*c.company);
    other.runFormActivate();
    EXPECT_TRUE(other.controls().preview->isHidden());
}

// Starts from tables without UTIL, where two users running the same month would collide on the
// primary key. The run itself has to bring them to the key by user.
TEST(CostCentreEarnings, AnOlderDatabaseGetsTheUserKey)
{
    Company c;
    zz::Database &db = *c.company;
    db.exec(QStringLiteral("DROP TABLE FOLHAFERMAS"));
    db.exec(QStringLiteral("DROP TABLE FOLHAFERDET"));
    db.exec(QStringLiteral(
        "CREATE TABLE FOLHAFERMAS (ANO varchar(4) NOT NULL, MES smallint NOT NULL, ESTABEL int NOT NULL, "
        "FUNCNRO int NOT NULL, FUNCNOME varchar(40), ABONOS float, DESCONTOS float, "
        "PRIMARY KEY (ANO, MES, ESTABEL, FUNCNRO))"));
    db.exec(QStringLiteral(
        "CREATE TABLE FOLHAFERDET (ANO varchar(4) NOT NULL, MES smallint NOT NULL, ESTABEL int NOT NULL, "
        "FUNCNRO int NOT NULL, TRSNRO smallint NOT NULL, TRSDES varchar(30), ABONO float, "
        "DESCONTO float, PRIMARY KEY (ANO, MES, ESTABEL, FUNCNRO, TRSNRO))"));
    // An old row that belongs to no user; after the change of key it must not survive, as the
    // count below checks.
    db.exec(QStringLiteral("INSERT INTO FOLHAFERMAS (ANO, MES, ESTABEL, FUNCNRO) VALUES ('2024', 3, 1, 1)"));
    c.employee(5, "CC1");
    c.receipt(5, {{1, 100.0, 0}}, {});
    ASSERT_TRUE(c.run(c.selection(), QStringLiteral("ANA")).done);
    ASSERT_TRUE(c.run(c.selection(), QStringLiteral("RUI")).done);
    // Two rows each: employee 5 and the selection total.
    EXPECT_EQ(c.masters(QStringLiteral("ANA")).size(), 2);
    EXPECT_EQ(c.masters(QStringLiteral("RUI")).size(), 2);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM FOLHAFERMAS WHERE FUNCNRO = 1")), 0);
    ensureCostCentreEarningsTables(db); // a second time changes nothing
    EXPECT_EQ(c.masters(QStringLiteral("RUI")).size(), 2);
}
