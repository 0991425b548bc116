// Movements per employee: the lines printed by kind, the headers and each receipt's totals,
// and the window's checks of its fields.
#include "reports/jobs/EmployeeMovements.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "platform/report/PageModel.h"
#include "reports/ui/EmployeeMovementsWindow.h"
#include "reports/ui/reports/EmployeeMovementsReport.h"
#include "shell/jobs/Rights.h"
#include "tests/reports/ReportsCompany.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>

using zz::test::ReportsCompany;
using namespace zz::reports;

namespace {

// A small company for the movement tests: employees 5 and 6 share one category, and helpers supply
// a March 2024 selection and a layout made from settled receipt lines.
class Company : public ReportsCompany
{
public:
    Company()
    {
        employee(5, "CC1");
        employee(6, "CC1");
        company->exec(QStringLiteral("DELETE FROM SQSSALSTANDARD.CATEGORIAS"));
        company->exec(
            QStringLiteral("INSERT INTO SQSSALSTANDARD.CATEGORIAS (CODIGO, DESIGNACAO) VALUES (1, 'Operário')"));
        // Reaches only the employees present at this point; those a test adds later keep whatever
        // category employee() gave them.
        company->exec(QStringLiteral("UPDATE FUNC SET CATEGORIA = 1"));
    }
    // The lines carry their transaction's type and designation, as the receipt run writes them.
    void settle()
    {
        // Call it after the last receipt is written, since lines added later are not covered.
        // Running it again only writes the same values. layout() calls it itself, but a test that
        // reads movementRows() or prints from the window must do so first.
        company->exec(QStringLiteral("UPDATE RECIBODET SET TIPO = (SELECT T.TIPO FROM SQSSALSTANDARD.TRANS T "
                                     "WHERE T.CODIGO = RECIBODET.TRSNRO), DESIGNACAO = (SELECT T.DESIGNACAO FROM "
                                     "SQSSALSTANDARD.TRANS T WHERE T.CODIGO = RECIBODET.TRSNRO)"));
    }
    // Only the year and dates are set. The other fields keep their defaults, under which earnings,
    // deductions and statistics are all taken and the class is that of employees.
    static MovementsSelection selection()
    {
        MovementsSelection s;
        s.year = QStringLiteral("2024");
        s.firstDate = QDate(2024, 3, 1);
        s.lastDate = QDate(2024, 3, 31);
        return s;
    }
    zz::report::PageModel layout(const MovementsSelection &s)
    {
        settle();
        return EmployeeMovementsReport::layout(*company, {s, QStringLiteral("Empresa")});
    }
};

} // namespace

TEST(EmployeeMovements, HeadersLinesAndTotalsOfEachReceipt)
{
    Company c;
    // Employee 5: a first receipt with only a statistic, a second with earnings.
    c.receipt(5, {{90, 3, 0}}, {}, "E", QDate(2024, 3, 10));
    // Has an earning and a deduction, so this receipt keeps lines to print when statistics are
    // off, unlike the one before it.
    c.receipt(5, {{1, 800.0, 0}, {41, 0, 12.5}}, {});
    // Employee 6: two receipts, each its totals.
    c.receipt(6, {{1, 100.0, 0}}, {}, "E", QDate(2024, 3, 12));
    c.receipt(6, {{1, 200.0, 0}}, {});
    // The final "N" leaves the receipt open. Its date is inside the period, so only that state can
    // keep 999,00 off the report.
    c.receipt(6, {{1, 999.0, 0}}, {}, "E", QDate(2024, 3, 20), "N"); // open: never

    MovementsSelection s = Company::selection();
    s.statistics = false;
    const QStringList t = c.layout(s).allTexts();
    // One header for each employee, not for each receipt: four closed receipts belong to two
    // employees.
    EXPECT_EQ(t.count(QStringLiteral("Func.Nº : ")), 2);
    // One for employee 5's second receipt and two for employee 6. The receipt that holds only a
    // statistic has no line left, so it prints no totals either.
    EXPECT_EQ(t.count(QStringLiteral("Totais : ")), 3);
    EXPECT_FALSE(t.contains(QStringLiteral("Transacção 90")));
    EXPECT_FALSE(t.contains(QStringLiteral("999,00")));
    // Employee 5's header comes before his earnings; nothing of his prints under anyone else.
    const int header5 = t.indexOf(QStringLiteral("Funcionário 5"));
    const int header6 = t.indexOf(QStringLiteral("Funcionário 6"));
    // indexOf() gives -1 for a missing text, which would satisfy the "comes before" check below
    // without any header being there.
    ASSERT_GE(header5, 0);
    EXPECT_LT(header5, t.indexOf(QStringLiteral("800,00")));
    // Takes the last 12,50, so that the amount repeated in the receipt's totals must also come
    // before employee 6's header.
    EXPECT_LT(t.lastIndexOf(QStringLiteral("12,50")), header6);
    EXPECT_TRUE(t.contains(QStringLiteral("Movimentos por Funcionário : Trabalhadores por Conta de Outrem")));
    EXPECT_TRUE(t.contains(QStringLiteral("Operário")));

    // Statistics too: employee 5's first receipt now prints with its own totals.
    s.statistics = true;
    EXPECT_EQ(c.layout(s).allTexts().count(QStringLiteral("Totais : ")), 4);

    // All three kinds off: nothing at all.
    s.earnings = s.deductions = s.statistics = false;
    // With no line to print, headers and totals must go as well, although the closed receipts are
    // still in the period.
    const QStringList none = c.layout(s).allTexts();
    EXPECT_EQ(none.count(QStringLiteral("Func.Nº : ")), 0);
    EXPECT_EQ(none.count(QStringLiteral("Totais : ")), 0);
}

