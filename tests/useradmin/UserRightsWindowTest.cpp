/*
 * Drives the rights window with clicks and the space key and compares what the payroll database
 * then holds. Selecting a user fills the missing rights rows, choosing a chapter loads its
 * programs into the grid, and toggled boxes stay pending until the user, the chapter or the window
 * is left. RightsForm does the clicking, while flagsOf and rowsOf read the stored rows past the
 * window's own copies. The first tests call the store functions without a window, one of them from
 * two connections at once. Refused writes go to an answer function set for the update error dialog
 * and cleared afterwards.
 */
#include "useradmin/ui/UserRightsWindow.h"
#include "data/Dataset.h"
#include "data/ui/DatasetModel.h"
#include "data/ui/UpdateErrorDialog.h"
#include "tests/support/ColleagueWrite.h"
#include "tests/useradmin/UserAdminFixture.h"
#include "useradmin/store/RightsStore.h"
#include "useradmin/store/UserStore.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace zz::useradmin;
using useradmintest::Company;

namespace {

const QString kApp = zz::kAplicacao;
// The number of rows a fill writes for a user who has none in a company. It is fixed here and not
// taken from the catalogue, so a program added there makes these checks fail until it is changed
// too.
const int kCatalogue = 61;

// ACEDER...SCANNER of one stored row as nine letters.
QString flagsOf(Company &c, const QString &util, const QString &program, int empNro = 1)
{
    // Column names cannot be bound as values, so they are joined into the text. The order of
    // rightsFlags() therefore decides which letter of the result belongs to which flag.
    QSqlQuery q =
        c.payroll->query(QStringLiteral("SELECT %1 FROM APLICACAODET WHERE UTIL = ? AND PROGRAMA = ? AND EMPNRO = ?")
                             .arg(rightsFlags().join(QStringLiteral(", "))),
                         {util, program, empNro});
    if (!q.next())
        return QStringLiteral("(none)");
    QString out;
    for (int i = 0; i < rightsFlags().size(); ++i)
        out += q.value(i).toString();
    return out;
}

int rowsOf(Company &c, const QString &util, int empNro = 1)
{
    return c.count(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL = ? AND EMPNRO = ?"), {util, empNro});
}

// The rights window of company 1, shown and active.
struct RightsForm
{
    explicit RightsForm(Company &c, int empNro = 1) : form(*c.payroll, empNro, kApp)
    {
        form.show();
        // Focus decides when ticks are written and which title is coloured, and a widget reports
        // the focus only while its window is active, so nothing may start before that.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Closing writes the ticks still pending, so leaving a RightsForm's scope can change the
    // database.
    ~RightsForm() { form.close(); }

    void clickRow(QTableView *grid, int row)
    {
        // visualRect() is in viewport coordinates, so the click goes to the viewport and not to
        // the table. Like a real click it moves the keyboard focus as well as the current row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 0)).center());
    }
    // Searches by value without moving the dataset, which locate() would do and so set off the
    // window's reaction. The record number found serves as the grid's row. With no match it
    // records a failure and gives row 0, so the caller goes on with the first row.
    int rowOf(zz::Dataset &ds, const char *field, const QString &value)
    {
        const int f = ds.fieldIndex(QString::fromLatin1(field));
        for (int r = 0; r < ds.recordCount(); ++r)
            if (ds.value(r, f).toString() == value)
                return r;
        ADD_FAILURE() << "no row " << value.toStdString();
        return 0;
    }
    void pickUser(const QString &nro) { clickRow(form.controls().users, rowOf(form.users(), "NRO", nro)); }
    void pickChapter(const QString &chapter)
    {
        clickRow(form.controls().chapters, rowOf(form.chapters(), "CAPITULO", chapter));
    }
    // Space on the program's box in the rights grid, as the operator toggles it.
    void toggle(const QString &program, const char *flag)
    {
        zz::DatasetModel &m = form.rightsModel();
        // The grid's columns need not follow the fields, so the flag's column is found through
        // fieldOfColumn(); -1 means it is not shown.
        int column = -1;
        for (int i = 0; i < m.columnCount(); ++i)
            if (form.rights().field(m.fieldOfColumn(i)).name == QLatin1String(flag))
                column = i;
        ASSERT_GE(column, 0) << flag;
        form.controls().rights->setFocus(Qt::OtherFocusReason);
        // Setting the index avoids a click, which could toggle the box by itself; space then flips
        // it once. The program must belong to the chapter shown, or rowOf() fails.
        form.controls().rights->setCurrentIndex(m.index(rowOf(form.rights(), "PROGRAMA", program), column));
        QTest::keyClick(form.controls().rights, Qt::Key_Space);
    }

    UserRightsWindow form;
};

} // namespace

TEST(UserRights, TheFillAddsDefaultRowsForMissingProgramsOnly)
{
    Company c;
    c.addUser(QStringLiteral("ANA"), QStringLiteral("SEGREDO"), QStringLiteral("N"));
    c.addUser(QStringLiteral("BIA"), QStringLiteral("SEGREDO"), QStringLiteral("S"));
    // In the stored order: ACEDER INSERIR ALTERAR ELIMINAR IMPORTAR IMPRIMIR ARQUIVAR MAIL SCANNER.
    const QString ordinary = QStringLiteral("SSNNNSNNN"), supervisor(9, QLatin1Char('S'));
    for (const auto &[user, flags] : {std::pair{"ANA", ordinary}, std::pair{"BIA", supervisor}}) {
        const QString u = QString::fromLatin1(user);
        EXPECT_EQ(fillMissingRights(*c.payroll, kApp, 1, u), kCatalogue) << user;
        // Joining the nine flags into one string checks whole rows in one comparison: for ANA, 61
        // rows have to read SSNNNSNNN.
        EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL = ? AND %1 = ?")
                              .arg(rightsFlags().join(QStringLiteral(" || "))),
                          {u, flags}),
                  kCatalogue)
            << user;
        EXPECT_EQ(fillMissingRights(*c.payroll, kApp, 1, u), 0) << user;
    }
    // DEMO's rows are left as they are; another company's rows are its own.
    c.payroll->exec(QStringLiteral("UPDATE APLICACAODET SET MAIL = 'N' WHERE UTIL = 'DEMO' AND PROGRAMA = 'Bancos'"));
    EXPECT_EQ(fillMissingRights(*c.payroll, kApp, 1, QStringLiteral("DEMO")), 0);
    // MAIL is the eighth flag, so the N set by hand must still be the eighth letter; a fill that
    // rewrote existing rows would bring back S.
    EXPECT_EQ(flagsOf(c, QStringLiteral("DEMO"), QStringLiteral("Bancos")), QStringLiteral("SSSSSSSNS"));
    EXPECT_EQ(fillMissingRights(*c.payroll, kApp, 2, QStringLiteral("ANA")), kCatalogue);

