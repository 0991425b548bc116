/*
 * Drives the reference-table forms and reports with simulated keys and clicks, then checks focus,
 * collected messages and database rows. Each test starts a TablesSession and puts in the rows it
 * needs before a form or dataset is opened on them. Members are picked by number, such as 011, and
 * one form class and one report class serve them all. Form tests walk a row from the grid through
 * its fields and back, where it is either written or refused with a message. Report tests lay out
 * pages and compare their texts.
 */
#include "tables/ui/Members.h"
#include "tables/ui/RefTableForm.h"
#include "tables/ui/RefTableReport.h"
#include "tables/ui/RefTableRules.h"
#include "tests/tables/TablesFixture.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace zz::tables;
using tablestest::OpenForm;
using tablestest::TablesSession;

namespace {

// Replaces the field's whole content by key events, so the field reacts as it would to a user.
// With an empty text only the deletion happens, which is how the tests reach the empty-field
// cases.
void type(QLineEdit *e, const QString &text)
{
    // Without the selection, Backspace would remove a single character and the new text would be
    // mixed with the old.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}
// The key goes to the given widget whether or not it has the focus, so tests that care about the
// focus must check it separately.
void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

} // namespace

// Takes one new row from the insert button to the grid, counting messages on the way: one for the
// empty rate code, three for the bad caps and one for the grid click. The total of 5 must still
// hold after the later edit, which shows that a zero rate raises nothing.
TEST(CaixasPrevidencia, RatesKeepTwoDecimalsAndTheCapMustBeAboveZero)
{
    TablesSession s;
    OpenForm o(refTableMember(QStringLiteral("011")));
    RefTableForm &f = o.form;
    QLineEdit *empr = f.editFor(QStringLiteral("PRCDESCEMPR"));
    QLineEdit *func = f.editFor(QStringLiteral("PRCDESCFUNC"));
    QLineEdit *taxa = f.editFor(QStringLiteral("CODTAXA"));
    QLineEdit *lim = f.editFor(QStringLiteral("LIMMAX"));

    QTest::mouseClick(f.controls().insert, Qt::LeftButton);
    // The table holds no row yet, so the new row is offered code 1.
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("1"));
    enter(f.controls().code);
    QTest::keyClicks(f.controls().designation, QStringLiteral("Regime Geral"));
    enter(f.controls().designation);
    ASSERT_TRUE(empr->hasFocus());
    QTest::keyClicks(empr, QStringLiteral("34.75"));
    enter(empr);
    // A point is accepted as the decimal mark when typing. On leaving the field, 11.257 is rounded
    // to two decimals and shown with a comma, as 11,26.
    QTest::keyClicks(func, QStringLiteral("11.257"));
    enter(func);
    EXPECT_EQ(func->text(), QStringLiteral("11,26"));
    ASSERT_TRUE(taxa->hasFocus());
    enter(taxa); // an empty rate code is refused
    EXPECT_TRUE(taxa->hasFocus());
    // Comparing the whole list also shows that the code, the designation and both rates raised no
    // message before this one.
    EXPECT_EQ(s.messages.shown, QStringList{kMsgCodigoTaxa});
    QTest::keyClicks(taxa, QStringLiteral("a0"));
    EXPECT_EQ(taxa->text(), QStringLiteral("A0")); // typed in upper case
    enter(taxa);
    ASSERT_TRUE(lim->hasFocus());
    // The cap: empty, 0 and 0,00 are refused when the field is left.
    for (const char *text : {"", "0", "0,00"}) {
        type(lim, QString::fromLatin1(text));
        enter(lim);
        EXPECT_TRUE(lim->hasFocus()) << text;
        EXPECT_EQ(s.messages.shown.last(), kMsgLimiteMax) << text;
    }
    // One message from the rate code plus one for each of the three refused caps.
    EXPECT_EQ(s.messages.shown.size(), 4);
    // Nor can the row reach the table past the field: the grid refuses it too.
    QTest::mouseClick(f.controls().grid->viewport(), Qt::LeftButton);
    EXPECT_TRUE(lim->hasFocus());
    EXPECT_EQ(s.messages.shown.size(), 5);
    // Everything typed so far lives only in the form; a refused row leaves the table untouched.
    EXPECT_EQ(s.standard().scalar(QStringLiteral("SELECT count(*) FROM CAIXAPREV")).toInt(), 0);
    type(lim, QStringLiteral("4888,92"));
    // LIMMAX is the last field, so leaving it with a valid value returns to the grid and writes
    // the row.
    enter(lim);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    QSqlQuery q = s.standard().query(
        QStringLiteral("SELECT CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC, CODTAXA, LIMMAX FROM CAIXAPREV"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Regime Geral"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 34.75);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 11.26);
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("A0"));
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 4888.92);
    // A second row here would mean that one of the refused attempts had been written as well.
    EXPECT_FALSE(q.next());

