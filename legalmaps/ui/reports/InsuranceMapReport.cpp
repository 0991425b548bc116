/*
 * Lays out the insurance map of one establishment, policy and month as pages and opens them in a
 * preview. The map lines are read once and repeated under each copy's caption in an in-memory row
 * source, which the report then groups by that caption. Running totals sit in one Carried object
 * shared by the bands: the detail band adds to it, the page header and footer print it, and the
 * group footer flags the end of a copy. The totals come out right only if the hooks run in that
 * order: details, group footer, page footer.
 */
#include "legalmaps/ui/reports/InsuranceMapReport.h"
#include "legalmaps/store/MapReportsStore.h"

#include "data/Database.h"
#include "legalmaps/store/InsuranceMapStore.h"
#include "platform/Format.h"
#include "platform/Money.h"
#include "platform/Months.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <memory>

namespace zz::legalmaps {

using namespace report;

namespace {

const Font kTitle{QStringLiteral("Arial"), 14, true};
const Font kHead{QStringLiteral("Arial"), 9, true};
const Font kColumn{QStringLiteral("Arial"), 7, true};
const Font kBody{QStringLiteral("Arial"), 7};
constexpr double kWidth = 190.0; // A4 portrait inside 10 mm margins

// The carried totals of the copy being printed, in cents.
struct Carried
{
    // Sums of the lines printed so far in this copy. Whole cents add up exactly, where a long run
    // of doubles could drift by a cent.
    qint64 column1 = 0;
    qint64 column2 = 0;
    // Raised by the group footer and cleared by the page footer, so a footer finds it true only on
    // the page where a copy ends.
    bool endOfCopy = false;
    // Turns cents back into an amount for printing only: 123456 becomes 1234.56.
    QString money(qint64 cents) const { return Format::money(static_cast<double>(cents) / 100.0); }
};

} // namespace

PageModel InsuranceMapReport::layout(Database &company, const InsuranceReportContext &c)
{
    InsuranceEstablishment est;
    // est supplies the header texts, the printed policy number included; c.policy serves just to
    // select rows in the two queries below.
    checkInsuranceEstablishment(company, QString::number(c.establishment), &est);

    // One source: each copy's lines, or one empty row for a copy without lines, so that
    // every copy prints its pages.
    VectorRowSource rows({QStringLiteral("VIA"), QStringLiteral("KIND"), QStringLiteral("FUNCNOME"),
                          QStringLiteral("FUNCDATANASC"), QStringLiteral("CATEGORIA"), QStringLiteral("TOTALDIAS"),
                          QStringLiteral("VALORCOL1"), QStringLiteral("VALORCOL2"), QStringLiteral("OBSERV")});
    // Kept in memory because the same lines are added again for each copy; the query then runs
    // once however many copies there are.
    std::vector<QVariantList> lines;
    {
        QSqlQuery q = queryInsuranceMapLines(company, c.user, c.year, c.month, c.establishment, c.policy);
        q.setForwardOnly(true);
        while (q.next()) {
            // A null or unreadable birth date goes into the row as an invalid QVariant, not as
            // some default date.
            const QDateTime birth = q.value(1).isNull() ? QDateTime() : Format::toDateTime(q.value(1));
            // The order must match the row source's columns from FUNCNOME on, since values are
            // matched to columns by position.
            lines.push_back({q.value(0), birth.isValid() ? QVariant(birth.date()) : QVariant(), q.value(2), q.value(3),
                             q.value(4), q.value(5), q.value(6)});
        }
    }
    {
        QSqlQuery q = queryInsuranceMapCopies(company, c.user, c.year, c.month, c.establishment, c.policy);
        while (q.next()) {
            const QVariant via = q.value(0);
            // The "E" row carries only the caption and the kind. It keeps the copy's group alive,
            // and the detail band refuses to print it.
            if (lines.empty())
                rows.addRow({via, QStringLiteral("E")});
            for (const QVariantList &l : lines)
                rows.addRow(QVariantList{via, QStringLiteral("L")} + l);
        }
    }
    // Without copies the page header and footer are both suppressed.
    const bool anyCopy = rows.rowCount() > 0;

    Report rep(QStringLiteral("Emissão Mapa do Seguro"));
    // The report works from a pointer to this local object, so the layout has to be finished
    // before the function returns.
    rep.setSource(&rows);
    // Shared by pointer because the lambdas capture by value; capturing the struct itself would
    // give each band its own separate totals.
    auto carried = std::make_shared<Carried>();

    struct Column
    {
        const char *title;
        double x, w;
        Align align;
    };
    // Millimetres from the left margin, ending at 171 + 19 = 190, the page width. Detail and total
    // cells pick their column by index, so a column inserted here shifts cols[4] to cols[6] under
    // the amounts.
    const Column cols[] = {{"Funcionário", 0, 45, Align::Left},
                           {"Data de Nascimento", 46, 16, Align::Center},
                           {"Categoria", 63, 32, Align::Left},
                           {"Total de Dias", 96, 10, Align::Right},
                           {"Remunerações de Caracter Permanente", 107, 21, Align::Right},
                           {"Comissões, Bónus e Outras Prestações", 129, 21, Align::Right},
                           {"Total", 151, 19, Align::Right},
                           {"Observações", 171, 19, Align::Left}};

    Band &head = rep.band(BandType::PageHeader, 62);
    head.beforePrint = [anyCopy](PrintContext &) { return anyCopy; };
    head.computed([](const PrintContext &ctx) { return ctx.masterRow.text(QStringLiteral("VIA")); },
                  QRectF(0, 0, kWidth, 5), kHead)
        .aligned(Align::Right);
    head.label(QStringLiteral("(  Mapa do Seguro  )"), QRectF(0, 5, kWidth, 8), kTitle).aligned(Align::Center);
    head.label(QStringLiteral("Nome da Empresa : ") + est.name, QRectF(0, 15, 130, 5), kHead);
    head.label(QStringLiteral("Página : "), QRectF(150, 15, 25, 5), kHead).aligned(Align::Right);
    head.pageNumber(QStringLiteral("%1"), QRectF(175, 15, 15, 5), kHead).aligned(Align::Right);
    head.label(QStringLiteral("Morada : ") + est.address, QRectF(0, 20, 130, 5), kHead);
    head.label(QStringLiteral("Localidade : ") + est.postalCode + QLatin1Char(' ') + est.postalName,
               QRectF(0, 25, 130, 5), kHead);
    head.label(QStringLiteral("Comp.Seguros : ") + est.insurer, QRectF(0, 30, 130, 5), kHead);
    head.label(QStringLiteral("Apólice Nº : ") + est.policy, QRectF(0, 35, 130, 5), kHead);
    head.label(Format::referenceMonth(c.month, c.year.toInt()), QRectF(110, 35, 80, 5), kHead).aligned(Align::Right);
    head.line({0, 41}, {kWidth, 41});
    for (const Column &col : cols)
        head.label(QString::fromUtf8(col.title), QRectF(col.x, 42, col.w, 10), kColumn).aligned(col.align).wrapped();
    head.line({0, 53}, {kWidth, 53});
    head.label(QStringLiteral("Transporte ..."), QRectF(63, 55, 40, 4.5), kColumn).named(QStringLiteral("Transporte"));
    // The header prints before its page's lines, so it shows what the earlier pages of the copy
    // added up to. If page 1 summed 1500.00, page 2 opens with 1500.00.
    head.computed([carried](const PrintContext &) { return carried->money(carried->column1); },
                  QRectF(cols[4].x, 55, cols[4].w, 4.5), kColumn)
        .aligned(Align::Right);
    head.computed([carried](const PrintContext &) { return carried->money(carried->column2); },
                  QRectF(cols[5].x, 55, cols[5].w, 4.5), kColumn)
        .aligned(Align::Right);
    head.computed([carried](const PrintContext &) { return carried->money(carried->column1 + carried->column2); },
                  QRectF(cols[6].x, 55, cols[6].w, 4.5), kColumn)
        .aligned(Align::Right);

    Group &copy = rep.addGroup(QStringLiteral("VIA"));
    copy.restartPageNumbers = true;
    // One millimetre high and without elements: the band exists for its hook, which runs after the
    // copy's last line and before the page footer.
    Band &copyEnd = copy.footer(1);
    copyEnd.afterPrint = [carried](PrintContext &) { carried->endOfCopy = true; };

    Band &det = rep.band(BandType::Detail, 4.5);
    det.beforePrint = [](PrintContext &ctx) { return ctx.row.text(QStringLiteral("KIND")) == QLatin1String("L"); };
    det.afterPrint = [carried](PrintContext &ctx) {
        // Each amount is turned into cents before it is added, so 10.10 counts as 1010.
        carried->column1 += Money::toUnits(ctx.row.number(QStringLiteral("VALORCOL1")));
        carried->column2 += Money::toUnits(ctx.row.number(QStringLiteral("VALORCOL2")));
    };
    det.field(QStringLiteral("FUNCNOME"), QRectF(cols[0].x, 0, cols[0].w, 4.5), kBody, FieldFormat::Text);
    det.field(QStringLiteral("FUNCDATANASC"), QRectF(cols[1].x, 0, cols[1].w, 4.5), kBody, FieldFormat::Date)
        .aligned(Align::Center);
    det.field(QStringLiteral("CATEGORIA"), QRectF(cols[2].x, 0, cols[2].w, 4.5), kBody, FieldFormat::Text);
    det.field(QStringLiteral("TOTALDIAS"), QRectF(cols[3].x, 0, cols[3].w, 4.5), kBody, FieldFormat::Integer)
        .aligned(Align::Right);
    det.field(QStringLiteral("VALORCOL1"), QRectF(cols[4].x, 0, cols[4].w, 4.5), kBody, FieldFormat::Money)
        .aligned(Align::Right);
    det.field(QStringLiteral("VALORCOL2"), QRectF(cols[5].x, 0, cols[5].w, 4.5), kBody, FieldFormat::Money)
        .aligned(Align::Right);
    det.computed(
           [](const PrintContext &ctx) {
               // Added in cents like the carried totals, so the line totals agree with the footer:
               // 850.25 and 49.75 give 85025 + 4975 = 90000, printed as 900.00.
               const qint64 sum = Money::toUnits(ctx.row.number(QStringLiteral("VALORCOL1")))
                                  + Money::toUnits(ctx.row.number(QStringLiteral("VALORCOL2")));
               return Format::money(static_cast<double>(sum) / 100.0);
           },
           QRectF(cols[6].x, 0, cols[6].w, 4.5), kBody)
        .aligned(Align::Right);
    det.field(QStringLiteral("OBSERV"), QRectF(cols[7].x, 0, cols[7].w, 4.5), kBody, FieldFormat::Text);

    Band &foot = rep.band(BandType::PageFooter, 20);
    foot.beforePrint = [anyCopy](PrintContext &) { return anyCopy; };
    foot.line({0, 1}, {kWidth, 1});
    foot.computed(
        [carried](const PrintContext &) {
            // Tells the final totals of a copy from sums that go on to its next page.
            return carried->endOfCopy ? QStringLiteral("Totais ...") : QStringLiteral("A Transportar ...");
        },
        QRectF(63, 2, 40, 4.5), kColumn);
    foot.computed([carried](const PrintContext &) { return carried->money(carried->column1); },
                  QRectF(cols[4].x, 2, cols[4].w, 4.5), kColumn)
        .aligned(Align::Right);
    foot.computed([carried](const PrintContext &) { return carried->money(carried->column2); },
                  QRectF(cols[5].x, 2, cols[5].w, 4.5), kColumn)
        .aligned(Align::Right);
    foot.computed([carried](const PrintContext &) { return carried->money(carried->column1 + carried->column2); },
                  QRectF(cols[6].x, 2, cols[6].w, 4.5), kColumn)
        .aligned(Align::Right);
    // Clears sums and flag together once the footer has printed them; doing it in the group footer
    // would print zeros as the totals. On other pages nothing is reset, so the next header can
    // carry the sums on.
    foot.afterPrint = [carried](PrintContext &) {
        if (carried->endOfCopy)
            *carried = Carried{};
    };
    addPageFooter(rep, kWidth, c.footerText, c.companyName, 7);
    return rep.layout();
}

void InsuranceMapReport::preview(Database &company, const InsuranceReportContext &context, QWidget *parent)
{
    report::preview(layout(company, context), parent);
}

} // namespace zz::legalmaps
