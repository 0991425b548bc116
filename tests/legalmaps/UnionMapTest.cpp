// The union map's run, its report on the page model, and its window.
#include "legalmaps/jobs/UnionMap.h"
#include "data/Session.h"
#include "legalmaps/ui/SocialSecurityMapWindow.h"
#include "legalmaps/ui/UnionMapWindow.h"
#include "legalmaps/ui/reports/UnionMapReport.h"
#include "platform/Messages.h"
#include "shell/core/CommandRegistry.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/LookupDialog.h"
#include "tests/legalmaps/UnionMapFixture.h"
#include "tests/support/ColleagueWrite.h"
#include "tests/support/PrintedText.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zz::legalmaps;
using zz::report::Page;
using zz::report::PageModel;

namespace {

// Follows the union map from receipts to stored rows, to the printed page, and to the window that
// starts it all. The fixture's members and receipts feed runUnionMap, which writes one user's rows
// to SINDICATODET; rows reads them back as text, and UnionMapReport::layout prints them from that
// same table. A run therefore has to come before a layout that should show members. The window
// tests extend this fixture with a session and a print right, and two last tests check the demo
// data and the menu commands without it.
class UnionMap : public ::testing::Test, public zz::test::UnionCompany
{
protected:
    zz::MessageRecorder messages;

    // Year, month and establishment are fixed, so tests vary only the union and the user. The user
    // matters because the rows are kept per user.
    UnionMapRun run(int unionCode = 5, const QString &user = QStringLiteral("ANA"))
    {
        return runUnionMap(*company, {user, kYear, kOpenMonth, 1, unionCode});
    }
    // The user's rows: "FUNCNRO|FUNCNOME|CATEGORIA|VALINCID|VALOR".
    QStringList rows(const QString &user = QStringLiteral("ANA"))
    {
        // Each row ends with the union code as a sixth field, for example "1|Funcionário
        // 1|Escriturário|900.00|9.00|5".
        QStringList out;
        QSqlQuery q = company->query(QStringLiteral("SELECT FUNCNRO, FUNCNOME, CATEGORIA, VALINCID, VALOR, SINDICATO "
                                                    "FROM SINDICATODET WHERE UTIL = ? ORDER BY ESTABEL, FUNCNRO"),
                                     {user});
        // Amounts are formatted to two decimals so that float columns can be compared as text,
        // without tiny rounding differences.
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                            QString::number(q.value(3).toDouble(), 'f', 2),
                            QString::number(q.value(4).toDouble(), 'f', 2), q.value(5).toString());
        return out;
    }
    // The union's name is given here as plain text and is not looked up, so it stays the same even
    // for a user whose rows belong to another union.
    UnionReportContext context(const QString &user = QStringLiteral("ANA"))
    {
        return {user,
                kOpenMonth,
                kYear,
                QStringLiteral("Sindicato do Comércio"),
                QStringLiteral("Empresa Exemplo"),
                QStringLiteral("Rodapé")};
    }
};

// The texts printed on the line of the given text, left to right, empty ones left out.
QStringList lineOf(const Page &page, const QString &text)
{
    // Takes the first item whose text is exactly the one given, so callers should pass a text that
    // stands on the wanted line only.
    const auto hit = std::find_if(page.texts.begin(), page.texts.end(), [&](const auto &t) { return t.text == text; });
    if (hit == page.texts.end())
        return {};
    // The pointers refer to items inside the page, which must stay unchanged until the texts are
    // copied out below.
    std::vector<const zz::report::TextItem *> line;
    // Items belong to one line when their tops agree within 0.01. Skipping empty texts means a
    // blank column shortens the result instead of leaving a gap.
    for (const auto &t : page.texts)
        if (std::abs(t.rect().top() - hit->rect().top()) < 0.01 && !t.text.isEmpty())
            line.push_back(&t);
    // Sorting by the left edge gives the reading order, whatever order the items were added to the
    // page in.
    std::sort(line.begin(), line.end(), [](auto *a, auto *b) { return a->rect().left() < b->rect().left(); });
    QStringList out;
    for (auto *t : line)
        out << t->text;
    return out;
}

} // namespace

