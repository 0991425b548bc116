/*
 * Lays out the cash list and the transfer list with one function, the request's pay type choosing
 * the parts that differ. Each row of copies is a master row with a caption in VIA, and the pay
 * lines are printed beneath it as a linked sub-detail. The bands share a Carry: lines add to its
 * total, the page header and footer show it, and the end of a copy turns the carried sum into the
 * final one before it is cleared. That relies on the order header, lines, group footer, page
 * footer.
 */
#include "payments/ui/reports/PayListReport.h"

#include "data/Session.h"
#include "platform/Amount.h"
#include "platform/Format.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

#include <memory>

namespace zz::payments {

using namespace report;

namespace {
const Font kTitle{QStringLiteral("Arial"), 12, true};
const Font kText{QStringLiteral("Arial"), 9};
const Font kBold{QStringLiteral("Arial"), 9, true};
const Font kFooter{QStringLiteral("Arial"), 7};

// What the bands carry from page to page.
struct Carry
{
    int count = 0;
    Money::Amount total = 0;
    // True from the end of a copy until the foot of that page has been printed.
    bool endOfList = false;
};
} // namespace

PageModel payListPages(const PayListPrint &print, const QString &footerText, const QDateTime &printedAt)
{
    const bool transfer = print.request.type == PayType::Transfer;
    const QString title = transfer ? QStringLiteral("Relação de Transferências Bancárias")
                                   : QStringLiteral("Relação de Pagamentos em Dinheiro");
    Report rep(transfer ? QStringLiteral("Relação de Tranferências Bancárias") : title);
    rep.printedAt = printedAt;
    rep.page.paper = PaperSize::A4;
    rep.page.orientation = Orientation::Portrait;
    rep.setSource(print.copies.get());
    const double w = rep.page.size().width() - rep.page.left - rep.page.right;
    // Captured by value in every hook that needs it, so all of them work on one Carry.
    auto carry = std::make_shared<Carry>();

    // Room for the bank box, which the cash list lacks. It makes the header 52 high for transfers
    // and 36 for cash, matching the shift of y below.
    const double boxH = transfer ? 16 : 0;
    Band &ph = rep.band(BandType::PageHeader, 36 + boxH);
    ph.label(title + QStringLiteral(" : ") + print.estabNome, QRectF(0, 0, w, 7), kTitle);
    ph.computed(
          [](const PrintContext &c) {
              // The caption is read from the master row because the current row may be a pay line.
              // Without a valid master row it stays blank.
              return c.masterRow.isValid() ? c.masterRow.text(QStringLiteral("VIA")) : QString();
          },
          QRectF(0, 8, 60, 5), kBold)
        .named(QStringLiteral("Via"));
    ph.label(print.locality + QStringLiteral(", ") + Format::monthName(print.request.month) + QLatin1Char('/')
                 + print.request.year,
             QRectF(w - 100, 8, 100, 5), kText)
        .aligned(Align::Right);
    // Running top of the header rows. For transfers it goes 15, 31, 37, 44 and for cash 15, 21,
    // 28, so the last row ends at 49 of 52 or 33 of 36. A new row needs the same increase in the
    // band height.
    double y = 15;
    if (transfer) {
        ph.box(QRectF(0, y, w, boxH - 2));
        ph.label(QStringLiteral("Data Valor : ") + Format::date(print.dataValor), QRectF(2, y + 1, 80, 4.5), kText);
        ph.label(QStringLiteral("Banco : ") + print.bancoNome, QRectF(90, y + 1, w - 92, 4.5), kText);
        ph.label(QStringLiteral("Dependência : ") + print.bancoAgencia, QRectF(2, y + 7, 80, 4.5), kText);
        ph.label(QStringLiteral("Conta a Débito : ") + print.bancoNib, QRectF(90, y + 7, w - 92, 4.5), kText);
        y += boxH;
    }
    ph.pageNumber(QStringLiteral("Página : %1"), QRectF(w - 40, y, 40, 5), kText).aligned(Align::Right);
    y += 6;
    ph.label(QStringLiteral("Estabel/Func."), QRectF(0, y, 25, 5), kBold);
    ph.label(QStringLiteral("Funcionário"), QRectF(27, y, 80, 5), kBold);
    if (transfer)
        ph.label(QStringLiteral("Nº Ident. Bancário"), QRectF(108, y, 50, 5), kBold);
    ph.label(transfer ? QStringLiteral("Valor a Creditar") : QStringLiteral("Valor a Entregar"),
             QRectF(w - 32, y, 32, 5), kBold)
        .aligned(Align::Right);
    ph.line({0, y + 5.5}, {w, y + 5.5});
    y += 7;
    ph.label(QStringLiteral("Transporte ..."), QRectF(w - 90, y, 50, 5), kBold);
    // Evaluated as each page starts, so it shows what earlier pages of the same copy added up to,
    // and zero on the copy's first page.
    ph.computed([carry](const PrintContext &) { return Format::money(Money::toDouble(carry->total)); },
                QRectF(w - 40, y, 40, 5), kBold)
        .aligned(Align::Right)
        .named(QStringLiteral("Transporte"));
    // Every page starts as an unfinished one; only a group footer printed later can mark it as the
    // copy's last.
    ph.beforePrint = [carry](PrintContext &) {
        carry->endOfList = false;
        return true;
    };

    // Pairs of linked columns select the lines of the current master row. VIA is not among them,
    // so copies that differ only in caption print the same lines again.
    SubDetail &sd = rep.addSubDetail(print.lines.get(), 5,
                                     {{QStringLiteral("ANO"), QStringLiteral("ANO")},
                                      {QStringLiteral("MES"), QStringLiteral("MES")},
                                      {QStringLiteral("ESTABEL"), QStringLiteral("ESTABEL")},
                                      {QStringLiteral("TIPOPAG"), QStringLiteral("TIPOPAG")}});
    Band &det = sd.band();
    det.field(QStringLiteral("ESTABEL"), QRectF(0, 0, 8, 5), kText, FieldFormat::Integer).aligned(Align::Right);
    det.field(QStringLiteral("FUNCNRO"), QRectF(9, 0, 14, 5), kText, FieldFormat::Integer).aligned(Align::Right);
    det.field(QStringLiteral("FUNCNOME"), QRectF(27, 0, 80, 5), kText, FieldFormat::Text);
    if (transfer)
        det.field(QStringLiteral("NIB"), QRectF(108, 0, 50, 5), kText, FieldFormat::Text);
    det.field(QStringLiteral("VALOR"), QRectF(w - 32, 0, 32, 5), kText, FieldFormat::Money).aligned(Align::Right);
    det.afterPrint = [carry](PrintContext &c) {
        ++carry->count;
        // Each value is converted to Money::Amount before it is added, and the sum goes back to a
        // double only for formatting.
        carry->total += Money::amountOf(c.row.number(QStringLiteral("VALOR")));
    };

    // One copy per caption, each numbering its pages from 1; the copy's end is where
    // its totals go.
    Group &g = rep.addGroup(QStringLiteral("VIA"));
    g.restartPageNumbers = true;
    // A footer of zero height prints nothing; it is there for its hook, which runs after the
    // copy's last line and before the page footer chooses its caption.
    g.footer(0).afterPrint = [carry](PrintContext &) { carry->endOfList = true; };

    Band &pf = rep.band(BandType::PageFooter, 20);
    if (transfer) {
        pf.computed(
              [carry](const PrintContext &) { return QStringLiteral("Nº de Funcionários : %1").arg(carry->count); },
              QRectF(0, 1, 60, 5), kBold)
            .named(QStringLiteral("Contagem"));
    }
    pf.computed(
          [carry](const PrintContext &) {
              return carry->endOfList ? QStringLiteral("Totais ...") : QStringLiteral("A Transportar ...");
          },
          QRectF(w - 90, 1, 50, 5), kBold)
        .named(QStringLiteral("Rotulo"));
    // With lines of 100 and 200 on page one and 50 on page two, page one ends with 300 to carry,
    // page two opens with 300 and ends with a total of 350.
    pf.computed([carry](const PrintContext &) { return Format::money(Money::toDouble(carry->total)); },
                QRectF(w - 40, 1, 40, 5), kBold)
        .aligned(Align::Right)
        .named(QStringLiteral("Transportar"));
    pf.line({0, 7}, {w, 7});
    pf.label(QStringLiteral("Empresa : ") + print.companyName, QRectF(0, 8, w * 0.6, 4.5), kFooter);
    pf.computed([](const PrintContext &c) { return QStringLiteral("Data : ") + Format::dateTime(c.report.printedAt); },
                QRectF(w * 0.6, 8, w * 0.4, 4.5), kFooter)
        .aligned(Align::Right);
    pf.label(footerText, QRectF(0, 13, w, 4.5), kFooter);
    // Must run after printing, since the footer still shows the total. On a page within a copy
    // nothing is cleared and the sum moves on to the next header; after the last page the next
    // copy starts from zero.
    pf.afterPrint = [carry](PrintContext &) {
        if (carry->endOfList) {
            carry->total = 0;
            carry->endOfList = false;
        }
    };
    return rep.layout();
}

PayListReport::PayListReport(PayType type, QObject *parent) : QObject(parent), m_type(type)
{
    setObjectName(type == PayType::Transfer ? QStringLiteral("TSALFPR064") : QStringLiteral("TSALFPR063"));
}

// The list is chosen by print.request.type, not by m_type, which here only sets the object's name
// and answers type(). The footer text is read from the session at each layout, and payListPages()
// itself does not depend on the session.
PageModel PayListReport::layout(const PayListPrint &print) const { return payListPages(print, session().TextoRodape); }

void PayListReport::preview(const PayListPrint &print, QWidget *parent) const
{
    report::preview(layout(print), parent);
}

} // namespace zz::payments
