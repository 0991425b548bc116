#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/RowSource.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// A banded report: bands of labels, fields, lines, boxes and images placed in
// millimetres, filled from a row source and laid out into a PageModel.
//
//   Report rep(QStringLiteral("Tabela de Nacionalidades"));
//   rep.setSource(&rows);
//   rep.band(BandType::PageHeader, 12).label("Tabela de Nacionalidades", {10, 2, 120, 7}, {"Arial", 14, true});
//   Band &det = rep.band(BandType::Detail, 5);
//   det.field("CODIGO", {10, 0, 15, 5}).aligned(Align::Right);
//   det.field("DESIGNACAO", {30, 0, 80, 5});
//   rep.band(BandType::PageFooter, 8).pageNumber("Página : %1", {160, 2, 30, 5});
//   PageModel pages = rep.layout();
namespace zz::report {

// Folio is 210 x 330 mm; Custom takes PageSetup::customSize (portrait, mm).
enum class PaperSize { A4, Letter, Folio, Custom };
enum class Orientation { Portrait, Landscape };

struct PageSetup
{
    PaperSize paper = PaperSize::A4;
    Orientation orientation = Orientation::Portrait;
    // Margins in mm.
    double top = 10.0;
    double bottom = 10.0;
    double left = 10.0;
    double right = 10.0;
    // Bands other than title, page header and page footer flow down the
    // columns, left column first.
    int columns = 1;
    double columnSpacing = 0.0;
    QSizeF customSize; // mm, for PaperSize::Custom

    QSizeF size() const; // mm, as oriented
};

// How a field's value becomes text (Format.h): Auto by the value's type;
// Number and Money group thousands with `decimals` places; Plain as 8,5.
enum class FieldFormat { Auto, Text, Money, Number, Plain, Integer, Date, DateTime };

// Sides of a frame drawn around an element or a band.
struct Frame
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2; // mm
    QColor colour = Qt::black;

    static Frame all(double width = 0.2) { return Frame{true, true, true, true, width, Qt::black}; }
    bool any() const { return left || top || right || bottom; }
};

class Band;
class Report;

// What a hook sees while its band is printed.
struct PrintContext
{
    Report &report;
    Band &band;
    Row row;               // the band's row: the sub-detail's own row in a sub-detail
    Row masterRow;         // the report source's current row
    int pageNumber = 0;    // within the current numbering run (a copy)
    int pageIndex = 0;     // 0-based over the whole report
    bool lastPage = false; // in the page footer of the report's last page

    class Element &element(const QString &name);
};

using TextFunction = std::function<QString(const PrintContext &)>;

// A thing placed on a band. Hooks may change any member while the report runs
// (a label's text, a font, an image, visibility): the change holds from then on.
class Element
{
public:
    enum class Kind { Label, Field, Computed, PageNumber, Line, Box, Image };

    Kind kind = Kind::Label;
    QString name;
    QRectF rect;   // mm within the band; a line runs from topLeft to bottomRight
    QString text;  // Label: the text; PageNumber: "%1" page, "%2" pages of the run
    QString field; // Field: the source field
    FieldFormat format = FieldFormat::Auto;
    int decimals = 2;
    TextFunction compute; // Computed
    Font font;
    QColor colour = Qt::black;
    Align align = Align::Left;
    bool wrap = false;     // break lines at word ends within the width
    bool stretch = false;  // the band grows to show every wrapped line
    bool autoSize = false; // the width follows the text (kept edge follows the alignment)
    Frame frame;
    double penWidth = 0.2; // Line, Box: mm
    QColor fill;           // Box: invalid means not filled
    QImage image;          // Image: a null image prints nothing
    bool keepAspect = false;
    bool visible = true;

    Element &named(const QString &n)
    {
        name = n;
        return *this;
    }
    Element &withFont(const Font &f)
    {
        font = f;
        return *this;
    }
    Element &bold(bool on = true)
    {
        font.bold = on;
        return *this;
    }
    Element &italic(bool on = true)
    {
        font.italic = on;
        return *this;
    }
    Element &sized(double points)
    {
        font.size = points;
        return *this;
    }
    Element &coloured(const QColor &c)
    {
        colour = c;
        return *this;
    }
    Element &aligned(Align a)
    {
        align = a;
        return *this;
    }
    Element &wrapped(bool stretchBand = false)
    {
        wrap = true;
        stretch = stretchBand;
        return *this;
    }
    Element &sizedToText()
    {
        autoSize = true;
        return *this;
    }
    Element &framed(const Frame &f = Frame::all())
    {
        frame = f;
        return *this;
    }
    Element &formatted(FieldFormat f, int places = 2)
    {
        format = f;
        decimals = places;
        return *this;
    }
    Element &filled(const QColor &c)
    {
        fill = c;
        return *this;
    }
};

