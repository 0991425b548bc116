/*
 * Supplies the page parts the employee listings share: a header band with title, order and
 * selected ranges, a footer band, and small helpers for a looked-up category, a date text and
 * right alignment. A report calls start and pageHeader, adds its own columns, then calls
 * pageFooter. When exporting, both bands are still built but made invisible. A listing without
 * rows takes its titled empty model from nothing instead.
 */
#include "employees/ui/reports/ListingPage.h"

#include "data/SqlDialect.h"
#include "platform/Format.h"
#include "platform/report/PageFooter.h"

namespace zz::employees::listing {

using namespace report;

namespace {

QString orderCaption(const ListingSelection &s)
{
    return s.byName ? QStringLiteral("Ordenação alfabética") : QStringLiteral("Ordenação numérica");
}

} // namespace

// Title, order caption, the ranges and (033, 035, 032) the situation.
void pageHeader(Report &rep, const QString &title, const ListingRows &rows, bool situation, bool exporting)
{
    const ListingSelection &s = rows.selection;
    const bool centres = rows.kind == ListingKind::CostCentre;
    Band &h = rep.band(BandType::PageHeader, 25);
    h.visible = !exporting;
    h.label(title, QRectF(0, 0, kWidth, 7), kTitle).aligned(Align::Center);
    h.label(orderCaption(s), QRectF(0, 8, 70, 5), kHead);
    if (situation)
        h.label(situationCaption(s.situation), QRectF(kWidth - 70, 8, 70, 5), kHead).aligned(Align::Right);
    const QString est1 = centres ? QStringLiteral("Do Estabel.Nº : ") : QStringLiteral("Do Estabelecimento : ");
    const QString est2 = centres ? QStringLiteral("Ao Estabel.Nº : ") : QStringLiteral("Ao Estabelecimento : ");
    // A pair takes 57 units, 32 for the caption and 25 for the value. Pairs therefore start at 0,
    // 62 and 124, and the last ends at 181, inside kWidth (190).
    auto pair = [&](const QString &caption, const QString &value, double x, double y) {
        h.label(caption, QRectF(x, y, 32, 5), kBody);
        h.label(value, QRectF(x + 32, y, 25, 5), kHead);
    };
    pair(est1, QString::number(s.estabel1), 0, 13);
    pair(est2, QString::number(s.estabel2), 62, 13);
    pair(QStringLiteral("Do Funcionário : "), QString::number(s.codigo1), 0, 18);
    pair(QStringLiteral("Ao Funcionário : "), QString::number(s.codigo2), 62, 18);
    // The cost centre range fills the third column of pairs, which stays blank in the other kinds
    // of listing.
    if (centres) {
        pair(QStringLiteral("Do C.Custo : "), s.ccusto1, 124, 13);
        pair(QStringLiteral("Ao C.Custo : "), s.ccusto2, 124, 18);
    }
    h.line({0, 24}, {kWidth, 24});
}

void pageFooter(Report &rep, const ListingPrint &print)
{
    rep.band(BandType::PageFooter, 12);
    addPageFooter(rep, kWidth, print.footerText, print.companyName);
    // Visibility is set after addPageFooter has run, on the band fetched again by its type.
    rep.band(BandType::PageFooter).visible = !print.exporting;
}

void start(Report &rep, const ListingPrint &print)
{
    // An invalid time leaves the report's own printedAt untouched.
    if (print.printedAt.isValid())
        rep.printedAt = print.printedAt;
}

PageModel nothing(const QString &title)
{
    PageModel m;
    m.title = title;
    return m;
}

QString categoryOf(const ListingRows &rows, const Row &r)
{
    return rows.lookups.find(QStringLiteral("CATEGORIA"), r.value(QStringLiteral("CATEGORIA")));
}

QString dateText(const QVariant &v) { return Format::date(SqlDialect::dateFromDb(v).toDate()); }

// Returns the same element, so the call can wrap a field as it is added to a band.
Element &right(Element &e) { return e.aligned(Align::Right); }

} // namespace zz::employees::listing
