// The earnings and deductions map: its rows, days worked, stops, the user's rows, the chart
// rows and the report's carried totals.
#include "reports/jobs/EarningsMap.h"
#include "data/Session.h"
#include "platform/Messages.h"
#include "platform/report/PageModel.h"
#include "reports/ui/EarningsMapWindow.h"
#include "reports/ui/ReceiptSelectionPanel.h"
#include "reports/ui/reports/EarningsMapReport.h"
#include "shell/jobs/Rights.h"
#include "tests/reports/ReportsCompany.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <ostream>

using zz::test::ReportsCompany;
using namespace zz::reports;

namespace {

// Column of the map per transaction of the payroll company: 1 base (1), 20 meal (2), 40 an
// FI absence (5), 80 a code-23 deduction (5 -> 5A), 41 an ordinary deduction (2), 90 a
// statistic, 95 an IRS adjustment (never read), 30 overtime kept off the maps.
class MapCompany : public ReportsCompany
{
public:
    // Builds on the sample company and fixes what the expected rows depend on: one category, an
    // inactive situation 2, and a map column for each transaction used. Changing a column here
    // moves amounts in nearly every expected row below.
    MapCompany()
    {
        zz::Database &db = *company;
        db.exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.CATEGORIAS"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CATEGORIAS (CODIGO, DESIGNACAO) VALUES (1, 'Operário')"));
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) "
                               "VALUES (2, 'Licença sem vencimento', 'N')"));
        // The blanket reset comes first, so a transaction not listed below is on the maps with
        // column 0. The listed columns and the 'N' of transaction 30 then override it; run in the
        // other order, the reset would wipe them.
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET MAPAS = 'S', COLMAPAABONDESC = 0"));
        // Each pair is transaction, then column. The statement takes the column first, so the pair
        // is bound in reverse: {20, 2} sets column 2 on transaction 20.
        const int columns[][2] = {{1, 1}, {20, 2}, {40, 5}, {80, 5}, {41, 2}, {90, 1}, {95, 1}};
        for (const auto &c : columns)
            db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET COLMAPAABONDESC = ? WHERE CODIGO = ?"),
                    {c[1], c[0]});
        db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET MAPAS = 'N' WHERE CODIGO = 30"));
    }

    // An employee of establishment 1 with a category, 40 h over 5 days and the month's situation.
    void worker(int codigo, const char *actual = "S", int situation = 1, const char *tipo = "E", int category = 1)
    {
        // The employee must exist before the UPDATE, which only changes the row just made. An
        // hours figure of 40 over 5 days makes an 8-hour day, the basis for turning absence hours
        // into days.
        employee(codigo, "CC1", 3, tipo);
        company->exec(
            QStringLiteral("UPDATE FUNC SET CATEGORIA = ?, HORASSEMANA = 40, DIASSEMANA = 5 WHERE CODIGO = ?"),
            {category, codigo});
        // The situation is written for March 2024, the month that selection() covers. Without this
        // row the run stops with an invalid situation message.
        company->exec(QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                                     "VALUES (1, ?, '2024', 3, ?, ?)"),
                      {codigo, situation, QString::fromLatin1(actual)});
    }
    // The receipt line's own type, family, quantity and unit, as the run writes them.
    void lineDetail(int recnro, int trsnro, const char *tipo, const char *family, double qtd, const char *unit)
    {
        // Matches on receipt and transaction together, so if a receipt had two lines of one
        // transaction, both would get the same details.
        company->exec(
            QStringLiteral("UPDATE RECIBODET SET TIPO = ?, AGRUPATRANS = ?, QTD = ?, UNIDADE = ? "
                           "WHERE RECNRO = ? AND TRSNRO = ?"),
            {QString::fromLatin1(tipo), QString::fromLatin1(family), qtd, QString::fromLatin1(unit), recnro, trsnro});
    }
    // The sample receipt: total 836.76.
    int example(int codigo, double absenceHours)
    {
        // The last list holds the receipt's own figures: 104.50, 100.0 and 9.50 come back in the
        // map as VALORCAIXA, VALORIRS and VALORSINDICATO. The statistic of 5 on transaction 90 is
        // there to show that it adds nothing to column 1, although its column is 1.
        const int rec = receipt(codigo, {{1, 1000.0, 0}, {20, 100.76, 0}, {40, 0, 50.0}, {80, 0, 30.0}, {90, 5, 0}},
                                {104.50, 1000.0, 100.0, 0, 9.50});
        // Family FI with a quantity in hours makes this line count as absence: the hours reduce
        // TOTALDIAS, while its 50.00 goes to column 5.
        lineDetail(rec, 40, "D", "FI", absenceHours, "Hrs");
        return rec;
    }

    // Prepares the receipt lines and runs the map for one user over March 2024. The result is
    // returned unchecked, so that tests can also look at runs that stop.
    EarningsMapResult run(const QString &user = QStringLiteral("ANA"), bool chart = false,
                          EmployeeClass kind = EmployeeClass::Employees)
    {
        // Copies CALCULO from the transactions to the receipt lines before each run, so receipts
        // added between two runs are covered too. It touches every line in the company, not only
        // the selected ones.
        company->exec(QStringLiteral("UPDATE RECIBODET SET CALCULO = (SELECT T.CALCULO FROM SQSSALSTANDARD.TRANS T "
                                     "WHERE T.CODIGO = RECIBODET.TRSNRO)"));
        return runEarningsMap(*company, {user, selection(kind), chart});
    }
    // Static and shared with the layout calls, so the report is laid out for the same period and
    // employee class as the run that filled the rows.
    static ReceiptSelection selection(EmployeeClass kind = EmployeeClass::Employees)
    {
        return {QStringLiteral("2024"), QDate(2024, 3, 1), QDate(2024, 3, 31), 1, kind};
    }
    // MAPADET of the user as "DETAIL:FUNCNRO:TOTALDIAS:col1..sindicato:OBSERV" rows.
    QStringList rows(const QString &user = QStringLiteral("ANA"))
    {
        // The loops go by position in the SELECT: 0 to 2 as stored, 3 to 12 as amounts with two
        // decimals, then OBSERV and, last, CATEGORIA. A column added to the query shifts these
        // bounds and every expected string. The order by DETAIL keeps the list comparable.
        QStringList out;
        QSqlQuery q =
            company->query(QStringLiteral("SELECT DETAIL, FUNCNRO, TOTALDIAS, VALORCOL1, VALORCOL2, VALORCOL3, "
                                          "VALORCOL4, VALORCOL5, VALORCOL5A, VALORCAIXA, VALORIRS, IRS_EXTRA, "
                                          "VALORSINDICATO, OBSERV, CATEGORIA FROM MAPADET WHERE UTIL = ? "
                                          "ORDER BY DETAIL"),
                           {user});
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 3; ++i)
                f << q.value(i).toString();
            for (int i = 3; i < 13; ++i)
                f << QString::number(q.value(i).toDouble(), 'f', 2);
            f << q.value(13).toString() << q.value(14).toString();
            out << f.join(QLatin1Char(':'));
        }
        return out;
    }
};

