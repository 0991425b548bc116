// Tabela do I.R.S. (TSALF013): the withholding tables and their 38 bracket rows.
#include "data/UnitDtTabelas.h"
#include "platform/Format.h"
#include "platform/Money.h"
#include "tables/core/IrsFile.h"
#include "tables/ui/IrsTablesImportWindow.h"
#include "tables/ui/Members.h"

#include <cmath>

namespace zz::tables {

using namespace zz::report;

namespace {

// Bounds "#########.####": no grouping, at most four decimals.
QString boundText(const QVariant &v)
{
    // A missing bound prints as an empty cell, which keeps it apart from a bound of 0.
    if (v.isNull())
        return QString();
    // Scaled, rounded and scaled back: 1234.56789 becomes 12345678.9, then 12345679, then
    // 1234.5679.
    return Format::plain(std::round(v.toDouble() * 10000.0) / 10000.0);
}

// Rates "#,##0.00;(#,##0.0)".
QString rateText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    const double d = v.toDouble();
    // A negative rate loses its sign and goes in parentheses with one decimal, so -2.5 is
    // formatted as 2.5. Zero and above take two decimals.
    return d < 0 ? QStringLiteral("(%1)").arg(Format::number(-d, 1)) : Format::number(d, 2);
}

// The order counts: the report and irsBrackets() both take index 0 and 1 as bounds and 2 to 7 as
// rates, and the caption, width and title arrays run parallel to this one.
const char *const kBracketFields[] = {"VALOR1", "VALOR2", "PERC0", "PERC1", "PERC2", "PERC3", "PERC4", "PERC5"};

// Lays out one band per table with the bracket captions at its foot, and under it a sub-detail
// that prints the bracket rows of the same code.
void irsReportBody(Report &rep, double width, const RowSource &brackets)
{
    const Font title{QStringLiteral("Arial"), 9, true};
    const Font body{QStringLiteral("Arial"), 8};
    Band &titles = rep.band(BandType::ColumnHeader, 7);
    titles.label(QStringLiteral("Código"), {0, 1, 15, 5}, title).aligned(Align::Right);
    titles.label(QStringLiteral("Designação"), {20, 1, 80, 5}, title);
    titles.label(QStringLiteral("Escalões"), {105, 1, 40, 5}, title);
    titles.line({0, 6.5}, {width, 6.5});

    // One band per table: its code, designation and the bracket captions.
    Band &table = rep.band(BandType::Detail, 12);
    table.field(QStringLiteral("CODIGO"), {0, 1, 15, 4.5}, title).aligned(Align::Right);
    table.field(QStringLiteral("DESIGNACAO"), {20, 1, 80, 4.5}, title);
    static const char *const captions[] = {"  Valor >", "Valor <=", "( 0 )", "( 1 )",
                                           "( 2 )",     "( 3 )",    "( 4 )", "( 5 )"};
    // The widths add up to 2 x 28 + 6 x 18 = 164, so the columns run from 10 to 174. A cell is 1
    // narrower than its column, which keeps right-aligned figures apart.
    const double widths[] = {28, 28, 18, 18, 18, 18, 18, 18};
    double x = 10;
    for (int i = 0; i < 8; ++i) {
        table.label(QString::fromLatin1(captions[i]), {x, 6.5, widths[i] - 1, 4.5}, body).aligned(Align::Right);
        x += widths[i];
    }

    // The pair of field names ties the rows to the band above: CODIGO of the table against CODIGO
    // of the bracket row.
    SubDetail &lines = rep.addSubDetail(&brackets, 4.5, {{QStringLiteral("CODIGO"), QStringLiteral("CODIGO")}});
    // Back to the same start as the captions, so the figures stand under them.
    x = 10;
    for (int i = 0; i < 8; ++i) {
        const QString field = QString::fromLatin1(kBracketFields[i]);
        const bool bound = i < 2;
        // The text is worked out when a row prints, after this loop has ended, so field and bound
        // are captured by value.
        lines.band()
            .computed(
                [field, bound](const PrintContext &ctx) {
                    const QVariant v = ctx.row.value(field);
                    return bound ? boundText(v) : rateText(v);
                },
                {x, 0, widths[i] - 1, 4.2}, body)
            .aligned(Align::Right);
        x += widths[i];
    }
    lines.footer(3);
}

std::shared_ptr<const DetailLayout> irsBrackets()
{
    auto layout = std::make_shared<DetailLayout>();
    layout->table = QStringLiteral("IRSDET");
    layout->header = QStringLiteral("IRSMAS");
    layout->headerName = QStringLiteral("A tabela de IRS %1");
    // With the eight columns below this gives 38 x 8 = 304 cells on the form.
    layout->rows = kIrsBracketRows;
    static const char *const titles[] = {"  Valor >", "Valor <=", "0", "1", "2", "3", "4", ">= 5"};
    // A typed number is kept by the import's rule: a bound past the money's range is no bound,
    // a rate goes from 0 to 100.
    for (int i = 0; i < 8; ++i) {
        DetailColumn column;
        column.field = QString::fromLatin1(kBracketFields[i]);
        column.title = QString::fromLatin1(titles[i]);
        if (i < 2)
            column.check = [](double &bound) { return irsBoundProblem(bound); };
        else
            column.check = [](double &rate) { return irsRateProblem(rate); };
        layout->columns.push_back(column);
    }
    return layout;
}

} // namespace

const RefTableMember &irsMember()
{
    // Built on the first call and kept for the program run, so the reference handed out stays
    // valid.
    static const RefTableMember m = [] {
        RefTableMember m;
        m.number = QStringLiteral("013");
        m.command = QStringLiteral("TAB013");
        m.caption = QStringLiteral("Tabela do I.R.S.");
        m.table = QStringLiteral("IRSMAS");
        m.dataset = &TDTTABELAS::IRSMAS;
        m.program = QStringLiteral("IRS");
        m.maxCode = 32767; // a smallint column
        m.colour = true;
        m.keyTitle = QStringLiteral("Código IRS");
        m.designationMessage = QStringLiteral("Designação Inválida ...");
        m.reportHeading = QStringLiteral("Tabelas do I.R.S.");
        m.detailReportBody = irsReportBody;
        m.detail = irsBrackets();
        // Codes 1 to 6 can be looked at but not edited; 7 is the first that
        // RefTableForm::fixedCode() lets through.
        m.fixedUpTo = kIrsFixedTables;
        m.fixedMessage = QStringLiteral("Tabela fixas de IRS. Não pode alterar");
        // After a write the form goes to the first row of the table instead of back to the code
        // just written.
        m.firstRowAfterWrite = true;
        m.importCaption = QStringLiteral("Importar Irs");
        m.importHint = QStringLiteral("Importar Tabela de IRS");
        // RefTableForm::openImportWindow() closes the dataset before this call and opens it again
        // afterwards.
        m.importWindow = [](QWidget *owner) { runIrsImportWindow(owner); };
        return m;
    }();
    return m;
}

} // namespace zz::tables
