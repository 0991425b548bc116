/*
 * Turns the rows of a detail grid into cell texts and back into values to store. blankCells and
 * storedCells produce the texts; convertCells reads them back, row by row, and stops at the first
 * cell it cannot take, returning its position and a message. cellText serves both directions,
 * because convertCells also uses it to recognise cells whose text has not changed.
 */
#include "tables/core/DetailCells.h"

#include "platform/Format.h"
#include "platform/NumberText.h"

#include <QDateTime>
#include <QRegularExpression>

namespace zz::tables {

namespace {

// Times live in datetime columns as this day plus the time (or the duration).
QDateTime timeBase() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

// `row` counts from 0, so a row 3 without a name is called "linha 4".
QString rowName(const DetailLayout &layout, int row)
{
    if (row < layout.rowNames.size())
        return layout.rowNames.at(row);
    return QStringLiteral("linha %1").arg(row + 1);
}

} // namespace

QString timeText(const QVariant &stored)
{
    if (stored.isNull())
        return QStringLiteral("00:00");
    const QDateTime dt = Format::toDateTime(stored);
    if (!dt.isValid())
        return QStringLiteral("00:00");
    // Counting from the base day lets durations pass 24 hours: 1899-12-31 01:30 is 91800 seconds,
    // shown as "25:30". The limit of 100000 hours matches the five hour digits parseTime accepts;
    // a value dated 2024 lies beyond it and shows only its time of day.
    qint64 secs = timeBase().secsTo(dt);
    // A value stored on another day holds only its time of day.
    if (secs < 0 || secs >= qint64(100000) * 3600)
        secs = dt.time().msecsSinceStartOfDay() / 1000;
    // Seconds are dropped, not rounded: 08:15:59 shows as "08:15".
    const qint64 minutes = secs / 60;
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QVariant parseTime(const QString &text, bool duration, bool *ok)
{
    *ok = false;
    QString t = text;
    // Removes the blanks and underscores of a partly filled text: "8_:30" is read as "8:30", and
    // "__:__" shrinks to ":", which counts as 00:00.
    t.remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    if (t.isEmpty() || t == QLatin1String(":")) {
        *ok = true;
        return timeBase();
    }
    static const QRegularExpression re(QStringLiteral("^(\\d{1,5}):(\\d{2})$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return QVariant();
    const int hours = m.captured(1).toInt();
    const int minutes = m.captured(2).toInt();
    // "25:30" passes as a duration but not as a time of day; `ok` is still false on this return.
    if (minutes > 59 || (!duration && hours > 23))
        return QVariant();
    *ok = true;
    return timeBase().addSecs(qint64(hours) * 3600 + qint64(minutes) * 60);
}

double parseNumber(const QString &text, bool *ok)
{
    // A blank text is accepted as 0, not refused.
    if (text.trimmed().isEmpty()) {
        *ok = true;
        return 0;
    }
    const std::optional<double> n = NumberText::toNumber(text);
    *ok = n.has_value();
    return n.value_or(0);
}

QString cellText(CellKind kind, const QVariant &stored)
{
    switch (kind) {
    case CellKind::Number:
        return stored.isNull() ? QString() : Format::plain(stored.toDouble());
    case CellKind::DayTime:
        return timeText(stored);
    case CellKind::Flag:
        return stored.toString();
    }
    return QString();
}

DetailCells blankCells(const DetailLayout &layout)
{
    DetailCells cells;
    for (int r = 0; r < layout.rows; ++r) {
        QStringList row;
        // The layout's function takes the row counted from 1 but the column from 0.
        for (int c = 0; c < static_cast<int>(layout.columns.size()); ++c)
            row << (layout.blank ? layout.blank(r + 1, c) : QString());
        cells.push_back(row);
    }
    return cells;
}

DetailCells storedCells(const DetailLayout &layout, const std::vector<QVariantList> &stored)
{
    DetailCells cells;
    for (const QVariantList &values : stored) {
        QStringList row;
        // value(c) gives a null for a row shorter than the layout, so a missing number shows empty
        // and a missing time "00:00".
        for (int c = 0; c < static_cast<int>(layout.columns.size()); ++c)
            row << cellText(layout.columns[static_cast<size_t>(c)].kind, values.value(c));
        cells.push_back(row);
    }
    return cells;
}

CellProblem convertCells(const DetailLayout &layout, const DetailCells &cells, std::vector<QVariantList> *values,
                         const std::vector<QVariantList> &stored)
{
    // `values` is emptied here and again at each refusal, so the caller never receives part of the
    // rows.
    values->clear();
    for (int r = 0; r < static_cast<int>(cells.size()); ++r) {
        QVariantList row;
        for (int c = 0; c < static_cast<int>(layout.columns.size()); ++c) {
            const DetailColumn &col = layout.columns[static_cast<size_t>(c)];
            const QString text =
                c < cells[static_cast<size_t>(r)].size() ? cells[static_cast<size_t>(r)].at(c) : QString();
            // Stored rows are matched by position, so `cells` must keep their order; rows past the
            // end of `stored` are converted from their text.
            if (r < static_cast<int>(stored.size()) && c < stored[static_cast<size_t>(r)].size()) {
                const QVariant &was = stored[static_cast<size_t>(r)].at(c);
                // An unchanged text gives back the stored value itself, because the text can hold
                // less: 08:15:30 shows as "08:15" and reading it again would lose the seconds. A
                // null number also stays null here, while a number the user clears becomes 0. Such
                // cells skip the column's check.
                if (text == cellText(col.kind, was)) {
                    row << was;
                    continue;
                }
            }
            bool ok = false;
            QVariant v;
            QString why;
            switch (col.kind) {
            case CellKind::Number: {
                double n = parseNumber(text, &ok);
                why = QStringLiteral("não é um número");
                if (ok && col.check) {
                    if (const QString refused = col.check(n); !refused.isEmpty()) {
                        values->clear();
                        return {
                            r, c,
                            QStringLiteral("%1, coluna %2: %3").arg(rowName(layout, r), col.title.trimmed(), refused)};
                    }
                }
                v = n;
                break;
            }
            case CellKind::DayTime:
                // Typed as a time of day, so "24:00" is refused; a longer stored value passes only
                // while its text is unchanged.
                v = parseTime(text, false, &ok);
                why = QStringLiteral("não é uma hora (hh:mm)");
                break;
            case CellKind::Flag:
                // The match is exact: "s" or an empty text is refused, unless that is what the
                // stored flag already shows.
                ok = text == QLatin1String("S") || text == QLatin1String("N");
                v = text;
                why = QStringLiteral("deve ser S ou N");
                break;
            }
            if (!ok) {
                values->clear();
                return {
                    r, c,
                    QStringLiteral("%1, coluna %2: \"%3\" %4").arg(rowName(layout, r), col.title.trimmed(), text, why)};
            }
            row << v;
        }
        values->push_back(row);
    }
    return {};
}

} // namespace zz::tables
