#pragma once

#include "platform/report/PageModel.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <vector>

namespace zz {

class Database;

namespace report {
class Band;
} // namespace report

// One printed line of a year's company letterhead (PARGEROBS).
struct LetterheadLine
{
    QString text;
    // The face as stored ("Arial", "Times New Roman", ...); the report painters map it
    // onto an installed face. An empty face or size takes the report's default.
    report::Font font;
    QColor colour = Qt::black; // a colour name outside the list keeps this default
};

// One line of the year's letterhead parameters as stored.
struct LetterheadParams
{
    QString text;
    QString face;
    int size = 0; // points
    QString colourName;
    QString boldFlag;   // "S" / "N"
    QString italicFlag; // "S" / "N"
};

// The eight lines of the year's PARGEROBS row, in order; empty when the year has none.
std::vector<LetterheadParams> readLetterheadParams(Database &company, const QString &year);

// A receipt letterhead line before any styling: Arial 9 points, regular, black.
LetterheadLine letterheadDesignLine(const QString &text = QString());

// Styles a line as its parameters say: the face, the colour by one of the sixteen names
// (any other name keeps the colour), the size, and the style by the bold and italic pair
// ("S"/"N"; any other pair keeps the style). An empty face or a size of 0 keeps the line's.
void styleLetterheadLine(LetterheadLine &line, const LetterheadParams &params);

// The colour of one of the sixteen letterhead colour names ("Bordeaux" -> 128, 0, 0);
// an invalid colour for any other name.
QColor letterheadColour(const QString &name);

// The eight lines of the year's letterhead, in order; empty when the year has none.
std::vector<LetterheadLine> readLetterhead(Database &company, const QString &year);

// Places the lines in a band from the top of `area` downwards, each as tall as its font
// needs; trailing lines without text take no room. Returns the height used (mm).
double printLetterhead(report::Band &band, const std::vector<LetterheadLine> &lines, const QRectF &area,
                       report::Align align = report::Align::Left);

} // namespace zz
