/*
 * Turns the stored rows of a user's map into a page model with a block per employee and a separate
 * part for selection totals. Employees and lines are copied from two native queries into in-memory
 * sources; while the lines are copied, their sums are gathered per establishment and employee, and
 * a further step finds the employees' cost centres. The bands then print from those sources and
 * hashes, tied together by the key from owner(). One rule decides the column of a line, and it is
 * applied both when summing and when printing, so the two places have to change together.
 */
#include "reports/ui/reports/CostCentreEarningsReport.h"

#include "data/BulkSql.h"
#include "data/Database.h"
#include "platform/Format.h"
#include "platform/Money.h"
#include "platform/Months.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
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
constexpr double xAbon = 100, xDesc = 130, xLiq = 160, wMoney = 28;

// Packs both numbers into one hash key, the establishment in the upper 32 bits: (2, 15) becomes 2
// * 2^32 + 15 = 8589934607. Going through quint32 keeps a negative employee number from spreading
// its sign bits over the other half.
quint64 owner(int estabel, int employee) { return (quint64(quint32(estabel)) << 32) | quint32(employee); }

// Sums are kept in whole cents, so that adding many lines gathers no binary fractions and the net
// agrees with the two totals beside it.
struct GroupTotals
{
    qint64 earnings = 0;
    qint64 deductions = 0;
};

QString money(qint64 cents) { return Format::money(static_cast<double>(cents) / 100.0); }

} // namespace

