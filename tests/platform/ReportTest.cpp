/*
 * Exercises the layout engine on its own: bands, groups, sub-details and page settings go in, and
 * the resulting page model is searched for texts, positions and page counts. Each test fills a row
 * source, attaches it to a report by pointer, adds bands with elements and calls layout(), which
 * runs the hooks while it places the bands. Running totals live in the tests' own variables,
 * changed by those hooks, so many expectations depend on the order in which hooks fire.
 * Coordinates are millimetres from the page edge in the model, but from the margins and the band's
 * top in the definitions.
 */
#include "platform/report/Report.h"
#include "platform/Format.h"
#include "platform/Money.h"

#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using namespace zz;
using namespace zz::report;

namespace {

constexpr double kTolerance = 0.1; // mm

// The shape of the earnings-and-deductions map: one master row per copy, the
// map's lines as a sub-detail, a group per copy whose footer marks the end of
// its rows, and carried totals in the page header and footer.
struct CarriedMap
{
    VectorRowSource copies{{QStringLiteral("VIA")}};
    VectorRowSource lines{{QStringLiteral("FUNCNRO"), QStringLiteral("FUNCNOME"), QStringLiteral("VALOR")}};
    // Sum of the lines printed so far in the current copy. The page header shows it before the
    // page's lines are added and the page footer after them, which is what makes one page's
    // closing figure the next page's opening one.
    double carried = 0.0;
    // True from the end of a copy's rows until the page footer that follows has been printed.
    bool ended = false;
    Report rep{QStringLiteral("Mapa de abonos e Descontos")};

    // The hooks capture this and the report holds pointers to the row sources, so an instance must
    // not be copied or moved once it is built.
    CarriedMap(const QStringList &vias, int rows)
    {
        for (const QString &v : vias)
            copies.addRow({v});
        for (int i = 1; i <= rows; ++i)
            lines.addRow({i, QStringLiteral("Funcionário %1").arg(i), i * 1.01});
        rep.setSource(&copies);

        Group &copy = rep.addGroup(QStringLiteral("VIA"));
        // Each copy counts its pages from 1, and the "%2" total counts the pages of that copy
        // alone.
        copy.restartPageNumbers = true;
        // A footer of height 0 takes no room and serves as a signal. It runs after the copy's last
        // line and before the page footer, which can therefore tell the last page from the others.
        // Returning true lets the band go ahead.
        copy.footer(0).beforePrint = [this](PrintContext &) {
            ended = true;
            return true;
        };

        Band &ph = rep.band(BandType::PageHeader, 20);
        // The name lets a test replace the text later through element().
        ph.pageNumber(QStringLiteral("Página : %1"), {10, 0, 40, 5}).named(QStringLiteral("pagina"));
        ph.field(QStringLiteral("VIA"), {150, 0, 40, 5});
        ph.label(QStringLiteral("Transporte ..."), {10, 14, 60, 5});
        // Evaluated as the header is laid out, so it gives 0,00 on the first page and the sum of
        // the earlier pages after that.
        ph.computed([this](const PrintContext &) { return Format::money(carried); }, {150, 14, 40, 5})
            .aligned(Align::Right);

        // No link fields are given, so every line is printed again for every copy: two copies of
        // 120 lines print 240.
        SubDetail &sd = rep.addSubDetail(&lines, 5);
        sd.band().field(QStringLiteral("FUNCNRO"), {10, 0, 15, 5}, {}, FieldFormat::Integer).aligned(Align::Right);
        sd.band().field(QStringLiteral("FUNCNOME"), {30, 0, 80, 5});
        sd.band().field(QStringLiteral("VALOR"), {150, 0, 40, 5}, {}, FieldFormat::Money).aligned(Align::Right);
        sd.band().afterPrint = [this](PrintContext &c) { carried = Money::round(carried + c.row.number("VALOR")); };

        Band &pf = rep.band(BandType::PageFooter, 15);
        pf.label(QStringLiteral("A Transportar ..."), {10, 2, 60, 5}).named(QStringLiteral("caption"));
        pf.computed([this](const PrintContext &) { return Format::money(carried); }, {150, 2, 40, 5})
            .aligned(Align::Right)
            .named(QStringLiteral("total"));
        // Sets the caption in both cases, so the text does not depend on what an earlier page left
        // there.
        pf.beforePrint = [this](PrintContext &c) {
            c.element(QStringLiteral("caption")).text =
                ended ? QStringLiteral("Totais ...") : QStringLiteral("A Transportar ...");
            return true;
        };
        // The reset has to wait until the footer is printed, because the footer itself shows the
        // total. Done in beforePrint, the last page would read 0,00. Clearing both values here
        // lets the next copy start afresh.
        pf.afterPrint = [this](PrintContext &) {
            if (ended) {
                carried = 0.0;
                ended = false;
            }
        };
    }
};

// The text right of a caption on the same line (the carried amount).
QString amountBeside(const Page &page, const QString &caption)
{
    // A missing caption returns a marker that names it, so the failed comparison tells which one
    // was absent. A caption with nothing to its right gives a null string instead.
    const TextItem *c = page.findText(caption);
    if (!c)
        return QStringLiteral("<sem %1>").arg(caption);
    for (const TextItem &t : page.texts) {
        // Works because caption and amount are placed at the same height in their band, 14 in the
        // header and 2 in the footer. The first text found to the right wins.
        if (&t != c && std::abs(t.rect().top() - c->rect().top()) < 0.01 && t.rect().left() > c->rect().left())
            return t.text;
    }
    return QString();
}

} // namespace

