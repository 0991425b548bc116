/*
 * Reads up to eight heading lines for a year from PARGEROBS, gives them fonts and colours, and
 * prints them down a report band. The raw parameters are read first, then become lines in one of
 * two ways: readLetterhead starts from the report's default font, while styleLetterheadLine
 * changes a line that already has a style, such as one from letterheadDesignLine. Printing takes
 * finished lines and returns the height they used.
 */
#include "data/Letterhead.h"

#include "data/Database.h"
#include "platform/report/Fonts.h"
#include "platform/report/Report.h"

#include <QSqlQuery>

#include <array>

namespace zz {

namespace {
struct NamedColour
{
    const char *name;
    int r, g, b;
};
constexpr std::array<NamedColour, 16> kColours{{
    {"Amarelo", 255, 255, 0},
    {"Vermelho", 255, 0, 0},
    {"Azul", 0, 0, 255},
    {"Bordeaux", 128, 0, 0},
    {"Azul Escuro", 0, 0, 128},
    {"Verde Limão", 0, 255, 0},
    {"Verde", 0, 128, 0},
    {"Teal", 0, 128, 128},
    {"Cinza Escuro", 128, 128, 128},
    {"Cinza Claro", 192, 192, 192},
    {"Laranja", 255, 128, 0},
    {"Verde Azeitona", 128, 128, 0},
    {"Castanho", 128, 64, 0},
    {"Fuchsia", 255, 0, 255},
    {"Preto", 0, 0, 0},
    {"Branco", 255, 255, 255},
}};
} // namespace

// The match is exact, accents and case included. An unknown name gives an invalid colour, which
// callers test for and then keep the colour they had.
QColor letterheadColour(const QString &name)
{
    for (const NamedColour &c : kColours)
        if (name == QString::fromUtf8(c.name))
            return QColor(c.r, c.g, c.b);
    return QColor();
}

std::vector<LetterheadParams> readLetterheadParams(Database &company, const QString &year)
{
    QString columns;
    for (int i = 1; i <= 8; ++i)
        columns += QStringLiteral("%1LOGODES%2, LOGOFONT%2, LOGOTAM%2, LOGOCOR%2, LOGOB%3, LOGOS%3")
                       .arg(i > 1 ? QStringLiteral(", ") : QString())
                       .arg(i)
                       .arg(i, 2, 10, QLatin1Char('0'));
    QSqlQuery q = company.query(QStringLiteral("SELECT %1 FROM PARGEROBS WHERE ANO = ?").arg(columns), {year});
    std::vector<LetterheadParams> lines;
    // A year without a row gives no lines, and printing those takes no height.
    if (!q.next())
        return lines;
    for (int i = 0; i < 8; ++i) {
        const int c = i * 6;
        LetterheadParams l;
        l.text = q.value(c).toString();
        l.face = q.value(c + 1).toString().trimmed();
        l.size = q.value(c + 2).toInt();
        l.colourName = q.value(c + 3).toString().trimmed();
        l.boldFlag = q.value(c + 4).toString();
        l.italicFlag = q.value(c + 5).toString();
        lines.push_back(l);
    }
    return lines;
}

std::vector<LetterheadLine> readLetterhead(Database &company, const QString &year)
{
    std::vector<LetterheadLine> lines;
    const report::Font defaults;
    for (const LetterheadParams &p : readLetterheadParams(company, year)) {
        LetterheadLine l;
        l.text = p.text;
        l.font.family = p.face.isEmpty() ? defaults.family : p.face;
        // An empty face or a size of 0 or less means the default.
        l.font.size = p.size > 0 ? p.size : defaults.size;
        const QColor colour = letterheadColour(p.colourName);
        if (colour.isValid())
            l.colour = colour;
        l.font.bold = p.boldFlag == QLatin1String("S");
        l.font.italic = p.italicFlag == QLatin1String("S");
        lines.push_back(l);
    }
    return lines;
}

LetterheadLine letterheadDesignLine(const QString &text)
{
    LetterheadLine l;
    l.text = text;
    l.font = report::Font{QStringLiteral("Arial"), 9};
    l.colour = Qt::black;
    return l;
}

void styleLetterheadLine(LetterheadLine &line, const LetterheadParams &params)
{
    line.text = params.text;
    if (!params.face.isEmpty())
        line.font.family = params.face;
    // The colour names are compared exactly: "Azul escuro" is not one of them.
    const QColor colour = letterheadColour(params.colourName);
    if (colour.isValid())
        line.colour = colour;
    if (params.size > 0)
        line.font.size = params.size;
    const bool b = params.boldFlag == QLatin1String("S"), bn = params.boldFlag == QLatin1String("N");
    const bool i = params.italicFlag == QLatin1String("S"), in = params.italicFlag == QLatin1String("N");
    // Bold and italic change together, only when both flags are "S" or "N". With "S" and an empty
    // flag, the line keeps both as they were.
    if ((b || bn) && (i || in)) {
        line.font.bold = b;
        line.font.italic = i;
    }
}

double printLetterhead(report::Band &band, const std::vector<LetterheadLine> &lines, const QRectF &area,
                       report::Align align)
{
    // Blank lines at the end take no space, but those between texts do: "A", "", "B", "" prints
    // three lines.
    size_t used = lines.size();
    while (used > 0 && lines[used - 1].text.trimmed().isEmpty())
        --used;
    double y = area.top();
    for (size_t i = 0; i < used; ++i) {
        const LetterheadLine &l = lines[i];
        // An inner empty line is measured as one space, so it is given the height of its own font.
        const double h =
            report::textHeight(l.font, l.text.isEmpty() ? QStringLiteral(" ") : l.text, area.width(), false);
        band.label(l.text, QRectF(area.left(), y, area.width(), h), l.font).coloured(l.colour).aligned(align);
        y += h;
    }
    return y - area.top();
}

} // namespace zz
