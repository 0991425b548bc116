/*
 * Reads the period's movements in one query, copying each to a row of ready-made text while adding
 * its hours to the employee's debit or credit total. The report then groups the rows by employee
 * and prints the totals in the group footer. Reading and adding up must be complete before the
 * layout, and the row source and totals must stay in scope until it returns.
 */
#include "employees/ui/reports/HoursBankConsultReport.h"
#include "employees/store/ReportRowsStore.h"

#include "data/Database.h"
#include "platform/Format.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Report.h"

#include <QSqlQuery>

#include <map>

namespace zz::employees {

using namespace report;

PageModel layoutHoursMap(Database &company, const HoursMapSelection &sel, const QString &footerText,
                         const QString &companyName)
{
    // The employees with a movement in the period and their movements, in one ordered read.
    QSqlQuery q = hoursMapRows(company, sel.data1, sel.data2, sel.estabel1, sel.estabel2, sel.codigo1, sel.codigo2);
    // Date, quantity and balance are stored as formatted text, so the bands print them unchanged
    // as Text fields.
    VectorRowSource rows({QStringLiteral("KEY"), QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"),
                          QStringLiteral("NOME"), QStringLiteral("DATA"), QStringLiteral("DESIGNACAO"),
                          QStringLiteral("NHORAS"), QStringLiteral("TIPO"), QStringLiteral("SALDO")});
    std::map<QString, std::pair<double, double>> totals; // debit, credit per employee
    while (q.next()) {
        // Joins establishment and code into one value for both the grouping and the totals:
        // establishment 1 and code 20 give "1/20", distinct from "2/20".
        const QString key = QStringLiteral("%1/%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        const QString tipo = q.value(6).toString();
        // The unrounded value goes into the total and only the printed text is cut to two
        // decimals. Two movements of 1.25 and 0.5 debit hours add 1.75 to the debits.
        const double hours = q.value(5).toDouble();
        auto &t = totals[key];
        (tipo == QLatin1String("D") ? t.first : t.second) += hours;
        rows.addRow({key, q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                     Format::date(Format::toDateTime(q.value(3)).date()), q.value(4).toString(),
                     Format::number(hours, 2),
                     tipo == QLatin1String("C") ? QStringLiteral("Crédito")
                                                : (tipo == QLatin1String("D") ? QStringLiteral("Débito") : QString()),
                     Format::number(q.value(7).toDouble(), 2)});
    }

    Report rep(QStringLiteral("Mapa de Movimentos por Funcionário"));
    // A4 portrait is 210 wide; the margins of 10 on each side leave the 190 used as w.
    rep.page = PageSetup{PaperSize::A4, Orientation::Portrait, 10, 10, 10, 10, 1, 0, QSizeF()};
    rep.setSource(&rows);
    const double w = 190;
    const Font title{QStringLiteral("Arial"), 12, true};
    const Font text{QStringLiteral("Arial"), 9};
    const Font bold{QStringLiteral("Arial"), 9, true};

    Band &ph = rep.band(BandType::PageHeader, 22);
    ph.label(QStringLiteral("Listagem de Banco de Horas"), {0, 0, w, 7}, title).aligned(Align::Center);
    ph.label(QStringLiteral("Funcionários : %1 ao %2").arg(sel.codigo1).arg(sel.codigo2), {0, 9, 100, 5}, text);
    ph.label(QStringLiteral("Lim.Datas  : %1 a %2").arg(Format::date(sel.data1), Format::date(sel.data2)),
             {0, 14, 100, 5}, text);
    ph.line({0, 21}, {w, 21});

    // The group changes when KEY changes, so the query has to deliver an employee's movements
    // together. A split employee would get several footers, each with the full totals.
    Group &g = rep.addGroup(QStringLiteral("KEY"));
    Band &gh = g.header(14);
    gh.field(QStringLiteral("ESTABEL"), {0, 1, 12, 5}, bold, FieldFormat::Text);
    gh.label(QStringLiteral("Func.Nº : "), {14, 1, 18, 5}, bold);
    gh.field(QStringLiteral("CODIGO"), {32, 1, 18, 5}, bold, FieldFormat::Text);
    gh.field(QStringLiteral("NOME"), {52, 1, 120, 5}, bold, FieldFormat::Text);
    struct Column
    {
        const char *heading, *field;
        double x, width;
        Align align;
    };
    // One table places the titles and the fields, so changing a column here moves both. The last
    // one ends at 150 + 24 = 174, where the footer's line also ends.
    const Column cols[] = {{"Data", "DATA", 0, 22, Align::Left},
                           {"Movimento", "DESIGNACAO", 24, 70, Align::Left},
                           {"Quantid.", "NHORAS", 96, 24, Align::Right},
                           {"Tipo", "TIPO", 124, 24, Align::Left},
                           {"Saldo", "SALDO", 150, 24, Align::Right}};
    for (const Column &c : cols) {
        gh.label(QString::fromUtf8(c.heading), {c.x, 8, c.width, 5}, bold).aligned(c.align);
        rep.band(BandType::Detail, 5)
            .field(QString::fromLatin1(c.field), {c.x, 0, c.width, 5}, text, FieldFormat::Text)
            .aligned(c.align);
    }
    Band &gf = g.footer(10);
    gf.line({96, 1}, {174, 1});
    gf.label(QStringLiteral("Totais "), {24, 2, 30, 5}, bold);
    gf.label(QStringLiteral("Débitos : "), {56, 2, 20, 5}, bold).aligned(Align::Right);
    // The totals are captured by reference and read during layout. Every printed KEY was entered
    // in the map by the reading loop, so this lookup adds no new entry.
    gf.computed(
          [&totals](const PrintContext &c) {
              return Format::number(totals[c.row.text(QStringLiteral("KEY"))].first, 2);
          },
          {76, 2, 24, 5}, bold)
        .aligned(Align::Right);
    gf.label(QStringLiteral("Créditos : "), {110, 2, 24, 5}, bold).aligned(Align::Right);
    gf.computed(
          [&totals](const PrintContext &c) {
              return Format::number(totals[c.row.text(QStringLiteral("KEY"))].second, 2);
          },
          {134, 2, 24, 5}, bold)
        .aligned(Align::Right);

    addPageFooter(rep, w, footerText, companyName);
    return rep.layout();
}

} // namespace zz::employees
