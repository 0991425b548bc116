// The detail grids' cells: times and numbers as typed and as stored, and the first bad cell
// of a grid.
#include "tables/core/DetailCells.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zz::tables;

namespace {

const QDateTime kBase(QDate(1899, 12, 30), QTime(0, 0));

} // namespace

TEST(DetailCells, TimesAsTypedAndAsStored)
{
    struct Case
    {
        const char *text;
        bool duration;
        bool ok;
        int minutes; // past the base day's midnight
    };
    const Case cases[] = {
        {"08:30", false, true, 8 * 60 + 30},
        {"8:05", false, true, 8 * 60 + 5},
        {"", false, true, 0},
        {"__:__", false, true, 0}, // the blank input mask
        {"23:59", false, true, 23 * 60 + 59},
        {"24:00", false, false, 0},
        {"24:00", true, true, 24 * 60},
        {"120:15", true, true, 120 * 60 + 15},
        {"08:60", true, false, 0},
        {"8h30", false, false, 0},
        {"08:3", false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        bool ok = true;
        const QVariant v = parseTime(QString::fromUtf8(c.text), c.duration, &ok);
        EXPECT_EQ(ok, c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(v.toDateTime(), kBase.addSecs(c.minutes * 60));
        // Read back as the cell shows it.
        EXPECT_EQ(timeText(v), QStringLiteral("%1:%2")
                                   .arg(c.minutes / 60, 2, 10, QLatin1Char('0'))
                                   .arg(c.minutes % 60, 2, 10, QLatin1Char('0')));
    }
    EXPECT_EQ(timeText(QVariant()), QStringLiteral("00:00"));
    // A time kept on another day shows its time of day.
    EXPECT_EQ(timeText(QDateTime(QDate(2024, 3, 1), QTime(17, 45))), QStringLiteral("17:45"));
}

TEST(DetailCells, CellTextsAndNumbers)
{
    EXPECT_EQ(cellText(CellKind::Number, 12.5), QStringLiteral("12,5"));
    EXPECT_EQ(cellText(CellKind::Number, QVariant()), QString());
    EXPECT_EQ(cellText(CellKind::Flag, QStringLiteral("S")), QStringLiteral("S"));
    EXPECT_EQ(cellText(CellKind::DayTime, kBase.addSecs(9 * 3600)), QStringLiteral("09:00"));
    bool ok = false;
    EXPECT_DOUBLE_EQ(parseNumber(QStringLiteral(" 12,5 "), &ok), 12.5);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(parseNumber(QStringLiteral("3.25"), &ok), 3.25);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(parseNumber(QString(), &ok), 0);
    EXPECT_TRUE(ok);
    // What a person types: no exponent, words or grouping, as every number input.
    for (const char *typed : {"12a", "1e3", "nan", "inf", "1.234,5"}) {
        ok = true;
        parseNumber(QString::fromLatin1(typed), &ok);
        EXPECT_FALSE(ok) << typed;
    }
}

TEST(DetailCells, TheFirstBadCellStopsTheGrid)
{
    DetailLayout layout;
    layout.rows = 3;
    layout.columns = {{QStringLiteral("VALOR"), QStringLiteral(" Valor "), CellKind::Number, {}},
                      {QStringLiteral("HORINI"), QStringLiteral("Início"), CellKind::DayTime, {}},
                      {QStringLiteral("FOLGA"), QStringLiteral("Folga"), CellKind::Flag, {}}};
    layout.rowNames = {QStringLiteral("SEG"), QStringLiteral("TER")};

    std::vector<QVariantList> values;
    CellProblem p = convertCells(layout,
                                 {{QStringLiteral("1,5"), QStringLiteral("08:00"), QStringLiteral("N")},
                                  {QString(), QString(), QStringLiteral("S")}},
                                 &values);
    EXPECT_TRUE(p.isNull());
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], (QVariantList{1.5, kBase.addSecs(8 * 3600), QStringLiteral("N")}));
    EXPECT_EQ(values[1], (QVariantList{0.0, kBase, QStringLiteral("S")}));

    struct Case
    {
        DetailCells cells;
        int row, column;
        const char *message;
    };
    const Case cases[] = {
        {{{QStringLiteral("1"), QStringLiteral("25:00"), QStringLiteral("N")}},
         0,
         1,
         "SEG, coluna Início: \"25:00\" não é uma hora (hh:mm)"},
        {{{QStringLiteral("1"), QStringLiteral("08:00"), QStringLiteral("N")},
          {QStringLiteral("x"), QStringLiteral("08:00"), QStringLiteral("s")}},
         1,
         0,
         "TER, coluna Valor: \"x\" não é um número"},
        {{{QStringLiteral("1"), QStringLiteral("08:00"), QStringLiteral("N")},
          {QStringLiteral("1"), QStringLiteral("08:00"), QStringLiteral("N")},
          {QStringLiteral("1"), QStringLiteral("08:00"), QString()}},
         2,
         2,
         "linha 3, coluna Folga: \"\" deve ser S ou N"},
    };
    for (const Case &c : cases) {
        values = {{1}};
        p = convertCells(layout, c.cells, &values);
        EXPECT_EQ(p.row, c.row);
        EXPECT_EQ(p.column, c.column);
        EXPECT_EQ(p.message, QString::fromUtf8(c.message));
        EXPECT_TRUE(values.empty()); // nothing half converted
    }

    // A new grid shows the layout's blanks, row by row.
    layout.blank = [](int detail, int column) { return QStringLiteral("%1.%2").arg(detail).arg(column); };
    const DetailCells blank = blankCells(layout);
    ASSERT_EQ(blank.size(), 3u);
    EXPECT_EQ(blank[2], (QStringList{QStringLiteral("3.0"), QStringLiteral("3.1"), QStringLiteral("3.2")}));
}

