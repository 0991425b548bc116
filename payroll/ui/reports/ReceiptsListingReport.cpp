/*
 * Lays out closed receipts as an A4 landscape table, one line per receipt, with two rows of totals
 * at the end. The layout function works only from the lines, selection and texts it is given,
 * while the class reads them from the company database and the session. One table of amount
 * columns drives the titles, the detail cells and the totals, so its order is shared by all three.
 */
#include "payroll/ui/reports/ReceiptsListingReport.h"

#include "data/Session.h"
#include "payroll/ui/reports/MovementsReport.h"
#include "platform/Format.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

#include <memory>

namespace zz {

using namespace zz::report;

namespace {
const Font kHeading{QStringLiteral("Arial"), 14, true, true};
const Font kTitle{QStringLiteral("Arial"), 7, true};
const Font kBody{QStringLiteral("Arial"), 7};
const Font kFooter{QStringLiteral("Arial"), 7};

// The amount columns, left to right, from their left edge.
struct Amount
{
    const char *title;
    const char *field;
};
// The index in this table is the column's position on the page, and the totals further down refer
// to it by number. Reordering or inserting an entry means changing employeeValues, liberalValues
// and the heading over the last three columns as well.
const Amount kAmounts[] = {
    {"Abonos", "ABONOS"},      {"Descontos", "DESCONTOS"},   {"Faltas", "VALFALTAS"},  {"Out. Deduções", "VALOUTDEDUZ"},
    {"I.V.A.", "VALIVA"},      {"Valor Pago", "VALLIQUIDO"}, {"Caixa Prev.", "CAIXA"}, {"I.R.S.", "IRS"},
    {"Sindicato", "SINDICATO"}};
// Nine columns of 20 mm from here reach 275 mm, just inside the 277 mm between the margins.
constexpr double kAmountLeft = 95;
constexpr double kAmountWidth = 20;

// The cell is 1 mm narrower than its column, so right-aligned amounts don't touch the next one.
// Column 5 starts at 95 + 5 * 20 = 195 and ends at 214.
QRectF amountCell(int i, double y) { return QRectF(kAmountLeft + i * kAmountWidth, y, kAmountWidth - 1, 4); }
} // namespace

namespace payroll {

PageModel layoutReceiptListing(const QList<ReceiptListLine> &lines, const ReceiptSelection &selection,
                               const QString &companyName, const QString &footerText)
{
    // Field names in the order of the values in addRow below: date, type, the two numbers and the
    // name, then the nine amounts in the order of kAmounts.
    VectorRowSource rows({QStringLiteral("DATA"), QStringLiteral("TIPOFUNC"), QStringLiteral("ESTNRO"),
                          QStringLiteral("FUNCNRO"), QStringLiteral("NOME"), QStringLiteral("ABONOS"),
                          QStringLiteral("DESCONTOS"), QStringLiteral("VALFALTAS"), QStringLiteral("VALOUTDEDUZ"),
                          QStringLiteral("VALIVA"), QStringLiteral("VALLIQUIDO"), QStringLiteral("CAIXA"),
                          QStringLiteral("IRS"), QStringLiteral("SINDICATO")});
    for (const ReceiptListLine &l : lines)
        rows.addRow({l.data, l.tipoFunc, l.estnro, l.funcnro, l.nome, Money::toDouble(l.abonos),
                     Money::toDouble(l.descontos), Money::toDouble(l.valFaltas), Money::toDouble(l.valOutDeduz),
                     Money::toDouble(l.valIva), Money::toDouble(l.valLiquido), Money::toDouble(l.caixa),
                     Money::toDouble(l.irs), Money::toDouble(l.sindicato)});
    // Totals are taken from the lines' own money amounts and not from the doubles in the row
    // source, which serve for printing only.
    const ReceiptTotals totals = receiptTotals(lines);

    Report rep(QStringLiteral("Listagem de Recibos"));
    rep.page.paper = PaperSize::A4;
    rep.page.orientation = Orientation::Landscape;
    rep.page.top = 8;
    rep.page.bottom = 8;
    rep.page.left = 10;
    rep.page.right = 10;
    rep.setSource(&rows);
    // Read after paper, orientation and margins are set, because it is derived from them: 297 - 10
    // - 10 = 277 mm. The rules, the centred heading and the page number are placed by it.
    const double width = rep.page.size().width() - rep.page.left - rep.page.right;

    Band &header = rep.band(BandType::PageHeader, 20);
    header.label(QStringLiteral("Listagem de Recibos"), QRectF(0, 1, width, 8), kHeading).aligned(Align::Center);
    header.label(QStringLiteral("Do Estabel : "), QRectF(0, 11, 20, 4), kBody);
    // The limits print as they stand in the selection, so the page shows what was asked for and
    // not which numbers were found.
    header.label(QString::number(selection.estabel1), QRectF(20, 11, 20, 4), kBody);
    header.label(QStringLiteral("Ao Estabel : "), QRectF(45, 11, 20, 4), kBody);
    header.label(QString::number(selection.estabel2), QRectF(65, 11, 20, 4), kBody);
    header.label(QStringLiteral("Do Funcionário : "), QRectF(0, 15.5, 20, 4), kBody);
    header.label(QString::number(selection.codigo1), QRectF(20, 15.5, 20, 4), kBody);
    header.label(QStringLiteral("Ao Funcionário : "), QRectF(45, 15.5, 20, 4), kBody);
    header.label(QString::number(selection.codigo2), QRectF(65, 15.5, 20, 4), kBody);

    Band &titles = rep.band(BandType::ColumnHeader, 11);
    // Spans columns 6 to 8, the last three of kAmounts, from 95 + 6 * 20 = 215 mm on.
    titles
        .label(QStringLiteral("*** Descontos Legais ***"),
               QRectF(kAmountLeft + 6 * kAmountWidth, 0.5, 3 * kAmountWidth, 4), kTitle)
        .aligned(Align::Center);
    titles.label(QStringLiteral("Data "), QRectF(0, 5, 16, 4), kTitle);
    titles.label(QStringLiteral("TF"), QRectF(16, 5, 5, 4), kTitle);
    titles.label(QStringLiteral("Est"), QRectF(21, 5, 8, 4), kTitle).aligned(Align::Right);
    titles.label(QStringLiteral("Func.Nº"), QRectF(29, 5, 12, 4), kTitle).aligned(Align::Right);
    titles.label(QStringLiteral("Nome do Funcionário"), QRectF(43, 5, 50, 4), kTitle);
    Band &line = rep.band(BandType::Detail, 4);
    line.field(QStringLiteral("DATA"), QRectF(0, 0, 16, 4), kBody, FieldFormat::Date);
    line.field(QStringLiteral("TIPOFUNC"), QRectF(16, 0, 5, 4), kBody, FieldFormat::Text);
    line.field(QStringLiteral("ESTNRO"), QRectF(21, 0, 8, 4), kBody, FieldFormat::Integer).aligned(Align::Right);
    line.field(QStringLiteral("FUNCNRO"), QRectF(29, 0, 12, 4), kBody, FieldFormat::Integer).aligned(Align::Right);
    line.field(QStringLiteral("NOME"), QRectF(43, 0, 50, 4), kBody, FieldFormat::Text);
    // Adds a column's title and its detail field in one pass. Both use amountCell with the same
    // index and differ only in height, so they line up.
    for (int i = 0; i < static_cast<int>(std::size(kAmounts)); ++i) {
        Element &t = titles.label(QString::fromUtf8(kAmounts[i].title), amountCell(i, 5), kTitle).aligned(Align::Right);
        if (QLatin1String(kAmounts[i].field) == QLatin1String("VALLIQUIDO"))
            t.bold();
        line.field(QString::fromLatin1(kAmounts[i].field), amountCell(i, 0), kBody, FieldFormat::Money)
            .aligned(Align::Right);
    }
    titles.line({0, 10}, {width, 10});

    Band &summary = rep.band(BandType::Summary, 13);
    summary.line({0, 0.5}, {width, 0.5});
    summary.label(QStringLiteral("Trabalhadores por Conta de Outrem : "), QRectF(20, 2, 70, 4), kTitle);
    const auto &e = totals.employees;
    // One value per entry of kAmounts, in the same order. The 0 at index 4 is never printed; it
    // keeps the values after it under their own columns.
    const Money::Amount employeeValues[] = {e.abonos,     e.descontos, e.valFaltas, e.valOutDeduz, 0,
                                            e.valLiquido, e.caixa,     e.irs,       e.sindicato};
    for (int i = 0; i < 9; ++i) {
        if (i == 4)
            continue; // no VAT for employees
        // The label is named after its column, as in TotE_ABONOS, so a total can be told apart
        // from the one in the row below, which begins with TotL_.
        summary.label(Format::money(Money::toDouble(employeeValues[i])), amountCell(i, 2), kTitle)
            .aligned(Align::Right)
            .named(QStringLiteral("TotE_%1").arg(QLatin1String(kAmounts[i].field)));
    }
    summary.label(QStringLiteral("Profissão Livre : "), QRectF(20, 7, 70, 4), kTitle);
    const auto &l = totals.liberal;
    // Here each value carries its column index, because only six of the nine columns are filled.
    // Columns 3, 6 and 8 stay blank: other deductions, CAIXA and SINDICATO.
    const std::pair<int, Money::Amount> liberalValues[] = {{0, l.abonos}, {1, l.descontos},  {2, l.valFaltas},
                                                           {4, l.valIva}, {5, l.valLiquido}, {7, l.irs}};
    for (const auto &[i, v] : liberalValues)
        summary.label(Format::money(Money::toDouble(v)), amountCell(i, 7), kTitle)
            .aligned(Align::Right)
            .named(QStringLiteral("TotL_%1").arg(QLatin1String(kAmounts[i].field)));

    Band &footer = rep.band(BandType::PageFooter, 10);
    footer.line({0, 1}, {width, 1});
    footer.label(QStringLiteral("Empresa : "), QRectF(0, 2, 14, 4), kFooter);
    footer.label(companyName, QRectF(14, 2, 90, 4), kFooter).named(QStringLiteral("Empresa"));
    // The time comes from the report's own print stamp when the footer is produced, and not from
    // the moment the band is described here.
    footer.computed([](const PrintContext &ctx) { return Format::dateTime(ctx.report.printedAt); },
                    QRectF(110, 2, 40, 4), kFooter);
    // Stops 40 mm short of the right margin, on a line of its own below the company name and page
    // number.
    footer.label(footerText, QRectF(0, 6, width - 40, 4), kFooter).named(QStringLiteral("Rodape"));
    footer.label(QStringLiteral("Página :"), QRectF(width - 28, 2, 16, 4), kFooter).aligned(Align::Right);
    footer.pageNumber(QStringLiteral("%1"), QRectF(width - 11, 2, 11, 4), kFooter).aligned(Align::Right);
    return rep.layout();
}

} // namespace payroll

ReceiptsListingReport::ReceiptsListingReport(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TSALFPR044"));
}

// The employee names are read first because closedReceipts needs them to build its lines. Company
// name and footer text come from the current session, so one has to be in place before this is
// called.
PageModel ReceiptsListingReport::layout(Database &company, const payroll::ReceiptSelection &selection) const
{
    const auto names = payroll::employeeNames(company);
    return payroll::layoutReceiptListing(payroll::closedReceipts(company, selection, names), selection,
                                         sessionCompanyName(), session().TextoRodape);
}

// Reads the database again on each call, so a second preview shows the receipts as they are at
// that time.
void ReceiptsListingReport::preview(Database &company, const payroll::ReceiptSelection &selection,
                                    QWidget *parent) const
{
    report::preview(layout(company, selection), parent);
}

} // namespace zz
