// The IRS map, the declaration letters and their map, read from their page models; and
// the two windows' roads.
#include "data/Session.h"
#include "legalmaps/store/IrsMapStore.h"
#include "legalmaps/ui/IncomeDeclarationWindow.h"
#include "legalmaps/ui/IrsMapWindow.h"
#include "legalmaps/ui/reports/IncomeDeclarationReport.h"
#include "legalmaps/ui/reports/IrsMapReport.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "tests/legalmaps/YearMapFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace zz::legalmaps;
using zz::report::Page;
using zz::report::PageModel;
using zz::report::TextItem;

namespace {

// The non-empty texts on the line of the n-th item with this text, left to right.
QStringList lineOf(const Page &page, const QString &text, int occurrence = 0)
{
    // The pointers go into page.texts, so they hold only while the page lives; the result is
    // copied out as strings for that reason.
    std::vector<const TextItem *> hits;
    for (const auto &t : page.texts)
        if (t.text == text)
            hits.push_back(&t);
    // occurrence counts from 0. Too few hits give an empty list, on which value(n) yields an empty
    // string, so the caller's comparison fails instead of reading out of range.
    if (static_cast<int>(hits.size()) <= occurrence)
        return {};
    const double top = hits[static_cast<size_t>(occurrence)]->rect().top();
    std::vector<const TextItem *> line;
    // Items share a line when their tops agree within 0.01 mm. Empty texts are dropped, so an
    // index counts printed texts and not columns: a row with blank leading cells starts at its
    // first filled one.
    for (const auto &t : page.texts)
        if (std::abs(t.rect().top() - top) < 0.01 && !t.text.isEmpty())
            line.push_back(&t);
    // The order of page.texts need not be the reading order, so the items are sorted by their left
    // edge.
    std::sort(line.begin(), line.end(), [](auto *a, auto *b) { return a->rect().left() < b->rect().left(); });
    QStringList out;
    for (auto *t : line)
        out << t->text;
    return out;
}

// The text item whose box starts at this place of the letter (mm inside the margins).
const TextItem *at(const Page &page, double left, double top)
{
    // Box positions are measured from the paper's edge, so the margins, 10 on the left and 5 at
    // the top, are taken off first. An item with an empty text is found as well, which lets a test
    // tell a blank part (item there, text empty) from one that is not on the page (nullptr).
    for (const auto &t : page.texts)
        if (std::abs(t.rect().left() - 10 - left) < 0.01 && std::abs(t.rect().top() - 5 - top) < 0.01)
            return &t;
    return nullptr;
}

// Puts finished yearly rows straight into IRSMAS and DECLREND, lays out the reports and checks
// texts, positions and styles in the page model. That keeps the report tests independent of the
// yearly runs; only the last test goes the whole way from receipts through the windows to the
// preview. The constructor prepares the tables, postal code and company row that the layouts look
// up, and context() names the same user and year as the rows written by declaration(). Messages
// raised on the way are collected in messages.
class IrsReports : public ::testing::Test, public zz::test::YearMapCompany
{
protected:
    zz::MessageRecorder messages;

    IrsReports()
    {
        // Must come first: the tests insert into IRSMAS and DECLREND by hand, without a run that
        // would have prepared these tables.
        zz::legalmaps::ensureYearMapTables(*company);
        company->exec(
            QStringLiteral("INSERT INTO SQSSALSTANDARD.CODPOSTAL (CODIGO, DESIGNACAO) VALUES ('4000-001', 'Porto')"));
        // Both numbers are cleared, then only 77 is written. 78 stays without a row on purpose,
        // for the test of the date line.
        company->exec(QStringLiteral("DELETE FROM QARNGERAL.EMPRESAS WHERE EMPNRO IN (77, 78)"));
        company->exec(QStringLiteral(
            "INSERT INTO QARNGERAL.EMPRESAS (EMPNRO, NOME, LOCALIDADE) VALUES (77, 'Exemplo', 'Braga')"));
    }

