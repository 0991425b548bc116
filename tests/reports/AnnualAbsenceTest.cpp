// The annual absence and hours-worked analyses: the batch, the months, the totals and notes.
#include "reports/jobs/AnnualAbsence.h"
#include "data/Database.h"
#include "payroll/core/AbsenceRule.h"
#include "reports/store/AnnualAbsenceStore.h"
#include "tests/reports/ReportsCompany.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <array>

using namespace zz::reports;
using zz::test::ReportsCompany;
namespace absence = zz::payroll::absence;

namespace {

// Adds to the reports company what the annual analyses read: weekly hours and days per employee,
// and receipt lines whose type, family, calculation code and quantity are given directly by the
// test.
class AnnualCompany : public ReportsCompany
{
public:
    // One receipt line. The calculation code settles what the quantity means: at 8 hours a day,
    // code 2 with 3 is 3 hours, code 4 with 2 is 2 days or 16 hours, and code 14 is the whole
    // month whatever the quantity.
    struct L
    {
        const char *tipo;
        const char *family;
        int calculo;
        double qtd;
    };

    // Hours per day follow from these two figures, so the defaults give 40 / 5 = 8. Passing 0 for
    // either one sets up the cases in which no daily figure can be worked out.
    void worker(int codigo, double hours = 40, int days = 5, int estabel = 1, int categoria = 77)
    {
        employee(codigo, "CC1", 3, "E", estabel);
        // The update names the establishment as well as the number, because the same number may
        // exist in two establishments and only one of them is meant.
        company->exec(QStringLiteral("UPDATE FUNC SET HORASSEMANA = ?, DIASSEMANA = ?, CATEGORIA = ?, SIGLA = ? "
                                     "WHERE ESTABEL = ? AND CODIGO = ?"),
                      {hours, days, categoria, QStringLiteral("F%1").arg(codigo), estabel, codigo});
    }

    int slip(int funcNro, int month, const std::vector<L> &lines, int diasUteis = 22, const char *fechado = "S",
             int estabel = 1)
    {
        // The day runs from 20 to 27 and then starts again, so the date is valid in every month,
        // February included. The receipt is made without lines, which are inserted below with
        // their own columns.
        const int rec = receipt(funcNro, {}, Taxes{}, "E", QDate(2024, month, 20 + m_day++ % 8), fechado, estabel);
        company->exec(QStringLiteral("UPDATE RECIBOMAS SET DIASUTEIS = ? WHERE RECNRO = ?"), {diasUteis, rec});
        // Lines are numbered from 1 within each receipt, so two lines alike in every other column,
        // such as two whole months, remain two rows.
        int trs = 0;
        for (const L &l : lines)
            company->exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, AGRUPATRANS, CALCULO, QTD) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
                          {rec, ++trs, QString::fromLatin1(l.tipo), QString::fromLatin1(l.family), l.calculo, l.qtd});
        return rec;
    }

    // The user's months of one employee, or an empty array when not listed.
    std::optional<std::array<double, 13>> months(const char *user, int funcNro, int estabel = 1)
    {
        QSqlQuery q = company->query(QStringLiteral("SELECT HORAS1, HORAS2, HORAS3, HORAS4, HORAS5, HORAS6, HORAS7, "
                                                    "HORAS8, HORAS9, HORAS10, HORAS11, HORAS12, TOTHRS FROM WORKFALTAS "
                                                    "WHERE UTIL = ? AND ESTABEL = ? AND FUNCNRO = ?"),
                                     {QString::fromLatin1(user), estabel, funcNro});
        // No row gives nullopt and not an array of zeros. The tests rely on this to tell an
        // employee who is not listed from one who is listed with nothing in a month.
        if (!q.next())
            return std::nullopt;
        std::array<double, 13> a{};
        for (int i = 0; i < 13; ++i)
            a[i] = q.value(i).toDouble();
        return a;
    }

private:
    // Shared by all employees of the company, so consecutive slips fall on different days until
    // eight have been made.
    int m_day = 0;
};

const QString kAna = QStringLiteral("ANA");
const QString kYear = QStringLiteral("2024");

} // namespace

