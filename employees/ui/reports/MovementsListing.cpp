/*
 * Lays out one detail row per employee, with his fixed movements listed beneath it as a linked
 * sub-detail. The bands are only described at first; rep.layout() at the end turns them and the
 * rows into pages. The report works on the caller's rows through pointers and a reference, so
 * these must stay alive and unchanged until layout has run.
 */
#include "employees/ui/reports/MovementsListing.h"

namespace zz::employees {

using namespace report;
using namespace listing;

PageModel MovementsListing::layout(const ListingRows &rows, const ListingPrint &print)
{
    const QString title = QStringLiteral("Movimentos Automáticos po Funcionário");
    // Only the employees decide: without them the result is an empty model, whatever rows.fixed
    // holds.
    if (rows.employees.rowCount() == 0)
        return nothing(title);
    Report rep(title);
    start(rep, print);
    rep.setSource(&rows.employees);
    pageHeader(rep, QStringLiteral("Movimentos automáticos por funcionário"), rows, false, print.exporting);

    Band &cols = rep.band(BandType::ColumnHeader, 7);
    cols.visible = !print.exporting;
    cols.label(QStringLiteral("Nº Func."), QRectF(0, 1, 25, 5), kHead);
    cols.label(QStringLiteral("Nome do Funcionário"), QRectF(27, 1, 80, 5), kHead);
    cols.label(QStringLiteral("Categoria Profissional"), QRectF(110, 1, 60, 5), kHead);
    cols.label(QStringLiteral("TP"), QRectF(175, 1, 10, 5), kHead);
    cols.line({0, 6.5}, {kWidth, 6.5});

    // The establishment (0 to 7) and the number (8 to 25) share the single heading "Nº Func.",
    // which spans 0 to 25.
    Band &det = rep.band(BandType::Detail, 5.5);
    right(det.field(QStringLiteral("ESTABEL"), QRectF(0, 0.5, 7, 4.5), kHead, FieldFormat::Integer));
    right(det.field(QStringLiteral("CODIGO"), QRectF(8, 0.5, 17, 4.5), kHead, FieldFormat::Integer));
    det.field(QStringLiteral("NOME"), QRectF(27, 0.5, 80, 4.5), kHead, FieldFormat::Text);
    // The category text is looked up for each row as it is printed. The lambda holds rows by
    // reference rather than a copy.
    det.computed([&rows](const PrintContext &c) { return categoryOf(rows, c.row); }, QRectF(110, 0.5, 63, 4.5), kBody)
        .named(QStringLiteral("QRCategoria"));
    det.field(QStringLiteral("TIPOFUNC"), QRectF(175, 0.5, 10, 4.5), kBody, FieldFormat::Text);

    // Movements are matched on establishment and number together, so those of employee 15 in
    // establishment 2 do not appear under employee 15 in establishment 1.
    const QList<QPair<QString, QString>> link{{QStringLiteral("ESTABEL"), QStringLiteral("ESTABEL")},
                                              {QStringLiteral("CODIGO"), QStringLiteral("CODIGO")}};
    SubDetail &sd = rep.addSubDetail(&rows.fixed, 4.5, link);
    // These titles repeat the offsets and widths of the line band below, for instance 68 and 20
    // for the percentage, so a column must be moved in both places. Unlike the column header, this
    // band is not hidden when exporting.
    Band &titles = sd.header(5);
    titles.label(QStringLiteral("Trs.Nº"), QRectF(10, 0.5, 10, 4), kHead).aligned(Align::Right);
    titles.label(QStringLiteral("Descrição"), QRectF(23, 0.5, 35, 4), kHead);
    titles.label(QStringLiteral("TP"), QRectF(60, 0.5, 6, 4), kHead);
    titles.label(QStringLiteral("(%)"), QRectF(68, 0.5, 20, 4), kHead).aligned(Align::Right);
    titles.label(QStringLiteral("(Euros)"), QRectF(90, 0.5, 28, 4), kHead).aligned(Align::Right);
    titles.label(QStringLiteral("Horas"), QRectF(120, 0.5, 20, 4), kHead).aligned(Align::Right);
    titles.label(QStringLiteral("Dias"), QRectF(145, 0.5, 20, 4), kHead).aligned(Align::Right);
    Band &ln = sd.band();
    right(ln.field(QStringLiteral("TRSNRO"), QRectF(10, 0, 10, 4.5), kBody, FieldFormat::Integer));
    ln.field(QStringLiteral("DESCRED"), QRectF(23, 0, 35, 4.5), kBody, FieldFormat::Text);
    ln.field(QStringLiteral("TIPO"), QRectF(60, 0, 6, 4.5), kBody, FieldFormat::Text);
    right(ln.field(QStringLiteral("PERC"), QRectF(68, 0, 20, 4.5), kBody, FieldFormat::Number));
    right(ln.field(QStringLiteral("VALOR"), QRectF(90, 0, 28, 4.5), kBody, FieldFormat::Money));
    right(ln.field(QStringLiteral("HORAS"), QRectF(120, 0, 20, 4.5), kBody, FieldFormat::Number));
    right(ln.field(QStringLiteral("DIAS"), QRectF(145, 0, 20, 4.5), kBody, FieldFormat::Number));

    pageFooter(rep, print);
    return rep.layout();
}

} // namespace zz::employees