TEST(EmployeeMovements, RowsByEmployeeDateAndTransactionWhateverTheOrderWritten)
{
    Company c;
    // Written out of order: employee 6 first, a later date with a lower receipt number,
    // lines by descending transaction.
    c.receipt(6, {{41, 0, 6.0}, {1, 600.0, 0}}, {}, "E", QDate(2024, 3, 15));
    c.receipt(5, {{41, 0, 5.2}, {1, 520.0, 0}}, {}, "E", QDate(2024, 3, 20));
    c.receipt(5, {{1, 510.0, 0}}, {}, "E", QDate(2024, 3, 5));
    // Needed here because movementRows() is called directly and not through layout().
    c.settle();
    const std::unique_ptr<MovementRows> rows = movementRows(*c.company, Company::selection());
    const int abono = rows->fieldIndex(QStringLiteral("ABONO"));
    const int desconto = rows->fieldIndex(QStringLiteral("DESCONTO"));
    const int totAbono = rows->fieldIndex(QStringLiteral("TOTABONO"));
    const int totDesconto = rows->fieldIndex(QStringLiteral("TOTDESCONTO"));
    // The totals belong to the receipt and repeat on each of its lines: both lines of receipt 2
    // carry 520.0 and 5.2. Receipt numbers follow creation, so employee 5's receipt of the 5th is
    // number 3 yet comes first.
    const struct
    {
        int employee, recnro, trsnro;
        double abono, desconto, totAbono, totDesconto;
    } expected[] = {{5, 3, 1, 510.0, 0, 510.0, 0},
                    {5, 2, 1, 520.0, 0, 520.0, 5.2},
                    {5, 2, 41, 0, 5.2, 520.0, 5.2},
                    {6, 1, 1, 600.0, 0, 600.0, 6.0},
                    {6, 1, 41, 0, 6.0, 600.0, 6.0}};
    // Fatal, because the loop indexes expected by row and more rows than entries would read past
    // its end.
    ASSERT_EQ(rows->rowCount(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < rows->rowCount(); ++i) {
        const auto &e = expected[i];
        EXPECT_EQ(rows->value(i, rows->fieldIndex(QStringLiteral("FUNCNRO"))).toInt(), e.employee) << i;
        EXPECT_EQ(rows->value(i, rows->fieldIndex(QStringLiteral("RECNRO"))).toInt(), e.recnro) << i;
        EXPECT_EQ(rows->value(i, rows->fieldIndex(QStringLiteral("TRSNRO"))).toInt(), e.trsnro) << i;
        EXPECT_DOUBLE_EQ(rows->value(i, abono).toDouble(), e.abono) << i;
        EXPECT_DOUBLE_EQ(rows->value(i, desconto).toDouble(), e.desconto) << i;
        EXPECT_DOUBLE_EQ(rows->value(i, totAbono).toDouble(), e.totAbono) << i;
        EXPECT_DOUBLE_EQ(rows->value(i, totDesconto).toDouble(), e.totDesconto) << i;
    }
}

// Gives receipts numbers with wide gaps and puts unwanted receipts between them, so that reading
// by ranges of numbers alone would pick up lines that do not belong to the selection.
TEST(EmployeeMovements, ReceiptsNumberedApartAndOthersAmongThem)
{
    Company c;
    c.employee(7, "CC1");
    c.employee(8, "CC1");
    // Head and lines are joined by RECNRO, so both tables must change together. The table name is
    // put in with arg() because SQL parameters can stand for values only.
    const auto renumber = [&c](int from, int to) {
        for (const char *table : {"RECIBOMAS", "RECIBODET"})
            c.company->exec(QStringLiteral("UPDATE %1 SET RECNRO = ? WHERE RECNRO = ?").arg(QLatin1String(table)),
                            {to, from});
    };
    // Among the selection's numbers: another establishment's, an open and February's receipts.
    renumber(c.receipt(5, {{1, 100.0, 0}}, {}), 1000);
    // This and the next two each fail one condition: establishment 2, not closed, and dated in
    // February. Their numbers lie between the wanted 1000 and 1030.
    renumber(c.receipt(5, {{1, 111.0, 0}}, {}, "E", QDate(2024, 3, 31), "S", 2), 1010);
    renumber(c.receipt(6, {{1, 222.0, 0}}, {}, "E", QDate(2024, 3, 20), "N"), 1020);
    renumber(c.receipt(6, {{1, 333.0, 0}}, {}, "E", QDate(2024, 2, 29)), 1025);
    renumber(c.receipt(6, {{1, 200.0, 0}, {41, 0, 2.0}}, {}), 1030);
    // Far apart: more gaps than the read makes ranges.
    double expected = 0;
    for (int i = 0; i < 40; ++i) {
        // Employees 7 and 8 take turns, two receipts to a day from 1 to 20 March, with numbers
        // from 100000 to 139000 in steps of 1000. Neighbouring numbers thus belong to different
        // employees, and the rows still have to come out grouped.
        renumber(c.receipt(7 + i % 2, {{1, 10.0 + i, 0}}, {}, "E", QDate(2024, 3, 1).addDays(i / 2)),
                 100000 + 1000 * i);
        expected += 10.0 + i;
    }
    c.settle();
    const std::unique_ptr<MovementRows> rows = movementRows(*c.company, Company::selection());
    const int funcNro = rows->fieldIndex(QStringLiteral("FUNCNRO"));
    const int abono = rows->fieldIndex(QStringLiteral("ABONO"));
    // One line for employee 5, two for employee 6 and forty single-line receipts. A stray 111, 222
    // or 333 would raise the count.
    ASSERT_EQ(rows->rowCount(), 43);
    EXPECT_EQ(rows->value(0, funcNro).toInt(), 5);
    EXPECT_DOUBLE_EQ(rows->value(0, abono).toDouble(), 100.0);
    EXPECT_EQ(rows->value(1, funcNro).toInt(), 6);
    EXPECT_DOUBLE_EQ(rows->value(1, abono).toDouble(), 200.0);
    EXPECT_EQ(rows->value(2, rows->fieldIndex(QStringLiteral("TRSNRO"))).toInt(), 41);
    EXPECT_DOUBLE_EQ(rows->value(2, rows->fieldIndex(QStringLiteral("TOTDESCONTO"))).toDouble(), 2.0);
    double sum = 0;
    for (int i = 3; i < rows->rowCount(); ++i) {
        // Rows 3 to 22 are the twenty of employee 7 and rows 23 to 42 those of employee 8.
        EXPECT_EQ(rows->value(i, funcNro).toInt(), i < 23 ? 7 : 8) << i;
        sum += rows->value(i, abono).toDouble();
    }
    // The amounts run from 10 to 49 and add up to 1180, so a receipt lost and another read twice
    // would show here even with the right count.
    EXPECT_DOUBLE_EQ(sum, expected);
}

TEST(EmployeeMovements, GoneEmployeeAndLiberalProfessionals)
{
    Company c;
    c.employee(7, "CC1", 3, "L");
    c.receipt(5, {{1, 300.0, 0}}, {});
    c.receipt(7, {{1, 700.0, 0}}, {}, "L");
    // Deleted after the receipt was written, so the receipt remains without a register entry.
    c.company->exec(QStringLiteral("DELETE FROM FUNC WHERE CODIGO = 5"));
    MovementsSelection s = Company::selection();
    c.settle();
    const std::unique_ptr<MovementRows> rows = movementRows(*c.company, s);
    // The receipt of the deleted employee is still selected, as its class does not depend on the
    // register. Employee 7's receipt is of type L and is left out.
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->value(0, rows->fieldIndex(QStringLiteral("FUNCNRO"))).toInt(), 5);
    // Name and type come from the register, so both are empty here, while FUNCNRO still has its
    // number.
    EXPECT_EQ(rows->value(0, rows->fieldIndex(QStringLiteral("NOME"))).toString(), QString());
    EXPECT_EQ(rows->value(0, rows->fieldIndex(QStringLiteral("TIPOFUNC"))).toString(), QString());
    s.kind = EmployeeClass::Liberal;
    const QStringList t = c.layout(s).allTexts();
    EXPECT_TRUE(t.contains(QStringLiteral("Movimentos por Funcionário : Profissionais Livres")));
    EXPECT_TRUE(t.contains(QStringLiteral("700,00")));
    EXPECT_FALSE(t.contains(QStringLiteral("300,00")));
}