TEST_F(UnionMap, SumsEachMembersSubjectLinesAndEveryReceiptsDues)
{
    // An earning and an absence, both subject: 900.00 with dues of 9.00.
    addMember(1, 5);
    int r = addReceipt(1, 9);
    addLine(r, 1, 1000);
    // The absence is stored as a deduction and lowers the subject amount: 1000 - 100 = 900.
    addLine(r, 40, 0, 100);
    // A statistic line, a line not subject and a code-23 line add nothing; an empty flag counts.
    addMember(2, 5);
    r = addReceipt(2, 5);
    addLine(r, 1, 500);
    addLine(r, 60, 50);
    addLine(r, 61, 70);
    // Of this receipt's lines just 500 and 30 count, giving 530. Each amount left out is
    // different, so a wrong sum points to the line that slipped in.
    addLine(r, 62, 30);
    addLine(r, 80, 0, 20);
    // Another union, no union: no row. Dues 0: dropped whatever the incidence.
    addMember(3, 6);
    addLine(addReceipt(3, 7), 1, 700);
    addMember(4, 0);
    addLine(addReceipt(4, 7), 1, 700);
    addMember(5, 5);
    // Despite 800 of subject earnings this member gets no row, because the dues are zero.
    addLine(addReceipt(5, 0), 1, 800);
    // Two receipts in the month: both incidences and both dues.
    addMember(6, 5);
    addLine(addReceipt(6, 10, 15), 1, 1000);
    // One row is expected for the member, not one per receipt: 1000 + 500 = 1500 and 10 + 5 = 15.
    addLine(addReceipt(6, 5, 31), 1, 500);
    // An open receipt, a liberal professional's, another month's, another establishment's.
    addMember(7, 5);
    // Member 7 is in the right union, and each of these four receipts breaks a single condition:
    // closed, type, month or establishment. If any one condition were dropped from the run, a row
    // for 7 would appear.
    addLine(addReceipt(7, 3, 28, "N"), 1, 100);
    addLine(addReceipt(7, 3, 29, "S", "L"), 1, 100);
    addLine(addReceipt(7, 3, 30, "S", "E", 4), 1, 100);
    addLine(addReceipt(7, 3, 31, "S", "E", kOpenMonth, 2), 1, 100);

    const UnionMapRun result = run();
    ASSERT_TRUE(result.complete()) << result.problem.toStdString();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("1|Funcionário 1|Escriturário|900.00|9.00|5"),
                                   QStringLiteral("2|Funcionário 2|Escriturário|530.00|5.00|5"),
                                   QStringLiteral("6|Funcionário 6|Escriturário|1500.00|15.00|5")}));
    // The run also returns its rows, and their number must agree with what was stored.
    EXPECT_EQ(result.rows.size(), 3u);
}

// A colleague processing a member's receipt again while the map reads changes none of its rows.
TEST_F(UnionMap, AReceiptProcessedAgainWhileTheMapReadsKeepsItsLines)
{
    addMember(1, 5);
    const int r = addReceipt(1, 9);
    addLine(r, 1, 1000);
    addLine(r, 40, 0, 100);
    // The colleague's change is tied to the reading of RECIBODET and moves the receipt to the
    // number r + 100. If the run read the receipts first and then looked for lines under the new
    // state, the old number would no longer find any.
    zz::test::ColleagueWrite colleague(inst, QStringLiteral("FROM RECIBODET"),
                                       [r](zz::Database &other) { zz::test::renumberReceipt(other, r, r + 100); });
    const UnionMapRun result = run();
    ASSERT_TRUE(result.complete()) << result.problem.toStdString();
    // Proves that the interference really took place; without it the row check could pass on an
    // undisturbed run.
    EXPECT_TRUE(colleague.done());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|Funcionário 1|Escriturário|900.00|9.00|5")});
}

