/*
 * Builds the page model of one employee's year on A4 landscape. The figures are gathered first:
 * payslips become rows of ready text in a local row source, and the month figures stay in a list.
 * The bands are then built around them. The column header and detail band share one table of
 * widths, while the summary is a fixed grid of labels filled by hand, since its data does not come
 * from the row source. The final layout call runs while those local rows are still alive.
 */
#include "employees/ui/reports/AnnualConsultReport.h"
#include "employees/store/EmployeeLookupsStore.h"

#include "data/Database.h"
#include "employees/jobs/AnnualConsult.h"
#include "employees/store/AnnualConsultStore.h"
#include "platform/Amount.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QImage>

namespace zz::employees {

using namespace report;

namespace {
const Font kTitle{QStringLiteral("Arial"), 13, true};
const Font kHead{QStringLiteral("Arial"), 7, true};
const Font kBody{QStringLiteral("Arial"), 7};
constexpr double kWidth = 277.0; // A4 landscape inside 10 mm margins

// Hours are printed with one decimal; amounts go through the two money overloads below, so a
// figure's type or its column decides how it looks.
QString hours(double v) { return Format::number(v, 1); }
QString money(double v) { return Format::money(v); }
QString money(Money::Amount v) { return money(Money::toDouble(v)); }
// A figure of 0 (or less) leaves its place empty.
QString positive(double v, bool isMoney) { return v > 0 ? (isMoney ? money(v) : hours(v)) : QString(); }

// One column of the month grid: two caption lines and the accessor that takes the figure out of a
// month. The accessor also knows whether the figure is money or hours, which selects the
// formatting of both the cells and the totals.
struct SummaryColumn
{
    const char *caption1;
    const char *caption2;
    MonthField field;
};

// The order here is the order of printing. The grid code counts on exactly 14 entries: its loops
// and the cells array use that number literally. A fifteenth column would also need narrower
// columns, because 14 + 15 * 18.5 = 291.5 is beyond the 277 of the page.
const SummaryColumn kSummary[] = {
    {"Abonos", "", MonthField::money([](const MonthFigures &m) { return m.valAbonos; })},
    {"Descontos", "", MonthField::money([](const MonthFigures &m) { return m.valDescontos; })},
    {"Out.Deduções", "", MonthField::money([](const MonthFigures &m) { return m.valOutDeduz; })},
    {"Liquido", "", MonthField::money([](const MonthFigures &m) { return m.valLiquido; })},
    {"Desc.Caixa", "", MonthField::money([](const MonthFigures &m) { return m.valCaixa; })},
    {"Desc.Irs", "", MonthField::money([](const MonthFigures &m) { return m.valIrs; })},
    {"Desc.Sindicato", "", MonthField::money([](const MonthFigures &m) { return m.valSindicato; })},
    {"Faltas N/Rem.", "Justif.", MonthField::hours([](const MonthFigures &m) { return m.hours.faltaJNRem; })},
    {"Faltas N/Rem.", "Injust.", MonthField::hours([](const MonthFigures &m) { return m.hours.faltaIJNRem; })},
    {"Faltas Rem.", "Justif.", MonthField::hours([](const MonthFigures &m) { return m.hours.faltaJRem; })},
    {"Faltas Rem.", "Injust.", MonthField::hours([](const MonthFigures &m) { return m.hours.faltaIJRem; })},
    {"Total", "", MonthField::hours([](const MonthFigures &m) { return m.hours.faltaTot; })},
    {"Extras", "(Hrs)", MonthField::hours([](const MonthFigures &m) { return m.hours.hrsExtras; })},
    {"Extras", "Valor", MonthField::money([](const MonthFigures &m) { return m.hours.valExtras; })},
};
} // namespace

// The user is passed only to the month figures. The payslips are asked for by year, establishment
// and employee number, so the two halves of the report are selected differently.
PageModel AnnualConsultReport::layout(Database &company, const AnnualReportContext &c)
{
    // One row a payslip, its figures already as printed.
    const QStringList fields{QStringLiteral("DATA"),        QStringLiteral("RECNRO"),    QStringLiteral("ABONOS"),
                             QStringLiteral("DESCONTOS"),   QStringLiteral("VALFALTAS"), QStringLiteral("VALLIQUIDO"),
                             QStringLiteral("CAIXA"),       QStringLiteral("IRS"),       QStringLiteral("SINDICATO"),
                             QStringLiteral("VALOUTDEDUZ"), QStringLiteral("JNREM"),     QStringLiteral("IJNREM"),
                             QStringLiteral("JREM"),        QStringLiteral("IJREM"),     QStringLiteral("TOT"),
                             QStringLiteral("HRSEXTRAS"),   QStringLiteral("VALEXTRAS")};
    VectorRowSource slips(fields);
    // A payslip with unknown figures raises its message here, while the rows are being gathered,
    // and the loop then goes on to add its row all the same.
    for (const PayslipFigures &p : employeePayslips(company, c.ano, c.estabel, c.funcnro)) {
        if (!p.figuresKnown)
            Messages::error(QStringLiteral("Transacção Inexistente ") + QString::number(p.missingTransaction));
        const AbsenceFigures &h = p.hours;
        // The values are matched to the field names above by position, so both lists must change
        // together. The first ten are printed whatever their value; the seven absence and overtime
        // figures go through positive() and stay blank at zero or below.
        slips.addRow({Format::date(p.data), QString::number(p.recnro), money(p.abonos), money(p.descontos),
                      money(p.valFaltas), money(p.valLiquido), money(p.caixa), money(p.irs), money(p.sindicato),
                      money(p.valOutDeduz), positive(h.faltaJNRem, false), positive(h.faltaIJNRem, false),
                      positive(h.faltaJRem, false), positive(h.faltaIJRem, false), positive(h.faltaTot, false),
                      positive(h.hrsExtras, false), positive(Money::toDouble(h.valExtras), true)});
    }
    const QList<MonthFigures> months = employeeMonths(company, c.user, c.ano, c.estabel, c.funcnro);
    // Category 0 stands for no category: the lookup is skipped and the text stays empty.
    const QString categoria = c.categoria == 0 ? QString() : categoryDesignation(company, c.categoria).toString();

    Report rep(QStringLiteral("Análise Anual do Funcionário"));
    rep.page.orientation = Orientation::Landscape;
    // The report is given the address of the local rows, so they have to outlive the layout call
    // at the end.
    rep.setSource(&slips);
    Band &head = rep.band(BandType::PageHeader, 10);
    head.label(QStringLiteral("Análise Anual por Funcionário"), QRectF(0, 0, kWidth, 8), kTitle).aligned(Align::Center);

    // Column header, every page: the employee and the column titles.
    Band &ch = rep.band(BandType::ColumnHeader, 44);
    ch.label(QStringLiteral("Fotografia : "), QRectF(0, 0, 22, 4), kHead);
    QImage photo;
    if (!c.photoFile.isEmpty())
        photo.load(c.photoFile);
    // With no file name, or a file that cannot be loaded, the image is null, but its place in the
    // header is kept and nothing else moves.
    ch.image(photo, QRectF(22, 0, 24, 30)).keepAspect = true;
    ch.label(QStringLiteral("Est./Func.Nº"), QRectF(52, 2, 22, 4), kHead);
    ch.label(QString::number(c.estabel) + QStringLiteral(" / ") + QString::number(c.funcnro), QRectF(76, 2, 24, 4),
             kBody);
    ch.label(c.nome, QRectF(102, 2, 100, 4), kHead);
    ch.label(QStringLiteral("Categoria : "), QRectF(52, 8, 22, 4), kHead);
    ch.label(categoria, QRectF(76, 8, 100, 4), kBody);
    struct Title
    {
        const char *top;
        const char *bottom;
        double width;
    };
    // One entry for each name in fields, in the same order. Where two columns share a heading, the
    // upper caption stands over the first and is empty for the second, as with the justified and
    // unjustified absences.
    const Title titles[] = {{"Data", "", 16},
                            {"Número", "", 12},
                            {"Val.Abonos ", "", 17},
                            {"Val.Descontos", "", 17},
                            {"Val.Faltas", "", 15},
                            {"Val.Liquido", "", 17},
                            {"Desc.Caixa", "", 15},
                            {"Desc.Irs", "", 15},
                            {"Desc.Sindic.", "", 15},
                            {"Out.Deduç.", "", 15},
                            {"Faltas N/Rem.", "Justif.", 18},
                            {"", "Injust.", 16},
                            {"Faltas Rem.", "Justif.", 16},
                            {"", "Injust.", 16},
                            {"Total", "", 15},
                            {"Extras", "(Hrs)", 14},
                            {"", "Valor", 16}};
    Band &det = rep.band(BandType::Detail, 4);
    double x = 0;
    // Caption and value take the same x and width, which keeps them aligned. Each column starts
    // 0.5 after the previous one: the first covers 0 to 16, the second starts at 16.5, the third
    // at 29, and the last ends at 273, inside the 277 available.
    for (int i = 0; i < fields.size(); ++i) {
        const Title &t = titles[i];
        ch.label(QString::fromUtf8(t.top), QRectF(x, 34, t.width, 4), kHead)
            .aligned(i < 2 ? Align::Left : Align::Right);
        ch.label(QString::fromUtf8(t.bottom), QRectF(x, 38, t.width, 4), kHead).aligned(Align::Right);
        det.field(fields.at(i), QRectF(x, 0, t.width, 4), kBody, FieldFormat::Text)
            .aligned(i < 2 ? Align::Left : Align::Right);
        x += t.width + 0.5;
    }
    ch.line({0, 42.5}, {kWidth, 42.5});

    // Summary: twelve month rows and the year's totals.
    Band &sum = rep.band(BandType::Summary, 6 + 13 * 4.5 + 8);
    // The grid is 14 + 14 * 18.5 = 273 wide. Downwards, the month rows start at 11 and step by
    // 4.5, so December is at 60.5 and the totals at 67, ending at 71 within the band's height of
    // 72.5.
    constexpr double labelWidth = 14, colWidth = 18.5;
    for (int col = 0; col < 14; ++col) {
        const double cx = labelWidth + col * colWidth;
        sum.label(QString::fromUtf8(kSummary[col].caption1), QRectF(cx, 2, colWidth, 4), kHead).aligned(Align::Right);
        sum.label(QString::fromUtf8(kSummary[col].caption2), QRectF(cx, 6, colWidth, 4), kHead).aligned(Align::Right);
    }
    // The cells start as empty strings, so a month without a row, or with a figure of zero or
    // less, still gets its line but prints blank.
    QString cells[12][14];
    for (const MonthFigures &m : months) {
        for (int col = 0; col < 14; ++col) {
            const double v = kSummary[col].field.shown(m);
            // The month check protects the array index. If two rows carry the same month, the
            // later positive figure replaces the earlier one; they are not added up.
            if (m.mes >= 1 && m.mes <= 12 && v > 0)
                cells[m.mes - 1][col] = positive(v, kSummary[col].field.isMoney());
        }
    }
    for (int m = 0; m < 12; ++m) {
        const double y = 11 + m * 4.5;
        sum.label(Format::monthName(m + 1).left(3) + QStringLiteral(" : "), QRectF(0, y, labelWidth, 4), kHead);
        // Each cell gets a name from its month, counted from 1, and its column, counted from 0:
        // the first January cell is M1C0 and the last December cell M12C13.
        for (int col = 0; col < 14; ++col)
            sum.label(cells[m][col], QRectF(labelWidth + col * colWidth, y, colWidth, 4), kBody)
                .named(QStringLiteral("M%1C%2").arg(m + 1).arg(col))
                .aligned(Align::Right);
    }
    const double ty = 11 + 12 * 4.5 + 2;
    sum.line({0, ty - 1}, {labelWidth + 14 * colWidth, ty - 1});
    sum.label(QStringLiteral("Totais : "), QRectF(0, ty, labelWidth, 4), kHead);
    // The totals are computed from the list of months, not from the printed cells, and do not pass
    // through positive(), so a total of zero is still formatted and printed.
    for (int col = 0; col < 14; ++col)
        sum.label(kSummary[col].field.isMoney() ? money(kSummary[col].field.total(months))
                                                : hours(kSummary[col].field.total(months)),
                  QRectF(labelWidth + col * colWidth, ty, colWidth, 4), kHead)
            .named(QStringLiteral("T%1").arg(col))
            .aligned(Align::Right);

    rep.band(BandType::PageFooter, 12);
    addPageFooter(rep, kWidth, c.footerText, c.companyName);
    return rep.layout();
}

} // namespace zz::employees