TEST(Report, FieldsAreFoundInAnyCaseAndTheFirstOfANameWins)
{
    const VectorRowSource rows(
        {QStringLiteral("nome"), QStringLiteral("NOME"), QStringLiteral("Valor"), QStringLiteral("VALOR")});
    // Columns 0 and 1 differ only in case, as do 2 and 3, so a lookup in any spelling gives 0 or 2
    // and never 1 or 3. Unknown and empty names give -1.
    const std::pair<const char *, int> cases[] = {{"nome", 0},  {"NOME", 0},  {"Nome", 0},   {"valor", 2},
                                                  {"VALOR", 2}, {"Valor", 2}, {"OUTRO", -1}, {"", -1}};
    for (const auto &[name, at] : cases)
        EXPECT_EQ(rows.fieldIndex(QString::fromLatin1(name)), at) << name;
}

TEST(Report, CarriesTotalsAcrossThreePages)
{
    CarriedMap map({QStringLiteral("Original")}, 120);
    const PageModel model = map.rep.layout();

    // 297 - 2 x 10 margins - 20 header - 15 footer leaves room for 48 lines of 5 mm.
    ASSERT_EQ(model.pageCount(), 3);
    // The 120 lines split into 48, 48 and 24.
    const Page &p1 = model.pages[0], &p2 = model.pages[1], &p3 = model.pages[2];
    EXPECT_TRUE(p1.findText(QStringLiteral("48")) && !p1.findText(QStringLiteral("49")));
    EXPECT_TRUE(p2.findText(QStringLiteral("49")) && p2.findText(QStringLiteral("96")));
    EXPECT_TRUE(p3.findText(QStringLiteral("97")) && p3.findText(QStringLiteral("120")));

    EXPECT_EQ(amountBeside(p1, QStringLiteral("Transporte ...")), QStringLiteral("0,00"));
    EXPECT_EQ(amountBeside(p1, QStringLiteral("A Transportar ...")), QStringLiteral("1.187,76")); // 1,01 x (1+..+48)
    EXPECT_EQ(amountBeside(p2, QStringLiteral("Transporte ...")), QStringLiteral("1.187,76"));
    // 1,01 x (1+..+96) = 1,01 x 4656. The last page's 7.332,60 is 1,01 x 7260.
    EXPECT_EQ(amountBeside(p2, QStringLiteral("A Transportar ...")), QStringLiteral("4.702,56"));
    EXPECT_EQ(amountBeside(p3, QStringLiteral("Transporte ...")), QStringLiteral("4.702,56"));
    EXPECT_EQ(amountBeside(p3, QStringLiteral("Totais ...")), QStringLiteral("7.332,60"));
    // A page shows one caption or the other: the last page only "Totais ...", the earlier ones
    // only "A Transportar ...".
    EXPECT_FALSE(p3.findText(QStringLiteral("A Transportar ...")));
    EXPECT_FALSE(p2.findText(QStringLiteral("Totais ...")));

    // The footer stands at the bottom margin whatever the page holds.
    EXPECT_NEAR(p3.findText(QStringLiteral("Totais ..."))->rect().top(), 297 - 10 - 15 + 2, kTolerance);
}

TEST(Report, PageNumbersAndTotalsStartAgainForEachCopy)
{
    CarriedMap map({QStringLiteral("Original"), QStringLiteral("Duplicado")}, 120);
    // Changed after the report was built and before layout, which uses the element as it stands
    // then.
    map.rep.band(BandType::PageHeader).element(QStringLiteral("pagina")).text = QStringLiteral("Página : %1 de %2");
    const PageModel model = map.rep.layout();

    ASSERT_EQ(model.pageCount(), 6);
    const QStringList expected = {QStringLiteral("Página : 1 de 3"), QStringLiteral("Página : 2 de 3"),
                                  QStringLiteral("Página : 3 de 3"), QStringLiteral("Página : 1 de 3"),
                                  QStringLiteral("Página : 2 de 3"), QStringLiteral("Página : 3 de 3")};
    for (int i = 0; i < 6; ++i) {
        const Page &p = model.pages[static_cast<std::size_t>(i)];
        EXPECT_TRUE(p.findText(expected.at(i))) << "page " << i + 1;
        EXPECT_TRUE(p.findText(i < 3 ? QStringLiteral("Original") : QStringLiteral("Duplicado"))) << i + 1;
    }
    // The second copy carries nothing over from the first.
    EXPECT_EQ(amountBeside(model.pages[3], QStringLiteral("Transporte ...")), QStringLiteral("0,00"));
    // Equal totals for both copies show that the first one's sum was cleared and that its lines
    // were read again from the start.
    EXPECT_EQ(amountBeside(model.pages[2], QStringLiteral("Totais ...")), QStringLiteral("7.332,60"));
    EXPECT_EQ(amountBeside(model.pages[5], QStringLiteral("Totais ...")), QStringLiteral("7.332,60"));
}

