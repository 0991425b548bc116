/*
 * Builds the pages of absence and extra hours per cost centre. Two queries share one key: the
 * centres drive the report as master rows, and the transaction lines hang under them, joined on
 * CCUSTO. The lines are first walked once to sum the five hour columns per centre, and the group
 * footer later looks those sums up by the code of the row being printed. The report is given bare
 * pointers to both row sources, so they have to live until its layout() has returned the model.
 */
#include "reports/ui/reports/CostCentreAbsenteeismReport.h"

#include "data/Database.h"
#include "platform/Format.h"
#include "platform/Months.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "reports/store/ReportRowsStore.h"

#include <QHash>

#include <array>
#include <memory>

namespace zz::reports {

using namespace report;

namespace {

const Font kTitle{QStringLiteral("Arial"), 14, true};
const Font kHead{QStringLiteral("Arial"), 9, true};
const Font kBody{QStringLiteral("Arial"), 8};
constexpr double kWidth = 190.0;
constexpr double xTrs = 0, xDes = 12, xHours = 80, wHours = 22;

// Position k means the same thing in this list, in kCaptions, in Totals and in the x of a column,
// so a reordering has to touch both lists together.
const std::array<const char *, 5> kHourColumns{"HRSFALTAJREM", "HRSFALTAJNREM", "HRSFALTAIJREM", "HRSFALTAIJNREM",
                                               "HRSEXTRAS"};
const std::array<const char *, 5> kCaptions{"F.J.Rem", "F.J.N/Rem", "F.I.Rem", "F.I.N/Rem", "Extras"};

using Totals = std::array<double, 5>;

} // namespace

PageModel CostCentreAbsenteeismReport::layout(Database &company, const AbsenteeismReportContext &c)
{
    const QVariantList key{c.user, c.year, c.month, c.establishment};
    auto centres = std::make_shared<SqlRowSource>(queryAbsenteeismCentres(company, key));
    auto lines = std::make_shared<SqlRowSource>(queryAbsenteeismLines(company, key));
    // operator[] creates a zeroed entry the first time a centre turns up, and further lines add to
    // it: 7.5 and then 4 in HRSEXTRAS leave 11.5 at index 4.
    auto totals = std::make_shared<QHash<QString, Totals>>();
    for (int i = 0; i < lines->rowCount(); ++i) {
        const Row row(lines.get(), i);
        Totals &t = (*totals)[row.text(QStringLiteral("CCUSTO"))];
        for (std::size_t k = 0; k < kHourColumns.size(); ++k)
            t[k] += row.number(QString::fromLatin1(kHourColumns[k]));
    }

    Report rep(QStringLiteral("Análise de Absentismo por Centro de Custo"));
    rep.setSource(centres.get());

    Band &head = rep.band(BandType::PageHeader, 18);
    head.label(QStringLiteral("Análise de Absentismo por Centro de Custo"), QRectF(0, 0, kWidth, 8), kTitle)
        .aligned(Align::Center);
    head.label(QStringLiteral("Período : ") + Format::monthOfYear(c.month, c.year.toInt()), QRectF(0, 10, 100, 5),
               kHead);
    head.line({0, 16}, {kWidth, 16});

    Group &group = rep.addGroup(QStringLiteral("CCUSTO"));
    group.breakBefore = Group::Break::Page;
    Band &gh = group.header(20);
    gh.label(QStringLiteral("Centro de Custo : "), QRectF(0, 1, 30, 5), kHead);
    gh.field(QStringLiteral("CCUSTO"), QRectF(30, 1, 25, 5), kHead, FieldFormat::Text);
    gh.field(QStringLiteral("CCUSTODESIGN"), QRectF(56, 1, 100, 5), kHead, FieldFormat::Text);
    gh.label(QStringLiteral("Transação"), QRectF(xTrs, 13, 50, 5), kHead);
    for (std::size_t k = 0; k < kCaptions.size(); ++k) {
        // Column k starts at 80 + 22k: k = 2 gives 124, and the last one, starting at 168, ends at
        // 190, the full width.
        const double x = xHours + k * wHours;
        gh.label(QString::fromLatin1(kCaptions[k]), QRectF(x, 8, wHours, 5), kHead).aligned(Align::Right);
        gh.label(QStringLiteral("Horas"), QRectF(x, 13, wHours, 5), kHead).aligned(Align::Right);
    }
    gh.line({0, 19}, {kWidth, 19});

    // The centre row itself takes no height; its lines come from the sub-detail below.
    rep.band(BandType::Detail, 0);

    SubDetail &sd = rep.addSubDetail(lines.get(), 4.5, {{QStringLiteral("CCUSTO"), QStringLiteral("CCUSTO")}});
    Band &ln = sd.band();
    ln.field(QStringLiteral("TRSNRO"), QRectF(xTrs, 0, 10, 4.5), kBody, FieldFormat::Integer).aligned(Align::Right);
    ln.field(QStringLiteral("TRSDES"), QRectF(xDes, 0, xHours - xDes - 1, 4.5), kBody, FieldFormat::Text);
    for (std::size_t k = 0; k < kHourColumns.size(); ++k)
        ln.field(QString::fromLatin1(kHourColumns[k]), QRectF(xHours + k * wHours, 0, wHours, 4.5), kBody,
                 FieldFormat::Plain)
            .aligned(Align::Right);

    Band &gf = group.footer(9);
    gf.line({0, 1}, {kWidth, 1});
    gf.label(QStringLiteral("Totais ..."), QRectF(xDes, 2.5, 40, 5), kHead);
    for (std::size_t k = 0; k < kHourColumns.size(); ++k)
        gf.computed(
              [totals, k](const PrintContext &ctx) {
                  // The shared pointer captured by value keeps the sums reachable from the
                  // closure. value() yields zeros for a centre that had no lines, without adding
                  // an entry.
                  return Format::number(totals->value(ctx.row.text(QStringLiteral("CCUSTO")))[k], 1);
              },
              QRectF(xHours + k * wHours, 2.5, wHours, 5), kHead)
            .aligned(Align::Right);

    rep.band(BandType::PageFooter, 12);
    addPageFooter(rep, kWidth, c.footerText, c.companyName, 0, 10.0);
    return rep.layout();
}

} // namespace zz::reports
