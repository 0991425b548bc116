/*
 * Holds the definition of a banded report and turns it into positioned pages. Callers fill bands,
 * groups and sub-details with elements, then Report::layout() walks the source rows once with a
 * Layouter. A band is first prepared, which runs its hook and measures its texts, and is then put
 * on the current page or on the next one if it does not fit. Group headers and footers follow
 * changes of key between neighbouring rows, so the source must already be sorted by the groups.
 * Totals of pages are filled in at the end, when the numbering runs are known.
 */
#include "platform/report/Report.h"

#include "platform/Error.h"
#include "platform/Format.h"
#include "platform/report/Fonts.h"

#include <QHash>
#include <QSet>

#include <unordered_map>

namespace zz::report {

// ---------------------------------------------------------------------------
// Definitions

QSizeF PageSetup::size() const
{
    QSizeF s;
    switch (paper) {
    case PaperSize::A4:
        s = QSizeF(210.0, 297.0);
        break;
    case PaperSize::Letter:
        s = QSizeF(215.9, 279.4);
        break;
    case PaperSize::Folio:
        s = QSizeF(210.0, 330.0);
        break;
    case PaperSize::Custom:
        s = customSize;
        break;
    }
    // Custom sizes are turned as well, so for landscape they are given upright: A4 becomes 297 x
    // 210.
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

Element &PrintContext::element(const QString &name) { return band.element(name); }

// Returns the stored element, so that a caller's further settings reach the band and not a copy.
Element &Band::add(Element e)
{
    m_elements.push_back(std::move(e));
    return m_elements.back();
}

Element &Band::label(const QString &text, const QRectF &mm, const Font &font)
{
    Element e;
    e.kind = Element::Kind::Label;
    e.text = text;
    e.rect = mm;
    e.font = font;
    return add(std::move(e));
}

// The field's name doubles as the element's name, which lets element() find it without a separate
// named().
Element &Band::field(const QString &name, const QRectF &mm, const Font &font, FieldFormat format)
{
    Element e;
    e.kind = Element::Kind::Field;
    e.field = name;
    e.name = name;
    e.rect = mm;
    e.font = font;
    e.format = format;
    return add(std::move(e));
}

Element &Band::computed(TextFunction compute, const QRectF &mm, const Font &font)
{
    Element e;
    e.kind = Element::Kind::Computed;
    e.compute = std::move(compute);
    e.rect = mm;
    e.font = font;
    return add(std::move(e));
}

// In the pattern "%1" stands for the page number and "%2" for the number of pages in its run; an
// empty pattern prints the bare number.
Element &Band::pageNumber(const QString &pattern, const QRectF &mm, const Font &font)
{
    Element e;
    e.kind = Element::Kind::PageNumber;
    e.text = pattern;
    e.rect = mm;
    e.font = font;
    return add(std::move(e));
}

Element &Band::line(const QPointF &from, const QPointF &to, double width)
{
    Element e;
    e.kind = Element::Kind::Line;
    // The rectangle carries the two end points and may have a negative width or height; put()
    // reads them back as its top-left and bottom-right corners.
    e.rect = QRectF(from, to);
    e.penWidth = width;
    return add(std::move(e));
}

Element &Band::box(const QRectF &mm, double width)
{
    Element e;
    e.kind = Element::Kind::Box;
    e.rect = mm;
    e.penWidth = width;
    return add(std::move(e));
}

Element &Band::image(const QImage &image, const QRectF &mm)
{
    Element e;
    e.kind = Element::Kind::Image;
    e.image = image;
    e.rect = mm;
    return add(std::move(e));
}

// With several elements of one name the first one added is found. An unknown name throws, so a
// misspelt one does not pass unnoticed.
Element &Band::element(const QString &name)
{
    for (Element &e : m_elements) {
        if (e.name == name)
            return e;
    }
    throw Error(QStringLiteral("Elemento inexistente no relatório: %1").arg(name));
}

// The first call creates the band; later calls change its height and keep its elements. Until then
// the group has no header and the layout skips it.
Band &Group::header(double height)
{
    if (!m_header)
        m_header = std::make_unique<Band>(BandType::GroupHeader, height);
    m_header->height = height;
    return *m_header;
}

Band &Group::footer(double height)
{
    if (!m_footer)
        m_footer = std::make_unique<Band>(BandType::GroupFooter, height);
    m_footer->height = height;
    return *m_footer;
}

Band &SubDetail::header(double height)
{
    if (!m_header)
        m_header = std::make_unique<Band>(BandType::SubDetailHeader, height);
    m_header->height = height;
    return *m_header;
}

Band &SubDetail::footer(double height)
{
    if (!m_footer)
        m_footer = std::make_unique<Band>(BandType::SubDetailFooter, height);
    m_footer->height = height;
    return *m_footer;
}

Report::Report(const QString &title) : title(title) {}
Report::~Report() = default;

namespace {

bool isSingleBand(BandType t)
{
    switch (t) {
    case BandType::Title:
    case BandType::PageHeader:
    case BandType::ColumnHeader:
    case BandType::Detail:
    case BandType::Summary:
    case BandType::PageFooter:
        return true;
    default:
        return false;
    }
}

} // namespace

// Sets the height even on a band that already exists, unlike the overload without a height.
Band &Report::band(BandType type, double height)
{
    Band &b = band(type);
    b.height = height;
    return b;
}

// Creates the band at 5 mm on first use. Asking for a band thus adds it to the report; findBand()
// looks without creating.
Band &Report::band(BandType type)
{
    if (!isSingleBand(type))
        throw Error(QStringLiteral("Banda de grupo ou de sub-detalhe pedida como banda do relatório"));
    std::unique_ptr<Band> &slot = m_bands[static_cast<int>(type)];
    if (!slot)
        slot = std::make_unique<Band>(type, 5.0);
    return *slot;
}

// Null when the band was never asked for, which the layout takes as nothing to print.
Band *Report::findBand(BandType type) const { return m_bands[static_cast<int>(type)].get(); }

Group &Report::addGroup(const QString &keyField)
{
    return addGroup([keyField](const Row &row) { return row.value(keyField); });
}

// Groups nest in the order they are added: the first is the outermost, and a change of its key
// closes the ones added after it.
Group &Report::addGroup(std::function<QVariant(const Row &)> key)
{
    auto g = std::make_unique<Group>();
    g->key = std::move(key);
    m_groups.push_back(std::move(g));
    return *m_groups.back();
}

// The source is kept as a pointer and read during the layout, so it must still exist then. In a
// link pair the master's field comes first and the sub-detail's second.
SubDetail &Report::addSubDetail(const RowSource *source, double height, const QList<QPair<QString, QString>> &link)
{
    auto sd = std::make_unique<SubDetail>(source, height);
    sd->link = link;
    m_subDetails.push_back(std::move(sd));
    return *m_subDetails.back();
}

// ---------------------------------------------------------------------------
// Layout

namespace {

// Slack in millimetres for rounding in summed heights, so a band that exactly fills the page is
// not pushed to the next one.
constexpr double kEpsilon = 1e-6;

bool isText(Element::Kind k)
{
    return k == Element::Kind::Label || k == Element::Kind::Field || k == Element::Kind::Computed
           || k == Element::Kind::PageNumber;
}

QString formatValue(const QVariant &v, FieldFormat format, int decimals)
{
    if (format == FieldFormat::Auto)
        return Format::value(v);
    // A null value prints as nothing in the explicit formats, where a conversion would turn it
    // into 0; Auto leaves nulls to Format::value.
    if (v.isNull() || !v.isValid())
        return QString();
    switch (format) {
    case FieldFormat::Text:
        return v.toString();
    case FieldFormat::Money:
    case FieldFormat::Number:
        return Format::number(v.toDouble(), decimals);
    case FieldFormat::Plain:
        return Format::plain(v.toDouble());
    case FieldFormat::Integer:
        return QString::number(v.toLongLong());
    case FieldFormat::Date:
        return Format::date(Format::toDate(v));
    case FieldFormat::DateTime:
        return Format::dateTime(Format::toDateTime(v));
    case FieldFormat::Auto:
        break;
    }
    return Format::value(v);
}

void addFrame(Page &page, const QRectF &r, const Frame &f)
{
    if (!f.any())
        return;
    auto add = [&](QPointF a, QPointF b) { page.lines.push_back(LineItem{QLineF(a, b), f.width, f.colour}); };
    if (f.top)
        add(r.topLeft(), r.topRight());
    if (f.bottom)
        add(r.bottomLeft(), r.bottomRight());
    if (f.left)
        add(r.topLeft(), r.bottomLeft());
    if (f.right)
        add(r.topRight(), r.bottomRight());
}

// The separator after each value keeps neighbours apart: without it "1","23" and "12","3" would
// both read "123". Values compare as text, so a number 5 matches a text "5".
QString keyText(const QVariantList &values)
{
    QString key;
    for (const QVariant &v : values) {
        key += v.toString();
        key += QChar(0x1f);
    }
    return key;
}

// Texts a layout repeats ("0,00", a date, a code) kept once: long reports hold millions of
// texts in a few thousand values. Past a bound no new value is kept, so a report whose texts
// never repeat pays only the look-ups.
class TextPool
{
public:
    QString shared(QString text)
    {
        if (text.isNull())
            return text; // an empty text of the pool is not null
        const auto it = m_texts.constFind(text);
        if (it != m_texts.cend())
            return *it;
        // A full pool still returns the values it holds; a new one simply passes through unshared.
        if (m_texts.size() < kKept)
            m_texts.insert(text);
        return text;
    }

private:
    static constexpr qsizetype kKept = 1 << 16;
    QSet<QString> m_texts;
};

} // namespace

// Does one layout run and is then spent. A page opens only when a band needs it, and the cursor
// m_y moves down the current column as bands are put. Closing a page adds its footer, and a break
// leaves the page closed until the next band arrives, so breaks in a row do not produce blank
// pages.
class Layouter
{
public:
    explicit Layouter(Report &report) : m_rep(report) {}
    PageModel run();

private:
    // One element with its text worked out and its rectangle adjusted. It points at the element in
    // the band, so the band's elements must not be added or removed between prepare() and put().
    struct Placed
    {
        const Element *element;
        QString text;
        QRectF rect; // within the band
    };
    // When `print` stays false the band takes no room, and its afterPrint hook is not called.
    struct Prepared
    {
        bool print = false;
        double height = 0.0;
        std::vector<Placed> items;
    };
    // A text waiting for its run's page total. It is found by index because the arrays of pages
    // and texts may move while they grow.
    struct PendingTotal
    {
        std::size_t page;
        std::size_t item;
        QString pattern; // page number filled in, "%2" still open
    };

    // The style an element had when last printed, and the shared copy that belongs to it.
    struct SharedStyle
    {
        TextStyle style;
        const TextStyle *shared = nullptr;
    };

    Prepared prepare(Band &band, PrintContext &ctx);
    const TextStyle *styleOf(const Element &e);
    void put(const Prepared &p, Band &band, double x, double y, double width);
    PrintContext context(Band &band, const Row &row);

    void ensurePage();
    void startPage();
    void endPage(bool last);
    void nextColumnOrPage();
    double columnX() const { return m_rep.page.left + m_col * (m_colWidth + m_rep.page.columnSpacing); }

    // Places a band where the page stands, without a break (page furniture).
    void placeFixed(Band *band, const Row &row, double x, double width);
    // Places a body band, moving to the next column or page when it does not fit.
    void placeFlow(Band *band, const Row &row);
    void breakBefore(const Group &g);
    void runSubDetail(SubDetail &sd, const Row &master);
    std::vector<int> subRows(SubDetail &sd, const Row &master);

    Page &page() { return m_model.pages.back(); }

    Report &m_rep;
    PageModel m_model;
    QSizeF m_size;
    // Width of one column of the body, worked out once in run().
    double m_colWidth = 0.0;
    bool m_pageOpen = false;
    // Makes the next page number 1; true at first, so the report's first page starts a run.
    bool m_restartNumbers = true;
    int m_pageNumber = 0;
    double m_y = 0.0;
    // Where the columns start, above the column header, which is printed again for each column.
    double m_colTop = 0.0;
    // Lowest position the body may reach, above the margin and the page footer.
    double m_bodyBottom = 0.0;
    int m_col = 0;
    // Whether a body band already stands in the current column; the page header, title and column
    // header do not count.
    bool m_bodyUsed = false;
    // Current row of the main source; page furniture prints its fields from it.
    Row m_master;
    std::vector<PendingTotal> m_totals;
    // Rows of each linked sub-detail by key, built on first use and kept for the whole layout.
    QHash<const SubDetail *, QHash<QString, std::vector<int>>> m_subIndex;
    std::unordered_map<const Element *, SharedStyle> m_styles;
    // One table of text places for every page of the report.
    std::shared_ptr<TextPlaces> m_places = std::make_shared<TextPlaces>();
    TextPool m_texts;
};

const TextStyle *Layouter::styleOf(const Element &e)
{
    // Hooks may restyle an element at any time: the shared style is looked up again only then.
    SharedStyle &s = m_styles[&e];
    const TextStyle now{e.font, e.colour, e.align, e.wrap};
    // Comparing with the last style avoids the lock and the hashing in internStyle for the usual
    // case of an unchanged element.
    if (!s.shared || !(s.style == now)) {
        s.style = now;
        s.shared = internStyle(now);
    }
    return s.shared;
}

PrintContext Layouter::context(Band &band, const Row &row)
{
    return PrintContext{m_rep, band, row, m_master, m_pageNumber, m_model.pageCount() - 1, false};
}

// Works out a band's texts and size without touching a page, so the caller can decide where it
// goes. It runs the beforePrint hook and the compute functions, which may keep running sums, so it
// is called once for each printing of a band.
Layouter::Prepared Layouter::prepare(Band &band, PrintContext &ctx)
{
    Prepared p;
    if (!band.visible)
        return p;
    // The hook runs before the elements are read, so what it changes in them shows in this
    // printing; returning false skips the band.
    if (band.beforePrint && !band.beforePrint(ctx))
        return p;
    p.print = true;
    p.height = band.height;
    p.items.reserve(band.elements().size());
    for (const Element &e : band.elements()) {
        if (!e.visible)
            continue;
        Placed placed{&e, QString(), e.rect};
        switch (e.kind) {
        case Element::Kind::Label:
            placed.text = e.text;
            break;
        case Element::Kind::Field:
            // A report without rows still prints its furniture, with a row that has no source; its
            // fields then stay empty.
            if (ctx.row.source())
                placed.text = formatValue(ctx.row.value(e.field), e.format, e.decimals);
            break;
        case Element::Kind::Computed:
            if (e.compute)
                placed.text = e.compute(ctx);
            break;
        default:
            break; // page numbers are filled in where the band lands
        }
        if (isText(e.kind)) {
            // Page numbers are left out because their text is not known yet.
            if (e.autoSize && e.kind != Element::Kind::PageNumber) {
                const double w = textWidth(e.font, placed.text);
                // The aligned edge stays where it was: a box from 10 to 40 with a text 12 mm wide
                // becomes 28 to 40 when right-aligned.
                if (e.align == Align::Right)
                    placed.rect.setLeft(placed.rect.right() - w);
                else if (e.align == Align::Center)
                    placed.rect = QRectF(placed.rect.center().x() - w / 2, placed.rect.top(), w, placed.rect.height());
                else
                    placed.rect.setWidth(w);
            }
            if (e.wrap && e.stretch) {
                // Measured after autoSize, since the wrapping depends on the final width. The box
                // can grow here but never shrinks.
                const double h = textHeight(e.font, placed.text, placed.rect.width(), true);
                if (h > placed.rect.height())
                    placed.rect.setHeight(h);
                // The band follows its lowest stretched text: a box at 2 that grows to 13.5 mm
                // makes a band of 8 mm 15.5 mm high.
                p.height = std::max(p.height, placed.rect.bottom());
            }
        }
        p.items.push_back(std::move(placed));
    }
    return p;
}

void Layouter::put(const Prepared &p, Band &band, double x, double y, double width)
{
    Page &pg = page();
    addFrame(pg, QRectF(x, y, width, p.height), band.frame);
    for (const Placed &placed : p.items) {
        const Element &e = *placed.element;
        // Element positions are relative to the band and become page positions here.
        const QRectF r = placed.rect.translated(x, y);
        switch (e.kind) {
        case Element::Kind::Line:
            pg.lines.push_back(LineItem{QLineF(r.topLeft(), r.bottomRight()), e.penWidth, e.colour});
            break;
        case Element::Kind::Box:
            pg.rects.push_back(RectItem{r, e.penWidth, e.colour, e.fill});
            break;
        case Element::Kind::Image:
            if (!e.image.isNull())
                pg.images.push_back(ImageItem{r, e.image, e.keepAspect});
            break;
        default: {
            QString text = placed.text;
            if (e.kind == Element::Kind::PageNumber) {
                const QString number = QString::number(m_pageNumber);
                text = e.text.isEmpty() ? number : QString(e.text).replace(QStringLiteral("%1"), number);
                // Records the index the text is about to get, so this must come before addText().
                // On page 3 "%1 / %2" waits as "3 / %2".
                if (text.contains(QStringLiteral("%2")))
                    m_totals.push_back(PendingTotal{m_model.pages.size() - 1, pg.texts.size(), text});
            }
            pg.addText(r, m_texts.shared(std::move(text)), styleOf(e));
            addFrame(pg, r, e.frame);
            break;
        }
        }
    }
}

void Layouter::ensurePage()
{
    if (!m_pageOpen)
        startPage();
}

void Layouter::startPage()
{
    const PageSetup &ps = m_rep.page;
    // Adding a page may move the earlier ones in memory, so references to a page are taken after
    // this and not kept across it.
    m_model.pages.emplace_back();
    Page &pg = page();
    // Pages of a report hold much the same items: room for the last page's, so a page's
    // items are not moved each time their array grows.
    if (m_model.pages.size() > 1) {
        const Page &before = m_model.pages[m_model.pages.size() - 2];
        pg.texts.reserve(before.texts.size());
        pg.lines.reserve(before.lines.size());
        pg.rects.reserve(before.rects.size());
    }
    pg.size = m_size;
    pg.places = m_places;
    // Numbers count on through the report until a group asks for a restart.
    m_pageNumber = m_restartNumbers ? 1 : m_pageNumber + 1;
    m_restartNumbers = false;
    pg.number = m_pageNumber;
    m_pageOpen = true;
    m_y = ps.top;
    m_col = 0;
    m_bodyUsed = false;
    Band *footer = m_rep.findBand(BandType::PageFooter);
    // An A4 page with a bottom margin of 10 and a footer of 12 leaves the body room down to 275.
    // The footer's height is read now, before its beforePrint hook has run for this page.
    m_bodyBottom = m_size.height() - ps.bottom - (footer && footer->visible ? footer->height : 0.0);
    const double fullWidth = m_size.width() - ps.left - ps.right;
    const bool first = m_model.pages.size() == 1;
    // This concerns the first page of the whole report, not the first of a numbering run.
    if (!first || m_rep.printFirstPageHeader)
        placeFixed(m_rep.findBand(BandType::PageHeader), m_master, ps.left, fullWidth);
    if (first)
        placeFixed(m_rep.findBand(BandType::Title), m_master, ps.left, fullWidth);
    // Taken before the column header is printed, so that further columns begin level with the
    // first.
    m_colTop = m_y;
    placeFixed(m_rep.findBand(BandType::ColumnHeader), m_master, columnX(), m_colWidth);
}

void Layouter::endPage(bool last)
{
    Band *footer = m_rep.findBand(BandType::PageFooter);
    // The last page's footer can be switched off; the room for it was still kept free when the
    // page started.
    if (footer && !(last && !m_rep.printLastPageFooter)) {
        PrintContext ctx = context(*footer, m_master);
        // Set before prepare(), so that the footer's hook and computed texts can tell the last
        // page.
        ctx.lastPage = last;
        const Prepared p = prepare(*footer, ctx);
        if (p.print) {
            const PageSetup &ps = m_rep.page;
            // Placed from the bottom margin upwards, so a footer that stretched grows towards the
            // top.
            put(p, *footer, ps.left, m_size.height() - ps.bottom - p.height, m_size.width() - ps.left - ps.right);
            if (footer->afterPrint)
                footer->afterPrint(ctx);
        }
    }
    // A page that outgrew the room it was given keeps only what it holds: thousands of
    // pages stay in memory until the report is shown.
    Page &pg = page();
    const auto fit = [](auto &items) {
        // Tolerates an eighth of spare room before paying for a copy: 80 items are trimmed only
        // when the capacity is above 90.
        if (items.capacity() > items.size() + items.size() / 8)
            items.shrink_to_fit();
    };
    fit(pg.texts);
    fit(pg.lines);
    fit(pg.rects);
    m_pageOpen = false;
}

void Layouter::nextColumnOrPage()
{
    // A column count of zero or less is treated as one column.
    if (m_col + 1 < std::max(1, m_rep.page.columns)) {
        ++m_col;
        m_y = m_colTop;
        m_bodyUsed = false;
        placeFixed(m_rep.findBand(BandType::ColumnHeader), m_master, columnX(), m_colWidth);
        return;
    }
    endPage(false);
    startPage();
}

void Layouter::placeFixed(Band *band, const Row &row, double x, double width)
{
    if (!band)
        return;
    PrintContext ctx = context(*band, row);
    const Prepared p = prepare(*band, ctx);
    if (!p.print)
        return;
    put(p, *band, x, m_y, width);
    // Furniture moves the cursor but leaves m_bodyUsed alone, so a page holding only headers still
    // counts as empty.
    m_y += p.height;
    if (band->afterPrint)
        band->afterPrint(ctx);
}

// Opens a page if none is open, prepares the band and moves on at most once before placing it.
void Layouter::placeFlow(Band *band, const Row &row)
{
    if (!band)
        return;
    ensurePage();
    PrintContext ctx = context(*band, row);
    const Prepared p = prepare(*band, ctx);
    if (!p.print)
        return;
    // In an empty first column the band is placed even if it is too high, since a new page would
    // offer no more room and only leave a blank one behind.
    if (m_y + p.height > m_bodyBottom + kEpsilon && (m_bodyUsed || m_col > 0)) {
        nextColumnOrPage();
        // Brings the context up to date for afterPrint. The beforePrint hook and computed texts
        // have already seen the page before the break, while page number elements are filled in by
        // put() and show the new one.
        ctx.pageNumber = m_pageNumber;
        ctx.pageIndex = m_model.pageCount() - 1;
    }
    put(p, *band, columnX(), m_y, m_colWidth);
    m_y += p.height;
    m_bodyUsed = true;
    if (band->afterPrint)
        band->afterPrint(ctx);
}

void Layouter::breakBefore(const Group &g)
{
    // A restart implies a new page, whatever the group's own break says. With no page open, as at
    // the first row, nothing needs closing and no blank page comes first.
    if (g.restartPageNumbers) {
        if (m_pageOpen)
            endPage(false);
        m_restartNumbers = true;
    } else if (g.breakBefore == Group::Break::Page) {
        if (m_pageOpen)
            endPage(false);
    } else if (g.breakBefore == Group::Break::Column) {
        // An unused column is kept, so the break does not skip over an empty one.
        if (m_pageOpen && m_bodyUsed)
            nextColumnOrPage();
    }
}

std::vector<int> Layouter::subRows(SubDetail &sd, const Row &master)
{
    std::vector<int> rows;
    const RowSource *src = sd.source;
    if (!src)
        return rows;
    const int n = src->rowCount();
    // Without a link the sub-detail prints its whole source under each master row.
    if (sd.link.isEmpty()) {
        rows.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            rows[static_cast<std::size_t>(i)] = i;
        return rows;
    }
    QVariantList masterValues;
    std::vector<int> fields;
    for (const auto &l : sd.link) {
        masterValues << master.value(l.first);
        fields.push_back(src->requireField(l.second));
    }
    auto rowKey = [&](int r) {
        QVariantList values;
        for (int f : fields)
            values << src->value(r, f);
        return keyText(values);
    };
    const QString key = keyText(masterValues);
    // The saved index would go stale here, so the rows are compared afresh for each master row.
    if (sd.beforeOpen) {
        // The form may refill the source for each master row: read it as it stands.
        for (int r = 0; r < n; ++r) {
            if (rowKey(r) == key)
                rows.push_back(r);
        }
        return rows;
    }
    // Reading the source once spares a full scan for each master row; its rows must therefore stay
    // the same during the layout.
    auto it = m_subIndex.find(&sd);
    if (it == m_subIndex.end()) {
        QHash<QString, std::vector<int>> index;
        for (int r = 0; r < n; ++r)
            index[rowKey(r)].push_back(r);
        it = m_subIndex.insert(&sd, std::move(index));
    }
    // A key that is not in the index yields an empty list, and the sub-detail prints nothing.
    return it->value(key);
}

void Layouter::runSubDetail(SubDetail &sd, const Row &master)
{
    // Must come before subRows(), which reads the source that the hook may just have filled.
    if (sd.beforeOpen)
        sd.beforeOpen(master);
    const std::vector<int> rows = subRows(sd, master);
    // Without rows the header and footer are left out too.
    if (rows.empty())
        return;
    // The header prints with the first matching row and the footer with the last, so both can show
    // fields of the sub-detail.
    placeFlow(sd.headerBand(), Row(sd.source, rows.front()));
    for (int r : rows)
        placeFlow(&sd.band(), Row(sd.source, r));
    placeFlow(sd.footerBand(), Row(sd.source, rows.back()));
}

PageModel Layouter::run()
{
    // A time set by the caller is kept; the bands of the report thus share one moment.
    if (!m_rep.printedAt.isValid())
        m_rep.printedAt = QDateTime::currentDateTime();
    // Runs before the page setup, source and groups are read, so the hook may still change them.
    if (m_rep.beforeReport)
        m_rep.beforeReport(m_rep);

    const PageSetup &ps = m_rep.page;
    m_size = ps.size();
    const int columns = std::max(1, ps.columns);
    // Two columns on A4 with side margins of 10 and a spacing of 5 are (210 - 20 - 5) / 2 = 92.5
    // mm wide.
    m_colWidth = (m_size.width() - ps.left - ps.right - (columns - 1) * ps.columnSpacing) / columns;
    m_model.title = m_rep.title;

    const RowSource *src = m_rep.m_source;
    const auto &groups = m_rep.m_groups;
    const std::size_t ng = groups.size();
    std::vector<QVariant> keys(ng), prevKeys(ng);
    Band *detail = m_rep.findBand(BandType::Detail);

    Row prev;
    int r = 0;
    for (; src && src->hasRow(r); ++r) {
        const Row row(src, r);
        for (std::size_t g = 0; g < ng; ++g)
            keys[g] = groups[g]->key ? groups[g]->key(row) : QVariant();
        // The outermost group that changes. It is 0 at the first row, so every group opens its
        // header there.
        std::size_t level = 0;
        if (r > 0) {
            // Starting from `ng` means no change: the loops for footers and headers then do
            // nothing.
            level = ng;
            for (std::size_t g = 0; g < ng; ++g) {
                if (keys[g] != prevKeys[g]) {
                    level = g;
                    break;
                }
            }
            // Footers close from the innermost outwards and print with the last row of the group
            // they end. If the second of three groups changes, the third and then the second
            // close, and both open again in the opposite order even if the third's key is the
            // same.
            for (std::size_t g = ng; g > level; --g)
                placeFlow(groups[g - 1]->footerBand(), prev);
        }
        // Changed only after those footers, so pages they break still carry the previous row in
        // their furniture.
        m_master = row;
        for (std::size_t g = level; g < ng; ++g) {
            breakBefore(*groups[g]);
            placeFlow(groups[g]->headerBand(), row);
        }
        placeFlow(detail, row);
        for (auto &sd : m_rep.m_subDetails)
            runSubDetail(*sd, row);
        prev = row;
        // The swap saves copying the keys; the old values left in `keys` are overwritten at the
        // next row.
        prevKeys.swap(keys);
    }
    // No later row triggers the footers of the last groups, so they are closed here, again from
    // the inside out.
    if (r > 0) {
        for (std::size_t g = ng; g > 0; --g)
            placeFlow(groups[g - 1]->footerBand(), prev);
    }
    placeFlow(m_rep.findBand(BandType::Summary), m_master);
    // A report that printed no body band still gets one page with its header and title.
    ensurePage();
    endPage(true);

    // Pages of each numbering run, for "%2".
    std::size_t start = 0;
    const std::size_t count = m_model.pages.size();
    // Goes one past the last page to close the final run. Pages numbered 1, 2, 3, 1, 2 get run
    // totals of 3, 3, 3, 2, 2.
    for (std::size_t i = 1; i <= count; ++i) {
        if (i == count || m_model.pages[i].number == 1) {
            for (std::size_t k = start; k < i; ++k)
                m_model.pages[k].runPages = static_cast<int>(i - start);
            start = i;
        }
    }
    for (const PendingTotal &t : m_totals) {
        Page &pg = m_model.pages[t.page];
        // Only the string changes; the text keeps the place it was given, since page numbers are
        // not sized to their content.
        pg.texts[t.item].text = QString(t.pattern).replace(QStringLiteral("%2"), QString::number(pg.runPages));
    }
    // A member is not moved on return by itself, and without this the pages would be copied.
    return std::move(m_model);
}

// Each call starts with a fresh Layouter, but what the run or its hooks set on the report stays: a
// second layout shows the same printedAt.
PageModel Report::layout()
{
    Layouter l(*this);
    return l.run();
}

} // namespace zz::report