    // ANA made supervisor keeps her rows; a program added to the catalogue later gets the
    // supervisor's row.
    c.payroll->exec(QStringLiteral("UPDATE APLICACAODET SET MAIL = 'S' WHERE UTIL = 'ANA' AND PROGRAMA = 'Bancos'"));
    c.payroll->exec(QStringLiteral("UPDATE UTILIZADORES SET SUPUTIL = 'S' WHERE NRO = 'ANA'"));
    c.payroll->exec(
        QStringLiteral("INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES (?, 'Tabelas', 'Novo')"),
        {kApp});
    c.payroll->exec(QStringLiteral(
        "INSERT INTO APLICACAOMST (APLICACAO, CAPITULO, PROGRAMA) VALUES ('OUTRA', 'Tabelas', 'Alheio')"));
    // Of the two programs added, Novo belongs to kApp and Alheio to OUTRA, so one row is due. ANA
    // is now a supervisor, which gives Novo nine S, while Bancos keeps her ordinary flags with the
    // MAIL set by hand.
    EXPECT_EQ(fillMissingRights(*c.payroll, kApp, 1, QStringLiteral("ANA")), 1);
    EXPECT_EQ(flagsOf(c, QStringLiteral("ANA"), QStringLiteral("Novo")), supervisor);
    EXPECT_EQ(flagsOf(c, QStringLiteral("ANA"), QStringLiteral("Bancos")), QStringLiteral("SSNNNSNSN"));
    EXPECT_EQ(flagsOf(c, QStringLiteral("ANA"), QStringLiteral("Alheio")), QStringLiteral("(none)"));
    EXPECT_EQ(rowsOf(c, QStringLiteral("ANA")), kCatalogue + 1);
}

