#include "data/UpdateErrorPrompt.h"
#include "data/ui/UpdateErrorDialog.h"
#include "tables/ui/Members.h"
#include "tables/ui/RefTableForm.h"
#include "tables/ui/RefTableReport.h"
#include "tables/ui/RefTableRules.h"
#include "tests/support/ContextMenu.h"
#include "tests/tables/TablesFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zz::tables;
using tablestest::OpenForm;
using tablestest::TablesSession;

namespace {

void click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

void clickRow(QTableView *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Replaces the text of an edit as a user types it.
void retype(QLineEdit *e, const QString &text)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    e->home(false);
    QTest::keyClicks(e, text);
}

void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

QString shown(const TablesSession &s) { return s.messages.shown.join(u'|'); }

// The grid's rows as the clerk reads them: code and designation.
QStringList listed(const RefTableForm &f)
{
    const QAbstractItemModel *m = f.controls().grid->model();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, 0).data().toString() + u'|' + m->index(r, 1).data().toString();
    return out;
}

// IRSMAS and IRSDET as rows of text.
QStringList irs(zz::Database &db, int code = 0)
{
    QStringList out;
    QSqlQuery m = db.query(QStringLiteral("SELECT CODIGO, DESIGNACAO FROM IRSMAS ORDER BY CODIGO"));
    while (m.next()) {
        if (code == 0 || m.value(0).toInt() == code)
            out << QStringLiteral("M%1|%2").arg(m.value(0).toInt()).arg(m.value(1).toString());
    }
    QSqlQuery d =
        db.query(QStringLiteral("SELECT CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, PERC3, PERC4, PERC5 "
                                "FROM IRSDET ORDER BY CODIGO, DETAIL"));
    while (d.next()) {
        if (code != 0 && d.value(0).toInt() != code)
            continue;
        QStringList f;
        for (int i = 0; i < 10; ++i)
            f << QString::number(d.value(i).toDouble(), 'g', 17);
        out << f.join(u'|');
    }
    return out;
}

void officialTables(zz::Database &db)
{
    db.exec(QStringLiteral("DELETE FROM IRSDET"));
    db.exec(QStringLiteral("DELETE FROM IRSMAS"));
    db.exec(QStringLiteral(
        "INSERT INTO IRSMAS (CODIGO, DESIGNACAO) VALUES (1, 'Não casado'), (3, 'Casado, dois titulares')"));
    db.exec(
        QStringLiteral("INSERT INTO IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, PERC3, PERC4, PERC5) "
                       "VALUES (3, 11, 0, 700, 0, 0, 0, 0, 0, 0), (3, 12, 700, 900, 4.5, 3, 2, 1, 0, 0)"));
}

} // namespace

TEST(IrsWindow, NewTableGetsItsBracketRowsAndWritesThemWithTheHeader)
{
    TablesSession s;
    zz::Database &db = s.standard();
    officialTables(db);
    OpenForm o(irsMember());
    RefTableForm &f = o.form;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tabela do I.R.S."));
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("1"));
    ASSERT_NE(f.controls().importFile, nullptr);
    EXPECT_TRUE(f.controls().importFile->isVisible());

    click(f.controls().insert);
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("4"));
    retype(f.controls().code, QStringLiteral("50"));
    enter(f.controls().code);
    ASSERT_TRUE(f.controls().designation->hasFocus()) << shown(s).toStdString();
    // The rows exist before the header: 38 of zeros.
    QStringList rows = irs(db, 50);
    ASSERT_EQ(rows.size(), 38);
    EXPECT_EQ(rows.first(), QStringLiteral("50|1|0|0|0|0|0|0|0|0"));
    EXPECT_EQ(rows.last(), QStringLiteral("50|38|0|0|0|0|0|0|0|0"));
    EXPECT_EQ(f.cell(0, 0)->text(), QStringLiteral("0"));

    QTest::keyClicks(f.controls().designation, QStringLiteral("Tabela do utilizador"));
    retype(f.cell(0, 1), QStringLiteral("1000"));
    retype(f.cell(0, 2), QStringLiteral("12,5"));
    retype(f.cell(1, 3), QString());
    retype(f.cell(37, 0), QStringLiteral("5000.25"));
    clickRow(f.controls().grid, 0);
    EXPECT_TRUE(s.messages.shown.isEmpty()) << shown(s).toStdString();
    rows = irs(db, 50);
    ASSERT_EQ(rows.size(), 39);
    EXPECT_EQ(rows[0], QStringLiteral("M50|Tabela do utilizador"));
    EXPECT_EQ(rows[1], QStringLiteral("50|1|0|1000|12.5|0|0|0|0|0"));
    EXPECT_EQ(rows[2], QStringLiteral("50|2|0|0|0|0|0|0|0|0"));
    EXPECT_EQ(rows[38], QStringLiteral("50|38|5000.25|0|0|0|0|0|0|0"));
    // After a write the grid stands on the first table, whose rows it shows.
    EXPECT_EQ(f.dataset().value(QStringLiteral("CODIGO")).toInt(), 1);
    EXPECT_EQ(f.cell(0, 0)->text(), QString());

    // An existing code: the message, nothing written, the existing table's brackets shown.
    const QStringList before = irs(db);
    click(f.controls().insert);
    retype(f.controls().code, QStringLiteral("3"));
    enter(f.controls().code);
    EXPECT_EQ(s.messages.shown.last(), kMsgRegistoAberto);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(f.dataset().value(QStringLiteral("CODIGO")).toInt(), 3);
    EXPECT_EQ(f.cell(1, 2)->text(), QStringLiteral("4,5"));
    EXPECT_EQ(irs(db), before);

    // "&Cancelar" after the code was accepted leaves nothing of it.
    click(f.controls().insert);
    retype(f.controls().code, QStringLiteral("60"));
    enter(f.controls().code);
    EXPECT_EQ(irs(db, 60).size(), 38);
    click(f.controls().cancel);
    EXPECT_TRUE(irs(db, 60).isEmpty());
    EXPECT_EQ(irs(db), before);
}

TEST(IrsWindow, FixedTablesAreShownNotEdited)
{
    TablesSession s;
    zz::Database &db = s.standard();
    officialTables(db);
    const QStringList before = irs(db);
    OpenForm o(irsMember());
    RefTableForm &f = o.form;
    clickRow(f.controls().grid, 1);
    // Stored from DETAIL 11: shown from the first bracket row.
    EXPECT_EQ(f.cell(1, 0)->text(), QStringLiteral("700"));
    EXPECT_EQ(f.cell(1, 2)->text(), QStringLiteral("4,5"));
    enter(f.controls().grid);
    EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("Tabela fixas de IRS. Não pode alterar")});
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(f.dataset().state(), zz::Dataset::State::Browse);
    clickRow(f.controls().grid, 0);
    EXPECT_EQ(irs(db), before);

    // Without the insert right no bracket cell can be changed; without the import right no import.
    s.flags[QStringLiteral("IRS")] = {{QStringLiteral("INSERIR"), QStringLiteral("N")},
                                      {QStringLiteral("IMPORTAR"), QStringLiteral("N")}};
    OpenForm again(irsMember());
    EXPECT_FALSE(again.form.cell(0, 0)->isEnabled());
    EXPECT_FALSE(again.form.controls().importFile->isVisible());
}

