// The three receipt layouts on the page model (texts and positions), and one PDF each.
#include "payroll/ui/reports/PayReceiptDuplicate.h"
#include "payroll/ui/reports/PayReceiptPortrait.h"
#include "platform/report/Output.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zz::payroll;
using zz::LetterheadParams;
using zz::report::Page;
using zz::report::PageModel;
using zz::report::TextItem;

namespace {

// A small emission in memory: receipts of employees of establishment 1.
struct Emission
{
    // Tests change this directly between building the receipts and calling a layout, for instance
    // to clear the establishments or mark a transaction as not printed.
    EmissionData d;

    Emission()
    {
        // receipt() stores the salary under a key ending in 1, the same number as here. Keep the
        // two equal if either changes.
        d.parameters.vencBase = 1;
        d.parameters.vencBaseLib = 4;
        d.parameters.captions = {QStringLiteral("Original")};
        d.establishments[1] =
            ReceiptEstablishment{QStringLiteral("501234567"), QStringLiteral("Seguros Tejo"), QStringLiteral("AP-77")};
        d.categories[3] = QStringLiteral("Escriturário");
        d.companyFound = true;
        // Transaction 45 is the one with calculation code 4; the landscape test needs it for the
        // unit value column. The other three carry 7.
        for (int t : {1, 20, 30, 45})
            d.transactions[t] =
                ReceiptTransaction{QStringLiteral("Transacção %1").arg(t), QStringLiteral("S"), t == 45 ? 4 : 7};
    }
    // Adds the employee, the salary and the receipt in one call, then returns the stored receipt
    // so that a test can adjust it. A second call with the same recnro replaces the first receipt.
    // The receipt's amounts are fixed and do not follow the salary argument, which feeds the
    // hourly wage alone.
    ClosedReceipt &receipt(int recnro, int codigo, double salary = 1040, int mes = 3, const char *ano = "2024")
    {
        ReceiptEmployee e;
        e.estabel = 1;
        e.codigo = codigo;
        e.nome = QStringLiteral("Funcionário %1").arg(codigo);
        e.contrib = QStringLiteral("2000000%1").arg(codigo);
        e.categoria = 3;
        e.beneficiario = QStringLiteral("B%1").arg(codigo);
        e.tipoFunc = QStringLiteral("E");
        e.horasSemana = 40;
        e.nomeFoto = QStringLiteral("F%1.png").arg(codigo);
        d.employees[{1, codigo}] = e;
        // A salary of zero leaves no entry at all, which is how the hourly wage test gets the
        // message about a base salary not found.
        if (salary > 0)
            d.fixedValues[{1, codigo, 1}] = salary;
        ClosedReceipt r;
        r.recnro = recnro;
        // The date stays at 31 March 2024 whatever mes and ano say, so a receipt for 2006 keeps a
        // 2024 date and its printed month must come from the two fields below.
        r.data = QDate(2024, 3, 31);
        r.estnro = 1;
        r.funcnro = codigo;
        // The figures agree with each other: 114.40 + 52.00 = 166.40 in deductions, and 1040.00 -
        // 166.40 = 873.60 net. The tests look for 166,40 and 873,60, so change these together.
        r.caixa = 114.4;
        r.irs = 52;
        r.abonos = 1040;
        r.descontos = 166.4;
        r.valBruto = 1040;
        r.valLiquido = 873.6;
        r.caixaIncid = 1040;
        r.mes = mes;
        r.ano = QString::fromLatin1(ano);
        d.receipts[recnro] = r;
        return d.receipts[recnro];
    }
    // Appends a line to the receipt and returns it for further changes. Use the reference at once:
    // the next line added to the same receipt may move the stored ones.
    ClosedReceiptLine &line(int recnro, int trsnro, double abono, double desconto = 0)
    {
        ClosedReceiptLine l;
        l.recnro = recnro;
        l.trsnro = trsnro;
        // Worded differently from the transaction's own description, so that a test can tell which
        // of the two texts a layout printed.
        l.designacao = QStringLiteral("Linha %1").arg(trsnro);
        l.abono = abono;
        l.desconto = desconto;
        l.qtd = 1;
        l.unidade = QStringLiteral("Mes");
        d.lines[recnro].push_back(l);
        return d.lines[recnro].back();
    }
    // Queues one copy. The portrait and landscape layouts print one receipt per row in this order,
    // so the same recnro is queued once per caption.
    void print(int recnro, const QString &via = QStringLiteral("Original")) { d.rows.push_back(PrintRow{recnro, via}); }
};

// The text on the same row as a caption, right of it.
QString valueRightOf(const Page &p, const QString &caption, double tolerance = 0.3)
{
    // A missing caption gives a marker text instead of an empty one, so a failed comparison shows
    // which caption was absent rather than looking like a blank value.
    const TextItem *c = p.findText(caption);
    if (!c)
        return QStringLiteral("<no %1>").arg(caption);
    // Keeps the nearest candidate: its top must lie within the tolerance of the caption's top and
    // its left edge must not start before the caption's right edge, less 0.01 for rounding. With
    // no candidate the result is an empty text.
    const TextItem *best = nullptr;
    for (const TextItem &t : p.texts)
        if (&t != c && !t.text.isEmpty() && std::abs(t.rect().top() - c->rect().top()) < tolerance
            && t.rect().left() >= c->rect().right() - 0.01 && (!best || t.rect().left() < best->rect().left()))
            best = &t;
    return best ? best->text : QString();
}

int countText(const Page &p, const QString &text)
{
    // Counts whole texts that are equal, not texts that contain the words; each match adds 1.
    int n = 0;
    for (const TextItem &t : p.texts)
        n += t.text == text;
    return n;
}

// Two lines: the first carries font, size, colour, bold and italic parameters, the second has
// none. Bold and italic are given as "S" or "N", and the defaults mean bold and upright.
std::vector<LetterheadParams> letterhead(const char *colour, const char *bold = "S", const char *italic = "N")
{
    LetterheadParams l1{QStringLiteral("Empresa Exemplo, Lda"),
                        QStringLiteral("Times New Roman"),
                        14,
                        QString::fromUtf8(colour),
                        QString::fromLatin1(bold),
                        QString::fromLatin1(italic)};
    LetterheadParams l2{QStringLiteral("Rua Direita, 1"), QString(), 0, QString(), QString(), QString()};
    return {l1, l2};
}

// Writes the model to the path and reads it back with the pdftotext program, which must be
// installed where the tests run. If it cannot start, the result is empty and the callers' text
// checks fail.
QString pdfText(const PageModel &model, const QString &path)
{
    zz::report::writePdf(model, path);
    QProcess p;
    // The last argument, a single dash, sends the text to standard output, where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(PortraitReceipt, EachPrintRowPrintsTheWholeReceiptWithItsCaptionOnItsOwnSheet)
{
    Emission e;
    e.receipt(7, 5);
    e.line(7, 1, 1040);
    // This line and the next work together: the line is stored with a text of its own, then its
    // transaction is marked "N" so that the layout leaves it out.
    e.line(7, 30, 0, 12.5).designacao = QStringLiteral("Fica fora");
    e.d.transactions[30].recibo = QStringLiteral("N");
    e.line(7, 99, 3); // a transaction no longer in TRANS still prints
    e.print(7, QStringLiteral("Original"));
    e.print(7, QStringLiteral("Duplicado"));
    const ReceiptPages out = layoutPayrollReceipts(e.d, letterhead("Azul Escuro"), false, false);
    ASSERT_EQ(out.pages.pageCount(), 2);
    EXPECT_TRUE(out.messages.isEmpty());
    const char *vias[] = {"Original", "Duplicado"};
    for (int i = 0; i < 2; ++i) {
        const Page &p = out.pages.pages[static_cast<std::size_t>(i)];
        EXPECT_NEAR(p.size.width(), 210, 0.1);
        ASSERT_TRUE(p.findText(QString::fromLatin1(vias[i])));
        // The other copy's caption must be absent, which shows that the two rows did not land on
        // one sheet.
        EXPECT_EQ(countText(p, QString::fromLatin1(vias[i == 0 ? 1 : 0])), 0);
        EXPECT_EQ(valueRightOf(p, QStringLiteral("Recibo nº : ")), QStringLiteral("7"));
        EXPECT_EQ(valueRightOf(p, QStringLiteral("Data : ")), QStringLiteral("31/03/2024"));
        // 1040 a month at 40 hours a week: 1040 x 12 / (40 x 52) = 12480 / 2080 = 6.00.
        EXPECT_EQ(valueRightOf(p, QStringLiteral("Salário Hora (€) : ")), QStringLiteral("6,00"));
        EXPECT_EQ(valueRightOf(p, QStringLiteral("Func.nº ")), QStringLiteral("1  5  Funcionário 5"));
        // The beneficiary number is followed by the description of category 3, looked up from the
        // employee's category.
        EXPECT_EQ(valueRightOf(p, QStringLiteral("Beneficiário ")), QStringLiteral("B5   Escriturário"));
        EXPECT_EQ(valueRightOf(p, QStringLiteral("Seguradora ")), QStringLiteral("Seguros Tejo"));
        EXPECT_EQ(valueRightOf(p, QStringLiteral("Apólice nº ")), QStringLiteral("AP-77"));
        EXPECT_TRUE(p.findText(QStringLiteral("Linha 1")));
        EXPECT_TRUE(p.findText(QStringLiteral("Linha 99")));
        EXPECT_FALSE(p.findText(QStringLiteral("Fica fora")));
        // The totals are the receipt's, the hidden line's deduction among them.
        EXPECT_EQ(valueRightOf(p, QStringLiteral("Descontos Legais : ")), QStringLiteral("166,40"));
        EXPECT_EQ(valueRightOf(p, QStringLiteral("A pagar  €  : ")), QStringLiteral("873,60"));
        // One receipt in the upper half of the sheet.
        for (const TextItem &t : p.texts)
            EXPECT_LT(t.rect().bottom(), 297 - 148 + 0.01) << t.text.toStdString();
        const TextItem *abonos = p.findText(QStringLiteral("Abonos"));
        const TextItem *linha = p.findText(QStringLiteral("Linha 1"));
        ASSERT_TRUE(abonos && linha);
        EXPECT_GT(linha->rect().top(), abonos->rect().top());
    }
}

// Three employees cover a valid salary, no salary and one of 0.99. Each receipt is printed twice,
// so pages 0, 2 and 4 are the first copies, and a message repeated per copy would show up in the
// list.
TEST(PortraitReceipt, HourlyWageMessagesOncePerEmployeeAndZeroAfterAReceiptWithASalary)
{
    Emission e;
    e.receipt(1, 5);
    e.receipt(2, 6, 0);
    e.receipt(3, 8, 0.99);
    for (int r : {1, 2, 3}) {
        e.print(r, QStringLiteral("Original"));
        e.print(r, QStringLiteral("Duplicado"));
    }
    const ReceiptPages out = layoutPayrollReceipts(e.d, {}, false, false);
    ASSERT_EQ(out.pages.pageCount(), 6);
    EXPECT_EQ(valueRightOf(out.pages.pages[0], QStringLiteral("Salário Hora (€) : ")), QStringLiteral("6,00"));
    // The page before it shows 6,00, so this catches a wage carried over from the previous
    // employee.
    EXPECT_EQ(valueRightOf(out.pages.pages[2], QStringLiteral("Salário Hora (€) : ")), QStringLiteral("0,00"));
    // 0.99 x 12 / 2080 would round to 0,01, so 0,00 shows that the salary was refused and not
    // merely rounded down.
    EXPECT_EQ(valueRightOf(out.pages.pages[4], QStringLiteral("Salário Hora (€) : ")), QStringLiteral("0,00"));
    EXPECT_EQ(
        out.messages,
        (QStringList{QStringLiteral("O Vencimento base de Funcionários não foi encontrado, ver parâmetros Gerais"),
                     QStringLiteral("Valor de Ordenado Inválido Func.Nº : 8 Ordenado : 0,99")}));
}

// A receipt without a print row yields no page here, whereas the continuous layout gives one page
// even for empty data.
TEST(PortraitReceipt, NoPrintRowsNoPages)
{
    Emission e;
    e.receipt(1, 5);
    EXPECT_EQ(layoutPayrollReceipts(e.d, {}, false, false).pages.pageCount(), 0);
}

TEST(PortraitReceipt, ThePhotoPrintsOnlyWithTheSwitchAndAPlainFileName)
{
    QTemporaryDir dir;
    // The photo folder is looked for under this root: the parameter set below is a Windows path,
    // yet the picture is found in the temporary folder's Fotos.
    zz::test::ScopedEnv root("VELQUARISEN_ROOT", dir.path().toUtf8());
    QDir(dir.path()).mkdir(QStringLiteral("Fotos"));
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("Fotos/F5.png"))));
    // Placed beside Fotos, not in it, so that the name "../secreta.png" leads to a real picture.
    // Without this file the check on the third page would pass merely because nothing was there to
    // load.
    ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("secreta.png"))));
    Emission e;
    e.d.parameters.pathFoto = QStringLiteral("C:\\Velquarisen\\Fotos");
    e.receipt(1, 5);
    e.receipt(2, 6); // F6.png: no file
    e.receipt(3, 7);
    e.d.employees[{1, 7}].nomeFoto = QStringLiteral("../secreta.png");
    e.print(1);
    e.print(2);
    e.print(3);
    // Counts pictures with content, since a page may also hold an image item that is null.
    auto images = [](const ReceiptPages &out, int page) {
        int n = 0;
        for (const auto &i : out.pages.pages[static_cast<std::size_t>(page)].images)
            n += !i.image.isNull();
        return n;
    };
    const ReceiptPages off = layoutPayrollReceipts(e.d, {}, false, false);
    EXPECT_EQ(images(off, 0), 0);
    const ReceiptPages on = layoutPayrollReceipts(e.d, {}, true, false);
    EXPECT_EQ(images(on, 0), 1);
    EXPECT_EQ(images(on, 1), 0); // no file: an empty box after one with a photo
    EXPECT_EQ(images(on, 2), 0); // a name that leaves the folder
    EXPECT_FALSE(on.pages.pages[1].rects.empty());
}