    // Writes one DECLREND row for ANA in establishment 1, as a run would leave it. The employee
    // need not exist, which the tests of missing employees use.
    void declaration(int funcnro, double incid, double irs, double caixa, double sind, double surtax)
    {
        company->exec(QStringLiteral("INSERT INTO DECLREND (UTIL, ANO, ESTABEL, FUNCNRO, IRSINCID, IRSVAL, CAIXAVAL, "
                                     "SINDICATOVAL, IRS_EXTRA) VALUES ('ANA', ?, 1, ?, ?, ?, ?, ?, ?)"),
                      {kYear, funcnro, incid, irs, caixa, sind, surtax});
    }
    // The user and year must match those in declaration(), or the layout would find no rows. The
    // date is the one expected in the letters, 05/03/2024.
    DeclarationContext context(bool letterhead = true, int companyNumber = 77)
    {
        return {QStringLiteral("ANA"),   kYear,      companyNumber,
                QDate(2024, 3, 5),       letterhead, QStringLiteral("Exemplo, Lda"),
                QStringLiteral("Rodapé")};
    }
    // The three lines differ on purpose. The first has a known colour and both style flags set,
    // the second a colour name that is not recognised and the flags "S" and "N", the third "S"
    // with an empty second flag.
    void letterhead()
    {
        company->exec(
            QStringLiteral(
                "INSERT INTO PARGEROBS (ANO, LOGODES1, LOGOFONT1, LOGOTAM1, LOGOCOR1, LOGOB01, LOGOS01, "
                "LOGODES2, LOGOFONT2, LOGOTAM2, LOGOCOR2, LOGOB02, LOGOS02, LOGODES3, LOGOFONT3, "
                "LOGOTAM3, LOGOCOR3, LOGOB03, LOGOS03) VALUES (?, 'Exemplo Comercial, S.A.', 'Times New Roman', 14, "
                "'Azul Escuro', 'S', 'S', 'Rua Um', 'Arial', 9, 'azul', 'S', 'N', 'Porto', 'Arial', 9, "
                "'Preto', 'S', '')"),
            {kYear});
    }
};

} // namespace