// Texts come in the model's own order, one entry for each printed item, so contains() on the list
// matches a whole item and not a part of one.
QStringList texts(const zz::report::PageModel &m, int page) { return m.pages.at(page).textsInOrder(); }

} // namespace

TEST(EarningsMap, ColumnsDaysAndWithheldAmountsOfAReceipt)
{
    MapCompany c;
    c.worker(5);
    c.worker(6);
    c.worker(7);
    c.example(5, 22); // 2.75 days
    c.example(6, 4);  // half a day
    // A deduction in column 2 adds to it; a receipt without FI/FJ lines keeps 30 days.
    c.receipt(7, {{1, 500.0, 0}, {41, 0, 20.0}}, {});
    // All three receipts are on the same date, so their ordinals 1 to 3 follow the order in which
    // they were created.
    const EarningsMapResult r = c.run();
    ASSERT_TRUE(r.done) << r.stop.toStdString();
    // With an 8-hour day, 22 hours are 2.75 days and leave 28 of 30, while 4 hours are 0.5 and
    // leave 30: the part of a day missed still counts as worked. In the third row, column 2 shows
    // the deduction of 20.00 as a positive amount.
    EXPECT_EQ(c.rows(), (QStringList{
                            "1:5:28:1000.00:100.76:0.00:0.00:50.00:30.00:104.50:100.00:0.00:9.50::Operário",
                            "2:6:30:1000.00:100.76:0.00:0.00:50.00:30.00:104.50:100.00:0.00:9.50::Operário",
                            "3:7:30:500.00:20.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00::Operário",
                        }));
    // The layout is given the same user as the run, because the rows it prints are kept for each
    // user in MAPADET.
    const zz::report::PageModel m = EarningsMapReport::layout(
        *c.company, {QStringLiteral("ANA"), MapCompany::selection(), QStringLiteral("Empresa"), QString()});
    const QStringList t = texts(m, 0);
    // The row total leaves 5A out: 1000 + 100.76 - 50 - 104.50 - 100 - 9.50; a deduction in
    // column 2 raises it.
    EXPECT_TRUE(t.contains(QStringLiteral("836,76")));
    // Employee 7's total is 500.00 + 20.00. Were the column 2 deduction taken off, it would be
    // 480,00.
    EXPECT_TRUE(t.contains(QStringLiteral("520,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Trabalhadores por Conta de Outrem")));
}

