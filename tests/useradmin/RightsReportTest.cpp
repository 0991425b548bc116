/*
 * Lays out the access-rights report from seeded rows and compares its printed texts, then drives
 * the report's selection window by keyboard and catches the previews it opens. Both tests start
 * from the same seeding helper, so expected page counts and texts follow from those few rows. The
 * layout test calls the layout function directly; the window test goes through the user check
 * first. In the window test, recorded messages and captured previews accumulate from step to step,
 * so each step relies on what the earlier ones left or cleared, and the deletion of all rights has
 * to come last.
 */
#include "useradmin/ui/reports/RightsReport.h"
#include "platform/report/Preview.h"
#include "shell/ui/LookupDialog.h"
#include "tests/useradmin/UserAdminFixture.h"
#include "useradmin/core/UserRules.h"
#include "useradmin/ui/RightsReportWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace zz::useradmin;
using useradmintest::Company;
using useradmintest::whenShown;

namespace {

// Day, month, minute and second are single digits, so the footer text "05/03/2026 14:07:09" also
// proves the zero padding.
const QDateTime kPrinted(QDate(2026, 3, 5), QTime(14, 7, 9));

// DEMO may open every program; ANA "Codigos Postais" and "Sectores" but not "Bancos"
// (whose other rights are all allowed); BIA nothing; ANA's rows of company 2 are not
// company 1's.
void rightsOfAnaAndBia(Company &c)
{
    c.addUser(QStringLiteral("ANA"), QStringLiteral("SEGREDO"), QStringLiteral("N"));
    c.addUser(QStringLiteral("BIA"), QStringLiteral("SEGREDO"), QStringLiteral("N"));
    // Gives ANA a name that differs from her code, so that the window's name label can be told
    // apart from the typed user.
    c.payroll->exec(QStringLiteral("UPDATE UTILIZADORES SET NOM = 'Ana Silva' WHERE NRO = 'ANA'"));
    // Each character of `flags` fills one column, so four are needed: "SNSN" gives ACEDER S,
    // INSERIR N, ELIMINAR S, IMPRIMIR N. The chapter is fixed to Tabelas.
    const auto row = [&](const char *util, const char *program, const char *flags, int empNro = 1) {
        // flags: ACEDER, INSERIR, ELIMINAR, IMPRIMIR
        const QString f = QString::fromLatin1(flags);
        c.payroll->exec(QStringLiteral("INSERT INTO APLICACAODET (APLICACAO, CAPITULO, PROGRAMA, EMPNRO, UTIL, ACEDER, "
                                       "INSERIR, ELIMINAR, IMPRIMIR) VALUES (?, 'Tabelas', ?, ?, ?, ?, ?, ?, ?)"),
                        {zz::kAplicacao, QString::fromLatin1(program), empNro, QString::fromLatin1(util), f.mid(0, 1),
                         f.mid(1, 1), f.mid(2, 1), f.mid(3, 1)});
    };
    // Sectores goes in before Codigos Postais, while the page is expected to list them the other
    // way round: insertion order must not decide the print order.
    row("ANA", "Sectores", "SNSN");
    row("ANA", "Codigos Postais", "SSNS");
    row("ANA", "Bancos", "NSSS");
    row("ANA", "Turnos", "SSSS", 2);
    row("BIA", "Bancos", "NSSS");
}

// Drops the empty texts, so a cell left blank on purpose, such as a chapter not repeated, leaves
// no gap and neighbours in the list are neighbours among the printed texts.
QStringList filled(const zz::report::Page &page)
{
    QStringList out;
    for (const QString &t : page.textsInOrder())
        if (!t.isEmpty())
            out << t;
    return out;
}

} // namespace