TEST(AnnualAbsence, MonthsTabsAndTotals)
{
    AnnualCompany c;
    c.company->exec(
        QStringLiteral("INSERT INTO SQSSALSTANDARD.CATEGORIAS (CODIGO, DESIGNACAO) VALUES (77, 'Operário')"));
    c.worker(1);
    c.worker(2, 40, 5, 1, 0); // no category
    c.worker(3);              // no absence
    // 3 hours plus 2 days of 8 hours give 19. The "E" line carries an absence family and the "A"
    // line is overtime, and neither adds to the absence.
    c.slip(1, 1, {{"D", "FI", 2, 3}, {"D", "FJ", 4, 2}, {"E", "FJ", 4, 1}, {"A", "EX", 2, 5}});
    // Here the receipt's 20 working days decide: 20 x 8 = 160 hours for each whole month, so 320
    // for the two.
    c.slip(1, 2, {{"D", "FI", 14, 0}, {"D", "FI", 14, 0}}, 20); // two whole months count twice
    c.slip(2, 3, {{"D", "FJ", 2, 4}}, 21, "N");                 // an open receipt counts
    c.slip(3, 3, {{"A", "VB", 7, 22}});

    AnnualResult r = runAnnualAbsence(*c.company, kAna, kYear, AbsenceKind::All);
    EXPECT_TRUE(r.messages.isEmpty());
    auto one = c.months("ANA", 1);
    ASSERT_TRUE(one);
    EXPECT_DOUBLE_EQ((*one)[0], 3 + 16);
    EXPECT_DOUBLE_EQ((*one)[1], 320);
    EXPECT_DOUBLE_EQ((*one)[12], 339);
    ASSERT_TRUE(c.months("ANA", 2));
    EXPECT_DOUBLE_EQ((*c.months("ANA", 2))[2], 4);
    EXPECT_FALSE(c.months("ANA", 3));
    EXPECT_DOUBLE_EQ(r.totals[0], 19);
    EXPECT_DOUBLE_EQ(r.totals[2], 4);
    // 339 hours of employee 1 and 4 of employee 2; index 12 is the year, after the twelve months.
    EXPECT_DOUBLE_EQ(r.totals[12], 343);

    // The list holds every row, the one without category too, so the rows add up to the totals.
    QSqlQuery list = c.company->query(annualListSql(false), {kAna});
    double listed = 0;
    QStringList categories;
    while (list.next()) {
        listed += list.value(QStringLiteral("TOTHRS")).toDouble();
        categories << list.value(QStringLiteral("CATEGORIA")).toString();
    }
    EXPECT_DOUBLE_EQ(listed, r.totals[12]);
    // Employee 2 has category 0, for which there is no category row, yet the list keeps the
    // employee and leaves the name empty.
    EXPECT_EQ(categories, (QStringList{QStringLiteral("Operário"), QString()}));

    r = runAnnualAbsence(*c.company, kAna, kYear, AbsenceKind::Unjustified);
    EXPECT_DOUBLE_EQ((*c.months("ANA", 1))[0], 3);
    // Each run replaces the user's rows. Employee 2 has only justified absence, so the row written
    // by the previous run must be gone.
    EXPECT_FALSE(c.months("ANA", 2));
    EXPECT_DOUBLE_EQ(r.totals[12], 323);
    r = runAnnualAbsence(*c.company, kAna, kYear, AbsenceKind::Justified);
    EXPECT_DOUBLE_EQ((*c.months("ANA", 1))[0], 16);
    // Employee 1 has no justified absence in February but stays listed for January's 16 hours, so
    // the month reads 0. The year is 16 + 4 = 20.
    EXPECT_DOUBLE_EQ((*c.months("ANA", 1))[1], 0);
    EXPECT_DOUBLE_EQ(r.totals[12], 20);

    // Another user's run leaves ANA's rows.
    c.company->exec(QStringLiteral("DELETE FROM RECIBODET"));
    runAnnualAbsence(*c.company, QStringLiteral("RUI"), kYear, AbsenceKind::All);
    EXPECT_FALSE(c.months("RUI", 1));
    EXPECT_DOUBLE_EQ((*c.months("ANA", 1))[0], 16);
}