TEST_F(UnionMap, AMonthWithoutMembersLeavesNoRows)
{
    // The only member belongs to union 6 while the run asks for 5. Finding nobody is a complete
    // run with no rows, not a problem.
    addMember(3, 6);
    addLine(addReceipt(3, 7), 1, 700);
    ASSERT_TRUE(run().complete());
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(UnionMap, AMissingEmployeeCategoryOrTransactionWritesNothing)
{
    struct Case
    {
        const char *name;
        std::function<void()> setUp;
        const char *message;
    };
    // The setUp functions are only stored here and run later in the loop, after the tables have
    // been emptied. Each adds one faulty receipt: for employee 9, who is not registered, with
    // category 3, or with transaction 99.
    const std::vector<Case> cases = {
        {"employee", [this] { addLine(addReceipt(9, 5), 1, 100); }, "Funcionário Inexistente 9"},
        {"category",
         [this] {
             addMember(7, 5, 3);
             addLine(addReceipt(7, 5), 1, 100);
         },
         "Categoria Inexistente do Funcionário : 7"},
        {"transaction",
         [this] {
             addMember(8, 5);
             addLine(addReceipt(8, 5), 99, 100);
         },
         "Transacção Inexistente 99"},
    };
    for (const Case &c : cases) {
        // Clears what the previous case left, since its faulty receipt would stop the good run
        // below. Receipt numbers go on counting, so they stay unique across the cases.
        company->exec(QStringLiteral("DELETE FROM RECIBODET"));
        company->exec(QStringLiteral("DELETE FROM RECIBOMAS"));
        company->exec(QStringLiteral("DELETE FROM FUNC"));
        // The user's rows of an earlier run.
        addMember(1, 5);
        addLine(addReceipt(1, 9), 1, 1000);
        ASSERT_TRUE(run().complete()) << c.name;
        const QStringList before = rows();
        // SINDICATODET is not emptied between cases, so a count of 1 on the second and third pass
        // also shows that a good run replaces the user's rows and does not add to them.
        ASSERT_EQ(before.size(), 1) << c.name;
        c.setUp();
        const UnionMapRun result = run();
        EXPECT_EQ(result.problem, QString::fromUtf8(c.message)) << c.name;
        EXPECT_TRUE(result.rows.empty()) << c.name;
        // Member 1's receipt is still valid during the failing run, yet the stored rows must stay
        // as they were: a run writes its whole result or nothing.
        EXPECT_EQ(rows(), before) << c.name;
    }
}

TEST_F(UnionMap, EachUsersRowsAreTheirOwn)
{
    addMember(1, 5);
    addLine(addReceipt(1, 9), 1, 1000);
    addMember(2, 6);
    addLine(addReceipt(2, 4), 1, 400);
    ASSERT_TRUE(run(5, QStringLiteral("ANA")).complete());
    ASSERT_TRUE(run(6, QStringLiteral("RUI")).complete());
    // Read after RUI's run, so it shows that the second user's run left ANA's rows in place.
    EXPECT_EQ(rows(QStringLiteral("ANA")), QStringList{QStringLiteral("1|Funcionário 1|Escriturário|1000.00|9.00|5")});
    EXPECT_EQ(rows(QStringLiteral("RUI")), QStringList{QStringLiteral("2|Funcionário 2|Escriturário|400.00|4.00|6")});
    // The layout picks the rows by the user in its context, so RUI's member must not be printed
    // for ANA.
    const PageModel ana = UnionMapReport::layout(*company, context(QStringLiteral("ANA")));
    EXPECT_TRUE(ana.pages.front().findText(QStringLiteral("Funcionário 1")));
    EXPECT_FALSE(ana.pages.front().findText(QStringLiteral("Funcionário 2")));
}

TEST_F(UnionMap, AnOlderTableGetsTheUserKey)
{
    company->exec(QStringLiteral("DROP TABLE SINDICATODET"));
    // This form of the table has no UTIL column, which the run needs to tell one user's rows from
    // another's.
    company->exec(
        QStringLiteral("CREATE TABLE SINDICATODET (ESTABEL int not null, SINDICATO int not null, FUNCNRO int, "
                       "FUNCNOME varchar(40), CATEGORIA varchar(30), VALINCID float, VALOR float)"));
    company->exec(QStringLiteral("INSERT INTO SINDICATODET (ESTABEL, SINDICATO, FUNCNRO, VALOR) VALUES (1, 5, 99, 1)"));
    addMember(1, 5);
    addLine(addReceipt(1, 9), 1, 1000);
    ASSERT_TRUE(run().complete());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("1|Funcionário 1|Escriturário|1000.00|9.00|5")});
    // Counts the rows of all users, so it shows that the old row for employee 99, which had no
    // user, is gone and not merely hidden by the filter in rows.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM SINDICATODET")), 1);
}