TEST(RightsReport, OnePagePerUserWithTheProgramsEachMayOpen)
{
    Company c;
    rightsOfAnaAndBia(c);
    const zz::report::PageModel all =
        layoutRightsReport(*c.payroll, 1, zz::kAplicacao, QString(), QStringLiteral("Empresa Um"), kPrinted);
    EXPECT_EQ(all.title, QStringLiteral("Acessos por Utilizador"));
    // ANA, then DEMO from a new page (her 61 programs take two); BIA is absent.
    ASSERT_EQ(all.pageCount(), 3);
    QStringList users;
    for (const zz::report::Page &p : all.pages) {
        const QStringList t = filled(p);
        // The user's code is the text right after this label. A page that continues a user has no
        // label and yields an empty string, which is why the third entry expected below is empty.
        const qsizetype at = t.indexOf(QStringLiteral("Utilizador : "));
        users << (at < 0 ? QString() : t.at(at + 1));
    }
    EXPECT_EQ(users, (QStringList{QStringLiteral("ANA"), QStringLiteral("DEMO"), QString()}));
    EXPECT_FALSE(all.allTexts().contains(QStringLiteral("BIA")));

    const QStringList ana = filled(all.pages[0]);
    // Order matters here: headings, user, rows, then footer. The second program starts directly
    // with its name because application and chapter are not repeated. ACEDER is not printed; it
    // only selects rows, so "SSNS" appears as S, N, S.
    const QStringList expected{QStringLiteral("Acesso de Utilizadores por Aplicação"),
                               QStringLiteral("Aplicação "),
                               QStringLiteral("Capítulo"),
                               QStringLiteral("Programa"),
                               QStringLiteral("Ins."),
                               QStringLiteral("Elim."),
                               QStringLiteral("Imp."),
                               QStringLiteral("Utilizador : "),
                               QStringLiteral("ANA"),
                               QStringLiteral("LUMARVIA"),
                               QStringLiteral("Tabelas"),
                               QStringLiteral("Codigos Postais"),
                               QStringLiteral("S"),
                               QStringLiteral("N"),
                               QStringLiteral("S"),
                               QStringLiteral("Sectores"),
                               QStringLiteral("N"),
                               QStringLiteral("S"),
                               QStringLiteral("N"),
                               QStringLiteral("Empresa : "),
                               QStringLiteral("Empresa Um"),
                               QStringLiteral("Data :"),
                               QStringLiteral("05/03/2026 14:07:09"),
                               QStringLiteral("Página :"),
                               QStringLiteral("1")};
    EXPECT_EQ(ana, expected);

    // DEMO: each chapter once, at its first program; the application on the first line only.
    QStringList demo = filled(all.pages[1]) + filled(all.pages[2]);
    EXPECT_EQ(demo.count(QStringLiteral("LUMARVIA")), 1);
    EXPECT_EQ(demo.count(QStringLiteral("Tabelas")), 1);
    EXPECT_EQ(demo.count(QStringLiteral("Relatorios")), 1);
    EXPECT_LT(demo.indexOf(QStringLiteral("Relatorios")), demo.indexOf(QStringLiteral("Tabelas")));
    EXPECT_EQ(demo.indexOf(QStringLiteral("Tabelas")) + 1, demo.indexOf(QStringLiteral("Bancos")));

    // One user; the same twice over.
    const auto anaOnly = [&] {
        // Both runs pass the same print time, since a differing footer would make equal reports
        // compare unequal. A wrong page count returns an empty list instead of indexing a page
        // that may not exist.
        const zz::report::PageModel one = layoutRightsReport(*c.payroll, 1, zz::kAplicacao, QStringLiteral("ANA"),
                                                             QStringLiteral("Empresa Um"), kPrinted);
        EXPECT_EQ(one.pageCount(), 1);
        return one.pageCount() == 1 ? filled(one.pages[0]) : QStringList();
    };
    EXPECT_EQ(anaOnly(), ana);
    EXPECT_EQ(anaOnly(), anaOnly());
    // Nothing to print: no page at all.
    EXPECT_EQ(layoutRightsReport(*c.payroll, 1, zz::kAplicacao, QStringLiteral("BIA"), QString()).pageCount(), 0);
}

