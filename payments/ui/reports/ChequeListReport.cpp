/*
 * Reads a bank and a selection of cheque receipts, then lays them out as an A4 list with a grand
 * total. readChequeList() fills a ChequeListPrint that owns the row source, and chequeListPages()
 * turns it into finished pages, which preview() shows. The total is a value shared by two bands:
 * the detail band adds to it after each row and the summary band formats it at the end.
 */
#include "payments/ui/reports/ChequeListReport.h"

#include "data/Database.h"
#include "payments/store/PayListStore.h"
#include "payments/store/PaymentsWindowsStore.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"

namespace zz::payments {

using namespace report;

namespace {
const Font kTitle{QStringLiteral("Arial"), 12, true};
const Font kText{QStringLiteral("Arial"), 9};
const Font kBold{QStringLiteral("Arial"), 9, true};
const Font kFooter{QStringLiteral("Arial"), 7};
} // namespace

// Fills the selection, the bank and the rows; companyName and footerText stay empty, so the caller
// sets them before the layout if they are to be printed.
ChequeListPrint readChequeList(Database &db, const ChequeSelection &sel, int banco)
{
    ChequeListPrint p;
    p.selection = sel;
    p.banco = banco;
    QSqlQuery b = queryBankBox(db, banco);
    // When the query finds no bank the three fields stay empty, and the header prints their
    // captions with nothing after them.
    if (b.next()) {
        p.bancoNome = b.value(0).toString();
        p.bancoAgencia = b.value(1).toString();
        p.bancoNib = b.value(2).toString();
    }
    p.rows = readChequeReceipts(db, sel, true);
    return p;
}

PageModel chequeListPages(const ChequeListPrint &print, const QDateTime &printedAt)
{
    Report rep(QStringLiteral("Relação de Pagamentos em Cheque"));
    rep.printedAt = printedAt;
    rep.page.paper = PaperSize::A4;
    rep.page.orientation = Orientation::Portrait;
    // The report borrows the row source that print owns. That is enough because layout() runs
    // before this function returns.
    rep.setSource(print.rows.get());
    // Usable width between the side margins. Right-hand items are placed from w, so they follow a
    // margin change while the left-hand columns stay put.
    const double w = rep.page.size().width() - rep.page.left - rep.page.right;
    const ChequeSelection &s = print.selection;

    Band &ph = rep.band(BandType::PageHeader, 36);
    ph.label(QStringLiteral("Relação de Pagamentos por Cheque"), QRectF(0, 0, w, 7), kTitle).aligned(Align::Center);
    ph.box(QRectF(0, 8, w, 8));
    ph.label(QStringLiteral("Banco : ") + print.bancoNome, QRectF(2, 9.5, 70, 4.5), kText);
    ph.label(QStringLiteral("Dependência : ") + print.bancoAgencia, QRectF(72, 9.5, 55, 4.5), kText);
    // Starts at 127 and is w - 129 wide, so it ends at w - 2, the same 2 mm inset from the box as
    // the bank name has on the left.
    ph.label(QStringLiteral("Conta a Débito : ") + print.bancoNib, QRectF(127, 9.5, w - 129, 4.5), kText);
    ph.label(QStringLiteral("Mês : ") + Format::monthName(s.month), QRectF(0, 18, 50, 4.5), kText);
    ph.label(QStringLiteral("Data de Processamento : %1 a %2").arg(Format::date(s.data1), Format::date(s.data2)),
             QRectF(55, 18, w - 55, 4.5), kText);
    ph.label(QStringLiteral("Estabelecimentos : %1 a %2").arg(s.estabel1).arg(s.estabel2), QRectF(0, 23, 90, 4.5),
             kText);
    ph.label(QStringLiteral("Funcionários : %1 a %2").arg(s.func1).arg(s.func2), QRectF(95, 23, w - 95, 4.5), kText);
    ph.pageNumber(QStringLiteral("Página : %1"), QRectF(w - 40, 29, 40, 4.5), kText).aligned(Align::Right);

    // These positions are repeated in the detail band below and must be changed together. The date
    // column ends at 132 + 25 = 157 and the amount starts at w - 30, so the two stay apart as long
    // as w is at least 187.
    Band &ch = rep.band(BandType::ColumnHeader, 7);
    ch.label(QStringLiteral("Estabel/Func."), QRectF(0, 0, 25, 5), kBold);
    ch.label(QStringLiteral("Nome do Funcionário"), QRectF(27, 0, 75, 5), kBold);
    ch.label(QStringLiteral("Nº do Cheque"), QRectF(104, 0, 25, 5), kBold).aligned(Align::Right);
    ch.label(QStringLiteral("Data do Cheque"), QRectF(132, 0, 25, 5), kBold);
    ch.label(QStringLiteral("Valor do Cheque"), QRectF(w - 30, 0, 30, 5), kBold).aligned(Align::Right);
    ch.line({0, 6}, {w, 6});

    // Held by shared pointer because both lambdas capture by value: copies of the pointer still
    // reach the same number, where copies of a double would leave the summary at 0.
    auto total = std::make_shared<double>(0);
    Band &det = rep.band(BandType::Detail, 5);
    det.field(QStringLiteral("ESTNRO"), QRectF(0, 0, 8, 5), kText, FieldFormat::Integer).aligned(Align::Right);
    det.field(QStringLiteral("FUNCNRO"), QRectF(9, 0, 14, 5), kText, FieldFormat::Integer).aligned(Align::Right);
    det.field(QStringLiteral("FUNCNOME"), QRectF(27, 0, 75, 5), kText, FieldFormat::Text);
    det.field(QStringLiteral("CHEQUENRO"), QRectF(104, 0, 25, 5), kText, FieldFormat::Integer).aligned(Align::Right);
    det.field(QStringLiteral("DATACHEQUE"), QRectF(132, 0, 25, 5), kText, FieldFormat::Date);
    det.field(QStringLiteral("VALLIQUIDO"), QRectF(w - 30, 0, 30, 5), kText, FieldFormat::Money).aligned(Align::Right);
    // A null name is taken as an employee that does not exist. The message appears during the
    // layout, once per such row and before the preview opens; the row itself is still let through,
    // with its amount.
    det.beforePrint = [](PrintContext &c) {
        if (c.row.value(QStringLiteral("FUNCNOME")).isNull())
            Messages::error(QStringLiteral("Funcionário Inexistente : ") + c.row.text(QStringLiteral("FUNCNRO")));
        return true;
    };
    // Added after printing, so the sum follows the rows that were put on the page.
    det.afterPrint = [total](PrintContext &c) { *total += c.row.number(QStringLiteral("VALLIQUIDO")); };

    Band &sum = rep.band(BandType::Summary, 8);
    sum.line({w - 60, 1}, {w, 1});
    sum.label(QStringLiteral("Total de Cheques Emitidos : "), QRectF(w - 110, 2, 75, 5), kBold).aligned(Align::Right);
    // Computed when the band prints. A plain label would fix its text here, before the first row,
    // and show a zero total.
    sum.computed([total](const PrintContext &) { return Format::money(*total); }, QRectF(w - 35, 2, 35, 5), kBold)
        .aligned(Align::Right)
        .named(QStringLiteral("Total"));

    Band &pf = rep.band(BandType::PageFooter, 12);
    pf.line({0, 1}, {w, 1});
    pf.label(QStringLiteral("Empresa : ") + print.companyName, QRectF(0, 2, w * 0.6, 4.5), kFooter);
    pf.computed([](const PrintContext &c) { return QStringLiteral("Data : ") + Format::dateTime(c.report.printedAt); },
                QRectF(w * 0.6, 2, w * 0.4, 4.5), kFooter)
        .aligned(Align::Right);
    pf.label(print.footerText, QRectF(0, 7, w, 4.5), kFooter);
    return rep.layout();
}

ChequeListReport::ChequeListReport(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("TSALFPR062")); }

void ChequeListReport::preview(const ChequeListPrint &print, QWidget *parent) const
{
    report::preview(chequeListPages(print), parent);
}

} // namespace zz::payments