// The batch equals the rule's SQL form applied line by line in C++.
TEST(AnnualAbsence, BatchEqualsTheRule)
{
    AnnualCompany c;
    c.worker(1, 40, 5);
    // 39 / 6 is 6.5 hours a day, so a daily figure fixed at 8 would agree for employee 1 and fail
    // here.
    c.worker(2, 39, 6);
    // The mix includes "E" and "A" lines and several calculation codes, so the two forms of the
    // rule must also agree on what they leave out.
    const std::vector<AnnualCompany::L> lines = {
        {"D", "FI", 2, 3.5}, {"D", "FJ", 4, 2}, {"D", "FJ", 14, 0}, {"D", "FI", 9, 1.5}, {"D", "FI", 1, 7},
        {"E", "FI", 4, 1},   {"A", "FJ", 4, 1}, {"D", "FJ", 21, 2}, {"D", "FI", 23, 3},  {"A", "EX", 2, 2},
    };
    c.slip(1, 4, lines, 20);
    c.slip(2, 4, lines, 20);
    runAnnualAbsence(*c.company, kAna, kYear, AbsenceKind::All);
    for (auto [emp, hours, days] : {std::tuple{1, 40.0, 5}, std::tuple{2, 39.0, 6}}) {
        double expected = 0;
        for (const auto &l : lines) {
            // The 20 passed here must match the working days given to slip() above, or whole-month
            // lines would differ between the two sides.
            const absence::Hours h =
                absence::classify(absence::kAnnualAbsence, {QString::fromLatin1(l.tipo), QString::fromLatin1(l.family),
                                                            l.calculo, l.qtd, QString(), 20, hours, days});
            expected += h.absence();
        }
        // Index 3 is April. The comparison has a tolerance because the two sides may add the same
        // fractions in a different order.
        EXPECT_NEAR((*c.months("ANA", emp))[3], expected, 1e-9) << emp;
    }
}

TEST(AnnualAbsence, ZeroWeeklyDaysEndsWithOneNote)
{
    AnnualCompany c;
    c.worker(4, 40, 0);
    // The 2 days cannot be turned into hours without weekly days, but the 3 hours need no
    // conversion and still count.
    c.slip(4, 1, {{"D", "FJ", 4, 2}, {"D", "FI", 2, 3}});
    c.slip(4, 2, {{"D", "FJ", 14, 0}});
    const AnnualResult r = runAnnualAbsence(*c.company, kAna, kYear, AbsenceKind::All);
    // Three lines on two receipts, two of them without a usable figure, still give a single note
    // for the employee.
    EXPECT_EQ(r.messages,
              QStringList{QStringLiteral("O Funcionário 4 não tem dias de trabalho semanais definidos ...")});
    EXPECT_DOUBLE_EQ((*c.months("ANA", 4))[0], 3);
    EXPECT_DOUBLE_EQ((*c.months("ANA", 4))[1], 0);
}

