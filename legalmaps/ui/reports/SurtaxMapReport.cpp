/*
 * Turns a surtax map that has already been read into pages: one group per payment deadline with
 * its receipts and its total, then the total of the whole map and a note on receipts still open.
 * The receipts are flattened into one row source with their deadline repeated on each row, and the
 * report groups on that column. The totals are taken from the map and not added up from the
 * printed rows. layout() needs no database; preview() reads the map and the session's texts and
 * passes them on.
 */
#include "legalmaps/ui/reports/SurtaxMapReport.h"

#include "data/Database.h"
#include "data/Session.h"
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "platform/Format.h"
#include "platform/Months.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QHash>
#include <QStringList>

namespace zz::legalmaps {

using namespace report;

namespace {

const Font kTitle{QStringLiteral("Arial"), 14, true};
const Font kHead{QStringLiteral("Arial"), 9, true};
const Font kBody{QStringLiteral("Arial"), 8};
constexpr double kWidth = 190.0; // A4 portrait inside 10 mm margins

// Takes whole cents and converts them only for printing: 123456 becomes 1234.56.
QString money(qint64 cents) { return Format::money(static_cast<double>(cents) / 100.0); }

} // namespace

PageModel SurtaxMapReport::layout(const SurtaxMap &map, const SurtaxReportContext &c)
{
    // DATA_PAGAMENTO is never printed in the detail line; it drives the grouping and supplies the
    // date in the group's header and footer.
    VectorRowSource rows({QStringLiteral("DATA_PAGAMENTO"), QStringLiteral("ESTNRO"), QStringLiteral("FUNCNRO"),
                          QStringLiteral("NOME"), QStringLiteral("IRS_EXTRA")});
    QHash<QDate, qint64> deadlineTotals;
    for (const SurtaxDeadline &d : map.deadlines) {
        // The total is looked up by date when the group's footer prints. A second entry with the
        // same date would replace the first, so each deadline has to occur once in the map.
        deadlineTotals.insert(d.deadline, d.totalCents);
        // The rows of one deadline are added one after another, which keeps its group in one
        // piece. A deadline without receipts adds no row and so gets neither header nor footer.
        for (const SurtaxReceipt &r : d.receipts)
            rows.addRow({d.deadline, r.establishment, r.employee, r.name, static_cast<double>(r.surtaxCents) / 100.0});
    }

    Report rep(QStringLiteral("Mapa de Movimentos por Funcionário"));
    rep.setSource(&rows);

    Band &head = rep.band(BandType::PageHeader, 18);
    head.label(QStringLiteral("Mapa da Sobretaxa Extraordinária de Irs"), QRectF(0, 0, kWidth, 8), kTitle)
        .aligned(Align::Center);
    head.label(QStringLiteral("Referente ao Período de  : ") + Format::date(c.range.first) + QStringLiteral(" a ")
                   + Format::date(c.range.last),
               QRectF(0, 10, kWidth, 5), kHead)
        .aligned(Align::Center);

    struct Column
    {
        const char *title;
        double x, w;
        Align align;
    };
    // The header, the detail cells and the footer all take their positions from this table, so a
    // column is moved by changing it here alone.
    const Column cols[] = {{"Estabel..Nº", 0, 20, Align::Right},
                           {"Funcionário", 24, 20, Align::Right},
                           {"Nome", 50, 100, Align::Left},
                           {"Valor Imposto", 155, 35, Align::Right}};

    // A change of deadline from one row to the next closes one group and opens another, with the
    // column titles printed again under the new date.
    Group &group = rep.addGroup(QStringLiteral("DATA_PAGAMENTO"));
    Band &gh = group.header(14);
    gh.computed(
        [](const PrintContext &ctx) {
            return QStringLiteral("Data Limite de Pagamento : ")
                   + Format::date(ctx.row.value(QStringLiteral("DATA_PAGAMENTO")).toDate());
        },
        QRectF(0, 1, kWidth, 5), kHead);
    for (const Column &col : cols)
        gh.label(QString::fromUtf8(col.title), QRectF(col.x, 7, col.w, 4.5), kHead).aligned(col.align);
    gh.line({0, 12.5}, {kWidth, 12.5});

    Band &det = rep.band(BandType::Detail, 4.5);
    det.field(QStringLiteral("ESTNRO"), QRectF(cols[0].x, 0, cols[0].w, 4.5), kBody, FieldFormat::Integer)
        .aligned(Align::Right);
    det.field(QStringLiteral("FUNCNRO"), QRectF(cols[1].x, 0, cols[1].w, 4.5), kBody, FieldFormat::Integer)
        .aligned(Align::Right);
    det.field(QStringLiteral("NOME"), QRectF(cols[2].x, 0, cols[2].w, 4.5), kBody, FieldFormat::Text);
    det.field(QStringLiteral("IRS_EXTRA"), QRectF(cols[3].x, 0, cols[3].w, 4.5), kBody, FieldFormat::Plain)
        .aligned(Align::Right);

    Band &gf = group.footer(8);
    gf.line({cols[3].x, 1}, {kWidth, 1});
    gf.computed(
          [](const PrintContext &ctx) {
              return QStringLiteral("Total a pagar em ")
                     + Format::date(ctx.row.value(QStringLiteral("DATA_PAGAMENTO")).toDate()) + QStringLiteral(" : ");
          },
          QRectF(60, 2, 95, 5), kHead)
        .aligned(Align::Right);
    // The table of totals is captured by value, so the function carries its own copy. A date not
    // in it would give 0, but the rows and the table are filled from the same deadlines.
    gf.computed(
          [deadlineTotals](const PrintContext &ctx) {
              return money(deadlineTotals.value(ctx.row.value(QStringLiteral("DATA_PAGAMENTO")).toDate()));
          },
          QRectF(cols[3].x, 2, cols[3].w, 5), kHead)
        .aligned(Align::Right);

    // Receipts still open are counted like the rest; the map names them so that the clerk
    // knows the total may still change.
    QStringList open;
    for (const SurtaxReceipt &r : map.openReceipts)
        open << QStringLiteral("Estab. %1 Func. %2 (%3)")
                    .arg(r.establishment)
                    .arg(r.employee)
                    .arg(Format::date(r.processing));
    // The note on open receipts starts at 10 and is 5 high, so the band needs 16 with it; without
    // it the total, which ends at 3 + 5 = 8, fits in 10.
    Band &sum = rep.band(BandType::Summary, open.isEmpty() ? 10 : 16);
    sum.line({cols[3].x, 1}, {kWidth, 1});
    // The month is that of the last day of the range: one from 20 January to 10 February is titled
    // with February.
    sum.label(QStringLiteral("Total a pagar em ") + Format::monthName(c.range.last.month()) + QStringLiteral(" : "),
              QRectF(60, 3, 95, 5), kHead)
        .aligned(Align::Right);
    sum.label(money(map.totalCents), QRectF(cols[3].x, 3, cols[3].w, 5), kHead).aligned(Align::Right);
    // The note is added only when there is something to name. It may list many receipts, so it is
    // allowed to wrap, and its element name lets it be found in the report.
    if (!open.isEmpty())
        sum.label(QStringLiteral("Inclui recibos não fechados : ") + open.join(QStringLiteral(", ")),
                  QRectF(0, 10, kWidth, 5), kBody)
            .named(QStringLiteral("RecibosAbertos"))
            .wrapped(true);

    rep.band(BandType::PageFooter, 12);
    addPageFooter(rep, kWidth, c.footerText, c.companyName);
    return rep.layout();
}

void SurtaxMapReport::preview(Database &company, const DateRange &range, QWidget *parent)
{
    const Session &s = session();
    // The company name is looked up for the session's current user and application, and the footer
    // text comes from the same session.
    const SurtaxReportContext c{range, sessionCompanyName(company, s.UtilActual, s.AplicacaoActual), s.TextoRodape};
    report::preview(layout(readSurtaxMap(company, range), c), parent);
}

} // namespace zz::legalmaps
