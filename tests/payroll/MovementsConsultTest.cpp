// The movements consult: the employee list of a selection, the movements of a date range,
// the day band, the listing on the page model and as a PDF, and the window's checks.
#include "payroll/jobs/MovementsConsult.h"
#include "data/Session.h"
#include "payroll/ui/MovementsConsultWindow.h"
#include "payroll/ui/reports/MovementsReport.h"
#include "platform/report/Output.h"
#include "shell/jobs/Rights.h"
#include "tests/payroll/MovementsFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zz;
using namespace zz::payroll;

namespace {

// Five employees who differ in the columns the consult filters and sorts on: 3 is in establishment
// 2 and of type L, 4 lacks the optional columns, and 5 has ACTUAL 'N' and must stay out of the
// lists. No code repeats across the establishments, so the tests can name an employee by code
// alone.
class MovementsConsult : public zz::test::MovementsFixture
{
protected:
    MovementsConsult()
    {
        db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.CATEGORIAS (CODIGO, DESIGNACAO) VALUES (1, 'Escriturário'), "
                               "(2, 'Motorista')"));
        db.exec(
            QStringLiteral("INSERT INTO SQSSALSTANDARD.PROFISSOES (CODIGO, DESIGNACAO) VALUES (1, 'Administrativo')"));
        addEmployee(1, 1, 1000);
        addEmployee(1, 2, 900);
        addEmployee(2, 3, 800, "L");
        addEmployee(1, 4, 700); // left as he is: no short name, sex or category
        addEmployee(1, 5, 600);
        // The short name begins with ANA and the full name with Zulmira, so a filter or an order
        // that used the wrong one of the two columns would give a different list.
        setEmployee(1, "ANA SILVA", "Zulmira Silva", "F", 1, 1);
        setEmployee(2, "BRUNO", "Bruno Costa", "M", 2, 0);
        setEmployee(3, "CARLA", "Carla Dias", "F", 1, 1);
        db.exec(QStringLiteral("UPDATE FUNC SET ACTUAL = 'N' WHERE CODIGO = 5"));
    }
    // Updates a row that addEmployee has already inserted, found by CODIGO alone. A profissao of 0
    // is stored as NULL, which leaves employee 2 with a category but no profession.
    void setEmployee(int codigo, const char *sigla, const char *nome, const char *sexo, int categoria, int profissao)
    {
        db.exec(QStringLiteral("UPDATE FUNC SET SIGLA = ?, NOME = ?, SEXO = ?, CATEGORIA = ?, PROFISSAO = ? "
                               "WHERE CODIGO = ?"),
                {QString::fromUtf8(sigla), QString::fromUtf8(nome), QString::fromLatin1(sexo), categoria,
                 profissao ? QVariant(profissao) : QVariant(), codigo});
    }
    // Sets the two dates and nothing else. The limits and patterns keep the values a new
    // MovementSelection has, which must let all four active employees through.
    MovementSelection defaults() const
    {
        MovementSelection s;
        s.date1 = kDate;
        s.date2 = kDate;
        return s;
    }
    // Keeps the order in which consultEmployees returns the employees, so a comparison with an
    // expected list checks the sorting as well as the filter.
    QList<int> codes(const MovementSelection &s)
    {
        QList<int> out;
        for (const ConsultEmployee &e : consultEmployees(db, s))
            out << e.codigo;
        return out;
    }
    // The company's helper is given no date: its row is looked up under kDate and then moved to
    // the date asked for. For kDate itself the update leaves the row as it was.
    void addMovement(int estabel, int codigo, int trsnro, const QDate &date, double horas, double dias)
    {
        c.addMovement(estabel, codigo, trsnro, horas, dias, 0);
        db.exec(QStringLiteral("UPDATE RECMOVIM SET DATAPROC = ? WHERE DATAPROC = ? AND ESTABEL = ? AND CODIGO = ? "
                               "AND TRSNRO = ?"),
                {date, kDate, estabel, codigo, trsnro});
    }
    // Writes straight to the table, past the rules writeDay applies per calculation code, so a
    // test can pair hours and days freely. The date, establishment, employee and transaction must
    // repeat those of a movement, because the listing ties the two together by that key.
    void addDay(int estabel, int codigo, int trsnro, const QDate &date, int dia, double horas, double dias)
    {
        db.exec(QStringLiteral("INSERT INTO RECMOVIMDET (DATAPROC, ESTABEL, CODIGO, DIA, TRSNRO, DESCRED, HORAS, DIAS, "
                               "PERC, QTD, VALOR) VALUES (?, ?, ?, ?, ?, 'x', ?, ?, 0, 0, 0)"),
                {date, estabel, codigo, dia, trsnro, horas, dias});
    }
};

} // namespace