// Three rows, but the one of user RUI must not be printed. Ana has tax and surtax and gets five
// lines; Rui has incidence but no tax and gets two.
TEST_F(IrsReports, MapPrintsFiveLinesOrTwoAndSumsTheMonths)
{
    addWorker(1, 7);
    addWorker(1, 8);
    company->exec(
        QStringLiteral("INSERT INTO IRSMAS (UTIL, ANO, ESTABEL, FUNCNRO, FUNCNOME, IRSMES1, IRSTOT, IRSINCID1, "
                       "IRSINCIDTOT, IRSEXTRAMES1, IRSEXTRATOT, IRSEXTRAINCID1, IRSEXTRAINCIDTOT) VALUES "
                       "('ANA', '2024', 1, 7, 'Ana', 100.5, 100.5, 1234.5, 1234.5, 2.25, 2.25, 900, 900), "
                       "('ANA', '2024', 1, 8, 'Rui', 0, 0, 500, 500, 0, 0, 400, 400), "
                       "('RUI', '2024', 1, 9, 'Outro', 7, 7, 70, 70, 0, 0, 0, 0)"));
    const PageModel m = IrsMapReport::layout(
        *company, {QStringLiteral("ANA"), kYear, false, QStringLiteral("Exemplo"), QStringLiteral("Rodapé")});
    ASSERT_EQ(m.pageCount(), 1);
    const Page &p = m.pages[0];
    EXPECT_NE(p.findText(QStringLiteral("Trabalhadores por Conta de Outrem")), nullptr);
    EXPECT_EQ(m.pageOf(QStringLiteral("Outro")), -1);
    // Establishment, number and name come first, then the months: 1.234,50 for January and 0,00
    // for February.
    EXPECT_EQ(lineOf(p, QStringLiteral("Ana")).mid(0, 5),
              (QStringList{QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("Ana"), QStringLiteral("1.234,50"),
                           QStringLiteral("0,00")}));
    EXPECT_EQ(lineOf(p, QStringLiteral("Contrib Nº : ")).mid(0, 3),
              (QStringList{QStringLiteral("Contrib Nº : "), QStringLiteral("200000007"), QStringLiteral("100,50")}));
    // Surtax as a plain number; the tax line sums both.
    EXPECT_EQ(lineOf(p, QStringLiteral("Sobretaxa Extraordinária : ")).mid(0, 2),
              (QStringList{QStringLiteral("Sobretaxa Extraordinária : "), QStringLiteral("900")}));
    // January and the year both show 100.50 + 2.25 = 102.75, as January is the only month with
    // tax.
    EXPECT_EQ(lineOf(p, QStringLiteral("Total de Imposto : ")).value(1), QStringLiteral("102,75"));
    EXPECT_EQ(lineOf(p, QStringLiteral("Total de Imposto : ")).last(), QStringLiteral("102,75"));
    // Rui paid nothing: his two lines only, and his surtax incidence stays out of the summary.
    EXPECT_EQ(m.allTexts().count(QStringLiteral("Sobretaxa Extraordinária : ")), 1);
    const TextItem *ana = p.findText(QStringLiteral("Ana"));
    const TextItem *rui = p.findText(QStringLiteral("Rui"));
    // Rui starts 22.2 mm below Ana, the height of her five-line block. A change in line height or
    // in the number of lines shows here.
    EXPECT_NEAR(rui->rect().top() - ana->rect().top(), 22.2, 0.01);
    // The label occurs three times in the summary: occurrence 0 is IRS, 1 the surtax and 2 both
    // taxes together. The IRS incidence takes in Rui, 1234.50 + 500 = 1734.50, but the surtax
    // incidence is 900 and not 1300.
    EXPECT_EQ(lineOf(p, QStringLiteral("Janeiro : "), 0).mid(1, 2),
              (QStringList{QStringLiteral("1.734,50"), QStringLiteral("100,50")}));
    EXPECT_EQ(lineOf(p, QStringLiteral("Janeiro : "), 1).mid(1, 2),
              (QStringList{QStringLiteral("900,00"), QStringLiteral("2,25")}));
    EXPECT_EQ(lineOf(p, QStringLiteral("Janeiro : "), 2).value(1), QStringLiteral("102,75"));
    EXPECT_EQ(lineOf(p, QStringLiteral("Total no Ano : "), 2).value(1), QStringLiteral("102,75"));

    // No map is rebuilt in between, so the heading here follows the flag in the request and not
    // the stored rows.
    const PageModel liberal =
        IrsMapReport::layout(*company, {QStringLiteral("ANA"), kYear, true, QString(), QString()});
    EXPECT_GE(liberal.pageOf(QStringLiteral("Profissionais Livres")), 0);
}

