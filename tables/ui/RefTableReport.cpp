/*
 * Turns a member description and the present rows of its shared dataset into a laid-out A4 page
 * model. layout() builds the report afresh on each call: heading, one body chosen from the
 * member's settings, then the footer with the session's company name. preview() shows the result
 * of such a call. The member is held by reference and must outlive the report object.
 */
#include "tables/ui/RefTableReport.h"

#include "data/DataModules.h"
#include "data/UnitDtEmpresas.h"
#include "data/UnitDtTabelas.h"
#include "platform/Format.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Preview.h"
#include "tables/store/RefTablesStore.h"
#include "tables/ui/DatasetRowSource.h"

#include <memory>

namespace zz::tables {

using namespace zz::report;

namespace {
const Font kHeading{QStringLiteral("Arial"), 14, true};
const Font kTitle{QStringLiteral("Arial"), 9, true};
const Font kBody{QStringLiteral("Arial"), 9};

// The member's columns side by side from the left margin.
void plainColumns(Report &rep, const RefTableMember &m)
{
    Band &titles = rep.band(BandType::ColumnHeader, 7);
    Band &detail = rep.band(BandType::Detail, 5);
    double x = 0;
    for (const ReportColumn &c : m.reportColumns) {
        // Cells are 1.5 mm narrower than their column, which keeps neighbours apart: a 22 mm code
        // column prints in 20.5 mm and the next one starts at 22.
        const QRectF cell(x, 0.5, c.width - 1.5, 4.5);
        titles.label(c.title, QRectF(x, 1, c.width - 1.5, 5), kTitle).aligned(c.align);
        if (c.words) {
            const QString field = c.field;
            const auto words = c.words;
            detail
                .computed([field, words](const PrintContext &ctx) { return words(ctx.row.value(field)); }, cell, kBody)
                .aligned(c.align);
        } else {
            detail.field(c.field, cell, kBody, c.format).formatted(c.format, c.decimals).aligned(c.align);
        }
        x += c.width;
    }
    // Drawn after the loop, when x is the sum of all widths: columns of 22 and 80 give a rule 102
    // mm long.
    titles.line({0, 6.5}, {x, 6.5});
}
} // namespace

RefTableReport::RefTableReport(const RefTableMember &member, QObject *parent, bool complete)
    : QObject(parent)
    , m_member(member)
    , m_complete(complete)
{
    setObjectName(member.reportClass() + (complete ? QStringLiteral("A") : QString()));
}

QString RefTableReport::companyName()
{
    Dataset &p = DTEMPRESAS().PARAMTMP;
    if (!p.isOpen())
        return QString();
    const Session &s = session();
    // Remembered before the search, which may move the current row. After a successful search
    // PARAMTMP stays on the row found.
    const int row = p.recNo();
    // The session row of this user; the current row when the search finds none.
    if (p.locate(QStringLiteral("UTIL;APLICACAO"), {s.UtilActual, s.AplicacaoActual}))
        return p.value(QStringLiteral("EMPNOM")).toString();
    if (row >= 0)
        p.moveTo(row);
    return p.value(QStringLiteral("EMPNOM")).toString();
}

PageModel RefTableReport::layout() const
{
    Dataset &ds = DTTABELAS().*(m_member.dataset);
    DatasetRowSource rows(ds);

    const QString heading = m_complete ? m_member.completeHeading : m_member.reportHeading;
    Report rep(heading);
    rep.page.paper = PaperSize::A4;
    rep.page.orientation = Orientation::Portrait;
    rep.setSource(&rows);
    const double width = rep.page.size().width() - rep.page.left - rep.page.right;

    Band &header = rep.band(BandType::PageHeader, 14);
    header.label(heading, QRectF(0, 2, width, 8), kHeading).aligned(Align::Center);

    // A member's fixed rows under each code, read as they stand.
    std::unique_ptr<SqlRowSource> detailRows;
    // With the dataset closed no detail rows are read, and the choice below then passes over
    // detailReportBody.
    if (m_member.detail && ds.isOpen()) {
        detailRows = std::make_unique<SqlRowSource>(detailRowsByCode(*ds.database(), m_member.detail->table));
    }
    // The order sets the priority: complete list, body with detail rows, the member's own body,
    // plain columns. A complete report without a completeBody falls through to the later choices.
    if (m_complete && m_member.completeBody)
        m_member.completeBody(rep, width);
    else if (m_member.detailReportBody && detailRows)
        m_member.detailReportBody(rep, width, *detailRows);
    else if (m_member.reportBody)
        m_member.reportBody(rep, width);
    else
        plainColumns(rep, m_member);

    addPageFooter(rep, width);
    // Laid out before returning because the report reads from row sources that are local to this
    // function.
    return rep.layout();
}

void RefTableReport::addPageFooter(Report &rep, double width)
{
    // The qualifier is needed: a bare addPageFooter would resolve to this class's own two-argument
    // method. The footer text goes in empty and is filled by the hook below.
    report::addPageFooter(rep, width, QString(), companyName());

    // CodPostalRepBeforePrint: the footer text of the session.
    rep.beforeReport = [](Report &r) {
        // Found by name, so "Rodape" must match the element name used in the shared footer.
        r.band(BandType::PageFooter).element(QStringLiteral("Rodape")).text = session().TextoRodape;
    };
}

void RefTableReport::preview(QWidget *parent) const { report::preview(layout(), parent); }

} // namespace zz::tables