TEST_F(MovementsConsult, DefaultsListEveryActiveEmployeeEvenWithoutShortNameOrSex)
{
    // The order is by code and not by establishment: employee 3 of establishment 2 comes before
    // employee 4 of establishment 1.
    EXPECT_EQ(codes(defaults()), (QList<int>{1, 2, 3, 4}));
    const QList<ConsultEmployee> list = consultEmployees(db, defaults());
    EXPECT_EQ(list.at(0).catProf, QStringLiteral("Escriturário"));
    EXPECT_EQ(list.at(0).profiss, QStringLiteral("Administrativo"));
    // Employee 4 has no category, and that must give an empty description rather than drop him
    // from the list.
    EXPECT_TRUE(list.at(3).catProf.isEmpty());
    MovementSelection byName = defaults();
    byName.byName = true;
    EXPECT_EQ(codes(byName), (QList<int>{2, 3, 4, 1})); // Bruno, Carla, Funcionário 4, Zulmira
}

TEST_F(MovementsConsult, PatternsAndRangesRestrictTheList)
{
    struct Case
    {
        const char *what;
        // Applied to a fresh default selection, so each case shows the effect of its own change.
        std::function<void(MovementSelection &)> set;
        QList<int> expected;
    };
    // The patterns work as in SQL LIKE and ignore case: "l" finds type L, and "ana%" finds the
    // short name ANA SILVA. "_" needs exactly one character, so employee 4, who has no sex, drops
    // out, while an emptied pattern filters nothing and brings him back. Category and profession
    // are matched on their descriptions, not their codes. Activity N finds nobody: the listed
    // employees have a situation with ACTIVIDADE 'S', and employee 5 stays out although his ACTUAL
    // is 'N'.
    const Case cases[] = {
        {"activity N", [](MovementSelection &s) { s.sitEmpr = QStringLiteral("N"); }, {}},
        {"type typed in lower case", [](MovementSelection &s) { s.tipoFunc = QStringLiteral("l"); }, {3}},
        {"one character", [](MovementSelection &s) { s.sexo = QStringLiteral("_"); }, {1, 2, 3}},
        {"two characters", [](MovementSelection &s) { s.sexo = QStringLiteral("__"); }, {}},
        {"emptied pattern", [](MovementSelection &s) { s.sexo.clear(); }, {1, 2, 3, 4}},
        {"short name", [](MovementSelection &s) { s.nome = QStringLiteral("ana%"); }, {1}},
        {"one category", [](MovementSelection &s) { s.catProf = QStringLiteral("Motor%"); }, {2}},
        {"one profession", [](MovementSelection &s) { s.profissao = QStringLiteral("Admin%"); }, {1, 3}},
        {"establishments", [](MovementSelection &s) { s.estabel1 = s.estabel2 = 2; }, {3}},
        {"employees",
         [](MovementSelection &s) {
             s.codigo1 = 2;
             s.codigo2 = 3;
         },
         {2, 3}},
    };
    for (const Case &c : cases) {
        MovementSelection s = defaults();
        c.set(s);
        EXPECT_EQ(codes(s), c.expected) << c.what;
    }
}

