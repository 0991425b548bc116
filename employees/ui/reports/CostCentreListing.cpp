/*
 * Makes one pass over the employees to total them per cost centre, then declares the bands of a
 * grouped report and lays it out. The pass must finish before the bands are built, because the
 * group footers take a copy of the totals and the summary prints its figures as fixed text.
 * Salaries, categories and centre descriptions are looked up in rows while the bands print, so
 * rows must outlive the layout call.
 */
#include "employees/ui/reports/CostCentreListing.h"

#include "platform/Amount.h"
#include "platform/Format.h"

#include <QHash>

namespace zz::employees {

using namespace report;
using namespace listing;

PageModel CostCentreListing::layout(const ListingRows &rows, const ListingPrint &print)
{
    const QString title = QStringLiteral("Listagem de Funcionários P/ C.Custo");
    Report rep(title);
    start(rep, print);
    rep.setSource(&rows.employees);
    pageHeader(rep, title, rows, true, print.exporting);

    // The query orders by the centre, so each centre's rows follow one another.
    struct Totals
    {
        int count = 0;
        Money::Amount total = 0;
    };
    // Keyed by the same text the group below compares, so a footer finds the totals of the centre
    // it closes. If a centre's rows were split, each part's footer would show the full totals of
    // the centre.
    QHash<QString, Totals> byCentre;
    Totals all;
    for (int r = 0; r < rows.employees.rowCount(); ++r) {
        const Row e(&rows.employees, r);
        const BaseSalary *b = rows.salaryOf(e);
        // A centre starts at zero the first time its text appears. Nothing else is inserted while
        // t is in use, so the reference stays valid.
        Totals &t = byCentre[e.text(QStringLiteral("CCUSTO"))];
        ++t.count;
        ++all.count;
        // An employee without a base salary counts but adds 0: rows with 500, no salary and 700
        // give a count of 3 and a total of 1200.
        t.total += b ? b->total : 0;
        all.total += b ? b->total : 0;
    }

    Group &g = rep.addGroup([](const Row &r) { return QVariant(r.text(QStringLiteral("CCUSTO"))); });
    // The export leaves out the column titles, which occupy y 7 to 12.5 of the header, so its band
    // is 7 high instead of 13.
    Band &gh = g.header(print.exporting ? 7 : 13);
    gh.label(QStringLiteral("Centro de Custo : "), QRectF(0, 1, 30, 5), kHead);
    gh.field(QStringLiteral("CCUSTO"), QRectF(30, 1, 25, 5), kHead, FieldFormat::Text);
    gh.computed(
          [&rows](const PrintContext &c) {
              return rows.lookups.find(QStringLiteral("CCUSTO"), c.row.value(QStringLiteral("CCUSTO")));
          },
          QRectF(57, 1, 110, 5), kHead)
        .named(QStringLiteral("QRCCustoDes"));
    QStringList *messages = print.messages;
    // Reports a centre that the lookup lacks, naming the CODIGO of the row the header prints with.
    // A null messages pointer turns the report off, and the result is true either way, so an
    // unknown centre doesn't change the printing.
    gh.beforePrint = [&rows, messages](PrintContext &c) {
        if (messages && !rows.lookups.has(QStringLiteral("CCUSTO"), c.row.value(QStringLiteral("CCUSTO"))))
            *messages << QStringLiteral("C.Custo Inexistente : ") + c.row.text(QStringLiteral("CODIGO"));
        return true;
    };
    if (!print.exporting) {
        // The column titles under each centre's header.
        gh.label(QStringLiteral("Nº Func."), QRectF(0, 7, 22, 5), kHead);
        gh.label(QStringLiteral("TF"), QRectF(24, 7, 6, 5), kHead);
        gh.label(QStringLiteral("Nome do Funcionário"), QRectF(31, 7, 55, 5), kHead);
        gh.label(QStringLiteral("Categoria Profissional"), QRectF(87.5, 7, 32, 5), kHead);
        gh.label(QStringLiteral("Vencim. Base"), QRectF(120, 7, 19, 5), kHead).aligned(Align::Right);
        gh.label(QStringLiteral("Sex"), QRectF(141, 7, 6, 5), kHead);
        gh.label(QStringLiteral("Data Admiss."), QRectF(147.5, 7, 18, 5), kHead);
        gh.label(QStringLiteral("Data Fim.Contr"), QRectF(167.5, 7, 21, 5), kHead);
        gh.line({0, 12.5}, {kWidth, 12.5});
    }

    Band &det = rep.band(BandType::Detail, 4.5);
    // ESTABEL and CODIGO share the "Nº Func." title: 0 to 7 and 8 to 22 under a title 22 wide. The
    // other fields start at the x of their titles, so move both together.
    right(det.field(QStringLiteral("ESTABEL"), QRectF(0, 0, 7, 4.5), kBody, FieldFormat::Integer));
    right(det.field(QStringLiteral("CODIGO"), QRectF(8, 0, 14, 4.5), kBody, FieldFormat::Integer));
    det.field(QStringLiteral("TIPOFUNC"), QRectF(24, 0, 6, 4.5), kBody, FieldFormat::Text);
    det.field(QStringLiteral("NOME"), QRectF(31, 0, 55, 4.5), kBody, FieldFormat::Text);
    det.computed([&rows](const PrintContext &c) { return categoryOf(rows, c.row); }, QRectF(87.5, 0, 32, 4.5), kBody)
        .named(QStringLiteral("QRCategoria"));
    right(det.computed(
              [&rows](const PrintContext &c) {
                  const BaseSalary *b = rows.salaryOf(c.row);
                  // Blank when there is no salary and also when shown holds no value. The totals
                  // use b->total instead, so a row with a blank cell can still add to its centre.
                  return b && b->shown ? Format::money(Money::toDouble(*b->shown)) : QString();
              },
              QRectF(120, 0, 19, 4.5), kBody))
        .named(QStringLiteral("QRVencimento"));
    det.field(QStringLiteral("SEXO"), QRectF(141, 0, 5, 4.5), kBody, FieldFormat::Text);
    det.computed([](const PrintContext &c) { return dateText(c.row.value(QStringLiteral("DATADMISSAO"))); },
                 QRectF(147.5, 0, 18, 4.5), kBody);
    det.computed([](const PrintContext &c) { return dateText(c.row.value(QStringLiteral("DATFIMCONTRACTO"))); },
                 QRectF(167.5, 0, 21, 4.5), kBody);

    Band &gf = g.footer(11);
    gf.line({0, 0.5}, {kWidth, 0.5});
    gf.label(QStringLiteral("Nº de Funcionários : "), QRectF(0, 1.5, 32, 5), kHead);
    // The lambda holds its own copy of byCentre, taken here, so anything added to the table later
    // would not reach the footer.
    gf.computed(
          [byCentre](const PrintContext &c) {
              return QString::number(byCentre.value(c.row.text(QStringLiteral("CCUSTO"))).count);
          },
          QRectF(32, 1.5, 15, 5), kHead)
        .named(QStringLiteral("QRCCFunc"));
    gf.label(QStringLiteral("Total de Vencimentos : "), QRectF(79, 1.5, 38, 5), kHead).aligned(Align::Right);
    // The right edge is 117 + 22 = 139, the same as the salary column's 120 + 19, which lines up
    // the sums under the amounts; the summary repeats this placing.
    right(gf.computed(
              [byCentre](const PrintContext &c) {
                  const Money::Amount total = byCentre.value(c.row.text(QStringLiteral("CCUSTO"))).total;
                  return Format::money(Money::toDouble(total));
              },
              QRectF(117, 1.5, 22, 5), kHead))
        .named(QStringLiteral("QRCCVencimento"));

    Band &sum = rep.band(BandType::Summary, 10);
    sum.line({0, 1}, {kWidth, 1});
    sum.line({0, 1.6}, {kWidth, 1.6});
    sum.label(QStringLiteral("Nº de Funcionários : "), QRectF(0, 3, 32, 5), kHead);
    sum.label(QString::number(all.count), QRectF(32, 3, 15, 5), kHead).named(QStringLiteral("QRTotFunc"));
    sum.label(QStringLiteral("Total de Vencimentos : "), QRectF(79, 3, 38, 5), kHead).aligned(Align::Right);
    right(sum.label(Format::money(Money::toDouble(all.total)), QRectF(117, 3, 22, 5), kHead))
        .named(QStringLiteral("QRTotVencimento"));

    pageFooter(rep, print);
    return rep.layout();
}

} // namespace zz::employees