    // An employee rate of 0 is accepted.
    enter(f.controls().grid);
    enter(f.controls().designation);
    enter(empr);
    type(func, QStringLiteral("0"));
    enter(func);
    enter(taxa);
    enter(lim);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_DOUBLE_EQ(s.standard().scalar(QStringLiteral("SELECT PRCDESCFUNC FROM CAIXAPREV")).toDouble(), 0.0);
    EXPECT_EQ(s.messages.shown.size(), 5) << s.messages.shown.join(u'|').toStdString();
}

// The click goes from the designation straight to the grid, so the cap field is never entered
// first. The refusal therefore has to come from a check of the whole row, which also moves the
// focus to the field at fault.
TEST(CaixasPrevidencia, ARowWithoutACapIsNotWritten)
{
    TablesSession s;
    // Rows from before the cap existed: editing one must give it a cap first.
    s.standard().exec(
        QStringLiteral("INSERT INTO CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC, CODTAXA, LIMMAX) "
                       "VALUES (1, 'Regime Geral', 23.75, 11, '000', NULL)"));
    OpenForm o(refTableMember(QStringLiteral("011")));
    RefTableForm &f = o.form;
    enter(f.controls().grid);
    type(f.controls().designation, QStringLiteral("Regime Geral SS"));
    QTest::mouseClick(f.controls().grid->viewport(), Qt::LeftButton);
    EXPECT_EQ(s.messages.shown, QStringList{kMsgLimiteMax});
    EXPECT_TRUE(f.editFor(QStringLiteral("LIMMAX"))->hasFocus());
    // The old designation is still stored: the valid change is held back together with the missing
    // cap.
    EXPECT_EQ(s.standard().scalar(QStringLiteral("SELECT DESIGNACAO FROM CAIXAPREV")).toString(),
              QStringLiteral("Regime Geral"));
}