TEST_F(MovementsConsult, MovementsOfTheRangeAndTheChecks)
{
    // Three movements of employee 1 on three dates, entered out of date order, and one of employee
    // 2 whose date lies inside the wide range below, to show that the employee filter holds.
    addMovement(1, 1, 1, QDate(2024, 3, 31), 0, 0);
    addMovement(1, 1, 20, QDate(2024, 3, 15), 0, 5);
    addMovement(1, 1, 30, QDate(2024, 4, 1), 2, 0);
    addMovement(1, 2, 1, QDate(2024, 3, 20), 0, 0);
    auto trs = [](const QList<MovementRow> &rows) {
        QList<int> out;
        for (const MovementRow &m : rows)
            out << m.key.trsnro;
        return out;
    };
    EXPECT_EQ(trs(movementsInRange(db, kDate, kDate, 1, 1)), (QList<int>{1}));
    // Sorted by date and not by transaction: 15 March (20), 31 March (1), 1 April (30).
    EXPECT_EQ(trs(movementsInRange(db, QDate(2024, 3, 1), QDate(2024, 4, 30), 1, 1)), (QList<int>{20, 1, 30}));
    EXPECT_TRUE(movementsInRange(db, QDate(2024, 4, 30), QDate(2024, 3, 1), 1, 1).isEmpty());

    EXPECT_EQ(checkMovementDates(QDate(2023, 12, 1), QDate(2024, 1, 31)),
              QStringLiteral("Limite de Datas Inválido, o Ano tem de ser o mesmo"));
    // Only a change of year is refused. Dates in reverse order within one year pass the check, and
    // the range query above then returns no rows for them.
    EXPECT_TRUE(checkMovementDates(QDate(2024, 4, 1), QDate(2024, 3, 1)).isEmpty());
    EXPECT_EQ(checkEstablishmentLimits(5, 4), QStringLiteral("Limite de Estabelecimentos Inválido ..."));
    // Equal limits are valid and select a single establishment.
    EXPECT_TRUE(checkEstablishmentLimits(4, 4).isEmpty());
    EXPECT_EQ(checkEmployeeLimits(9, 1), QStringLiteral("Limite de Funcionários Inválido ..."));
}

TEST_F(MovementsConsult, ListingPrintsOnlyEmployeesWithMovementsAndTheDayBand)
{
    addMovement(1, 1, 20, kDate, 8, 1);
    addDay(1, 1, 20, kDate, 7, 8, 1);
    addMovement(1, 1, 30, kDate, 2, 0); // no day rows
    addMovement(2, 3, 1, kDate, 0, 0);
    MovementSelection s = defaults();
    s.detail = true;
    const QList<ConsultEmployee> employees = consultEmployees(db, s);
    // The rows of both sources come from the employees passed in; the selection adds the date
    // range and whether day rows are wanted.
    const MovementListing listing = buildMovementListing(db, s, employees);
    EXPECT_EQ(listing.movements.rowCount(), 3);
    // An ASSERT, because a missing day row would make the band checks below meaningless.
    ASSERT_EQ(listing.days.rowCount(), 1);

    const report::PageModel model =
        layoutMovementListing(listing, true, QStringLiteral("Empresa Demo"), QStringLiteral("Rodapé da sessão"));
    ASSERT_EQ(model.pageCount(), 1);
    const report::Page &page = model.pages.front();
    EXPECT_NEAR(page.size.width(), 279.4, 0.1); // Letter, landscape
    EXPECT_NEAR(page.size.height(), 215.9, 0.1);
    const QStringList texts = model.allTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Listagem de Movimentos")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Zulmira Silva")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Carla Dias")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Bruno Costa"))); // no movements
    EXPECT_FALSE(texts.contains(QStringLiteral("Funcionário 4")));
    // One heading per employee, not per movement: employee 1 has two movements and employee 3 has
    // one, which makes two headings.
    EXPECT_EQ(texts.count(QStringLiteral("Funcionário : ")), 2);
    // One band, under the movement that has day rows: "Horas", and day 7 shows the day.
    EXPECT_EQ(texts.count(QStringLiteral("Horas")), 3); // two column titles and the band's caption
    // Whole texts are compared, so a date containing 31 does not count. The single match is the
    // last day caption of the one band.
    EXPECT_EQ(texts.count(QStringLiteral("31")), 1);
    const report::TextItem *day7 = page.findText(QStringLiteral("07"));
    ASSERT_NE(day7, nullptr);
    bool found = false;
    // Looks for the cell under the caption "07": the same left edge within 0.01, and a top edge
    // further down. The day row holds 8 hours and 1 day, and the text must be "1", so the days are
    // shown when there are any.
    for (const report::TextItem &t : page.texts)
        found = found
                || (t.text == QStringLiteral("1") && std::abs(t.rect().left() - day7->rect().left()) < 0.01
                    && t.rect().top() > day7->rect().top());
    EXPECT_TRUE(found);
    for (const char *footer : {"Empresa : ", "Empresa Demo", "Página :", "Rodapé da sessão"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(footer))) << footer;

    // Without the detail box: no band.
    s.detail = false;
    // The detail choice is passed twice, in the selection for the rows and as an argument for the
    // layout, and the two have to agree.
    const report::PageModel plain =
        layoutMovementListing(buildMovementListing(db, s, employees), false, QString(), QString());
    EXPECT_EQ(plain.allTexts().count(QStringLiteral("07")), 0);

    // A second date before the first: nothing to print.
    s.date1 = QDate(2024, 4, 1);
    // The employee list is still the full one, so the empty result comes from the dates alone: 1
    // April to 31 March.
    EXPECT_EQ(buildMovementListing(db, s, employees).movements.rowCount(), 0);
}