TEST(IrsWindow, WriteBackKeepsValuesAndRowsBeyondTheGrid)
{
    TablesSession s;
    zz::Database &db = s.standard();
    officialTables(db);
    db.exec(QStringLiteral("INSERT INTO IRSMAS (CODIGO, DESIGNACAO) VALUES (20, 'Quarenta escalões')"));
    for (int d = 1; d <= 40; ++d)
        db.exec(QStringLiteral(
                    "INSERT INTO IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, PERC3, PERC4, PERC5) "
                    "VALUES (20, ?, 0.1, 1234.5678, ?, 0.3, 1e-7, 12.3456789012345, 0, 2.675)"),
                {d, d + 0.1});
    const QStringList before = irs(db, 20);
    OpenForm o(irsMember());
    RefTableForm &f = o.form;
    clickRow(f.controls().grid, 2);
    ASSERT_EQ(f.dataset().value(QStringLiteral("CODIGO")).toInt(), 20);
    EXPECT_EQ(f.cell(37, 2)->text(), QStringLiteral("38,1"));

    // Shown and written back unchanged: every value stays as it was.
    enter(f.controls().grid);
    ASSERT_TRUE(f.controls().designation->hasFocus());
    clickRow(f.controls().grid, 0);
    EXPECT_EQ(irs(db, 20), before);

    // A cell that is not a number is named and nothing at all is written.
    clickRow(f.controls().grid, 2);
    enter(f.controls().grid);
    retype(f.controls().designation, QStringLiteral("Mudada"));
    retype(f.cell(0, 2), QStringLiteral("9"));
    retype(f.cell(19, 3), QStringLiteral("12,5x"));
    clickRow(f.controls().grid, 0);
    ASSERT_FALSE(s.messages.shown.isEmpty());
    EXPECT_TRUE(s.messages.shown.last().contains(QStringLiteral("linha 20"))) << shown(s).toStdString();
    EXPECT_TRUE(s.messages.shown.last().contains(QStringLiteral("12,5x")));
    EXPECT_TRUE(f.cell(19, 3)->hasFocus());
    EXPECT_EQ(irs(db, 20), before);

    // Mended, the row is written whole; rows 39 and 40 are untouched.
    retype(f.cell(19, 3), QStringLiteral("12,5"));
    clickRow(f.controls().grid, 0);
    const QStringList after = irs(db, 20);
    ASSERT_EQ(after.size(), 41);
    EXPECT_EQ(after[0], QStringLiteral("M20|Mudada"));
    EXPECT_EQ(after[1], QStringLiteral("20|1|0.10000000000000001|1234.5678|9|0.29999999999999999|9.9999999999999995e-"
                                       "08|12.3456789012345|0|2.6749999999999998"));
    EXPECT_TRUE(after[20].startsWith(QStringLiteral("20|20|0.10000000000000001|1234.5678|20.100000000000001|12.5|")));
    EXPECT_EQ(after[39], before[39]);
    EXPECT_EQ(after[40], before[40]);

    // Deleting a table takes its brackets with it, the ones beyond the grid included.
    clickRow(f.controls().grid, 2);
    ASSERT_EQ(f.dataset().value(QStringLiteral("CODIGO")).toInt(), 20);
    click(f.controls().remove);
    EXPECT_TRUE(irs(db, 20).isEmpty());
    EXPECT_EQ(irs(db, 3).size(), 3);
}