TEST(Report, NestedGroupFootersCloseInOrderWithTheirOwnRows)
{
    VectorRowSource rows(
        {QStringLiteral("ESTABEL"), QStringLiteral("DEPART"), QStringLiteral("NOME"), QStringLiteral("VALOR")});
    // Equal values stand next to each other, as a group closes when its value changes from one row
    // to the next. Department 10 occurs in both establishments and has to be totalled separately
    // in each.
    rows.addRow({1, 10, QStringLiteral("Ana"), 100.10});
    rows.addRow({1, 10, QStringLiteral("Rui"), 200.20});
    rows.addRow({1, 20, QStringLiteral("Eva"), 50.05});
    rows.addRow({2, 10, QStringLiteral("Luís"), 10.00});

    Report rep;
    rep.setSource(&rows);
    // The report adds nothing up by itself; the detail hook feeds these two and the footers print
    // and clear them.
    double byDepart = 0, byEstabel = 0;
    Group &est = rep.addGroup(QStringLiteral("estabel")); // names compare without case
    est.header(6).computed([](const PrintContext &c) { return QStringLiteral("Estab. %1").arg(c.row.text("ESTABEL")); },
                           {0, 0, 50, 5});
    est.footer(6).computed(
        [&](const PrintContext &c) {
            // A footer sees the last row of the group it closes, not the row that caused the
            // change. That is why it can still print "Total Estab. 1" when the next row already
            // belongs to 2.
            return QStringLiteral("Total Estab. %1: %2").arg(c.row.text("ESTABEL"), Format::money(byEstabel));
        },
        {0, 0, 100, 5});
    // Cleared only after printing, for the footer shows the value. footerBand() reaches the band
    // made by footer(6) just above.
    est.footerBand()->afterPrint = [&](PrintContext &) { byEstabel = 0; };
    // Added second, so it is the inner group: its header comes after the outer one's and its
    // footer before it.
    Group &dep = rep.addGroup(QStringLiteral("DEPART"));
    dep.header(6).computed([](const PrintContext &c) { return QStringLiteral("Depart. %1").arg(c.row.text("DEPART")); },
                           {5, 0, 50, 5});
    dep.footer(6).computed(
        [&](const PrintContext &c) {
            return QStringLiteral("Total Depart. %1: %2").arg(c.row.text("DEPART"), Format::money(byDepart));
        },
        {5, 0, 100, 5});
    dep.footerBand()->afterPrint = [&](PrintContext &) { byDepart = 0; };
    Band &det = rep.band(BandType::Detail, 5);
    det.field(QStringLiteral("NOME"), {10, 0, 50, 5});
    // One hook feeds both levels. Establishment 1 gets 100.10 + 200.20 + 50.05 = 350.35, while its
    // departments get 300.30 and 50.05.
    det.afterPrint = [&](PrintContext &c) {
        byDepart = Money::round(byDepart + c.row.number("VALOR"));
        byEstabel = Money::round(byEstabel + c.row.number("VALOR"));
    };
    rep.band(BandType::Summary, 6).label(QStringLiteral("Fim"), {0, 0, 20, 5});

    const PageModel model = rep.layout();
    ASSERT_EQ(model.pageCount(), 1);
    // The whole sequence is compared, so a footer out of order fails just as a wrong sum does.
    // When row 4 changes both values, department 20 closes first, then establishment 1, and the
    // new headers open from the outside in.
    const QStringList expected = {QStringLiteral("Estab. 1"),
                                  QStringLiteral("Depart. 10"),
                                  QStringLiteral("Ana"),
                                  QStringLiteral("Rui"),
                                  QStringLiteral("Total Depart. 10: 300,30"),
                                  QStringLiteral("Depart. 20"),
                                  QStringLiteral("Eva"),
                                  QStringLiteral("Total Depart. 20: 50,05"),
                                  QStringLiteral("Total Estab. 1: 350,35"),
                                  QStringLiteral("Estab. 2"),
                                  QStringLiteral("Depart. 10"),
                                  QStringLiteral("Luís"),
                                  QStringLiteral("Total Depart. 10: 10,00"),
                                  QStringLiteral("Total Estab. 2: 10,00"),
                                  QStringLiteral("Fim")};
    EXPECT_EQ(model.allTexts(), expected);
}