TEST_F(IrsReports, LetterPlacesItsPartsWithOrWithoutTheLetterhead)
{
    letterhead();
    addWorker(1, 7);
    declaration(7, 17283.84, 172.76, 1901.2, 86.38, 0);
    const PageModel with = IncomeDeclarationReport::layout(*company, context());
    ASSERT_EQ(with.pageCount(), 1);
    const Page &p = with.pages[0];
    const TextItem *title = p.findText(QStringLiteral("DECLARAÇÃO"));
    ASSERT_NE(title, nullptr);
    // findText gives a place on the paper, so the top margin of 5 is taken off by hand; at() does
    // that itself.
    EXPECT_NEAR(title->rect().top() - 5, 105.8, 0.01);
    // 105 is the middle of a 210 mm wide page: the title is centred on the paper.
    EXPECT_NEAR(title->rect().center().x(), 105.0, 0.01);
    EXPECT_EQ(title->style().font.family, QStringLiteral("Arial Narrow"));
    const TextItem *name = at(p, 105.8, 44.5);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, QStringLiteral("Funcionário 7"));
    EXPECT_TRUE(name->style().font.bold);
    EXPECT_EQ(name->style().font.size, 8);
    // The code comes from the employee and the name from the CODPOSTAL row inserted by the
    // constructor.
    EXPECT_EQ(at(p, 105.8, 59.3)->text, QStringLiteral("4000-001 Porto"));
    EXPECT_EQ(at(p, 4.2, 76.2)->text, QStringLiteral("Braga, 05/03/2024"));
    // value(3) is the fourth printed text on that line; the label searched for need not be the
    // first.
    EXPECT_EQ(lineOf(p, QStringLiteral("foram de Eur. : ")).value(3), QStringLiteral("17.283,84"));
    EXPECT_EQ(lineOf(p, QStringLiteral("I.R.S. : ")).value(1), QStringLiteral("172,76"));
    EXPECT_EQ(lineOf(p, QStringLiteral("TAXA SOCIAL ÚNICA : ")).value(1), QStringLiteral("1.901,20"));
    EXPECT_EQ(lineOf(p, QStringLiteral("Sobretaxa Extraordinária I.R.S. : ")).value(1), QStringLiteral("0,00"));

    const TextItem *l1 = at(p, 4.2, 1.3);
    ASSERT_NE(l1, nullptr);
    EXPECT_EQ(l1->text, QStringLiteral("Exemplo Comercial, S.A."));
    // "Azul Escuro" is a colour name the report knows and turns into this dark blue.
    EXPECT_EQ(l1->style().colour, QColor(0, 0, 128));
    EXPECT_EQ(l1->style().font.family, QStringLiteral("Times New Roman"));
    EXPECT_TRUE(l1->style().font.bold && l1->style().font.italic);
    const TextItem *l2 = at(p, 4.2, 6.3);
    EXPECT_EQ(l2->style().colour, QColor(Qt::black)); // "azul" is not a colour name
    EXPECT_TRUE(l2->style().font.bold);
    const TextItem *l3 = at(p, 4.2, 10.6);
    EXPECT_FALSE(l3->style().font.bold || l3->style().font.italic); // ("S", "") keeps the design style
    EXPECT_EQ(l3->style().font.size, 9);

    const PageModel without = IncomeDeclarationReport::layout(*company, context(false));
    const Page &q = without.pages[0];
    // Without the letterhead the item keeps its place and only its text is empty, so at() still
    // finds it. The title and the address must not move either.
    EXPECT_EQ(at(q, 4.2, 1.3)->text, QString());
    EXPECT_EQ(without.pageOf(QStringLiteral("Exemplo Comercial, S.A.")), -1);
    EXPECT_EQ(q.findText(QStringLiteral("DECLARAÇÃO"))->rect(), title->rect());
    EXPECT_EQ(at(q, 105.8, 44.5)->text, QStringLiteral("Funcionário 7"));
    // Employee and postal code both exist here, so neither layout has anything to report.
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Three cases of the town: filled gives "Braga, 05/03/2024", empty keeps the comma before the
// date, and a company without a row leaves the whole line blank.
TEST_F(IrsReports, DateLineFollowsTheCompanyRow)
{
    addWorker(1, 7);
    declaration(7, 1, 1, 1, 1, 1);
    company->exec(QStringLiteral("UPDATE QARNGERAL.EMPRESAS SET LOCALIDADE = '' WHERE EMPNRO = 77"));
    // The page model is a temporary that lives until the end of this statement, so the pointer
    // from at() may be used here but not kept in a variable.
    EXPECT_EQ(at(IncomeDeclarationReport::layout(*company, context()).pages[0], 4.2, 76.2)->text,
              QStringLiteral(", 05/03/2024"));
    EXPECT_EQ(at(IncomeDeclarationReport::layout(*company, context(true, 78)).pages[0], 4.2, 76.2)->text, QString());
}

// Three rows give two letters, as employee 8 does not exist. The second page must carry the
// amounts of employee 9, 300 and 30, which shows that skipping 8 did not shift the figures. An
// unknown postal code does not stop a letter: the code is printed without a name.
TEST_F(IrsReports, LettersOfMissingEmployeesAndPostalCodes)
{
    addWorker(1, 7);
    addWorker(1, 9, "E", QStringLiteral("9999-999"));
    declaration(7, 100, 10, 0, 0, 0);
    declaration(8, 200, 20, 0, 0, 0); // no such employee
    declaration(9, 300, 30, 0, 0, 0);
    const PageModel m = IncomeDeclarationReport::layout(*company, context());
    ASSERT_EQ(m.pageCount(), 2);
    EXPECT_EQ(at(m.pages[1], 105.8, 44.5)->text, QStringLiteral("Funcionário 9"));
    EXPECT_EQ(at(m.pages[1], 105.8, 59.3)->text, QStringLiteral("9999-999"));
    EXPECT_EQ(lineOf(m.pages[1], QStringLiteral("foram de Eur. : ")).value(3), QStringLiteral("300,00"));
    EXPECT_EQ(lineOf(m.pages[1], QStringLiteral("I.R.S. : ")).value(1), QStringLiteral("30,00"));
    // Both findings come in a single message, one per line, and not as one message each.
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Funcionário Eliminado 8\n"
                                                         "Código Postal Inexistente no Funcionário 9")});
}

