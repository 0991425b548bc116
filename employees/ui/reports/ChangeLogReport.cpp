/*
 * Prints the change log of a period as a landscape table. The query result is wrapped in a row
 * source that drives the detail band, while the page header carries the period and the column
 * captions. Both bands take their positions from one set of x constants. The preview method adds
 * nothing to the layout: it builds the page model and hands it to the shared viewer.
 */
#include "employees/ui/reports/ChangeLogReport.h"
#include "employees/store/ReportRowsStore.h"

#include "data/Database.h"
#include "employees/store/ChangeLogStore.h"
#include "platform/Format.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

namespace zz::employees {

using namespace report;

namespace {
const Font kTitle{QStringLiteral("Arial"), 14, true};
const Font kHead{QStringLiteral("Arial"), 8, true};
const Font kBody{QStringLiteral("Arial"), 7};
constexpr double kWidth = 277.0; // A4 landscape inside 10 mm margins

// Left edges of the columns, used by captions and values alike. A column's width is the distance
// to the next edge, so moving one edge resizes the column before it too.
constexpr double xData = 0, xUtil = 28, xEstab = 50, xFunc = 60, xNome = 72, xSigla = 130, xAssunto = 155;
} // namespace

// The end date is moved to midnight of the following day, so that the hours of the last day come
// before the upper limit. A period of 1 to 31 March is queried from 1 March 00:00 to 1 April
// 00:00.
PageModel ChangeLogReport::layout(Database &company, const LogReportContext &c)
{
    // Every program of the payroll application; the name is the employee's of the entry's
    // own establishment.
    SqlRowSource rows(changeLogReportRows(company, c.empNro, kLogAplicacao, QDateTime(c.period.start, QTime(0, 0)),
                                          QDateTime(c.period.end.addDays(1), QTime(0, 0)), c.historico));

    Report rep(QStringLiteral("Alterações Críticas em Salários"));
    rep.page.orientation = Orientation::Landscape;
    rep.setSource(&rows);

    Band &head = rep.band(BandType::PageHeader, 26);
    head.label(QStringLiteral("Alterações Criticas em Salários"), QRectF(0, 0, kWidth, 8), kTitle)
        .aligned(Align::Center);
    head.label(QStringLiteral("Da data : ") + Format::date(c.period.start) + QStringLiteral("     a : ")
                   + Format::date(c.period.end),
               QRectF(0, 10, 120, 5), kHead);
    head.label(QStringLiteral("Data/Hora"), QRectF(xData, 18, xUtil - xData, 5), kHead);
    head.label(QStringLiteral("Utilizador"), QRectF(xUtil, 18, xEstab - xUtil, 5), kHead);
    head.label(QStringLiteral("Identificação do Funcionário"), QRectF(xEstab, 15, xSigla - xEstab, 4), kHead);
    head.label(QStringLiteral("Func. Nº"), QRectF(xEstab, 19.5, xNome - xEstab, 4), kHead);
    head.label(QStringLiteral("Assunto"), QRectF(xSigla, 18, xAssunto - xSigla, 5), kHead);
    head.label(QStringLiteral("Observações"), QRectF(xAssunto, 18, kWidth - xAssunto, 5), kHead);
    head.line({0, 25}, {kWidth, 25});

    // The text columns give up 1 of their width as a gap to the next one: the date column runs
    // from 0 to 27 and the user starts at 28.
    Band &d = rep.band(BandType::Detail, 4.5);
    d.field(QStringLiteral("DATAHORA"), QRectF(xData, 0, xUtil - xData - 1, 4.5), kBody, FieldFormat::DateTime);
    d.field(QStringLiteral("UTIL"), QRectF(xUtil, 0, xEstab - xUtil - 1, 4.5), kBody, FieldFormat::Text);
    // Establishment and employee number are two right-aligned values, at 50 to 58 and 60 to 70,
    // under the single caption that spans 50 to 72.
    d.field(QStringLiteral("ESTABEL"), QRectF(xEstab, 0, 8, 4.5), kBody, FieldFormat::Integer).aligned(Align::Right);
    d.field(QStringLiteral("ENTIDADE"), QRectF(xFunc, 0, 10, 4.5), kBody, FieldFormat::Integer).aligned(Align::Right);
    d.field(QStringLiteral("NOME"), QRectF(xNome, 0, xSigla - xNome - 1, 4.5), kBody, FieldFormat::Text);
    d.field(QStringLiteral("ASSUNTO_SIGLA"), QRectF(xSigla, 0, xAssunto - xSigla - 1, 4.5), kBody, FieldFormat::Text);
    // The subject text takes the 122 left of the page width and wraps, since it can be longer than
    // one line.
    d.field(QStringLiteral("ASSUNTO"), QRectF(xAssunto, 0, kWidth - xAssunto, 4.5), kBody, FieldFormat::Text)
        .wrapped(true);

    rep.band(BandType::PageFooter, 12);
    addPageFooter(rep, kWidth, c.footerText, c.companyName);
    return rep.layout();
}

void ChangeLogReport::preview(Database &company, const LogReportContext &context, QWidget *parent)
{
    // The namespace has to be written out: inside the class, a plain preview would find this
    // method's own name first.
    report::preview(layout(company, context), parent);
}

} // namespace zz::employees
