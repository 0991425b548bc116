/*
 * Prints a wide table of ten amounts and a total per employee, repeated for each copy of the map,
 * with subtotals carried over page breaks. The employee lines are read once and then laid end to
 * end for the copies in one source, while their amounts sit in a parallel vector of cents found by
 * row index. The running totals live in a shared Carried: the detail band adds to it, the page
 * header and footer show it, the copy's group footer flags the end, and the page footer then
 * clears it. The figures depend on that order of callbacks.
 */
#include "reports/ui/reports/EarningsMapReport.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "platform/Format.h"
#include "platform/Money.h"
#include "platform/report/Preview.h"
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
const Font kColumn{QStringLiteral("Arial"), 7, true};
const Font kBody{QStringLiteral("Arial"), 7};
constexpr double kWidth = 287.0; // A4 landscape inside 5 mm margins
constexpr double kRow = 4.5;

// The money columns left to right: the ten amounts of a row, then its total.
constexpr int kMoney = 11;
// Same order as the result of amounts(); the index is also the column number for xOf().
const char *const kTitles[kMoney] = {"Venc.Base",
                                     "Subsídio de Alimentação",
                                     "Subsídio de Turno",
                                     "Outros Abonos",
                                     "Faltas",
                                     "Out.Deduz.",
                                     "Caixa Previdência",
                                     "I.R.S.",
                                     "Sobretaxa Extraordinaria",
                                     "Sindicato",
                                     "Total"};
constexpr double xMoney = 95.0;
// (287 - 95) / 11 gives about 17.45 mm; cells are made 0.5 mm narrower so neighbouring figures
// keep apart.
constexpr double wMoney = (kWidth - xMoney) / kMoney;

double xOf(int column) { return xMoney + column * wMoney; }

// The row's amounts in cents with its total: columns 1 to 4 less column 5 and the four
// withheld amounts; 5A prints but takes no part.
std::array<qint64, kMoney> amounts(const double (&values)[kMoney - 1])
{
    std::array<qint64, kMoney> a{};
    for (int i = 0; i < kMoney - 1; ++i)
        a[i] = Money::toUnits(values[i]);
    // Index 5 is the one left out. With 1000, 100, 50, 20, 30, 10, 110, 80, 5 and 10 the total is
    // 1170 - 30 - 110 - 80 - 5 - 10 = 935, held as 93500. The sum is taken after conversion to
    // cents, so it matches the printed columns exactly.
    a[kMoney - 1] = a[0] + a[1] + a[2] + a[3] - a[4] - a[6] - a[7] - a[8] - a[9];
    return a;
}

// State shared by the band callbacks during one layout run. A fresh value means zero sums and no
// end reached, which is the start of a copy.
struct Carried
{
    std::array<qint64, kMoney> cents{};
    bool endOfCopy = false;
    QString money(int i) const { return Format::money(static_cast<double>(cents[i]) / 100.0); }
};

} // namespace

