/*
 * Prints the user's income rows of one year in two forms: a letter for each employee, and a table
 * with a line per row and totals by kind of worker. Both layouts read the same query and place its
 * columns through small functions that run as each row prints; each returns a page model, which
 * preview then shows. Missing employees are noted during the layout, in the letters missing postal
 * codes too, and reported together after it. The table also keeps running sums in cents, which its
 * detail band fills and its summary band prints.
 */
#include "legalmaps/ui/reports/IncomeDeclarationReport.h"
#include "legalmaps/store/MapReportsStore.h"

#include "data/Database.h"
#include "data/Letterhead.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Money.h"
#include "platform/report/Fonts.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <array>
#include <memory>

namespace zz::legalmaps {

using namespace report;

namespace {

// The user's rows of the year with their employee and postal code; FOUND and POSTAL tell
// whether each was there.
std::unique_ptr<SqlRowSource> declarationRows(Database &company, const DeclarationContext &c)
{
    return std::make_unique<SqlRowSource>(queryDeclarationRows(company, c.user, c.year));
}

// Only a null column counts as missing; an empty text still counts as there.
bool has(const PrintContext &ctx, const char *field) { return !ctx.row.value(QString::fromLatin1(field)).isNull(); }

QString amount(const PrintContext &ctx, const char *field)
{
    return Format::money(ctx.row.number(QString::fromLatin1(field)));
}

// Messages of a layout, each once, shown together when the layout is done.
struct Problems
{
    // Kept in order of first appearance. Two rows of a missing employee 12 leave one line, not
    // two.
    QStringList texts;
    void add(const QString &t)
    {
        if (!texts.contains(t))
            texts << t;
    }
    void show() const
    {
        if (!texts.isEmpty())
            Messages::error(texts.join(QLatin1Char('\n')));
    }
};

const Font kLetterhead{QStringLiteral("Arial"), 10};
// Tops of the letterhead lines within the detail band. The size of this array decides how many
// lines a letter has: further parameter lines are not printed, and missing ones leave their place
// empty.
constexpr std::array<double, 8> kLetterheadTops{1.3, 6.3, 10.6, 14.8, 19.1, 23.3, 27.5, 31.8};

} // namespace

// ---------------------------------------------------------------- the letters

PageModel IncomeDeclarationReport::layout(Database &company, const DeclarationContext &c)
{
    const auto rows = declarationRows(company, c);

    // Stays empty when the company has no locality, so the letter then carries no date either.
    // Otherwise it reads like "Lisboa, " followed by the letter's date.
    QString dateLine;
    const QVariant locality = companyLocality(company, c.companyNumber);
    if (locality.isValid())
        dateLine = locality.toString() + QStringLiteral(", ") + Format::date(c.letterDate);

    // The letterhead as the year's parameters style it from the design line; without a
    // row for the year, or when not wanted, its space stays blank.
    std::vector<LetterheadLine> letterhead;
    if (c.letterhead) {
        for (const LetterheadParams &p : readLetterheadParams(company, c.year)) {
            LetterheadLine l;
            // Font and colour go in before the styling, so whatever the parameters leave untouched
            // keeps Arial 10 in black.
            l.font = kLetterhead;
            l.colour = Qt::black;
            styleLetterheadLine(l, p);
            letterhead.push_back(l);
        }
    }

    Report rep(QStringLiteral("Declaração de Rendimentos"));
    rep.page.top = rep.page.bottom = 5;
    // On A4 these margins leave 210 - 2 * 10 = 190 mm, the width the positions below are worked
    // out for; the address block, for instance, ends at 105.8 + 84 = 189.8.
    rep.page.left = rep.page.right = 10;
    // The report gets a plain pointer while the local variable stays the owner, so rows has to
    // live until rep.layout() has returned.
    rep.setSource(rows.get());
    // Shared, because the band's callback keeps its own reference while this function shows the
    // collected texts at the end.
    auto problems = std::make_shared<Problems>();

    // Two bands of this height need 438.2 mm, more than an A4 page, so each row's letter gets a
    // page of its own.
    Band &det = rep.band(BandType::Detail, 219.1);
    for (size_t i = 0; i < kLetterheadTops.size(); ++i) {
        LetterheadLine l;
        l.font = kLetterhead;
        // Parameter lines and positions are matched by index. Beyond the last parameter line the
        // default one is used, so the elements QRLogoDes1 to QRLogoDes8 exist in every letter.
        if (i < letterhead.size())
            l = letterhead[i];
        // At least 4.5 mm, and more when a larger font or text wrapped at 84.7 mm needs it. The
        // measuring width has to stay equal to the width of the label below.
        const double h = std::max(4.5, textHeight(l.font, l.text, 84.7, true));
        det.label(l.text, QRectF(4.2, kLetterheadTops[i], 84.7, h), l.font)
            .coloured(l.colour)
            .wrapped()
            .named(QStringLiteral("QRLogoDes%1").arg(i + 1));
    }
    const Font small{QStringLiteral("Arial"), 8};
    const Font smallBold{QStringLiteral("Arial"), 8, true};
    const Font body{QStringLiteral("Arial"), 10};
    const Font bodyBold{QStringLiteral("Arial"), 10, true};
    auto computed = [&det](TextFunction f, const QRectF &r, const Font &font) -> Element & {
        return det.computed(std::move(f), r, font);
    };
    auto column = [](const char *field) {
        // The name is copied into the returned function, which runs later, when a row prints.
        const QString name = QString::fromLatin1(field);
        return [name](const PrintContext &ctx) { return ctx.row.text(name); };
    };
    det.label(QStringLiteral("Exmo(s) Sr(s)."), QRectF(105.8, 38.1, 84, 4), smallBold);
    computed(column("NOME"), QRectF(105.8, 44.5, 84, 4), smallBold).named(QStringLiteral("Nome"));
    computed(column("MORADA1"), QRectF(105.8, 49.5, 84, 4), small);
    computed(column("MORADA2"), QRectF(105.8, 54.2, 84, 4), small);
    computed(
        [](const PrintContext &ctx) {
            const QString code = ctx.row.text(QStringLiteral("CODPOSTAL"));
            // The locality is added only when the postal code was found; otherwise the code stands
            // alone, without a trailing space.
            return has(ctx, "POSTAL") ? code + QLatin1Char(' ') + ctx.row.text(QStringLiteral("LOCALIDADE")) : code;
        },
        QRectF(105.8, 59.3, 84, 4), small)
        .named(QStringLiteral("CodPostal"));
    det.label(dateLine, QRectF(4.2, 76.2, 120, 5), bodyBold).named(QStringLiteral("DataCarta"));
    det.label(QStringLiteral("DECLARAÇÃO"), QRectF(0, 105.8, 190, 6),
              Font{QStringLiteral("Arial Narrow"), 11, false, true, true})
        .aligned(Align::Center);
    det.label(QStringLiteral("Em cumprimento do disposto na Alínea b) do nº 1 do Artigo 119 do código do I.R.S., "
                             "declaramos que"),
              QRectF(23.3, 116.4, 166, 5), body);
    // The sentence runs on from each caption's end.
    double x = 12.7;
    auto piece = [&](const QString &t, const Font &f, double y) {
        // Each piece gets its measured width plus 1 mm, and x moves on by the same amount. From
        // 12.7, a text 60 mm wide takes a 61 mm box and the next piece starts at 73.7. The font
        // passed must be the one printed, or the pieces drift apart or overlap.
        det.label(t, QRectF(x, y, textWidth(f, t) + 1, 5), f);
        x += textWidth(f, t) + 1;
    };
    piece(QStringLiteral("as remunerações atribuidas durante o ano de :"), body, 122.8);
    piece(c.year, bodyBold, 122.8);
    piece(QStringLiteral("ao Sr(a). "), body, 122.8);
    // The name is not known until the row prints, so it cannot be measured here. It takes the rest
    // of the line up to 190 and therefore has to come last on it.
    computed(column("NOME"), QRectF(x, 122.8, 190 - x, 5), bodyBold);
    x = 12.7;
    piece(QStringLiteral("contribuinte Nº : "), body, 129.1);
    computed(column("CONTRIB"), QRectF(x, 129.1, 24, 5), bodyBold);
    // The number's width is unknown as well, so it has a fixed 24 mm box and x moves 1 mm past it.
    // The amount below does the same with 26 and 27.
    x += 25;
    piece(QStringLiteral("foram de Eur. : "), body, 129.1);
    computed([](const PrintContext &ctx) { return amount(ctx, "IRSINCID"); }, QRectF(x, 129.1, 26, 5), bodyBold)
        .aligned(Align::Right)
        .named(QStringLiteral("Incidencia"));
    x += 27;
    piece(QStringLiteral("sujeitas a I.R.S. e tendo  efectuado os"), body, 129.1);
    det.label(QStringLiteral("seguintes descontos :"), QRectF(12.7, 135.5, 80, 5), body);

    det.box(QRectF(55.6, 169.3, 78.6, 29.9));
    const Font caption{QStringLiteral("Arial"), 7};
    const char *captions[] = {
        "TAXA SOCIAL ÚNICA : ", "SINDICATO : ", "I.R.S. : ", "Sobretaxa Extraordinária I.R.S. : "};
    // Paired with the captions by index, so both arrays must keep the same order and the loop its
    // count of four.
    const char *fields[] = {"CAIXAVAL", "SINDICATOVAL", "IRSVAL", "IRS_EXTRA"};
    for (int i = 0; i < 4; ++i) {
        // Spreads the four rows evenly from 178.1 to 190.8, a step of 12.7 / 3, or about 4.23 mm:
        // 178.1, 182.33, 186.57 and 190.8. The last ends at 194.6, inside the frame, whose lower
        // edge is at 199.2.
        const double y = 178.1 + i * (190.8 - 178.1) / 3;
        det.box(QRectF(58.5, y, 37, 3.8)).filled(QColor(192, 192, 192)).penWidth = 0;
        det.label(QString::fromUtf8(captions[i]), QRectF(58.5, y, 37, 3.8), caption).aligned(Align::Right);
        // Copies the pointer to the literal, which lives as long as the program; the function may
        // therefore keep it after the array is gone.
        const char *f = fields[i];
        computed([f](const PrintContext &ctx) { return amount(ctx, f); }, QRectF(96.6, y, 34, 3.8), small)
            .aligned(Align::Right)
            .named(QString::fromLatin1(f));
    }
    det.beforePrint = [problems](PrintContext &ctx) {
        const QString number = ctx.row.text(QStringLiteral("FUNCNRO"));
        // A missing employee is reported and answered with false before the postal code is looked
        // at, so such a row gives one message, not two.
        if (!has(ctx, "FOUND")) {
            problems->add(QStringLiteral("Funcionário Eliminado ") + number);
            return false;
        }
        // A missing postal code is only reported: the row still gets true, and its letter shows
        // the bare code.
        if (!has(ctx, "POSTAL"))
            problems->add(QStringLiteral("Código Postal Inexistente no Funcionário ") + number);
        return true;
    };

    const double width = 190;
    Band &foot = rep.band(BandType::PageFooter, 10);
    const Font footFont{QStringLiteral("Arial"), 7};
    foot.line({0, 1}, {width, 1});
    foot.label(c.footerText, QRectF(0, 2, width * 0.6, 4), footFont).named(QStringLiteral("Rodape"));
    foot.computed([](const PrintContext &ctx) { return Format::dateTime(ctx.report.printedAt); },
                  QRectF(width - 40, 2, 40, 4), footFont)
        .aligned(Align::Right);
    foot.label(QStringLiteral("Empresa : "), QRectF(0, 6, 16, 4), footFont);
    foot.label(c.companyName, QRectF(16, 6, width * 0.6, 4), footFont).named(QStringLiteral("Empresa"));

    PageModel model = rep.layout();
    // The texts are collected while the layout runs the callbacks, so the list is complete only
    // now.
    problems->show();
    return model;
}

void IncomeDeclarationReport::preview(Database &company, const DeclarationContext &context, QWidget *parent)
{
    report::preview(layout(company, context), parent);
}

// ---------------------------------------------------------------- the map

PageModel IncomeDeclarationSummary::layout(Database &company, const DeclarationContext &c)
{
    const auto rows = declarationRows(company, c);
    constexpr double width = 200; // A4 portrait inside 5 mm margins
    const Font head{QStringLiteral("Arial"), 7, true};
    const Font body{QStringLiteral("Arial"), 7};
    const QColor grey(128, 128, 128);

    struct Totals
    {
        // Whole cents, so that adding many rows brings no rounding drift: ten times 0.10 is
        // exactly 100 here, but not exactly 1.00 as a double.
        qint64 incidence = 0, irs = 0, surtax = 0, caixa = 0, sindicato = 0;
    };
    struct Sums
    {
        Totals employees, liberal, company;
    };
    auto sums = std::make_shared<Sums>();
    auto problems = std::make_shared<Problems>();

    Report rep(QStringLiteral("Mapa de Rendimentos por Funcionário"));
    rep.page.top = rep.page.bottom = 8;
    rep.page.left = rep.page.right = 5;
    rep.setSource(rows.get());
    // Clears the sums at the start of a run, so a repeated one does not add to the earlier
    // figures. Assigning through the pointer keeps the one object that all the callbacks share.
    rep.beforeReport = [sums](Report &) { *sums = Sums(); };

    Band &ph = rep.band(BandType::PageHeader, 10);
    ph.label(QStringLiteral("Mapa de Rendimentos por Funcionário"), QRectF(0, 1, 140, 7),
             Font{QStringLiteral("Arial"), 12, true});
    ph.label(QStringLiteral("Ano : ") + c.year, QRectF(width - 40, 2, 40, 6), Font{QStringLiteral("Arial"), 10, true})
        .aligned(Align::Right);

    struct Column
    {
        double x, w;
        Align align;
    };
    // Left edge and width in mm, used by the headings, the rows and the totals alike, so a change
    // here moves all three together. The last column ends at 182 + 18 = 200, the full width; a
    // wider column has to take its space from another.
    const Column tf{0, 5, Align::Center}, est{6, 7, Align::Right}, func{14, 11, Align::Right},
        name{27, 50, Align::Left}, nif{78, 20, Align::Left}, incid{99, 21, Align::Right}, irs{121, 19, Align::Right},
        extra{141, 20, Align::Right}, caixa{162, 19, Align::Right}, sind{182, 18, Align::Right};

    Band &ch = rep.band(BandType::ColumnHeader, 11);
    ch.box(QRectF(0, 0.5, width, 10)).filled(QColor(192, 192, 192));
    ch.box(QRectF(tf.x, 0.5, tf.w, 10)).filled(grey);
    ch.label(QStringLiteral("TF"), QRectF(tf.x, 5.5, tf.w, 4), head).aligned(Align::Center).coloured(Qt::white);
    ch.label(QStringLiteral("Est."), QRectF(est.x, 1.5, est.w, 4), head).aligned(Align::Right);
    ch.label(QStringLiteral(".Nº"), QRectF(est.x, 5.5, est.w, 4), head).aligned(Align::Right);
    ch.label(QStringLiteral("Func.Nº"), QRectF(func.x, 5.5, func.w, 4), head).aligned(Align::Right);
    ch.label(QStringLiteral("Nome do Funcionário"), QRectF(name.x, 5.5, name.w, 4), head);
    ch.label(QStringLiteral("Contrib.Nº"), QRectF(nif.x, 5.5, nif.w, 4), head);
    ch.label(QStringLiteral("Incidência"), QRectF(incid.x, 5.5, incid.w, 4), head).aligned(Align::Right);
    ch.label(QStringLiteral("I.R.S."), QRectF(irs.x, 5.5, irs.w, 4), head).aligned(Align::Right);
    // One heading across the last three columns, from 141 to the right edge, 59 mm wide.
    ch.label(QStringLiteral("*** Descontos Legais ***"), QRectF(extra.x, 1.5, width - extra.x, 4), head)
        .aligned(Align::Center);
    ch.label(QStringLiteral("Sobretaxa Extra"), QRectF(extra.x, 5.5, extra.w, 4), head).aligned(Align::Right);
    ch.label(QStringLiteral("Caixa Prev."), QRectF(caixa.x, 5.5, caixa.w, 4), head).aligned(Align::Right);
    ch.label(QStringLiteral("Sindicato"), QRectF(sind.x, 5.5, sind.w, 4), head).aligned(Align::Right);

    Band &det = rep.band(BandType::Detail, 4.2);
    auto cell = [&det, &body](TextFunction f, const Column &col) -> Element & {
        return det.computed(std::move(f), QRectF(col.x, 0, col.w, 4), body).aligned(col.align);
    };
    // Blanks the columns that come from the employee's record when that is missing. Establishment,
    // number and amounts are read without this test, so the line still shows whose row it is.
    auto ifFound = [](const char *field) {
        const QString n = QString::fromLatin1(field);
        return [n](const PrintContext &ctx) { return has(ctx, "FOUND") ? ctx.row.text(n) : QString(); };
    };
    auto money = [](const char *field) { return [field](const PrintContext &ctx) { return amount(ctx, field); }; };
    // The kind, white on its grey cell.
    det.box(QRectF(tf.x, 0, tf.w, 4.2)).filled(grey).penWidth = 0;
    cell(ifFound("TIPOFUNC"), tf).coloured(Qt::white).named(QStringLiteral("TF"));
    cell([](const PrintContext &ctx) { return ctx.row.text(QStringLiteral("ESTABEL")); }, est);
    cell([](const PrintContext &ctx) { return ctx.row.text(QStringLiteral("FUNCNRO")); }, func);
    cell(ifFound("NOME"), name);
    cell(ifFound("CONTRIB"), nif);
    cell(money("IRSINCID"), incid);
    cell(money("IRSVAL"), irs);
    cell([](const PrintContext &ctx) { return Format::plain(ctx.row.number(QStringLiteral("IRS_EXTRA"))); }, extra);
    cell(money("CAIXAVAL"), caixa).coloured(Qt::red);
    cell(money("SINDICATOVAL"), sind);
    // A row without its employee is printed but adds to no sum, so the printed lines can come to
    // more than the company total.
    det.afterPrint = [sums, problems](PrintContext &ctx) {
        if (!has(ctx, "FOUND")) {
            problems->add(QStringLiteral("Funcionário Eliminado ") + ctx.row.text(QStringLiteral("FUNCNRO")));
            return;
        }
        auto cents = [&ctx](const char *f) { return Money::toUnits(ctx.row.number(QString::fromLatin1(f))); };
        const QString k = ctx.row.text(QStringLiteral("TIPOFUNC"));
        // E, N and T count as employees and L as liberal, the latter with incidence and tax only.
        // An E row with 1000.00 and 150.00 adds 100000 and 15000 cents both here and to the
        // company. Any other kind reaches the company alone, whose total can thus exceed the two
        // groups together.
        if (k == QLatin1String("E") || k == QLatin1String("N") || k == QLatin1String("T")) {
            sums->employees.incidence += cents("IRSINCID");
            sums->employees.irs += cents("IRSVAL");
            sums->employees.surtax += cents("IRS_EXTRA");
            sums->employees.caixa += cents("CAIXAVAL");
            sums->employees.sindicato += cents("SINDICATOVAL");
        } else if (k == QLatin1String("L")) {
            sums->liberal.incidence += cents("IRSINCID");
            sums->liberal.irs += cents("IRSVAL");
        }
        sums->company.incidence += cents("IRSINCID");
        sums->company.irs += cents("IRSVAL");
    };

    Band &sum = rep.band(BandType::Summary, 20);
    // Takes a function and not a number, because the sums are still zero while the bands are being
    // built; it is called when the summary prints. Dividing by 100.0 turns cents back into an
    // amount, 115050 into 1150.50.
    auto total = [&sum, &head](const std::function<qint64()> &value, const Column &col, double y) -> Element & {
        return sum
            .computed([value](const PrintContext &) { return Format::money(static_cast<double>(value()) / 100.0); },
                      QRectF(col.x, y, col.w, 4), head)
            .aligned(col.align);
    };
    sum.line({0, 1}, {width, 1});
    sum.label(QStringLiteral("Trabalhadores por Conta de Outrem : "), QRectF(name.x, 2, 70, 4), head);
    total([sums] { return sums->employees.incidence; }, incid, 2);
    total([sums] { return sums->employees.irs; }, irs, 2);
    total([sums] { return sums->employees.surtax; }, extra, 2);
    total([sums] { return sums->employees.caixa; }, caixa, 2).coloured(Qt::red);
    total([sums] { return sums->employees.sindicato; }, sind, 2);
    sum.label(QStringLiteral("Profissão Livre : "), QRectF(name.x, 7, 70, 4), head);
    // Two totals only, since the detail band adds up nothing else for this group; the same holds
    // for the company line below.
    total([sums] { return sums->liberal.incidence; }, incid, 7);
    total([sums] { return sums->liberal.irs; }, irs, 7);
    sum.line({incid.x, 12}, {irs.x + irs.w, 12});
    sum.label(QStringLiteral("Total Empresa : "), QRectF(name.x, 13, 70, 4), head);
    total([sums] { return sums->company.incidence; }, incid, 13);
    total([sums] { return sums->company.irs; }, irs, 13);

    rep.band(BandType::PageFooter, 12);
    addPageFooter(rep, width, c.footerText, c.companyName);
    // This call does the adding as well as the printing: the detail rows fill the sums that the
    // summary band then reads.
    PageModel model = rep.layout();
    problems->show();
    return model;
}

void IncomeDeclarationSummary::preview(Database &company, const DeclarationContext &context, QWidget *parent)
{
    report::preview(layout(company, context), parent);
}

} // namespace zz::legalmaps