TEST(HoursWorked, MonthsOvertimeAndMissingFigures)
{
    AnnualCompany c;
    c.worker(1);
    c.worker(2);
    c.worker(2, 40, 5, 2); // the same number in another establishment
    c.worker(5, 0, 5);     // no weekly hours
    c.slip(1, 1, {{"D", "FI", 2, 8}, {"A", "EX", 2, 3}});
    c.slip(1, 2, {{"D", "FI", 2, 8}, {"A", "EX", 2, 3}, {"A", "EX", 5, 1}, {"A", "EX", 2, 1}});
    // 25 days are 200 hours against a month of 21 x 8 = 168, which leaves -32; the result is kept
    // below zero and lowers the yearly total.
    c.slip(1, 3, {{"D", "FJ", 4, 25}}); // beyond the month
    c.slip(2, 1, {{"D", "FJ", 14, 0}}, 22);
    c.slip(2, 1, {{"A", "VB", 7, 22}}, 22, "S", 2);
    c.slip(5, 1, {{"D", "FI", 2, 8}});
    c.slip(5, 2, {{"A", "VB", 7, 22}});

    const AnnualResult r = runHoursWorked(*c.company, kAna, kYear);
    // Employee 5 has two receipts but is noted once.
    EXPECT_EQ(r.messages, QStringList{QStringLiteral("O Funcionário 5 não tem horas semanais definidas ...")});
    const auto one = *c.months("ANA", 1);
    EXPECT_DOUBLE_EQ(one[0], 22 * 8 - 8 + 3);           // 171
    // February and March are reckoned on 21 days although these slips carry the default 22 in
    // DIASUTEIS, so the days of the month are not taken from the receipt. February comes to 168 -
    // 8 + 3 + 8 + 1 = 172.
    EXPECT_DOUBLE_EQ(one[1], 21 * 8 - 8 + 3 + 8 + 1);   // with an overtime day and a second hours line
    EXPECT_DOUBLE_EQ(one[2], 21 * 8 - 25 * 8);          // negative
    EXPECT_DOUBLE_EQ(one[3], 0);                        // no receipt
    EXPECT_DOUBLE_EQ((*c.months("ANA", 2, 1))[0], 0);   // a whole month absent
    EXPECT_DOUBLE_EQ((*c.months("ANA", 2, 2))[0], 176); // the other establishment's employee 2
    const auto five = *c.months("ANA", 5);
    // Employee 5 is still listed, with zeros: the 8 hours of absence are not set against a month
    // that has no hours, which would give -8.
    EXPECT_DOUBLE_EQ(five[12], 0);
    EXPECT_DOUBLE_EQ(r.totals[0], 171 + 0 + 176);
    // 171 + 172 - 32 is employee 1's year, and 176 that of employee 2 in establishment 2; the
    // other two employees add nothing.
    EXPECT_DOUBLE_EQ(r.totals[12], 171 + 172 - 32 + 176);
}

// ---------------------------------------------------------------------------------------------
// The two windows and their reports.

#include "data/Session.h"
#include "platform/Messages.h"
#include "platform/report/PageModel.h"
#include "reports/ui/AbsenceAnalysisWindow.h"
#include "reports/ui/HoursWorkedWindow.h"
#include "shell/jobs/Rights.h"

#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

// Three employees serve both windows: 1 has absences in January, 2 in February, and 6 has no
// weekly days, so each run also raises the note about missing figures.
class AnnualWindows : public ::testing::Test
{
protected:
    AnnualCompany c;
    zz::MessageRecorder messages;
    QList<zz::report::PageModel> previews;

    void SetUp() override
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = kYear;
        s.UtilActual = kAna;
        s.EmpNomActual = QStringLiteral("Empresa Demo");
        zz::setSessionRightsLookup(
            [](const QString &, const QString &chapter, const QString &program, const QString &, zz::RightsFlags *row) {
                // Both windows are opened and printed with only this one program granted.
                if (chapter != QLatin1String("Relatorios") || program != QLatin1String("Analise Faltas p/Funcionario"))
                    return false;
                row->insert(QStringLiteral("IMPRIMIR"), QStringLiteral("S"));
                return true;
            });
        c.company->exec(
            QStringLiteral("INSERT INTO SQSSALSTANDARD.CATEGORIAS (CODIGO, DESIGNACAO) VALUES (77, 'Operário')"));
        c.worker(1);
        c.worker(2);
        c.worker(6, 40, 0);
        c.slip(1, 1, {{"D", "FI", 2, 3}, {"D", "FJ", 4, 2}});
        c.slip(2, 2, {{"D", "FJ", 2, 4.5}});
        // A line in days, which cannot be converted for employee 6. It gives a listed row of zeros
        // and leaves the totals alone.
        c.slip(6, 2, {{"D", "FJ", 4, 1}});
    }
    void TearDown() override { zz::setSessionRightsLookup({}); }

    // Joins the texts of all pages, so a check on the result does not depend on which page a
    // figure falls.
    static QStringList texts(const zz::report::PageModel &m)
    {
        QStringList out;
        for (const auto &p : m.pages)
            out << p.textsInOrder();
        return out;
    }
};

} // namespace