TEST(Report, HookHidesABandAndTheNextTakesItsPlace)
{
    VectorRowSource rows({QStringLiteral("TRSNRO"), QStringLiteral("DESIGNACAO"), QStringLiteral("RECIBO")});
    rows.addRow({1, QStringLiteral("Vencimento"), QStringLiteral("S")});
    rows.addRow({2, QStringLiteral("Estatística"), QStringLiteral("N")});
    rows.addRow({3, QStringLiteral("Subsídio de Alimentação"), QStringLiteral("S")});

    Report rep;
    rep.page.top = 20;
    rep.setSource(&rows);
    Band &det = rep.band(BandType::Detail, 3.4);
    det.field(QStringLiteral("DESIGNACAO"), {20, 0, 80, 3.4});
    // Returning false drops the band for this row: it takes no height, and afterPrint is not
    // called, which is why the counter ends at 2 for three rows.
    det.beforePrint = [](PrintContext &c) { return c.row.text("RECIBO") != QLatin1String("N"); };
    int printed = 0;
    det.afterPrint = [&](PrintContext &) { ++printed; };

    const PageModel model = rep.layout();
    const Page &p = model.pages.at(0);
    EXPECT_EQ(p.textsInOrder(), (QStringList{QStringLiteral("Vencimento"), QStringLiteral("Subsídio de Alimentação")}));
    EXPECT_EQ(printed, 2);
    // The third row stands one band below the first, at 23.4 mm. Had the hidden row kept its
    // space, it would be at 26.8.
    EXPECT_NEAR(p.findText(QStringLiteral("Subsídio de Alimentação"))->rect().top(), 20 + 3.4, kTolerance);

    // A band switched off for the whole report prints nowhere.
    det.beforePrint = nullptr;
    det.visible = false;
    EXPECT_TRUE(rep.layout().allTexts().isEmpty());
}

TEST(Report, PlacesEveryItemInMillimetres)
{
    VectorRowSource rows({QStringLiteral("NOME")});
    for (int i = 0; i < 3; ++i)
        rows.addRow({QStringLiteral("Linha %1").arg(i)});
    QImage photo(24, 24, QImage::Format_RGB32);
    photo.fill(Qt::red);

    Report rep;
    // With these margins every expected position is the definition plus 15 across and 8 down: the
    // heading at 25.4, 12.7 comes out at 40.4, 20.7.
    rep.page.top = 8;
    rep.page.left = 15;
    rep.setSource(&rows);
    Band &ph = rep.band(BandType::PageHeader, 30);
    ph.label(QStringLiteral("Cabeçalho"), {25.4, 12.7, 60, 5}, {QStringLiteral("Arial"), 12, true});
    // Ends up at 29 + 8 = 37 mm from the top and reaches 180 + 15 = 195 mm across.
    ph.line({0, 29}, {180, 29}, 0.3);
    ph.box({100, 2, 40, 20}).filled(Qt::yellow);
    ph.image(photo, {150, 1, 24, 24});
    Band &det = rep.band(BandType::Detail, 4.5);
    // A frame is drawn as four separate lines in the model, which the line count below includes.
    det.field(QStringLiteral("NOME"), {79.6, 0.5, 46.8, 4}).aligned(Align::Center).framed();

    const PageModel model = rep.layout();
    const Page &p = model.pages.at(0);
    EXPECT_NEAR(p.size.width(), 210, 1e-9);
    EXPECT_NEAR(p.size.height(), 297, 1e-9);

    const TextItem *head = p.findText(QStringLiteral("Cabeçalho"));
    ASSERT_TRUE(head);
    EXPECT_NEAR(head->rect().left(), 40.4, kTolerance);
    EXPECT_NEAR(head->rect().top(), 20.7, kTolerance);
    EXPECT_TRUE(head->style().font.bold);
    EXPECT_EQ(head->style().font.size, 12);

    for (int i = 0; i < 3; ++i) {
        const TextItem *t = p.findText(QStringLiteral("Linha %1").arg(i));
        ASSERT_TRUE(t);
        EXPECT_NEAR(t->rect().left(), 94.6, kTolerance);
        // The rows start under the 30 mm header and follow each other by the band's height of 4.5,
        // not the field's 4. The tops are 38.5, 43 and 47.5.
        EXPECT_NEAR(t->rect().top(), 8 + 30 + i * 4.5 + 0.5, kTolerance);
        EXPECT_NEAR(t->rect().width(), 46.8, kTolerance);
        EXPECT_EQ(t->style().align, Align::Center);
    }
    ASSERT_EQ(p.lines.size(), 1u + 3u * 4u); // the rule, and a four-sided frame per detail field
    // The header is laid out before the details, so its rule is the first line of the page.
    EXPECT_NEAR(p.lines[0].line.y1(), 37, kTolerance);
    EXPECT_NEAR(p.lines[0].line.x2(), 195, kTolerance);
    ASSERT_EQ(p.rects.size(), 1u);
    // 100 + 15 and 2 + 8, while width and height stay as defined.
    EXPECT_EQ(p.rects[0].rect, QRectF(115, 10, 40, 20));
    ASSERT_EQ(p.images.size(), 1u);
    EXPECT_EQ(p.images[0].rect, QRectF(165, 9, 24, 24));
}