enum class BandType {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    SubDetailHeader,
    SubDetail,
    SubDetailFooter,
    GroupFooter,
    Summary,
    PageFooter
};

class Band
{
public:
    explicit Band(BandType type, double height) : height(height), m_type(type) {}
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    BandType type() const { return m_type; }

    double height; // mm; stretching elements may make a printed band taller
    bool visible = true;
    Frame frame;
    // Runs before each printing of the band; returning false leaves the band out this time.
    std::function<bool(PrintContext &)> beforePrint;
    // Runs once the band stands on its page (running totals belong here: a band
    // that does not fit moves to the next page before this runs).
    std::function<void(PrintContext &)> afterPrint;

    Element &label(const QString &text, const QRectF &mm, const Font &font = {});
    Element &field(const QString &name, const QRectF &mm, const Font &font = {},
                   FieldFormat format = FieldFormat::Auto);
    Element &computed(TextFunction compute, const QRectF &mm, const Font &font = {});
    Element &pageNumber(const QString &pattern, const QRectF &mm, const Font &font = {});
    Element &line(const QPointF &from, const QPointF &to, double width = 0.2);
    Element &box(const QRectF &mm, double width = 0.2);
    Element &image(const QImage &image, const QRectF &mm);

    // The element of that name; throws zz::Error when the band has none.
    Element &element(const QString &name);
    const std::deque<Element> &elements() const { return m_elements; }

private:
    Element &add(Element e);

    BandType m_type;
    std::deque<Element> m_elements;
};

// A group breaks when its key changes from one row of the report source to the
// next: the footer closes the old value, the header opens the new one.
class Group
{
public:
    enum class Break { None, Column, Page };

    std::function<QVariant(const Row &)> key;
    Break breakBefore = Break::None;
    // Page numbers start again at 1 when the key changes (one numbering per copy);
    // implies a new page.
    bool restartPageNumbers = false;

    Band &header(double height);
    Band &footer(double height);
    Band *headerBand() const { return m_header.get(); }
    Band *footerBand() const { return m_footer.get(); }

private:
    std::unique_ptr<Band> m_header;
    std::unique_ptr<Band> m_footer;
};

// Rows of a second source printed under each row of the report source, those
// whose link fields equal the master row's.
class SubDetail
{
public:
    SubDetail(const RowSource *source, double height) : source(source), m_band(BandType::SubDetail, height) {}

    const RowSource *source;
    QList<QPair<QString, QString>> link; // (master field, detail field); empty: every row
    // Runs before the rows of a master row are read: a form may refill its source here.
    std::function<void(const Row &master)> beforeOpen;

    Band &band() { return m_band; }
    Band &header(double height);
    Band &footer(double height);
    Band *headerBand() const { return m_header.get(); }
    Band *footerBand() const { return m_footer.get(); }

private:
    Band m_band;
    std::unique_ptr<Band> m_header;
    std::unique_ptr<Band> m_footer;
};

class Report
{
public:
    explicit Report(const QString &title = QString());
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString title; // the print job's and the PDF's title
    PageSetup page;
    bool printFirstPageHeader = true;
    bool printLastPageFooter = true;
    QDateTime printedAt; // set by layout() when invalid; hooks print it

    // Runs once when the layout starts.
    std::function<void(Report &)> beforeReport;

    void setSource(const RowSource *source) { m_source = source; }
    const RowSource *source() const { return m_source; }

    // The report's one band of this type (Title, PageHeader, ColumnHeader, Detail,
    // Summary, PageFooter), created on first use; a given height replaces the old.
    Band &band(BandType type, double height);
    Band &band(BandType type);
    Band *findBand(BandType type) const;

    // Groups nest in the order they are added, the first outermost.
    Group &addGroup(const QString &keyField);
    Group &addGroup(std::function<QVariant(const Row &)> key);
    const std::vector<std::unique_ptr<Group>> &groups() const { return m_groups; }

    SubDetail &addSubDetail(const RowSource *source, double height, const QList<QPair<QString, QString>> &link = {});

    // Lays the report out. Throws zz::Error when a field names nothing in its source.
    PageModel layout();

private:
    friend class Layouter;

    const RowSource *m_source = nullptr;
    std::unique_ptr<Band> m_bands[11];
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<std::unique_ptr<SubDetail>> m_subDetails;
};

} // namespace zz::report