// The user's delete and the fill of his rights, each put inside the other on a second connection:
// a fill that held him first commits and its rows go with him; one that comes after the delete
// took him is refused in words. No rights row outlives him and the two never deadlock.
TEST(UserRights, AFillBesideTheUsersDeleteGoesWithHimOrIsRefused)
{
    Company c;
    auto colleague = c.inst.company();
    const QString ana = QStringLiteral("ANA");
    c.addUser(ana, QStringLiteral("SEGREDO"), QStringLiteral("N"));
    {
        // When c.payroll reaches its insert of rights, the colleague's delete is started on the
        // other connection. It has to wait for the fill to commit, so the fill still reports 61
        // rows and the delete then takes them along.
        zz::test::WriteInBetween del(*colleague, *c.payroll, QStringLiteral("INSERT INTO APLICACAODET"),
                                     [&](zz::Database &o) { EXPECT_EQ(deleteUser(o, ana), DeleteResult::Deleted); });
        EXPECT_EQ(fillMissingRights(*c.payroll, kApp, 1, ana), kCatalogue);
        EXPECT_TRUE(del.started());
        EXPECT_EQ(del.refusal(), QString());
    }
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM UTILIZADORES WHERE NRO = 'ANA'")), 0);
    EXPECT_EQ(rowsOf(c, ana), 0);

    c.addUser(ana, QStringLiteral("SEGREDO"), QStringLiteral("N"), false);
    c.addRight(ana, QStringLiteral("Tabelas"), QStringLiteral("Bancos"), QStringLiteral("S"));
    {
        // Now the roles are swapped: the fill starts when the delete reaches the rights rows. By
        // then the delete holds the user, so the fill finds ANA gone and is refused with a message
        // and without writing.
        zz::test::WriteInBetween fill(*c.payroll, *colleague, QStringLiteral("DELETE FROM APLICACAODET WHERE UTIL"),
                                      [&](zz::Database &o) { fillMissingRights(o, kApp, 1, ana); });
        EXPECT_EQ(deleteUser(*colleague, ana), DeleteResult::Deleted);
        EXPECT_TRUE(fill.started());
        EXPECT_TRUE(fill.refusedAsGone()) << fill.refusal().toStdString();
        EXPECT_EQ(fill.refusal(), QStringLiteral("O utilizador ANA já não existe: foi eliminado ou renumerado por "
                                                 "outro utilizador. Nada foi gravado."));
    }
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM UTILIZADORES WHERE NRO = 'ANA'")), 0);
    EXPECT_EQ(rowsOf(c, ana), 0);
}

