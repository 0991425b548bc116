/*
 * Builds a chart of one line series, fills it and draws texts over its points. lineChart makes the
 * axes and hands the series back to the caller, who passes it to plot for the values. The view
 * asks pointLabel for each text at every repaint, so the texts follow the data without being
 * stored.
 */
#include "shell/ui/LineChart.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QLocale>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>

namespace zz {

LineChartView *lineChart(QWidget *parent, const QStringList &categories, QLineSeries **series,
                         const QString &categoryTitle, const QString &valueTitle)
{
    auto *chart = new QChart;
    chart->legend()->hide();
    *series = new QLineSeries(chart);
    chart->addSeries(*series);
    auto *x = new QBarCategoryAxis(chart);
    x->append(categories);
    x->setTitleText(categoryTitle);
    auto *y = new QValueAxis(chart);
    y->setTitleText(valueTitle);
    // "#,##0": whole numbers grouped by thousands with '.'.
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    y->setLabelFormat(QStringLiteral("%.0f"));
    // The axes and the series must belong to the chart before attachAxis can join them.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    (*series)->attachAxis(x);
    (*series)->attachAxis(y);
    auto *view = new LineChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

void plot(QLineSeries *series, const std::vector<double> &values)
{
    QList<QPointF> points;
    double lo = 0, hi = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A bar category axis centres its categories on 0, 1, 2 and so on, so the index serves as
        // the x value.
        points << QPointF(static_cast<double>(i), values[i]);
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
    series->replace(points);
    for (QAbstractAxis *a : series->attachedAxes())
        if (auto *v = qobject_cast<QValueAxis *>(a)) {
            // Both bounds start at 0, so values 5 and 8 give 0 to 8, and -3 and -1 give -3 to 0.
            // No values, or only zeros, give 0 to 1, which keeps the axis from having no height.
            v->setRange(lo, hi > lo ? hi : lo + 1);
            v->applyNiceNumbers();
        }
}

void LineChartView::drawForeground(QPainter *painter, const QRectF &rect)
{
    QChartView::drawForeground(painter, rect);
    if (!pointLabel || !chart() || chart()->series().isEmpty())
        return;
    auto *series = qobject_cast<QLineSeries *>(chart()->series().constFirst());
    if (!series)
        return;
    painter->save();
    painter->setPen(series->pointLabelsColor());
    const QFontMetrics fm(painter->font());
    for (const QPointF &p : series->points()) {
        const QString text = pointLabel(p.y());
        if (text.isEmpty())
            continue;
        const QPointF at = chart()->mapToPosition(p, series);
        // Centred on the point: a text 30 px wide over x = 100 starts at 85, with its baseline 8
        // px above the point.
        painter->drawText(QPointF(at.x() - fm.horizontalAdvance(text) / 2.0, at.y() - 8), text);
    }
    painter->restore();
}

} // namespace zz