// A cell still showing its stored value is written as stored, unchecked; a typed one passes
// its column's rule, which may bring it to what is kept.
TEST(DetailCells, ACellLeftAsShownKeepsItsStoredValue)
{
    DetailLayout layout;
    layout.rows = 3;
    layout.columns = {{QStringLiteral("LIMITE"), QStringLiteral("Limite"), CellKind::Number, {}},
                      {QStringLiteral("FOLGA"), QStringLiteral("Folga"), CellKind::Flag, {}}};
    layout.columns[0].check = [](double &value) {
        if (value < 0)
            return QStringLiteral("negativo");
        value = std::min(value, 1000.0);
        return QString();
    };
    // Stored past the rule or against it, a null, a flag that is neither S nor N.
    const std::vector<QVariantList> stored{
        {5000.0, QStringLiteral("X")}, {-1.0, QStringLiteral("S")}, {QVariant(), QStringLiteral("N")}};
    DetailCells cells = storedCells(layout, stored);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0], (QStringList{QStringLiteral("5000"), QStringLiteral("X")}));
    EXPECT_EQ(cells[2], (QStringList{QString(), QStringLiteral("N")}));

    std::vector<QVariantList> values;
    EXPECT_TRUE(convertCells(layout, cells, &values, stored).isNull());
    EXPECT_EQ(values, stored);

    // Typed: the rule applies, to that cell alone.
    cells[0][0] = QStringLiteral("7000");
    cells[2][0] = QStringLiteral("12");
    EXPECT_TRUE(convertCells(layout, cells, &values, stored).isNull());
    EXPECT_EQ(values, (std::vector<QVariantList>{
                          {1000.0, QStringLiteral("X")}, {-1.0, QStringLiteral("S")}, {12.0, QStringLiteral("N")}}));
    cells[1][0] = QStringLiteral("-2");
    const CellProblem p = convertCells(layout, cells, &values, stored);
    EXPECT_EQ(p.message, QStringLiteral("linha 2, coluna Limite: negativo"));
    // A row past the stored ones is typed.
    cells.push_back({QStringLiteral("-1"), QStringLiteral("S")});
    cells[1][0] = QStringLiteral("-1");
    EXPECT_EQ(convertCells(layout, cells, &values, stored).row, 3);
}