// What the import refuses from the official file is refused typed by hand, in the import's
// words; a bound past the money's range is kept as no bound, as the import keeps it.
TEST(IrsWindow, TypedRatesAndBoundsStayWithinTheirRanges)
{
    TablesSession s;
    zz::Database &db = s.standard();
    officialTables(db);
    db.exec(QStringLiteral("INSERT INTO IRSMAS (CODIGO, DESIGNACAO) VALUES (20, 'Do utilizador')"));
    for (int d = 1; d <= 38; ++d)
        db.exec(QStringLiteral("INSERT INTO IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, PERC3, "
                               "PERC4, PERC5) VALUES (20, ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
                {d});
    const QStringList before = irs(db, 20);
    OpenForm o(irsMember());
    RefTableForm &f = o.form;
    clickRow(f.controls().grid, 2);
    ASSERT_EQ(f.dataset().value(QStringLiteral("CODIGO")).toInt(), 20);
    enter(f.controls().grid);

    const struct
    {
        int column;
        const char *typed;
        QString message;
    } cases[] = {
        {0, "-50", QStringLiteral("linha 1, coluna Valor >: o limite é negativo: -50")},
        {1, "-0,01", QStringLiteral("linha 1, coluna Valor <=: o limite é negativo: -0,01")},
        {1, "1e308", QStringLiteral("linha 1, coluna Valor <=: \"1e308\" não é um número")},
        {2, "150", QStringLiteral("linha 1, coluna 0: a taxa é 150, fora de 0 a 100")},
        {7, "-0,5", QStringLiteral("linha 1, coluna >= 5: a taxa é -0,5, fora de 0 a 100")},
        {3, "999999999999999", QStringLiteral("linha 1, coluna 1: a taxa é 999999999999999, fora de 0 a 100")},
        {4, "nan", QStringLiteral("linha 1, coluna 2: \"nan\" não é um número")},
        {5, "inf", QStringLiteral("linha 1, coluna 3: \"inf\" não é um número")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        s.messages.shown.clear();
        retype(f.cell(0, c.column), QString::fromLatin1(c.typed));
        clickRow(f.controls().grid, 0);
        EXPECT_EQ(shown(s), c.message);
        EXPECT_TRUE(f.cell(0, c.column)->hasFocus());
        EXPECT_EQ(irs(db, 20), before);
        retype(f.cell(0, c.column), QStringLiteral("0"));
    }

    // The ends of both ranges are taken; a bound typed past the range is no bound, kept as the
    // money's largest amount.
    s.messages.shown.clear();
    retype(f.cell(0, 1), QStringLiteral("100000000000"));
    retype(f.cell(0, 2), QStringLiteral("100"));
    retype(f.cell(1, 0), QStringLiteral("100000000000"));
    retype(f.cell(1, 1), QStringLiteral("999999999999999"));
    clickRow(f.controls().grid, 0);
    EXPECT_TRUE(s.messages.shown.isEmpty()) << shown(s).toStdString();
    EXPECT_EQ(irs(db, 20).value(1), QStringLiteral("20|1|0|100000000000|100|0|0|0|0|0"));
    EXPECT_EQ(irs(db, 20).value(2), QStringLiteral("20|2|100000000000|100000000000|0|0|0|0|0|0"));
}

// A table holding a bound past the range (typed before, or stored by an older version; the
// receipt run reads it as no bound) is edited like any other: a cell the clerk did not touch
// is written as it is stored, whatever the rule of a typed one.
TEST(IrsWindow, AStoredBoundPastTheRangeDoesNotBlockTheTable)
{
    TablesSession s;
    zz::Database &db = s.standard();
    officialTables(db);
    db.exec(QStringLiteral("INSERT INTO IRSMAS (CODIGO, DESIGNACAO) VALUES (20, 'Do utilizador')"));
    for (int d = 1; d <= 38; ++d)
        db.exec(QStringLiteral("INSERT INTO IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, PERC3, "
                               "PERC4, PERC5) VALUES (20, ?, ?, ?, 0, 0, 0, 0, 0, 0)"),
                {d, d == 1 ? 0.0 : 999999999999.0, d == 1 ? 999999999999.0 : 0.0});
    OpenForm o(irsMember());
    RefTableForm &f = o.form;
    clickRow(f.controls().grid, 2);
    ASSERT_EQ(f.dataset().value(QStringLiteral("CODIGO")).toInt(), 20);
    EXPECT_EQ(f.cell(0, 1)->text(), QStringLiteral("999999999999"));
    enter(f.controls().grid);
    retype(f.cell(1, 2), QStringLiteral("7"));
    clickRow(f.controls().grid, 0);
    EXPECT_TRUE(s.messages.shown.isEmpty()) << shown(s).toStdString();
    const QStringList rows = irs(db, 20);
    EXPECT_EQ(rows.value(1), QStringLiteral("20|1|0|999999999999|0|0|0|0|0|0"));
    EXPECT_EQ(rows.value(2), QStringLiteral("20|2|999999999999|0|7|0|0|0|0|0"));
    EXPECT_EQ(rows.value(3), QStringLiteral("20|3|999999999999|0|0|0|0|0|0|0"));

    // Typed again by the clerk, the same bound is the import's no bound.
    clickRow(f.controls().grid, 2);
    enter(f.controls().grid);
    retype(f.cell(0, 1), QStringLiteral("1000000000000"));
    clickRow(f.controls().grid, 0);
    EXPECT_TRUE(s.messages.shown.isEmpty()) << shown(s).toStdString();
    EXPECT_EQ(irs(db, 20).value(1), QStringLiteral("20|1|0|100000000000|0|0|0|0|0|0"));
    EXPECT_EQ(irs(db, 20).value(3), rows.value(3));
}

TEST(IrsWindow, ClosingWritesPendingChangesOrAsks)
{
    TablesSession s;
    zz::Database &db = s.standard();
    officialTables(db);
    db.exec(QStringLiteral("INSERT INTO IRSMAS (CODIGO, DESIGNACAO) VALUES (8, 'Oito')"));
    {
        OpenForm o(irsMember());
        RefTableForm &f = o.form;
        clickRow(f.controls().grid, 2);
        enter(f.controls().grid);
        QTest::keyClicks(f.cell(0, 1), QStringLiteral("77"));
        f.close();
        EXPECT_FALSE(f.isVisible());
    }
    // Its rows did not exist (a table made elsewhere): they are added, the typed one kept.
    const QStringList eight = irs(db, 8);
    ASSERT_EQ(eight.size(), 39);
    EXPECT_EQ(eight[1], QStringLiteral("8|1|0|77|0|0|0|0|0|0"));

    OpenForm o(irsMember());
    RefTableForm &f = o.form;
    click(f.controls().insert);
    retype(f.controls().code, QStringLiteral("9"));
    enter(f.controls().code);
    QTest::keyClicks(f.controls().designation, QStringLiteral("Nove"));
    retype(f.cell(2, 1), QStringLiteral("333"));
    f.close();
    EXPECT_FALSE(f.isVisible());
    const QStringList nine = irs(db, 9);
    ASSERT_EQ(nine.size(), 39);
    EXPECT_EQ(nine[3], QStringLiteral("9|3|0|333|0|0|0|0|0|0"));

    // A new table that cannot be written (no designation): asked, and dropped on Yes.
    OpenForm other(irsMember());
    click(other.form.controls().insert);
    retype(other.form.controls().code, QStringLiteral("10"));
    enter(other.form.controls().code);
    s.messages.answers = {false, true};
    other.form.close();
    EXPECT_TRUE(other.form.isVisible());
    EXPECT_EQ(s.messages.confirmed.last(), kMsgSairSemGravar);
    other.form.close();
    EXPECT_FALSE(other.form.isVisible());
    EXPECT_TRUE(irs(db, 10).isEmpty());
}

TEST(IrsWindow, ReportPrintsEveryTableWithItsBrackets)
{
    TablesSession s;
    zz::Database &db = s.standard();
    officialTables(db);
    OpenForm o(irsMember());
    const zz::report::PageModel pages = o.report.layout();
    const QStringList texts = pages.allTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Tabelas do I.R.S.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Casado, dois titulares")));
    EXPECT_TRUE(texts.contains(QStringLiteral("4,50")));
    EXPECT_TRUE(texts.contains(QStringLiteral("700")));
}

namespace {

QStringList days(zz::Database &db, int code)
{
    QStringList out;
    QSqlQuery q =
        db.query(QStringLiteral("SELECT DETAIL, DIASEM, DIASNUTEIS, P1_HORINI, P1_HORFIM, P3_INTFIM FROM TURNOSDET "
                                "WHERE CODIGO = ? ORDER BY DETAIL"),
                 {code});
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(q.value(0).toInt())
                   .arg(q.value(1).toString(), q.value(2).toString(), timeText(q.value(3)), timeText(q.value(4)),
                        timeText(q.value(5)));
    return out;
}

// A new shift typed in: its number accepted, its designation given.
void newShift(RefTableForm &f, const QString &number, const QString &name)
{
    click(f.controls().insert);
    retype(f.controls().code, number);
    enter(f.controls().code);
    QTest::keyClicks(f.controls().designation, name);
}

} // namespace

TEST(ShiftsWindow, NewShiftGetsItsSevenDaysAndWritesThemWithTheHeader)
{
    TablesSession s;
    zz::Database &db = s.payroll();
    db.exec(QStringLiteral("DELETE FROM TURNOSDET"));
    db.exec(QStringLiteral("DELETE FROM TURNOSMAS"));
    db.exec(QStringLiteral("INSERT INTO TURNOSMAS (CODIGO, DESIGNACAO) VALUES (2, 'Manhã')"));
    OpenForm o(turnosMember());
    RefTableForm &f = o.form;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tabela de Turnos"));

    // 0 is refused.
    click(f.controls().insert);
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("3"));
    retype(f.controls().code, QStringLiteral("0"));
    enter(f.controls().code);
    EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("DIGITE DE [1] a [99999]")});
    EXPECT_TRUE(f.controls().code->hasFocus());
    // Within the window's 1..99999 but beyond the 16-bit column: the real range is named.
    s.messages.shown.clear();
    retype(f.controls().code, QStringLiteral("40000"));
    enter(f.controls().code);
    EXPECT_EQ(s.messages.shown,
              QStringList{QStringLiteral("'40000' não é um valor válido: o intervalo permitido é de 1 até 32767")});
    EXPECT_TRUE(f.controls().code->hasFocus());
    retype(f.controls().code, QStringLiteral("7"));
    enter(f.controls().code);
    EXPECT_EQ(days(db, 7),
              (QStringList{"1|SEG|N|00:00|00:00|00:00", "2|TER|N|00:00|00:00|00:00", "3|QUA|N|00:00|00:00|00:00",
                           "4|QUI|N|00:00|00:00|00:00", "5|SEX|N|00:00|00:00|00:00", "6|SAB|N|00:00|00:00|00:00",
                           "7|DOM|N|00:00|00:00|00:00"}));
    QTest::keyClicks(f.controls().designation, QStringLiteral("Fim de semana"));
    // The week's time passes 24 hours.
    retype(f.timeEdit(QStringLiteral("TEMPOUTILSEM")), QStringLiteral("40:00"));
    retype(f.timeEdit(QStringLiteral("TEMPOTOTANO")), QStringLiteral("1760:00"));
    retype(f.cell(0, 1), QStringLiteral("08:00"));
    retype(f.cell(0, 2), QStringLiteral("17:30"));
    retype(f.cell(5, 0), QStringLiteral("S"));
    retype(f.cell(6, 0), QStringLiteral("S"));
    // "»" down to Sunday copies Monday's times; the flags go with them.
    for (int r = 1; r < 7; ++r) {
        ASSERT_TRUE(f.copyButton(r)->isEnabled());
        click(f.copyButton(r));
    }
    retype(f.cell(5, 0), QStringLiteral("S"));
    retype(f.cell(6, 0), QStringLiteral("S"));
    clickRow(f.controls().grid, 0);
    EXPECT_EQ(s.messages.shown.size(), 1) << shown(s).toStdString();
    EXPECT_EQ(days(db, 7),
              (QStringList{"1|SEG|N|08:00|17:30|00:00", "2|TER|N|08:00|17:30|00:00", "3|QUA|N|08:00|17:30|00:00",
                           "4|QUI|N|08:00|17:30|00:00", "5|SEX|N|08:00|17:30|00:00", "6|SAB|S|08:00|17:30|00:00",
                           "7|DOM|S|08:00|17:30|00:00"}));
    // After a write the first shift is current.
    EXPECT_EQ(f.dataset().value(QStringLiteral("CODIGO")).toInt(), 2);
    EXPECT_FALSE(f.copyButton(1)->isEnabled());
    clickRow(f.controls().grid, 1);
    EXPECT_EQ(f.timeEdit(QStringLiteral("TEMPOUTILSEM"))->text(), QStringLiteral("40:00"));
    EXPECT_EQ(f.timeEdit(QStringLiteral("TEMPOTOTANO"))->text(), QStringLiteral("1760:00"));
    EXPECT_EQ(f.cell(6, 0)->text(), QStringLiteral("S"));
    EXPECT_EQ(f.cell(3, 2)->text(), QStringLiteral("17:30"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DESIGNACAO FROM TURNOSMAS WHERE CODIGO = 7")).toString(),
              QStringLiteral("Fim de semana"));

    // The report: every shift, its days and its times.
    const QStringList texts = o.report.layout().allTexts();
    for (const char *t : {"Tabela de Turnos", "Fim de semana", "DOM", "17:30", "Trabalho Útil : ", "40:00", "1760:00"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;

    // Deleting a shift takes its days with it.
    clickRow(f.controls().grid, 1);
    click(f.controls().remove);
    EXPECT_TRUE(days(db, 7).isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TURNOSMAS")).toInt(), 1);
}

TEST(ShiftsWindow, BadDayTimesAndCancelWriteNothing)
{
    TablesSession s;
    zz::Database &db = s.payroll();
    db.exec(QStringLiteral("DELETE FROM TURNOSDET"));
    db.exec(QStringLiteral("DELETE FROM TURNOSMAS"));
    {
        OpenForm o(turnosMember());
        newShift(o.form, QStringLiteral("1"), QStringLiteral("Normal"));
        retype(o.form.cell(0, 1), QStringLiteral("09:00"));
        clickRow(o.form.controls().grid, 0);
    }
    const QStringList stored = days(db, 1);
    ASSERT_EQ(stored.first(), QStringLiteral("1|SEG|N|09:00|00:00|00:00"));

    OpenForm o(turnosMember());
    RefTableForm &f = o.form;
    enter(f.controls().grid);
    ASSERT_TRUE(f.controls().designation->hasFocus());
    retype(f.controls().designation, QStringLiteral("Mudado"));
    retype(f.cell(0, 1), QStringLiteral("10:00"));
    retype(f.cell(2, 3), QStringLiteral("25:00"));
    clickRow(f.controls().grid, 0);
    ASSERT_EQ(s.messages.shown.size(), 1);
    EXPECT_TRUE(s.messages.shown[0].startsWith(QStringLiteral("QUA"))) << shown(s).toStdString();
    EXPECT_TRUE(f.cell(2, 3)->hasFocus());
    EXPECT_EQ(days(db, 1), stored);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT DESIGNACAO FROM TURNOSMAS WHERE CODIGO = 1")).toString(),
              QStringLiteral("Normal"));
    // A flag that is neither S nor N is named too.
    retype(f.cell(2, 3), QStringLiteral("12:00"));
    retype(f.cell(4, 0), QStringLiteral("X"));
    clickRow(f.controls().grid, 0);
    EXPECT_TRUE(s.messages.shown.last().startsWith(QStringLiteral("SEX"))) << shown(s).toStdString();
    EXPECT_EQ(days(db, 1), stored);

    // "&Cancelar" keeps the stored days and shows them again.
    click(f.controls().cancel);
    EXPECT_EQ(days(db, 1), stored);
    EXPECT_EQ(f.cell(0, 1)->text(), QStringLiteral("09:00"));
    EXPECT_EQ(f.cell(4, 0)->text(), QStringLiteral("N"));

    // An existing number: its message, and nothing written.
    click(f.controls().insert);
    retype(f.controls().code, QStringLiteral("1"));
    enter(f.controls().code);
    EXPECT_EQ(s.messages.shown.last(), QStringLiteral("TURNO JÁ FOI ABERTO ... <ENTER>"));
    EXPECT_EQ(days(db, 1), stored);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TURNOSMAS")).toInt(), 1);
}

TEST(ShiftsWindow, ClosingWithAnEditedDayGridWritesIt)
{
    TablesSession s;
    zz::Database &db = s.payroll();
    db.exec(QStringLiteral("DELETE FROM TURNOSDET"));
    db.exec(QStringLiteral("DELETE FROM TURNOSMAS"));
    {
        OpenForm o(turnosMember());
        newShift(o.form, QStringLiteral("4"), QStringLiteral("Noite"));
        clickRow(o.form.controls().grid, 0);
    }
    {
        OpenForm o(turnosMember());
        enter(o.form.controls().grid);
        retype(o.form.cell(1, 1), QStringLiteral("22:00"));
        o.form.close();
        EXPECT_FALSE(o.form.isVisible());
    }
    EXPECT_EQ(days(db, 4)[1], QStringLiteral("2|TER|N|22:00|00:00|00:00"));

    // Without the insert right nothing can be edited.
    s.flags[QStringLiteral("Turnos")] = {{QStringLiteral("INSERIR"), QStringLiteral("N")}};
    OpenForm o(turnosMember());
    EXPECT_FALSE(o.form.cell(1, 1)->isEnabled());
    EXPECT_FALSE(o.form.timeEdit(QStringLiteral("TEMPOUTILDIA"))->isEnabled());
    EXPECT_FALSE(o.form.controls().designation->isEnabled());
    enter(o.form.controls().grid);
    EXPECT_TRUE(o.form.controls().grid->hasFocus());
}

TEST(IrsWindow, TableNumberedElsewhereIsWrittenInPlace)
{
    TablesSession s;
    zz::Database &db = s.standard();
    officialTables(db);
    db.exec(QStringLiteral("INSERT INTO IRSMAS (CODIGO, DESIGNACAO) VALUES (15, 'Antiga importação')"));
    db.exec(QStringLiteral("INSERT INTO IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0) VALUES (15, 11, 0, 500, 1), "
                           "(15, 12, 500, 900, 2)"));
    OpenForm o(irsMember());
    RefTableForm &f = o.form;
    clickRow(f.controls().grid, 2);
    ASSERT_EQ(f.dataset().value(QStringLiteral("CODIGO")).toInt(), 15);
    EXPECT_EQ(f.cell(1, 1)->text(), QStringLiteral("900"));
    enter(f.controls().grid);
    retype(f.cell(1, 1), QStringLiteral("950"));
    clickRow(f.controls().grid, 0);
    EXPECT_TRUE(s.messages.shown.isEmpty()) << shown(s).toStdString();
    // No zero rows in front of the stored ones: they keep their numbers, the rest follow them.
    QList<int> detail;
    QSqlQuery q = db.query(QStringLiteral("SELECT DETAIL FROM IRSDET WHERE CODIGO = 15 ORDER BY DETAIL"));
    while (q.next())
        detail << q.value(0).toInt();
    ASSERT_EQ(detail.size(), 38);
    EXPECT_EQ(detail.first(), 11);
    EXPECT_EQ(detail.last(), 48);
    const QStringList rows = irs(db, 15);
    EXPECT_EQ(rows[1], QStringLiteral("15|11|0|500|1|0|0|0|0|0"));
    EXPECT_EQ(rows[2], QStringLiteral("15|12|500|950|2|0|0|0|0|0"));
}

// A fixed table is shown, never edited: the right click that gives an input the focus is
// refused, and the menu that follows offers no paste, on the designation, the key or a bracket.
TEST(IrsWindow, AFixedTableTakesNoPasteFromTheContextMenu)
{
    TablesSession s;
    zz::Database &db = s.standard();
    officialTables(db);
    const QStringList before = irs(db);
    {
        OpenForm o(irsMember());
        RefTableForm &f = o.form;
        for (int row : {0, 1}) {
            SCOPED_TRACE(row);
            clickRow(f.controls().grid, row);
            const QString name = f.controls().designation->text();
            for (QLineEdit *input : {f.controls().designation, f.cell(1, 1), f.controls().code}) {
                s.messages.shown.clear();
                EXPECT_FALSE(zz::test::pasteFromContextMenu(input, QStringLiteral("PT5")))
                    << input->objectName().toStdString();
                EXPECT_FALSE(input->text().contains(QStringLiteral("PT5")));
            }
            // The refusal did run: the right click gave the input the focus.
            EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("Tabela fixas de IRS. Não pode alterar")});
            EXPECT_EQ(f.controls().designation->text(), name);
            // Nor does a key typed at an input the window refused reach it.
            QTest::keyClicks(f.controls().designation, QStringLiteral("9"));
            EXPECT_EQ(f.controls().designation->text(), name);
            EXPECT_EQ(f.dataset().state(), zz::Dataset::State::Browse);
        }
        f.controls().grid->setFocus();
        QTest::keyClick(f.controls().grid, Qt::Key_Up);
        QTest::keyClick(f.controls().grid, Qt::Key_Down);
        click(f.controls().close);
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_TRUE(s.messages.confirmed.isEmpty()) << s.messages.confirmed.join(u'|').toStdString();
    EXPECT_EQ(irs(db), before);
}

// What closing wrote is what the window shows when it opens again in the same run: a changed
// designation, a new table, a deleted one; the shared dataset holds it for every other reader.
TEST(IrsWindow, OpenedAgainItShowsWhatClosingWrote)
{
    TablesSession s;
    zz::Database &db = s.standard();
    officialTables(db);
    db.exec(QStringLiteral("INSERT INTO IRSMAS (CODIGO, DESIGNACAO) VALUES (7, 'Sete')"));
    {
        OpenForm o(irsMember());
        clickRow(o.form.controls().grid, 2);
        enter(o.form.controls().grid);
        ASSERT_TRUE(o.form.controls().designation->hasFocus()) << shown(s).toStdString();
        o.form.controls().designation->end(false);
        QTest::keyClicks(o.form.controls().designation, QStringLiteral("X"));
        click(o.form.controls().close);
        ASSERT_FALSE(o.form.isVisible());
    }
    EXPECT_EQ(irs(db, 7).value(0), QStringLiteral("M7|SeteX"));
    {
        OpenForm o(irsMember());
        EXPECT_EQ(listed(o.form), (QStringList{"1|Não casado", "3|Casado, dois titulares", "7|SeteX"}));
        clickRow(o.form.controls().grid, 2);
        EXPECT_EQ(o.form.controls().designation->text(), QStringLiteral("SeteX"));
        click(o.form.controls().insert);
        enter(o.form.controls().code);
        QTest::keyClicks(o.form.controls().designation, QStringLiteral("Nova"));
        click(o.form.controls().close);
        ASSERT_FALSE(o.form.isVisible());
    }
    EXPECT_EQ(irs(db, 8).size(), 39);
    {
        OpenForm o(irsMember());
        EXPECT_EQ(listed(o.form), (QStringList{"1|Não casado", "3|Casado, dois titulares", "7|SeteX", "8|Nova"}));
        clickRow(o.form.controls().grid, 3);
        click(o.form.controls().remove);
        click(o.form.controls().close);
    }
    OpenForm o(irsMember());
    EXPECT_EQ(listed(o.form), (QStringList{"1|Não casado", "3|Casado, dois titulares", "7|SeteX"}));
    EXPECT_TRUE(s.messages.shown.isEmpty()) << shown(s).toStdString();
}

TEST(ShiftsWindow, OpenedAgainItShowsWhatClosingWrote)
{
    TablesSession s;
    zz::Database &db = s.payroll();
    db.exec(QStringLiteral("DELETE FROM TURNOSDET"));
    db.exec(QStringLiteral("DELETE FROM TURNOSMAS"));
    db.exec(QStringLiteral("INSERT INTO TURNOSMAS (CODIGO, DESIGNACAO) VALUES (1, 'Horário normal')"));
    {
        OpenForm o(turnosMember());
        QLineEdit *name = o.form.controls().designation;
        // The paste on a row the clerk may edit is his: the right click begins the row's edit.
        EXPECT_TRUE(zz::test::pasteFromContextMenu(name, QStringLiteral("Q")));
        EXPECT_TRUE(name->text().contains(u'Q'));
        EXPECT_EQ(o.form.dataset().state(), zz::Dataset::State::Edit);
        click(o.form.controls().close);
        ASSERT_FALSE(o.form.isVisible());
    }
    const QString stored = db.scalar(QStringLiteral("SELECT DESIGNACAO FROM TURNOSMAS WHERE CODIGO = 1")).toString();
    EXPECT_EQ(QString(stored).remove(u'Q'), QStringLiteral("Horário normal"));
    {
        OpenForm o(turnosMember());
        EXPECT_EQ(listed(o.form), QStringList{QStringLiteral("1|") + stored});
        EXPECT_EQ(o.form.controls().designation->text(), stored);
        newShift(o.form, QStringLiteral("2"), QStringLiteral("Noite"));
        click(o.form.controls().close);
        ASSERT_FALSE(o.form.isVisible());
    }
    OpenForm o(turnosMember());
    EXPECT_EQ(listed(o.form), (QStringList{QStringLiteral("1|") + stored, QStringLiteral("2|Noite")}));
    EXPECT_EQ(days(db, 2).size(), 7);
}

// Beside a colleague who deleted the shift meanwhile: the clerk's write is refused, the days are not
// written back either, and nothing is said or asked of him while the write's transaction is open.
TEST(ShiftsWindow, AShiftAColleagueDeletedIsWrittenNeitherHeaderNorDays)
{
    TablesSession s;
    zz::Database &db = s.payroll();
    db.exec(QStringLiteral("DELETE FROM TURNOSDET"));
    db.exec(QStringLiteral("DELETE FROM TURNOSMAS"));
    db.exec(QStringLiteral("INSERT INTO TURNOSMAS (CODIGO, DESIGNACAO) VALUES (1, 'Normal')"));
    struct Watch : zz::MessageRecorder
    {
        zz::Database *db = nullptr;
        QList<bool> inTransaction;
        void show(const QString &text) override
        {
            inTransaction << db->inTransaction();
            MessageRecorder::show(text);
        }
    } watch;
    watch.db = &db;
    struct Prompt
    {
        ~Prompt() { zz::installUpdateErrorDialog(); }
    } restore;
    int asked = 0;
    zz::setUpdateErrorPrompt([&](zz::Dataset &, const zz::DbError &, zz::UpdateKind) {
        ++asked;
        EXPECT_FALSE(db.inTransaction());
        return zz::UpdateAction::Skip;
    });
    OpenForm o(turnosMember());
    enter(o.form.controls().grid);
    ASSERT_TRUE(o.form.controls().designation->hasFocus());
    retype(o.form.controls().designation, QStringLiteral("Mudado"));
    retype(o.form.cell(0, 1), QStringLiteral("08:00"));
    s.inst.company()->exec(QStringLiteral("DELETE FROM TURNOSMAS WHERE CODIGO = 1"));
    clickRow(o.form.controls().grid, 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(watch.shown, QStringList{QStringLiteral("O turno 1 não foi gravado; nada foi gravado.")});
    EXPECT_EQ(watch.inTransaction, QList<bool>{false});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TURNOSMAS")).toInt(), 0);
    EXPECT_TRUE(days(db, 1).isEmpty());
    // The edit stays for the clerk, who may leave it.
    EXPECT_TRUE(o.form.controls().designation->hasFocus());
    click(o.form.controls().close);
    EXPECT_FALSE(o.form.isVisible());
    EXPECT_EQ(watch.confirmed, QStringList{kMsgSairSemGravar});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM TURNOSMAS")).toInt(), 0);
    EXPECT_TRUE(days(db, 1).isEmpty());
}

namespace {

// Shift 1 "Normal" with its seven days, or IRS table 7 "Sete" with its 38 zero brackets, beside the
// official tables 1 and 3: a user row the clerk may edit.
void storedShift(zz::Database &db)
{
    db.exec(QStringLiteral("DELETE FROM TURNOSDET"));
    db.exec(QStringLiteral("DELETE FROM TURNOSMAS"));
    db.exec(QStringLiteral("INSERT INTO TURNOSMAS (CODIGO, DESIGNACAO) VALUES (1, 'Normal')"));
    const QStringList names{"SEG", "TER", "QUA", "QUI", "SEX", "SAB", "DOM"};
    for (int d = 1; d <= 7; ++d)
        db.exec(QStringLiteral("INSERT INTO TURNOSDET (CODIGO, DETAIL, DIASEM, DIASNUTEIS) VALUES (1, ?, ?, 'N')"),
                {d, names[d - 1]});
}

void storedTable7(zz::Database &db)
{
    officialTables(db);
    db.exec(QStringLiteral("INSERT INTO IRSMAS (CODIGO, DESIGNACAO) VALUES (7, 'Sete')"));
    for (int d = 1; d <= 38; ++d)
        db.exec(QStringLiteral("INSERT INTO IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, PERC3, "
                               "PERC4, PERC5) VALUES (7, ?, 0, 0, 0, 0, 0, 0, 0, 0)"),
                {d});
}

void colleagueDeletes(zz::Database &db, const QString &header, const QString &detail, int code)
{
    zz::Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM %1 WHERE CODIGO = ?").arg(detail), {code});
    db.exec(QStringLiteral("DELETE FROM %1 WHERE CODIGO = ?").arg(header), {code});
    t.commit();
}

// One of the two windows that write rows under a header, its user row stored: shift 1 or IRS table 7.
struct DetailWindow
{
    bool shifts;

    const char *name() const { return shifts ? "shifts" : "IRS"; }
    const RefTableMember &member() const { return shifts ? turnosMember() : irsMember(); }
    zz::Database &db(TablesSession &s) const { return shifts ? s.payroll() : s.standard(); }
    // The colleague, on a connection of his own to the same database.
    std::unique_ptr<zz::Database> colleague(TablesSession &s) const
    {
        return shifts ? s.inst.company() : s.inst.standard();
    }
    int code() const { return shifts ? 1 : 7; }
    QString header() const { return shifts ? QStringLiteral("TURNOSMAS") : QStringLiteral("IRSMAS"); }
    QString detail() const { return shifts ? QStringLiteral("TURNOSDET") : QStringLiteral("IRSDET"); }
    void store(TablesSession &s) const
    {
        if (shifts)
            storedShift(db(s));
        else
            storedTable7(db(s));
    }
    // The grid stands on the user row (IRS lists the official tables 1 and 3 before it).
    void standOnIt(RefTableForm &f) const
    {
        if (!shifts)
            clickRow(f.controls().grid, 2);
    }
    // On the user row, its designation typed, and the row then deleted by the colleague.
    void typeWhileTheColleagueDeletesIt(TablesSession &s, RefTableForm &f, const QString &typed) const
    {
        standOnIt(f);
        enter(f.controls().grid);
        EXPECT_TRUE(f.controls().designation->hasFocus());
        retype(f.controls().designation, typed);
        colleagueDeletes(*colleague(s), header(), detail(), code());
    }
};

} // namespace

// Only a day or a bracket typed, and the colleague deletes the shift or table before the write (on a
// grid move or on "&Terminar"): nothing is stored under it, the clerk is told what is gone, and the
// window shows what is stored. With no colleague the same keys are stored.
TEST(DetailWindows, RowsAreWrittenOnlyUnderAHeaderStillStored)
{
    struct Case
    {
        const char *name;
        bool shifts;
        bool colleague;
        bool byClosing;
    } cases[] = {
        {"shift, colleague, Terminar", true, true, true},
        {"shift, colleague, grid move", true, true, false},
        {"shift alone", true, false, false},
        {"IRS table, colleague, grid move", false, true, false},
        {"IRS table, colleague, Terminar", false, true, true},
        {"IRS table alone", false, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        TablesSession s;
        const DetailWindow w{k.shifts};
        w.store(s);
        zz::Database &db = w.db(s);
        const int code = w.code();
        const QString detail = w.detail();
        const auto stored = [&] {
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO = ?").arg(detail), {code}).toInt();
        };
        OpenForm o(w.member());
        RefTableForm &f = o.form;
        w.standOnIt(f);
        ASSERT_EQ(f.dataset().value(QStringLiteral("CODIGO")).toInt(), code);
        enter(f.controls().grid);
        ASSERT_TRUE(f.controls().designation->hasFocus()) << shown(s).toStdString();
        const QString typed = k.shifts ? QStringLiteral("08:00") : QStringLiteral("1000");
        retype(f.cell(0, 1), typed);
        if (k.colleague)
            colleagueDeletes(*w.colleague(s), w.header(), detail, code);
        if (k.byClosing)
            click(f.controls().close);
        else
            clickRow(f.controls().grid, 0);
        if (!k.colleague) {
            EXPECT_TRUE(s.messages.shown.isEmpty()) << shown(s).toStdString();
            const QVariant v = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE CODIGO = ? ORDER BY DETAIL")
                                             .arg(k.shifts ? "P1_HORINI" : "VALOR2", detail),
                                         {code});
            EXPECT_EQ(k.shifts ? timeText(v) : QString::number(v.toDouble()), typed);
            continue;
        }
        EXPECT_EQ(s.messages.shown, QStringList{k.shifts ? QStringLiteral("O turno 1 já não existe: foi eliminado ou "
                                                                          "renumerado por outro utilizador. Nada foi "
                                                                          "gravado.")
                                                         : QStringLiteral("A tabela de IRS 7 já não existe: foi "
                                                                          "eliminada ou renumerada por outro "
                                                                          "utilizador. Nada foi gravado.")});
        EXPECT_EQ(stored(), 0);
        EXPECT_TRUE(s.messages.confirmed.isEmpty()) << s.messages.confirmed.join(u'|').toStdString();
        if (k.byClosing) {
            EXPECT_FALSE(f.isVisible());
            OpenForm again(w.member());
            EXPECT_FALSE(listed(again.form).join(u',').contains(QStringLiteral("%1|").arg(code)));
        } else {
            // Browsing what is stored: the next move writes nothing and asks nothing.
            EXPECT_TRUE(f.controls().grid->hasFocus());
            EXPECT_FALSE(listed(f).join(u',').contains(QStringLiteral("%1|").arg(code)));
            EXPECT_EQ(f.dataset().state(), zz::Dataset::State::Browse);
            click(f.controls().close);
            EXPECT_FALSE(f.isVisible());
            EXPECT_EQ(s.messages.shown.size(), 1);
        }
        EXPECT_EQ(stored(), 0);
    }
}

// A change refused on closing (the shifts' question answered "Abortar", then "Sair sem gravar ?" Yes;
// the IRS table, which asks nothing, named as gone): the window opened again in the same run lists
// what is stored (the colleague's delete and his new row), not the rows it held.
TEST(DetailWindows, ARefusedCloseListsWhatIsStoredWhenOpenedAgain)
{
    struct Prompt
    {
        ~Prompt() { zz::installUpdateErrorDialog(); }
    } restore;
    zz::setUpdateErrorPrompt(
        [](zz::Dataset &, const zz::DbError &, zz::UpdateKind) { return zz::UpdateAction::Abort; });
    for (const bool shifts : {true, false}) {
        const DetailWindow w{shifts};
        SCOPED_TRACE(w.name());
        TablesSession s;
        w.store(s);
        {
            OpenForm o(w.member());
            w.typeWhileTheColleagueDeletesIt(s, o.form, QStringLiteral("X"));
            w.colleague(s)->exec(
                QStringLiteral("INSERT INTO %1 (CODIGO, DESIGNACAO) VALUES (9, 'Do colega')").arg(w.header()));
            click(o.form.controls().close);
            ASSERT_FALSE(o.form.isVisible());
            EXPECT_EQ(s.messages.confirmed, shifts ? QStringList{kMsgSairSemGravar} : QStringList());
        }
        OpenForm o(w.member());
        const QStringList stored =
            shifts ? QStringList{QStringLiteral("9|Do colega")}
                   : QStringList{QStringLiteral("1|Não casado"), QStringLiteral("3|Casado, dois titulares"),
                                 QStringLiteral("9|Do colega")};
        EXPECT_EQ(listed(o.form), stored);
    }
}

// A new number accepted beside a colleague's shift or table of that number: his rows are never
// taken, added to or deleted by the clerk's cancel.
TEST(DetailWindows, ANewCodeBesideAColleaguesOfTheSameNumberLeavesHisRows)
{
    {
        SCOPED_TRACE("shift 3 made by the colleague after the clerk's number was accepted");
        TablesSession s;
        zz::Database &db = s.payroll();
        storedShift(db);
        OpenForm o(turnosMember());
        click(o.form.controls().insert);
        retype(o.form.controls().code, QStringLiteral("3"));
        enter(o.form.controls().code);
        ASSERT_EQ(days(db, 3).size(), 7);
        // His own window found the seven days there and wrote only the header.
        s.inst.company()->exec(QStringLiteral("INSERT INTO TURNOSMAS (CODIGO, DESIGNACAO) VALUES (3, 'Colega')"));
        click(o.form.controls().cancel);
        EXPECT_EQ(days(db, 3).size(), 7);
        click(o.form.controls().close);
        EXPECT_EQ(days(db, 3).size(), 7);
    }
    {
        SCOPED_TRACE("IRS table 8 made by the colleague before the clerk typed 8");
        TablesSession s;
        zz::Database &db = s.standard();
        storedTable7(db);
        OpenForm o(irsMember());
        s.inst.standard()->exec(QStringLiteral("INSERT INTO IRSMAS (CODIGO, DESIGNACAO) VALUES (8, 'Colega')"));
        s.inst.standard()->exec(
            QStringLiteral("INSERT INTO IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0) VALUES (8, 1, 0, 800, 0), "
                           "(8, 2, 800, 1000, 4), (8, 3, 1000, 2000, 9)"));
        const QStringList his = irs(db, 8);
        click(o.form.controls().insert);
        retype(o.form.controls().code, QStringLiteral("8"));
        enter(o.form.controls().code);
        EXPECT_EQ(s.messages.shown, QStringList{kMsgRegistoAberto});
        EXPECT_EQ(irs(db, 8), his);
        // The window now lists his table and shows its brackets.
        EXPECT_TRUE(listed(o.form).contains(QStringLiteral("8|Colega")));
        EXPECT_EQ(o.form.cell(2, 1)->text(), QStringLiteral("2000"));
        click(o.form.controls().cancel);
        click(o.form.controls().close);
        EXPECT_EQ(irs(db, 8), his);
    }
}

namespace {

// Answers the real update-error dialog each time it shows, by a click on "Abortar" or "Ignorar";
// keeps the error text it showed.
struct DialogAnswerer
{
    explicit DialogAnswerer(bool abort)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, abort] {
            auto *d = qobject_cast<zz::UpdateErrorDialog *>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            asked << d->controls().errorText->text();
            QTest::mouseClick(abort ? d->controls().abort : d->controls().ignore, Qt::LeftButton);
        });
        timer.start();
    }
    QStringList asked;
    QTimer timer;
};