TEST_F(IrsReports, MapTotalsByKind)
{
    // The first three kinds add up as employees and "L" as liberal professions. "X" belongs to
    // neither and appears only in the company total.
    const char *kinds[] = {"E", "N", "T", "L", "X"};
    for (int i = 0; i < 5; ++i) {
        addWorker(1, i + 1, kinds[i]);
        // The amounts grow with the worker's number, so each sum shows who is in it: numbers 1 to
        // 3 make 6 x 1000.01 = 6000.06, number 4 makes 4000.04, and all five make 15 x 1000.01 =
        // 15000.15.
        declaration(i + 1, 1000.01 * (i + 1), 100.10 * (i + 1), 10 * (i + 1), 1 * (i + 1), 0.5 * (i + 1));
    }
    declaration(6, 99999, 9999, 0, 0, 0); // no such employee
    const PageModel m = IncomeDeclarationSummary::layout(*company, context());
    ASSERT_EQ(m.pageCount(), 1);
    const Page &p = m.pages[0];
    EXPECT_EQ(
        lineOf(p, QStringLiteral("Funcionário 4")),
        (QStringList{QStringLiteral("L"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("Funcionário 4"),
                     QStringLiteral("200000004"), QStringLiteral("4.000,04"), QStringLiteral("400,40"),
                     QStringLiteral("2"), QStringLiteral("40,00"), QStringLiteral("4,00")}));
    // The row of a missing employee is still printed, without kind, name or tax number, so it
    // starts at the establishment. Its 99.999,00 is in none of the totals.
    EXPECT_EQ(
        lineOf(p, QStringLiteral("99.999,00")),
        (QStringList{QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("99.999,00"), QStringLiteral("9.999,00"),
                     QStringLiteral("0"), QStringLiteral("0,00"), QStringLiteral("0,00")}));
    EXPECT_EQ(lineOf(p, QStringLiteral("Trabalhadores por Conta de Outrem : ")),
              (QStringList{QStringLiteral("Trabalhadores por Conta de Outrem : "), QStringLiteral("6.000,06"),
                           QStringLiteral("600,60"), QStringLiteral("3,00"), QStringLiteral("60,00"),
                           QStringLiteral("6,00")}));
    EXPECT_EQ(
        lineOf(p, QStringLiteral("Profissão Livre : ")),
        (QStringList{QStringLiteral("Profissão Livre : "), QStringLiteral("4.000,04"), QStringLiteral("400,40")}));
    EXPECT_EQ(
        lineOf(p, QStringLiteral("Total Empresa : ")),
        (QStringList{QStringLiteral("Total Empresa : "), QStringLiteral("15.000,15"), QStringLiteral("1.501,50")}));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Funcionário Eliminado 6")});
}

// Walks the windows in order over one database and one session. The list shown is common to the
// blocks, so its size keeps growing: two previews from the map window, then two from the
// declaration window.
TEST_F(IrsReports, TheWindowsBuildAndPreview)
{
    // The session is shared by the whole process and the windows read it, so it must be filled
    // before the first one is created.
    zz::Session &s = zz::session();
    s.AnoTrabalho = kYear;
    s.DataProc = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    s.UtilActual = QStringLiteral("ANA");
    s.EmpNroActual = 77;
    // Answers for one chapter and program only and grants printing there. The preview button is
    // expected to be visible under this grant.
    zz::setSessionRightsLookup(
        [](const QString &, const QString &chapter, const QString &program, const QString &, zz::RightsFlags *row) {
            if (chapter != QLatin1String("Mapas Legais") || program != QLatin1String("Mapa do I.R.S."))
                return false;
            row->insert(QStringLiteral("IMPRIMIR"), QStringLiteral("S"));
            return true;
        });
    addWorker(1, 7);
    addWorker(1, 9, "L");
    addLine(addReceipt(1, 7, 1, 15, {10}), 1, "A", 100, 0);
    addLine(addReceipt(1, 9, 1, 15, {30}, "L"), 1, "A", 300, 0);
    std::vector<PageModel> shown;
    {
        IrsMapWindow w(*company);
        // Catches the page model in place of opening a preview, so the test can look into it.
        w.showPreview = [&shown](PageModel m) { shown.push_back(std::move(m)); };
        w.show();
        QApplication::processEvents();
        w.runFormActivate();
        EXPECT_TRUE(w.controls().preview->isVisibleTo(&w));
        w.controls().liberal->setChecked(true);
        w.previewMap();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_GE(shown[0].pageOf(QStringLiteral("Profissionais Livres")), 0);
        EXPECT_GE(shown[0].pageOf(QStringLiteral("Funcionário 9")), 0);
        w.runFormActivate(); // back from the preview: employees again
        EXPECT_TRUE(w.controls().employees->isChecked());
        w.previewMap();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_GE(shown[1].pageOf(QStringLiteral("Trabalhadores por Conta de Outrem")), 0);
        // The employees' preview replaced the liberal one's row: worker 7 is there and worker 9 is
        // gone.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM IRSMAS WHERE UTIL = 'ANA'")), 1);
    }
    {
        // No PARGEROBS row: the message, and the window stays; a date that is none is refused
        // before the year's rows go.
        declaration(5, 1, 1, 1, 1, 1);
        IncomeDeclarationWindow w(*company);
        w.showPreview = [&shown](PageModel m) { shown.push_back(std::move(m)); };
        // Drops whatever the map window may have recorded, so the comparison below sees only this
        // window's messages.
        messages.shown.clear();
        w.show();
        QApplication::processEvents();
        w.runFormActivate();
        // Said once for the showing, however often the window is activated.
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Ainda não parametrizou a Identificação da Empresa")});
        // The proposed date is the session's processing date.
        EXPECT_EQ(w.controls().letterDateEdit->text(), QStringLiteral("05/03/2024"));
        w.controls().letterDateEdit->setText(QStringLiteral("31/02/2024"));
        w.previewDeclaration();
        // Still the two previews of the map window: 31 February produced none. The row of worker
        // 5, which a run would have replaced, is still there too.
        EXPECT_EQ(shown.size(), 2u);
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM DECLREND WHERE FUNCNRO = 5")), 1);
        w.controls().letterDateEdit->setText(QStringLiteral("06/03/2024"));
        w.controls().mapChoice->setChecked(true);
        w.previewDeclaration();
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_GE(shown[2].pageOf(QStringLiteral("Mapa de Rendimentos por Funcionário")), 0);
        // With a valid date the run goes ahead: workers 7 and 9 get rows, and the hand-made row of
        // worker 5 disappears.
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM DECLREND WHERE UTIL = 'ANA'")), 2);
        w.controls().lettersChoice->setChecked(true);
        w.controls().header->setChecked(false);
        w.previewDeclaration();
        ASSERT_EQ(shown.size(), 4u);
        // One letter each for workers 7 and 9. The date line carries the date typed in the window,
        // not the session's.
        EXPECT_EQ(shown[3].pageCount(), 2);
        EXPECT_GE(shown[3].pageOf(QStringLiteral("Braga, 06/03/2024")), 0)
            << shown[3].allTexts().join(QLatin1Char('|')).toStdString();
    }
    {
        // With PARGER empty the map window does not stay open, unlike the declaration window
        // above, which only gives a message when PARGEROBS has no row.
        company->exec(QStringLiteral("DELETE FROM PARGER"));
        IrsMapWindow w(*company);
        w.show();
        w.runFormActivate();
        QApplication::processEvents();
        EXPECT_FALSE(w.isVisible());
    }
    // The lookup was set for the whole process; clearing it keeps the grant from reaching tests
    // that run later.
    zz::setSessionRightsLookup({});
}
