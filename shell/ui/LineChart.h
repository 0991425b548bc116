#pragma once

// The line charts of the analysis windows: one series over a category axis, no legend.

#include <QChartView>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QLineSeries;

namespace zz {

// A chart view that may write a text above each point of its first series.
class LineChartView : public QChartView
{
public:
    using QChartView::QChartView;

    // The text above a point of this value; none: no texts.
    std::function<QString(double)> pointLabel;

protected:
    void drawForeground(QPainter *painter, const QRectF &rect) override;
};

// A chart of one line series over `categories`, with a value axis on the left; the series
// comes back through `series`.
LineChartView *lineChart(QWidget *parent, const QStringList &categories, QLineSeries **series,
                         const QString &categoryTitle = QString(), const QString &valueTitle = QString());

// The series' points, one per category, and the value axis fitted to them (0 always shown).
void plot(QLineSeries *series, const std::vector<double> &values);

} // namespace zz