// Shifts 1 and 2 stored, the window open on shift 1 with `typed` as its designation, and shift 1
// then deleted by a colleague on his own connection.
struct ShiftGoneWhileTyped
{
    explicit ShiftGoneWhileTyped(const QString &typed)
    {
        DetailWindow{true}.typeWhileTheColleagueDeletesIt(s, f, typed);
    }
    static bool twoShifts(zz::Database &db)
    {
        storedShift(db);
        db.exec(QStringLiteral("INSERT INTO TURNOSMAS (CODIGO, DESIGNACAO) VALUES (2, 'Tarde')"));
        return true;
    }

    TablesSession s;
    zz::Database &db = s.payroll();
    bool stored = twoShifts(db); // before the window reads them
    OpenForm o{turnosMember()};
    RefTableForm &f = o.form;
    zz::Dataset &ds = f.dataset();
};

} // namespace

// The update-error question as the clerk sees it, the real dialog answered by a click, at a grid
// move: whatever the answer, the window is in one state after it. The shift stays the row being
// edited, and the next grid move writes again and asks again; never a grid that moves on to another
// shift while the refused change waits.
TEST(ShiftsWindow, AfterTheUpdateErrorQuestionTheNextGridMoveAsksAgain)
{
    for (const bool abort : {true, false}) {
        SCOPED_TRACE(abort ? "abort" : "ignore");
        ShiftGoneWhileTyped w(QStringLiteral("X"));
        DialogAnswerer answerer(abort);
        const auto oneState = [&] {
            const bool pending = w.ds.state() != zz::Dataset::State::Browse || w.ds.updatesPending();
            return !pending || w.ds.value(QStringLiteral("CODIGO")).toInt() == 1;
        };
        clickRow(w.f.controls().grid, 1);
        QTest::qWait(100);
        // The window system gives the window back its activation once the dialog has gone.
        w.f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w.f));
        EXPECT_EQ(answerer.asked.size(), 1);
        EXPECT_TRUE(oneState()) << "current shift " << w.ds.value(QStringLiteral("CODIGO")).toInt();
        EXPECT_FALSE(w.f.controls().grid->hasFocus());
        EXPECT_EQ(w.f.controls().designation->text(), QStringLiteral("X"));
        // The clerk's keys go to the designation, and a click on another shift writes again and asks
        // again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        EXPECT_TRUE(oneState());
        clickRow(w.f.controls().grid, 1);
        QTest::qWait(100);
        EXPECT_EQ(answerer.asked.size(), 2);
        EXPECT_TRUE(oneState()) << "current shift " << w.ds.value(QStringLiteral("CODIGO")).toInt();
        answerer.timer.stop();
        EXPECT_EQ(w.db.scalar(QStringLiteral("SELECT COUNT(*) FROM TURNOSMAS")).toInt(), 1);
        EXPECT_TRUE(days(w.db, 1).isEmpty());
    }
}

