/*
 * Builds the printed listing of employees' movements as a page model and shows it in a preview.
 * MovementsReport::layout fetches the employees, builds the listing from them and hands it to
 * layoutMovementListing, which does no database work and only places bands and fields. One column
 * table drives both the titles and the detail line, so the two stay aligned. sessionCompanyName
 * supplies the company name for the footer.
 */
#include "payroll/ui/reports/MovementsReport.h"

#include "data/DataModules.h"
#include "data/Session.h"
#include "data/UnitDtEmpresas.h"
#include "platform/Format.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

namespace zz {

using namespace zz::report;

namespace {
const Font kHeading{QStringLiteral("Arial"), 14, true};
const Font kTitle{QStringLiteral("Arial"), 7, true};
const Font kBody{QStringLiteral("Arial"), 7};

// One entry describes a whole column: its title, the dataset field it prints, its width, alignment
// and format. Positions are not stored, because they follow from the order and the widths before
// it.
struct Column
{
    const char *title;
    const char *field;
    double width;
    Align align;
    FieldFormat format;
};

// The movement line's columns, left to right.
const Column kColumns[] = {
    {"Data Proc.", "DATAPROC", 18, Align::Left, FieldFormat::Date},
    {"Trans.Nº", "TRSNRO", 12, Align::Right, FieldFormat::Integer},
    {"Designação", "DESCRED", 30, Align::Left, FieldFormat::Text},
    {"Calculo", "CALCULO", 12, Align::Right, FieldFormat::Integer},
    {"Dias S.Alim", "SUBALIM", 15, Align::Right, FieldFormat::Integer},
    {"Tipo", "TIPO", 8, Align::Center, FieldFormat::Text},
    {"M", "TIPMOV", 6, Align::Center, FieldFormat::Text},
    {"C", "CAIXA", 6, Align::Center, FieldFormat::Text},
    {"I", "IRS", 6, Align::Center, FieldFormat::Text},
    {"S", "SINDICATO", 6, Align::Center, FieldFormat::Text},
    {"Horas", "HORAS", 18, Align::Right, FieldFormat::Plain},
    {"Nº Dias", "DIAS", 18, Align::Right, FieldFormat::Plain},
    {"(%)", "PERC", 16, Align::Right, FieldFormat::Plain},
    {"Qtd.", "QTD", 18, Align::Right, FieldFormat::Plain},
    {"Valor", "VALOR", 24, Align::Right, FieldFormat::Money},
    {"Dias", "MAPCXADIAS", 12, Align::Right, FieldFormat::Integer},
};
} // namespace

QString sessionCompanyName()
{
    // Tested first because the dataset below is reached through the data modules; without them the
    // session's own name is used. The same fallback serves when the dataset is closed or has no
    // current row.
    if (!DataModules::current())
        return session().EmpNomActual;
    Dataset &p = DTEMPRESAS().PARAMTMP;
    if (p.isOpen() && p.recNo() >= 0)
        return p.value(QStringLiteral("EMPNOM")).toString();
    return session().EmpNomActual;
}

namespace payroll {

PageModel layoutMovementListing(const MovementListing &listing, bool detail, const QString &companyName,
                                const QString &footerText)
{
    Report rep(QStringLiteral("Listagem de Movimentos"));
    rep.page.paper = PaperSize::Letter;
    rep.page.orientation = Orientation::Landscape;
    // The report is given a pointer to the caller's data, so the listing has to stay alive until
    // layout() has run at the end of this function.
    rep.setSource(&listing.movements);
    // Measured once paper and orientation are set, since the usable width depends on both.
    const double width = rep.page.size().width() - rep.page.left - rep.page.right;

    Band &header = rep.band(BandType::PageHeader, 12);
    header.label(QStringLiteral("Listagem de Movimentos"), QRectF(0, 1, width, 8), kHeading).aligned(Align::Center);

    // One group per employee: only those with movements have rows at all.
    Group &employee = rep.addGroup(QStringLiteral("EMPKEY"));
    // The column titles sit in this header, at height 13 under the two lines of employee data, so
    // they are repeated for every employee.
    Band &gh = employee.header(20);
    gh.label(QStringLiteral("Funcionário : "), QRectF(0, 1, 20, 4.5), kTitle);
    gh.field(QStringLiteral("ESTABEL"), QRectF(20, 1, 10, 4.5), kTitle, FieldFormat::Integer).aligned(Align::Right);
    gh.field(QStringLiteral("CODIGO"), QRectF(32, 1, 14, 4.5), kTitle, FieldFormat::Integer).aligned(Align::Right);
    gh.field(QStringLiteral("NOME"), QRectF(50, 1, 80, 4.5), kTitle, FieldFormat::Text);
    gh.field(QStringLiteral("TIPOFUNC"), QRectF(132, 1, 8, 4.5), kTitle, FieldFormat::Text);
    gh.label(QStringLiteral("Profissão : "), QRectF(0, 6, 20, 4.5), kBody);
    gh.field(QStringLiteral("PROFISS"), QRectF(20, 6, 90, 4.5), kBody, FieldFormat::Text);
    gh.label(QStringLiteral("Cat.Profis. : "), QRectF(112, 6, 20, 4.5), kBody);
    gh.field(QStringLiteral("CATPROF"), QRectF(132, 6, 90, 4.5), kBody, FieldFormat::Text);

    Band &line = rep.band(BandType::Detail, 4.5);
    double x = 0;
    // x adds up the widths: the first column starts at 0, the second at 18, the third at 30. Each
    // cell is drawn 1 narrower than its column to leave a gap. After the last column x is 225,
    // which is where the rule below ends.
    for (const Column &c : kColumns) {
        gh.label(QString::fromUtf8(c.title), QRectF(x, 13, c.width - 1, 4.5), kTitle).aligned(c.align);
        line.field(QString::fromLatin1(c.field), QRectF(x, 0, c.width - 1, 4.5), kBody)
            .formatted(c.format, 2)
            .aligned(c.align);
        x += c.width;
    }
    gh.line({0, 18.5}, {x, 18.5});

    if (detail) {
        // MOVKEY links the two datasets, so each movement is followed by its own day rows only.
        SubDetail &days = rep.addSubDetail(&listing.days, 9, {{QStringLiteral("MOVKEY"), QStringLiteral("MOVKEY")}});
        Band &band = days.band();
        const double cell = 7.4;
        const double left = 18;
        band.field(QStringLiteral("CAPTION"), QRectF(0, 4.5, left - 1, 4), kBody, FieldFormat::Text);
        for (int d = 1; d <= 31; ++d) {
            // The number is padded to two digits, so day 1 is titled "01" and reads field "D01".
            const QString name = QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
            // Day 1 starts at 18, right of the caption, and day 31 at 18 + 30 × 7.4 = 240, ending
            // at 247.4. The value box is the same rectangle moved down by its height of 4.
            const QRectF head(left + (d - 1) * cell, 0.5, cell, 4);
            band.label(name, head, kBody).aligned(Align::Center).framed();
            band.field(QStringLiteral("D") + name, head.translated(0, 4), kBody, FieldFormat::Text)
                .aligned(Align::Center)
                .framed();
        }
    }

    addPageFooter(rep, width, footerText, companyName);
    return rep.layout();
}

} // namespace payroll

MovementsReport::MovementsReport(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("TSALFPR041")); }

// Both queries run again on each call, so a preview shows the data as it stands at that moment.
// The employee list comes first because the listing is built from it.
PageModel MovementsReport::layout(Database &company, const payroll::MovementSelection &selection) const
{
    const QList<payroll::ConsultEmployee> employees = payroll::consultEmployees(company, selection);
    const payroll::MovementListing listing = payroll::buildMovementListing(company, selection, employees);
    return payroll::layoutMovementListing(listing, selection.detail, sessionCompanyName(), session().TextoRodape);
}

void MovementsReport::preview(Database &company, const payroll::MovementSelection &selection, QWidget *parent) const
{
    report::preview(layout(company, selection), parent);
}

} // namespace zz