TEST(PortraitReceipt, LetterheadStyledByTheParametersOnlyWithTheEstablishmentAndTheCompany)
{
    struct Case
    {
        const char *colour;
        const char *bold;
        const char *italic;
        bool company;
        QColor expectColour;
        bool expectBold;
        bool expectItalic;
        QString expectFamily;
        double expectSize;
    };
    // The second case differs from the first in the capital letter of the colour name, and falls
    // back to black: the name is matched exactly. The third shows that an empty italic parameter
    // means upright. In the last the company is not found, so the parameters are ignored and the
    // design style, Arial 9 in black, remains.
    const Case cases[] = {
        {"Azul Escuro", "S", "N", true, QColor(0, 0, 128), true, false, QStringLiteral("Times New Roman"), 14},
        {"Azul escuro", "S", "S", true, QColor(Qt::black), true, true, QStringLiteral("Times New Roman"), 14},
        {"Bordeaux", "S", "", true, QColor(128, 0, 0), false, false, QStringLiteral("Times New Roman"), 14},
        {"Azul Escuro", "S", "S", false, QColor(Qt::black), false, false, QStringLiteral("Arial"), 9},
    };
    for (const Case &c : cases) {
        Emission e;
        e.d.companyFound = c.company;
        e.receipt(1, 5);
        e.print(1);
        const ReceiptPages out = layoutPayrollReceipts(e.d, letterhead(c.colour, c.bold, c.italic), false, false);
        ASSERT_EQ(out.pages.pageCount(), 1);
        const TextItem *t = out.pages.pages[0].findText(QStringLiteral("Empresa Exemplo, Lda"));
        ASSERT_TRUE(t) << c.colour;
        EXPECT_EQ(t->style().colour, c.expectColour) << c.colour;
        EXPECT_EQ(t->style().font.bold, c.expectBold) << c.colour;
        EXPECT_EQ(t->style().font.italic, c.expectItalic) << c.colour;
        EXPECT_EQ(t->style().font.family, c.expectFamily) << c.colour;
        EXPECT_EQ(t->style().font.size, c.expectSize) << c.colour;
        // The second line has no parameters of its own: it keeps the design style.
        const TextItem *t2 = out.pages.pages[0].findText(QStringLiteral("Rua Direita, 1"));
        ASSERT_TRUE(t2);
        EXPECT_EQ(t2->style().font.size, 9);
        EXPECT_GT(t2->rect().top(), t->rect().top());
    }
    // Without the employee's establishment the style is not applied (yet).
    Emission e;
    e.receipt(1, 5);
    // The letterhead text still prints without the establishment, but in the design font.
    e.d.establishments.clear();
    e.print(1);
    const ReceiptPages out = layoutPayrollReceipts(e.d, letterhead("Azul Escuro"), false, false);
    EXPECT_EQ(out.pages.pages[0].findText(QStringLiteral("Empresa Exemplo, Lda"))->style().font.family,
              QStringLiteral("Arial"));
    // The category's description is missing as well: with the establishment present the same
    // caption is followed by "B5   Escriturário".
    EXPECT_EQ(valueRightOf(out.pages.pages[0], QStringLiteral("Beneficiário ")), QStringLiteral("B5"));
}