// A window closed with nothing to write and opened again lists what a colleague wrote meanwhile,
// though the shared dataset stayed open for its other readers.
TEST(DetailWindows, OpenedAgainItListsWhatAColleagueWroteMeanwhile)
{
    for (const bool shifts : {true, false}) {
        const DetailWindow w{shifts};
        SCOPED_TRACE(w.name());
        TablesSession s;
        w.store(s);
        QStringList before;
        {
            OpenForm o(w.member());
            before = listed(o.form);
            click(o.form.controls().close);
            ASSERT_FALSE(o.form.isVisible());
        }
        ASSERT_TRUE(s.modules && (shifts ? zz::DTTABELAS().TURNOSMAS : zz::DTTABELAS().IRSMAS).isOpen());
        w.colleague(s)->exec(
            QStringLiteral("INSERT INTO %1 (CODIGO, DESIGNACAO) VALUES (9, 'Do colega')").arg(w.header()));
        OpenForm o(w.member());
        EXPECT_EQ(listed(o.form), before + QStringList{QStringLiteral("9|Do colega")});
    }
}

// The clerk's change of a shift a colleague deleted is refused at a grid move, the real update-error
// dialog names the shift and is answered by a click; "&Cancelar" then drops the change: the grid
// shows what is stored and moves freely, and a shift 1 the colleague makes again afterwards is not
// overwritten by the cancelled name on closing.
TEST(ShiftsWindow, CancelAfterARefusedWriteDropsTheChange)
{
    for (const bool abort : {true, false}) {
        SCOPED_TRACE(abort ? "abort" : "ignore");
        ShiftGoneWhileTyped w(QStringLiteral("Mudado"));
        {
            DialogAnswerer answerer(abort);
            clickRow(w.f.controls().grid, 1);
            QTest::qWait(100);
            answerer.timer.stop();
            ASSERT_EQ(answerer.asked.size(), 1);
            EXPECT_TRUE(answerer.asked[0].contains(QStringLiteral("O turno 1 já não existe")))
                << answerer.asked[0].toStdString();
        }
        w.f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w.f));

        click(w.f.controls().cancel);
        EXPECT_FALSE(w.ds.updatesPending());
        EXPECT_EQ(listed(w.f), QStringList{QStringLiteral("2|Tarde")});
        clickRow(w.f.controls().grid, 0);
        EXPECT_EQ(w.ds.value(QStringLiteral("CODIGO")).toInt(), 2);
        w.s.inst.company()->exec(QStringLiteral("INSERT INTO TURNOSMAS (CODIGO, DESIGNACAO) VALUES (1, 'Normal')"));
        click(w.f.controls().close);
        EXPECT_FALSE(w.f.isVisible());
        EXPECT_TRUE(w.s.messages.confirmed.isEmpty()) << w.s.messages.confirmed.join(u'|').toStdString();
        EXPECT_EQ(w.db.scalar(QStringLiteral("SELECT DESIGNACAO FROM TURNOSMAS WHERE CODIGO = 1")).toString(),
                  QStringLiteral("Normal"));
    }
}

