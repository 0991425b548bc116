/*
 * Places cheque data on pre-printed A4 sheets that hold three forms each. chequePages() first
 * creates named, empty elements for the three forms in one tall detail band, then a hook fills
 * them for each sheet from the receipts its AVISO columns point to. Form and field are tied
 * together by element names, so the names made while building and those looked up while printing
 * must stay the same. preview() reports the missing receipts first and then shows the pages.
 */
#include "payments/ui/reports/ChequePrintReport.h"

#include "payments/core/ChequeText.h"
#include "platform/Messages.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

namespace zz::payments {

using namespace report;

namespace {
const double kIntLeft[8] = {79.6, 84.9, 90.5, 96.3, 102.1, 108.0, 113.8, 119.6};
const double kDecLeft[2] = {125.7, 131.5};
// The first six date boxes share their columns with amount boxes three to eight (90.5 to 119.6);
// only the last two have positions of their own.
const double kDateLeft[8] = {90.5, 96.3, 102.1, 108.0, 113.8, 119.6, 126.5, 131.8};
const double kBoxW = 2.6, kBoxH = 4.5;
// One top per form, in millimetres. The forms are not evenly spaced: the figures move down 88.9 to
// the second form and 85.4 to the third, so no single pitch can replace these tables.
const double kFigureTop[3] = {19.1, 108.0, 193.4};
const double kPlaceTop[3] = {28.3, 117.5, 202.9};
const double kDateTop[3] = {37.3, 126.2, 211.7};
const double kPayeeTop[3] = {45.0, 132.8, 220.4};
const double kWordsTop[3] = {52.1, 140.0, 227.5};
// Keeps element names apart between the forms: the first amount box of the second form is
// QRValor1a, that of the third QRValor1b.
const char *const kSuffix[3] = {"", "a", "b"};
} // namespace

PageModel chequePages(const ChequePrint &print, double leftMargin, double topMargin)
{
    Report rep(QStringLiteral("Emissão de Cheques"));
    rep.page.paper = PaperSize::A4;
    rep.page.orientation = Orientation::Portrait;
    // The caller's margins shift the whole sheet, which lets the print be aligned with the paper.
    // Right and bottom are zero so that they take no space from the fixed positions.
    rep.page.left = leftMargin;
    rep.page.top = topMargin;
    rep.page.right = 0;
    rep.page.bottom = 0;

    // A local source is enough, since layout() has read all its rows by the time the function
    // returns.
    VectorRowSource sheets(
        {QStringLiteral("PAGNRO"), QStringLiteral("AVISO1"), QStringLiteral("AVISO2"), QStringLiteral("AVISO3")});
    for (const ChequeSheet &s : print.sheets)
        sheets.addRow({s.pagNro, s.aviso[0], s.aviso[1], s.aviso[2]});
    rep.setSource(&sheets);

    // Two bands of 265.1 do not fit in the 297 mm of an A4 page, so each sheet gets a page of its
    // own. The height leaves 31.9 mm for the top margin.
    Band &band = rep.band(BandType::Detail, 265.1);
    for (int p = 0; p < 3; ++p) {
        const Font font{p == 2 ? QStringLiteral("MS Sans Serif") : QStringLiteral("Arial"), 10};
        const QString sfx = QString::fromLatin1(kSuffix[p]);
        for (int i = 0; i < 8; ++i)
            band.label(QString(), QRectF(kIntLeft[i], kFigureTop[p], kBoxW, kBoxH), font)
                .named(QStringLiteral("QRValor%1").arg(i + 1) + sfx);
        for (int i = 0; i < 2; ++i)
            band.label(QString(), QRectF(kDecLeft[i], kFigureTop[p], kBoxW, kBoxH), font)
                .named(QStringLiteral("QRValDec%1").arg(i + 1) + sfx);
        band.label(QString(), QRectF(p == 2 ? 86.8 : 84.7, kPlaceTop[p], 46.8, kBoxH), font)
            .aligned(Align::Center)
            .named(QStringLiteral("QREmpLocal") + sfx);
        for (int i = 0; i < 8; ++i)
            band.label(QString(), QRectF(kDateLeft[i], kDateTop[p], kBoxW, kBoxH), font)
                .named(QStringLiteral("QRData%1").arg(i + 1) + sfx);
        band.label(QString(), QRectF(2.1, kPayeeTop[p], 100, kBoxH), Font{QStringLiteral("Arial"), 8, true})
            .sizedToText()
            .named(QStringLiteral("QRNome") + sfx);
        band.label(QString(), QRectF(2.1, kWordsTop[p], 125.1, 8.7), Font{QStringLiteral("Arial"), 8})
            .wrapped()
            .named(QStringLiteral("QrExtenso1") + sfx);
    }

    // DetailBand1BeforePrint: each position from the receipt in its slot, blank without one.
    band.beforePrint = [&print](PrintContext &ctx) {
        for (int p = 0; p < 3; ++p) {
            const QString sfx = QString::fromLatin1(kSuffix[p]);
            auto set = [&](const QString &name, const QString &text) { ctx.band.element(name + sfx).text = text; };
            for (int i = 1; i <= 8; ++i) {
                set(QStringLiteral("QRValor%1").arg(i), QString());
                set(QStringLiteral("QRData%1").arg(i), QString());
            }
            set(QStringLiteral("QRValDec1"), QString());
            set(QStringLiteral("QRValDec2"), QString());
            set(QStringLiteral("QREmpLocal"), QString());
            set(QStringLiteral("QRNome"), QString());
            set(QStringLiteral("QrExtenso1"), QString());
            const int rec = ctx.row.value(QStringLiteral("AVISO%1").arg(p + 1)).toInt();
            const auto it = print.receipts.constFind(rec);
            // Receipt number 0 marks an unused form. A number with no entry in receipts is treated
            // the same way, and the form stays blank.
            if (rec == 0 || it == print.receipts.constEnd())
                continue;
            const ChequeLine &l = *it;
            // Splits the amount and the issue date into single boxes: eight for the whole part,
            // two for the cents and eight for the date. The amount in words comes from the same
            // cents value, so figures and words agree.
            const ChequeBoxes b = chequeBoxes(l.cents, print.dataCheque);
            for (int i = 0; i < 8; ++i) {
                set(QStringLiteral("QRValor%1").arg(i + 1), b.integer[static_cast<std::size_t>(i)]);
                set(QStringLiteral("QRData%1").arg(i + 1), b.date[static_cast<std::size_t>(i)]);
            }
            set(QStringLiteral("QRValDec1"), b.cents[0]);
            set(QStringLiteral("QRValDec2"), b.cents[1]);
            set(QStringLiteral("QREmpLocal"), print.local);
            set(QStringLiteral("QRNome"), l.payee);
            set(QStringLiteral("QrExtenso1"), ExtensoRout(l.cents));
        }
        return true;
    };
    return rep.layout();
}

ChequePrintReport::ChequePrintReport(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("TSALFPR062CHQ"));
}

void ChequePrintReport::preview(const ChequePrint &print, double leftMargin, double topMargin, QWidget *parent) const
{
    // One message per entry, all before the preview opens; they do not stop it.
    for (const QString &m : print.missing)
        Messages::error(m);
    report::preview(chequePages(print, leftMargin, topMargin), parent);
}

} // namespace zz::payments
