/*
 * Lays out two A4 documents from the rows stored for one user: the list of workers with the regime
 * totals after it, and a summary sheet with those totals and the amount to pay. Both layout
 * functions load the establishment's head data and a row source, describe the bands on a Report
 * and end with rep.layout(), which runs the callbacks set on them. The report gets the source by
 * pointer while the function owns it, so it has to live until that call returns. The list tells
 * its two kinds of row apart by KIND; the sheet reads the totals rows directly.
 */
#include "legalmaps/ui/reports/SocialSecurityMapReport.h"
#include "legalmaps/store/MapReportsStore.h"

#include "data/Database.h"
#include "platform/Amount.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Months.h"
#include "platform/report/PageFooter.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <cmath>
#include <memory>

namespace zz::legalmaps {

using namespace report;

namespace {

const Font kTitle{QStringLiteral("Arial"), 14, true};
const Font kHead{QStringLiteral("Arial"), 9, true};
const Font kBody{QStringLiteral("Arial"), 8};
const Font kColumnTitle{QStringLiteral("Arial"), 8, true};
constexpr double kWidth = 190.0; // A4 portrait inside 10 mm margins

// Head data of the establishment, all as text. establishment() assigns the values by position, so
// the order of these members has to match the order of the query's columns.
struct Establishment
{
    QString nome, nif, beneficiario, morada1, morada2, codpostal, telCodZona, telefone, actividade;
};

// Takes the first row found for the code. With no row, all the fields stay empty and the layouts
// print their labels without values.
Establishment establishment(Database &company, int codigo)
{
    Establishment e;
    QSqlQuery q = queryEstablishmentHead(company, codigo);
    if (q.next())
        e = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
             q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
             q.value(6).toString(), q.value(7).toString(), q.value(8).toString()};
    return e;
}

// The totals rows of the user in table order.
std::unique_ptr<SqlRowSource> totalsRows(Database &company, const QString &user)
{
    // The caller owns the source and has to keep it until the report that reads it has been laid
    // out.
    return std::make_unique<SqlRowSource>(querySocialSecurityTotals(company, user));
}

QString money(const QVariant &v) { return v.isNull() ? QString() : Format::money(std::fabs(v.toDouble())); }

} // namespace

// ---------------------------------------------------------------- the map

