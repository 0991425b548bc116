/*
 * Checks the import of sector and department codes from the accounting database into the payroll,
 * first as a plain function and then through the button of the table's window. The function tests
 * fill the accounting tables by SQL, run the import for one year and compare the payroll table row
 * by row. The window tests show when the button is offered and that the import waits for a
 * confirmation. The last test is about a row the database refuses while it is written from the
 * window, which is passed to a dialog answered here by a hook.
 */
#include "tables/jobs/SectorImport.h"
#include "data/ui/UpdateErrorDialog.h"
#include "tables/ui/RefTableForm.h"
#include "tables/ui/RefTableReport.h"
#include "tables/ui/RefTableRules.h"
#include "tests/tables/TablesFixture.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace zz::tables;
using tablestest::TablesSession;

namespace {

// Gives the table as "code|designation" lines in code order, so that a whole table can be compared
// with one list.
QStringList codes(zz::Database &db, const QString &table)
{
    QStringList out;
    QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM %1 ORDER BY CODIGO").arg(table));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    return out;
}

} // namespace

TEST(SectorImport, AddsOnlyTheMissingCodesOfTheYear)
{
    TablesSession s(true);
    // The accounting connection is a pointer; the session has to be made with accounting for it to
    // be used here.
    zz::Database &contab = *zz::DTDATABASE().CONTAB;
    contab.exec(QStringLiteral("INSERT INTO SECTORES (ANO, SECTOR, DESIGN) VALUES ('2024', 30, 'Armazém'), "
                               "('2024', 10, 'Produção'), ('2024', 20, 'Departamento Administrativo 01'), "
                               "('2023', 40, 'Ano anterior')"));
    QList<int> progress;
    ImportResult r = importAccountingCodes(contab, s.payroll(), AccountingImport::Sectores, QStringLiteral("2024"),
                                           [&](int p) { progress << p; });
    // Four rows are in the table, but the one of 2023 isn't even counted as read.
    EXPECT_EQ(r.read, 3);
    EXPECT_EQ(r.added, 3);
    // Progress is reported after each row in whole percent, rounded down: 1 of 3 gives 33, 2 of 3
    // gives 66, 3 of 3 gives 100.
    EXPECT_EQ(progress, (QList<int>{33, 66, 100}));
    // The designation arrives cut to 25 characters.
    EXPECT_EQ(codes(s.payroll(), QStringLiteral("SECTORES")),
              (QStringList{"10|Produção", "20|Departamento Administrati", "30|Armazém"}));

    // Twice: nothing more.
    r = importAccountingCodes(contab, s.payroll(), AccountingImport::Sectores, QStringLiteral("2024"));
    // Rows already present still count as read; only new ones count as added.
    EXPECT_EQ(r.read, 3);
    EXPECT_EQ(r.added, 0);

    // A payroll row keeps its own designation; rows the accounting lacks stay.
    s.payroll().exec(QStringLiteral("UPDATE SECTORES SET DESIGNACAO = 'Fábrica' WHERE CODIGO = 10"));
    s.payroll().exec(QStringLiteral("INSERT INTO SECTORES (CODIGO, DESIGNACAO) VALUES (99, 'Só no payroll')"));
    contab.exec(QStringLiteral("INSERT INTO SECTORES (ANO, SECTOR, DESIGN) VALUES ('2024', 50, 'Loja')"));
    r = importAccountingCodes(contab, s.payroll(), AccountingImport::Sectores, QStringLiteral("2024"));
    // Only code 50 is new. Code 10 exists, so its changed designation isn't overwritten by the
    // accounting's.
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(codes(s.payroll(), QStringLiteral("SECTORES")),
              (QStringList{"10|Fábrica", "20|Departamento Administrati", "30|Armazém", "50|Loja", "99|Só no payroll"}));

    // An empty year finishes at once.
    progress.clear();
    r = importAccountingCodes(contab, s.payroll(), AccountingImport::Depart, QStringLiteral("2024"),
                              [&](int p) { progress << p; });
    EXPECT_EQ(r.read, 0);
    // With no rows there is no percentage to work out, and the callback isn't called at all, not
    // even with 100.
    EXPECT_TRUE(progress.isEmpty());
}

TEST(SectorImport, ACodeTheKeyCannotHoldImportsNothing)
{
    TablesSession s(true);
    zz::Database &contab = *zz::DTDATABASE().CONTAB;
    contab.exec(QStringLiteral("INSERT INTO DEPART (ANO, DEPART, DESIGN) VALUES ('2024', 1, 'Compras'), "
                               "('2024', 40000, 'Grande'), ('2024', 2, 'Vendas')"));
    // 40000 is beyond the 16-bit key, whose highest value is 32767. The two valid codes must not
    // remain either: the import is all or nothing.
    EXPECT_THROW(importAccountingCodes(contab, s.payroll(), AccountingImport::Depart, QStringLiteral("2024")),
                 zz::Error);
    EXPECT_TRUE(codes(s.payroll(), QStringLiteral("DEPART")).isEmpty());
    // At exactly 32767 the same three rows go in, which shows the limit itself is allowed.
    contab.exec(QStringLiteral("UPDATE DEPART SET DEPART = 32767 WHERE DEPART = 40000"));
    EXPECT_EQ(importAccountingCodes(contab, s.payroll(), AccountingImport::Depart, QStringLiteral("2024")).added, 3);
}