TEST(Report, LandscapeFolioAndOtherPapers)
{
    VectorRowSource rows({QStringLiteral("N")});
    for (int i = 1; i <= 60; ++i)
        rows.addRow({i});
    Report rep;
    rep.setSource(&rows);
    rep.page.paper = PaperSize::Folio;
    rep.page.orientation = Orientation::Landscape;
    rep.page.top = rep.page.bottom = 5;
    rep.band(BandType::Detail, 5).field(QStringLiteral("N"), {0, 0, 20, 5});

    PageModel model = rep.layout();
    ASSERT_EQ(model.pageCount(), 2); // 200 mm of body: 40 rows a page
    EXPECT_EQ(model.pages[0].size, QSizeF(330, 210));
    EXPECT_TRUE(model.pages[0].findText(QStringLiteral("40")));
    EXPECT_TRUE(model.pages[1].findText(QStringLiteral("41")));

    // The same report is laid out again with new settings; layout() reads the page setup on each
    // call.
    rep.page.paper = PaperSize::Letter;
    rep.page.orientation = Orientation::Portrait;
    EXPECT_EQ(rep.layout().pages[0].size, QSizeF(215.9, 279.4));
    rep.page.paper = PaperSize::A4;
    rep.page.orientation = Orientation::Landscape;
    // Landscape swaps the sides of A4, 210 by 297, to 297 by 210.
    EXPECT_EQ(rep.layout().pages[0].size, QSizeF(297, 210));
}

TEST(Report, SubDetailPrintsTheLinkedRowsOfEachMasterRow)
{
    VectorRowSource receipts({QStringLiteral("RECNRO"), QStringLiteral("NOME")});
    receipts.addRow({101, QStringLiteral("Ana")});
    receipts.addRow({102, QStringLiteral("Rui")});
    receipts.addRow({103, QStringLiteral("Eva")}); // no lines
    // The lines are mixed between receipts and the key is spelt in lower case. Linking therefore
    // has to pick matching rows from anywhere in the source, keep their order and ignore case.
    VectorRowSource lines({QStringLiteral("recnro"), QStringLiteral("TRSNRO"), QStringLiteral("ABONO")});
    lines.addRow({102, 1, 900.0});
    lines.addRow({101, 1, 1040.0});
    lines.addRow({101, 5, 120.5});
    lines.addRow({102, 5, 99.99});

    Report rep;
    rep.setSource(&receipts);
    rep.band(BandType::Detail, 6).field(QStringLiteral("NOME"), {0, 0, 50, 5});
    // The link pairs a field of the receipt with one of the line, and only lines with equal values
    // are printed under a receipt.
    SubDetail &sd = rep.addSubDetail(&lines, 4, {{QStringLiteral("RECNRO"), QStringLiteral("RECNRO")}});
    sd.band().computed(
        [](const PrintContext &c) {
            // row is the line being printed and masterRow the receipt above it, so a text can
            // combine the two.
            return QStringLiteral("%1/%2 %3")
                .arg(c.masterRow.text("NOME"), c.row.text("TRSNRO"), Format::money(c.row.number("ABONO")));
        },
        {10, 0, 80, 4});
    // Printed before the first line although it is defined after the band, and only when there are
    // lines: Eva gets her name but no "Linhas".
    sd.header(4).label(QStringLiteral("Linhas"), {10, 0, 30, 4});

    const QStringList expected = {
        QStringLiteral("Ana"),          QStringLiteral("Linhas"),      QStringLiteral("Ana/1 1.040,00"),
        QStringLiteral("Ana/5 120,50"), QStringLiteral("Rui"),         QStringLiteral("Linhas"),
        QStringLiteral("Rui/1 900,00"), QStringLiteral("Rui/5 99,99"), QStringLiteral("Eva")};
    EXPECT_EQ(rep.layout().allTexts(), expected);

    // A form that refills the detail source per master row.
    VectorRowSource perReceipt({QStringLiteral("TRSNRO")});
    // Added to the same report, so the linked lines and this one both follow each receipt. Without
    // links, whatever the source holds at that moment is printed.
    SubDetail &refilled = rep.addSubDetail(&perReceipt, 4);
    // Runs for each receipt before the detail rows are read. Clearing first keeps the rows of
    // earlier receipts from being printed again. Receipt 101 gives 1010 and 103 gives 1030, so a
    // receipt without linked lines is served too.
    refilled.beforeOpen = [&](const Row &master) {
        perReceipt.clear();
        perReceipt.addRow({master.value("RECNRO").toInt() * 10});
    };
    refilled.band().field(QStringLiteral("TRSNRO"), {60, 0, 20, 4});
    const PageModel model = rep.layout();
    EXPECT_TRUE(model.pages[0].findText(QStringLiteral("1010")));
    EXPECT_TRUE(model.pages[0].findText(QStringLiteral("1030")));
}