TEST(LandscapeReceipt, TwoReceiptsSideBySideAndTheUnitValueOfCodeFourLines)
{
    Emission e;
    e.receipt(1, 5);
    e.receipt(2, 6);
    e.line(1, 1, 1040);
    // 10 units at the unit value of 7.50 set below make the 75.00 of this line.
    e.line(1, 45, 75).qtd = 10;
    e.line(2, 45, 30);
    e.d.unitValues[{1, 45}] = 7.5;
    e.print(1);
    e.print(2);
    const ReceiptPages out = layoutPayrollReceipts(e.d, {}, false, true);
    ASSERT_EQ(out.pages.pageCount(), 1);
    const Page &p = out.pages.pages[0];
    EXPECT_NEAR(p.size.width(), 297, 0.1);
    // The landscape layout has its own shorter caption, once per receipt, so finding the portrait
    // caption would mean the wrong layout was used.
    ASSERT_EQ(countText(p, QStringLiteral("Sal. Hora (€) : ")), 2);
    EXPECT_FALSE(p.findText(QStringLiteral("Salário Hora (€) : ")));
    EXPECT_TRUE(p.findText(QStringLiteral("Extraordinária")));
    const TextItem *vun = p.findText(QStringLiteral("V.Un."));
    ASSERT_TRUE(vun);
    // The unit value sits under its heading on the code-4 line, nowhere else.
    const TextItem *und = p.findText(QStringLiteral("Und."));
    ASSERT_TRUE(und);
    EXPECT_GT(vun->rect().left(), und->rect().left());
    int unitValues = 0;
    for (const TextItem &t : p.texts) {
        // Looks at texts below the heading that fit within its width. The other receipt has its
        // columns elsewhere on the sheet, so its code-4 line is not counted.
        if (t.rect().left() >= vun->rect().left() - 0.01 && t.rect().right() <= vun->rect().right() + 0.01
            && t.text != vun->text && t.rect().top() > vun->rect().top() && !t.text.isEmpty()) {
            EXPECT_EQ(t.text, QStringLiteral("7,50"));
            ++unitValues;
        }
    }
    EXPECT_EQ(unitValues, 1);
    // The second receipt fills the right column.
    std::vector<double> lefts;
    // The positions are kept in page order, unsorted, so the checks below also require the first
    // receipt to be laid out before the second.
    for (const TextItem &t : p.texts)
        if (t.text == QStringLiteral("Recibo nº : "))
            lefts.push_back(t.rect().left());
    ASSERT_EQ(lefts.size(), 2u);
    EXPECT_NEAR(lefts[0], 8, 0.01);
    EXPECT_GT(lefts[1], 148);
}

