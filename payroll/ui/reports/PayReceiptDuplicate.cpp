/*
 * Lays out closed pay receipts as text at fixed millimetre positions. The emission's print rows
 * are first flattened into a row source where one row stands for one slip: the receipt's shared
 * texts, then a fixed number of line cells. A single detail band places those named fields, and a
 * callback run before a slip prints reads the LAST flag to show or hide deductions and totals. The
 * source has to be filled before the report is laid out, with its values in the order of its field
 * names.
 */
#include "payroll/ui/reports/PayReceiptDuplicate.h"

#include "platform/Format.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

namespace zz::payroll {

using namespace report;

namespace {

// The slip heads the month with a blank after its name.
QString monthHeading(int month)
{
    // A month without a name gives an empty heading and not a lone blank, and the caller tests for
    // that to leave the year out as well.
    const QString name = Format::monthName(month);
    return name.isEmpty() ? name : name + QLatin1Char(' ');
}

// Tops of the line slots, measured from the start of the lines block. The steps are uneven (4.8,
// then 4.5, then 4.7), so a slot's place can't be computed from its number.
constexpr double kSlotTop[kContinuousSlots] = {2.1, 6.9, 11.4, 16.1, 20.6, 25.4, 30.2, 34.7, 39.4, 43.9, 48.7};
// The three block heights add up to a 154.0 mm slip, so two slips take 308 mm of the 330.2 mm
// sheet.
constexpr double kHeaderHeight = 41.8, kLinesHeight = 72.5, kTotalsHeight = 39.7;

// One cell of a line slot: its field suffix, left edge, shift below the slot's top, width and
// alignment. The table's order is also the order in which a line's values are added to the row.
struct SlotColumn
{
    const char *name;
    double x;
    double dy;
    double width;
    Align align;
};
constexpr SlotColumn kSlotColumns[] = {
    {"TRS", 2.1, 0, 6.6, Align::Right},          {"DES", 10.6, 0, 63.8, Align::Left},
    {"ANOMES", 76.2, 0.2, 10.6, Align::Left},    {"QTD", 91.0, 0.2, 14.3, Align::Right},
    {"UND", 106.1, 0.2, 4.8, Align::Left},       {"ABONO", 118.5, 0.2, 32.0, Align::Right},
    {"DESCONTO", 156.6, 0.2, 32.0, Align::Right}};

// Slots count from 0 in the code and from 1 in field names: slot 0 with "TRS" gives "S1_TRS". Both
// the row source and the band build their names here, which keeps them matched.
QString slotField(int slot, const char *column)
{
    return QStringLiteral("S%1_%2").arg(slot + 1).arg(QString::fromLatin1(column));
}

} // namespace

// The pointers lead into data.lines, so the result is usable only while the emission lives and its
// lines stay unchanged. A receipt without lines gives an empty vector.
std::vector<const ClosedReceiptLine *> continuousLines(const EmissionData &data, int recnro)
{
    std::vector<const ClosedReceiptLine *> out;
    const auto it = data.lines.find(recnro);
    if (it == data.lines.end())
        return out;
    for (const ClosedReceiptLine &l : it->second) {
        const auto t = data.transactions.find(l.trsnro);
        if (t == data.transactions.end() || t->second.recibo == QLatin1String("N"))
            continue;
        out.push_back(&l);
    }
    return out;
}

// Works in two passes: the print rows become slips in the row source, then the band is drawn once
// and filled from each slip.
PageModel layoutContinuousReceipts(const EmissionData &data, const std::vector<LetterheadParams> &letterhead)
{
    QStringList fields{QStringLiteral("LAST"),       QStringLiteral("LOGO"),         QStringLiteral("NIF"),
                       QStringLiteral("MESANO"),     QStringLiteral("NOME"),         QStringLiteral("CONTRIB"),
                       QStringLiteral("CATEGORIA"),  QStringLiteral("BENEFICIARIO"), QStringLiteral("CODIGO"),
                       QStringLiteral("SEGURADORA"), QStringLiteral("APOLICE"),      QStringLiteral("CAIXA"),
                       QStringLiteral("IRS"),        QStringLiteral("CAIXAINCID"),   QStringLiteral("VALBRUTO"),
                       QStringLiteral("DESCONTOS"),  QStringLiteral("VALLIQUIDO")};
    // After the 17 fixed fields come 11 slots of 7 cells, 94 fields in all. The rows added below
    // have to hold as many values in the same order.
    for (int s = 0; s < kContinuousSlots; ++s)
        for (const SlotColumn &c : kSlotColumns)
            fields << slotField(s, c.name);
    VectorRowSource slips(fields);

    // Only the first letterhead line prints, in the slip's own type.
    const QString logo = letterhead.empty() ? QString() : letterhead.front().text;
    int previous = -1;
    for (const PrintRow &pr : data.rows) {
        // The copies of a receipt are adjacent: it prints once.
        if (pr.docnro == previous)
            continue;
        // Set before the receipt is looked up, so adjacent copies of a missing receipt are passed
        // over too. Only the row just before is compared: a receipt that returns after another one
        // prints again.
        previous = pr.docnro;
        const auto rit = data.receipts.find(pr.docnro);
        if (rit == data.receipts.end())
            continue;
        const ClosedReceipt &r = rit->second;
        const auto eit = data.employees.find({r.estnro, r.funcnro});
        const ReceiptEmployee *emp = eit == data.employees.end() ? nullptr : &eit->second;
        QString nif, monthYear, category, insurer, policy;
        // Each lookup hangs on the one before: without the employee there is no establishment, and
        // without the establishment no category, insurer or policy. Whatever isn't found stays
        // blank and the slip still prints.
        if (emp) {
            const auto es = data.establishments.find(emp->estabel);
            if (es != data.establishments.end()) {
                insurer = es->second.seguradora;
                policy = es->second.apolice;
                const auto c = data.categories.find(emp->categoria);
                if (c != data.categories.end())
                    category = c->second;
                // The tax number and the month heading also need the company record; insurer,
                // policy and category don't.
                if (data.companyFound) {
                    nif = es->second.nif;
                    const QString month = monthHeading(r.mes);
                    if (!month.isEmpty())
                        monthYear = month + r.ano;
                }
            }
        }
        const std::vector<const ClosedReceiptLine *> printable = continuousLines(data, r.recnro);
        // Rounds up to whole slips: 11 lines give 21 / 11 = 1, 12 lines give 22 / 11 = 2. With no
        // printable line the division gives 0, and the minimum of 1 keeps a slip for the totals.
        const std::size_t slipCount =
            std::max<std::size_t>(1, (printable.size() + kContinuousSlots - 1) / kContinuousSlots);
        for (std::size_t slip = 0; slip < slipCount; ++slip) {
            const bool last = slip + 1 == slipCount;
            QVariantList row{last,
                             logo,
                             nif,
                             monthYear,
                             emp ? emp->nome : QString(),
                             emp ? emp->contrib : QString(),
                             category,
                             emp ? emp->beneficiario : QString(),
                             emp ? QString::number(emp->codigo) : QString(),
                             insurer,
                             policy,
                             Format::money(r.caixa),
                             Format::money(r.irs),
                             Format::money(r.caixaIncid),
                             Format::money(r.valBruto),
                             Format::money(r.descontos),
                             Format::money(r.valLiquido)};
            for (int s = 0; s < kContinuousSlots; ++s) {
                const std::size_t at = slip * kContinuousSlots + static_cast<std::size_t>(s);
                if (at >= printable.size()) {
                    // An unused slot still adds its cells, one for each entry of kSlotColumns.
                    // With fewer, the values of later slots would move into the wrong fields.
                    for (int c = 0; c < 7; ++c)
                        row << QString();
                    continue;
                }
                const ClosedReceiptLine &l = *printable[at];
                // The lookup with at() can't miss, because continuousLines has already dropped
                // lines whose transaction is unknown. The third cell is year/month, such as
                // 2024/3.
                row << QString::number(l.trsnro) << data.transactions.at(l.trsnro).designacao
                    << QStringLiteral("%1/%2").arg(r.ano).arg(r.mes) << Format::plain(l.qtd) << l.unidade
                    << Format::money(l.abono) << Format::money(l.desconto);
            }
            slips.addRow(row);
        }
    }

    Report rep(QStringLiteral("Emissão, Recibos Salários"));
    // The continuous paper's folio: 8.5 by 13 inches.
    rep.page = PageSetup{PaperSize::Custom, Orientation::Portrait, 1, 0, 6, 6, 1, 0, QSizeF(215.9, 330.2)};
    // The report gets the address of the source, which therefore has to outlive the call to
    // layout() at the end.
    rep.setSource(&slips);
    const Font f8{QStringLiteral("Arial"), 8};
    // One band holds all three blocks, so that a row of the source prints as one slip. Positions
    // in the lower blocks are offset by lt and tt.
    Band &b = rep.band(BandType::Detail, kHeaderHeight + kLinesHeight + kTotalsHeight);
    const double free = 60;
    // Places a text field 4 mm high and returns its address, so that the caller can also put it in
    // lastOnly.
    auto text = [&](const char *field, double x, double y, double width, Align a,
                    const Font &font = Font{QStringLiteral("Arial"), 8}) {
        return &b.field(QString::fromLatin1(field), {x, y, width, 4}, font, FieldFormat::Text).aligned(a);
    };
    // Header block.
    text("LOGO", 9.3, 16.7, free, Align::Left);
    b.label(QStringLiteral("Contribuinte Nº : "), {73.3, 16.7, 21.7, 4}, f8).aligned(Align::Right);
    text("NIF", 97.4, 16.7, free, Align::Left);
    text("MESANO", 167.0, 16.7, 21.2, Align::Right, Font{QStringLiteral("Arial"), 8, true, true});
    text("NOME", 9.3, 20.9, 85, Align::Left);
    text("CONTRIB", 97.4, 20.9, free, Align::Left);
    b.label(QStringLiteral("Produção"), {150.3, 20.9, 30, 4}, f8);
    text("CATEGORIA", 9.3, 24.9, 85, Align::Left);
    text("BENEFICIARIO", 97.4, 24.9, free, Align::Left);
    text("CODIGO", 150.3, 24.9, 30, Align::Left);
    text("SEGURADORA", 9.3, 29.6, 85, Align::Left);
    text("APOLICE", 97.4, 29.6, free, Align::Left);
    // Lines block.
    const double lt = kHeaderHeight;
    for (int s = 0; s < kContinuousSlots; ++s)
        for (const SlotColumn &c : kSlotColumns)
            b.field(slotField(s, c.name), {c.x, lt + kSlotTop[s] + c.dy, c.width, 4}, f8, FieldFormat::Text)
                .aligned(c.align);
    b.line({2.1, lt + 56.4}, {2.1 + 188.6, lt + 56.4}, 0.2);
    // Elements that belong to a receipt's last slip only. The addresses are kept while more
    // elements are added to the band, so they have to stay valid until layout() is done.
    std::vector<Element *> lastOnly;
    lastOnly.push_back(&b.label(QStringLiteral("Descontos Legais"), {10.6, lt + 60.1, free, 5},
                                Font{QStringLiteral("Arial"), 10, true, true}));
    lastOnly.push_back(
        &b.label(QStringLiteral("Segurança Social"), {45.2, lt + 60.3, 22.8, 4}, f8).aligned(Align::Right));
    lastOnly.push_back(text("CAIXA", 156.6, lt + 60.3, 32.0, Align::Right));
    lastOnly.push_back(&b.label(QStringLiteral("I.R.S."), {61.1, lt + 64.6, 6.9, 4}, f8).aligned(Align::Right));
    lastOnly.push_back(text("IRS", 156.6, lt + 64.6, 32.0, Align::Right));
    // Totals block.
    const double tt = kHeaderHeight + kLinesHeight;
    lastOnly.push_back(text("CAIXAINCID", 117.2, tt + 1.9, 23.5, Align::Right));
    // The same IRS field as in the lines block, printed a second time among the totals.
    lastOnly.push_back(text("IRS", 165.4, tt + 1.9, 23.5, Align::Right));
    lastOnly.push_back(text("VALBRUTO", 77.0, tt + 11.1, 25.1, Align::Right));
    lastOnly.push_back(text("DESCONTOS", 117.2, tt + 11.1, 23.5, Align::Right));
    lastOnly.push_back(
        text("VALLIQUIDO", 163.8, tt + 11.1, 25.1, Align::Right, Font{QStringLiteral("Arial"), 8, true}));
    // The elements are shared by all slips, so visibility is set both ways each time. With 12
    // printable lines, the first slip hides them and the second has to bring them back.
    b.beforePrint = [lastOnly](PrintContext &ctx) {
        const bool last = ctx.row.value(QStringLiteral("LAST")).toBool();
        for (Element *e : lastOnly)
            e->visible = last;
        return true;
    };
    return rep.layout();
}

} // namespace zz::payroll

namespace zz {

report::PageModel PayReceiptDuplicate::layout(const payroll::EmissionData &data,
                                              const std::vector<LetterheadParams> &letterhead) const
{
    return payroll::layoutContinuousReceipts(data, letterhead);
}

void PayReceiptDuplicate::preview(const payroll::EmissionData &data, const std::vector<LetterheadParams> &letterhead,
                                  QWidget *parent) const
{
    report::preview(layout(data, letterhead), parent);
}

} // namespace zz
