/*
 * Turns an emission's print rows into A4 receipts, portrait or landscape, through one shared
 * layout function. It first fills a master source with one row per printed copy, a lines source
 * with the receipt lines, and a parallel list holding the letterhead and photo of each copy. It
 * then draws a header band, a sub-detail joined by receipt number and a group footer, and a
 * callback puts the letterhead and photo into the header before it prints. The classes choose the
 * orientation, and the preview shows the wage messages ahead of the pages.
 */
#include "payroll/ui/reports/PayReceiptPortrait.h"

#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/report/Fonts.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "shell/ui/EmployeePhoto.h"

#include <QImage>

#include <set>

namespace zz::payroll {

using namespace report;

namespace {

// The order is that of the values given to master.addRow below; a field added here needs its value
// at the same place there. RECNRO is the number that joins the lines, RECIBO the same number as
// printed text.
const QStringList kMasterFields{QStringLiteral("RECNRO"),    QStringLiteral("VIA"),       QStringLiteral("RECIBO"),
                                QStringLiteral("DATA"),      QStringLiteral("HORA"),      QStringLiteral("FUNC"),
                                QStringLiteral("CONTRIB"),   QStringLiteral("BENEF"),     QStringLiteral("SEGURADORA"),
                                QStringLiteral("APOLICE"),   QStringLiteral("CAIXA"),     QStringLiteral("IRS"),
                                QStringLiteral("IRS_EXTRA"), QStringLiteral("SINDICATO"), QStringLiteral("ABONOS"),
                                QStringLiteral("VALFALTAS"), QStringLiteral("DESCONTOS"), QStringLiteral("VALOUTDEDUZ"),
                                QStringLiteral("VALIVA"),    QStringLiteral("VALLIQUIDO")};

// Matches the values of lines.addRow one for one. VUN is filled in both layouts but has a column
// only in landscape.
const QStringList kLineFields{QStringLiteral("RECNRO"), QStringLiteral("TRSNRO"),  QStringLiteral("DESIGNACAO"),
                              QStringLiteral("QTD"),    QStringLiteral("UNIDADE"), QStringLiteral("VUN"),
                              QStringLiteral("CAIXA"),  QStringLiteral("IRS"),     QStringLiteral("SINDICATO"),
                              QStringLiteral("ABONO"),  QStringLiteral("DESCONTO")};

constexpr int kLetterheadLines = 5;

// What a print row needs beyond its texts: its letterhead and its photo.
struct RowExtras
{
    // Points to one of the two letterhead lists local to the layout function, so it holds only
    // while that function runs and the lists don't change.
    const std::vector<LetterheadLine> *letterhead = nullptr;
    QString photo;
};

} // namespace

ReceiptPages layoutPayrollReceipts(const EmissionData &data, const std::vector<LetterheadParams> &letterhead,
                                   bool photos, bool landscape)
{
    ReceiptPages out;
    if (data.rows.empty())
        return out;

    // The letterhead as designed, and once styled: the style stays for the rest of the run.
    std::vector<LetterheadLine> design, styled;
    // Always makes five lines: missing ones are built from empty parameters and those past the
    // fifth are ignored. The header has five labels and reads the lists by index.
    for (int i = 0; i < kLetterheadLines; ++i) {
        const LetterheadParams p =
            i < static_cast<int>(letterhead.size()) ? letterhead[static_cast<std::size_t>(i)] : LetterheadParams{};
        LetterheadLine l = letterheadDesignLine(p.text);
        // The copy is taken before styling, since the next call changes the line itself; in the
        // other order both lists would hold the styled version.
        design.push_back(l);
        styleLetterheadLine(l, p);
        styled.push_back(l);
    }
    // Once true it stays true. If row 1 has no employee, row 2 is complete and row 3 has no
    // employee again, they get the design, the styled and the styled letterhead.
    bool styledYet = false;

    VectorRowSource master(kMasterFields);
    VectorRowSource lines(kLineFields);
    std::vector<RowExtras> extras;
    extras.reserve(data.rows.size());
    // Establishment and employee numbers already reported, so that an employee with several
    // receipts or copies gives one message.
    std::set<std::pair<int, int>> warned;
    // Receipts whose lines are already in the source. Copies share them through the join on
    // RECNRO, so adding them again would print each line twice on every copy. Unlike a comparison
    // with the previous row, this also works when the copies aren't adjacent.
    std::set<int> linesOf;
    const QString pathFoto = data.parameters.pathFoto;

    for (const PrintRow &pr : data.rows) {
        const auto rit = data.receipts.find(pr.docnro);
        if (rit == data.receipts.end())
            continue;
        const ClosedReceipt &r = rit->second;
        const auto eit = data.employees.find({r.estnro, r.funcnro});
        const ReceiptEmployee *emp = eit == data.employees.end() ? nullptr : &eit->second;

        const HourlyWage wage = hourlyWage(data, r);
        // The insert comes second in the test, so an employee is marked only when there is a
        // message to show.
        if (!wage.message.isEmpty() && warned.insert({r.estnro, r.funcnro}).second)
            out.messages << wage.message;

        QString category, insurer, policy;
        const ReceiptEstablishment *est = nullptr;
        if (emp) {
            const auto es = data.establishments.find(emp->estabel);
            if (es != data.establishments.end())
                est = &es->second;
        }
        // est is set only where emp was found, so emp can be read here without another test.
        if (est) {
            const auto c = data.categories.find(emp->categoria);
            if (c != data.categories.end())
                category = c->second;
            insurer = est->seguradora;
            policy = est->apolice;
            // Needs employee, establishment and company together; a row that lacks one of them
            // keeps whichever letterhead is in force.
            if (data.companyFound)
                styledYet = true;
        }

        // Without an employee record the receipt still prints, showing the establishment and
        // employee numbers from the receipt itself. Trimming the beneficiary text removes the
        // three separating blanks when the number or the category is missing.
        master.addRow({r.recnro,
                       pr.via,
                       QString::number(r.recnro),
                       Format::date(r.data),
                       Format::money(wage.value),
                       emp ? QStringLiteral("%1  %2  %3").arg(emp->estabel).arg(emp->codigo).arg(emp->nome)
                           : QStringLiteral("%1  %2").arg(r.estnro).arg(r.funcnro),
                       emp ? emp->contrib : QString(),
                       emp ? (emp->beneficiario + QStringLiteral("   ") + category).trimmed() : QString(),
                       insurer,
                       policy,
                       Format::money(r.caixa),
                       Format::money(r.irs),
                       Format::plain(r.irsExtra),
                       Format::money(r.sindicato),
                       Format::money(r.abonos),
                       Format::money(r.valFaltas),
                       Format::money(r.descontos),
                       Format::money(r.valOutDeduz),
                       Format::money(r.valIva),
                       Format::money(r.valLiquido)});
        RowExtras x;
        x.letterhead = styledYet ? &styled : &design;
        if (photos && emp)
            x.photo = employeePhotoPath(pathFoto, emp->nomeFoto);
        // Added right after the master row and on the same path, so that extras[i] belongs to
        // master row i. A skip placed between the two would give later receipts the wrong photo
        // and letterhead.
        extras.push_back(x);

        // The lines of a receipt once, whatever its copies.
        if (!linesOf.insert(r.recnro).second)
            continue;
        const auto lit = data.lines.find(r.recnro);
        if (lit == data.lines.end())
            continue;
        for (const ClosedReceiptLine &l : lit->second) {
            // A line whose transaction isn't found still prints here, whereas the continuous paper
            // layout drops it. That is why later uses of t test for end() again.
            const auto t = data.transactions.find(l.trsnro);
            // A transaction kept off the receipt hides its line; the totals still hold it.
            if (t != data.transactions.end() && t->second.recibo == QLatin1String("N"))
                continue;
            QString unit;
            // The unit value is looked up by receipt and transaction; in any other case the cell
            // stays empty.
            if (landscape && t != data.transactions.end() && t->second.calculo == 4) {
                const auto u = data.unitValues.find({l.recnro, l.trsnro});
                if (u != data.unitValues.end())
                    unit = Format::money(u->second);
            }
            lines.addRow({l.recnro, QString::number(l.trsnro), l.designacao, Format::plain(l.qtd), l.unidade, unit,
                          l.caixa, l.irs, l.sindicato, Format::money(l.abono), Format::money(l.desconto)});
        }
    }

    Report rep(QStringLiteral("Emissão de Recibos Salários"));
    if (landscape) {
        // Two columns 6 mm apart, with side margins of 8 mm. The width worked out below repeats
        // these figures, so they have to change together.
        rep.page = PageSetup{PaperSize::A4, Orientation::Landscape, 10, 10, 8, 8, 2, 6, QSizeF()};
    } else {
        // The bottom margin of 148 mm leaves 297 - 4 - 148 = 145 mm, which keeps the receipt in
        // the upper half of the sheet.
        rep.page = PageSetup{PaperSize::A4, Orientation::Portrait, 4, 148, 10, 10, 1, 0, QSizeF()};
    }
    rep.setSource(&master);
    // Landscape gives (297 - 16 - 6) / 2 = 137.5 mm for a receipt, portrait the 210 mm sheet less
    // two margins of 10 mm.
    const double w = landscape ? (297.0 - 16 - 6) / 2 : 190.0;
    // Positions are drawn for the portrait width; the landscape column scales them.
    const double k = w / 190.0;
    // Scales horizontal measures only: X(75) is 75 mm in portrait and about 54.3 mm in landscape.
    // Heights and vertical positions stay as written.
    auto X = [k](double x) { return x * k; };
    const double dataSize = landscape ? 7 : 8;
    const Font small{QStringLiteral("Arial"), 6};
    const Font data8{QStringLiteral("Arial"), dataSize};
    const Font data8b{QStringLiteral("Arial"), dataSize, true};
    const Font head{QStringLiteral("Arial"), 7, true};

    // Header block.
    Band &hdr = rep.band(BandType::Detail, 60);
    // Empty placeholders: text, font, colour and place are set for each receipt in beforePrint,
    // which finds them by the names Logo1 to Logo5.
    for (int i = 0; i < kLetterheadLines; ++i)
        hdr.label(QString(), {0, 0, X(75), 4}).named(QStringLiteral("Logo%1").arg(i + 1));
    hdr.box({X(83), 1, 24, 24}, 0.2).named(QStringLiteral("FotoBox"));
    hdr.image(QImage(), {X(83), 1, 24, 24}).named(QStringLiteral("Foto"));
    hdr.field(QStringLiteral("VIA"), {X(120), 0, w - X(120), 3}, small, FieldFormat::Text).aligned(Align::Right);
    const double left = 0, capW = X(30), right = X(90);
    hdr.label(QStringLiteral("Recibo nº : "), {left, 30, capW, 4}, data8);
    hdr.field(QStringLiteral("RECIBO"), {left + capW, 30, X(25), 4}, data8b, FieldFormat::Text);
    hdr.label(QStringLiteral("Data : "), {left, 35, capW, 4}, data8);
    hdr.field(QStringLiteral("DATA"), {left + capW, 35, X(25), 4}, data8, FieldFormat::Text);
    hdr.label(landscape ? QStringLiteral("Sal. Hora (€) : ") : QStringLiteral("Salário Hora (€) : "),
              {left, 40, capW, 4}, data8);
    hdr.field(QStringLiteral("HORA"), {left + capW, 40, X(25), 4}, data8, FieldFormat::Text);
    const double capR = X(20), valR = right + capR, valW = w - valR;
    const char *captionsRight[] = {"Func.nº ", "N.I.F. ", "Beneficiário ", "Seguradora ", "Apólice nº "};
    const char *fieldsRight[] = {"FUNC", "CONTRIB", "BENEF", "SEGURADORA", "APOLICE"};
    // Captions and fields are paired by index, so the two arrays need the same order. The rows
    // start at 28 and step by 4.2, so the last one ends at 48.8, above the column headings at 55.
    for (int i = 0; i < 5; ++i) {
        const double y = 28 + i * 4.2;
        hdr.label(QString::fromUtf8(captionsRight[i]), {right, y, capR, 4}, data8);
        hdr.field(QString::fromLatin1(fieldsRight[i]), {valR, y, valW, 4}, i == 0 ? data8b : data8, FieldFormat::Text);
    }
    // Column headings and where each line's cells go.
    struct Column
    {
        const char *heading;
        const char *field;
        double x;
        double width;
        Align align;
    };
    // Positions are in portrait units and pass through X() when drawn. Headings and line cells
    // both come from this list, which keeps them under each other.
    std::vector<Column> columns{{"Trsn.Nº", "TRSNRO", 0, 12, Align::Right},
                                {"Designação", "DESIGNACAO", 14, 62, Align::Left},
                                {"Qtd.", "QTD", 77, 16, Align::Right},
                                {"Und.", "UNIDADE", 95, 9, Align::Left}};
    // Both sets end at 189 of the 190 units. Landscape makes room for the unit value by narrowing
    // the two amount columns from 32 to 26.
    if (landscape) {
        columns.push_back({"V.Un.", "VUN", 104, 18, Align::Right});
        for (Column c : std::vector<Column>{{"C", "CAIXA", 123, 4, Align::Center},
                                            {"I", "IRS", 127, 4, Align::Center},
                                            {"S", "SINDICATO", 131, 4, Align::Center},
                                            {"Abonos", "ABONO", 136, 26, Align::Right},
                                            {"Descontos", "DESCONTO", 163, 26, Align::Right}})
            columns.push_back(c);
    } else {
        for (Column c : std::vector<Column>{{"C", "CAIXA", 106, 5, Align::Center},
                                            {"I", "IRS", 111, 5, Align::Center},
                                            {"S", "SINDICATO", 116, 5, Align::Center},
                                            {"Abonos", "ABONO", 123, 32, Align::Right},
                                            {"Descontos", "DESCONTO", 157, 32, Align::Right}})
            columns.push_back(c);
    }
    for (const Column &c : columns)
        hdr.label(QString::fromUtf8(c.heading), {X(c.x), 55, X(c.width), 4}, head).aligned(c.align);
    hdr.line({0, 59.5}, {w, 59.5}, 0.2);

    // The callback below holds this and the two variables after it by reference, so they have to
    // live until rep.layout() has returned.
    RowExtras *current = nullptr;
    QString shownPhoto;
    QImage photo;
    hdr.beforePrint = [&](PrintContext &ctx) {
        // The index of the master row picks its extras, which relies on both lists having been
        // filled in step.
        current = &extras[static_cast<std::size_t>(ctx.row.index())];
        double y = 0;
        for (int i = 0; i < kLetterheadLines; ++i) {
            const LetterheadLine &l = (*current->letterhead)[static_cast<std::size_t>(i)];
            Element &e = ctx.element(QStringLiteral("Logo%1").arg(i + 1));
            // Measured on a sample letter and not on the line's text, so an empty letterhead line
            // still takes up its height. Each line starts where the one before ended, and a larger
            // font pushes the rest down.
            const double h = textHeight(l.font, QStringLiteral("X"), X(75), false);
            e.text = l.text;
            e.font = l.font;
            e.colour = l.colour;
            e.rect = QRectF(0, y, X(75), h);
            y += h;
        }
        // The file is read again only when the path changes, so successive copies for one employee
        // load it once. An empty path resets the image; otherwise the previous employee's photo
        // would stay on the receipt.
        if (current->photo != shownPhoto) {
            shownPhoto = current->photo;
            photo = shownPhoto.isEmpty() ? QImage() : QImage(shownPhoto);
        }
        ctx.element(QStringLiteral("Foto")).image = photo;
        return true;
    };

    // Selects the lines whose RECNRO equals that of the master row, so every copy of a receipt
    // finds the same lines.
    SubDetail &sd = rep.addSubDetail(&lines, 3.4, {{QStringLiteral("RECNRO"), QStringLiteral("RECNRO")}});
    const Font lineFont{QStringLiteral("Arial"), 7, true};
    for (const Column &c : columns)
        sd.band()
            .field(QString::fromLatin1(c.field), {X(c.x), 0, X(c.width), 3.4}, lineFont, FieldFormat::Text)
            .aligned(c.align);

    // Footer block: one per print row.
    Group &g = rep.addGroup([](const Row &row) { return QVariant(row.index()); });
    // The group is keyed on the row's index and not on the receipt number: two adjacent copies
    // have the same number but each needs its own footer and its own column or page.
    g.breakBefore = landscape ? Group::Break::Column : Group::Break::Page;
    Band &ft = g.footer(landscape ? 42 : 48);
    ft.box({0, 2, X(95), 20}, 0.3);
    ft.label(QStringLiteral("Descontos Legais"), {X(2), 2.5, X(60), 4}, Font{QStringLiteral("Arial"), 8, true, true});
    // Four columns of 22 units at a step of 23, starting at 2, end at 93 and so stay inside the
    // box of 95.
    const double colW = X(22);
    // The null entry marks the column whose caption takes two lines; the loop draws those two
    // labels itself.
    const char *dedHead[] = {"Segur.Social", "I.R.S.", nullptr, "Sindicato"};
    const char *dedField[] = {"CAIXA", "IRS", "IRS_EXTRA", "SINDICATO"};
    for (int i = 0; i < 4; ++i) {
        const double x = X(2) + i * (colW + X(1));
        if (dedHead[i]) {
            ft.label(QString::fromUtf8(dedHead[i]), {x, 9.5, colW, 3.5}, head).aligned(Align::Right);
        } else {
            ft.label(QStringLiteral("Sobretaxa "), {x, 7, colW, 3}, head).aligned(Align::Right);
            ft.label(landscape ? QStringLiteral("Extraordinária") : QStringLiteral("Extraordinaria"), {x, 10, colW, 3},
                     head)
                .aligned(Align::Right);
        }
        ft.field(QString::fromLatin1(dedField[i]), {x, 15, colW, 4}, data8, FieldFormat::Text).aligned(Align::Right);
    }
    const char *totCaption[] = {"Abonos : ", "Faltas : ", "Descontos Legais : ", "Outras Deduções : ", "I.V.A. : "};
    const char *totField[] = {"ABONOS", "VALFALTAS", "DESCONTOS", "VALOUTDEDUZ", "VALIVA"};
    // The value column takes what is left of the width, so the amounts end at the receipt's right
    // edge in both layouts.
    const double tx = X(105), tcap = X(45), tval = w - tx - tcap;
    for (int i = 0; i < 5; ++i) {
        const double y = 2 + i * 4;
        ft.label(QString::fromUtf8(totCaption[i]), {tx, y, tcap, 4}, data8).aligned(Align::Right);
        ft.field(QString::fromLatin1(totField[i]), {tx + tcap, y, tval, 4}, data8, FieldFormat::Text)
            .aligned(Align::Right);
    }
    const Font pay{QStringLiteral("Arial"), 9, true};
    ft.label(QStringLiteral("A pagar  €  : "), {tx, 23, tcap, 5}, pay).aligned(Align::Right);
    ft.field(QStringLiteral("VALLIQUIDO"), {tx + tcap, 23, tval, 5}, pay, FieldFormat::Text).aligned(Align::Right);
    // The lowest text ends 13 mm below this: at 40 of the footer's 42 mm in landscape, at 44 of 48
    // in portrait. Moving it down means raising the footer height too.
    const double base = landscape ? 27 : 31;
    ft.label(QStringLiteral("Assinatura"), {0, base, X(20), 4}, data8);
    ft.line({X(20), base + 3.5}, {X(95), base + 3.5}, 0.2);
    ft.label(QStringLiteral("Declaro que recebi a importância constante neste Recibo"), {0, base + 6, X(120), 4},
             Font{QStringLiteral("Arial"), 8, true, true});
    ft.label(QStringLiteral("Processado por Computador "), {w - X(50), base + 10, X(50), 3}, small)
        .aligned(Align::Right);

    // The callbacks run during this call, while the sources, extras and letterhead lists they read
    // still exist.
    out.pages = rep.layout();
    return out;
}

} // namespace zz::payroll

namespace zz {

payroll::ReceiptPages PayReceiptPortrait::layout(const payroll::EmissionData &data,
                                                 const std::vector<LetterheadParams> &letterhead, bool photos) const
{
    return payroll::layoutPayrollReceipts(data, letterhead, photos, false);
}

// Calls the virtual layout(), so a derived class changes the pages and keeps this order of steps.
QStringList PayReceiptPortrait::preview(const payroll::EmissionData &data,
                                        const std::vector<LetterheadParams> &letterhead, bool photos,
                                        QWidget *parent) const
{
    payroll::ReceiptPages pages = layout(data, letterhead, photos);
    // The hourly-wage messages once, before the receipts are seen.
    if (!pages.messages.isEmpty())
        Messages::error(pages.messages.join(QLatin1Char('\n')));
    // An emission without print rows has no pages and opens no preview. Only the page model is
    // moved away, so the messages can still be returned below.
    if (pages.pages.pageCount() > 0)
        report::preview(std::move(pages.pages), parent);
    return pages.messages;
}

} // namespace zz