PageModel CostCentreEarningsReport::layout(Database &company, const CostCentreEarningsContext &c)
{
    const CostCentreEarningsSelection &s = c.selection;
    // The employee and centre limits of the selection are not part of the key; below they appear
    // just in the page header.
    const QVariantList key{c.user, s.year, s.month, s.establishment1, s.establishment2};
    // Master rows: ESTABEL, FUNCNRO, FUNCNOME; lines: ESTABEL, FUNCNRO, TRSNRO, TRSDES, ABONO,
    // DESCONTO. Read by position from here on.
    enum { kEstabel, kFuncNro, kFuncNome };
    // Positions 0 and 1 are ESTABEL and FUNCNRO in both sources, so kEstabel and kFuncNro serve
    // for either. Position 2 differs: kFuncNome on a master row, kTrsNro on a line.
    enum { kTrsNro = 2, kTrsDes, kAbono, kDesconto };
    auto masters = std::make_shared<VectorRowSource>(
        QStringList{QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO"), QStringLiteral("FUNCNOME")});
    {
        const std::unique_ptr<NativeQuery> rows = openCostCentreMapEmployees(company, key);
        NativeQuery &q = *rows;
        while (q.next())
            masters->addRow({q.intValue(0), q.intValue(1), q.isNull(2) ? QVariant() : QVariant(q.text(2))});
    }
    auto lines = std::make_shared<VectorRowSource>(QStringList{QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO"),
                                                               QStringLiteral("TRSNRO"), QStringLiteral("TRSDES"),
                                                               QStringLiteral("ABONO"), QStringLiteral("DESCONTO")});
    // Each group's sums by the rule its lines print by: an earning when ABONO is not 0,
    // otherwise a deduction.
    auto totals = std::make_shared<QHash<quint64, GroupTotals>>();
    {
        const std::unique_ptr<NativeQuery> rows = openCostCentreMapLines(company, key);
        NativeQuery &q = *rows;
        // Captions repeat from employee to employee: one copy of each.
        QHash<QByteArray, QString> captions;
        // The entry of the last key is reused while lines of one employee follow each other. A new
        // key may make the hash grow and move its entries, but t is taken afresh at that very
        // moment. The test on t is needed because owner(0, 0) equals the starting value of last.
        quint64 last = 0;
        GroupTotals *t = nullptr;
        while (q.next()) {
            const int estabel = q.intValue(0), employee = q.intValue(1);
            QVariant caption;
            if (!q.isNull(3)) {
                const QByteArrayView bytes = q.utf8(3);
                // The lookup borrows the query's bytes without copying; on a miss the insert
                // stores a copy of its own, since a stored key must not depend on the query's
                // buffer.
                auto it = captions.constFind(QByteArray::fromRawData(bytes.data(), bytes.size()));
                if (it == captions.cend())
                    it = captions.insert(bytes.toByteArray(), QString::fromUtf8(bytes));
                caption = *it;
            }
            const double abono = q.doubleValue(4), desconto = q.doubleValue(5);
            lines->addRow({estabel, employee, q.intValue(2), caption, q.isNull(4) ? QVariant() : QVariant(abono),
                           q.isNull(5) ? QVariant() : QVariant(desconto)});
            const quint64 k = owner(estabel, employee);
            if (!t || k != last) {
                t = &(*totals)[k];
                last = k;
            }
            // With ABONO 100 and 50 on two lines and DESCONTO 30 on a third, the entry ends with
            // earnings 15000 and deductions 3000. On a line with both amounts, DESCONTO is left
            // out of the sums.
            const qint64 a = Money::toUnits(abono);
            if (a != 0)
                t->earnings += a;
            else
                t->deductions += Money::toUnits(desconto);
        }
    }
    // Each employee's cost centre and its designation in the working year.
    auto centres = std::make_shared<QHash<quint64, QPair<QString, QString>>>();
    {
        // Codes are trimmed here and again for the employees, so padding does not stop a match.
        QHash<QString, QString> designation;
        QSqlQuery q = queryPostingCentres(company, s.year);
        while (q.next())
            designation.insert(q.value(0).toString().trimmed(), q.value(1).toString());
        QSqlQuery f = queryEmployeeCentres(company, s.establishment1, s.establishment2);
        f.setForwardOnly(true);
        while (f.next()) {
            const QString code = f.value(2).toString().trimmed();
            // An employee whose code has no designation for the year gets no entry, and his header
            // then shows neither code nor name.
            const auto d = designation.constFind(code);
            if (d != designation.cend())
                centres->insert(owner(f.value(0).toInt(), f.value(1).toInt()), {code, *d});
        }
    }

    Report rep(QStringLiteral("Mapa  Abonos e Descontos por C.Custo"));
    rep.setSource(masters.get());

    Band &head = rep.band(BandType::PageHeader, 30);
    head.label(QStringLiteral("Mapa  Abonos e Descontos por C.Custo"), QRectF(0, 0, kWidth, 8), kTitle)
        .aligned(Align::Center);
    head.label(QStringLiteral("Período : ") + Format::monthName(s.month) + QLatin1Char('/') + s.year,
               QRectF(0, 10, 100, 5), kHead);
    head.label(QStringLiteral("Do Estabel : ") + QString::number(s.establishment1), QRectF(0, 16, 60, 5), kBody);
    head.label(QStringLiteral("Ao Estabel : ") + QString::number(s.establishment2), QRectF(0, 21, 60, 5), kBody);
    head.label(QStringLiteral("Do Funcionário : ") + QString::number(s.employee1), QRectF(65, 16, 60, 5), kBody);
    head.label(QStringLiteral("Ao Funcionário : ") + QString::number(s.employee2), QRectF(65, 21, 60, 5), kBody);
    head.label(QStringLiteral("Do C.Custo : ") + s.centre1, QRectF(130, 16, 60, 5), kBody);
    head.label(QStringLiteral("Ao CCusto : ") + s.centre2, QRectF(130, 21, 60, 5), kBody);
    head.line({0, 28}, {kWidth, 28});

    // Each establishment's selection total starts a page.
    auto at = [](const Row &row, int field) {
        return row.isValid() ? row.source()->value(row.index(), field) : QVariant();
    };
    // The key is the establishment and a 0 or 1 flag: 1/0 for the employees of establishment 1,
    // 1/1 for its total, 2/0 for the employees of the next. A change of key breaks the page, so
    // the source has to deliver the rows of one part together.
    Group &part = rep.addGroup([at](const Row &row) {
        return QVariant(
            QStringLiteral("%1/%2").arg(at(row, kEstabel).toInt()).arg(at(row, kFuncNro).toInt() == kSelectionTotal));
    });
    part.breakBefore = Group::Break::Page;
    auto ownerOf = [at](const Row &row) { return owner(at(row, kEstabel).toInt(), at(row, kFuncNro).toInt()); };
    // Grouping on both numbers keeps the same FUNCNRO in two establishments apart.
    Group &employee = rep.addGroup([ownerOf](const Row &row) { return QVariant(ownerOf(row)); });
    Band &gh = employee.header(17);
    gh.label(QStringLiteral("Func. : "), QRectF(0, 1, 14, 5), kHead);
    gh.field(QStringLiteral("FUNCNRO"), QRectF(14, 1, 20, 5), kHead, FieldFormat::Integer);
    gh.field(QStringLiteral("FUNCNOME"), QRectF(35, 1, 90, 5), kHead, FieldFormat::Text);
    gh.label(QStringLiteral("C.Custo : "), QRectF(0, 6, 16, 5), kBody);
    auto centreOf = [centres, ownerOf](const PrintContext &ctx) { return centres->value(ownerOf(ctx.row)); };
    gh.computed([centreOf](const PrintContext &ctx) { return centreOf(ctx).first; }, QRectF(16, 6, 22, 5), kBody);
    gh.computed([centreOf](const PrintContext &ctx) { return centreOf(ctx).second; }, QRectF(39, 6, 90, 5), kBody);
    gh.label(QStringLiteral("Transação"), QRectF(0, 11, 60, 5), kHead);
    gh.label(QStringLiteral("Abonos"), QRectF(xAbon, 11, wMoney, 5), kHead).aligned(Align::Right);
    gh.label(QStringLiteral("Descontos"), QRectF(xDesc, 11, wMoney, 5), kHead).aligned(Align::Right);
    gh.label(QStringLiteral("Líquido"), QRectF(xLiq, 11, wMoney, 5), kHead).aligned(Align::Right);
    gh.line({0, 16.5}, {kWidth, 16.5});

    rep.band(BandType::Detail, 0);
    SubDetail &sd = rep.addSubDetail(lines.get(), 4.5,
                                     {{QStringLiteral("ESTABEL"), QStringLiteral("ESTABEL")},
                                      {QStringLiteral("FUNCNRO"), QStringLiteral("FUNCNRO")}});
    Band &ln = sd.band();
    ln.field(QStringLiteral("TRSNRO"), QRectF(0, 0, 12, 4.5), kBody, FieldFormat::Integer).aligned(Align::Right);
    ln.field(QStringLiteral("TRSDES"), QRectF(15, 0, xAbon - 16, 4.5), kBody, FieldFormat::Text);
    // The test is made on units, as in the sums: a null or zero ABONO leaves this cell blank and
    // the line goes to the next column, even when DESCONTO is 0 too.
    ln.computed(
          [at](const PrintContext &ctx) {
              const qint64 a = Money::toUnits(at(ctx.row, kAbono).toDouble());
              return a != 0 ? money(a) : QString();
          },
          QRectF(xAbon, 0, wMoney, 4.5), kBody)
        .aligned(Align::Right);
    ln.computed(
          [at](const PrintContext &ctx) {
              const qint64 a = Money::toUnits(at(ctx.row, kAbono).toDouble());
              return a == 0 ? money(Money::toUnits(at(ctx.row, kDesconto).toDouble())) : QString();
          },
          QRectF(xDesc, 0, wMoney, 4.5), kBody)
        .aligned(Align::Right);

    Band &gf = employee.footer(9);
    gf.line({xAbon, 1}, {kWidth, 1});
    gf.computed(
        [at](const PrintContext &ctx) {
            return at(ctx.row, kFuncNro).toInt() == kSelectionTotal ? QStringLiteral("Total Seleccionado")
                                                                    : QStringLiteral("Total Funcionário");
        },
        QRectF(15, 2, 60, 5), kHead);
    auto sum = [totals, ownerOf](const PrintContext &ctx) { return totals->value(ownerOf(ctx.row)); };
    gf.computed([sum](const PrintContext &ctx) { return money(sum(ctx).earnings); }, QRectF(xAbon, 2, wMoney, 5), kHead)
        .aligned(Align::Right);
    gf.computed([sum](const PrintContext &ctx) { return money(sum(ctx).deductions); }, QRectF(xDesc, 2, wMoney, 5),
                kHead)
        .aligned(Align::Right);
    gf.computed(
          [sum](const PrintContext &ctx) {
              // Continuing the figures above, 15000 - 3000 = 12000 cents prints as 120 in the net
              // column; more deductions than earnings give a negative net. An employee without
              // lines gets a default entry of zeros.
              const GroupTotals t = sum(ctx);
              return money(t.earnings - t.deductions);
          },
          QRectF(xLiq, 2, wMoney, 5), kHead)
        .aligned(Align::Right);

    addPageFooter(rep, kWidth, c.footerText, c.companyName);
    return rep.layout();
}

void CostCentreEarningsReport::preview(Database &company, const CostCentreEarningsContext &context, QWidget *parent)
{
    report::preview(layout(company, context), parent);
}

} // namespace zz::reports