PageModel SocialSecurityMapReport::layout(Database &company, const MapReportContext &c)
{
    const Establishment est = establishment(company, c.establishment);

    // One source: the worker rows, then the regime totals (kind "W" then "T"), so that the
    // totals flow on to the next page like any line.
    VectorRowSource rows({QStringLiteral("KIND"), QStringLiteral("NUMCONT"), QStringLiteral("NUMBEN"),
                          QStringLiteral("ESTABEL"), QStringLiteral("FUNCNRO"), QStringLiteral("NOMEBEN"),
                          QStringLiteral("DIANASC"), QStringLiteral("MESNASC"), QStringLiteral("ANONASC"),
                          QStringLiteral("NATREM"), QStringLiteral("DIASTRAB"), QStringLiteral("SINDIA"),
                          QStringLiteral("VALREM"), QStringLiteral("SINREM"), QStringLiteral("TAXA"),
                          QStringLiteral("TOTCON"), QStringLiteral("SINCOM"), QStringLiteral("TOTREGS")});
    {
        QSqlQuery q = querySocialSecurityWorkerRows(company, c.user);
        while (q.next()) {
            // The kind and the 13 query columns fill the first 14 of the 18 columns, KIND to
            // SINREM, so the query has to return them in that order. The last four, TAXA to
            // TOTREGS, are read for totals rows only.
            QVariantList v{QStringLiteral("W")};
            for (int i = 0; i < 13; ++i)
                v << q.value(i);
            rows.addRow(v);
        }
    }
    {
        const auto t = totalsRows(company, c.user);
        for (int r = 0; r < t->rowCount(); ++r) {
            const Row row(t.get(), r);
            // The ten empty values stand for NUMBEN to SINDIA, which a total does not have. TOTREM
            // then falls into the VALREM column, so both kinds of row keep their amount in the
            // same place. The values are matched by position: a column added to the source needs
            // its value here and in the worker loop too.
            rows.addRow({QStringLiteral("T"), row["NUMCONT"], QVariant(), QVariant(), QVariant(), QVariant(),
                         QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), row["TOTREM"],
                         row["SINREM"], row["TAXA"], row["TOTCON"], row["SINCOM"], row["TOTREGS"]});
        }
    }

    Report rep(QStringLiteral("Mapa Segurança Social"));
    rep.setSource(&rows);

    Band &head = rep.band(BandType::PageHeader, 24);
    head.label(QStringLiteral("Segurança Social"), QRectF(0, 0, kWidth, 8), kTitle).aligned(Align::Center);
    head.label(Format::referenceMonth(c.month, c.year.toInt()), QRectF(0, 9, kWidth, 5), kHead).aligned(Align::Center);
    head.label(QStringLiteral("Nº Contrib. Seg.Social : ") + est.beneficiario, QRectF(0, 16, 95, 5), kHead);
    head.label(QStringLiteral("N.I.F. : ") + est.nif, QRectF(100, 16, 90, 5), kHead);

    struct Column
    {
        // UTF-8 bytes, turned into a QString with fromUtf8 below. Read as Latin-1, the "º" of
        // these titles would come out as two characters.
        const char *title;
        double x, w;
        Align align;
    };
    // Each column as wide as its title and its widest value, with room between them: the
    // employee numbers and the amounts are read apart from the columns beside them.
    const Column cols[] = {{"Nº Contrib.", 0, 18, Align::Left},
                           {"Nº Beneficiár", 19.5, 18, Align::Left},
                           {"Est.Nº", 38.5, 9.5, Align::Right},
                           {"Func. Nº", 49.5, 13, Align::Right},
                           {"Nome do Funcionário", 64.5, 52, Align::Left},
                           {"Data Nasc.", 118, 17, Align::Left},
                           {"Nat.Rem", 137, 12, Align::Left},
                           {"Dias", 149.5, 6.5, Align::Right},
                           {"S", 157.5, 2.5, Align::Left},
                           {"Valor Remun.", 160, 24, Align::Right},
                           {"S", 186, 4, Align::Left}};
    Band &colHead = rep.band(BandType::ColumnHeader, 7);
    for (const Column &col : cols)
        colHead.label(QString::fromUtf8(col.title), QRectF(col.x, 1, col.w, 4.5), kColumnTitle).aligned(col.align);
    colHead.line({0, 6}, {kWidth, 6});

    // The regime totals open with their own headings.
    Group &totals = rep.addGroup(QStringLiteral("KIND"));
    Band &sumHead = totals.header(12);
    // The group on KIND also opens for the first worker row. This test holds the heading back
    // there and lets it through for the totals, which come after all the workers and so form one
    // group.
    sumHead.beforePrint = [](PrintContext &ctx) { return ctx.row.text(QStringLiteral("KIND")) == QLatin1String("T"); };
    sumHead.line({0, 2}, {kWidth, 2});
    sumHead.label(QStringLiteral("Nº Contribuinte"), QRectF(0, 5, 30, 4.5), kHead);
    sumHead.label(QStringLiteral("Total Remunerações"), QRectF(35, 5, 32, 4.5), kHead).aligned(Align::Right);
    sumHead.label(QStringLiteral("S"), QRectF(69, 5, 4, 4.5), kHead);
    sumHead.label(QStringLiteral("Taxa %"), QRectF(78, 5, 20, 4.5), kHead).aligned(Align::Right);
    sumHead.label(QStringLiteral("Total Contribuições"), QRectF(102, 5, 32, 4.5), kHead).aligned(Align::Right);
    sumHead.label(QStringLiteral("S"), QRectF(136, 5, 4, 4.5), kHead);
    sumHead.label(QStringLiteral("Tot.Registos"), QRectF(148, 5, 25, 4.5), kHead).aligned(Align::Right);

    // The employee number of the line before: a line of the same employee prints ditto marks.
    auto last = std::make_shared<QVariant>();
    // An invalid value means that no worker has been printed yet, so the first line is never a
    // ditto. The pointer is captured by value: all the callbacks share the one QVariant, and it
    // stays alive as long as they do.
    auto isDitto = [last](const PrintContext &ctx) {
        return last->isValid() && ctx.row.value(QStringLiteral("FUNCNRO")) == *last;
    };
    auto worker = [](const PrintContext &ctx) { return ctx.row.text(QStringLiteral("KIND")) == QLatin1String("W"); };
    auto total = [](const PrintContext &ctx) { return ctx.row.text(QStringLiteral("KIND")) == QLatin1String("T"); };
    // Forgets the employee before the report starts, so that its first worker line prints in full.
    rep.beforeReport = [last](Report &) { *last = QVariant(); };

    Band &det = rep.band(BandType::Detail, 4.5);
    // Adds a computed cell as high as the detail line. It returns the element so that a caller can
    // go on setting it, as the name column does with wrapped().
    auto text = [&det](TextFunction f, double x, double w, Align a = Align::Left) -> Element & {
        return det.computed(std::move(f), QRectF(x, 0, w, 4.5), kBody).aligned(a);
    };
    // Makes a cell function for a field printed on worker lines only. The inner function runs
    // later, during rep.layout(), when the locals of this one are gone; that is why it captures
    // the name by value.
    auto plain = [worker](const char *field) {
        const QString name = QString::fromLatin1(field);
        return [worker, name](const PrintContext &ctx) { return worker(ctx) ? ctx.row.text(name) : QString(); };
    };
    // Like plain(), but on a further line of the same employee it gives the ditto text in place of
    // the field. The ditto text may be empty, which leaves the cell blank.
    auto once = [worker, isDitto](const char *field, QString ditto) {
        const QString name = QString::fromLatin1(field);
        return [worker, isDitto, name, ditto](const PrintContext &ctx) {
            if (!worker(ctx))
                return QString();
            return isDitto(ctx) ? ditto : ctx.row.text(name);
        };
    };
    // The slashes are printed on ditto lines as well, so the birth date keeps its shape there.
    auto slash = [worker](const PrintContext &ctx) { return worker(ctx) ? QStringLiteral("/") : QString(); };
    const QChar q('"');
    // The one cell that both kinds of row fill. The others give an empty text for the kind they do
    // not serve, which lets cells overlap: the worker's name starts at 64.5 and the total's sign
    // at 69, but no row prints both.
    text(
        [worker, total](const PrintContext &ctx) {
            return worker(ctx) || total(ctx) ? ctx.row.text(QStringLiteral("NUMCONT")) : QString();
        },
        0, 18);
    // No ditto test here: the beneficiary number is printed on each worker line, even where the
    // employee number is a ditto mark.
    text(plain("NUMBEN"), 19.5, 18);
    text(once("ESTABEL", QStringLiteral("  ") + q), 38.5, 9.5, Align::Right);
    text(once("FUNCNRO", QStringLiteral("   ") + q), 49.5, 13, Align::Right);
    // A long name goes on in a second line of its own column, never over the birth date.
    text(once("NOMEBEN", QString(9, QLatin1Char(' ')) + q + QString(9, QLatin1Char(' ')) + q), 64.5, 52).wrapped(true);
    // Five cells make up the one "Data Nasc." column: day at 118, slash at 122, month at 123.5,
    // slash at 127.5 and year from 129 to 136, just short of the next column at 137. On a ditto
    // line the day and the year show a mark and the month stays blank between the slashes.
    text(once("DIANASC", QString(q)), 118, 4);
    text(slash, 122, 1.5);
    text(once("MESNASC", QString()), 123.5, 4);
    text(slash, 127.5, 1.5);
    text(once("ANONASC", QStringLiteral(" ") + q + QStringLiteral(" ")), 129, 7);
    text(plain("NATREM"), 137, 12);
    text(
        [worker](const PrintContext &ctx) {
            return worker(ctx) ? Format::plain(ctx.row.number(QStringLiteral("DIASTRAB"))) : QString();
        },
        149.5, 6.5, Align::Right);
    text(plain("SINDIA"), 157.5, 2.5);
    text(
        [worker](const PrintContext &ctx) {
            return worker(ctx) ? money(ctx.row.value(QStringLiteral("VALREM"))) : QString();
        },
        160, 24, Align::Right);
    text(plain("SINREM"), 186, 4);
    // Regime totals: number, total with its sign, rate, contributions with their sign, rows;
    // each sign in its own column under "S", apart from the amount it signs.
    text(
        [total](const PrintContext &ctx) {
            // On a totals row VALREM holds the TOTREM stored there when the rows were loaded.
            return total(ctx) ? money(ctx.row.value(QStringLiteral("VALREM"))) : QString();
        },
        35, 32, Align::Right);
    text([total](const PrintContext &ctx) { return total(ctx) ? ctx.row.text(QStringLiteral("SINREM")) : QString(); },
         69, 4);
    text(
        [total](const PrintContext &ctx) {
            return total(ctx) ? Format::number(ctx.row.number(QStringLiteral("TAXA")), 2) : QString();
        },
        78, 20, Align::Right);
    text(
        [total](const PrintContext &ctx) {
            return total(ctx) ? money(ctx.row.value(QStringLiteral("TOTCON"))) : QString();
        },
        102, 32, Align::Right);
    text([total](const PrintContext &ctx) { return total(ctx) ? ctx.row.text(QStringLiteral("SINCOM")) : QString(); },
         136, 4);
    text([total](const PrintContext &ctx) { return total(ctx) ? ctx.row.text(QStringLiteral("TOTREGS")) : QString(); },
         148, 25, Align::Right);
    // The number is kept only after the line is printed; set any earlier, each line would match
    // itself and print as a ditto. For employees 7, 7 and 9 the first line is printed in full, the
    // second with marks and the third in full again. Totals rows leave the value alone.
    det.afterPrint = [last, worker](PrintContext &ctx) {
        if (worker(ctx))
            *last = ctx.row.value(QStringLiteral("FUNCNRO"));
    };

    rep.band(BandType::PageFooter, 12);
    addPageFooter(rep, kWidth, c.footerText, c.companyName);
    // The callbacks run in this call, while rows and the shared employee number still exist.
    return rep.layout();
}

