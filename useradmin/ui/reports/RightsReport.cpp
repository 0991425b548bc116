/*
 * Lays out a per-user list of program rights as pages and shows them in a preview. Two row sources
 * feed the layout: the users drive the groups, and the programs fill the detail lines under each
 * user through linked columns. The bands and their print handlers are all set up first, and
 * rep.layout() at the end turns them into the page model. RightsReport keeps the company's values
 * and passes them to that function with the user asked for; its preview lays out first and opens a
 * window only if pages came back.
 */
#include "useradmin/ui/reports/RightsReport.h"

#include "data/Database.h"
#include "platform/Format.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "useradmin/store/RightsStore.h"

#include <memory>

namespace zz::useradmin {

using namespace zz::report;

namespace {

const Font kHeading{QStringLiteral("Arial"), 14, true};
const Font kTitle{QStringLiteral("Arial"), 9, true};
const Font kBody{QStringLiteral("Arial"), 9};
const Font kFooter{QStringLiteral("Arial"), 8};

// The last application and chapter printed for the current user.
struct PrintState
{
    QString application;
    QString chapter;
};

} // namespace

PageModel layoutRightsReport(Database &payroll, int empNro, const QString &aplicacao, const QString &util,
                             const QString &companyName, const QDateTime &printedAt)
{
    // Read first because it decides whether there is a report at all: with no users the result has
    // a title and no pages, which preview() tests for, and the programs are not read. Both sources
    // are handed to the report by address, so they are declared before it and outlive it.
    SqlRowSource master(readReportUsers(payroll, empNro, aplicacao, util));
    if (master.rowCount() == 0)
        return PageModel{QStringLiteral("Acessos por Utilizador"), {}};
    SqlRowSource programs(readReportPrograms(payroll, empNro, aplicacao, util));

    Report rep(QStringLiteral("Acessos por Utilizador"));
    rep.page.paper = PaperSize::A4;
    rep.page.orientation = Orientation::Portrait;
    rep.printedAt = printedAt;
    rep.setSource(&master);
    // The usable width between the margins; the right-aligned footer parts and the rules are
    // placed from it, while the column positions below are fixed.
    const double width = rep.page.size().width() - rep.page.left - rep.page.right;
    // Columns: application, chapter, program, then the three rights.
    const double xCap = 32, xProg = 70, xIns = 152, xElim = 165, xImp = 178;

    rep.band(BandType::PageHeader, 14)
        .label(QStringLiteral("Acesso de Utilizadores por Aplicação"), QRectF(0, 2, width, 8), kHeading)
        .aligned(Align::Center);

    Band &titles = rep.band(BandType::ColumnHeader, 8);
    // Titles and detail lines take their places from the same x values, so a column is moved in
    // both at once. The -1 leaves a gap before the next column: the chapter is 70 - 32 - 1 = 37
    // wide and ends at 69.
    titles.label(QStringLiteral("Aplicação "), QRectF(0, 1, xCap - 1, 5), kTitle);
    titles.label(QStringLiteral("Capítulo"), QRectF(xCap, 1, xProg - xCap - 1, 5), kTitle);
    titles.label(QStringLiteral("Programa"), QRectF(xProg, 1, xIns - xProg - 1, 5), kTitle);
    titles.label(QStringLiteral("Ins."), QRectF(xIns, 1, 12, 5), kTitle).aligned(Align::Center);
    titles.label(QStringLiteral("Elim."), QRectF(xElim, 1, 12, 5), kTitle).aligned(Align::Center);
    titles.label(QStringLiteral("Imp."), QRectF(xImp, 1, 12, 5), kTitle).aligned(Align::Center);
    titles.line({0, 7}, {width, 7});

    // Shared by the three handlers below, which hold their own reference to it.
    auto state = std::make_shared<PrintState>();
    Group &user = rep.addGroup(QStringLiteral("UTIL"));
    user.breakBefore = Group::Break::Page;
    Band &userHeader = user.header(9);
    userHeader.label(QStringLiteral("Utilizador : "), QRectF(0, 2, 22, 5), kTitle);
    userHeader.field(QStringLiteral("UTIL"), QRectF(22, 2, 60, 5), kTitle);
    // Forgets the previous user's last line. Without this, a user whose first program has the same
    // application and chapter as the last one printed for the user before would start with both
    // columns blank.
    userHeader.beforePrint = [state](PrintContext &) {
        *state = PrintState{};
        return true;
    };

    // The link pairs EMPNRO, UTIL and APLICACAO of the user row with the same columns of the
    // program rows, so both queries must deliver all three.
    SubDetail &lines = rep.addSubDetail(&programs, 5,
                                        {{QStringLiteral("EMPNRO"), QStringLiteral("EMPNRO")},
                                         {QStringLiteral("UTIL"), QStringLiteral("UTIL")},
                                         {QStringLiteral("APLICACAO"), QStringLiteral("APLICACAO")}});
    Band &line = lines.band();
    // Empty labels whose text is set for each row in beforePrint, which finds them by these names;
    // a name changed here must be changed there too.
    line.label(QString(), QRectF(0, 0.5, xCap - 1, 4.5), kBody).named(QStringLiteral("Aplicacao"));
    line.label(QString(), QRectF(xCap, 0.5, xProg - xCap - 1, 4.5), kBody).named(QStringLiteral("Capitulo"));
    line.field(QStringLiteral("PROGRAMA"), QRectF(xProg, 0.5, xIns - xProg - 1, 4.5), kBody);
    line.field(QStringLiteral("INSERIR"), QRectF(xIns, 0.5, 12, 4.5), kBody).aligned(Align::Center);
    line.field(QStringLiteral("ELIMINAR"), QRectF(xElim, 0.5, 12, 4.5), kBody).aligned(Align::Center);
    line.field(QStringLiteral("IMPRIMIR"), QRectF(xImp, 0.5, 12, 4.5), kBody).aligned(Align::Center);
    // Compares with the line printed before. For rows A/1, A/1, A/2 the application shows only on
    // the first, and the chapter on the first and third.
    line.beforePrint = [state](PrintContext &ctx) {
        const QString app = ctx.row.text(QStringLiteral("APLICACAO"));
        const QString chapter = ctx.row.text(QStringLiteral("CAPITULO"));
        ctx.element(QStringLiteral("Aplicacao")).text = app != state->application ? app : QString();
        ctx.element(QStringLiteral("Capitulo")).text = chapter != state->chapter ? chapter : QString();
        return true;
    };
    // Remembered only after printing: stored any earlier, the row would be compared with itself
    // and both columns would stay blank.
    line.afterPrint = [state](PrintContext &ctx) {
        state->application = ctx.row.text(QStringLiteral("APLICACAO"));
        state->chapter = ctx.row.text(QStringLiteral("CAPITULO"));
    };

    Band &footer = rep.band(BandType::PageFooter, 8);
    footer.line({0, 1}, {width, 1});
    footer.label(QStringLiteral("Empresa : "), QRectF(0, 2.5, 16, 4.5), kFooter);
    footer.label(companyName, QRectF(16, 2.5, 84, 4.5), kFooter).named(QStringLiteral("Empresa"));
    footer.label(QStringLiteral("Data :"), QRectF(102, 2.5, 10, 4.5), kFooter);
    footer.computed([](const PrintContext &ctx) { return Format::dateTime(ctx.report.printedAt); },
                    QRectF(112, 2.5, 40, 4.5), kFooter);
    // Placed from the right edge: the label ends at width - 12, and the number runs from width -
    // 11 to the edge.
    footer.label(QStringLiteral("Página :"), QRectF(width - 28, 2.5, 16, 4.5), kFooter).aligned(Align::Right);
    footer.pageNumber(QStringLiteral("%1"), QRectF(width - 11, 2.5, 11, 4.5), kFooter).aligned(Align::Right);
    return rep.layout();
}

RightsReport::RightsReport(Database &payroll, int empNro, const QString &aplicacao, const QString &companyName,
                           QObject *parent)
    : QObject(parent)
    , m_payroll(payroll)
    , m_empNro(empNro)
    , m_aplicacao(aplicacao)
    , m_companyName(companyName)
{
    setObjectName(QStringLiteral("SALFPRUTIL"));
}

PageModel RightsReport::layout(const QString &util) const
{
    // No print time is given here, so the report gets the default null QDateTime.
    return layoutRightsReport(m_payroll, m_empNro, m_aplicacao, util, m_companyName);
}

bool RightsReport::preview(const QString &util, QWidget *parent) const
{
    PageModel model = layout(util);
    // Not printed when empty.
    if (model.pages.empty())
        return false;
    // The model is moved into the preview, so the test for pages has to come before this.
    report::preview(std::move(model), parent);
    return true;
}

} // namespace zz::useradmin
