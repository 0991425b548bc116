/*
 * Lays out one user's FUNCCALC rows as a banded report: a line of money columns per employee,
 * further lines for hours, and a closing summary. The main rows are read first, then the employee
 * types, then the bands are described, and rep.layout() comes last. The report is handed plain
 * pointers to its row sources, so the shared pointers that own them must outlive that call, also
 * those made only for the detail option. The summary's amounts come from the caller's context,
 * while its hours per transaction are queried here.
 */
#include "reports/ui/reports/TransactionFamilyReport.h"

#include "data/Database.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "reports/store/ReportRowsStore.h"

#include <QHash>
#include <QSqlQuery>

#include <array>
#include <memory>

namespace zz::reports {

using namespace report;

namespace {

const Font kTitle{QStringLiteral("Arial"), 12, true};
const Font kHead{QStringLiteral("Arial"), 7, true};
const Font kBody{QStringLiteral("Arial"), 7};
constexpr double kWidth = 190.0;
// Nine columns of 14.4 starting at 60 end at 189.6, just inside kWidth. A wider wValue or a tenth
// column would run past the rule lines unless xValues moves left.
constexpr double xTf = 0, xNum = 6, xNome = 18, xValues = 60, wValue = 14.4;
constexpr double kLine = 4.0;

// The detail's money columns, in the order of the column header.
const std::array<const char *, 9> kDetailColumns{"VALOR_VB", "VALOR_FI", "VALOR_FJ", "VALOR_EX", "VALOR_SA",
                                                 "VALOR_SF", "VALOR_SN", "VALOR_CP", "VALOR_OU"};
// Matched by position with kDetailColumns: index 3 is VALOR_EX there and Extras here. Reorder both
// arrays together, and the kCol constants with them.
const std::array<const char *, 9> kColumnTitles{"Venc.Base",   "Faltas Inj.", "Faltas Just.", "Extras", "Subs.Alim.",
                                                "Subs.Férias", "Subs.Natal",  "Complem.",     "Outros"};
// Where the hours of FI, FJ and EX go: under their value columns.
constexpr int kColFI = 1, kColFJ = 2, kColEX = 3;

// Column 3 starts at 60 + 3 * 14.4 = 103.2. The y argument picks the text line in the band: 0 for
// amounts, kLine for the hours below them.
QRectF valueRect(int column, double y = 0) { return QRectF(xValues + column * wValue, y, wValue, kLine); }

// Tests for non-zero, so negative hours count too. The detail band and the first sub-detail's
// footer both use it, which keeps them in step.
bool hasHours(const Row &row)
{
    return row.number(QStringLiteral("HORAS_FI")) != 0 || row.number(QStringLiteral("HORAS_FJ")) != 0
           || row.number(QStringLiteral("HORAS_EX")) != 0;
}

// The summary's block of one family's transactions: designation and hours, by number.
std::vector<std::pair<QString, double>> transactionHours(Database &db, const QString &user, const char *family)
{
    std::vector<std::pair<QString, double>> out;
    // Columns 1 and 2 are read by position, so the query must keep designation and hours there.
    // The full list is returned; the summary cuts it to ten.
    QSqlQuery q = queryFamilyTransactionHours(db, user, QString::fromLatin1(family));
    while (q.next())
        out.emplace_back(q.value(1).toString(), q.value(2).toDouble());
    return out;
}

} // namespace

PageModel TransactionFamilyReport::layout(Database &db, const FamilyReportContext &c)
{
    auto rows =
        std::make_shared<SqlRowSource>(db.queryNamed(familyListSql(false), {{QStringLiteral("WUtil"), c.user}}));

    // The remuneration type of each employee; one that is gone is named while the report is built.
    QHash<QPair<int, int>, QString> tipoFunc;
    {
        // Keyed on ESTABEL and CODIGO together, so equal numbers in two establishments stay apart.
        QSqlQuery q = queryAllEmployeeKinds(db);
        while (q.next())
            tipoFunc.insert({q.value(0).toInt(), q.value(1).toInt()}, q.value(2).toString());
    }
    for (int r = 0; r < rows->rowCount(); ++r) {
        const Row row(rows.get(), r);
        const QPair<int, int> key(row.value(QStringLiteral("ESTABEL")).toInt(),
                                  row.value(QStringLiteral("CODIGO")).toInt());
        // An unknown employee only gives a message: nothing here removes the row, and its TF cell
        // prints empty because QHash returns an empty QString for an absent key.
        if (!tipoFunc.contains(key))
            Messages::error(QStringLiteral("Funcionário Inexistente ... : ") + QString::number(key.second));
    }

    Report rep(QStringLiteral("Funcionarios (P/Familia de Transacção)"));
    rep.setSource(rows.get());

    Band &head = rep.band(BandType::PageHeader, 14);
    head.label(QStringLiteral("Funcionarios  por Familia de Transação"), QRectF(0, 0, 120, 7), kTitle);
    head.label(familyPeriodText(c.year, c.firstMonth, c.lastMonth), QRectF(kWidth - 60, 1, 60, 6), kHead)
        .aligned(Align::Right);
    head.line({0, 12}, {kWidth, 12});

    Band &cols = rep.band(BandType::ColumnHeader, 6);
    cols.label(QStringLiteral("TF"), QRectF(xTf, 0, 6, 5), kHead);
    cols.label(QStringLiteral("Nº"), QRectF(xNum, 0, 10, 5), kHead).aligned(Align::Right);
    cols.label(QStringLiteral("Nome Funcionário"), QRectF(xNome, 0, 40, 5), kHead);
    for (int i = 0; i < 9; ++i)
        cols.label(QString::fromUtf8(kColumnTitles[i]), valueRect(i), kHead).aligned(Align::Right);
    cols.line({0, 5.5}, {kWidth, 5.5});

    Band &det = rep.band(BandType::Detail, kLine);
    det.computed(
        [tipoFunc](const PrintContext &ctx) {
            return tipoFunc.value(
                {ctx.row.value(QStringLiteral("ESTABEL")).toInt(), ctx.row.value(QStringLiteral("CODIGO")).toInt()});
        },
        QRectF(xTf, 0, 6, kLine), kBody);
    det.field(QStringLiteral("CODIGO"), QRectF(xNum, 0, 10, kLine), kBody, FieldFormat::Integer).aligned(Align::Right);
    det.field(QStringLiteral("NOME"), QRectF(xNome + 1, 0, 41, kLine), kBody, FieldFormat::Text);
    for (int i = 0; i < 9; ++i)
        det.field(QString::fromLatin1(kDetailColumns[i]), valueRect(i), kBody, FieldFormat::Money)
            .aligned(Align::Right);
    // Sits on the band's second line, outside the height of 4 given at creation. beforePrint finds
    // it by its name to show it and enlarge the band, so the names must match.
    det.label(QStringLiteral("hrs : "), QRectF(xNome + 1, kLine, 20, kLine), kBody).named(QStringLiteral("Hrs"));
    const std::array<std::pair<int, const char *>, 3> hourColumns{
        {{kColFI, "HORAS_FI"}, {kColFJ, "HORAS_FJ"}, {kColEX, "HORAS_EX"}}};
    for (const auto &[col, field] : hourColumns)
        det.field(QString::fromLatin1(field), valueRect(col, kLine), kBody, FieldFormat::Plain)
            .aligned(Align::Right)
            .named(QString::fromLatin1(field));
    det.label(QStringLiteral("Nº de Horas Totais por Transação"), QRectF(xNome + 1, 2 * kLine, 60, kLine), kHead)
        .named(QStringLiteral("Linha3"));
    const bool detail = c.detail;
    // Sets visibility and height both ways for a row, so nothing carries over from an earlier one.
    // A row without hours takes 4; with hours it takes 8, or 12 when the detail title is printed
    // too.
    det.beforePrint = [detail](PrintContext &ctx) {
        const bool hours = hasHours(ctx.row);
        for (const char *n : {"Hrs", "HORAS_FI", "HORAS_FJ", "HORAS_EX"})
            ctx.band.element(QString::fromLatin1(n)).visible = hours;
        ctx.band.element(QStringLiteral("Linha3")).visible = hours && detail;
        ctx.band.height = !hours ? kLine : detail ? 3 * kLine : 2 * kLine;
        return true;
    };

    std::shared_ptr<SqlRowSource> movim;
    std::shared_ptr<SqlRowSource> others;
    if (c.detail) {
        movim = std::make_shared<SqlRowSource>(queryFamilyMovements(db, c.user));
        // Each pair joins a field of the main rows to one of the movement rows; the employee
        // number is CODIGO in the first and FUNCNRO in the second.
        SubDetail &sub1 = rep.addSubDetail(movim.get(), kLine,
                                           {{QStringLiteral("ESTABEL"), QStringLiteral("ESTABEL")},
                                            {QStringLiteral("CODIGO"), QStringLiteral("FUNCNRO")}});
        Band &b1 = sub1.band();
        b1.field(QStringLiteral("DESIGNACAO"), QRectF(xNome + 4, 0, 38, kLine), kBody, FieldFormat::Text);
        const std::array<std::pair<int, const char *>, 3> byFamily{{{kColFI, "FI"}, {kColFJ, "FJ"}, {kColEX, "EX"}}};
        for (const auto &[col, fam] : byFamily) {
            const QString family = QString::fromLatin1(fam);
            // Of the three cells at most one gets text, the one whose family equals AGRUPATRANS:
            // an FJ movement fills the Faltas Just. column and leaves the other two blank.
            b1.computed(
                  [family](const PrintContext &ctx) {
                      return ctx.row.text(QStringLiteral("AGRUPATRANS")) == family
                                 ? Format::plain(ctx.row.number(QStringLiteral("HORAS")))
                                 : QString();
                  },
                  valueRect(col), kBody)
                .aligned(Align::Right);
        }
        Band &f1 = sub1.footer(2);
        f1.line({xNome, 1}, {kWidth, 1});
        // Looks at the employee's row through masterRow, not at a movement, and drops the line
        // when that employee has no hours.
        f1.beforePrint = [](PrintContext &ctx) { return hasHours(ctx.masterRow); };

        QStringList withColumn;
        // Collects the families that already have a money column, for queryOtherFamilies to tell
        // them from the rest.
        for (const FamilyInfo &f : families())
            if (f.column)
                withColumn << QString::fromUtf8(f.name);
        others = std::make_shared<SqlRowSource>(queryOtherFamilies(db, c.user, withColumn));
        SubDetail &sub2 = rep.addSubDetail(others.get(), kLine,
                                           {{QStringLiteral("ESTABEL"), QStringLiteral("ESTABEL")},
                                            {QStringLiteral("CODIGO"), QStringLiteral("CODIGO")}});
        Band &h2 = sub2.header(kLine);
        h2.label(QStringLiteral("Familia"), QRectF(xNome + 4, 0, 40, kLine), kHead);
        h2.label(QStringLiteral("Valor"), valueRect(3), kHead).aligned(Align::Right);
        Band &b2 = sub2.band();
        b2.field(QStringLiteral("FAMILIA"), QRectF(xNome + 4, 0, 60, kLine), kBody, FieldFormat::Text);
        b2.field(QStringLiteral("VALOR"), valueRect(3), kBody, FieldFormat::Money).aligned(Align::Right);
        b2.beforePrint = [](PrintContext &ctx) { return !ctx.row.text(QStringLiteral("FAMILIA")).isEmpty(); };
        Band &f2 = sub2.footer(2);
        f2.line({xNome, 1}, {kWidth, 1});
    }

    // Summary: the run's totals, its hours and the hours of each FI, FJ and EX transaction.
    const FamilyTotals &t = c.totals;
    Band &sum = rep.band(BandType::Summary, 10);
    // From here y is the top of the next summary line. The steps below put the first amount at 14,
    // the grand total at 75 and the transaction heading at 83.
    double y = 2;
    sum.line({0, y}, {kWidth, y});
    y += 2;
    sum.label(QStringLiteral("Totais : "), QRectF(0, y, 30, kLine), kHead);
    y += kLine + 1;
    sum.label(QStringLiteral("Família de Transação"), QRectF(0, y, 50, kLine), kHead);
    sum.label(QStringLiteral("Valor "), QRectF(50, y, 30, kLine), kHead).aligned(Align::Right);
    sum.label(QStringLiteral("Horas"), QRectF(110, y, 60, kLine), kHead);
    y += kLine + 1;
    const std::array<std::pair<const char *, Family>, 15> totalRows{
        {{"Vencimento Base : ", Family::VB},
         {"Faltas injustificadas : ", Family::FI},
         {"Faltas justificadas : ", Family::FJ},
         {"Extras : ", Family::EX},
         {"Subsídio de alimentação : ", Family::SA},
         {"Subsídio de férias : ", Family::SF},
         {"Subsídio de Natal : ", Family::SN},
         {"Complementos : ", Family::CP},
         {"Outros : ", Family::OU},
         {"Prémios : ", Family::PR},
         {"Férias não gozadas : ", Family::FG},
         {"Horas noturnas : ", Family::HN},
         {"Comissões : ", Family::CM},
         {"Retroativos : ", Family::RT},
         {"Isenção de horário de trabalho : ", Family::IH}}};
    const double top = y;
    for (const auto &[caption, fam] : totalRows) {
        sum.label(QString::fromUtf8(caption), QRectF(0, y, 50, kLine), kBody);
        sum.label(Format::money(t.value(fam)), QRectF(50, y, 30, kLine), kBody).aligned(Align::Right);
        y += kLine;
    }
    sum.line({50, y + 0.5}, {80, y + 0.5});
    y += 1;
    sum.label(QStringLiteral("Total Geral : "), QRectF(0, y, 50, kLine), kHead);
    sum.label(Format::money(t.general()), QRectF(50, y, 30, kLine), kHead).aligned(Align::Right);
    y += kLine + 4;

    const std::array<std::pair<const char *, double>, 3> hourRows{
        {{"Faltas injustificadas : ", t.hoursFI}, {"Faltas justificadas : ", t.hoursFJ}, {"Extras : ", t.hoursEX}}};
    double hy = top;
    for (const auto &[caption, hours] : hourRows) {
        sum.label(QString::fromUtf8(caption), QRectF(110, hy, 50, kLine), kBody);
        sum.label(Format::money(hours), QRectF(160, hy, 30, kLine), kBody).aligned(Align::Right);
        hy += kLine;
    }

    sum.label(QStringLiteral("Totais por Transacção"), QRectF(0, y, 60, kLine), kHead);
    y += kLine + 1;
    // Each block shows its family's first ten transactions by number.
    const std::array<std::tuple<const char *, const char *, int>, 3> blocks{
        {{"FI", "Faltas Injustificadas", 0}, {"FJ", "Faltas Justificadas", 1}, {"EX", "Horas Extra", 2}}};
    // Blocks of 63.3 stand side by side, starting at 0, 63.3 and 126.7. The Hrs cell starts 18
    // before the block's end and is 14 wide, leaving a gap of 4.
    const double wBlock = kWidth / 3;
    for (const auto &[fam, caption, pos] : blocks) {
        const double x = pos * wBlock;
        sum.label(QString::fromUtf8(caption), QRectF(x, y, wBlock - 16, kLine), kHead);
        sum.label(QStringLiteral("Hrs"), QRectF(x + wBlock - 18, y, 14, kLine), kHead).aligned(Align::Right);
        const auto hours = transactionHours(db, c.user, fam);
        // With fewer than ten transactions the remaining lines stay blank, as the height below is
        // reserved for ten.
        for (int i = 0; i < 10 && i < static_cast<int>(hours.size()); ++i) {
            const double ry = y + kLine + 1 + i * kLine;
            sum.label(hours[i].first, QRectF(x, ry, wBlock - 18, kLine), kBody);
            sum.label(Format::plain(hours[i].second), QRectF(x + wBlock - 18, ry, 14, kLine), kBody)
                .aligned(Align::Right);
        }
    }
    // Replaces the provisional height of 10 now that the last position is known: 88 + 4 + 1 + 40 +
    // 2 = 135, whatever the data.
    sum.height = y + kLine + 1 + 10 * kLine + 2;

    rep.band(BandType::PageFooter, 12);
    addPageFooter(rep, kWidth, c.footerText, c.companyName);
    return rep.layout();
}

} // namespace zz::reports