void SocialSecurityMapReport::preview(Database &company, const MapReportContext &context, QWidget *parent)
{
    // The database is read during layout; the preview receives only the finished pages.
    report::preview(layout(company, context), parent);
}

// ---------------------------------------------------------------- the payment sheet

PageModel SocialSecurityMapSummary::layout(Database &company, const MapReportContext &c)
{
    const Establishment est = establishment(company, c.establishment);
    QString locality, phone, activity;
    // An invalid result means that the postal code was not found. Locality, phone and activity are
    // filled only when it is found; otherwise the operator gets the message and their lines show
    // the label, with the bare code on the locality line.
    const QVariant found = postalCodeName(company, est.codpostal);
    if (found.isValid()) {
        locality = found.toString();
        phone = est.telCodZona + est.telefone;
        activity = est.actividade;
    } else {
        Messages::error(QStringLiteral("Código Postal Inexistente c/ o nº : ") + est.codpostal);
    }

    const auto rows = totalsRows(company, c.user);
    // The sum is made before the bands are described, because the Summary band prints it as a
    // fixed label. Each contribution is converted to Money::Amount before it is added.
    Money::Amount toPay = 0;
    for (int r = 0; r < rows->rowCount(); ++r)
        toPay += Money::amountOf(Row(rows.get(), r).number(QStringLiteral("TOTCON")));

    Report rep(QStringLiteral("Totais das Remunerações declaradas"));
    // The same source that was just summed is now read by the report; rows keeps the ownership.
    rep.setSource(rows.get());

    Band &head = rep.band(BandType::PageHeader, 104);
    head.label(QStringLiteral("Folha Resumo de Totais das Remunerações declaradas em suporte Magnético"),
               QRectF(0, 0, kWidth, 7), Font{QStringLiteral("Arial"), 12, true})
        .aligned(Align::Center);
    head.label(Format::referenceMonth(c.month, c.year.toInt()), QRectF(0, 8, kWidth, 5), kHead).aligned(Align::Center);
    // The reception box, filled by hand at the office.
    head.box(QRectF(0, 16, kWidth, 34));
    head.label(QStringLiteral("CRSS de : "), QRectF(3, 18, 90, 5), kBody);
    head.label(QStringLiteral("Recebido no CRSS de : "), QRectF(3, 24, 90, 5), kBody);
    head.label(QStringLiteral("Nº de Diskettes : 1"), QRectF(3, 30, 50, 5), kBody);
    head.label(QStringLiteral("Nº de Bandas : 0"), QRectF(55, 30, 40, 5), kBody);
    head.label(QStringLiteral("Outros ... 0"), QRectF(100, 30, 40, 5), kBody);
    head.label(QStringLiteral("Em : ") + QStringLiteral("            /         /          "), QRectF(3, 37, 90, 5),
               kBody);
    head.label(QStringLiteral("Assinatura e Carimbo"), QRectF(120, 44, 68, 5), kBody).aligned(Align::Center);
    head.label(QStringLiteral("Identificação do Contribuinte : "), QRectF(0, 53, kWidth, 5), kHead);
    const double y = 59;
    // Eight lines, 5 mm apart from y = 59: the last starts at 59 + 7 * 5 = 94 and ends at 98.5,
    // inside the 104 mm of the head band. A ninth would end at 103.5 and still fit, a tenth would
    // not.
    const QStringList lines = {QStringLiteral("Nome da Empresa : ") + est.nome,
                               QStringLiteral("N.I.F. : ") + est.nif,
                               QStringLiteral("Nº Contrib. Seg.Social : ") + est.beneficiario,
                               QStringLiteral("Actividade : ") + activity,
                               QStringLiteral("Endereço : ") + est.morada1,
                               QStringLiteral("           ") + est.morada2,
                               QStringLiteral("           ") + est.codpostal + QLatin1Char(' ') + locality,
                               QStringLiteral("Telefone : ") + phone};
    for (int i = 0; i < lines.size(); ++i)
        head.label(lines.at(i), QRectF(3, y + i * 5, kWidth - 3, 4.5), kBody);

    // The positions and widths of these headings are repeated in the cells of the detail band, so
    // a column has to be moved in both places.
    Band &colHead = rep.band(BandType::ColumnHeader, 12);
    colHead.label(QStringLiteral("Totais P/ Taxa : "), QRectF(0, 0, kWidth, 5), kHead);
    colHead.label(QStringLiteral("Nº Contribuinte"), QRectF(0, 6, 30, 4.5), kHead);
    colHead.label(QStringLiteral("Total Remunerações"), QRectF(35, 6, 35, 4.5), kHead).aligned(Align::Right);
    colHead.label(QStringLiteral("Taxa %"), QRectF(80, 6, 20, 4.5), kHead).aligned(Align::Right);
    colHead.label(QStringLiteral("Total Contribuições"), QRectF(105, 6, 35, 4.5), kHead).aligned(Align::Right);
    colHead.label(QStringLiteral("Tot.Registos"), QRectF(150, 6, 25, 4.5), kHead).aligned(Align::Right);

    Band &det = rep.band(BandType::Detail, 4.5);
    det.field(QStringLiteral("NUMCONT"), QRectF(0, 0, 30, 4.5), kBody, FieldFormat::Text);
    // The amounts are computed through money() and not set as plain fields, so that a null prints
    // as blank.
    det.computed([](const PrintContext &ctx) { return money(ctx.row.value(QStringLiteral("TOTREM"))); },
                 QRectF(35, 0, 35, 4.5), kBody)
        .aligned(Align::Right);
    det.computed([](const PrintContext &ctx) { return Format::number(ctx.row.number(QStringLiteral("TAXA")), 2); },
                 QRectF(80, 0, 20, 4.5), kBody)
        .aligned(Align::Right);
    det.computed([](const PrintContext &ctx) { return money(ctx.row.value(QStringLiteral("TOTCON"))); },
                 QRectF(105, 0, 35, 4.5), kBody)
        .aligned(Align::Right);
    det.field(QStringLiteral("TOTREGS"), QRectF(150, 0, 25, 4.5), kBody, FieldFormat::Integer).aligned(Align::Right);

    Band &sum = rep.band(BandType::Summary, 10);
    sum.label(QStringLiteral("Total a Pagar : "), QRectF(60, 4, 45, 5), kHead).aligned(Align::Right);
    // Money::stored turns the sum back into the value that Format::money takes.
    sum.label(Format::money(Money::stored(toPay)), QRectF(105, 4, 35, 5), kHead).aligned(Align::Right);

    Band &foot = rep.band(BandType::PageFooter, 36);
    foot.label(QStringLiteral("Pessoa a Contactar para Informações Complementares : "), QRectF(0, 0, kWidth, 5), kHead);
    foot.label(QStringLiteral("Nome : ") + QString(60, QLatin1Char('_')), QRectF(3, 6, kWidth - 3, 5), kBody);
    foot.label(QStringLiteral("Cargo : ") + QString(40, QLatin1Char('_')), QRectF(3, 12, 120, 5), kBody);
    foot.label(QStringLiteral("Telefone : ") + QString(20, QLatin1Char('_')), QRectF(3, 18, 120, 5), kBody);
    // The lines to fill in by hand end at 18 + 5 = 23, so the shared footer is given 24. The 36 mm
    // band leaves it 12, the height of the footer band on the map.
    addPageFooter(rep, kWidth, c.footerText, c.companyName, 24);
    return rep.layout();
}

void SocialSecurityMapSummary::preview(Database &company, const MapReportContext &context, QWidget *parent)
{
    report::preview(layout(company, context), parent);
}

} // namespace zz::legalmaps
