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
    {"Amarelo", 255, 255, 0},       {"Vermelho", 255, 0, 0},       {"Azul", 0, 0, 255},
    {"Bordeaux", 128, 0, 0},        {"Azul Escuro", 0, 0, 128},    {"Verde Limão", 0, 255, 0},
    {"Verde", 0, 128, 0},           {"Teal", 0, 128, 128},         {"Cinza Escuro", 128, 128, 128},
    {"Cinza Claro", 192, 192, 192}, {"Laranja", 255, 128, 0},      {"Verde Azeitona", 128, 128, 0},
    {"Castanho", 128, 64, 0},       {"Fuchsia", 255, 0, 255},      {"Preto", 0, 0, 0},
    {"Branco", 255, 255, 255},
}};
} // namespace

QColor letterheadColour(const QString &name)
{
    for (const NamedColour &c : kColours)
        if (name == QString::fromUtf8(c.name))
            return QColor(c.r, c.g, c.b);
    return QColor();
}

std::vector<LetterheadLine> readLetterhead(Database &company, const QString &year)
{
    QString columns;
    for (int i = 1; i <= 8; ++i)
        columns += QStringLiteral("%1LOGODES%2, LOGOFONT%2, LOGOTAM%2, LOGOCOR%2, LOGOB%3, LOGOS%3")
                       .arg(i > 1 ? QStringLiteral(", ") : QString())
                       .arg(i)
                       .arg(i, 2, 10, QLatin1Char('0'));
    QSqlQuery q = company.query(QStringLiteral("SELECT %1 FROM PARGEROBS WHERE ANO = ?").arg(columns), {year});
    std::vector<LetterheadLine> lines;
    if (!q.next())
        return lines;
    const report::Font defaults;
    for (int i = 0; i < 8; ++i) {
        const int c = i * 6;
        LetterheadLine l;
        l.text = q.value(c).toString();
        const QString family = q.value(c + 1).toString().trimmed();
        l.font.family = family.isEmpty() ? defaults.family : family;
        const int size = q.value(c + 2).toInt();
        l.font.size = size > 0 ? size : defaults.size;
        const QColor colour = letterheadColour(q.value(c + 3).toString().trimmed());
        if (colour.isValid())
            l.colour = colour;
        l.font.bold = q.value(c + 4).toString() == QLatin1String("S");
        l.font.italic = q.value(c + 5).toString() == QLatin1String("S");
        lines.push_back(l);
    }
    return lines;
}

double printLetterhead(report::Band &band, const std::vector<LetterheadLine> &lines, const QRectF &area,
                       report::Align align)
{
    size_t used = lines.size();
    while (used > 0 && lines[used - 1].text.trimmed().isEmpty())
        --used;
    double y = area.top();
    for (size_t i = 0; i < used; ++i) {
        const LetterheadLine &l = lines[i];
        const double h = report::textHeight(l.font, l.text.isEmpty() ? QStringLiteral(" ") : l.text, area.width(), false);
        band.label(l.text, QRectF(area.left(), y, area.width(), h), l.font).coloured(l.colour).aligned(align);
        y += h;
    }
    return y - area.top();
}

} // namespace zz