TEST(EarningsMap, StatisticsOnlyInactiveAndTypesOfEmployee)
{
    MapCompany c;
    c.worker(5);
    // Not current in the month and in situation 2, whose ACTIVIDADE is 'N'. The map should then
    // show the situation's designation in place of amounts.
    c.worker(6, "N", 2);
    c.worker(7);
    // Type X is neither an employee type nor a liberal professional, which separates receipts that
    // are merely counted from those that take an ordinal.
    c.worker(8, "S", 1, "X");
    c.worker(9, "S", 1, "L");
    c.receipt(5, {{90, 3, 0}, {30, 40, 0}}, {10, 0, 5, 0, 0});  // statistic and a line off the maps: no row
    c.receipt(6, {{1, 800.0, 0}}, {88, 0, 50, 0, 0});           // inactive: zeros, 0 days, the situation
    c.receipt(7, {{1, 600.0, 0}, {95, 40.0, 0}}, {});           // an IRS adjustment is not read
    c.receipt(7, {{1, 100.0, 0}}, {}, "E", QDate(2024, 3, 15)); // a second receipt, a second row
    c.receipt(8, {{1, 100.0, 0}}, {}, "X");                     // not an employee type: no ordinal
    c.receipt(9, {{1, 100.0, 0}}, {}, "L");
    const EarningsMapResult r = c.run();
    ASSERT_TRUE(r.done) << r.stop.toStdString();
    // The five are those of employees 5, 6 and 8 and the two of employee 7. The X receipt is
    // counted though it gets no ordinal; the L receipt is not counted in this class.
    EXPECT_EQ(r.receipts, 5);
    // By date: the 15th first; employee 5's receipt keeps its ordinal, 2, without a row.
    EXPECT_EQ(c.rows(), (QStringList{
                            "1:7:30:100.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00::Operário",
                            "3:6:0:0.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00:Licença sem vencimento:Operário",
                            "4:7:30:600.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00::Operário",
                        }));
    // Liberal professionals: only "L", and the header says so.
    ASSERT_TRUE(c.run(QStringLiteral("ANA"), false, EmployeeClass::Liberal).done);
    // The second run replaces the user's earlier rows and numbers from 1 again, so the three rows
    // above are gone and only employee 9 is left.
    EXPECT_EQ(c.rows(), (QStringList{"1:9:30:100.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00:0.00::Operário"}));
    const zz::report::PageModel m = EarningsMapReport::layout(
        *c.company, {QStringLiteral("ANA"), MapCompany::selection(EmployeeClass::Liberal), QString(), QString()});
    EXPECT_GE(m.pageOf(QStringLiteral("Profissionais Livres")), 0);
}

