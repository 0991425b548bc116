/*
 * Prints one union's map: a line per stored row of the user with the employee, the union number,
 * the category, the amount subject to dues and the dues, then both totals. The rows are copied
 * into memory and summed on the way; the union numbers are read once into a hash. While the report
 * is laid out, a callback on the detail band looks up each line's number in that hash. The hash
 * and the rows are locals of layout(), so rep.layout() has to be called before it returns.
 */
#include "legalmaps/ui/reports/UnionMapReport.h"
#include "legalmaps/store/MapReportsStore.h"

#include "data/Database.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/Months.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QHash>

namespace zz::legalmaps {

using namespace report;

namespace {

const Font kTitle{QStringLiteral("Arial"), 14, true};
const Font kHead{QStringLiteral("Arial"), 9, true};
const Font kBody{QStringLiteral("Arial"), 8};
constexpr double kWidth = 190.0; // A4 portrait inside 10 mm margins

} // namespace

PageModel UnionMapReport::layout(Database &company, const UnionReportContext &c)
{
    // ESTABEL has no column on the page. It is kept because the look-up of the union number needs
    // it beside the employee number.
    VectorRowSource rows({QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO"), QStringLiteral("FUNCNOME"),
                          QStringLiteral("CATEGORIA"), QStringLiteral("VALINCID"), QStringLiteral("VALOR")});
    qint64 subjectTotal = 0;
    qint64 duesTotal = 0;
    {
        QSqlQuery q = queryUnionMapRows(company, c.user);
        q.setForwardOnly(true);
        while (q.next()) {
            rows.addRow({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
            // The totals are summed in whole hundredths, so that fractions of a double do not pile
            // up over many rows: 0.10 and 0.20 add up as 10 + 20 = 30 and print as 0.30.
            subjectTotal += Money::toUnits(q.value(4).toDouble());
            duesTotal += Money::toUnits(q.value(5).toDouble());
        }
    }
    // The members' union numbers, read once for the establishments on the map.
    QHash<QPair<int, int>, QString> memberNumbers;
    {
        QSqlQuery q = queryUnionMemberNumbers(company, c.user);
        q.setForwardOnly(true);
        while (q.next())
            memberNumbers.insert({q.value(0).toInt(), q.value(1).toInt()}, q.value(2).toString());
    }

    Report rep(QStringLiteral("Emissão Mapa do Sindicato"));
    rep.setSource(&rows);

    Band &head = rep.band(BandType::PageHeader, 24);
    head.label(QStringLiteral("Mapa do Sindicato"), QRectF(0, 0, kWidth, 8), kTitle).aligned(Align::Center);
    head.label(Format::referenceMonth(c.month, c.year.toInt()), QRectF(0, 9, kWidth, 5), kHead).aligned(Align::Center);
    head.label(QStringLiteral("Sindicato : ") + c.unionName, QRectF(0, 17, kWidth, 5), kHead);

    struct Column
    {
        const char *title;
        double x, w;
        Align align;
    };
    const Column cols[] = {{"Func. Nº", 0, 14, Align::Right},        {"Nome do Funcionário", 17, 60, Align::Left},
                           {"Cód.Sindicato", 78, 23, Align::Left},   {"Categoria", 102, 40, Align::Left},
                           {"Valor Sujeito", 142, 24, Align::Right}, {"Valor Desconto", 167, 23, Align::Right}};
    Band &colHead = rep.band(BandType::ColumnHeader, 7);
    for (const Column &col : cols)
        colHead.label(QString::fromUtf8(col.title), QRectF(col.x, 1, col.w, 4.5), kHead).aligned(col.align);
    colHead.line({0, 6}, {kWidth, 6});

    Band &det = rep.band(BandType::Detail, 4.5);
    det.field(QStringLiteral("FUNCNRO"), QRectF(cols[0].x, 0, cols[0].w, 4.5), kBody, FieldFormat::Integer)
        .aligned(Align::Right);
    det.field(QStringLiteral("FUNCNOME"), QRectF(cols[1].x, 0, cols[1].w, 4.5), kBody, FieldFormat::Text);
    // Starts empty; the callback below finds it by its name and fills it for each line, so the two
    // names have to stay the same.
    det.label(QString(), QRectF(cols[2].x, 0, cols[2].w, 4.5), kBody).named(QStringLiteral("CodSindicato"));
    det.field(QStringLiteral("CATEGORIA"), QRectF(cols[3].x, 0, cols[3].w, 4.5), kBody, FieldFormat::Text);
    det.field(QStringLiteral("VALINCID"), QRectF(cols[4].x, 0, cols[4].w, 4.5), kBody, FieldFormat::Money)
        .aligned(Align::Right);
    det.field(QStringLiteral("VALOR"), QRectF(cols[5].x, 0, cols[5].w, 4.5), kBody, FieldFormat::Money)
        .aligned(Align::Right);
    // Captures the hash by reference, which holds because the callback only runs within
    // rep.layout() at the end of this function.
    det.beforePrint = [&memberNumbers](PrintContext &ctx) {
        const int funcnro = ctx.row.value(QStringLiteral("FUNCNRO")).toInt();
        const auto found = memberNumbers.constFind({ctx.row.value(QStringLiteral("ESTABEL")).toInt(), funcnro});
        // A missing member is reported with the employee number, but the line still prints with
        // its union number blank, since the callback returns true either way.
        if (found == memberNumbers.cend())
            Messages::error(QStringLiteral("Funcionário Inexistente, C/ o Nº : %1").arg(funcnro));
        ctx.element(QStringLiteral("CodSindicato")).text = found == memberNumbers.cend() ? QString() : *found;
        return true;
    };

    Band &sum = rep.band(BandType::Summary, 9);
    sum.line({cols[4].x, 1}, {kWidth, 1});
    sum.label(QStringLiteral("Total ..."), QRectF(cols[3].x, 3, 40, 5), kHead);
    // The cell is widened by 8 to the left to give a larger total room. Its right edge stays at
    // 134 + 32 = 166, the same as that of the column above it (142 + 24).
    sum.label(Format::money(static_cast<double>(subjectTotal) / 100.0), QRectF(cols[4].x - 8, 3, cols[4].w + 8, 5),
              kHead)
        .aligned(Align::Right);
    sum.label(Format::money(static_cast<double>(duesTotal) / 100.0), QRectF(cols[5].x, 3, cols[5].w, 5), kHead)
        .aligned(Align::Right);

    rep.band(BandType::PageFooter, 12);
    addPageFooter(rep, kWidth, c.footerText, c.companyName);
    return rep.layout();
}

void UnionMapReport::preview(Database &company, const UnionReportContext &context, QWidget *parent)
{
    report::preview(layout(company, context), parent);
}

} // namespace zz::legalmaps