TEST(Report, ReceiptsFillTheLeftColumnThenTheRight)
{
    VectorRowSource receipts({QStringLiteral("RECNRO")});
    for (int i = 1; i <= 5; ++i)
        receipts.addRow({i});
    Report rep;
    rep.page.paper = PaperSize::A4;
    rep.page.orientation = Orientation::Landscape;
    rep.page.top = rep.page.bottom = 10;
    rep.page.left = rep.page.right = 8;
    rep.page.columns = 2;
    rep.page.columnSpacing = 5;
    rep.setSource(&receipts);
    Group &g = rep.addGroup(QStringLiteral("RECNRO"));
    // Each receipt starts a new column, and a new page once both columns are used. Five receipts
    // thus fall as 1 and 2, 3 and 4, then 5 alone, which makes three pages.
    g.breakBefore = Group::Break::Column;
    g.header(60).computed(
        [](const PrintContext &c) { return QStringLiteral("Recibo nº : %1").arg(c.row.text("RECNRO")); },
        {2, 2, 60, 5});
    rep.band(BandType::PageFooter, 5).pageNumber(QString(), {0, 0, 10, 5});

    const PageModel model = rep.layout();
    ASSERT_EQ(model.pageCount(), 3);
    // Two margins of 8 and one gap of 5 leave 276 mm, so each column is 138 wide. Receipt 2 then
    // starts at 8 + 138 + 5 + 2 = 153 mm.
    const double colWidth = (297 - 16 - 5) / 2.0;
    const TextItem *r1 = model.pages[0].findText(QStringLiteral("Recibo nº : 1"));
    const TextItem *r2 = model.pages[0].findText(QStringLiteral("Recibo nº : 2"));
    const TextItem *r3 = model.pages[1].findText(QStringLiteral("Recibo nº : 3"));
    const TextItem *r5 = model.pages[2].findText(QStringLiteral("Recibo nº : 5"));
    ASSERT_TRUE(r1 && r2 && r3 && r5);
    EXPECT_NEAR(r1->rect().left(), 10, kTolerance);
    EXPECT_NEAR(r2->rect().left(), 10 + colWidth + 5, kTolerance);
    EXPECT_NEAR(r2->rect().top(), r1->rect().top(), kTolerance);
    EXPECT_NEAR(r3->rect().left(), 10, kTolerance);
    // The page footer's number; the receipt on this page is number 5.
    EXPECT_TRUE(model.pages[2].findText(QStringLiteral("3")));
}

TEST(Report, WrappedTextStretchesItsBandAndSizedTextKeepsItsEdge)
{
    VectorRowSource rows({QStringLiteral("OBS")});
    rows.addRow({QStringLiteral("Uma observação muito comprida que não cabe numa só linha de quarenta milímetros "
                                "e por isso ocupa várias linhas")});
    rows.addRow({QStringLiteral("Curta")});
    Report rep;
    rep.page.top = 10;
    rep.setSource(&rows);
    Band &det = rep.band(BandType::Detail, 5);
    // The field is 4 mm high and the band 5. A wrapped text that needs more makes both grow, and
    // the next row moves down by the same amount.
    det.field(QStringLiteral("OBS"), {0, 0, 40, 4}).wrapped(true);
    // Defined after the detail band but printed above it, as the band's type decides the place.
    Band &title = rep.band(BandType::Title, 6);
    title.label(QStringLiteral("Payee"), {2.1, 0, 100, 5}).sizedToText();
    // Shrinking to the text keeps the edge the text is aligned to. This one keeps its right edge
    // at 10 + 100 + 50 = 160 mm, while the one above keeps its left edge at 12.1.
    title.label(QStringLiteral("Direita"), {100, 0, 50, 5}).aligned(Align::Right).sizedToText();

    // Copied because layout() returns a temporary; the pointers found below lead into this copy.
    const Page p = rep.layout().pages.at(0);
    const TextItem *longText = nullptr;
    // Looks for the start of the text, which saves repeating the whole sentence.
    for (const TextItem &t : p.texts) {
        if (t.text.startsWith(QStringLiteral("Uma")))
            longText = &t;
    }
    ASSERT_TRUE(longText);
    const TextItem *shortText = p.findText(QStringLiteral("Curta"));
    ASSERT_TRUE(shortText);
    EXPECT_GT(longText->rect().height(), 10.0);
    // The short row's text has no offset in its band, so its top is exactly where the stretched
    // band ended.
    EXPECT_NEAR(shortText->rect().top(), longText->rect().bottom(), kTolerance);

    const TextItem *payee = p.findText(QStringLiteral("Payee"));
    const TextItem *right = p.findText(QStringLiteral("Direita"));
    EXPECT_NEAR(payee->rect().left(), 12.1, kTolerance);
    // The width depends on the font's measures, so it is held between limits well under the
    // defined 100 mm rather than compared with one figure.
    EXPECT_GT(payee->rect().width(), 5.0);
    EXPECT_LT(payee->rect().width(), 20.0);
    EXPECT_NEAR(right->rect().right(), 160, kTolerance);
    EXPECT_LT(right->rect().width(), 50.0);
}