// Runs the map for two users, then breaks the data one step at a time and checks after each stop
// that the earlier results are still whole.
TEST(EarningsMap, AStopKeepsTheUsersPreviousMapAndOtherUsersKeepTheirs)
{
    MapCompany c;
    c.worker(5);
    c.example(5, 22);
    // ANA's good run makes no chart and RUI's does. Any ANA chart rows found at the end could
    // therefore only come from the stopped runs, which do ask for a chart.
    ASSERT_TRUE(c.run(QStringLiteral("ANA")).done);
    ASSERT_TRUE(c.run(QStringLiteral("RUI"), true).done);
    const QStringList before = c.rows();
    // The case loop compares with this list. An empty one would let a run that lost the map pass
    // unnoticed.
    ASSERT_EQ(before.size(), 1);

    // Holds one way of breaking the data and the stop message it should bring. The lambdas refer
    // to the local company, so they must run while the test is still active.
    struct Case
    {
        const char *what;
        std::function<void()> breakIt;
        QString message;
    };
    // Each break adds to the last, in the reverse order of the run's checks.
    const Case cases[] = {
        {"no category", [&] { c.company->exec(QStringLiteral("UPDATE FUNC SET CATEGORIA = 9 WHERE CODIGO = 5")); },
         QStringLiteral("Categoria Inexistente do Funcionário : 5")},
        {"no month situation", [&] { c.company->exec(QStringLiteral("DELETE FROM FUNCSITEMPR WHERE CODIGO = 5")); },
         QStringLiteral("Situação na Empresa Invalida, Func.Nº 5")},
        {"no employee", [&] { c.company->exec(QStringLiteral("DELETE FROM FUNC WHERE CODIGO = 5")); },
         QStringLiteral("Funcionário Inexistente 5")},
    };
    // Since the damage adds up, each message also proves the order of checks. In the last case the
    // situation is missing too, yet the message is about the employee, so that check comes first.
    for (const Case &k : cases) {
        k.breakIt();
        const EarningsMapResult r = c.run(QStringLiteral("ANA"), true);
        EXPECT_FALSE(r.done) << k.what;
        EXPECT_EQ(r.stop, k.message) << k.what;
        // The rows must match those from before the stop, not merely exist: a run that cleared the
        // user's map before its checks would fail here.
        EXPECT_EQ(c.rows(), before) << k.what;
        // The record in MAPAIMPR left by the first good run must also stay single: a stopped run
        // neither removes it nor adds a second.
        EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM MAPAIMPR WHERE UTIL = 'ANA' AND VIA = 'Original'")), 1);
    }
    // The other user's map and chart rows stand; the stopped run's user has no chart rows.
    EXPECT_EQ(c.rows(QStringLiteral("RUI")), before);
    // Ten is the full set of chart rows for a user, one for each amount column of the map, zeros
    // included.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM SALDOS WHERE UTIL = 'RUI' AND PROGRAMA = 'SALP061'")), 10);
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM SALDOS WHERE UTIL = 'ANA' AND PROGRAMA = 'SALP061'")), 0);
}