PageModel EarningsMapReport::layout(Database &company, const EarningsMapContext &c)
{
    const ReceiptSelection &s = c.selection;
    QHash<int, QString> letters;
    {
        QSqlQuery q = queryEmployeeKinds(company, s.establishment);
        q.setForwardOnly(true);
        while (q.next())
            letters.insert(q.value(0).toInt(), q.value(1).toString());
    }
    const QVariantList key{c.user, s.year, s.month(), s.establishment};
    // The amounts go to the page as cents, kept apart from the row's other fields.
    const QStringList fields{QStringLiteral("VIA"),      QStringLiteral("KIND"),      QStringLiteral("FUNCNRO"),
                             QStringLiteral("FUNCNOME"), QStringLiteral("CATEGORIA"), QStringLiteral("TOTALDIAS")};
    struct Line
    {
        QVariant funcnro, name, category, days;
        std::array<qint64, kMoney> cents;
    };
    std::vector<Line> lines;
    {
        const std::unique_ptr<NativeQuery> rows = openEarningsMapLines(company, key);
        NativeQuery &q = *rows;
        auto integer = [&q](int col) { return q.isNull(col) ? QVariant() : QVariant(q.intValue(col)); };
        auto text = [&q](int col) { return q.isNull(col) ? QVariant() : QVariant(q.text(col)); };
        while (q.next()) {
            double values[kMoney - 1];
            // Columns 0 to 3 of the query are number, name, category and days; the ten amounts
            // follow from 4 to 13.
            for (int i = 0; i < kMoney - 1; ++i)
                values[i] = q.doubleValue(4 + i);
            lines.push_back({integer(0), text(1), text(2), integer(3), amounts(values)});
        }
    }
    // One source: each copy's rows, or one empty row for a copy without rows, so that every
    // copy prints its pages. Each row's amounts in cents, by its position.
    VectorRowSource rows(fields);
    // Entry i belongs to row i of the source, so each addRow() below is paired with a push_back().
    // With 2 copies of 3 lines there are 6 of both, and rows 3 to 5 are the second copy.
    auto cents = std::make_shared<std::vector<std::array<qint64, kMoney>>>();
    {
        QSqlQuery q = queryEarningsMapCopies(company, key);
        const QVariant kind = QStringLiteral("L");
        while (q.next()) {
            const QVariant via = q.value(0);
            if (lines.empty()) {
                // KIND E fails the test of the detail band, so the row prints no line, yet its VIA
                // still gives the copy a group; its cents are zeros.
                rows.addRow({via, QStringLiteral("E")});
                cents->push_back({});
            }
            cents->reserve(cents->size() + lines.size());
            for (const Line &l : lines) {
                rows.addRow({via, kind, l.funcnro, l.name, l.category, l.days});
                cents->push_back(l.cents);
            }
        }
    }
    // False when the query returned no copies; the page header and footer are then suppressed.
    const bool anyCopy = rows.rowCount() > 0;

    Report rep(QStringLiteral("Emissão Mapa de Abonos e Descontos"));
    rep.page.orientation = Orientation::Landscape;
    rep.page.top = rep.page.bottom = rep.page.left = rep.page.right = 5.0;
    // rows is a local passed by address; it has to stay in place until the report's layout() has
    // run.
    rep.setSource(&rows);
    auto carried = std::make_shared<Carried>();

    Band &head = rep.band(BandType::PageHeader, 40);
    head.beforePrint = [anyCopy](PrintContext &) { return anyCopy; };
    head.label(QStringLiteral("Mapa de abonos e Descontos"), QRectF(0, 0, kWidth, 8), kTitle).aligned(Align::Center);
    head.label(QStringLiteral("Referente ao Período : ") + Format::date(s.firstDate) + QStringLiteral(" a ")
                   + Format::date(s.lastDate),
               QRectF(0, 10, 120, 5), kHead);
    head.label(s.kind == EmployeeClass::Liberal ? QStringLiteral("Profissionais Livres")
                                                : QStringLiteral("Trabalhadores por Conta de Outrem"),
               QRectF(120, 10, 100, 5), kHead);
    head.label(QStringLiteral("Página : "), QRectF(kWidth - 35, 10, 20, 5), kHead).aligned(Align::Right);
    head.pageNumber(QStringLiteral("%1"), QRectF(kWidth - 15, 10, 15, 5), kHead).aligned(Align::Right);
    head.line({0, 17}, {kWidth, 17});
    head.label(QStringLiteral("Funcionário"), QRectF(5, 18, 45, 10), kColumn);
    head.label(QStringLiteral("Categoria"), QRectF(51, 18, 32, 10), kColumn);
    head.label(QStringLiteral("Total de Dias"), QRectF(84, 18, 10, 10), kColumn).aligned(Align::Right).wrapped();
    for (int i = 0; i < kMoney; ++i)
        head.label(QString::fromUtf8(kTitles[i]), QRectF(xOf(i), 18, wMoney - 0.5, 10), kColumn)
            .aligned(Align::Right)
            .wrapped();
    head.line({0, 29}, {kWidth, 29});
    head.label(QStringLiteral("Transporte ..."), QRectF(51, 31, 40, kRow), kColumn);
    // Shows the sums as they stand when the page begins: zeros on the first page of a copy, and on
    // the following ones the figures of the footer before.
    for (int i = 0; i < kMoney; ++i)
        head.computed([carried, i](const PrintContext &) { return carried->money(i); },
                      QRectF(xOf(i), 31, wMoney - 0.5, kRow), kColumn)
            .aligned(Align::Right);

    Group &copy = rep.addGroup(QStringLiteral("VIA"));
    copy.restartPageNumbers = true;
    // Has no content of its own. It exists for the callback, which raises the flag after the last
    // row of the copy and ahead of the page footer that has to read it.
    Band &copyEnd = copy.footer(1);
    copyEnd.afterPrint = [carried](PrintContext &) { carried->endOfCopy = true; };

    Band &det = rep.band(BandType::Detail, kRow);
    det.beforePrint = [](PrintContext &ctx) { return ctx.row.text(QStringLiteral("KIND")) == QLatin1String("L"); };
    // Adding after the print means the sums cover rows already on the page. If page one brings the
    // total to 93500, its footer shows 935, the next header repeats it and the rows there add on
    // top.
    det.afterPrint = [carried, cents](PrintContext &ctx) {
        const std::array<qint64, kMoney> &a = cents->at(static_cast<std::size_t>(ctx.row.index()));
        for (int i = 0; i < kMoney; ++i)
            carried->cents[i] += a[i];
    };
    // An employee gone from the register prints without his letter.
    det.computed(
        [letters](const PrintContext &ctx) { return letters.value(ctx.row.value(QStringLiteral("FUNCNRO")).toInt()); },
        QRectF(0, 0, 4, kRow), kBody);
    det.field(QStringLiteral("FUNCNOME"), QRectF(5, 0, 45, kRow), kBody, FieldFormat::Text);
    det.field(QStringLiteral("CATEGORIA"), QRectF(51, 0, 32, kRow), kBody, FieldFormat::Text);
    det.field(QStringLiteral("TOTALDIAS"), QRectF(84, 0, 10, kRow), kBody, FieldFormat::Integer).aligned(Align::Right);
    for (int i = 0; i < kMoney; ++i)
        det.computed(
               [i, cents](const PrintContext &ctx) {
                   return Format::money(static_cast<double>(cents->at(static_cast<std::size_t>(ctx.row.index()))[i])
                                        / 100.0);
               },
               QRectF(xOf(i), 0, wMoney - 0.5, kRow), kBody)
            .aligned(Align::Right);

    Band &foot = rep.band(BandType::PageFooter, 18);
    foot.beforePrint = [anyCopy](PrintContext &) { return anyCopy; };
    foot.line({0, 1}, {kWidth, 1});
    foot.computed(
        [carried](const PrintContext &) {
            return carried->endOfCopy ? QStringLiteral("Totais ...") : QStringLiteral("A Transportar ...");
        },
        QRectF(51, 2, 40, kRow), kColumn);
    for (int i = 0; i < kMoney; ++i)
        foot.computed([carried, i](const PrintContext &) { return carried->money(i); },
                      QRectF(xOf(i), 2, wMoney - 0.5, kRow), kColumn)
            .aligned(Align::Right);
    // Clearing waits until the footer has shown the sums, and happens just at the end of a copy;
    // on other pages they must survive for the next header. Without it the second copy would start
    // from the first one's totals.
    foot.afterPrint = [carried](PrintContext &) {
        if (carried->endOfCopy)
            *carried = Carried{};
    };
    const Font small{QStringLiteral("Arial"), 8};
    foot.line({0, 8}, {kWidth, 8});
    foot.label(QStringLiteral("Empresa : ") + c.companyName, QRectF(0, 9, 120, kRow), small)
        .named(QStringLiteral("Empresa"));
    foot.computed(
        [](const PrintContext &ctx) { return QStringLiteral("Data : ") + Format::dateTime(ctx.report.printedAt); },
        QRectF(120, 9, 60, kRow), small);
    foot.label(c.footerText, QRectF(180, 9, kWidth - 180, kRow), small)
        .aligned(Align::Right)
        .named(QStringLiteral("Rodape"));
    return rep.layout();
}

void EarningsMapReport::preview(Database &company, const EarningsMapContext &context, QWidget *parent)
{
    report::preview(layout(company, context), parent);
}

} // namespace zz::reports