// Read on a thread while the layout takes the first lines: the same rows as read whole, in
// pieces of whole receipts (numbered in the report's order) or all at once (numbered against
// it); a failed read stops the layout with its error.
TEST(EmployeeMovements, RowsReadWhileLaidOutAreTheRowsReadWhole)
{
    // The company is built anew on each pass, because the end of the pass drops a table.
    for (const bool byNumber : {true, false}) {
        SCOPED_TRACE(byNumber ? "numbered in order" : "numbered against the order");
        Company c;
        for (int e = 7; e <= 9; ++e)
            c.employee(e, "CC1");
        // 150 receipts: more than the first pieces hold.
        for (int i = 0; i < 150; ++i) {
            // Thirty receipts for each of employees 5 to 9. When numbered in order, receipts 0 to
            // 29 go to employee 5 and the last thirty to 9; otherwise 9 comes first, so the
            // numbers run against the employee order of the report.
            const int employee = byNumber ? 5 + i / 30 : 9 - i / 30;
            c.receipt(employee, {{1, 100.0 + i, 0}, {41, 0, 1.0 + i % 7}, {90, 2, 0}}, {}, "E",
                      QDate(2024, 3, 1).addDays(i % 30));
        }
        c.settle();
        const std::unique_ptr<MovementRows> whole = movementRows(*c.company, Company::selection());
        const std::unique_ptr<MovementRows> streamed = streamedMovementRows(*c.company, Company::selection());
        int row = 0;
        // hasRow() is asked before each row is read, as the number of rows is not known while the
        // reading goes on. The loop leaves row at the number of rows delivered.
        for (; streamed->hasRow(row); ++row) {
            // Stops before an extra streamed row would be compared with one that the whole read
            // does not have.
            ASSERT_LT(row, whole->rowCount());
            for (int f = 0; f < whole->fieldCount(); ++f)
                ASSERT_EQ(streamed->value(row, f), whole->value(row, f))
                    << row << ' ' << whole->fieldName(f).toStdString();
        }
        // 150 receipts with three lines each. Checking the count apart from the values catches a
        // stream that ends early, which the loop alone would accept.
        EXPECT_EQ(row, 450);
        EXPECT_EQ(whole->rowCount(), 450);

        // Dropped only after both reads have been compared, so the failure concerns just the
        // layout below.
        c.company->exec(QStringLiteral("DROP TABLE RECIBODET"));
        // Calls the report directly: Company::layout() would first run settle(), whose UPDATE
        // needs the dropped table and could throw before the layout began. The error has to reach
        // the caller even though the rows are read on another thread.
        EXPECT_THROW(EmployeeMovementsReport::layout(*c.company, {Company::selection(), QStringLiteral("Empresa")}),
                     zz::Error);
    }
}