TEST_F(MovementsConsult, ListingLinesFollowTheEmployeeListAndCarryEveryField)
{
    // Entered with the later date first, so that the order expected below cannot come from the
    // order of insertion.
    addMovement(1, 1, 30, kDate, 0, 0);
    addMovement(1, 1, 20, QDate(2024, 3, 15), 0, 0);
    addMovement(1, 2, 20, kDate, 0, 0);
    addMovement(2, 3, 1, kDate, 0, 0);
    addDay(1, 1, 30, kDate, 2, 4, 0);
    // Nearly every column gets a value of its own, so a field read from a neighbouring column
    // shows up as a wrong value. The WHERE clause matches one movement, which ends up as the last
    // row of the listing.
    db.exec(
        QStringLiteral("UPDATE RECMOVIM SET DESCRED = 'Horas extra', CALCULO = 7, SUBALIM = 3, TIPO = 'A', "
                       "TIPMOV = 'M', CAIXA = 'S', IRS = 'N', SINDICATO = 'X', HORAS = 1.5, DIAS = 2.5, PERC = 3.5, "
                       "QTD = 4.5, VALOR = 5.25, MAPCXADIAS = 6 WHERE CODIGO = 1 AND TRSNRO = 30"));
    MovementSelection s = defaults();
    s.date1 = QDate(2024, 3, 1);
    s.byName = true; // Bruno (2), Carla (3), Funcionário 4, Zulmira (1)
    s.detail = true;
    const MovementListing listing = buildMovementListing(db, s, consultEmployees(db, s));
    const report::RowSource &rows = listing.movements;
    // Fields can be asked for in either case: "movkey" and "MOVKEY" are both used below and reach
    // the same column.
    const auto at = [&rows](int row, const char *field) {
        return rows.value(row, rows.requireField(QString::fromLatin1(field)));
    };
    QStringList keys;
    for (int r = 0; r < rows.rowCount(); ++r)
        keys << at(r, "movkey").toString();
    // A key is date|establishment|employee|transaction. The employees follow the list by name (2,
    // 3, then 1), and the movements of one employee follow their date, so 15 March precedes 31
    // March. Employee 4 has no movement and leaves no row.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("2024-03-31|1|2|20"), QStringLiteral("2024-03-31|2|3|1"),
                                 QStringLiteral("2024-03-15|1|1|20"), QStringLiteral("2024-03-31|1|1|30")}));

    // The expected values also fix the types: 6 stands for an int and 1.5 for a double. EMPKEY is
    // establishment|employee, the middle part of the movement's key.
    const std::pair<const char *, QVariant> fields[] = {
        {"ESTABEL", 1},
        {"CODIGO", 1},
        {"NOME", QStringLiteral("Zulmira Silva")},
        {"TIPOFUNC", QStringLiteral("E")},
        {"PROFISS", QStringLiteral("Administrativo")},
        {"CATPROF", QStringLiteral("Escriturário")},
        {"EMPKEY", QStringLiteral("1|1")},
        {"DATAPROC", kDate},
        {"TRSNRO", 30},
        {"DESCRED", QStringLiteral("Horas extra")},
        {"CALCULO", 7},
        {"SUBALIM", 3},
        {"TIPO", QStringLiteral("A")},
        {"TIPMOV", QStringLiteral("M")},
        {"CAIXA", QStringLiteral("S")},
        {"IRS", QStringLiteral("N")},
        {"SINDICATO", QStringLiteral("X")},
        {"HORAS", 1.5},
        {"DIAS", 2.5},
        {"PERC", 3.5},
        {"QTD", 4.5},
        {"VALOR", 5.25},
        {"MAPCXADIAS", 6},
    };
    for (const auto &[field, expected] : fields) {
        const QVariant v = at(3, field);
        // Compared separately because QVariant treats an int and a double of equal value as equal,
        // so the value check alone would miss a changed type.
        EXPECT_EQ(v.typeId(), expected.typeId()) << field;
        EXPECT_EQ(v, expected) << field;
    }
    EXPECT_EQ(rows.fieldIndex(QStringLiteral("NOSUCH")), -1);
    // Four rows are numbered 0 to 3, so row 4 is one past the end and gives an invalid value
    // instead of failing.
    EXPECT_FALSE(rows.value(4, 0).isValid());

    // The day band is found by the movement's key.
    ASSERT_EQ(listing.days.rowCount(), 1);
    EXPECT_EQ(listing.days.value(0, 0), at(3, "MOVKEY"));
    // The columns are named by day, D02 for day 2. With 4 hours and 0 days the cell shows the
    // hours, as text.
    EXPECT_EQ(listing.days.value(0, listing.days.requireField(QStringLiteral("D02"))), QVariant(QStringLiteral("4")));
}

