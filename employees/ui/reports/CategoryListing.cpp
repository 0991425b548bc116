/*
 * Lays out the employee rows as a plain table, one line per employee, closed by the sum of the
 * base salaries. The rows, salaries and category texts all come from the caller's ListingRows,
 * which the computed columns read by reference while the layout runs. When exporting, the caption
 * and total bands are hidden.
 */
#include "employees/ui/reports/CategoryListing.h"

#include "platform/Amount.h"
#include "platform/Format.h"

namespace zz::employees {

using namespace report;
using namespace listing;

PageModel CategoryListing::layout(const ListingRows &rows, const ListingPrint &print)
{
    const QString title = QStringLiteral("Listagem de Funcionários P/Categorias");
    // Without employees the method returns early with the result of nothing(), before any report
    // is set up.
    if (rows.employees.rowCount() == 0)
        return nothing(title);
    Report rep(title);
    start(rep, print);
    rep.setSource(&rows.employees);
    pageHeader(rep, QStringLiteral("Listagem de Funcionários P/ Categorias"), rows, true, print.exporting);

    Band &cols = rep.band(BandType::ColumnHeader, 7);
    cols.visible = !print.exporting;
    cols.label(QStringLiteral("Nº Func."), QRectF(0, 1, 25, 5), kHead);
    cols.label(QStringLiteral("Nome do Funcionário"), QRectF(27, 1, 65, 5), kHead);
    cols.label(QStringLiteral("Categoria Profissional"), QRectF(94, 1, 48, 5), kHead);
    cols.label(QStringLiteral("Vencimento Base"), QRectF(142, 1, 28, 5), kHead).aligned(Align::Right);
    cols.label(QStringLiteral("TF"), QRectF(173, 1, 6, 5), kHead);
    cols.label(QStringLiteral("Activo?"), QRectF(179, 1, 11, 5), kHead);
    cols.line({0, 6.5}, {kWidth, 6.5});

    // The sum is taken before printing, over the same rows the detail band walks, and kept as
    // Money::Amount until it is formatted. It adds the salary's total, not its shown amount, so an
    // employee whose salary cell is blank can still count in it.
    Money::Amount total = 0;
    for (int r = 0; r < rows.employees.rowCount(); ++r)
        if (const BaseSalary *b = rows.salaryOf(Row(&rows.employees, r)))
            total += b->total;

    Band &det = rep.band(BandType::Detail, 5);
    right(det.field(QStringLiteral("ESTABEL"), QRectF(0, 0, 7, 4.5), kBody, FieldFormat::Integer));
    right(det.field(QStringLiteral("CODIGO"), QRectF(8, 0, 17, 4.5), kBody, FieldFormat::Integer));
    det.field(QStringLiteral("NOME"), QRectF(27, 0, 65, 4.5), kBody, FieldFormat::Text);
    det.computed([&rows](const PrintContext &c) { return categoryOf(rows, c.row); }, QRectF(94, 0, 48, 4.5), kBody)
        .named(QStringLiteral("QRCategoria"));
    // The cell stays empty both when the employee has no salary record and when the record has no
    // amount to show.
    right(det.computed(
              [&rows](const PrintContext &c) {
                  const BaseSalary *b = rows.salaryOf(c.row);
                  return b && b->shown ? Format::money(Money::toDouble(*b->shown)) : QString();
              },
              QRectF(142, 0, 28, 4.5), kBody))
        .named(QStringLiteral("QRVencimento"));
    det.field(QStringLiteral("TIPOFUNC"), QRectF(173, 0, 6, 4.5), kBody, FieldFormat::Text);
    det.field(QStringLiteral("ACTUAL"), QRectF(181, 0, 9, 4.5), kBody, FieldFormat::Text);

    Band &sum = rep.band(BandType::Summary, 9);
    sum.visible = !print.exporting;
    sum.line({0, 1}, {kWidth, 1});
    sum.label(QStringLiteral("Total de Vencimentos : "), QRectF(100, 2, 40, 5), kHead).aligned(Align::Right);
    right(sum.label(Format::money(Money::toDouble(total)), QRectF(142, 2, 28, 5), kHead))
        .named(QStringLiteral("QRTotVencimento"));

    pageFooter(rep, print);
    return rep.layout();
}

} // namespace zz::employees