TEST_F(UnionMap, ReportShowsTheMonthTheUnionEachMemberAndTheTotals)
{
    addMember(1, 5, 1, QStringLiteral("A-77"));
    int r = addReceipt(1, 9.5);
    addLine(r, 1, 1000);
    addLine(r, 40, 0, 100);
    addMember(7, 5);
    addLine(addReceipt(7, 2.25), 1, 225.10);
    ASSERT_TRUE(run().complete());
    // Employee 7 leaves the register before the map is printed.
    company->exec(QStringLiteral("DELETE FROM FUNC WHERE CODIGO = 7"));

    const PageModel m = UnionMapReport::layout(*company, context());
    ASSERT_EQ(m.pageCount(), 1);
    const Page &p = m.pages.front();
    // A non-empty result lists the texts that run into each other, and it is printed on failure to
    // show which columns collide.
    EXPECT_TRUE(zz::test::textsRunningTogether(p).isEmpty())
        << zz::test::textsRunningTogether(p).join('|').toStdString();
    EXPECT_TRUE(p.findText(QStringLiteral("Mapa do Sindicato")));
    EXPECT_TRUE(p.findText(QStringLiteral("Referente ao Mês : Março/2024")));
    EXPECT_TRUE(p.findText(QStringLiteral("Sindicato : Sindicato do Comércio")));
    EXPECT_EQ(
        lineOf(p, QStringLiteral("Func. Nº")),
        (QStringList{QStringLiteral("Func. Nº"), QStringLiteral("Nome do Funcionário"), QStringLiteral("Cód.Sindicato"),
                     QStringLiteral("Categoria"), QStringLiteral("Valor Sujeito"), QStringLiteral("Valor Desconto")}));
    EXPECT_EQ(lineOf(p, QStringLiteral("Funcionário 1")),
              (QStringList{QStringLiteral("1"), QStringLiteral("Funcionário 1"), QStringLiteral("A-77"),
                           QStringLiteral("Escriturário"), QStringLiteral("900,00"), QStringLiteral("9,50")}));
    // Five texts instead of six: the member number is blank because the employee is gone, and
    // lineOf leaves blanks out. The stored name and category are still printed.
    EXPECT_EQ(lineOf(p, QStringLiteral("Funcionário 7")),
              (QStringList{QStringLiteral("7"), QStringLiteral("Funcionário 7"), QStringLiteral("Escriturário"),
                           QStringLiteral("225,10"), QStringLiteral("2,25")}));
    // The missing employee is reported once, and the report is still produced.
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Funcionário Inexistente, C/ o Nº : 7")});
    // The totals include the member who left: 900.00 + 225.10 = 1125.10 and 9.50 + 2.25 = 11.75.
    EXPECT_EQ(lineOf(p, QStringLiteral("Total ...")),
              (QStringList{QStringLiteral("Total ..."), QStringLiteral("1.125,10"), QStringLiteral("11,75")}));
    for (const char *footer : {"Empresa : ", "Empresa Exemplo", "Página :", "Rodapé"})
        EXPECT_TRUE(p.findText(QString::fromUtf8(footer))) << footer;
}