// Type 1 leaves the five ESCnVALOR fields open and shuts the five ESCnPERC fields; type 2 does the
// reverse. The bracket limits stay open under both types.
TEST(Sindicatos, TheDuesTypeDecidesWhichBracketColumnsAreTyped)
{
    TablesSession s;
    OpenForm o(refTableMember(QStringLiteral("012")));
    RefTableForm &f = o.form;
    QLineEdit *tipo = f.editFor(QStringLiteral("TIPOQUOTA"));
    // Counts the enabled fields from ESC1PERC to ESC5PERC. It reads the form at each call, so it
    // can be repeated after every change of type.
    auto percs = [&] {
        int on = 0;
        for (int n = 1; n <= 5; ++n)
            on += f.editFor(QStringLiteral("ESC%1PERC").arg(n))->isEnabled() ? 1 : 0;
        return on;
    };
    auto values = [&] {
        int on = 0;
        for (int n = 1; n <= 5; ++n)
            on += f.editFor(QStringLiteral("ESC%1VALOR").arg(n))->isEnabled() ? 1 : 0;
        return on;
    };
    // Adds two fields for each of the five brackets, so 10 means that all limits are open.
    auto limits = [&] {
        int on = 0;
        for (int n = 1; n <= 5; ++n)
            on += f.editFor(QStringLiteral("ESC%1VAL1").arg(n))->isEnabled()
                  + f.editFor(QStringLiteral("ESC%1VAL2").arg(n))->isEnabled();
        return on;
    };
    // Before a type has been entered neither group is shut.
    EXPECT_EQ(percs(), 5);
    EXPECT_EQ(values(), 5);

    QTest::mouseClick(f.controls().insert, Qt::LeftButton);
    enter(f.controls().code);
    QTest::keyClicks(f.controls().designation, QStringLiteral("Sindicato dos Escritorios"));
    enter(f.controls().designation);
    ASSERT_TRUE(tipo->hasFocus());
    // A value outside 1 and 2, the empty one included, keeps the focus on the type field, so the
    // loop can retype it at once.
    for (const char *t : {"3", "0", ""}) {
        type(tipo, QString::fromLatin1(t));
        enter(tipo);
        EXPECT_TRUE(tipo->hasFocus()) << t;
        EXPECT_EQ(s.messages.shown.last(), kMsgTipoQuota) << t;
    }
    type(tipo, QStringLiteral("1"));
    enter(tipo);
    EXPECT_EQ(percs(), 0);
    EXPECT_EQ(values(), 5);
    EXPECT_EQ(limits(), 10);
    EXPECT_TRUE(f.editFor(QStringLiteral("ESC1VAL1"))->hasFocus());
    // Shift+Tab goes back to the type while the row is still being inserted, so the switch from 1
    // to 2 is tested on the same unsaved row.
    QTest::keyClick(f.editFor(QStringLiteral("ESC1VAL1")), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(tipo->hasFocus());
    type(tipo, QStringLiteral("2"));
    enter(tipo);
    EXPECT_EQ(percs(), 5);
    EXPECT_EQ(values(), 0);
    EXPECT_EQ(limits(), 10);
    QTest::keyClicks(f.editFor(QStringLiteral("ESC1VAL1")), QStringLiteral("0"));
    QTest::keyClicks(f.editFor(QStringLiteral("ESC1VAL2")), QStringLiteral("1000"));
    QTest::keyClicks(f.editFor(QStringLiteral("ESC1PERC")), QStringLiteral("1,5"));
    // Leaving for the grid writes the row even though brackets 2 to 5 were left empty.
    QTest::mouseClick(f.controls().grid->viewport(), Qt::LeftButton);
    QSqlQuery q =
        s.standard().query(QStringLiteral("SELECT CODIGO, TIPOQUOTA, ESC1VAL1, ESC1VAL2, ESC1PERC FROM SINDICATOS"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2"));
    // Index 3 is ESC1VAL2 and index 4 is ESC1PERC, following the order of the SELECT; the typed
    // 1,5 is stored as the number 1.5.
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 1000.0);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 1.5);
}

// The row starts with S, so the D read back at the end can only come from this edit. A lower-case
// d is accepted and stored in upper case, while x is refused and keeps the focus.
TEST(SituacaoEmpresa, ActivityIsSNOrD)
{
    TablesSession s;
    s.standard().exec(QStringLiteral("INSERT INTO SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES (1, 'Activo', 'S')"));
    OpenForm o(refTableMember(QStringLiteral("007")));
    RefTableForm &f = o.form;
    QLineEdit *act = f.editFor(QStringLiteral("ACTIVIDADE"));
    enter(f.controls().grid);
    enter(f.controls().designation);
    ASSERT_TRUE(act->hasFocus());
    type(act, QStringLiteral("x"));
    enter(act);
    EXPECT_TRUE(act->hasFocus());
    EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("Digite [S] ; [N] ou [D] ...")});
    type(act, QStringLiteral("d"));
    enter(act);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(s.standard().scalar(QStringLiteral("SELECT ACTIVIDADE FROM SITEMPR")).toString(), QStringLiteral("D"));
}

// Codes S, N and D print as Sim, Não and Demitido. Row 3 is named Despedido on purpose of the
// check: the printed word differs from the designation, so the two columns cannot be confused.
TEST(RefTableReport, SituationsPrintTheActivityInWordsWithTheFooter)
{
    TablesSession s;
    s.standard().exec(QStringLiteral("INSERT INTO SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES (1, 'Activo', 'S'), "
                                     "(2, 'Suspenso', 'N'), (3, 'Despedido', 'D'), (4, 'Outro', 'X')"));
    const RefTableMember &m = refTableMember(QStringLiteral("007"));
    // No form opens the dataset here, so the test does, and only after the insert so that the rows
    // are read.
    zz::DTTABELAS().SITEMPR.open();
    RefTableReport rep(m);
    EXPECT_EQ(rep.objectName(), QStringLiteral("TSALFPR007"));
    const zz::report::PageModel pages = rep.layout();
    ASSERT_EQ(pages.pageCount(), 1);
    const QStringList texts = pages.pages.front().textsInOrder();
    // One heading, three column titles and three texts for each of four rows make 16 entries, so
    // index 16 is the first text after the rows. An empty cell still takes its place in the list.
    const QStringList expected{"Situação na Empresa",
                               "Código",
                               "Situação na Empresa",
                               "Em Actividade?",
                               "1",
                               "Activo",
                               "Sim",
                               "2",
                               "Suspenso",
                               "Não",
                               "3",
                               "Despedido",
                               "Demitido",
                               "4",
                               "Outro",
                               ""};
    ASSERT_GE(texts.size(), expected.size());
    EXPECT_EQ(texts.mid(0, expected.size()), expected);
    // Row 4's activity prints nothing.
    EXPECT_EQ(texts.at(expected.size()), QStringLiteral("Rodapé de teste"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Empresa : ")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Empresa de Demonstração, Lda")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Página :")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1")));
    // Only the shape of the print time is checked, not its value. The anchors demand that the
    // whole text is a date and a time with seconds, and it must occur exactly once.
    EXPECT_EQ(texts.filter(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$"))).size(),
              1);
}

