/*
 * Lays out a list of movements from one flat row source, grouped by FUNCNRO and within it by
 * RECNRO. The overload that takes a database opens a streamed source for the selection and hands
 * it to the overload that takes rows, where the bands are declared. Nothing is summed here: the
 * receipt totals arrive as fields of the rows. The selection supplies the header texts, and the
 * rows are not checked against it while printing.
 */
#include "reports/ui/reports/EmployeeMovementsReport.h"

#include "platform/Format.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

namespace zz::reports {

using namespace report;

namespace {

const Font kTitle{QStringLiteral("Arial"), 14, true};
const Font kHead{QStringLiteral("Arial"), 9, true};
const Font kBody{QStringLiteral("Arial"), 8};
constexpr double kWidth = 190.0; // A4 portrait inside 10 mm margins
// The money columns are 30 mm wide, covering 125 to 155 and 158 to 188, which leaves a 3 mm gap
// and stays inside the 190 mm width.
constexpr double xTrs = 0, xDes = 14, xQtd = 88, xUnd = 110, xAbon = 125, xDesc = 158, wMoney = 30;

QString yesNo(bool on) { return on ? QStringLiteral("Sim") : QStringLiteral("N"); }

} // namespace

// The caller keeps ownership of rows and must hold them until this returns. Rows of one employee,
// and within him of one receipt, have to come together, since a group closes when its field
// changes.
PageModel EmployeeMovementsReport::layout(const RowSource &rows, const MovementsContext &c)
{
    const MovementsSelection &s = c.selection;
    Report rep(QStringLiteral("Mapa de Movimentos por Funcionário"));
    rep.setSource(&rows);

    Band &head = rep.band(BandType::PageHeader, 30);
    head.label(QStringLiteral("Mapa de Movimentos por Funcionário"), QRectF(0, 0, kWidth, 8), kTitle)
        .aligned(Align::Center);
    head.label(QStringLiteral("Movimentos por Funcionário : ")
                   + (s.kind == EmployeeClass::Liberal ? QStringLiteral("Profissionais Livres")
                                                       : QStringLiteral("Trabalhadores por Conta de Outrem")),
               QRectF(0, 10, 130, 5), kHead);
    head.label(QStringLiteral("Funcionários : %1 ao %2").arg(s.employee1).arg(s.employee2), QRectF(0, 15, 90, 5),
               kBody);
    head.label(QStringLiteral("Referente ao Período : ") + Format::date(s.firstDate) + QStringLiteral(" a ")
                   + Format::date(s.lastDate),
               QRectF(0, 20, 90, 5), kBody);
    // The three flags are just reported here; the rows passed in are printed whatever their value.
    head.label(QStringLiteral("Abonos ") + yesNo(s.earnings), QRectF(100, 20, 28, 5), kBody);
    head.label(QStringLiteral("Descto ") + yesNo(s.deductions), QRectF(130, 20, 28, 5), kBody);
    head.label(QStringLiteral("Estatis. ") + yesNo(s.statistics), QRectF(160, 20, 30, 5), kBody);
    head.line({0, 27}, {kWidth, 27});

    // The heading takes the employee's details from the movement rows themselves, so the source
    // has to supply fields such as NOME and CATEGORIA on them; there is no separate employee
    // source.
    Group &employee = rep.addGroup(QStringLiteral("FUNCNRO"));
    Band &gh = employee.header(14);
    gh.field(QStringLiteral("TIPOFUNC"), QRectF(0, 1, 5, 5), kHead, FieldFormat::Text);
    gh.field(QStringLiteral("ESTABEL"), QRectF(6, 1, 10, 5), kHead, FieldFormat::Integer);
    gh.label(QStringLiteral("Func.Nº : "), QRectF(18, 1, 18, 5), kHead);
    gh.field(QStringLiteral("FUNCNRO"), QRectF(36, 1, 20, 5), kHead, FieldFormat::Integer);
    gh.field(QStringLiteral("NOME"), QRectF(57, 1, 75, 5), kHead, FieldFormat::Text);
    gh.field(QStringLiteral("CATEGORIA"), QRectF(133, 1, 57, 5), kBody, FieldFormat::Text);
    gh.label(QStringLiteral("Trs.Nº"), QRectF(xTrs, 7, 12, 5), kHead);
    gh.label(QStringLiteral("Designação"), QRectF(xDes, 7, 60, 5), kHead);
    gh.label(QStringLiteral("Quantid."), QRectF(xQtd, 7, 20, 5), kHead).aligned(Align::Right);
    gh.label(QStringLiteral("Und."), QRectF(xUnd, 7, 12, 5), kHead);
    gh.label(QStringLiteral("Abono"), QRectF(xAbon, 7, wMoney, 5), kHead).aligned(Align::Right);
    gh.label(QStringLiteral("Desconto"), QRectF(xDesc, 7, wMoney, 5), kHead).aligned(Align::Right);
    gh.line({0, 13}, {kWidth, 13});

    // Each receipt's totals after its lines.
    Group &receipt = rep.addGroup(QStringLiteral("RECNRO"));
    // The footer prints TOTABONO and TOTDESCONTO as the row gives them, so the source has to carry
    // the receipt's totals; changing which lines print does not change these figures.
    Band &rf = receipt.footer(7);
    rf.line({xAbon, 0.5}, {kWidth, 0.5});
    rf.label(QStringLiteral("Totais : "), QRectF(xUnd - 10, 1, 22, 5), kHead);
    rf.field(QStringLiteral("TOTABONO"), QRectF(xAbon, 1, wMoney, 5), kHead, FieldFormat::Money).aligned(Align::Right);
    rf.field(QStringLiteral("TOTDESCONTO"), QRectF(xDesc, 1, wMoney, 5), kHead, FieldFormat::Money)
        .aligned(Align::Right);

    Band &det = rep.band(BandType::Detail, 4.5);
    det.field(QStringLiteral("TRSNRO"), QRectF(xTrs, 0, 10, 4.5), kBody, FieldFormat::Integer).aligned(Align::Right);
    // Ends at 86, 2 mm short of the quantity column.
    det.field(QStringLiteral("DESIGNACAO"), QRectF(xDes, 0, 72, 4.5), kBody, FieldFormat::Text);
    det.field(QStringLiteral("QTD"), QRectF(xQtd, 0, 20, 4.5), kBody, FieldFormat::Number).aligned(Align::Right);
    det.field(QStringLiteral("UNIDADE"), QRectF(xUnd, 0, 12, 4.5), kBody, FieldFormat::Text);
    det.field(QStringLiteral("ABONO"), QRectF(xAbon, 0, wMoney, 4.5), kBody, FieldFormat::Money).aligned(Align::Right);
    det.field(QStringLiteral("DESCONTO"), QRectF(xDesc, 0, wMoney, 4.5), kBody, FieldFormat::Money)
        .aligned(Align::Right);

    Band &foot = rep.band(BandType::PageFooter, 10);
    foot.line({0, 1}, {kWidth, 1});
    foot.label(QStringLiteral("Empresa : ") + c.companyName, QRectF(0, 2, 100, 5), kBody)
        .named(QStringLiteral("Empresa"));
    foot.computed([](const PrintContext &ctx) { return Format::dateTime(ctx.report.printedAt); }, QRectF(100, 2, 45, 5),
                  kBody);
    foot.label(QStringLiteral("Página :"), QRectF(150, 2, 20, 5), kBody).aligned(Align::Right);
    foot.pageNumber(QStringLiteral("%1"), QRectF(172, 2, 18, 5), kBody).aligned(Align::Right);
    return rep.layout();
}

PageModel EmployeeMovementsReport::layout(Database &company, const MovementsContext &context)
{
    // The first pages laid out while the rest of the lines are read.
    const std::unique_ptr<MovementRows> rows = streamedMovementRows(company, context.selection);
    // The rows stay owned by the local pointer while the other overload reads them, and are
    // released when it returns or throws.
    return layout(*rows, context);
}

void EmployeeMovementsReport::preview(Database &company, const MovementsContext &context, QWidget *parent)
{
    // The preview gets a finished model, so the layout, with the reading it needs, is done before
    // the preview is called.
    report::preview(layout(company, context), parent);
}

} // namespace zz::reports