TEST_F(UnionMap, ReportWithoutMembersShowsHeadersAndZeroTotals)
{
    // No run comes first, so the user has no stored rows; the layout must still give one full page
    // and not an empty model.
    const PageModel m = UnionMapReport::layout(*company, context());
    ASSERT_EQ(m.pageCount(), 1);
    const Page &p = m.pages.front();
    EXPECT_TRUE(zz::test::textsRunningTogether(p).isEmpty())
        << zz::test::textsRunningTogether(p).join('|').toStdString();
    EXPECT_TRUE(p.findText(QStringLiteral("Nome do Funcionário")));
    EXPECT_EQ(lineOf(p, QStringLiteral("Total ...")),
              (QStringList{QStringLiteral("Total ..."), QStringLiteral("0,00"), QStringLiteral("0,00")}));
}

namespace {

// Adds what the window reads from its surroundings to the map fixture: the working year and date,
// the current user and the print right. All of it is set before a test builds its window. The user
// is ANA, the default of rows, so tests can check what the window's run stored.
class UnionMapWindowTest : public UnionMap
{
protected:
    void SetUp() override
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = kYear;
        s.DataProc = QDateTime(kDate, QTime(0, 0));
        s.UtilActual = QStringLiteral("ANA");
        grant(true);
    }
    // The rights lookup is global, so it is taken away again after each test.
    void TearDown() override { zz::setSessionRightsLookup({}); }
    static void grant(bool print)
    {
        // Answers for this chapter and program alone; returning false for others keeps the grant
        // from covering any other window.
        zz::setSessionRightsLookup([print](const QString &, const QString &chapter, const QString &program,
                                           const QString &, zz::RightsFlags *row) {
            if (chapter != QLatin1String("Mapas Legais") || program != QLatin1String("Mapa do Sindicato"))
                return false;
            row->insert(QStringLiteral("IMPRIMIR"), print ? QStringLiteral("S") : QStringLiteral("N"));
            return true;
        });
    }
};

} // namespace