// Runs every member through the same report class, then looks closer at how numbers are printed
// for the two tables filled here.
TEST(RefTableReport, EveryMemberPrintsItsHeadingAndColumns)
{
    TablesSession s;
    s.standard().exec(
        QStringLiteral("INSERT INTO CAIXAPREV (CODIGO, DESIGNACAO, PRCDESCEMPR, PRCDESCFUNC, CODTAXA, LIMMAX) "
                       "VALUES (1, 'Regime Geral', 23.75, 11, '000', 4888.92)"));
    s.standard().exec(
        QStringLiteral("INSERT INTO SINDICATOS (CODIGO, DESIGNACAO, TIPOQUOTA, ESC1VAL1, ESC1VAL2, ESC1PERC, "
                       "ESC2PERC) VALUES (4, 'Sindicato do Comércio', '2', 0, 1000, 1, -2)"));
    for (const RefTableMember &m : refTableMembers()) {
        // Adds the member's number to any failure message, since all members share the same
        // checks.
        SCOPED_TRACE(m.number.toStdString());
        // The member holds a pointer to a data member, which is applied to the shared tables
        // object to reach its dataset.
        zz::Dataset &ds = zz::DTTABELAS().*(m.dataset);
        ds.open();
        const zz::report::PageModel pages = RefTableReport(m).layout();
        ASSERT_EQ(pages.pageCount(), 1);
        const QStringList texts = pages.pages.front().textsInOrder();
        EXPECT_EQ(texts.first(), m.reportHeading);
        for (const ReportColumn &c : m.reportColumns)
            EXPECT_TRUE(texts.contains(c.title)) << c.title.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("Rodapé de teste")));
    }
    // The loop above has already opened this dataset and that of 012, so the reports can be laid
    // out again directly.
    const QStringList caixa =
        RefTableReport(refTableMember(QStringLiteral("011"))).layout().pages.front().textsInOrder();
    // Numbers get two decimals, a decimal comma and a point for thousands: 11 prints as 11,00 and
    // 4888.92 as 4.888,92. The rate code is text and keeps its zeros.
    for (const char *t : {"Regime Geral", "23,75", "11,00", "000", "4.888,92"})
        EXPECT_TRUE(caixa.contains(QString::fromUtf8(t))) << t;
    const QStringList unions =
        RefTableReport(refTableMember(QStringLiteral("012"))).layout().pages.front().textsInOrder();
    // A negative number prints in parentheses, so -2 becomes (2,00). The accented texts need
    // fromUtf8; fromLatin1 would garble them.
    for (const char *t :
         {"ESCALÃO", "( % )", "VALOR ($)", "Sindicato do Comércio", "% Valor Bruto", "1.000,00", "1,00", "(2,00)"})
        EXPECT_TRUE(unions.contains(QString::fromUtf8(t))) << t;
}

// Edits the same row twice, the second time back to its first designation. That round passes only
// if a second write really happened, because the table holds the longer text by then.
TEST(Habilitacoes, EveryReturnToTheGridWrites)
{
    TablesSession s;
    s.standard().exec(
        QStringLiteral("INSERT INTO HABILITACOES (CODIGO, DESIGNACAO, SIGLA) VALUES (1, 'Licenciatura', 'LIC'), "
                       "(2, 'Mestrado', 'MES')"));
    OpenForm o(refTableMember(QStringLiteral("009")));
    RefTableForm &f = o.form;
    QLineEdit *sigla = f.editFor(QStringLiteral("SIGLA"));
    for (const char *text : {"Licenciatura pre-Bolonha", "Licenciatura"}) {
        enter(f.controls().grid);
        type(f.controls().designation, QString::fromLatin1(text));
        enter(f.controls().designation);
        ASSERT_TRUE(sigla->hasFocus());
        enter(sigla);
        EXPECT_TRUE(f.controls().grid->hasFocus());
        // Nothing may stay pending once the grid has the focus again; the query below then
        // confirms the value in the database.
        EXPECT_FALSE(f.dataset().updatesPending());
        EXPECT_EQ(
            s.standard().scalar(QStringLiteral("SELECT DESIGNACAO FROM HABILITACOES WHERE CODIGO = 1")).toString(),
            QString::fromLatin1(text));
    }
    // An empty code of the personnel tables is refused.
    enter(f.controls().grid);
    enter(f.controls().designation);
    type(sigla, QString());
    enter(sigla);
    EXPECT_TRUE(sigla->hasFocus());
    // The list holds this one message only, so the two earlier rounds went through without any.
    EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("Sigla Inválida")});
}