TEST_F(AnnualWindows, AbsenceWindowRunsOnActivationAndPerTab)
{
    AbsenceAnalysisWindow w(*c.company);
    w.previewSink = [&](const zz::report::PageModel &m) { previews << m; };
    w.runFormActivate();
    EXPECT_TRUE(w.controls().preview->isVisibleTo(&w));
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("O Funcionário 6 não tem dias de trabalho semanais definidos ...")});
    // Employee 6 counts among the rows though nothing could be worked out. January is 3 + 16 = 19
    // and February 4,5.
    ASSERT_EQ(w.rows().size(), 3u);
    EXPECT_EQ(w.Totais[0]->text(), QStringLiteral("19"));
    EXPECT_EQ(w.Totais[1]->text(), QStringLiteral("4,5"));
    EXPECT_EQ(w.Totais[12]->text(), QStringLiteral("23,5"));
    EXPECT_EQ(w.controls().employeeName->text(), QStringLiteral("Funcionário 1"));
    EXPECT_EQ(w.controls().category->text(), QStringLiteral("Operário"));
    // Twelve points, one for each month; the yearly total is not drawn.
    ASSERT_EQ(w.employeeSeries()->count(), 12);
    EXPECT_DOUBLE_EQ(w.employeeSeries()->at(0).y(), 19);
    EXPECT_DOUBLE_EQ(w.companySeries()->at(1).y(), 4.5);
    // The row index starts at 0, so this is employee 2, and the chart follows to that employee's
    // 4.5 in February.
    w.showEmployee(1);
    EXPECT_DOUBLE_EQ(w.employeeSeries()->at(1).y(), 4.5);

    messages.shown.clear();
    // Changing the tab runs the analysis again. Only employee 1 has unjustified absence, so one
    // row with 3 hours is left; the justified tab then gives 16 + 4.5 = 20.5.
    w.controls().absenceTabs->setCurrentIndex(1); // unjustified only
    EXPECT_EQ(w.rows().size(), 1u);
    EXPECT_EQ(w.Totais[12]->text(), QStringLiteral("3"));
    w.controls().absenceTabs->setCurrentIndex(2);
    EXPECT_EQ(w.Totais[12]->text(), QStringLiteral("20,5"));

    w.print();
    ASSERT_EQ(previews.size(), 1);
    const QStringList t = texts(previews[0]);
    // The report is printed for the tab that is open, so its heading and its total are those of
    // the justified absences.
    EXPECT_TRUE(t.contains(QStringLiteral("Faltas Justificadas")));
    EXPECT_TRUE(t.contains(QStringLiteral("Análise anual de Absentismo por Funcionário ( Horas )")));
    EXPECT_TRUE(t.contains(QStringLiteral("4,5")));
    EXPECT_TRUE(t.contains(QStringLiteral("20,5")));
    EXPECT_TRUE(t.contains(QStringLiteral("Total de Hrs ...")));
    EXPECT_TRUE(t.contains(QStringLiteral("Empresa Demo")));
    EXPECT_EQ(previews[0].pages[0].size.width() > previews[0].pages[0].size.height(), true);
}

TEST_F(AnnualWindows, HoursWorkedWindowShowsTwoDecimalsAndTheEmployeeChart)
{
    HoursWorkedWindow w(*c.company);
    w.previewSink = [&](const zz::report::PageModel &m) { previews << m; };
    w.runFormActivate();
    // This window does not split by kind of absence, so it has no such tabs and code that reaches
    // for them must allow for null.
    EXPECT_EQ(w.controls().absenceTabs, nullptr);
    EXPECT_EQ(w.controls().pages->currentIndex(), 1);
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("O Funcionário 6 não tem dias de trabalho semanais definidos ...")});
    // January 22 x 8 - 3 - 16; February 21 x 8 - 4.5.
    EXPECT_EQ(w.Totais[0]->text(), QStringLiteral("157,00"));
    EXPECT_EQ(w.Totais[1]->text(), QStringLiteral("163,50"));
    // A month without a receipt adds nothing, so only employee 1's January and employee 2's
    // February make up the total.
    EXPECT_EQ(w.Totais[12]->text(), QStringLiteral("320,50"));
    ASSERT_EQ(w.rows().size(), 3u);
    w.print();
    ASSERT_EQ(previews.size(), 1);
    const QStringList t = texts(previews[0]);
    EXPECT_TRUE(t.contains(QStringLiteral("Análise anual de Horas trabalhadas por Funcionário ")));
    EXPECT_TRUE(t.contains(QStringLiteral("320,50")));
    EXPECT_TRUE(t.contains(QStringLiteral("Dez")));
}