TEST(RightsReport, TheSelectionChecksTheUserAsTypedBeforeThePreview)
{
    Company c;
    rightsOfAnaAndBia(c);
    RightsReport report(*c.payroll, 1, zz::kAplicacao, QStringLiteral("Empresa Um"));
    RightsReportWindow form(*c.payroll, report);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Lumarvia"));
    form.show();
    // Key clicks and focus checks below depend on the window being active, so the test stops here
    // if it is not.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_TRUE(form.controls().user->hasFocus());

    QList<zz::report::PageModel> previews;
    // Has to be called before the action that opens the preview. The page model is copied into the
    // list, so it outlives the dialog, which is rejected at once.
    const auto capturePreview = [&] {
        whenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog &d) {
            if (auto *p = dynamic_cast<zz::report::PreviewDialog *>(&d))
                previews << p->model();
            d.reject();
        });
    };

    // An unknown code: the message, the focus back, nothing previewed.
    QTest::keyClicks(form.controls().user, QStringLiteral("rui"));
    QTest::keyClick(form.controls().user, Qt::Key_Tab);
    EXPECT_EQ(c.messages.shown, QStringList{kMsgUnknownUser});
    EXPECT_EQ(c.messages.beeps, 1);
    EXPECT_TRUE(form.controls().user->hasFocus());
    // Previewing checks the text again, hence a second message for the same unknown code.
    form.previewReport();
    EXPECT_EQ(c.messages.shown.size(), 2);
    EXPECT_TRUE(previews.isEmpty());

    // DEMO checked, then ANA typed and previewed by Alt+P without leaving the edit.
    form.controls().user->clear();
    QTest::keyClicks(form.controls().user, QStringLiteral("demo"));
    ASSERT_TRUE(form.checkUser());
    EXPECT_EQ(form.validatedUser(), QStringLiteral("DEMO"));
    // Removes the two messages about "rui", so the later emptiness check covers everything from
    // here on.
    c.messages.shown.clear();
    form.controls().user->setFocus();
    form.controls().user->clear();
    QTest::keyClicks(form.controls().user, QStringLiteral("ana"));
    capturePreview();
    QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
    // Waits with the event loop running, as the preview may come after the key click has returned.
    QTRY_COMPARE(previews.size(), 1);
    // DEMO was the last user checked, so ANA here proves that the preview checks the current text.
    // A stale DEMO would also have given two pages instead of one.
    EXPECT_EQ(form.validatedUser(), QStringLiteral("ANA"));
    EXPECT_EQ(form.controls().name->text(), QStringLiteral("Ana Silva"));
    EXPECT_EQ(previews[0].pageCount(), 1);
    EXPECT_TRUE(previews[0].allTexts().contains(QStringLiteral("Codigos Postais")));

    // Empty: every user, "Todos".
    form.controls().user->clear();
    capturePreview();
    form.previewReport();
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(form.controls().name->text(), QStringLiteral("Todos"));
    EXPECT_EQ(previews[1].pageCount(), 3);

    // BIA may open nothing: no preview, and the clerk is told why nothing came.
    EXPECT_TRUE(c.messages.shown.isEmpty()) << c.messages.shown.join(QLatin1Char('|')).toStdString();
    form.controls().user->setText(QStringLiteral("BIA"));
    form.previewReport();
    // Still the two earlier previews, ANA's and the one for every user.
    EXPECT_EQ(previews.size(), 2);
    EXPECT_EQ(c.messages.shown, QStringList{zz::useradmin::kMsgUserHasNoRights.arg(QStringLiteral("BIA"))});
    c.messages.shown.clear();

    // "&Procurar" (Insert) lists the users; the row the list ends on comes back checked.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.controls().user->setFocus();
    ASSERT_TRUE(form.controls().user->hasFocus());
    // Registered before the key press, because the text is compared right after the key click,
    // with no wait in between.
    whenShown<zz::LookupDialog>([](zz::LookupDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Localizar"));
        // ANA, BIA and DEMO: the list includes users who may open nothing.
        EXPECT_EQ(d.grid()->rowCount(), 3);
        d.locate(QStringLiteral("ANA"));
        d.accept();
    });
    QTest::keyClick(form.controls().user, Qt::Key_Insert);
    EXPECT_EQ(form.controls().user->text(), QStringLiteral("ANA"));
    EXPECT_EQ(form.validatedUser(), QStringLiteral("ANA"));

    // No one may open anything: said for every user.
    c.messages.shown.clear();
    // Takes away the rights of every user in both companies, DEMO's included, so no later step
    // could expect a page.
    c.payroll->exec(QStringLiteral("DELETE FROM APLICACAODET"));
    form.controls().user->clear();
    form.previewReport();
    EXPECT_EQ(previews.size(), 2);
    EXPECT_EQ(c.messages.shown, QStringList{zz::useradmin::kMsgNoUserHasRights});
    form.close();
}