TEST(RightsForm, SelectingAUserFillsItAndTheTicksAreWrittenBeforeTheGridChanges)
{
    // Two of these move the focus by a click, two move the dataset while the focus stays in the
    // grid, and one destroys the window, so a write tied to losing the focus alone would miss
    // some.
    enum class Leave { ClickChapter, ChapterMoved, ClickUser, UserMoved, Close };
    const std::pair<Leave, const char *> cases[] = {
        {Leave::ClickChapter, "a click on another chapter"},
        {Leave::ChapterMoved, "another chapter while the grid keeps the focus"},
        {Leave::ClickUser, "a click on another user"},
        {Leave::UserMoved, "another user while the grid keeps the focus"},
        {Leave::Close, "closing the window"},
    };
    for (const auto &[leave, what] : cases) {
        SCOPED_TRACE(what);
        Company c;
        c.addUser(QStringLiteral("ANA"), QStringLiteral("SEGREDO"), QStringLiteral("N"));
        // The names put ANA before DEMO in the list, so opening the window selects and fills her
        // without a click.
        c.payroll->exec(QStringLiteral("UPDATE UTILIZADORES SET NOM = 'Ana' WHERE NRO = 'ANA'"));
        c.payroll->exec(QStringLiteral("UPDATE UTILIZADORES SET NOM = 'Demonstração' WHERE NRO = 'DEMO'"));
        // Held by pointer so that the Close case can destroy the window before the stored flags
        // are read.
        auto f = std::make_unique<RightsForm>(c);
        // Users by name, without their password hashes; the first is selected and filled.
        ASSERT_EQ(f->form.users().recordCount(), 2);
        EXPECT_EQ(f->form.users().fieldIndex(QStringLiteral("PASSWOR")), -1);
        EXPECT_EQ(f->form.currentUser(), QStringLiteral("ANA"));
        EXPECT_TRUE(f->form.controls().users->hasFocus());
        EXPECT_EQ(rowsOf(c, QStringLiteral("ANA")), kCatalogue);
        EXPECT_EQ(f->form.currentChapter(), f->form.chapters().value(0, 1).toString());

        f->pickChapter(QStringLiteral("Tabelas"));
        ASSERT_EQ(f->form.currentChapter(), QStringLiteral("Tabelas"));
        ASSERT_EQ(f->form.rights().recordCount(), 20);
        EXPECT_EQ(f->form.rightsModel().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Programa"));
        // This changes the table behind the grid's back. Going to DEMO and back makes the window
        // read Sectores again, so the ticks start from SSSNNSSSN.
        c.payroll->exec(QStringLiteral("UPDATE APLICACAODET SET ALTERAR = 'S', ARQUIVAR = 'S', MAIL = 'S' "
                                       "WHERE UTIL = 'ANA' AND PROGRAMA = 'Sectores'"));
        f->pickUser(QStringLiteral("DEMO"));
        f->pickUser(QStringLiteral("ANA"));
        f->pickChapter(QStringLiteral("Tabelas"));
        f->toggle(QStringLiteral("Codigos Postais"), "ACEDER");
        f->toggle(QStringLiteral("Codigos Postais"), "INSERIR");
        f->toggle(QStringLiteral("Sectores"), "ACEDER");
        f->toggle(QStringLiteral("Sectores"), "IMPORTAR");
        ASSERT_TRUE(f->form.controls().rights->hasFocus());
        EXPECT_EQ(flagsOf(c, QStringLiteral("ANA"), QStringLiteral("Codigos Postais")), QStringLiteral("SSNNNSNNN"))
            << "nothing written while the grid has the focus";

        switch (leave) {
        case Leave::ClickChapter:
            f->pickChapter(QStringLiteral("Funcionarios"));
            break;
        case Leave::ChapterMoved:
            // locate() moves the chapter without a click, so the focus stays in the grid and the
            // change of chapter itself has to trigger the write.
            f->form.chapters().locate(QStringLiteral("CAPITULO"), QStringLiteral("Funcionarios"));
            EXPECT_TRUE(f->form.controls().rights->hasFocus());
            EXPECT_EQ(f->form.currentChapter(), QStringLiteral("Funcionarios"));
            break;
        case Leave::ClickUser:
            f->pickUser(QStringLiteral("DEMO"));
            break;
        case Leave::UserMoved:
            f->form.users().locate(QStringLiteral("NRO"), QStringLiteral("DEMO"));
            EXPECT_EQ(f->form.currentUser(), QStringLiteral("DEMO"));
            break;
        case Leave::Close:
            f.reset();
            break;
        }
        EXPECT_EQ(flagsOf(c, QStringLiteral("ANA"), QStringLiteral("Codigos Postais")), QStringLiteral("NNNNNSNNN"));
        // From SSSNNSSSN, ACEDER goes to N and IMPORTAR, the fifth letter, to S; the three flags
        // set in the table survive.
        EXPECT_EQ(flagsOf(c, QStringLiteral("ANA"), QStringLiteral("Sectores")), QStringLiteral("NSSNSSSSN"));
        // An ordinary default row has ACEDER S and IMPORTAR N, so only the two toggled programs
        // can match; a third would mean a row nobody touched was written.
        EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL = 'ANA' AND EMPNRO = 1 AND "
                                         "(ACEDER = 'N' OR IMPORTAR = 'S')")),
                  2);
        EXPECT_TRUE(c.messages.shown.isEmpty()) << c.messages.shown.join(QLatin1Char('|')).toStdString();
    }
}

TEST(RightsForm, RowsAreTheChosenCompanysAndTitlesShowTheFocus)
{
    Company c;
    c.addUser(QStringLiteral("ANA"), QStringLiteral("SEGREDO"), QStringLiteral("N"));
    RightsForm f(c, 2);
    f.pickUser(QStringLiteral("ANA"));
    f.pickChapter(QStringLiteral("Tabelas"));
    f.toggle(QStringLiteral("Bancos"), "SCANNER");
    // The grid with the focus has its titles in the focus colour, the other in the window colour;
    // picking a chapter swaps them and also writes the SCANNER tick.
    EXPECT_TRUE(f.form.controls().rights->horizontalHeader()->styleSheet().contains(zz::focusColour().name()));
    EXPECT_TRUE(f.form.controls().chapters->horizontalHeader()->styleSheet().contains(zz::windowColour().name()));
    f.pickChapter(QStringLiteral("Log"));
    EXPECT_TRUE(f.form.controls().chapters->horizontalHeader()->styleSheet().contains(zz::focusColour().name()));
    EXPECT_TRUE(f.form.controls().rights->horizontalHeader()->styleSheet().contains(zz::windowColour().name()));
    EXPECT_EQ(rowsOf(c, QStringLiteral("ANA"), 2), kCatalogue);
    EXPECT_EQ(rowsOf(c, QStringLiteral("ANA"), 1), 0);
    EXPECT_EQ(flagsOf(c, QStringLiteral("ANA"), QStringLiteral("Bancos"), 2), QStringLiteral("SSNNNSNNS"));
}