namespace {

// Sets up the session, rights and message recorder that the window needs, on top of the sample
// company. Each test gets a new company, while session and rights lookup are global.
class MovementsForm : public ::testing::Test
{
protected:
    Company c;
    zz::MessageRecorder messages;

    void SetUp() override
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = QStringLiteral("2024");
        s.DataProc = QDateTime(QDate(2024, 3, 31), QTime(0, 0));
        s.UtilActual = QStringLiteral("ANA");
        zz::setSessionRightsLookup(
            [](const QString &, const QString &chapter, const QString &program, const QString &, zz::RightsFlags *row) {
                // Any other chapter or program gets no rights row, so the visible preview button
                // also proves that the window asks under the right names.
                if (chapter != QLatin1String("Relatorios") || program != QLatin1String("Movimentos por Funcionario"))
                    return false;
                row->insert(QStringLiteral("IMPRIMIR"), QStringLiteral("S"));
                return true;
            });
    }
    // Runs even when a fatal assertion ends the test body, so the global lookup never reaches the
    // next test.
    void TearDown() override { zz::setSessionRightsLookup({}); }
};

} // namespace

TEST_F(MovementsForm, DatesAreCheckedAsAPairAndTheListFollowsTheFields)
{
    c.receipt(5, {{1, 300.0, 0}}, {});
    c.receipt(6, {{1, 400.0, 0}}, {}, "E", QDate(2024, 3, 5));
    c.receipt(6, {{1, 400.0, 0}}, {}, "E", QDate(2024, 2, 28));
    EmployeeMovementsWindow f(*c.company);
    f.runFormActivate();
    EXPECT_FALSE(f.controls().preview->isHidden());
    // The window opens on the session's processing date, 31 March 2024, for both ends of the
    // period. That finds employee 5's receipt but not the one of 5 March.
    EXPECT_EQ(f.receipts().recordCount(), 1); // the 31st only

    struct Case
    {
        const char *first, *last;
        bool accepted;
    };
    // The accepted pair must stay first, since the later cases check that its dates and list are
    // kept. The refused ones cross a month, have the same month in another year, run backwards,
    // and lie in 2023 while the working year is 2024.
    const Case cases[] = {
        {"01/03/2024", "31/03/2024", true},  {"25/02/2024", "05/03/2024", false}, {"01/03/2024", "15/03/2025", false},
        {"15/03/2024", "14/03/2024", false}, {"01/03/2023", "31/03/2023", false},
    };
    for (const Case &k : cases) {
        // Cleared for each case, so a message from an earlier refusal cannot count for this one.
        messages.shown.clear();
        f.controls().firstDate->setText(QString::fromLatin1(k.first));
        f.controls().lastDate->setText(QString::fromLatin1(k.last));
        // The result is not checked here, because the pair is judged when the last date is left.
        f.checkFirstDate();
        EXPECT_EQ(f.checkLastDate(), k.accepted) << k.first << " " << k.last;
        EXPECT_EQ(messages.shown.isEmpty(), k.accepted) << k.first << " " << k.last;
        // A refused pair leaves the last accepted one and its list.
        EXPECT_EQ(f.selection().firstDate, QDate(2024, 3, 1)) << k.first;
        // The receipts of 5 and 31 March; the one of 28 February stays out, even after the pair
        // starting on 25 February was typed.
        EXPECT_EQ(f.receipts().recordCount(), 2) << k.first;
    }
    // The list was cleared at the start of each case, so this message comes from the last one,
    // with the year 2023.
    EXPECT_TRUE(messages.shown.contains(QStringLiteral("Ano Inválido")));

    // Employees: an empty or unreadable bound, an upper bound below the lower.
    f.controls().firstEmployee->setText(QStringLiteral("abc"));
    EXPECT_FALSE(f.checkFirstEmployee());
    f.controls().firstEmployee->setText(QStringLiteral("6"));
    EXPECT_TRUE(f.checkFirstEmployee());
    // From employee 6 upwards, only his receipt of 5 March is left.
    EXPECT_EQ(f.receipts().recordCount(), 1);
    f.controls().lastEmployee->setText(QStringLiteral("5"));
    messages.shown.clear();
    // 5 lies below the accepted lower bound of 6.
    EXPECT_FALSE(f.checkLastEmployee());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Limite de Funcionários Inválido !!!")});

    // Flags: upper case S or N only.
    f.controls().earnings->setText(QStringLiteral("x"));
    messages.shown.clear();
    EXPECT_FALSE(f.flagExit(f.controls().earnings));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Digite [Sim] ou [Não]")});

    // Print checks every field again: the refused upper bound stops it.
    zz::report::PageModel printed;
    // Tells a preview that never came apart from one with empty pages.
    bool previewed = false;
    f.previewSink = [&](const zz::report::PageModel &m) {
        previewed = true;
        printed = m;
    };
    f.print();
    EXPECT_FALSE(previewed);
    // Puts right both refused fields, the upper bound and the earnings flag; with either still
    // wrong, print() would stop again.
    f.controls().lastEmployee->setText(QStringLiteral("99999999"));
    f.controls().earnings->setText(QStringLiteral("S"));
    // The last pair typed was the refused one of 2023, so valid dates have to be entered again.
    f.controls().firstDate->setText(QStringLiteral("01/03/2024"));
    f.controls().lastDate->setText(QStringLiteral("31/03/2024"));
    // The window reads the rows without going through Company::layout(), so the lines are settled
    // by hand.
    c.settle();
    f.print();
    ASSERT_TRUE(previewed);
    // 400,00 is the receipt of employee 6, the only one left by the lower bound of 6 that is still
    // set.
    EXPECT_TRUE(printed.allTexts().contains(QStringLiteral("400,00")));
}
