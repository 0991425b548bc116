// The employee listings: what each member selects and prints (asserted on the page model),
// the base-salary rule, the cost-centre groups, the export mode, the identification sheet's
// coded fields and look-ups, the training list, and the selection window's checks and rights.
#include "employees/jobs/Listings.h"
#include "employees/store/ListingsStore.h"
#include "employees/ui/EmployeeListingWindow.h"
#include "employees/ui/reports/EmployeeListingReports.h"
#include "platform/report/PageModel.h"
#include "tests/support/ChapterSession.h"
#include "tests/support/ColleagueWrite.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <cmath>

using namespace zz;
using namespace zz::employees;
using report::Page;
using report::PageModel;
using report::TextItem;

namespace {

// A fixed print time handed over by print(), so the pages laid out through it do not change with
// the clock.
const QDateTime kPrinted(QDate(2024, 3, 7), QTime(10, 0));

// Every test gets a new fixture, and its constructor puts the same four employees back. Carla is
// active in centre "10"; Bruno is inactive with an empty text as centre; Alice is active in
// establishment 2 with a null centre and category 99; Duarte is dismissed, in centre "10". The row
// counts, orders and totals expected below follow from these rows, so a change to the seed has to
// be carried through the tests.
class Listings : public ::testing::Test
{
protected:
    // Must stay declared before db: members are initialised in declaration order, and db is bound
    // to what s.db() returns.
    test::ChapterSession s{QStringLiteral("Funcionarios")};
    Database &db = s.db();

    Listings()
    {
        // Both access and printing are granted for the four program names.
        // WithoutPrintRightNoPreviewButTheGridStillLists overrides or removes entries under these
        // same keys, so the spelling has to match there.
        for (const char *p : {"Consulta de Movimentos Automaticos", "Listagem de Funcionarios (Completa)",
                              "Listagem de Funcionarios P/Categoria", "Listagem de Funcionarios P/ C.Custo"})
            s.rights[QString::fromLatin1(p)] = RightsFlags{{QStringLiteral("ACEDER"), QStringLiteral("S")},
                                                           {QStringLiteral("IMPRIMIR"), QStringLiteral("S")}};
        // Categories and transactions are in the standard database, not in the company's db, so
        // they need their own connection here.
        Database &std = *DTDATABASE().SALSTANDARD;
        // Code 99 is deleted but not inserted again: Alice carries it, and her sheet must cope
        // with a category that has no row.
        std.exec(QStringLiteral("DELETE FROM CATEGORIAS WHERE CODIGO IN (1, 2, 99)"));
        std.exec(
            QStringLiteral("INSERT INTO CATEGORIAS (CODIGO, DESIGNACAO) VALUES (1, 'Escriturário'), (2, 'Técnico')"));
        // 909 is removed and not put back, so Carla's fixed row with that number has no
        // transaction behind it. 901 and 902 share the group VB, which makes both base salary; 905
        // belongs to PR and stays out of it.
        std.exec(QStringLiteral("DELETE FROM TRANS WHERE CODIGO IN (901, 902, 905, 909)"));
        std.exec(QStringLiteral(
            "INSERT INTO TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, AGRUPATRANS) VALUES "
            "(901, 'Vencimento Base', 'Venc.Base', 'A', 'VB'), (902, 'Venc. Base 2', 'Venc.2', 'A', 'VB'), "
            "(905, 'Prémio', 'Prémio', 'A', 'PR')"));
        // With exactly establishments 1 and 2 in the table, the first and last are known. The
        // default range of the movements listing is read from them.
        db.exec(QStringLiteral("DELETE FROM ESTABEL"));
        db.exec(QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (1, 'Sede'), (2, 'Filial')"));
        // Centre "10" is the one centre of 2024, the year that rows() passes on.
        db.exec(QStringLiteral("DELETE FROM CCUSTO WHERE ANO = '2024'"));
        db.exec(QStringLiteral(
            "INSERT INTO CCUSTO (ANO, CODIGO, DESIGN, TIPO) VALUES ('2024', '10', 'Administração', 'L')"));
        // The year's row is added only when it is missing, so the UPDATE that follows has a row to
        // work on in either case.
        if (s.count(QStringLiteral("SELECT count(*) FROM PARGER WHERE ANO = '2024' AND REGISTO = 1")) == 0)
            db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO) VALUES ('2024', 1)"));
        db.exec(QStringLiteral("UPDATE PARGER SET PATHFOTO = ? WHERE ANO = '2024'"),
                {QStringLiteral("C:\\Velquarisen\\Fotos")});
        // Both tables are emptied first because the tests compare whole lists and exact counts.
        db.exec(QStringLiteral("DELETE FROM FUNC"));
        db.exec(QStringLiteral("DELETE FROM FUNCFIXAS"));
        // The employee numbers 1 to 4 are not repeated in establishment 2, so a test can update
        // one person by CODIGO alone. Number 3 being in establishment 2 also tells an order by
        // number from one by establishment: the latter would put Alice after Duarte.
        employee(1, 1, "Carla", "S", 1, "10");
        employee(1, 2, "Bruno", "N", 2, "");
        employee(2, 3, "Alice", "S", 99, nullptr);
        employee(1, 4, "Duarte", "D", 1, "10");
        fixed(1, 1, 901, 1000);
        fixed(1, 1, 902, 200);
        fixed(1, 1, 909, 500); // a transaction missing from TRANS
        // Written out here because fixed() takes no dates. The period, 2019 to the start of 2020,
        // is over long before 2024, yet the movements listing must still print the row. The dates
        // go through the dialect, so they are stored in the form this database uses.
        db.exec(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, VALOR, DATINI, DATFIM) "
                               "VALUES (1, 1, 905, 'Prémio', 'A', 50, ?, ?)"),
                {db.dialect().toDb(QDateTime(QDate(2019, 1, 1), QTime())),
                 db.dialect().toDb(QDateTime(QDate(2020, 1, 1), QTime()))});
        fixed(1, 2, 901, 800);
        fixed(1, 4, 901, 900);
    }

    // Inserts one employee. ACTIVIDADE is 'S' for everybody, so what tells active, inactive and
    // dismissed apart is ACTUAL alone. A null ccusto is stored as SQL NULL and "" as an empty
    // text; the cost-centre test needs both forms. The bound values follow the column list, where
    // the category comes before actual, unlike the order of the parameters.
    void employee(int est, int cod, const char *nome, const char *actual, int categoria, const char *ccusto)
    {
        db.exec(
            QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, ACTIVIDADE, CATEGORIA, ACTUAL, CCUSTO) "
                           "VALUES (?, ?, ?, 'E', 'S', ?, ?, ?)"),
            {est, cod, QString::fromUtf8(nome), categoria, QString::fromLatin1(actual),
             ccusto ? QVariant(QString::fromLatin1(ccusto)) : QVariant()});
    }
    // Inserts one undated fixed row of type 'A'. Its text is "Trs 901" and the like, different
    // from the "Venc.Base" in TRANS, so a page showing "Trs 901" took the description from the
    // employee's own row.
    void fixed(int est, int cod, int trs, double valor)
    {
        db.exec(
            QStringLiteral(
                "INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, DESCRED, TIPO, VALOR) VALUES (?, ?, ?, ?, 'A', ?)"),
            {est, cod, trs, QStringLiteral("Trs %1").arg(trs), valor});
    }
    // Reads a listing directly, without a window, for the year 2024 and with the photo folder that
    // the constructor also stores in PARGER.
    ListingRows rows(ListingKind kind, const ListingSelection &sel)
    {
        return readListingRows(db, kind, sel, QStringLiteral("2024"), QStringLiteral("C:\\Velquarisen\\Fotos"));
    }
    ListingRows rows(ListingKind kind) { return rows(kind, defaultListingSelection(db, kind)); }
    // Lays out rows that were already read, so a test can check the selection and the printed page
    // from the same data. Messages raised by the layout are collected when a list is given; with
    // the default null nobody looks at them.
    static PageModel print(const ListingRows &r, bool exporting = false, QStringList *messages = nullptr)
    {
        ListingPrint p;
        p.companyName = QStringLiteral("Empresa Teste");
        p.footerText = QStringLiteral("Rodapé");
        p.exporting = exporting;
        p.printedAt = kPrinted;
        p.messages = messages;
        return layoutListing(r, p);
    }
    // The names keep the order of the rows, so comparing with a list checks the selection and the
    // sorting together.
    static QStringList names(const ListingRows &r)
    {
        QStringList out;
        for (int i = 0; i < r.employees.rowCount(); ++i)
            out << report::Row(&r.employees, i).text(QStringLiteral("NOME"));
        return out;
    }
    // The text printed just right of a caption on the same line ("" when none is there).
    static QString beside(const Page &page, const QString &caption)
    {
        const TextItem *c = page.findText(caption);
        // The bracketed markers keep a missing caption or field apart from a field printed empty.
        // A test expecting QString() therefore also proves that the caption is there and that an
        // empty item was printed next to it.
        if (!c)
            return QStringLiteral("<no caption>");
        // Two items count as neighbours when their tops agree and the left edge of one meets the
        // right edge of the other, both within 0.01. The tolerance absorbs rounding in the
        // coordinates; a gap wider than that ends in "<nothing>".
        for (const TextItem &t : page.texts)
            if (std::abs(t.rect().top() - c->rect().top()) < 0.01
                && std::abs(t.rect().left() - c->rect().right()) < 0.01)
                return t.text;
        return QStringLiteral("<nothing>");
    }
};