TEST(RightsForm, ARefusedRowGoesToTheUpdateErrorDialog)
{
    struct Case
    {
        const char *button;
        QString postais; // flags of "Codigos Postais" after the chapter change
    };
    // Ignore passes over the refused row and keeps the other one's write, so ACEDER of Codigos
    // Postais becomes N. Abort leaves neither row written, so it stays S.
    const Case cases[] = {{"IgnoreButton", QStringLiteral("NSNNNSNNN")}, {"AbortButton", QStringLiteral("SSNNNSNNN")}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.button);
        Company c;
        c.addUser(QStringLiteral("ANA"), QStringLiteral("SEGREDO"), QStringLiteral("N"));
        if (c.payroll->dialect().isSQLite()) {
            c.payroll->exec(
                QStringLiteral("CREATE TRIGGER REFUSE_SECTORES BEFORE UPDATE ON APLICACAODET "
                               "WHEN NEW.PROGRAMA = 'Sectores' BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
        } else {
            // In PostgreSQL a row trigger before the update must return NEW; a null return would
            // silently skip the other rows' updates.
            c.payroll->exec(
                QStringLiteral("CREATE OR REPLACE FUNCTION refuse_sectores() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$ BEGIN IF NEW.PROGRAMA = 'Sectores' THEN RAISE EXCEPTION 'recusado'; END IF; "
                               "RETURN NEW; END $$"));
            c.payroll->exec(QStringLiteral("CREATE TRIGGER refuse_sectores BEFORE UPDATE ON APLICACAODET FOR EACH ROW "
                                           "EXECUTE FUNCTION refuse_sectores()"));
        }
        int shown = 0;
        QString refused;
        // The function answers in place of an operator. It refers to locals of this loop, so it is
        // cleared below before they go out of scope.
        zz::setUpdateErrorAnswer([&](zz::UpdateErrorDialog &d) {
            ++shown;
            refused = d.controls().errorText->text();
            auto *b = d.findChild<QPushButton *>(QString::fromLatin1(k.button));
            b->click();
            return d.answer();
        });
        RightsForm f(c);
        // No user is picked: ANA is the one selected on opening, and her rows are checked below.
        f.pickChapter(QStringLiteral("Tabelas"));
        f.toggle(QStringLiteral("Codigos Postais"), "ACEDER");
        f.toggle(QStringLiteral("Sectores"), "ACEDER");
        f.form.chapters().locate(QStringLiteral("CAPITULO"), QStringLiteral("Funcionarios"));
        zz::setUpdateErrorAnswer({});
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(refused.contains(QStringLiteral("recusado"))) << refused.toStdString();
        EXPECT_EQ(flagsOf(c, QStringLiteral("ANA"), QStringLiteral("Codigos Postais")), k.postais);
        EXPECT_EQ(flagsOf(c, QStringLiteral("ANA"), QStringLiteral("Sectores")), QStringLiteral("SSNNNSNNN"));
        // The window goes on with the chapter asked for; nothing is left to write.
        EXPECT_EQ(f.form.currentChapter(), QStringLiteral("Funcionarios"));
        // Even after Abort the refused ticks are dropped, so neither the next move nor closing the
        // window tries them again.
        EXPECT_FALSE(f.form.rights().updatesPending());
    }
}

// A colleague deletes user ANA (the program's own delete, on his connection) after the clerk's window
// read its list: the clerk's click on ANA writes no rights row for her, names her and reads the list
// again. Ticks of ANA pending when she went are refused by the grid's write, not done.
TEST(RightsForm, AUserAColleagueDeletedGetsNoRowsAndLeavesTheList)
{
    enum class Colleague { None, DeletesBeforeTheClick, DeletesWhileTicksArePending };
    const std::pair<Colleague, const char *> cases[] = {
        {Colleague::None, "no colleague: ANA's rights are filled"},
        {Colleague::DeletesBeforeTheClick, "the colleague deletes ANA before the click on her"},
        {Colleague::DeletesWhileTicksArePending, "the colleague deletes ANA while her ticks are pending"},
    };
    const QString gone = QStringLiteral("O utilizador ANA já não existe: foi eliminado ou renumerado por outro "
                                        "utilizador. Nada foi gravado.");
    for (const auto &[colleague, what] : cases) {
        SCOPED_TRACE(what);
        Company c;
        c.addUser(QStringLiteral("ANA"), QStringLiteral("SEGREDO"), QStringLiteral("N"));
        // DEMO first in the list, so that only the click fills ANA.
        c.payroll->exec(QStringLiteral("UPDATE UTILIZADORES SET NOM = 'Administração' WHERE NRO = 'DEMO'"));
        c.payroll->exec(QStringLiteral("UPDATE UTILIZADORES SET NOM = 'Ana' WHERE NRO = 'ANA'"));
        QStringList refused;
        zz::setUpdateErrorAnswer([&](zz::UpdateErrorDialog &d) {
            refused << d.controls().errorText->text();
            d.controls().abort->click();
            return d.answer();
        });
        // Reads the window's dataset and not the table, so a deleted user still appears until the
        // window reads its list again.
        const auto listed = [](RightsForm &f) {
            QStringList out;
            for (int r = 0; r < f.form.users().recordCount(); ++r)
                out << f.form.users().value(r, f.form.users().fieldIndex(QStringLiteral("NRO"))).toString();
            return out;
        };
        const auto colleagueDeletesAna = [&c] {
            auto own = c.inst.company();
            ASSERT_EQ(deleteUser(*own, QStringLiteral("ANA")), DeleteResult::Deleted);
        };
        RightsForm f(c);
        ASSERT_EQ(f.form.currentUser(), QStringLiteral("DEMO"));
        ASSERT_EQ(rowsOf(c, QStringLiteral("ANA")), 0);

        switch (colleague) {
        case Colleague::None:
            f.pickUser(QStringLiteral("ANA"));
            EXPECT_EQ(rowsOf(c, QStringLiteral("ANA")), kCatalogue);
            EXPECT_EQ(f.form.currentUser(), QStringLiteral("ANA"));
            EXPECT_EQ(listed(f), (QStringList{QStringLiteral("DEMO"), QStringLiteral("ANA")}));
            EXPECT_TRUE(c.messages.shown.isEmpty()) << c.messages.shown.join(QLatin1Char('|')).toStdString();
            break;
        case Colleague::DeletesBeforeTheClick:
            colleagueDeletesAna();
            f.pickUser(QStringLiteral("ANA"));
            break;
        case Colleague::DeletesWhileTicksArePending:
            f.pickUser(QStringLiteral("ANA"));
            f.pickChapter(QStringLiteral("Tabelas"));
            f.toggle(QStringLiteral("Bancos"), "ACEDER");
            colleagueDeletesAna();
            // Leaving ANA writes the Bancos tick, whose row went with her. The update touches 0
            // rows, which counts as an error and not as success, and Abort in the dialog drops it.
            f.pickUser(QStringLiteral("DEMO"));
            ASSERT_EQ(refused.size(), 1);
            EXPECT_TRUE(refused[0].contains(QStringLiteral("afectou 0 registos"))) << refused[0].toStdString();
            EXPECT_EQ(rowsOf(c, QStringLiteral("ANA")), 0);
            EXPECT_TRUE(c.messages.shown.isEmpty()) << c.messages.shown.join(QLatin1Char('|')).toStdString();
            // The list still shows her until the window finds her gone.
            f.pickUser(QStringLiteral("ANA"));
            break;
        }
        zz::setUpdateErrorAnswer({});
        if (colleague == Colleague::None)
            continue;
        EXPECT_EQ(rowsOf(c, QStringLiteral("ANA")), 0);
        EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM APLICACAODET WHERE UTIL NOT IN "
                                         "(SELECT NRO FROM UTILIZADORES)")),
                  0);
        // Exactly one message: the click on ANA reports her gone once, and moving on to DEMO adds
        // none.
        EXPECT_EQ(c.messages.shown, QStringList{gone});
        EXPECT_EQ(listed(f), QStringList{QStringLiteral("DEMO")});
        EXPECT_EQ(f.form.currentUser(), QStringLiteral("DEMO"));
        EXPECT_EQ(f.form.rights().recordCount() > 0, true) << "DEMO's rights are shown in her place";
    }
}