// Fourteen lines, 101 to 114, lose 103 and 107, which leaves twelve to print: eleven fill the
// first slip and one goes to the second. Both slips fit on one page.
TEST(ContinuousReceipt, ElevenSlotsThenAFurtherSlipAndTheTotalsOnTheLast)
{
    Emission e;
    e.receipt(4, 5, 1040, 3, "2006");
    for (int t = 1; t <= 14; ++t) {
        e.d.transactions[100 + t] = ReceiptTransaction{QStringLiteral("Trs %1").arg(100 + t), QStringLiteral("S"), 1};
        e.line(4, 100 + t, t == 1 ? 0 : 10, t == 1 ? 12.5 : 0);
    }
    e.d.transactions[103].recibo = QStringLiteral("N");
    e.d.transactions[107].recibo = QStringLiteral("N");
    e.print(4, QStringLiteral("Original"));
    // The second copy must add nothing: this layout prints the receipt once, where the portrait
    // one would give a sheet per row.
    e.print(4, QStringLiteral("Duplicado"));
    const PageModel m = layoutContinuousReceipts(e.d, letterhead("Azul Escuro"));
    ASSERT_EQ(m.pageCount(), 1);
    const Page &p = m.pages[0];
    EXPECT_NEAR(p.size.height(), 330.2, 0.1);
    // Two slips: one receipt, its copies once.
    EXPECT_EQ(countText(p, QStringLiteral("Funcionário 5")), 2);
    EXPECT_EQ(countText(p, QStringLiteral("Março 2006")), 2);
    // The period is printed beside each printed line, 11 + 1 = 12 times; the two hidden lines add
    // none.
    EXPECT_EQ(countText(p, QStringLiteral("2006/3")), 12);
    // Slot 1 of the first slip: number, the transaction's own description, amounts.
    const TextItem *first = p.findText(QStringLiteral("101"));
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->rect().left(), 6 + 2.1, 0.01);
    // The first slot lies at 1 + 41.8 + 2.1 = 44.9 from the top. The slips are 154 apart, so the
    // same slot of the second one, checked further down, lies at 198.9.
    EXPECT_NEAR(first->rect().top(), 1 + 41.8 + 2.1, 0.01);
    EXPECT_EQ(valueRightOf(p, QStringLiteral("101")), QStringLiteral("Trs 101"));
    EXPECT_FALSE(p.findText(QStringLiteral("Linha 101")));
    EXPECT_FALSE(p.findText(QStringLiteral("103")));
    EXPECT_FALSE(p.findText(QStringLiteral("107")));
    QStringList row1;
    // These texts sit 0.2 lower than the number and description of the same slot. The tolerance of
    // 0.05 keeps the two groups apart, while the 0.3 of valueRightOf spans both.
    for (const TextItem &t : p.texts)
        if (std::abs(t.rect().top() - (1 + 41.8 + 2.3)) < 0.05 && !t.text.isEmpty())
            row1 << t.text;
    EXPECT_EQ(row1, (QStringList{QStringLiteral("2006/3"), QStringLiteral("1"), QStringLiteral("Mes"),
                                 QStringLiteral("0,00"), QStringLiteral("12,50")}));
    // The eleventh printable line closes the first slip; the twelfth opens the second.
    const TextItem *eleventh = p.findText(QStringLiteral("113"));
    const TextItem *twelfth = p.findText(QStringLiteral("114"));
    ASSERT_TRUE(eleventh && twelfth);
    EXPECT_NEAR(eleventh->rect().top(), 1 + 41.8 + 48.7, 0.01);
    EXPECT_NEAR(twelfth->rect().top(), 1 + 154 + 41.8 + 2.1, 0.01);
    // Deductions and totals once, on the last slip.
    EXPECT_EQ(countText(p, QStringLiteral("Descontos Legais")), 1);
    // The net amount must lie beyond the first slip, which shows that the totals wait for the
    // receipt's last slip.
    const TextItem *net = p.findText(QStringLiteral("873,60"));
    ASSERT_TRUE(net);
    EXPECT_GT(net->rect().top(), 1 + 154);
    EXPECT_TRUE(net->style().font.bold);
    // Only the first letterhead line, in the slip's type.
    const TextItem *logo = p.findText(QStringLiteral("Empresa Exemplo, Lda"));
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->style().font.family, QStringLiteral("Arial"));
    EXPECT_EQ(logo->style().colour, QColor(Qt::black));
    EXPECT_FALSE(p.findText(QStringLiteral("Rua Direita, 1")));
    EXPECT_EQ(valueRightOf(p, QStringLiteral("Contribuinte Nº : ")), QStringLiteral("501234567"));
}

