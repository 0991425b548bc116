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
}

// One printed line of a year's company letterhead (PARGEROBS).
struct LetterheadLine
{
    QString text;
    // The face as stored ("Arial", "Times New Roman", ...); the report painters map it
    // onto an installed face. An empty face or size takes the report's default.
    report::Font font;
    QColor colour = Qt::black; // a colour name outside the list keeps this default
};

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