TEST_F(MovementsConsult, ListingAsPdfCarriesTheEmployeeHeadings)
{
    addMovement(1, 1, 20, kDate, 8, 0);
    addMovement(1, 2, 20, kDate, 0, 2);
    const MovementSelection s = defaults();
    const report::PageModel model =
        layoutMovementListing(buildMovementListing(db, s, consultEmployees(db, s)), false, QStringLiteral("Demo"), {});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("movimentos.pdf"));
    report::writePdf(model, pdf);
    QProcess p;
    // Needs the pdftotext program on the machine. The "-" sends the text to standard output, and
    // if the program cannot start, the wait below returns false and the test stops there.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("Listagem de Movimentos")));
    // The heading is searched without its final space, since the spacing of the extracted text
    // depends on pdftotext's layout.
    EXPECT_EQ(text.count(QStringLiteral("Funcionário :")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Zulmira Silva")));
    EXPECT_TRUE(text.contains(QStringLiteral("Bruno Costa")));
}

namespace {

// Adds to the employees what the window takes from its surroundings: the session's year and
// working date, the right to print, and one movement for employee 1 to show.
class MovementsConsultWindowTest : public MovementsConsult
{
protected:
    zz::MovementsReport report;
    void SetUp() override
    {
        Session &s = session();
        s.AnoTrabalho = kYear;
        s.DataProc = QDateTime(kDate, QTime(0, 0));
        // Grants printing for this one program and finds no row for another. The lookup is global,
        // so TearDown has to clear it or it would stay in force for later tests.
        setSessionRightsLookup(
            [](const QString &, const QString &, const QString &program, const QString &, RightsFlags *row) {
                if (program != QLatin1String("Consulta de Movimentos"))
                    return false;
                row->insert(QStringLiteral("IMPRIMIR"), QStringLiteral("S"));
                return true;
            });
        addMovement(1, 1, 20, kDate, 8, 0);
    }
    void TearDown() override { setSessionRightsLookup({}); }
    // The window must be active before a test types, because focus changes and focusWidget()
    // depend on it. A failed ASSERT leaves only this helper, and the calling test carries on.
    void showAndWait(QWidget &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    // Replaces the text and leaves with Tab, as a clerk would, because the window checks a field
    // when it loses focus. The events are processed twice so that work queued during the first
    // pass, such as focus sent back to a field, is done before the test looks.
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        e->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        e->selectAll();
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(MovementsConsultWindowTest, DefaultsBrowseAndTheRangeMessages)
{
    // One window serves the whole test, so each entry builds on the fields left by the ones before
    // it, and their order matters.
    zz::MovementsConsultWindow w(db, report);
    showAndWait(w);
    EXPECT_TRUE(w.controls().print->isVisible());
    EXPECT_EQ(w.controls().employees->rowCount(), 4);
    EXPECT_EQ(w.controls().movements->rowCount(), 1); // employee 1's movement of the working date
    EXPECT_TRUE(messages.shown.isEmpty());

    // The first date is still 31/03/2024, so the years differ.
    typeAndLeave(w.controls().dateTo, QStringLiteral("01/01/2025"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.last(), QStringLiteral("Limite de Datas Inválido, o Ano tem de ser o mesmo"));
    messages.shown.clear();

    typeAndLeave(w.controls().dateTo, QStringLiteral("01/03/2024")); // before the first: empty, no message
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(w.controls().movements->rowCount(), 0);

    typeAndLeave(w.controls().establishmentFrom, QStringLiteral("5"));
    EXPECT_TRUE(messages.shown.isEmpty()); // 5 to 999999999
    typeAndLeave(w.controls().establishmentTo, QStringLiteral("4"));
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last(), QStringLiteral("Limite de Estabelecimentos Inválido ..."));
    // After the refusal of 5 to 4, the focus goes back to the first limit rather than on to the
    // next field.
    EXPECT_EQ(QApplication::focusWidget(), w.controls().establishmentFrom);
    typeAndLeave(w.controls().establishmentFrom, QStringLiteral("1"));
    // The messages so far are kept and counted. Typing 9 as the first employee must add none,
    // because the upper limit is still the wide default; 3 as the second then makes 9 to 3, which
    // is refused.
    const qsizetype shown = messages.shown.size();
    typeAndLeave(w.controls().employeeFrom, QStringLiteral("9"));
    EXPECT_EQ(messages.shown.size(), shown);
    typeAndLeave(w.controls().employeeTo, QStringLiteral("3"));
    EXPECT_EQ(messages.shown.last(), QStringLiteral("Limite de Funcionários Inválido ..."));

    // Back to limits that take in all four employees, so that the empty list at the end can only
    // come from the situation pattern.
    typeAndLeave(w.controls().employeeFrom, QStringLiteral("1"));
    typeAndLeave(w.controls().employeeTo, QStringLiteral("99"));
    typeAndLeave(w.controls().establishmentTo, QStringLiteral("9"));
    EXPECT_EQ(w.controls().employees->rowCount(), 4);
    typeAndLeave(w.controls().companySituation, QString()); // an emptied pattern is "%" again
    EXPECT_EQ(w.controls().companySituation->text(), QStringLiteral("%"));
    typeAndLeave(w.controls().companySituation, QStringLiteral("n"));
    EXPECT_EQ(w.controls().companySituation->text(), QStringLiteral("N"));
    EXPECT_EQ(w.controls().employees->rowCount(), 0);
}

TEST_F(MovementsConsultWindowTest, PrintSendsTheSelectionToTheListing)
{
    zz::MovementsConsultWindow w(db, report);
    std::optional<report::PageModel> printed;
    // Captures the page model in place of a preview. It has to be set before the click, and
    // `printed` stays empty if the click never gets that far.
    w.setPreview([&](const report::PageModel &m) { printed = m; });
    showAndWait(w);
    w.controls().print->click();
    ASSERT_TRUE(printed.has_value());
    EXPECT_TRUE(printed->allTexts().contains(QStringLiteral("Zulmira Silva")));
    // The window lists four employees, but only employee 1 has a movement on the working date, so
    // there is one heading.
    EXPECT_EQ(printed->allTexts().count(QStringLiteral("Funcionário : ")), 1);
    EXPECT_EQ(w.controls().movements->rowCount(), 1);
}