TEST_F(UnionMapWindowTest, FieldChecksRefuseWhatIsNotThere)
{
    UnionMapWindow w(*company);
    w.show();
    QApplication::processEvents();
    // A new window already proposes the working month and establishment 1 with their names, and
    // does so without showing a message.
    EXPECT_EQ(w.controls().month->value(), kOpenMonth);
    EXPECT_EQ(w.controls().monthName->text(), QStringLiteral("Março"));
    EXPECT_EQ(w.controls().establishment->text(), QStringLiteral("1"));
    EXPECT_EQ(w.controls().establishmentName->text(), QStringLiteral("Sede"));
    EXPECT_TRUE(w.controls().preview->isVisible());
    EXPECT_TRUE(messages.shown.isEmpty());

    // A null message marks a value that must be accepted; name is what the label must show after
    // the check, whether it passed or not.
    struct Case
    {
        QLineEdit *field;
        const char *text;
        const char *message;
        QLabel *label;
        const char *name;
    };
    // The order matters because a refused value can leave the earlier name standing. "5a" follows
    // "5", so the union's name stays, and an empty establishment keeps "Sede" from the start. A
    // well-formed code that doesn't exist, such as 99, clears the name instead.
    for (const Case &c :
         {Case{w.controls().unionCode, "", "Código de Sindicato Invalido !!!", w.controls().unionName, ""},
          Case{w.controls().unionCode, "999", "Código de Sindicato Inexistente !!!", w.controls().unionName, ""},
          Case{w.controls().unionCode, "5", nullptr, w.controls().unionName, "Sindicato do Comércio"},
          Case{w.controls().unionCode, "5a", "'5a' não é um número válido", w.controls().unionName,
               "Sindicato do Comércio"},
          Case{w.controls().establishment, "", "Estabelecimento Inválido !!!", w.controls().establishmentName, "Sede"},
          Case{w.controls().establishment, "99", "Estabelecimento Inexistente !!!", w.controls().establishmentName, ""},
          Case{w.controls().establishment, "1", nullptr, w.controls().establishmentName, "Sede"},
          Case{w.controls().establishment, "1x", "'1x' não é um número válido", w.controls().establishmentName,
               "Sede"}}) {
        messages.shown.clear();
        c.field->setText(QString::fromUtf8(c.text));
        // Calls the check that belongs to the field under test, so both fields can share one table
        // of cases.
        const bool ok = c.field == w.controls().unionCode ? w.checkUnion() : w.checkEstablishment();
        EXPECT_EQ(ok, c.message == nullptr) << c.text;
        EXPECT_EQ(messages.shown, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << c.text;
        EXPECT_EQ(c.label->text(), QString::fromUtf8(c.name)) << c.text;
    }
    messages.shown.clear();
    // The spin box has to accept 13 for this to work, since a maximum of 12 would silently turn it
    // into 12. The message comes from the change of value itself, before checkMonth is called.
    w.controls().month->setValue(13);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Mês Inválido")});
    EXPECT_FALSE(w.checkMonth());
    w.controls().month->setValue(4);
    EXPECT_EQ(w.controls().monthName->text(), QStringLiteral("Abril"));
}

TEST_F(UnionMapWindowTest, EstablishmentFieldIsBoundedAndItsLookUpNamesTheChoice)
{
    company->exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (3, 'Filial')"));
    UnionMapWindow w(*company);
    w.show();
    QApplication::processEvents();
    QLineEdit *field = w.controls().establishment;
    EXPECT_EQ(field->objectName(), QStringLiteral("Edit_Estabel"));
    EXPECT_EQ(field->maxLength(), 10);
    // The clerk goes month, establishment, union.
    QList<QWidget *> chain;
    // The focus chain is a ring, so the walk ends when it comes back to the window.
    for (QWidget *x = w.nextInFocusChain(); x != &w; x = x->nextInFocusChain())
        chain << x;
    EXPECT_LT(chain.indexOf(w.controls().month), chain.indexOf(field));
    EXPECT_LT(chain.indexOf(field), chain.indexOf(w.controls().unionCode));

    // Insert lists the establishments; the one chosen is checked and named.
    auto *poll = new QTimer(&w);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<zz::LookupDialog *>(top);
            if (!d || !d->isVisible())
                continue;
            // Stopped before the dialog is accepted, so that a later tick can't act on it again.
            poll->stop();
            // Looks for code 3 in the first column instead of assuming a row number, so the choice
            // doesn't depend on the order of the list.
            for (int r = 0; r < d->grid()->rowCount(); ++r)
                if (d->grid()->item(r, 0)->text() == QLatin1String("3"))
                    d->grid()->setCurrentCell(r, 0);
            d->accept();
        }
    });
    // Must be started before the action is triggered, or nothing would be there to answer the
    // dialog.
    poll->start();
    const QList<QAction *> actions = field->actions();
    const auto insert = std::find_if(actions.begin(), actions.end(),
                                     [](QAction *a) { return a->shortcut() == QKeySequence(Qt::Key_Insert); });
    // Asserted because the iterator is dereferenced next, which is not allowed at the end of the
    // list.
    ASSERT_NE(insert, actions.end());
    (*insert)->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("3"));
    EXPECT_EQ(w.controls().establishmentName->text(), QStringLiteral("Filial"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
}

TEST_F(UnionMapWindowTest, RunPreviewsTheMapOrStopsOnAnError)
{
    addMember(1, 5);
    addLine(addReceipt(1, 9), 1, 1000);
    std::vector<PageModel> previews;
    UnionMapWindow w(*company);
    // Keeps a copy of each page model, so the test can count the previews and inspect them after
    // previewMap has returned.
    w.setPreview([&previews](const PageModel &m) { previews.push_back(m); });
    w.show();
    QApplication::processEvents();

    // No union chosen: the run does not start.
    w.previewMap();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Código de Sindicato Invalido !!!")});
    EXPECT_TRUE(previews.empty());

    messages.shown.clear();
    w.controls().unionCode->setText(QStringLiteral("5"));
    w.previewMap();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_TRUE(previews.back().pages.front().findText(QStringLiteral("Sindicato : Sindicato do Comércio")));
    EXPECT_TRUE(previews.back().pages.front().findText(QStringLiteral("Funcionário 1")));
    // After a finished run the status text is empty and the progress bar hidden, so nothing of the
    // run stays on the screen.
    EXPECT_TRUE(w.controls().status->text().isEmpty());
    EXPECT_FALSE(w.controls().gauge->isVisible());

    // A member without a category: the message, no preview, the earlier rows kept.
    addMember(7, 5, 3);
    // Category 3 is not among the fixture's categories, so the next run fails although member 1 is
    // still in order.
    addLine(addReceipt(7, 5), 1, 100);
    w.previewMap();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Categoria Inexistente do Funcionário : 7")});
    // Still the one preview of the good run, as the failed run must not show a page from the older
    // rows.
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(UnionMapWindowTest, WithoutThePrintRightOnlyTerminarShows)
{
    grant(false);
    UnionMapWindow w(*company);
    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(w.controls().preview->isVisible());
    EXPECT_TRUE(w.controls().close->isVisible());
}

TEST(UnionMapDemo, TheDemoHasTwoUnionsWithTheirMembers)
{
    // This test builds its own installation with the demo data instead of using the small company
    // of the fixture.
    zz::test::Installation inst(true, QStringLiteral("PC-TESTE"), true);
    auto standard = inst.standard();
    auto company = inst.company();
    EXPECT_EQ(standard->scalar(QStringLiteral("SELECT count(*) FROM SINDICATOS WHERE CODIGO IN (1, 2)")).toInt(), 2);
    // The office workers' union at the head office, the industry's at the Porto factory.
    EXPECT_EQ(company
                  ->scalar(QStringLiteral("SELECT count(*) FROM FUNC WHERE ESTABEL = 1 AND SINDICATO = 1 "
                                          "AND CODSINDICATO IS NOT NULL"))
                  .toInt(),
              4);
    EXPECT_EQ(company
                  ->scalar(QStringLiteral("SELECT count(*) FROM FUNC WHERE ESTABEL = 2 AND SINDICATO = 2 "
                                          "AND CODSINDICATO IS NOT NULL"))
                  .toInt(),
              5);
}

TEST(UnionMapCommand, TheUnionSurtaxAndInsuranceMapsAreOnTheMenu)
{
    // The registry is one instance for the whole program, so what is registered here would remain
    // visible to later tests.
    zz::CommandRegistry &registry = zz::CommandRegistry::instance();
    registerCommands();
    EXPECT_TRUE(registry.has(QStringLiteral("MAPLEG007")));
    EXPECT_TRUE(registry.has(QStringLiteral("MAPLEG008")));
    EXPECT_TRUE(registry.has(QStringLiteral("MAPLEG003")));
    // Takes the commands out again. MAPLEG001 is removed as well, although this test doesn't check
    // for it.
    registry.remove(QStringLiteral("MAPLEG001"));
    registry.remove(QStringLiteral("MAPLEG003"));
    registry.remove(QStringLiteral("MAPLEG007"));
    registry.remove(QStringLiteral("MAPLEG008"));
}