TEST(Report, EmptyReportStillPrintsItsPageAndFurnitureOptions)
{
    // No rows at all: the detail band is skipped, while header, summary and footer still make one
    // page.
    VectorRowSource none({QStringLiteral("X")});
    Report rep;
    rep.setSource(&none);
    rep.band(BandType::PageHeader, 10).label(QStringLiteral("Cabeçalho"), {0, 0, 50, 5});
    rep.band(BandType::Detail, 5).field(QStringLiteral("X"), {0, 0, 50, 5});
    rep.band(BandType::Summary, 5).label(QStringLiteral("Sem registos"), {0, 0, 50, 5});
    rep.band(BandType::PageFooter, 5).label(QStringLiteral("Rodapé"), {0, 0, 50, 5});

    PageModel model = rep.layout();
    ASSERT_EQ(model.pageCount(), 1);
    EXPECT_EQ(model.allTexts(),
              (QStringList{QStringLiteral("Cabeçalho"), QStringLiteral("Sem registos"), QStringLiteral("Rodapé")}));

    // The single page is both the first and the last, so the two options together leave just the
    // summary.
    rep.printFirstPageHeader = false;
    rep.printLastPageFooter = false;
    EXPECT_EQ(rep.layout().allTexts(), QStringList{QStringLiteral("Sem registos")});
}

TEST(Report, UnknownFieldIsAnErrorNamingIt)
{
    VectorRowSource rows({QStringLiteral("CODIGO")});
    rows.addRow({1});
    Report rep;
    rep.setSource(&rows);
    // Adding a field does not check its name against the source. The error comes when the layout
    // looks the value up.
    rep.band(BandType::Detail, 5).field(QStringLiteral("DESIGNACAO"), {0, 0, 50, 5});
    try {
        rep.layout();
        // Reached only when layout() does not throw, so a silent blank would fail the test.
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("DESIGNACAO")));
    }
    // Asking for a band without a height returns the one defined above, and an element name it
    // does not hold is an Error.
    EXPECT_THROW(rep.band(BandType::Detail).element(QStringLiteral("nada")), Error);
}

