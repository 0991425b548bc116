/*
 * Prints hours bank receipts, two columns to a landscape page, one column per copy. A run chooses
 * the receipts, writes work rows for the user key, loads them into memory, lays them out and hands
 * the pages to the caller's callback. The work rows are deleted when the run ends, and the
 * receipts are marked as printed only if the callback reports success. Loading and layout are
 * separate steps: the layout works from the loaded data and touches no database.
 */
#include "employees/ui/reports/HoursReceiptReport.h"
#include "employees/store/ReportRowsStore.h"

#include "data/Database.h"
#include "platform/Format.h"
#include "platform/report/Fonts.h"
#include "platform/report/Report.h"
#include "shell/ui/EmployeePhoto.h"

#include <QImage>
#include <QSqlQuery>

#include <algorithm>
#include <set>

namespace zz::employees {

using namespace report;

namespace {

constexpr int kLetterheadLines = 5;

// Drops the time of day, since the receipts show dates only.
QDate dateOf(const QVariant &v) { return Format::toDateTime(v).date(); }

} // namespace

// Loads copies, receipts and lines in that order. The receipts must precede the lines, because
// each line is attached to a receipt already in the map.
HoursPrintData loadHoursPrintData(Database &company, const QString &util, int empNro, const QStringList &captions,
                                  const QString &pathFoto)
{
    HoursPrintData d;
    d.pathFoto = pathFoto;
    d.companyFound = hoursPrintCompanyFound(company, empNro);
    {
        QSqlQuery q = hoursPrintCopies(company, util);
        while (q.next())
            d.copies.push_back(HoursPrintCopy{q.value(0).toInt(), q.value(1).toString()});
    }
    // A caption missing from the list gets the list's size as its index and so sorts after the
    // known ones: with two captions, 0 and 1 are known and 2 is unknown.
    const auto captionIndex = [&captions](const QString &via) {
        const qsizetype i = captions.indexOf(via);
        return i < 0 ? captions.size() : i;
    };
    // Orders by receipt and then by caption position, which keeps the copies of a receipt side by
    // side. The stable sort leaves copies that tie in the order the query gave them.
    std::stable_sort(d.copies.begin(), d.copies.end(), [&](const HoursPrintCopy &a, const HoursPrintCopy &b) {
        if (a.recnro != b.recnro)
            return a.recnro < b.recnro;
        return captionIndex(a.via) < captionIndex(b.via);
    });
    {
        QSqlQuery q = hoursPrintReceipts(company, util);
        while (q.next()) {
            HoursReceiptDoc r;
            r.recnro = q.value(0).toInt();
            r.data = dateOf(q.value(1));
            r.estnro = q.value(2).toInt();
            r.funcnro = q.value(3).toInt();
            r.abonos = q.value(4).toDouble();
            r.descontos = q.value(5).toDouble();
            r.saldo = q.value(6).toDouble();
            // A null establishment number means that the query found no employee. The receipt is
            // still kept and printed, but without a photo.
            r.employeeFound = !q.value(7).isNull();
            r.estabel = q.value(7).toInt();
            r.nome = q.value(8).toString();
            r.contrib = q.value(9).toString();
            r.beneficiario = q.value(10).toString();
            r.nomeFoto = q.value(11).toString();
            r.establishmentFound = !q.value(12).isNull();
            r.seguradora = q.value(13).toString();
            r.apolice = q.value(14).toString();
            // The category is taken over only along with a found establishment; otherwise it stays
            // empty.
            if (r.establishmentFound)
                r.categoria = q.value(15).toString();
            // Indexed by receipt number, so if the query returned a number twice, the later row
            // would replace the earlier one.
            d.receipts[r.recnro] = r;
        }
    }
    {
        QSqlQuery q = hoursPrintLines(company, util);
        while (q.next()) {
            // A line whose receipt was not loaded is dropped instead of creating an empty receipt.
            const auto it = d.receipts.find(q.value(0).toInt());
            if (it != d.receipts.end())
                it->second.lines.push_back(HoursReceiptLine{dateOf(q.value(1)), q.value(2).toString(),
                                                            q.value(3).toString(), q.value(4).toDouble()});
        }
    }
    return d;
}

PageModel layoutHoursReceipts(const HoursPrintData &data, const std::vector<LetterheadParams> &letterhead, bool photos)
{
    // Without copies the result is an empty model, and no report is built.
    if (data.copies.empty())
        return PageModel{};

    // The letterhead as designed and once styled; once styled it stays so for the run.
    std::vector<LetterheadLine> design, styled;
    // Builds exactly five lines whatever the caller passes: missing ones use default parameters
    // and surplus ones are ignored.
    for (int i = 0; i < kLetterheadLines; ++i) {
        const LetterheadParams p =
            i < static_cast<int>(letterhead.size()) ? letterhead[static_cast<std::size_t>(i)] : LetterheadParams{};
        LetterheadLine l = letterheadDesignLine(p.text);
        // The unstyled line is stored before styleLetterheadLine changes l, so the two lists
        // differ in styling but match in index.
        design.push_back(l);
        styleLetterheadLine(l, p);
        styled.push_back(l);
    }

    static const QStringList masterFields{
        QStringLiteral("RECNRO"),    QStringLiteral("VIA"),        QStringLiteral("RECIBO"),  QStringLiteral("DATA"),
        QStringLiteral("FUNC"),      QStringLiteral("NOME"),       QStringLiteral("CONTRIB"), QStringLiteral("BENEF"),
        QStringLiteral("CATEGORIA"), QStringLiteral("SEGURADORA"), QStringLiteral("APOLICE"), QStringLiteral("ABONOS"),
        QStringLiteral("DESCONTOS"), QStringLiteral("SALDO")};
    VectorRowSource master(masterFields);
    VectorRowSource lines({QStringLiteral("RECNRO"), QStringLiteral("DATA"), QStringLiteral("DESIGNACAO"),
                           QStringLiteral("HORAS"), QStringLiteral("TIPO")});
    // Holds what a master row can't carry as a field. One is appended for each master row, in
    // step, because beforePrint finds it by row index.
    struct Extras
    {
        const std::vector<LetterheadLine> *letterhead = nullptr;
        QString photo;
    };
    std::vector<Extras> extras;
    // Turns true at the first copy with both establishment and company found, and never back. If
    // receipts 5, 6 and 7 follow one another and only 6 has an establishment, 5 gets the design
    // letterhead and 6 and 7 the styled one.
    bool styledYet = false;
    std::set<int> linesOf;
    for (const HoursPrintCopy &c : data.copies) {
        const auto it = data.receipts.find(c.recnro);
        // A copy without its receipt is skipped before anything is added, so master and extras
        // keep the same length.
        if (it == data.receipts.end())
            continue;
        const HoursReceiptDoc &r = it->second;
        if (r.establishmentFound && data.companyFound)
            styledYet = true;
        master.addRow({r.recnro, c.via, QString::number(r.recnro), Format::date(r.data),
                       QStringLiteral("%1   %2").arg(r.funcnro).arg(r.estnro), r.nome, r.contrib, r.beneficiario,
                       r.establishmentFound ? r.categoria : QString(), r.seguradora, r.apolice,
                       Format::number(r.abonos, 2), Format::number(r.descontos, 2), Format::number(r.saldo, 2)});
        Extras x;
        x.letterhead = styledYet ? &styled : &design;
        if (photos && r.employeeFound)
            x.photo = employeePhotoPath(data.pathFoto, r.nomeFoto);
        extras.push_back(x);
        // Lines are added once per receipt, as every copy joins them by RECNRO. For a receipt with
        // 3 lines and 2 copies, adding them twice would print 6 lines on each copy.
        if (!linesOf.insert(r.recnro).second)
            continue;
        for (const HoursReceiptLine &l : r.lines)
            lines.addRow({r.recnro, Format::date(l.data), l.designacao, Format::number(l.nhoras, 2),
                          l.tipo == QLatin1String("D") ? QStringLiteral("Débito") : QStringLiteral("Crédito")});
    }

    Report rep(QStringLiteral("Emissão de Recibos Banco de Horas"));
    rep.page = PageSetup{PaperSize::A4, Orientation::Landscape, 10, 10, 10, 10, 2, 10, QSizeF()};
    rep.setSource(&master);
    // Width of one column: 297 less two margins of 10 and the gap of 10, halved, is 133.5. The
    // positions below count from the column's left edge.
    const double w = (297.0 - 20 - 10) / 2;
    const Font small{QStringLiteral("Arial"), 7};
    const Font data8{QStringLiteral("Arial"), 8};
    const Font data8b{QStringLiteral("Arial"), 8, true};
    const Font head{QStringLiteral("Arial"), 8, true};

    Band &hdr = rep.band(BandType::Detail, 66);
    // These labels, like the photo below, are empty placeholders. Their names are how beforePrint
    // finds them, so both places must use the same ones.
    for (int i = 0; i < kLetterheadLines; ++i)
        hdr.label(QString(), {0, 0, 85, 4}).named(QStringLiteral("Logo%1").arg(i + 1));
    hdr.box({90, 1, 24, 28}, 0.2);
    hdr.image(QImage(), {90, 1, 24, 28}).named(QStringLiteral("Foto"));
    hdr.field(QStringLiteral("VIA"), {w - 40, 0, 40, 4}, small, FieldFormat::Text).aligned(Align::Right);
    hdr.label(QStringLiteral("Recibo nº : "), {0, 32, 22, 4}, data8);
    hdr.field(QStringLiteral("RECIBO"), {22, 32, 25, 4}, data8b, FieldFormat::Text);
    hdr.label(QStringLiteral("Data : "), {0, 37, 22, 4}, data8);
    hdr.field(QStringLiteral("DATA"), {22, 37, 25, 4}, data8, FieldFormat::Text);
    const double rx = 55, capW = 22, valW = w - rx - capW;
    hdr.label(QStringLiteral("Func.nº "), {rx, 32, capW, 4}, data8);
    hdr.field(QStringLiteral("FUNC"), {rx + capW, 32, valW, 4}, data8b, FieldFormat::Text);
    hdr.field(QStringLiteral("NOME"), {rx, 36.5, w - rx, 4}, data8b, FieldFormat::Text);
    const char *caps[] = {"N.I.F. ", "Beneficiário ", "Seguradora ", "Apólice nº "};
    const char *fields[] = {"CONTRIB", "BENEF", "SEGURADORA", "APOLICE"};
    for (int i = 0; i < 4; ++i) {
        // The four rows start at 41, 45.2, 49.4 and 53.6, so the last ends at 57.6, above the
        // column titles at 60.
        const double y = 41 + i * 4.2;
        hdr.label(QString::fromUtf8(caps[i]), {rx, y, capW, 4}, data8);
        hdr.field(QString::fromLatin1(fields[i]), {rx + capW, y, valW, 4}, data8, FieldFormat::Text);
    }
    hdr.field(QStringLiteral("CATEGORIA"), {0, 42, 50, 4}, data8, FieldFormat::Text);
    struct Column
    {
        const char *heading;
        const char *field;
        double x, width;
        Align align;
    };
    const Column columns[] = {{"Data", "DATA", 0, 20, Align::Left},
                              {"Designação", "DESIGNACAO", 22, 58, Align::Left},
                              {"Horas", "HORAS", 82, 20, Align::Right},
                              {"Tipo", "TIPO", 106, w - 106, Align::Left}};
    for (const Column &c : columns)
        hdr.label(QString::fromUtf8(c.heading), {c.x, 60, c.width, 4}, head).aligned(c.align);
    hdr.line({0, 65}, {w, 65}, 0.2);

    QString shownPhoto;
    QImage photo;
    // Fills the placeholders for the copy about to print. It captures locals by reference, which
    // holds because the layout runs before this function returns.
    hdr.beforePrint = [&](PrintContext &ctx) {
        const Extras &x = extras[static_cast<std::size_t>(ctx.row.index())];
        double y = 0;
        for (int i = 0; i < kLetterheadLines; ++i) {
            const LetterheadLine &l = (*x.letterhead)[static_cast<std::size_t>(i)];
            Element &e = ctx.element(QStringLiteral("Logo%1").arg(i + 1));
            // The height is measured on an "X" and not on the text, so an empty line keeps its
            // space. With heights of 4 and 5, the first three lines start at 0, 4 and 9.
            const double h = textHeight(l.font, QStringLiteral("X"), 85, false);
            e.text = l.text;
            e.font = l.font;
            e.colour = l.colour;
            e.rect = QRectF(0, y, 85, h);
            y += h;
        }
        // The image file is read only when the path changes, so consecutive copies of one receipt
        // share a single load. An empty path clears the image, which keeps the previous employee's
        // photo off the next receipt.
        if (x.photo != shownPhoto) {
            shownPhoto = x.photo;
            photo = shownPhoto.isEmpty() ? QImage() : QImage(shownPhoto);
        }
        ctx.element(QStringLiteral("Foto")).image = photo;
        return true;
    };

    SubDetail &sd = rep.addSubDetail(&lines, 4, {{QStringLiteral("RECNRO"), QStringLiteral("RECNRO")}});
    for (const Column &c : columns)
        sd.band().field(QString::fromLatin1(c.field), {c.x, 0, c.width, 4}, data8, FieldFormat::Text).aligned(c.align);

    // Grouping by row index makes each copy its own group, even when two copies carry the same
    // receipt number. Each then starts a new column and gets its own totals and signature lines.
    Group &g = rep.addGroup([](const Row &row) { return QVariant(row.index()); });
    g.breakBefore = Group::Break::Column;
    Band &ft = g.footer(40);
    ft.line({0, 1}, {w, 1}, 0.2);
    const char *totCaps[] = {"Créditos : ", "Débitos : ", "Saldo  : "};
    const char *totFields[] = {"ABONOS", "DESCONTOS", "SALDO"};
    for (int i = 0; i < 3; ++i) {
        const double y = 3 + i * 4.5;
        ft.label(QString::fromUtf8(totCaps[i]), {60, y, 22, 4}, data8).aligned(Align::Right);
        ft.field(QString::fromLatin1(totFields[i]), {82, y, 20, 4}, data8b, FieldFormat::Text).aligned(Align::Right);
    }
    ft.label(QStringLiteral("Processado por Computador "), {w - 50, 18, 50, 3}, small).aligned(Align::Right);
    ft.line({0, 31}, {55, 31}, 0.2);
    ft.label(QStringLiteral("Assinatura Funcionário"), {0, 32, 55, 4}, small).aligned(Align::Center);
    ft.line({w - 55, 31}, {w, 31}, 0.2);
    ft.label(QStringLiteral("Assinatura Encarregado"), {w - 55, 32, 55, 4}, small).aligned(Align::Center);
    return rep.layout();
}

HoursPrintRun PrintReciboPaisagem(Database &company, const HoursPrintRequest &rq,
                                  const std::function<bool(const report::PageModel &)> &show)
{
    HoursPrintRun run;
    // This list is kept to the end, so the receipts marked as printed are the same ones whose rows
    // were written.
    const QList<int> receipts = hoursReceiptsToPrint(company, rq.range, rq.reprint);
    run.receipts = static_cast<int>(receipts.size());
    run.copies = writeHoursPrintRows(company, rq.util, receipts, rq.captions);
    // The destructor deletes the work rows on every way out from here on, including an exception
    // while loading, laying out or showing.
    struct Cleanup
    {
        Database &db;
        const QString &util;
        ~Cleanup()
        {
            // An exception must not leave a destructor, as it would end the program, so a failed
            // deletion is swallowed.
            try {
                deleteHoursPrintRows(db, util);
            } catch (...) {
            }
        }
    } cleanup{company, rq.util};
    const HoursPrintData data = loadHoursPrintData(company, rq.util, rq.empNro, rq.captions, rq.pathFoto);
    const report::PageModel pages = layoutHoursReceipts(data, rq.letterhead, rq.photos);
    // With nothing to print or no callback, the run returns its counts and marks no receipt.
    if (run.copies == 0 || !show)
        return run;
    run.delivered = show(pages);
    // Marking comes after delivery, so a run that was cancelled or failed leaves the receipts
    // unmarked.
    if (run.delivered)
        markHoursReceiptsPrinted(company, receipts);
    return run;
}

} // namespace zz::employees
