/*
 * Prints the accounting postings of one user, period and establishment, each cost centre on its
 * own page with its lines and a footer of totals. layout() loads the transaction kinds, the
 * centres and the lines, goes once through the lines to build totals by CCUSTO, and then describes
 * the bands. Their callbacks run during rep.layout() and look up what was prepared. ruleOf alone
 * decides where an amount prints and what it counts towards; the totals and the printed cells both
 * call it, which keeps them in agreement.
 */
#include "reports/ui/reports/AccountingPostingReport.h"

#include "data/Database.h"
#include "platform/Amount.h"
#include "platform/Format.h"
#include "platform/Months.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "reports/core/CostCentreDistributionRules.h"
#include "reports/store/ReportRowsStore.h"

#include <QHash>

#include <memory>

namespace zz::reports {

using namespace report;

namespace {

const Font kTitle{QStringLiteral("Arial"), 14, true};
const Font kHead{QStringLiteral("Arial"), 9, true};
const Font kBody{QStringLiteral("Arial"), 8};
constexpr double kWidth = 190.0; // A4 portrait inside 10 mm margins

// Columns of a line.
constexpr double xTrs = 0, xDes = 12, xAbon = 70, xDesc = 95, xOut = 120, xIncid = 146, xPerc = 175;
// Incidence runs from 146 to 175 and the rate from 175 to 190, which uses up kWidth; widening
// either means narrowing another column.
constexpr double wIncid = 29, wPerc = 15;
// Leaves 1 mm or more between amounts: the column at 95 ends at 119 and the next starts at 120.
constexpr double wMoney = 24;

// The type and calculation of the transaction itself. A line carries its own TIPO, which ruleOf
// takes separately.
struct TransInfo
{
    QString tipo;
    int calculo = 0;
};

// Where a line's amount prints.
enum class Cell { Earnings, Deductions, OtherDeductions };

// The defaults describe a plain deduction. inEarningsTotal matters only when the cell is Earnings.
struct LineRule
{
    Cell cell = Cell::Deductions;
    bool inEarningsTotal = true;
    bool socialSecurity = false;
};

// The order of the tests matters: a transaction of type D with calculation 23 goes to the other
// deductions even if the line's own TIPO is "A". After that "A" means earnings and anything else a
// deduction. A number missing from the hash is judged by the line alone.
LineRule ruleOf(const QHash<int, TransInfo> &trans, int trsnro, const QString &tipo, double perc)
{
    LineRule r;
    const auto t = trans.constFind(trsnro);
    const bool found = t != trans.constEnd();
    if (found && t->tipo == QLatin1String("D") && t->calculo == 23)
        r.cell = Cell::OtherDeductions;
    else if (tipo == QLatin1String("A")) {
        r.cell = Cell::Earnings;
        // An IRS adjustment prints but is no earning.
        r.inEarningsTotal = !(found && t->calculo == 24);
    }
    // Independent of the cell chosen above. Number 991 counts even at rate 0, while 990 counts
    // only with a rate above 0.
    r.socialSecurity = (trsnro >= 991 && trsnro <= 995) || perc > 0;
    return r;
}

QString money(double v) { return Format::money(v); }

// A sum of incidence x rate products in 10^-8 euro-percent, exact.
__extension__ typedef __int128 Wide;

// The charges to cents, half away from zero, as an amount.
Money::Amount centsOfCharges(Wide sum)
{
    // An incidence of 1000.00 is 10000000 and a rate of 23.75 is 237500; their product divided by
    // this constant is 23750 cents, or 237.50.
    constexpr Wide kPerCent = 100000000; // 10^-8 euro-percent in a cent
    Wide cents = sum / kPerCent;
    // Division truncates towards zero and the rest keeps the sign of the sum, hence the absolute
    // value below. 150000000 gives 1 with half a cent left and becomes 2; -150000000 becomes -2.
    const Wide rest = sum % kPerCent;
    if (2 * (rest < 0 ? -rest : rest) >= kPerCent)
        cents += sum < 0 ? -1 : 1;
    // Narrowed only after the division, when the value is back to the size of an ordinary amount.
    return static_cast<Money::Amount>(cents) * Money::kCent;
}

} // namespace

PageModel AccountingPostingReport::layout(Database &company, const AccountingMapContext &c)
{
    QHash<int, TransInfo> trans;
    {
        QSqlQuery q = queryTransactionKinds(company);
        // If a transaction number is repeated, the last row read wins.
        while (q.next())
            trans.insert(q.value(0).toInt(), TransInfo{q.value(1).toString(), q.value(2).toInt()});
    }
    // The same key goes to both queries, so the centres and their lines come from the same user,
    // period and establishment.
    const QVariantList key{c.user, c.year, c.month, c.establishment};
    auto centres = std::make_shared<SqlRowSource>(queryDistributionCentres(company, key));
    auto lines = std::make_shared<SqlRowSource>(queryDistributionLines(company, key));

    // Each cost centre's totals, by the rules its lines print by. The employer's charges are
    // summed exact (incidence x rate, both in ten-thousandths) and rounded to cents once.
    auto totals = std::make_shared<QHash<QString, CentreTotals>>();
    // Kept apart from CentreTotals, whose employerCharges receives only the rounded result.
    QHash<QString, Wide> charges;
    for (int i = 0; i < lines->rowCount(); ++i) {
        const Row row(lines.get(), i);
        const QString centre = row.text(QStringLiteral("CCUSTO"));
        // Creates the entry at a centre's first line. The reference holds for the rest of the pass
        // because nothing else is inserted into this hash meanwhile.
        CentreTotals &t = (*totals)[centre];
        const Money::Amount valor = Money::amountOf(row.number(QStringLiteral("VALOR")));
        const double perc = row.number(QStringLiteral("PERC"));
        const LineRule r =
            ruleOf(trans, row.value(QStringLiteral("TRSNRO")).toInt(), row.text(QStringLiteral("TIPO")), perc);
        if (r.cell == Cell::OtherDeductions)
            t.otherDeductions += valor;
        else if (r.cell == Cell::Earnings) {
            // A line left out of the total here still prints in the earnings column.
            if (r.inEarningsTotal)
                t.earnings += valor;
        } else
            t.deductions += valor;
        // Comes on top of the cell totals: a social security line in the deductions adds its
        // amount there and to employeeSocialSecurity.
        if (r.socialSecurity) {
            const Money::Amount incidence = Money::amountOf(row.number(QStringLiteral("CAIXAINCID")));
            t.incidence += incidence;
            // A line numbered 991 to 995 without a rate adds to the incidence but brings no
            // employer's charge.
            if (perc > 0)
                charges[centre] += Wide(incidence) * Money::amountOf(perc);
            t.employeeSocialSecurity += valor;
        }
    }
    // Rounding once per centre keeps small parts: two lines of 0.4 cent make 0.8 and round to 1
    // cent, where rounding each would give 0. A centre with no charges gets 0.
    for (auto it = totals->begin(); it != totals->end(); ++it)
        it->employerCharges = centsOfCharges(charges.value(it.key()));

    Report rep(QStringLiteral("Mapa de Integração c/ Contabilidade"));
    rep.setSource(centres.get());

    Band &head = rep.band(BandType::PageHeader, 18);
    head.label(QStringLiteral("Mapa de Integração c/ Contabilidade"), QRectF(0, 0, kWidth, 8), kTitle)
        .aligned(Align::Center);
    head.label(QStringLiteral("Período : ") + Format::monthOfYear(c.month, c.year.toInt()), QRectF(0, 10, 100, 5),
               kHead);
    head.line({0, 16}, {kWidth, 16});

    Group &group = rep.addGroup(QStringLiteral("CCUSTO"));
    group.breakBefore = Group::Break::Page;
    Band &gh = group.header(16);
    gh.label(QStringLiteral("Centro de Custo : "), QRectF(0, 1, 30, 5), kHead);
    gh.field(QStringLiteral("CCUSTO"), QRectF(30, 1, 25, 5), kHead, FieldFormat::Text);
    gh.field(QStringLiteral("CCUSTODESIGN"), QRectF(56, 1, 100, 5), kHead, FieldFormat::Text);
    gh.label(QStringLiteral("Transação"), QRectF(xTrs, 9, 50, 5), kHead);
    gh.label(QStringLiteral("Abonos"), QRectF(xAbon, 9, wMoney, 5), kHead).aligned(Align::Right);
    gh.label(QStringLiteral("Descontos"), QRectF(xDesc, 9, wMoney, 5), kHead).aligned(Align::Right);
    gh.label(QStringLiteral("Out.Deduções"), QRectF(xOut, 9, wMoney, 5), kHead).aligned(Align::Right);
    gh.label(QStringLiteral("Incid.Caixa Previd."), QRectF(xIncid, 9, wIncid, 5), kHead).aligned(Align::Right);
    gh.label(QStringLiteral("% Cxa"), QRectF(xPerc, 9, wPerc, 5), kHead).aligned(Align::Right);
    gh.line({0, 15}, {kWidth, 15});

    // The centre row prints nothing by itself; its content is in the group header, the lines below
    // and the footer.
    rep.band(BandType::Detail, 0);

    // Links the lines to the current centre by CCUSTO, the same field the totals are keyed by.
    SubDetail &sd = rep.addSubDetail(lines.get(), 4.5, {{QStringLiteral("CCUSTO"), QStringLiteral("CCUSTO")}});
    Band &ln = sd.band();
    ln.field(QStringLiteral("TRSNRO"), QRectF(xTrs, 0, 10, 4.5), kBody, FieldFormat::Integer).aligned(Align::Right);
    ln.field(QStringLiteral("TRSDES"), QRectF(xDes, 0, xAbon - xDes - 1, 4.5), kBody, FieldFormat::Text);
    // Makes the callback for one amount column. All three columns see every line, but only the one
    // ruleOf names prints the amount; the others return an empty text.
    auto cell = [trans](Cell which) {
        return [trans, which](const PrintContext &ctx) {
            const double perc = ctx.row.number(QStringLiteral("PERC"));
            const LineRule r = ruleOf(trans, ctx.row.value(QStringLiteral("TRSNRO")).toInt(),
                                      ctx.row.text(QStringLiteral("TIPO")), perc);
            return r.cell == which ? money(ctx.row.number(QStringLiteral("VALOR"))) : QString();
        };
    };
    ln.computed(cell(Cell::Earnings), QRectF(xAbon, 0, wMoney, 4.5), kBody).aligned(Align::Right);
    ln.computed(cell(Cell::Deductions), QRectF(xDesc, 0, wMoney, 4.5), kBody).aligned(Align::Right);
    ln.computed(cell(Cell::OtherDeductions), QRectF(xOut, 0, wMoney, 4.5), kBody).aligned(Align::Right);
    // Shared by the incidence and rate columns, so both are filled or both stay blank on a line.
    auto socialSecurity = [trans](const PrintContext &ctx) {
        return ruleOf(trans, ctx.row.value(QStringLiteral("TRSNRO")).toInt(), ctx.row.text(QStringLiteral("TIPO")),
                      ctx.row.number(QStringLiteral("PERC")))
            .socialSecurity;
    };
    ln.computed(
          [socialSecurity](const PrintContext &ctx) {
              return socialSecurity(ctx) ? money(ctx.row.number(QStringLiteral("CAIXAINCID"))) : QString();
          },
          QRectF(xIncid, 0, wIncid, 4.5), kBody)
        .aligned(Align::Right);
    ln.computed(
          [socialSecurity](const PrintContext &ctx) {
              return socialSecurity(ctx) ? Format::number(ctx.row.number(QStringLiteral("PERC")), 2) : QString();
          },
          QRectF(xPerc, 0, wPerc, 4.5), kBody)
        .aligned(Align::Right);

    Band &gf = group.footer(52);
    // Turns a getter into a footer callback that looks up the current row's centre. A centre
    // without lines has no entry and gets a default CentreTotals. The getters must capture
    // nothing, since pick is a plain function pointer.
    auto total = [totals](Money::Amount (*pick)(const CentreTotals &)) {
        return [totals, pick](const PrintContext &ctx) {
            return money(Money::toDouble(pick(totals->value(ctx.row.text(QStringLiteral("CCUSTO"))))));
        };
    };
    gf.line({0, 1}, {kWidth, 1});
    gf.computed(
        [](const PrintContext &ctx) {
            // The row coded kTotais is treated as a centre like the others, with totals from its
            // own lines; only the caption differs.
            return ctx.row.text(QStringLiteral("CCUSTO")) == kTotais ? QStringLiteral("Totais da Empresa")
                                                                     : QStringLiteral("Totais do CCusto");
        },
        QRectF(0, 3, 60, 5), kHead);
    struct Line
    {
        const char *caption;
        Money::Amount (*pick)(const CentreTotals &);
    };
    const Line left[] = {
        {"Abonos : ", [](const CentreTotals &t) { return t.earnings; }},
        {"Descontos : ", [](const CentreTotals &t) { return t.deductions; }},
        {"Outras Deduções : ", [](const CentreTotals &t) { return t.otherDeductions; }},
        {"Líquido : ", [](const CentreTotals &t) { return t.net(); }},
    };
    const Line right[] = {
        {"Valor Incidência : ", [](const CentreTotals &t) { return t.incidence; }},
        {"Descontos Funcionários : ", [](const CentreTotals &t) { return t.employeeSocialSecurity; }},
        {"Encargos Empresa : ", [](const CentreTotals &t) { return t.employerCharges; }},
        {"Total a Pagar : ", [](const CentreTotals &t) { return t.toPay(); }},
    };
    gf.label(QStringLiteral("Caixa de Previdência :"), QRectF(100, 3, 60, 5), kHead);
    // Pairs the two arrays row by row, so both need four entries. The rows start at 10, 16, 22 and
    // 28, and the last one, marked with "=", holds the results net() and toPay().
    for (int i = 0; i < 4; ++i) {
        const double y = 10 + i * 6;
        if (i == 3)
            gf.label(QStringLiteral(" = "), QRectF(0, y, 6, 5), kBody);
        gf.label(QString::fromUtf8(left[i].caption), QRectF(6, y, 34, 5), kBody).aligned(Align::Right);
        gf.computed(total(left[i].pick), QRectF(40, y, 30, 5), kBody).aligned(Align::Right);
        gf.label(QString::fromUtf8(right[i].caption), QRectF(100, y, 50, 5), kBody).aligned(Align::Right);
        gf.computed(total(right[i].pick), QRectF(150, y, 30, 5), kBody).aligned(Align::Right);
    }

    rep.band(BandType::PageFooter, 12);
    addPageFooter(rep, kWidth, c.footerText, c.companyName, 0, 10.0);
    // The sources live as long as the layout runs.
    PageModel pages = rep.layout();
    return pages;
}

void AccountingPostingReport::preview(Database &company, const AccountingMapContext &context, QWidget *parent)
{
    report::preview(layout(company, context), parent);
}

} // namespace zz::reports
