#include "tables/RefTableForm.h"
#include "tables/RefTableReport.h"
#include "tables/RefTableRules.h"
#include "tests/tables/TablesFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace zz::tables;
using tablestest::TablesSession;

namespace {

// A member's window shown and active, as its opener shows it (without the modal wait).
struct OpenForm
{
    explicit OpenForm(const RefTableMember &m) : report(m), form(m, &report)
    {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    ~OpenForm()
    {
        if (form.isVisible()) {
            // Whatever a test left pending is dropped, not asked about.
            if (form.dataset().isOpen())
                form.dataset().cancelUpdates();
            form.close();
        }
    }
    RefTableReport report;
    RefTableForm form;
};

void click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

void clickRow(QTableView *grid, int row)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

// Replaces the text of a focused edit as a user types it.
void retype(QLineEdit *e, const QString &text)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

QStringList rows(zz::Database &db, const QString &table, const QString &extra = QString())
{
    QStringList out;
    QSqlQuery q = db.query(QStringLiteral("SELECT CODIGO, DESIGNACAO%1 FROM %2 ORDER BY CODIGO")
                               .arg(extra.isEmpty() ? QString() : QStringLiteral(", ") + extra, table));
    while (q.next()) {
        QString line = q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        if (!extra.isEmpty())
            line += QLatin1Char('|') + q.value(2).toString();
        out << line;
    }
    return out;
}

} // namespace

TEST(RefTableForm, NationalitiesInsertEditCancelAndDelete)
{
    TablesSession s;
    s.standard().exec(QStringLiteral("INSERT INTO NACIONAL (CODIGO, DESIGNACAO, QUAPESSOAL) VALUES (1, 'Portuguesa', '01'), "
                                     "(2, 'Espanhola', '02')"));
    const RefTableMember &m = refTableMember(QStringLiteral("022"));
    OpenForm o(m);
    RefTableForm &f = o.form;
    zz::Dataset &ds = f.dataset();
    ASSERT_TRUE(ds.isOpen());
    EXPECT_TRUE(f.DBGrid1->hasFocus());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tabela de Nacionalidades"));
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("1"));
    EXPECT_TRUE(f.BotInserir->isVisible());

    // Insert: the highest code + 1 is proposed; the key, the designation, the extra column,
    // and the return to the grid writes the row.
    click(f.BotInserir);
    EXPECT_TRUE(f.Edit_Codigo->hasFocus());
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("3"));
    EXPECT_FALSE(f.BotInserir->isEnabled());
    enter(f.Edit_Codigo);
    ASSERT_TRUE(f.Edit_Designacao->hasFocus()) << s.messages.shown.join(u'|').toStdString();
    QTest::keyClicks(f.Edit_Designacao, QStringLiteral("Francesa"));
    enter(f.Edit_Designacao);
    QLineEdit *qp = f.editFor(QStringLiteral("QUAPESSOAL"));
    ASSERT_TRUE(qp->hasFocus());
    QTest::keyClicks(qp, QStringLiteral("03"));
    enter(qp);
    EXPECT_TRUE(f.DBGrid1->hasFocus());
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL"), QStringLiteral("QUAPESSOAL")),
              (QStringList{"1|Portuguesa|01", "2|Espanhola|02", "3|Francesa|03"}));
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 3);
    EXPECT_TRUE(f.BotInserir->isEnabled());

    // Edit: leaving the grid edits the current row with its key locked.
    clickRow(f.DBGrid1, 1);
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("2"));
    enter(f.DBGrid1);
    ASSERT_TRUE(f.Edit_Designacao->hasFocus());
    EXPECT_FALSE(f.Edit_Codigo->isEnabled());
    retype(f.Edit_Designacao, QStringLiteral("Espanhola (Castela)"));
    clickRow(f.DBGrid1, 1);
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")),
              (QStringList{"1|Portuguesa", "2|Espanhola (Castela)", "3|Francesa"}));
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 2);

    // Cancel: an insert typed to the end and cancelled writes nothing; the grid stands on the
    // last row.
    click(f.BotInserir);
    enter(f.Edit_Codigo);
    QTest::keyClicks(f.Edit_Designacao, QStringLiteral("Alema"));
    click(f.BotCancelar);
    EXPECT_TRUE(f.DBGrid1->hasFocus());
    EXPECT_FALSE(f.inserting());
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 3);
    EXPECT_EQ(f.Edit_Codigo->text(), QStringLiteral("3"));
    EXPECT_FALSE(ds.updatesPending());
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")).size(), 3);
    // A change cancelled while editing is dropped as well.
    enter(f.DBGrid1);
    retype(f.Edit_Designacao, QStringLiteral("Belga"));
    click(f.BotCancelar);
    EXPECT_EQ(ds.value(QStringLiteral("DESIGNACAO")).toString(), QStringLiteral("Francesa"));
    clickRow(f.DBGrid1, 0);
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")).last(), QStringLiteral("3|Francesa"));

    // Delete asks, and acts only on Yes.
    clickRow(f.DBGrid1, 2);
    s.messages.answers = {false};
    click(f.BotDelete);
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")).size(), 3);
    click(f.BotDelete);
    EXPECT_EQ(s.messages.confirmed, (QStringList{kMsgEliminacao, kMsgEliminacao}));
    EXPECT_EQ(rows(s.standard(), QStringLiteral("NACIONAL")), (QStringList{"1|Portuguesa", "2|Espanhola (Castela)"}));
    EXPECT_TRUE(f.DBGrid1->hasFocus());
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
}