TEST(Report, ReadsAQueryOfEitherBackendByFieldName)
{
    test::Installation inst;
    auto db = inst.company();
    const SqlDialect &d = db->dialect();
    // The column types come from the dialect, so the same test runs on either database.
    db->exec(QStringLiteral("CREATE TABLE ZZLISTA (CODIGO %1, NOME %2, VALOR %3, DATA %4)")
                 .arg(d.columnType(QStringLiteral("int")), d.columnType(QStringLiteral("varchar(40)")),
                      d.columnType(QStringLiteral("float")), d.columnType(QStringLiteral("datetime"))));
    // Code 2 goes in before code 1, so the expected order has to come from the query's ORDER BY.
    db->exec(QStringLiteral("INSERT INTO ZZLISTA (CODIGO, NOME, VALOR, DATA) VALUES (?, ?, ?, ?)"),
             {2, QStringLiteral("Rui Sá"), 1234.5, QDateTime(QDate(2024, 3, 5), QTime(0, 0))});
    db->exec(QStringLiteral("INSERT INTO ZZLISTA (CODIGO, NOME, VALOR, DATA) VALUES (?, ?, ?, ?)"),
             {1, QStringLiteral("Ana"), -0.5, QDateTime(QDate(2024, 12, 31), QTime(0, 0))});

    SqlRowSource rows(db->query(QStringLiteral("SELECT CODIGO, NOME, VALOR, DATA FROM ZZLISTA ORDER BY CODIGO")));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.fieldIndex(QStringLiteral("nome")), 1);
    EXPECT_EQ(rows.fieldIndex(QStringLiteral("Valor")), 2);
    EXPECT_EQ(rows.fieldIndex(QStringLiteral("OUTRO")), -1);

    Report rep;
    rep.setSource(&rows);
    Band &det = rep.band(BandType::Detail, 5);
    // The elements spell the names differently from the query; they have to find their columns all
    // the same.
    det.field(QStringLiteral("Codigo"), {0, 0, 10, 5});
    det.field(QStringLiteral("nome"), {10, 0, 50, 5});
    det.field(QStringLiteral("VALOR"), {60, 0, 30, 5}, {}, FieldFormat::Money).aligned(Align::Right);
    // Without a format of its own the date prints as day/month/year, and the midnight time does
    // not appear.
    det.field(QStringLiteral("DATA"), {90, 0, 30, 5});
    const QStringList expected = {QStringLiteral("1"),          QStringLiteral("Ana"),       QStringLiteral("-0,50"),
                                  QStringLiteral("31/12/2024"), QStringLiteral("2"),         QStringLiteral("Rui Sá"),
                                  QStringLiteral("1.234,50"),   QStringLiteral("05/03/2024")};
    EXPECT_EQ(rep.layout().allTexts(), expected);

    // An empty whole number or date is an empty text on both backends (a driver's typed null
    // would print as "0").
    db->exec(QStringLiteral("INSERT INTO ZZLISTA (CODIGO, NOME) VALUES (NULL, NULL)"));
    // VALOR and DATA were left out of the insert and are null as well, so the loop below covers
    // four column types.
    SqlRowSource withNull(
        db->query(QStringLiteral("SELECT CODIGO, NOME, VALOR, DATA FROM ZZLISTA WHERE CODIGO IS NULL")));
    ASSERT_EQ(withNull.rowCount(), 1);
    // Reads the row directly from the source, without a report around it.
    const Row empty(&withNull, 0);
    for (const char *field : {"CODIGO", "NOME", "VALOR", "DATA"})
        EXPECT_EQ(empty.text(QString::fromLatin1(field)), QString()) << field;
}

// Texts share their places and repeated values, yet each keeps exactly the place, style and
// text it was laid out with, also on a page that outlives its report.
TEST(Report, SharedPlacesKeepEveryTextExact)
{
    // A repeated text, an empty one and a null one: the cases where sharing values could mix up
    // neighbours.
    const QStringList texts{QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral(""), QStringLiteral("1,5"),
                            QString()};
    // A precondition of the last check: if the empty literal were null, rows 2 and 4 could not be
    // told apart.
    ASSERT_FALSE(texts[2].isNull());
    VectorRowSource rows{{QStringLiteral("N")}};
    for (int i = 0; i < texts.size(); ++i)
        rows.addRow({i});
    // Filled inside the block and checked after it, when report and model are gone. A text that
    // still pointed into either would show up here.
    Page kept;
    {
        Report rep(QStringLiteral("Partilha"));
        rep.setSource(&rows);
        Band &det = rep.band(BandType::Detail, 5);
        // The rows carry nothing but a number; the text is chosen by the row's position, so row 3
        // prints "1,5".
        const auto text = [&](const PrintContext &ctx) { return texts[ctx.row.index()]; };
        det.computed(text, {10, 0, 20, 5});
        // Off by less than QRectF's fuzzy equality: still a place of its own.
        Font bold;
        bold.bold = true;
        det.computed(text, {10 + 1e-13, 0, 20, 5}, bold);
        // Same place as the second text but without bold, so neither place nor style alone is
        // enough to tell the three apart.
        det.computed(text, {10 + 1e-13, 0, 20, 5});
        kept = rep.layout().pages.at(0);
    }
    // Five rows with three texts each.
    ASSERT_EQ(kept.texts.size(), 15U);
    for (std::size_t i = 0; i < kept.texts.size(); ++i) {
        const TextItem &t = kept.texts[i];
        // Texts are stored row by row, so number 7 is row 2, column 1: the bold one of the third
        // row.
        const std::size_t row = i / 3, column = i % 3;
        // Compared exactly, not within a tolerance. A double near 20 has steps of about 3.6e-15,
        // so the offset of 1e-13 survives adding the margin and a merged place would be noticed.
        EXPECT_EQ(t.rect().x(), (column == 0 ? 10.0 : 10 + 1e-13) + 10) << i; // past the margin
        EXPECT_EQ(t.rect().top(), 10 + 5.0 * static_cast<double>(row)) << i;
        EXPECT_EQ(t.style().font.bold, column == 1) << i;
        EXPECT_EQ(t.text, texts[static_cast<qsizetype>(row)]) << i;
        // Comparing QStrings treats null and empty as equal, so the line above cannot see a null
        // turned into an empty text. This one does.
        EXPECT_EQ(t.text.isNull(), texts[static_cast<qsizetype>(row)].isNull()) << i;
    }
}