// Checks the defaults twice: first as returned by defaultListingSelection, then as shown by a
// window just opened for each kind.
TEST_F(Listings, DefaultSelectionOfEachMember)
{
    const ListingSelection m = defaultListingSelection(db, ListingKind::Movements);
    EXPECT_EQ(m.estabel1, 1);
    EXPECT_EQ(m.estabel2, 2); // the first and last establishment
    EXPECT_EQ(m.codigo1, 1);
    EXPECT_EQ(m.codigo2, 999999999);
    for (ListingKind k : {ListingKind::Category, ListingKind::CostCentre, ListingKind::Complete}) {
        const ListingSelection d = defaultListingSelection(db, k);
        EXPECT_EQ(d.estabel1, 1);
        EXPECT_EQ(d.estabel2, 999999);
        EXPECT_EQ(d.codigo2, 999999);
        EXPECT_EQ(d.situation, QStringLiteral("S"));
        EXPECT_FALSE(d.byName);
        // The empty text sorts before every other code, so the default range also takes in
        // employees who have no cost centre.
        EXPECT_EQ(d.ccusto1, QString());
        EXPECT_EQ(d.ccusto2, QStringLiteral("ZZZZZZZZZZ"));
        EXPECT_EQ(d.list, CompleteList::Identification);
    }

    // The windows open on those values, "Só os Activos", numeric order and "Identificação".
    for (ListingKind k :
         {ListingKind::Movements, ListingKind::Complete, ListingKind::Category, ListingKind::CostCentre}) {
        // The order used throughout is construct, runFormShow, then runFormActivate; the controls
        // and the browse are examined after both have run.
        EmployeeListingWindow f(k, db);
        f.runFormShow();
        f.runFormActivate();
        EXPECT_EQ(f.controls().establishmentFrom->text(), QString::number(defaultListingSelection(db, k).estabel1));
        EXPECT_EQ(f.controls().employeeTo->text(), QString::number(defaultListingSelection(db, k).codigo2));
        EXPECT_TRUE(f.controls().byNumber->isChecked());
        EXPECT_FALSE(f.controls().exportToFile->isChecked());
        // A control that a kind does not have is a null pointer. The comparison pins down which
        // kinds have it, and the if that follows keeps the others from dereferencing null.
        EXPECT_EQ(f.controls().onlyActive != nullptr, k != ListingKind::Movements);
        if (f.controls().onlyActive) {
            EXPECT_TRUE(f.controls().onlyActive->isChecked());
        }
        EXPECT_EQ(f.controls().identification != nullptr, k == ListingKind::Complete);
        if (f.controls().identification) {
            EXPECT_TRUE(f.controls().identification->isChecked());
        }
        EXPECT_EQ(f.controls().costCentreTo != nullptr, k == ListingKind::CostCentre);
        if (f.controls().costCentreTo) {
            EXPECT_EQ(f.controls().costCentreTo->text(), QStringLiteral("ZZZZZZZZZZ"));
        }
        // The browse holds the report's own rows.
        EXPECT_EQ(f.controls().employeeGrid->model()->rowCount(), f.rows().employees.rowCount());
        // At the window's size the name takes the free width, not the last column.
        f.show();
        // Column widths settle when the window is really shown and its pending events have been
        // handled, so they can be compared only after this.
        QApplication::processEvents();
        const QAbstractItemModel *grid = f.controls().employeeGrid->model();
        // The name column is looked up by its title, so the check does not depend on where each
        // kind places it. The assertion after the loop stops the test if no title matched, before
        // -1 is used as a column.
        int name = -1;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->headerData(c, Qt::Horizontal).toString().startsWith(QLatin1String("Nome")))
                name = c;
        ASSERT_GE(name, 0);
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (c != name) {
                EXPECT_GT(f.controls().employeeGrid->columnWidth(name), f.controls().employeeGrid->columnWidth(c))
                    << grid->headerData(c, Qt::Horizontal).toString().toStdString();
            }
        }
        f.hide();
    }
}