// The company's absence removes the tax number and the month even though the establishment and the
// receipt hold them; the category does not depend on it and still prints.
TEST(ContinuousReceipt, WithoutTheCompanyNoNifOrMonthAndAnEmptyRunStillPrintsAPage)
{
    Emission e;
    e.d.companyFound = false;
    e.receipt(4, 5);
    e.print(4);
    const PageModel m = layoutContinuousReceipts(e.d, {});
    ASSERT_EQ(m.pageCount(), 1);
    EXPECT_FALSE(m.pages[0].findText(QStringLiteral("501234567")));
    EXPECT_FALSE(m.pages[0].findText(QStringLiteral("Março 2024")));
    EXPECT_TRUE(m.pages[0].findText(QStringLiteral("Escriturário")));
    EmissionData empty;
    EXPECT_EQ(layoutContinuousReceipts(empty, {}).pageCount(), 1);
}

// Checks the whole way from layout to file by reading text back from each PDF. Positions and
// styles are left to the tests on the page model.
TEST(ReceiptPdf, EachLayoutWritesAReadablePdf)
{
    QTemporaryDir dir;
    Emission e;
    e.receipt(1, 5);
    e.line(1, 1, 1040);
    e.print(1);
    const QString portrait = pdfText(layoutPayrollReceipts(e.d, letterhead("Verde"), false, false).pages,
                                     dir.filePath(QStringLiteral("r.pdf")));
    EXPECT_TRUE(portrait.contains(QStringLiteral("Empresa Exemplo, Lda")));
    EXPECT_TRUE(portrait.contains(QStringLiteral("Declaro que recebi a importância constante neste Recibo")));
    EXPECT_TRUE(portrait.contains(QStringLiteral("873,60")));
    const QString landscape =
        pdfText(layoutPayrollReceipts(e.d, {}, false, true).pages, dir.filePath(QStringLiteral("l.pdf")));
    EXPECT_TRUE(landscape.contains(QStringLiteral("Sal. Hora")));
    // Accepts either source for the line's description. The continuous layout below is held to the
    // transaction's own text.
    EXPECT_TRUE(landscape.contains(QStringLiteral("Transacção 1")) || landscape.contains(QStringLiteral("Linha 1")));
    const QString continuous = pdfText(layoutContinuousReceipts(e.d, {}), dir.filePath(QStringLiteral("c.pdf")));
    EXPECT_TRUE(continuous.contains(QStringLiteral("Março 2024")));
    EXPECT_TRUE(continuous.contains(QStringLiteral("Transacção 1")));
}
