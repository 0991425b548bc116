/*
 * Lays out the yearly IRS map in landscape, one detail band per employee row, followed by a
 * monthly analysis of the company. Rows come straight from a query, while tax numbers are read
 * beforehand into a hash that also decides which rows count in the analysis. Before each row
 * prints, the detail band is resized and its lower lines shown or hidden according to the year's
 * tax. After it prints, its months are added to a shared Summary, which the summary band reads
 * only when it is printed at the end.
 */
#include "legalmaps/ui/reports/IrsMapReport.h"
#include "legalmaps/store/MapReportsStore.h"

#include "data/Database.h"
#include "platform/Format.h"
#include "platform/Money.h"
#include "platform/Months.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QHash>

#include <array>
#include <memory>

namespace zz::legalmaps {

using namespace report;

namespace {

constexpr double kWidth = 281.0; // A4 landscape inside 8 mm margins
constexpr double kLine = 3.9;
// Holds five text lines: the fifth starts at 17.7 and is 3.9 high, so it ends at 21.6.
constexpr double kFullHeight = 22.2;
constexpr double kShortHeight = 7.9;
constexpr double kMonthsLeft = 62.0;
constexpr double kMonthWidth = 16.8;
// 62 + 12 * 16.8 = 263.6, which leaves 17.4 mm of the width for the year's total. Widening the
// months narrows that column.
constexpr double kYearLeft = kMonthsLeft + 12 * kMonthWidth;
const Font kTitle{QStringLiteral("Arial"), 12, true};
const Font kHead{QStringLiteral("Arial"), 7, true};
const Font kBody{QStringLiteral("Arial"), 7};
const Font kBlock{QStringLiteral("Arial"), 8, true};
const Font kBlockBody{QStringLiteral("Arial"), 8};

double lineTop(int line) { return 0.1 + (line - 1) * 4.4; }

// Sums of the printed rows, in cents: twelve months each.
struct Summary
{
    // Index 0 is January. The braces set the months to zero, which the assignment of a new Summary
    // before the report relies on.
    std::array<qint64, 12> irs{}, incidence{}, surtax{}, surtaxIncidence{};
};

// The month number that ends a column name, without padding: IRSMES1 up to IRSMES12.
QString field(int i) { return QString::number(i); }

} // namespace

PageModel IrsMapReport::layout(Database &company, const YearReportContext &c)
{
    // The select list and the names the bands ask for must agree. It holds 3 identifying columns,
    // 4 blocks of 12 months and 4 yearly totals, 55 names in all.
    QStringList columns{QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO"), QStringLiteral("FUNCNOME")};
    for (const char *block : {"IRSMES", "IRSINCID", "IRSEXTRAMES", "IRSEXTRAINCID"})
        for (int m = 1; m <= 12; ++m)
            columns << QString::fromLatin1(block) + field(m);
    columns << QStringLiteral("IRSTOT") << QStringLiteral("IRSINCIDTOT") << QStringLiteral("IRSEXTRATOT")
            << QStringLiteral("IRSEXTRAINCIDTOT");
    SqlRowSource rows(queryIrsMapRows(company, columns.join(QStringLiteral(", ")), c.user, c.year));
    // Tax numbers by establishment and employee number. If a pair came twice, the later row would
    // replace the earlier one.
    QHash<QPair<int, int>, QString> contrib;
    {
        QSqlQuery q = queryEmployeeTaxNumbers(company);
        while (q.next())
            contrib.insert({q.value(0).toInt(), q.value(1).toInt()}, q.value(2).toString());
    }
    // Tests whether the employee has an entry, not whether his tax number is filled in: an empty
    // number still counts as found.
    auto found = [contrib](const PrintContext &ctx) {
        return contrib.contains(
            {ctx.row.value(QStringLiteral("ESTABEL")).toInt(), ctx.row.value(QStringLiteral("FUNCNRO")).toInt()});
    };
    auto cents = [](const PrintContext &ctx, const QString &name) { return Money::toUnits(ctx.row.number(name)); };
    // IRS plus surtax of the year, from the months.
    auto yearTax = [cents](const PrintContext &ctx) {
        // Signs are kept, so opposite amounts cancel: 50.00 of IRS and -50.00 of surtax give 0,
        // and the row is then printed short. The sum uses the month columns, not IRSTOT and
        // IRSEXTRATOT.
        qint64 t = 0;
        for (int m = 1; m <= 12; ++m)
            t += cents(ctx, QStringLiteral("IRSMES") + field(m)) + cents(ctx, QStringLiteral("IRSEXTRAMES") + field(m));
        return t;
    };

    Report rep(QStringLiteral("Emissão Mapa do I.R.S."));
    rep.page.orientation = Orientation::Landscape;
    rep.page.top = rep.page.bottom = 5;
    rep.page.left = rep.page.right = 8;
    rep.setSource(&rows);
    auto summary = std::make_shared<Summary>();
    // Assigns into the existing object instead of replacing it, because the lambdas below hold
    // pointers to that same object.
    rep.beforeReport = [summary](Report &) { *summary = Summary(); };

    Band &head = rep.band(BandType::PageHeader, 10);
    head.label(QStringLiteral("Mapa do I.R.S."), QRectF(0, 1, 120, 7), kTitle);
    head.label(c.liberal ? QStringLiteral("Profissionais Livres") : QStringLiteral("Trabalhadores por Conta de Outrem"),
               QRectF(kWidth - 120, 2, 120, 6), Font{QStringLiteral("Arial"), 10, true})
        .aligned(Align::Right);

    Band &colHead = rep.band(BandType::ColumnHeader, 6);
    colHead.box(QRectF(0, 0.5, kWidth, 5)).filled(QColor(192, 192, 192));
    colHead.label(QStringLiteral("Est.Nº"), QRectF(0, 1, 8, 4), kHead).aligned(Align::Right);
    colHead.label(QStringLiteral("Func.Nº"), QRectF(8.5, 1, 10.5, 4), kHead).aligned(Align::Right);
    colHead.label(QStringLiteral("Nome do Funcionário"), QRectF(20, 1, 40, 4), kHead);
    for (int m = 1; m <= 12; ++m)
        colHead.label(Format::monthName(m), QRectF(kMonthsLeft + (m - 1) * kMonthWidth, 1, kMonthWidth, 4), kHead)
            .aligned(Align::Right);
    colHead.label(QStringLiteral("Total Ano"), QRectF(kYearLeft, 1, kWidth - kYearLeft, 4), kHead)
        .aligned(Align::Right);

    Band &det = rep.band(BandType::Detail, kFullHeight);
    // Adds a computed cell in the body font and returns it, so that callers can also collect its
    // address. The reference to the band is used only while the report is being built.
    auto text = [&det](TextFunction f, const QRectF &r, Align a = Align::Left) -> Element & {
        return det.computed(std::move(f), r, kBody).aligned(a);
    };
    // Returns a function that reads the named column when the row is printed; nothing is read
    // while the band is being built.
    auto value = [](const QString &name, bool money) {
        return [name, money](const PrintContext &ctx) {
            const double v = ctx.row.number(name);
            return money ? Format::money(v) : Format::plain(v);
        };
    };
    // The line's twelve months and the year: IRS and its incidence as money, surtax plain.
    std::vector<Element *> lower; // lines 3 to 5, left out of a short band
    auto amounts = [&](int line, const QString &block, const QString &yearColumn, bool money) {
        for (int m = 1; m <= 12; ++m) {
            Element &e =
                text(value(block + field(m), money),
                     QRectF(kMonthsLeft + (m - 1) * kMonthWidth, lineTop(line), kMonthWidth, kLine), Align::Right);
            if (line > 2)
                lower.push_back(&e);
        }
        Element &e =
            text(value(yearColumn, money), QRectF(kYearLeft, lineTop(line), kWidth - kYearLeft, kLine), Align::Right);
        if (line > 2)
            lower.push_back(&e);
    };
    det.field(QStringLiteral("ESTABEL"), QRectF(0, lineTop(1), 8, kLine), kBody, FieldFormat::Integer)
        .aligned(Align::Right);
    det.field(QStringLiteral("FUNCNRO"), QRectF(8.5, lineTop(1), 10.5, kLine), kBody, FieldFormat::Integer)
        .aligned(Align::Right);
    det.field(QStringLiteral("FUNCNOME"), QRectF(20, lineTop(1), kMonthsLeft - 21, kLine), kBody, FieldFormat::Text);
    det.label(QStringLiteral("Contrib Nº : "), QRectF(20, lineTop(2), 15, kLine), kBody);
    text(
        [contrib](const PrintContext &ctx) {
            // A missing employee yields an empty string, so the caption prints alone. Such a row
            // still appears on the map but is skipped by the summary.
            return contrib.value(
                {ctx.row.value(QStringLiteral("ESTABEL")).toInt(), ctx.row.value(QStringLiteral("FUNCNRO")).toInt()});
        },
        QRectF(35, lineTop(2), 25, kLine));
    lower.push_back(
        &det.label(QStringLiteral("Sobretaxa Extraordinária : "), QRectF(20, lineTop(3), 40, kLine), kBody));
    lower.push_back(&det.label(QStringLiteral("Total de Imposto : "), QRectF(20, lineTop(5), 40, kLine), kBody));
    amounts(1, QStringLiteral("IRSINCID"), QStringLiteral("IRSINCIDTOT"), true);
    amounts(2, QStringLiteral("IRSMES"), QStringLiteral("IRSTOT"), true);
    amounts(3, QStringLiteral("IRSEXTRAINCID"), QStringLiteral("IRSEXTRAINCIDTOT"), false);
    amounts(4, QStringLiteral("IRSEXTRAMES"), QStringLiteral("IRSEXTRATOT"), false);
    for (int m = 1; m <= 12; ++m) {
        lower.push_back(&text(
            [cents, m](const PrintContext &ctx) {
                return Format::money(static_cast<double>(cents(ctx, QStringLiteral("IRSMES") + field(m))
                                                         + cents(ctx, QStringLiteral("IRSEXTRAMES") + field(m)))
                                     / 100.0);
            },
            QRectF(kMonthsLeft + (m - 1) * kMonthWidth, lineTop(5), kMonthWidth, kLine), Align::Right));
    }
    lower.push_back(
        &text([yearTax](const PrintContext &ctx) { return Format::money(static_cast<double>(yearTax(ctx)) / 100.0); },
              QRectF(kYearLeft, lineTop(5), kWidth - kYearLeft, kLine), Align::Right));
    // lower is copied into the hook here, so a cell collected after this line would never be
    // hidden. The copy holds pointers, which need the band's elements to stay at the same address
    // until printing.
    det.beforePrint = [lower, yearTax](PrintContext &ctx) {
        const bool full = yearTax(ctx) != 0;
        ctx.band.height = full ? kFullHeight : kShortHeight;
        // The same elements serve each row, so visibility is set both ways; setting only false
        // would keep the lines hidden for the rows after a short one.
        for (Element *e : lower)
            e->visible = full;
        // The row is printed in either case; only its height and lower lines change.
        return true;
    };
    det.afterPrint = [summary, found, yearTax, cents](PrintContext &ctx) {
        // Rows of employees without an entry in the tax number table are printed but not summed,
        // so the analysis can be lower than the sum of the printed rows.
        if (!found(ctx))
            return;
        const bool full = yearTax(ctx) != 0;
        for (int m = 1; m <= 12; ++m) {
            const size_t i = static_cast<size_t>(m - 1);
            summary->irs[i] += cents(ctx, QStringLiteral("IRSMES") + field(m));
            summary->incidence[i] += cents(ctx, QStringLiteral("IRSINCID") + field(m));
            if (full) {
                summary->surtax[i] += cents(ctx, QStringLiteral("IRSEXTRAMES") + field(m));
                summary->surtaxIncidence[i] += cents(ctx, QStringLiteral("IRSEXTRAINCID") + field(m));
            }
        }
    };

    // Three blocks of the months in two column pairs, then the year.
    // A block: its title, the column titles, six months and the year's line under them.
    constexpr double kBlockHeight = 11 + 6 * 4.5 + 1 + 4.5 + 2;
    // A block takes 11 + 27 + 1 + 4.5 + 2 = 45.5 mm, so the band is 3 * 45.5 + 4 = 140.5 mm high.
    Band &sum = rep.band(BandType::Summary, 3 * kBlockHeight + 4);
    sum.line({0, 1}, {kWidth, 1});
    auto money = [](qint64 v) { return Format::money(static_cast<double>(v) / 100.0); };
    // incidence and tax return the cents of a month index and are called at print time, when the
    // sums are complete. With withIncidence false the incidence function may be empty; calling an
    // empty std::function throws, so each use of it sits behind that flag.
    auto block = [&](int index, const QString &title, bool withIncidence, std::function<qint64(size_t)> incidence,
                     std::function<qint64(size_t)> tax) {
        // Blocks start at 4, 49.5 and 95 mm.
        const double top = 4 + index * kBlockHeight;
        const double pair = 110;
        sum.label(title, QRectF(0, top, kWidth, 5), kBlock);
        // The left half holds January to June, the right half, 110 mm further on, July to
        // December.
        for (int half = 0; half < 2; ++half) {
            const double x = half * pair;
            if (withIncidence)
                sum.label(QStringLiteral(" Incidência"), QRectF(x + 24, top + 6, 38, 4.5), kBlock)
                    .aligned(Align::Right);
            sum.label(QStringLiteral("Imposto"), QRectF(x + 64, top + 6, 38, 4.5), kBlock).aligned(Align::Right);
            for (int r = 0; r < 6; ++r) {
                // Half 1 with r = 2 gives 1 * 6 + 2 + 1 = 9, September, whose sums are at index 8.
                const int month = half * 6 + r + 1;
                const size_t i = static_cast<size_t>(month - 1);
                const double y = top + 11 + r * 4.5;
                sum.label(Format::monthName(month) + QStringLiteral(" : "), QRectF(x, y, 24, 4.5), kBlockBody);
                if (withIncidence)
                    sum.computed([incidence, i, money](const PrintContext &) { return money(incidence(i)); },
                                 QRectF(x + 24, y, 38, 4.5), kBlockBody)
                        .aligned(Align::Right);
                sum.computed([tax, i, money](const PrintContext &) { return money(tax(i)); },
                             QRectF(x + 64, y, 38, 4.5), kBlockBody)
                    .aligned(Align::Right);
            }
        }
        // One line under the six months, at the left only; it covers both halves.
        const double y = top + 11 + 6 * 4.5 + 1;
        sum.label(QStringLiteral("Total no Ano : "), QRectF(0, y, 24, 4.5), kBlock);
        // Adds the twelve months in cents when the cell is printed, so the year always equals the
        // months above it.
        auto yearOf = [](std::function<qint64(size_t)> f) {
            qint64 t = 0;
            for (size_t i = 0; i < 12; ++i)
                t += f(i);
            return t;
        };
        if (withIncidence)
            sum.computed([incidence, yearOf, money](const PrintContext &) { return money(yearOf(incidence)); },
                         QRectF(24, y, 38, 4.5), kBlock)
                .aligned(Align::Right);
        sum.computed([tax, yearOf, money](const PrintContext &) { return money(yearOf(tax)); }, QRectF(64, y, 38, 4.5),
                     kBlock)
            .aligned(Align::Right);
    };
    block(
        0, QStringLiteral("Análise Mensal do I.R.S."), true, [summary](size_t i) { return summary->incidence[i]; },
        [summary](size_t i) { return summary->irs[i]; });
    block(
        1, QStringLiteral("Análise Mensal da Sobretaxa Extraordinária do I.R.S."), true,
        [summary](size_t i) { return summary->surtaxIncidence[i]; },
        [summary](size_t i) { return summary->surtax[i]; });
    // The total has no incidence column, hence the empty function. Tax is the IRS plus the surtax
    // of the same month.
    block(2, QStringLiteral("Análise Mensal Total"), false, {},
          [summary](size_t i) { return summary->irs[i] + summary->surtax[i]; });

    rep.band(BandType::PageFooter, 12);
    addPageFooter(rep, kWidth, c.footerText, c.companyName);
    return rep.layout();
}

void IrsMapReport::preview(Database &company, const YearReportContext &context, QWidget *parent)
{
    report::preview(layout(company, context), parent);
}

} // namespace zz::legalmaps