TEST(SectorImport, TheButtonNeedsTheAccountingDatabaseAndTheRight)
{
    {
        // This session lives in its own block, so it has ended before the next one sets up the
        // global session again.
        TablesSession s; // no accounting database
        RefTableReport rep(refTableMember(QStringLiteral("005")));
        RefTableForm f(refTableMember(QStringLiteral("005")), &rep);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // The control exists even where it can't be used; it is hidden and disabled, not left out.
        ASSERT_NE(f.controls().importAccounting, nullptr);
        EXPECT_FALSE(f.controls().importAccounting->isVisible());
        EXPECT_FALSE(f.controls().importAccounting->isEnabled());
        EXPECT_FALSE(f.controls().gauge->isVisible());
        f.close();
    }
    TablesSession s(true);
    const RefTableMember &m = refTableMember(QStringLiteral("006"));
    {
        // The accounting database is there this time, so it is the missing right alone that hides
        // the button. The flag is set before the window is built.
        s.flags[m.program] = {{QStringLiteral("IMPORTAR"), QStringLiteral("N")}};
        RefTableReport rep(m);
        RefTableForm f(m, &rep);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_FALSE(f.controls().importAccounting->isVisible());
        f.close();
    }
    // Clearing the exceptions gives the program every right again for the window opened below.
    s.flags.clear();
    zz::DTDATABASE().CONTAB->exec(
        QStringLiteral("INSERT INTO DEPART (ANO, DEPART, DESIGN) VALUES ('2024', 1, 'Compras'), "
                       "('2024', 2, 'Vendas'), ('2024', 3, 'Qualidade')"));
    // Code 2 already has a payroll designation, which differs from the accounting's 'Vendas', so
    // the import has something it must keep.
    s.payroll().exec(QStringLiteral("INSERT INTO DEPART (CODIGO, DESIGNACAO) VALUES (2, 'Comercial')"));
    RefTableReport rep(m);
    RefTableForm f(m, &rep);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_TRUE(f.controls().importAccounting->isVisible());
    ASSERT_TRUE(f.controls().importAccounting->isEnabled());
    EXPECT_TRUE(f.controls().gauge->isVisible());
    // No: nothing happens.
    s.messages.answers = {false};
    QTest::mouseClick(f.controls().importAccounting, Qt::LeftButton);
    // The question names the table to be filled, and with "no" as the answer the payroll keeps its
    // single row.
    EXPECT_EQ(s.messages.confirmed,
              QStringList{QStringLiteral("Importação Tabela de DEPART da Contabilidade !!! Confirma ?")});
    EXPECT_EQ(codes(s.payroll(), QStringLiteral("DEPART")).size(), 1);
    // The one prepared answer is used up, and the recorder now confirms, so this click does
    // import.
    QTest::mouseClick(f.controls().importAccounting, Qt::LeftButton);
    // Codes 1 and 3 are added, while code 2 keeps 'Comercial'.
    EXPECT_EQ(codes(s.payroll(), QStringLiteral("DEPART")), (QStringList{"1|Compras", "2|Comercial", "3|Qualidade"}));
    EXPECT_EQ(f.controls().gauge->value(), 100);
    EXPECT_EQ(f.dataset().recordCount(), 3); // the grid shows them at once
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
    // While a row is edited the import waits with the other buttons.
    QTest::keyClick(f.controls().grid, Qt::Key_Return);
    // The Return key on the grid has put the row in edit; cancelling the edit gives the button
    // back.
    EXPECT_FALSE(f.controls().importAccounting->isEnabled());
    QTest::mouseClick(f.controls().cancel, Qt::LeftButton);
    EXPECT_TRUE(f.controls().importAccounting->isEnabled());
    f.close();
}

TEST(RefTableForm, ARefusedRowGoesToTheUpdateErrorDialog)
{
    TablesSession s;
    s.standard().exec(QStringLiteral("INSERT INTO NACIONAL (CODIGO, DESIGNACAO) VALUES (1, 'Portuguesa')"));
    const RefTableMember &m = refTableMember(QStringLiteral("022"));
    RefTableReport rep(m);
    RefTableForm f(m, &rep);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    int asked = 0;
    // The hook stands in for the user: it clicks Abort in the dialog it is given, returns that
    // dialog's answer and counts how often it was asked.
    zz::setUpdateErrorAnswer([&](zz::UpdateErrorDialog &form) {
        ++asked;
        QTest::mouseClick(form.controls().abort, Qt::LeftButton);
        return form.answer();
    });
    QTest::mouseClick(f.controls().insert, Qt::LeftButton);
    // Return accepts the proposed code, which is 2 because 1 is the highest in the table.
    QTest::keyClick(f.controls().code, Qt::Key_Return);
    QTest::keyClicks(f.controls().designation, QStringLiteral("Grega"));
    // Another user takes the same code meanwhile.
    s.standard().exec(QStringLiteral("INSERT INTO NACIONAL (CODIGO, DESIGNACAO) VALUES (2, 'Cipriota')"));
    // Clicking the grid leaves the entry fields, which is what sends the new row to the database.
    // Code 2 is taken by then, so the write is refused.
    QTest::mouseClick(f.controls().grid->viewport(), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(f.dataset().updatesPending()); // aborted: still cached
    // The refusal goes to the dialog alone; no message is shown besides it.
    EXPECT_TRUE(s.messages.shown.isEmpty());
    // Leaving tries again (refused again), then asks.
    f.close();
    EXPECT_EQ(asked, 2);
    // The question about leaving without saving is confirmed, so the window closes and the pending
    // row is dropped.
    EXPECT_EQ(s.messages.confirmed, QStringList{kMsgSairSemGravar});
    EXPECT_FALSE(f.isVisible());
    EXPECT_FALSE(f.dataset().updatesPending());
    // The hook refers to a local counter, so it has to be taken away before the test ends.
    zz::setUpdateErrorAnswer({});
    // 'Grega' never reached the table; the row of the other user stands.
    EXPECT_EQ(codes(s.standard(), QStringLiteral("NACIONAL")), (QStringList{"1|Portuguesa", "2|Cipriota"}));
}