TEST(EarningsMap, ChartRowsOfTheUser)
{
    MapCompany c;
    c.worker(5);
    c.worker(6);
    c.example(5, 22);
    c.example(6, 4);
    const EarningsMapResult r = c.run(QStringLiteral("ANA"), true);
    ASSERT_TRUE(r.done);
    QStringList got;
    QSqlQuery q = c.company->query(QStringLiteral("SELECT SEQUENCIA, LEGENDA, VALOR FROM SALDOS WHERE UTIL = 'ANA' "
                                                  "AND PROGRAMA = 'SALP061' ORDER BY SEQUENCIA"));
    while (q.next())
        got << QStringLiteral("%1 %2 %3")
                   .arg(q.value(0).toInt())
                   .arg(q.value(1).toString())
                   .arg(q.value(2).toDouble(), 0, 'f', 2);
    // Each value is a sum over both receipts: 2 x 1000.00, 2 x 100.76 = 201.52, 2 x 104.50 =
    // 209.00. Absences (2 x 50.00) and the 5A amount (2 x 30.00) stay separate, and columns
    // without amounts still get a row of 0.00.
    EXPECT_EQ(got, (QStringList{"1 Venc.Base 2000.00", "2 Subs.Alim 201.52", "3 Subs.Turn 0.00", "4 Out.Abono 0.00",
                                "5 Faltas 100.00", "6 Out.Deduc 60.00", "7 Cxa Prev. 209.00", "8 I.R.S. 200.00",
                                "9 I.R.S. Ex 0.00", "10 Sindicato 19.00"}));
}

TEST(EarningsMap, WeeklyFiguresOfZeroAreNotedAndTheRunGoesOn)
{
    MapCompany c;
    c.worker(5);
    c.example(5, 16);
    // Set after worker(), which writes 40. Zero weekly hours give no length of day to turn the 16
    // absence hours into days.
    c.company->exec(QStringLiteral("UPDATE FUNC SET HORASSEMANA = 0 WHERE CODIGO = 5"));
    const EarningsMapResult r = c.run();
    ASSERT_TRUE(r.done);
    // The problem goes into the notes and not into stop, so done stays true and the employee keeps
    // his row. The days shown for him are left unchecked.
    EXPECT_EQ(r.notes, QStringList{QStringLiteral("O Funcionário 5 não tem horas semanais definidas ...")});
    EXPECT_EQ(c.rows().size(), 1);
}

TEST(EarningsMap, PagesCarryTheTotalsForward)
{
    MapCompany c;
    // Seventy rows are meant to fill at least three pages, and the same 10.00 for each makes the
    // final total easy to tell: 70 x 10.00 = 700.00.
    for (int i = 0; i < 70; ++i) {
        c.worker(100 + i);
        c.receipt(100 + i, {{1, 10.0, 0}}, {});
    }
    ASSERT_TRUE(c.run().done);
    // A row whose employee left the register prints without his letter and still counts.
    c.company->exec(QStringLiteral("DELETE FROM FUNC WHERE CODIGO = 100"));
    const zz::report::PageModel m = EarningsMapReport::layout(
        *c.company, {QStringLiteral("ANA"), MapCompany::selection(), QStringLiteral("Empresa"), QString()});
    // Three pages guarantee a middle one, which must have both the line carried in and the line
    // carried out. It also stops the test before pages are read that do not exist.
    ASSERT_GE(m.pageCount(), 3);
    const int last = m.pageCount() - 1;
    for (int p = 0; p < m.pageCount(); ++p) {
        const zz::report::Page &page = m.pages.at(p);
        EXPECT_NE(page.findText(QStringLiteral("Transporte ...")), nullptr) << p;
        // The carried-out line belongs to each page but the last, and the final totals to the last
        // page alone. Comparing against p == last checks presence and absence together.
        EXPECT_EQ(page.findText(QStringLiteral("A Transportar ...")) != nullptr, p != last) << p;
        EXPECT_EQ(page.findText(QStringLiteral("Totais ...")) != nullptr, p == last) << p;
        EXPECT_EQ(page.number, p + 1);
    }
    // Page 1 carries zeros in; the last page's totals hold every row.
    const zz::report::TextItem *carriedIn = m.pages.at(0).findText(QStringLiteral("Transporte ..."));
    // Fatal because the item is dereferenced in the loop that follows.
    ASSERT_NE(carriedIn, nullptr);
    int zeros = 0;
    // Items on the same printed line are found by their top edge, with 0.1 allowed for rounding.
    // Without that test, the zero amounts of ordinary rows would be counted too.
    for (const zz::report::TextItem &t : m.pages.at(0).texts)
        if (qAbs(t.rect().top() - carriedIn->rect().top()) < 0.1 && t.text == QLatin1String("0,00"))
            ++zeros;
    // Ten amount columns and the row total make eleven zeros.
    EXPECT_EQ(zeros, 11);
    // Were the row of the deleted employee 100 left out, both totals would read 690,00.
    EXPECT_EQ(m.pages.at(last).textsInOrder().count(QStringLiteral("700,00")), 2); // base and total columns
}