// A designation changed on a shift or IRS table a colleague deleted, refused on "&Terminar" with no
// update-error question: the refusal names the shift or table, not the table of the database.
TEST(DetailWindows, AHeaderRefusedOnClosingIsNamed)
{
    struct Prompt
    {
        ~Prompt() { zz::installUpdateErrorDialog(); }
    } restore;
    zz::setUpdateErrorPrompt(nullptr);
    for (const bool shifts : {true, false}) {
        const DetailWindow w{shifts};
        SCOPED_TRACE(w.name());
        TablesSession s;
        w.store(s);
        OpenForm o(w.member());
        w.typeWhileTheColleagueDeletesIt(s, o.form, QStringLiteral("Mudado"));
        click(o.form.controls().close);
        EXPECT_FALSE(o.form.isVisible());
        EXPECT_EQ(s.messages.shown,
                  QStringList{shifts
                                  ? QStringLiteral("O turno 1 já não existe: foi eliminado ou renumerado por outro "
                                                   "utilizador. Nada foi gravado.")
                                  : QStringLiteral("A tabela de IRS 7 já não existe: foi eliminada ou renumerada por "
                                                   "outro utilizador. Nada foi gravado.")});
        EXPECT_EQ(w.db(s).scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(w.header())).toInt(), shifts ? 0 : 2);
    }
}
