// The surtax map: the range's receipts by payment deadline, their totals, and the report.
#include "legalmaps/store/SurtaxMapStore.h"
#include "legalmaps/ui/reports/SurtaxMapReport.h"
#include "platform/report/PageModel.h"
#include "tests/payroll/PayrollCompany.h"

#include <gtest/gtest.h>

using namespace zz::legalmaps;

namespace {

// Checks how receipts with surtax become a map grouped by payment deadline, and how that map
// becomes a printed page. SetUp registers three employees, then addMarch stores a fixed set of
// receipts through addReceipt. One test reads the map with readSurtaxMap and compares its groups,
// cents and open receipts; the other passes the same map to SurtaxMapReport::layout and looks for
// texts and their order. Both rest on the amounts in addMarch, so a change there alters the
// expected totals of both tests.
class SurtaxMapTest : public ::testing::Test, public zz::test::PayrollCompany
{
protected:
    void SetUp() override
    {
        addEmployee(1, 1, 0);
        addEmployee(1, 2, 0);
        addEmployee(2, 1, 0);
    }
    // The receipt number comes from a counter raised before use, so numbers start at 1 and never
    // repeat within a test. MES follows the given day but ANO is fixed to kYear, so a day should
    // lie in that year.
    void addReceipt(int estnro, int funcnro, const QDate &day, const QVariant &surtax, const char *closed = "S")
    {
        company->exec(
            QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, "
                           "IRS_EXTRA) VALUES (?, ?, ?, ?, ?, ?, ?, 'E', ?)"),
            {++m_receipts, QDateTime(day, QTime(0, 0)), estnro, funcnro, day.month(), kYear,
             QString::fromLatin1(closed), surtax});
    }
    // The March map of the tests: two dates, an employee on both, 0 and null left out, an
    // open receipt and one whose employee is gone.
    void addMarch()
    {
        addReceipt(1, 1, QDate(2024, 3, 25), 10.10);
        addReceipt(1, 2, QDate(2024, 3, 25), 0.0);
        // An empty QVariant is stored as NULL, which is a different case from the 0.0 above;
        // neither may appear as a line.
        addReceipt(1, 2, QDate(2024, 3, 31), QVariant());
        addReceipt(2, 1, QDate(2024, 3, 25), 5.05, "N");
        addReceipt(1, 1, QDate(2024, 3, 31), 20.20);
        addReceipt(1, 99, QDate(2024, 3, 31), 1.01); // no employee 99
        addReceipt(1, 2, QDate(2024, 4, 1), 50.0);   // outside the range
        // This is the day before the range starts, as 1 April is the day after it ends, so the
        // pair tests both borders.
        addReceipt(1, 2, QDate(2024, 2, 29), 50.0);
    }

private:
    int m_receipts = 0;
};

} // namespace

TEST_F(SurtaxMapTest, GroupsTheRangesSurtaxByPaymentDeadline)
{
    addMarch();
    const SurtaxMap map = readSurtaxMap(*company, {QDate(2024, 3, 1), QDate(2024, 3, 31)});
    // The size is asserted rather than expected because the next lines index both elements.
    ASSERT_EQ(map.deadlines.size(), 2u);
    const SurtaxDeadline &first = map.deadlines[0];
    const SurtaxDeadline &second = map.deadlines[1];
    // The deadline falls eight days after processing: 25 March gives 2 April and 31 March gives 8
    // April.
    EXPECT_EQ(first.deadline, QDate(2024, 4, 2));
    EXPECT_EQ(second.deadline, QDate(2024, 4, 8));
    // Totals are whole cents: 1010 + 505 = 1515 here, 2020 + 101 = 2121 for the second group, 3636
    // together. The 505 belongs to the open receipt, so open receipts count too.
    EXPECT_EQ(first.totalCents, 1515);
    EXPECT_EQ(second.totalCents, 2121);
    EXPECT_EQ(map.totalCents, 3636);

    struct Line
    {
        int est, func;
        const char *name;
        qint64 cents;
    };
    // Flattens the receipts to tuples so that one comparison covers the number, order and content
    // of a group's lines.
    auto lines = [](const SurtaxDeadline &d) {
        std::vector<std::tuple<int, int, QString, qint64>> out;
        for (const SurtaxReceipt &r : d.receipts)
            out.emplace_back(r.establishment, r.employee, r.name, r.surtaxCents);
        return out;
    };
    using L = std::vector<std::tuple<int, int, QString, qint64>>;
    EXPECT_EQ(lines(first),
              (L{{1, 1, QStringLiteral("Funcionário 1"), 1010}, {2, 1, QStringLiteral("Funcionário 1"), 505}}));
    EXPECT_EQ(lines(second), (L{{1, 1, QStringLiteral("Funcionário 1"), 2020}, {1, 99, QString(), 101}}));
    ASSERT_EQ(map.openReceipts.size(), 1u);
    EXPECT_EQ(map.openReceipts[0].establishment, 2);
    EXPECT_EQ(map.openReceipts[0].processing, QDate(2024, 3, 25));

    // This range lies strictly between the two processing dates, so it holds no receipt at all.
    EXPECT_TRUE(readSurtaxMap(*company, {QDate(2024, 3, 26), QDate(2024, 3, 30)}).empty());
    EXPECT_TRUE(surtaxToList(*company, {QDate(2024, 3, 31), QDate(2024, 3, 31)}));
    EXPECT_FALSE(surtaxToList(*company, {QDate(2024, 3, 26), QDate(2024, 3, 30)}));
}