TEST(EarningsMapForm, RunsTheSelectionWithItsChartAndPreviews)
{
    MapCompany c;
    // Collects the window's messages in a list, so the test can compare them and no dialog has to
    // be answered.
    zz::MessageRecorder messages;
    zz::Session &s = zz::session();
    // The session is filled in before the window is built: the working year and processing date
    // give it March 2024, and the user name decides whose rows are written.
    s.AnoTrabalho = QStringLiteral("2024");
    s.DataProc = QDateTime(QDate(2024, 3, 31), QTime(0, 0));
    s.UtilActual = QStringLiteral("ANA");
    // Grants IMPRIMIR for this one chapter and program and nothing else, so the preview button
    // only shows if the window asks for its rights under exactly these names.
    zz::setSessionRightsLookup(
        [](const QString &, const QString &chapter, const QString &program, const QString &, zz::RightsFlags *row) {
            if (chapter != QLatin1String("Relatorios") || program != QLatin1String("Mapa de Abonos e Descontos"))
                return false;
            row->insert(QStringLiteral("IMPRIMIR"), QStringLiteral("S"));
            return true;
        });
    c.worker(5);
    c.example(5, 22);
    // The window starts the job itself and does not pass through MapCompany::run(), so the CALCULO
    // copy has to be made here.
    c.company->exec(QStringLiteral("UPDATE RECIBODET SET CALCULO = (SELECT T.CALCULO FROM SQSSALSTANDARD.TRANS T "
                                   "WHERE T.CODIGO = RECIBODET.TRSNRO)"));
    EarningsMapWindow f(*c.company);
    f.runFormActivate();
    EXPECT_FALSE(f.controls().preview->isHidden());
    EXPECT_FALSE(f.controls().chart->isChecked());
    zz::report::PageModel printed;
    // Receives the finished pages in place of a preview. An empty model afterwards means that
    // nothing was laid out.
    f.previewSink = [&](const zz::report::PageModel &m) { printed = m; };
    // A start date moved out of the month of the end: refused, nothing runs.
    f.controls().selection->controls().firstDate->setText(QStringLiteral("01/02/2024"));
    f.print();
    // Exactly one message: the period from 1 February to 31 March spans two months and is refused
    // once.
    EXPECT_EQ(messages.shown, QStringList{kMsgMesInvalido});
    EXPECT_EQ(printed.pageCount(), 0);
    f.controls().selection->controls().firstDate->setText(QStringLiteral("01/03/2024"));
    f.controls().chart->setChecked(true);
    f.print();
    EXPECT_TRUE(printed.allTexts().contains(QStringLiteral("836,76")));
    // Ten rows show that the chart box reached the job, since the window opens with it unchecked.
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM SALDOS WHERE UTIL = 'ANA' AND PROGRAMA = 'SALP061'")), 10);
    // The lookup is global, so it is cleared for the tests that run after this one.
    zz::setSessionRightsLookup({});
}
