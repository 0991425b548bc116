/*
 * Lays out an A4 landscape list with one line per employee: twelve months of hours and their
 * total. The absence and the hours-worked variants share annualAnalysisLayout, where hoursWorked
 * switches the title, the kind text and the shape of the summary. The rows are queried for the
 * user in the context, while the bottom totals arrive there as finished texts, so nothing is added
 * up here.
 */
#include "reports/ui/reports/AbsenceAnalysisReport.h"

#include "data/Database.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "reports/store/AnnualAbsenceStore.h"
#include "reports/ui/AnnualAnalysisPanel.h"

#include <memory>

namespace zz::reports {

using namespace report;

namespace {

const Font kTitle{QStringLiteral("Arial"), 12, true};
const Font kHead{QStringLiteral("Arial"), 7, true};
const Font kBody{QStringLiteral("Arial"), 7};
// 297 mm of paper less two margins of 10.
constexpr double kWidth = 277.0; // A4 landscape inside 10 mm margins
// Thirteen hour columns of 12.6 from 112 end at 275.8, just inside kWidth; at 12.7 they would
// overrun it.
constexpr double xEst = 0, xFunc = 13.5, xNome = 25, xCat = 72, xHours = 112, wHours = 12.6;

} // namespace

PageModel annualAnalysisLayout(Database &company, const AnnualReportContext &c, bool hoursWorked)
{
    // The report is given only a raw pointer to this source, so it has to live until layout()
    // returns.
    auto rows = std::make_shared<SqlRowSource>(company.query(annualListSql(false), {c.user}));
    Report rep(QStringLiteral("Análise anual de Absentismo por Funcionário"));
    rep.page.orientation = Orientation::Landscape;
    rep.setSource(rows.get());

    Band &head = rep.band(BandType::PageHeader, 12);
    head.label(hoursWorked ? QStringLiteral("Análise anual de Horas trabalhadas por Funcionário ")
                           : QStringLiteral("Análise anual de Absentismo por Funcionário ( Horas )"),
               QRectF(0, 0, 180, 7), kTitle);
    if (!hoursWorked)
        head.label(c.kindText, QRectF(kWidth - 80, 0, 80, 7), kTitle).aligned(Align::Right);
    head.line({0, 10}, {kWidth, 10});

    Band &cols = rep.band(BandType::ColumnHeader, 6);
    cols.label(QStringLiteral("Estabel Nº"), QRectF(xEst, 0, 12, 5), kHead);
    cols.label(QStringLiteral("Func. Nº"), QRectF(xFunc, 0, 12, 5), kHead);
    cols.label(QStringLiteral("Nome do Funcionário"), QRectF(xNome, 0, 45, 5), kHead);
    cols.label(QStringLiteral("Categoria Profissional"), QRectF(xCat, 0, 40, 5), kHead);
    QStringList months = shortMonths();
    // The thirteenth entry lets one loop index serve both the months and the total.
    months << QStringLiteral("Total");
    for (int i = 0; i < 13; ++i)
        cols.label(months[i], QRectF(xHours + i * wHours, 0, wHours, 5), kHead).aligned(Align::Right);
    cols.line({0, 5.5}, {kWidth, 5.5});

    Band &det = rep.band(BandType::Detail, 4);
    det.field(QStringLiteral("ESTABEL"), QRectF(xEst, 0, 10, 4), kBody, FieldFormat::Integer).aligned(Align::Right);
    det.field(QStringLiteral("FUNCNRO"), QRectF(xFunc, 0, 10.5, 4), kBody, FieldFormat::Integer).aligned(Align::Right);
    det.field(QStringLiteral("NOME"), QRectF(xNome, 0, 46, 4), kBody, FieldFormat::Text);
    det.field(QStringLiteral("CATEGORIA"), QRectF(xCat, 0, 39, 4), kBody, FieldFormat::Text);
    for (int i = 0; i < 13; ++i) {
        // Index 0 reads HORAS1, 11 reads HORAS12 and 12 reads TOTHRS. The lambda copies the name
        // because it runs later, during layout().
        const QString field = i < 12 ? QStringLiteral("HORAS%1").arg(i + 1) : QStringLiteral("TOTHRS");
        det.computed([field](const PrintContext &ctx) { return hoursText(ctx.row.number(field)); },
                     QRectF(xHours + i * wHours, 0, wHours, 4), kBody)
            .aligned(Align::Right);
    }

    Band &sum = rep.band(BandType::Summary, hoursWorked ? 12 : 8);
    sum.line({0, 1}, {kWidth, 1});
    // With month names at 2.5 the totals move down to 7 and end at 11, which is why that band is
    // 12 high instead of 8.
    const double y = hoursWorked ? 7 : 2.5;
    sum.label(QStringLiteral("Total de Hrs ..."), QRectF(xNome, y, 40, 4), kHead);
    // A shorter totals list leaves the last columns empty instead of reading past its end.
    for (int i = 0; i < 13 && i < c.totals.size(); ++i) {
        if (hoursWorked)
            sum.label(months[i], QRectF(xHours + i * wHours, 2.5, wHours, 4), kHead).aligned(Align::Right);
        // Starts 4 mm further left and is 4 mm wider, so longer sums fit while the right edge
        // stays in line with the column.
        sum.label(c.totals[i], QRectF(xHours + i * wHours - 4, y, wHours + 4, 4), kHead).aligned(Align::Right);
    }

    rep.band(BandType::PageFooter, 12);
    addPageFooter(rep, kWidth, c.footerText, c.companyName);
    return rep.layout();
}

PageModel AbsenceAnalysisReport::layout(Database &company, const AnnualReportContext &c)
{
    return annualAnalysisLayout(company, c, false);
}

} // namespace zz::reports