TEST_F(Listings, AutomaticMovementsListActiveAndInactiveWithEveryFixedRow)
{
    const ListingRows r = rows(ListingKind::Movements);
    EXPECT_EQ(names(r), (QStringList{"Carla", "Bruno", "Alice"})); // never the dismissed one
    const PageModel pm = print(r);
    ASSERT_EQ(pm.pageCount(), 1);
    const QStringList texts = pm.pages[0].textsInOrder();
    EXPECT_TRUE(texts.contains(QStringLiteral("Movimentos automáticos por funcionário")));
    // Every fixed row of Carla whatever its dates, the missing transaction's too.
    for (const char *t : {"Trs 901", "Trs 902", "Prémio", "Trs 909"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    // Carla alone has category 1 among the listed employees, so a second occurrence would mean
    // that her category is repeated, for instance with each of her four fixed rows.
    EXPECT_EQ(texts.count(QStringLiteral("Escriturário")), 1);
    // Alice has none: her titles and one empty line under them.
    int alice = -1;
    // An employee without fixed rows still has one row in r.fixed, with a null TRSNRO. The loop
    // finds it by Alice's number 3, and the check inside fails if there is more than one.
    for (int i = 0; i < r.fixed.rowCount(); ++i)
        if (report::Row(&r.fixed, i).value(QStringLiteral("CODIGO")).toInt() == 3) {
            EXPECT_EQ(alice, -1);
            alice = i;
        }
    ASSERT_GE(alice, 0);
    EXPECT_TRUE(report::Row(&r.fixed, alice).value(QStringLiteral("TRSNRO")).isNull());
    // The column titles are printed once for each of the three employees, Alice included although
    // she has no movement.
    EXPECT_EQ(texts.count(QStringLiteral("Trs.Nº")), 3);
}

// Base salary is made of the fixed rows whose transaction belongs to group VB. Carla has two: 901
// with 1000 and 902 with 200. The amount shown is that of the last one, 200, while the total adds
// both to 1200.
TEST_F(Listings, BaseSalaryShowsTheLastVbRowAndTotalsEveryOne)
{
    const ListingRows r = rows(ListingKind::Category);
    EXPECT_EQ(names(r), (QStringList{"Carla", "Alice"}));
    const BaseSalary *carla = r.salaryOf(report::Row(&r.employees, 0));
    // Stops the test before the dereferences below when there is no entry, or when the entry has
    // no amount to show.
    ASSERT_TRUE(carla && carla->shown);
    // Amounts are held as whole multiples of Money::kUnit, so they can be compared exactly,
    // without a floating-point tolerance.
    EXPECT_EQ(*carla->shown, 200 * Money::kUnit);
    EXPECT_EQ(carla->total, 1200 * Money::kUnit); // 901 and 902; 909 is not in TRANS, 905 is a prize
    // Without a base salary there is no entry at all, so callers of salaryOf have to expect a null
    // pointer and not a zero amount.
    EXPECT_EQ(r.salaryOf(report::Row(&r.employees, 1)), nullptr);

    const PageModel pm = print(r);
    ASSERT_EQ(pm.pageCount(), 1);
    const QStringList texts = pm.pages[0].textsInOrder();
    EXPECT_TRUE(texts.contains(QStringLiteral("200,00")));
    // 1.000,00 is Carla's first VB row, which must not appear. The 1.200,00 checked next is the
    // listing's total: Alice, the other employee listed, adds nothing to it.
    EXPECT_FALSE(texts.contains(QStringLiteral("1.000,00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1.200,00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Só os Activos")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Ordenação numérica")));
    // A category 0 or missing prints nothing.
    EXPECT_EQ(texts.count(QStringLiteral("Escriturário")), 1);
}

// A colleague moving Carla to the other establishment with her fixed rows while the listing
// reads: she is listed with the salary of the state she was listed in.
TEST_F(Listings, AnEmployeeMovedWhileTheListingReadsKeepsHerSalary)
{
    // The write goes through its own Database and moves both the register row and the fixed rows
    // to establishment 2. A read that took Carla from the old state and her fixed rows from the
    // new one would look under establishment 1 and find no salary.
    test::ColleagueWrite colleague(s.inst, QStringLiteral("FROM FUNCFIXAS"), [](Database &other) {
        other.exec(QStringLiteral("UPDATE FUNC SET ESTABEL = 2 WHERE ESTABEL = 1 AND CODIGO = 1"));
        other.exec(QStringLiteral("UPDATE FUNCFIXAS SET ESTABEL = 2 WHERE ESTABEL = 1 AND CODIGO = 1"));
    });
    const ListingRows r = rows(ListingKind::Category);
    // Without this the test would also pass when the colleague's write never ran.
    EXPECT_TRUE(colleague.done());
    // value(0) gives an empty text for an empty list, so a listing without rows fails the
    // assertion and does not index out of range.
    ASSERT_EQ(names(r).value(0), QStringLiteral("Carla"));
    const BaseSalary *carla = r.salaryOf(report::Row(&r.employees, 0));
    ASSERT_TRUE(carla);
    EXPECT_EQ(carla->total, 1200 * Money::kUnit);
}

TEST_F(Listings, SituationAndOrderChooseTheEmployeesAndTheHeader)
{
    struct Case
    {
        QString situation;
        bool byName;
        QStringList names;
        QString caption;
    };
    // An empty situation means everybody, the dismissed included. The first case shows that
    // numeric order goes by employee number across establishments: Alice, number 3 in
    // establishment 2, comes before Duarte, number 4 in establishment 1. The default "S" is
    // checked by other tests.
    const Case cases[] = {
        {QString(), false, {"Carla", "Bruno", "Alice", "Duarte"}, QStringLiteral("Todos")},
        {QStringLiteral("D"), false, {"Duarte"}, QStringLiteral("Só os Demitidos")},
        {QStringLiteral("N"), false, {"Bruno"}, QStringLiteral("Só os Inactivos")},
        {QString(), true, {"Alice", "Bruno", "Carla", "Duarte"}, QStringLiteral("Todos")}, // across establishments
    };
    for (const Case &c : cases) {
        ListingSelection sel = defaultListingSelection(db, ListingKind::Category);
        sel.situation = c.situation;
        sel.byName = c.byName;
        const ListingRows r = rows(ListingKind::Category, sel);
        EXPECT_EQ(names(r), c.names) << c.caption.toStdString();
        const QStringList texts = print(r).allTexts();
        EXPECT_TRUE(texts.contains(c.caption));
        EXPECT_TRUE(
            texts.contains(c.byName ? QStringLiteral("Ordenação alfabética") : QStringLiteral("Ordenação numérica")));
        // The complete listing selects the same way.
        EXPECT_EQ(names(rows(ListingKind::Complete, sel)), c.names);
    }
}

// "Activo?" is the employee's activity in the working month, in the browse of each listing
// and on the category listing, though the register's own ACTIVIDADE is left empty.
TEST_F(Listings, ActiveColumnShowsTheMonthsActivity)
{
    // The register's activity is emptied, so the S, N, S, D expected below cannot come from that
    // column. They are the values employee() put in ACTUAL for Carla, Bruno, Alice and Duarte.
    db.exec(QStringLiteral("UPDATE FUNC SET ACTIVIDADE = NULL"));
    const QStringList activity{QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("D")};
    for (ListingKind k : {ListingKind::Complete, ListingKind::Category, ListingKind::CostCentre}) {
        EmployeeListingWindow f(k, db);
        f.runFormShow();
        f.runFormActivate();
        // Switches from active employees to everybody; otherwise Bruno and Duarte would be missing
        // from the map compared below.
        f.controls().all->click();
        const QAbstractItemModel *grid = f.controls().employeeGrid->model();
        // Both columns are found by their full titles, because the browse is checked for three
        // kinds and the columns need not be in the same place.
        int active = -1, name = -1;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QString title = grid->headerData(c, Qt::Horizontal).toString();
            if (title == QLatin1String("Activo?"))
                active = c;
            if (title == QStringLiteral("Nome do Funcionário"))
                name = c;
        }
        ASSERT_GE(active, 0);
        ASSERT_GE(name, 0);
        // Keyed by name, so this compares each person's value without asserting the order of the
        // rows.
        QHash<QString, QString> shown;
        for (int r = 0; r < grid->rowCount(); ++r)
            shown.insert(grid->index(r, name).data().toString(), grid->index(r, active).data().toString());
        EXPECT_EQ(shown, (QHash<QString, QString>{{QStringLiteral("Carla"), activity[0]},
                                                  {QStringLiteral("Bruno"), activity[1]},
                                                  {QStringLiteral("Alice"), activity[2]},
                                                  {QStringLiteral("Duarte"), activity[3]}}))
            << static_cast<int>(k);
    }

    ListingSelection sel = defaultListingSelection(db, ListingKind::Category);
    sel.situation.clear();
    const PageModel pm = print(rows(ListingKind::Category, sel));
    ASSERT_EQ(pm.pageCount(), 1);
    const Page &page = pm.pages[0];
    const TextItem *title = page.findText(QStringLiteral("Activo?"));
    ASSERT_TRUE(title);
    QStringList printed;
    for (const char *n : {"Carla", "Bruno", "Alice", "Duarte"}) {
        const TextItem *line = page.findText(QString::fromLatin1(n));
        ASSERT_TRUE(line) << n;
        // Keeps the last item on the employee's line that starts at or to the right of the title's
        // left edge. A further item printed on that line after the activity would replace it and
        // make the comparison fail.
        QString under;
        for (const TextItem &t : page.texts)
            if (std::abs(t.rect().top() - line->rect().top()) < 0.01 && t.rect().left() >= title->rect().left())
                under = t.text;
        printed << under;
    }
    EXPECT_EQ(printed, activity);
}

TEST_F(Listings, CostCentreGroupsWithCountsTotalsAndMissingCentre)
{
    ListingSelection sel = defaultListingSelection(db, ListingKind::CostCentre);
    // Clearing the situation brings in Bruno and Duarte, which gives both groups two employees.
    sel.situation.clear();
    const ListingRows r = rows(ListingKind::CostCentre, sel);
    // The empty centre (empty text or none) sorts first and forms one group.
    EXPECT_EQ(names(r), (QStringList{"Bruno", "Alice", "Carla", "Duarte"}));
    QStringList messages;
    const PageModel pm = print(r, false, &messages);
    ASSERT_EQ(pm.pageCount(), 1);
    // The empty centre raises a single message for the listing although two employees are in its
    // group. Centre "10" exists for 2024 and raises none.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("C.Custo Inexistente : 2")}));
    const QStringList t = pm.pages[0].textsInOrder();
    EXPECT_EQ(t.count(QStringLiteral("Centro de Custo : ")), 2);
    EXPECT_TRUE(t.contains(QStringLiteral("Administração")));
    EXPECT_EQ(t.count(QStringLiteral("Nº Func.")), 2); // titles under each header
    // One count under each of the two groups and one in the final summary.
    EXPECT_EQ(t.count(QStringLiteral("Nº de Funcionários : ")), 3);
    // Footers: 2 and 800,00; 2 and 2.100,00 (Carla 1.200 + Duarte 900); summary 4 and 2.900,00.
    const int f1 = t.indexOf(QStringLiteral("Nº de Funcionários : "));
    // Taking four texts from the caption on checks the count, the second caption and the total,
    // and also their order. The 800,00 is Bruno's alone, as Alice has no base salary.
    EXPECT_EQ(t.mid(f1, 4), (QStringList{"Nº de Funcionários : ", "2", "Total de Vencimentos : ", "800,00"}));
    // Searching from one past the previous hit reaches the next footer; starting at f1 itself
    // would find the same one again.
    const int f2 = t.indexOf(QStringLiteral("Nº de Funcionários : "), f1 + 1);
    EXPECT_EQ(t.mid(f2, 4), (QStringList{"Nº de Funcionários : ", "2", "Total de Vencimentos : ", "2.100,00"}));
    const int f3 = t.indexOf(QStringLiteral("Nº de Funcionários : "), f2 + 1);
    EXPECT_EQ(t.mid(f3, 4), (QStringList{"Nº de Funcionários : ", "4", "Total de Vencimentos : ", "2.900,00"}));

    // A narrower range compares by character codes: "1" .. "10" holds "10" only.
    sel.ccusto1 = QStringLiteral("1");
    // The situation is still cleared here, which is why the dismissed Duarte stays in the result.
    sel.ccusto2 = QStringLiteral("10");
    EXPECT_EQ(names(rows(ListingKind::CostCentre, sel)), (QStringList{"Carla", "Duarte"}));
}

TEST_F(Listings, EmptySelectionPrintsNothingButTheCostCentreSummary)
{
    for (ListingKind k :
         {ListingKind::Movements, ListingKind::Category, ListingKind::CostCentre, ListingKind::Complete}) {
        ListingSelection sel = defaultListingSelection(db, k);
        // The seeded employees are numbered 1 to 4, so the range 500 to 600 selects nobody.
        sel.codigo1 = 500;
        sel.codigo2 = 600;
        const PageModel pm = print(rows(k, sel));
        // The other three kinds give a document without pages, so there is no page to look at. The
        // cost-centre listing still prints one, with its header and a summary of 0 and 0,00.
        if (k != ListingKind::CostCentre) {
            EXPECT_EQ(pm.pageCount(), 0);
            continue;
        }
        ASSERT_EQ(pm.pageCount(), 1);
        const QStringList t = pm.pages[0].textsInOrder();
        EXPECT_TRUE(t.contains(QStringLiteral("Listagem de Funcionários P/ C.Custo")));
        const int f = t.indexOf(QStringLiteral("Nº de Funcionários : "));
        EXPECT_EQ(t.mid(f, 4), (QStringList{"Nº de Funcionários : ", "0", "Total de Vencimentos : ", "0,00"}));
    }
}

TEST_F(Listings, ExportingLeavesOutEachMembersFurniture)
{
    ListingSelection sel = defaultListingSelection(db, ListingKind::CostCentre);
    const QStringList cc = print(rows(ListingKind::CostCentre, sel), true).allTexts();
    EXPECT_FALSE(cc.contains(QStringLiteral("Listagem de Funcionários P/ C.Custo"))); // page header
    EXPECT_FALSE(cc.contains(QStringLiteral("Empresa : ")));                          // page footer
    EXPECT_FALSE(cc.contains(QStringLiteral("Nº Func.")));                            // titles under the headers
    EXPECT_TRUE(cc.contains(QStringLiteral("Centro de Custo : ")));
    // The default selection holds Alice, without a centre, and Carla, in "10". That makes two
    // group footers and the summary, all kept when exporting.
    EXPECT_EQ(cc.count(QStringLiteral("Nº de Funcionários : ")), 3); // footers and summary

    // The category listing loses its total as well when exporting, while the employees' own lines
    // stay.
    const QStringList cat = print(rows(ListingKind::Category), true).allTexts();
    EXPECT_TRUE(cat.contains(QStringLiteral("Carla")));
    for (const char *gone :
         {"Listagem de Funcionários P/ Categorias", "Nº Func.", "Total de Vencimentos : ", "Empresa : "})
        EXPECT_FALSE(cat.contains(QString::fromUtf8(gone))) << gone;
    const QStringList mov = print(rows(ListingKind::Movements), true).allTexts();
    for (const char *gone : {"Movimentos automáticos por funcionário", "Nome do Funcionário", "Empresa : "})
        EXPECT_FALSE(mov.contains(QString::fromUtf8(gone))) << gone;
    EXPECT_TRUE(mov.contains(QStringLiteral("Trs 901")));
    // Not exporting, the furniture is there.
    EXPECT_TRUE(print(rows(ListingKind::Category)).allTexts().contains(QStringLiteral("Empresa : ")));
}

TEST_F(Listings, IdentificationSheetSpellsCodesAndLooksUpEachEmployeeAfresh)
{
    // Carla gets codes that the sheet can spell out. Alice gets a null and codes without a text in
    // the UPDATE that follows. Her sheet is printed after Carla's, so a value not reset between
    // employees would show up on it.
    db.exec(
        QStringLiteral("UPDATE FUNC SET ESTADOCIVIL = 'C', TIPO_IDENT = 'C', FORMAPAG = 'T', NOMEFOTO = 'carla.png' "
                       "WHERE CODIGO = 1"));
    db.exec(
        QStringLiteral("UPDATE FUNC SET ESTADOCIVIL = NULL, TIPO_IDENT = 'X', FORMAPAG = 'Q', NOMEFOTO = 'nada.png' "
                       "WHERE CODIGO = 3"));
    // The first row of the plan carries the values expected on the sheet: 12, a date printed as
    // 15/12/2024 and a 6 printed as 6º. The second row, with DETAIL 2, holds a 3 that must not
    // appear.
    db.exec(QStringLiteral("INSERT INTO FUNCSUBSID (ESTABEL, CODIGO, DETAIL, P1_DUODECIM, P6_DATAPROC, P6_NATDUODECIM) "
                           "VALUES (1, 1, 1, 12, ?, 6)"),
            {db.dialect().toDb(QDateTime(QDate(2024, 12, 15), QTime()))});
    db.exec(QStringLiteral("INSERT INTO FUNCSUBSID (ESTABEL, CODIGO, DETAIL, P1_DUODECIM) VALUES (1, 1, 2, 3)"));
    // The photo path configured in db is found under the installation's root, so the picture is
    // saved in a Fotos folder there. Only carla.png is written; the nada.png named for Alice has
    // no file.
    QDir().mkpath(QDir(s.inst.root()).filePath(QStringLiteral("Fotos")));
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(QDir(s.inst.root()).filePath(QStringLiteral("Fotos/carla.png"))));

    const ListingRows r = rows(ListingKind::Complete);
    ASSERT_EQ(names(r), (QStringList{"Carla", "Alice"}));
    const PageModel pm = print(r);
    ASSERT_EQ(pm.pageCount(), 2); // one sheet each
    const Page &carla = pm.pages[0];
    const Page &alice = pm.pages[1];
    EXPECT_EQ(beside(carla, QStringLiteral("ESTADO CIVIL : ")), QStringLiteral("Casado"));
    // An empty result here means that the field was printed without text; a field left out
    // altogether would give "<nothing>".
    EXPECT_EQ(beside(alice, QStringLiteral("ESTADO CIVIL : ")), QString()); // nothing left from Carla
    EXPECT_EQ(beside(carla, QStringLiteral("FORMA PAGAM. : ")), QStringLiteral("Transferência"));
    EXPECT_EQ(beside(alice, QStringLiteral("FORMA PAGAM. : ")), QString());
    // The seed fills in neither of the fields behind these two captions, so these are the texts
    // printed for an employee on whom nothing was entered.
    EXPECT_EQ(beside(alice, QStringLiteral("SEXO : ")), QStringLiteral("Feminino"));
    EXPECT_EQ(beside(alice, QStringLiteral("REFORMADO ? ")), QStringLiteral("Não"));
    // The identity document's captions: "C" the citizen card's, anything else the identity card's.
    EXPECT_NE(carla.findText(QStringLiteral("CART.CIDADÃO Nº : ")), nullptr);
    EXPECT_NE(carla.findText(QStringLiteral("Dat.Valid.: ")), nullptr);
    EXPECT_NE(alice.findText(QStringLiteral("B.I. Nº : ")), nullptr);
    EXPECT_NE(alice.findText(QStringLiteral("Dat.Emis.: ")), nullptr);
    // A code missing from its table: the code, an empty designation, the sheet printed.
    const TextItem *cat = alice.findText(QStringLiteral("CATEGORIA : "));
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(beside(alice, QStringLiteral("CATEGORIA : ")), QStringLiteral("99"));
    // Gathers the items that start to the right of the caption but less than 95 from its left
    // edge, which takes the code and the designation and leaves out the caption itself. The empty
    // second entry shows that the designation was printed, though without text.
    QStringList catLine;
    for (const TextItem &t : alice.texts)
        if (std::abs(t.rect().top() - cat->rect().top()) < 0.01 && t.rect().left() > cat->rect().left()
            && t.rect().left() < cat->rect().left() + 95)
            catLine << t.text;
    EXPECT_EQ(catLine, (QStringList{"99", ""}));
    EXPECT_TRUE(carla.textsInOrder().contains(QStringLiteral("Escriturário")));
    // The photo only where its file exists.
    EXPECT_EQ(carla.images.size(), 1u);
    EXPECT_TRUE(alice.images.empty());
    // The plan's first row, its sixth instalments too.
    const QStringList ct = carla.textsInOrder();
    EXPECT_TRUE(ct.contains(QStringLiteral("15/12/2024")));
    EXPECT_TRUE(ct.contains(QStringLiteral("6º")));
    EXPECT_TRUE(ct.contains(QStringLiteral("12")));
    EXPECT_FALSE(ct.contains(QStringLiteral("3")));
    // Fixed transactions under the sheet, brackets for a negative percentage.
    EXPECT_TRUE(ct.contains(QStringLiteral("Trs 902")));
    // Called directly, as no row seeded here has a negative percentage. An empty variant gives an
    // empty text, not 0,00.
    EXPECT_EQ(bracketNumber(-1234.5), QStringLiteral("(1.234,50)"));
    EXPECT_EQ(bracketNumber(2.0), QStringLiteral("2,00"));
    EXPECT_EQ(bracketNumber(QVariant()), QString());
}

TEST_F(Listings, TrainingListHasAPagePerEmployeeWithActionsOnly)
{
    // Carla gets two actions and Alice one. Carla's sequence runs against the calendar, with
    // number 1 in May and number 2 in February, so an order by SEQUENCIAL would fail the check on
    // the first page.
    db.exec(QStringLiteral("DELETE FROM FUNCFORMACAO"));
    db.exec(QStringLiteral(
        "INSERT INTO FUNCFORMACAO (ESTABEL, CODIGO, SEQUENCIAL, NOMEACCAO, TEMPO, ENTIDADE_FORM, MES, ANO, "
        "CLASSIF, OBSERV) VALUES (1, 1, 1, 'Excel', 8, 'Escola', 5, '2023', 90, 'Bom'), "
        "(1, 1, 2, 'Segurança', 4, 'Escola', 2, '2023', 80, ''), "
        "(2, 3, 1, 'Primeiros Socorros', 6, 'Cruz', 1, '2024', 70, '')"));
    ListingSelection sel = defaultListingSelection(db, ListingKind::Complete);
    sel.list = CompleteList::Training;
    // Everybody is selected, so Bruno and Duarte are missing below because they have no training
    // action and not because of their situation.
    sel.situation.clear();
    const PageModel pm = print(rows(ListingKind::Complete, sel));
    ASSERT_EQ(pm.pageCount(), 2);
    const QStringList p1 = pm.pages[0].textsInOrder();
    EXPECT_TRUE(p1.contains(QStringLiteral("FORMAÇÃO")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Carla")));
    EXPECT_LT(p1.indexOf(QStringLiteral("Segurança")), p1.indexOf(QStringLiteral("Excel"))); // by year and month
    EXPECT_TRUE(p1.contains(QStringLiteral("2/2023")));
    EXPECT_TRUE(pm.pages[1].textsInOrder().contains(QStringLiteral("Alice")));
    for (const char *absent : {"Bruno", "Duarte"})
        EXPECT_EQ(pm.pageOf(QString::fromUtf8(absent)), -1);
    EXPECT_EQ(pm.allTexts().count(QStringLiteral("Nº do Colaborador : ")), 2);
}

TEST_F(Listings, RangeChecksRefuseWithEachMembersMessageAndKeepTheBound)
{
    struct Case
    {
        ListingKind kind;
        const char *field;
        QString from, to;
        QString message;
    };
    // Each case has a "from" above its "to", except the one with "abc", which is not a number and
    // is refused with the same message as a reversed range. The movements window gives one message
    // for both of its ranges, while the other kinds name the range concerned.
    const Case cases[] = {
        {ListingKind::Category, "codigo", "5", "2", QStringLiteral("Limite de Funcionários Inválido !!!")},
        {ListingKind::CostCentre, "estabel", "2", "1", QStringLiteral("Limite de Estabelecimentos Inválido !!!")},
        {ListingKind::Movements, "codigo", "5", "2", QStringLiteral("Código de Funcionário Inválido !!!")},
        {ListingKind::Movements, "estabel", "2", "1", QStringLiteral("Código de Funcionário Inválido !!!")},
        {ListingKind::Complete, "codigo", "5", "abc", QStringLiteral("Limite de Funcionários Inválido !!!")},
        {ListingKind::CostCentre, "ccusto", "20", "10", QStringLiteral("Limite de C.Custo Inválido !!!")},
    };
    for (const Case &c : cases) {
        EmployeeListingWindow f(c.kind, db);
        // Gives the preview a destination that does nothing until a later sink, which keeps the
        // model, replaces it.
        f.previewSink = [](const PageModel &) {};
        f.runFormShow();
        f.runFormActivate();
        const QString field = QString::fromLatin1(c.field);
        // Picks the pair of edits named by the case. The cost-centre edits are reached only for
        // the CostCentre kind, which is the one that has them.
        QLineEdit *from = field == "codigo"    ? f.controls().employeeFrom
                          : field == "estabel" ? f.controls().establishmentFrom
                                               : f.controls().costCentreFrom;
        QLineEdit *to = field == "codigo"    ? f.controls().employeeTo
                        : field == "estabel" ? f.controls().establishmentTo
                                             : f.controls().costCentreTo;
        // Cleared after the window has opened, so the comparison below sees only what leaving the
        // fields reported.
        s.messages.shown.clear();
        from->setText(c.from);
        // Leaving the lower bound passes because the upper one still has its default. Even for the
        // movements window, where the last establishment is 2, the range 2 to 2 is valid. The
        // refusal comes when the upper bound is left.
        EXPECT_TRUE(f.fieldExit(from));
        to->setText(c.to);
        EXPECT_FALSE(f.fieldExit(to)) << c.field;
        EXPECT_EQ(s.messages.shown, QStringList{c.message});
        // The refused value stays the bound: a preview lists nobody.
        PageModel shown;
        f.previewSink = [&](const PageModel &m) { shown = m; };
        f.previewListing();
        EXPECT_EQ(f.rows().employees.rowCount(), 0) << c.field;
    }

    // Empty and 0 "from" values of the non-031 members.
    EmployeeListingWindow f(ListingKind::Category, db);
    f.runFormShow();
    f.runFormActivate();
    s.messages.shown.clear();
    // The beeps are compared as a difference because the counter is not reset between cases. An
    // empty establishment is refused with a beep and no message; a text that is not a number is
    // refused with a message.
    const int beeps = s.messages.beeps;
    f.controls().establishmentFrom->setText(QString());
    EXPECT_FALSE(f.fieldExit(f.controls().establishmentFrom));
    EXPECT_EQ(s.messages.beeps, beeps + 1);
    EXPECT_TRUE(s.messages.shown.isEmpty());
    f.controls().establishmentFrom->setText(QStringLiteral("x"));
    EXPECT_FALSE(f.fieldExit(f.controls().establishmentFrom));
    EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("Código de Estabelecimento Inválido !!!")});
}

TEST_F(Listings, WindowBrowseFollowsTheSelectionAndPreviewSetsTheExportChoice)
{
    CategoryListingWindow f(db);
    PageModel shown;
    f.previewSink = [&](const PageModel &m) { shown = m; };
    f.runFormShow();
    f.runFormActivate();
    EXPECT_EQ(f.controls().employeeGrid->model()->rowCount(), 2);
    // Checking the button is enough to read the browse again: it goes from the two active
    // employees to all four without any further call.
    f.controls().all->setChecked(true);
    EXPECT_EQ(f.controls().employeeGrid->model()->rowCount(), 4);
    f.controls().byName->setChecked(true);
    // Column 4 of this browse is the employee's name; sorting by name brings Alice to the first
    // row.
    EXPECT_EQ(f.controls().employeeGrid->model()->index(0, 4).data().toString(), QStringLiteral("Alice"));
    f.controls().exportToFile->setChecked(true);
    f.previewListing();
    // The export choice is kept in the session and outlives the preview, so the second half of the
    // test makes sure that the next preview sets it back to false.
    EXPECT_TRUE(session().ListagemExcel);
    EXPECT_FALSE(shown.allTexts().contains(QStringLiteral("Total de Vencimentos : ")));
    EXPECT_EQ(shown.allTexts().indexOf(QStringLiteral("Alice")) < shown.allTexts().indexOf(QStringLiteral("Bruno")),
              true);
    f.controls().exportToFile->setChecked(false);
    f.previewListing();
    EXPECT_FALSE(session().ListagemExcel);
    EXPECT_TRUE(shown.allTexts().contains(QStringLiteral("Total de Vencimentos : ")));
}

TEST_F(Listings, WithoutPrintRightNoPreviewButTheGridStillLists)
{
    // Two ways of lacking the print right are covered: IMPRIMIR set to 'N' here, and a program
    // with no entry at all in the next step. Both must hide the preview button.
    s.rights[QStringLiteral("Listagem de Funcionarios P/ C.Custo")] =
        RightsFlags{{QStringLiteral("ACEDER"), QStringLiteral("S")}, {QStringLiteral("IMPRIMIR"), QStringLiteral("N")}};
    s.rights.remove(QStringLiteral("Consulta de Movimentos Automaticos"));
    for (ListingKind k : {ListingKind::CostCentre, ListingKind::Movements}) {
        EmployeeListingWindow f(k, db);
        f.runFormShow();
        f.runFormActivate();
        // The windows are never shown in this test, so isVisible would be false for every control.
        // isHidden tells whether the button itself was hidden.
        EXPECT_TRUE(f.controls().preview->isHidden());
        EXPECT_GT(f.controls().employeeGrid->model()->rowCount(), 0);
    }
    // The counterpart with the full rights, which shows that the button is not simply hidden in
    // every window.
    EmployeeListingWindow ok(ListingKind::Category, db);
    ok.runFormShow();
    ok.runFormActivate();
    EXPECT_FALSE(ok.controls().preview->isHidden());
}

TEST_F(Listings, WithoutTheYearsParametersTheProgramEnds)
{
    // Removes the parameters of every year, so no row is left that a window could fall back on.
    db.exec(QStringLiteral("DELETE FROM PARGER"));
    for (ListingKind k : {ListingKind::Category, ListingKind::CostCentre, ListingKind::Complete}) {
        EmployeeListingWindow f(k, db);
        bool ended = false;
        // Replaces the real ending with a flag, so the test process goes on and the next kind can
        // be tried.
        f.terminate = [&] { ended = true; };
        s.messages.shown.clear();
        f.runFormShow();
        f.runFormActivate();
        EXPECT_TRUE(ended);
        EXPECT_EQ(s.messages.shown, QStringList{QStringLiteral("Parâmetros Gerais Inexistentes")});
    }
    // The automatic movements do without them.
    EmployeeListingWindow f(ListingKind::Movements, db);
    bool ended = false;
    f.terminate = [&] { ended = true; };
    f.runFormShow();
    f.runFormActivate();
    EXPECT_FALSE(ended);
    // Carla, Bruno and Alice: the browse is filled as usual, without the dismissed Duarte.
    EXPECT_EQ(f.controls().employeeGrid->model()->rowCount(), 3);
}

TEST_F(Listings, MovementsWindowShowsTheCurrentEmployeesFixedRows)
{
    MovementsListingWindow f(db);
    f.runFormShow();
    f.runFormActivate();
    // No row has been chosen yet, so this also checks that the window opens on its first employee.
    ASSERT_EQ(f.controls().fixedGrid->model()->rowCount(), 4); // Carla's
    // The value belongs to the current row of the fixed grid, at first Carla's 901 with 1000.
    EXPECT_EQ(f.controls().value->text(), QStringLiteral("1.000,00"));
    f.controls().employeeGrid->setCurrentIndex(f.controls().employeeGrid->model()->index(2, 0)); // Alice: none
    // The grid has no row at all here, unlike the rows read for printing, which hold one with a
    // null transaction for such an employee. The value must be emptied too, or Carla's amount
    // would stay beside Alice.
    EXPECT_EQ(f.controls().fixedGrid->model()->rowCount(), 0);
    EXPECT_EQ(f.controls().value->text(), QString());
}

} // namespace

namespace {

// The demo company walks every listing: its employees with their base salary, cost centre
// and category, and their training actions.
TEST(DemoListings, DemoCompanyListsItsEmployees)
{
    zz::test::Installation inst(true, QStringLiteral("PC-TESTE"), true);
    auto company = inst.company();
    // The year comes from the clock, so the demo company has to hold its cost centres for
    // whichever year the test runs in.
    const QString year = QString::number(QDate::currentDate().year());
    const ListingRows cc = readListingRows(*company, ListingKind::CostCentre,
                                           defaultListingSelection(*company, ListingKind::CostCentre), year);
    // The number of active employees, since the default selection leaves the others out. The last
    // check expects the same 25 as identification sheets.
    ASSERT_EQ(cc.employees.rowCount(), 25);
    QStringList messages;
    ListingPrint print;
    print.messages = &messages;
    const QStringList t = layoutListing(cc, print).allTexts();
    // An empty list means that no cost centre was reported missing; on failure the messages are
    // joined into the output.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Contabilidade")));
    EXPECT_TRUE(t.contains(QStringLiteral("Escriturário")));
    // The accounting centre's ten base salaries, Bruno's raise included.
    EXPECT_TRUE(t.contains(QStringLiteral("11.810,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("30.120,00"))); // the company's

    ListingSelection sel = defaultListingSelection(*company, ListingKind::Complete);
    sel.list = CompleteList::Training;
    // The same print settings are used again for the later layouts. Their messages pointer still
    // collects, but the list was already checked above.
    const PageModel training = layoutListing(readListingRows(*company, ListingKind::Complete, sel, year), print);
    // Three employees with a training action each.
    ASSERT_EQ(training.pageCount(), 3);
    EXPECT_TRUE(training.allTexts().contains(QStringLiteral("Segurança no Trabalho")));
    sel.list = CompleteList::Identification;
    // One identification sheet per employee.
    EXPECT_EQ(layoutListing(readListingRows(*company, ListingKind::Complete, sel, year), print).pageCount(), 25);
}

} // namespace