TEST_F(SurtaxMapTest, ReportPrintsEachDeadlineWithItsTotalAndTheMonthsTotal)
{
    addMarch();
    const DateRange range{QDate(2024, 3, 1), QDate(2024, 3, 31)};
    const SurtaxReportContext c{range, QStringLiteral("Empresa Demo"), QStringLiteral("Rodapé")};
    const zz::report::PageModel model = SurtaxMapReport::layout(readSurtaxMap(*company, range), c);
    EXPECT_EQ(model.title, QStringLiteral("Mapa de Movimentos por Funcionário"));
    ASSERT_EQ(model.pageCount(), 1);
    const QStringList t = model.allTexts();
    // indexOf matches a whole text, not a part of one, and gives -1 when there is none.
    const auto at = [&t](const QString &s) { return t.indexOf(s); };
    EXPECT_GE(at(QStringLiteral("Mapa da Sobretaxa Extraordinária de Irs")), 0);
    EXPECT_GE(at(QStringLiteral("Referente ao Período de  : 01/03/2024 a 31/03/2024")), 0);
    const int g1 = at(QStringLiteral("Data Limite de Pagamento : 02/04/2024"));
    const int t1 = at(QStringLiteral("Total a pagar em 02/04/2024 : "));
    const int g2 = at(QStringLiteral("Data Limite de Pagamento : 08/04/2024"));
    const int t2 = at(QStringLiteral("Total a pagar em 08/04/2024 : "));
    const int sum = at(QStringLiteral("Total a pagar em Março : "));
    ASSERT_GE(g1, 0);
    // With g1 known to be found, the strict chain also proves the other four were found, since a
    // missing one would be -1.
    EXPECT_TRUE(g1 < t1 && t1 < g2 && g2 < t2 && t2 < sum) << t.join(QLatin1Char('|')).toStdString();
    // The amount is the text right after its label. value() gives an empty string past the end, so
    // a missing amount fails the comparison instead of reading out of bounds.
    EXPECT_EQ(t.value(t1 + 1), QStringLiteral("15,15"));
    EXPECT_EQ(t.value(t2 + 1), QStringLiteral("21,21"));
    EXPECT_EQ(t.value(sum + 1), QStringLiteral("36,36"));
    // The lines: the surtax as a plain number, the gone employee with an empty name.
    EXPECT_GE(at(QStringLiteral("10,1")), 0);
    EXPECT_GE(at(QStringLiteral("1,01")), 0);
    EXPECT_GE(at(QStringLiteral("Inclui recibos não fechados : Estab. 2 Func. 1 (25/03/2024)")), 0);
    // No text may be exactly "0", which shows that the receipt with zero surtax got no line.
    EXPECT_LT(at(QStringLiteral("0")), 0);
    EXPECT_GE(at(QStringLiteral("Empresa Demo")), 0);
}
