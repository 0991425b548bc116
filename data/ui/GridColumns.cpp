/*
 * Sizes the columns of a table view to their contents and gives the spare width to one of them,
 * again whenever the model or the grid changes. fitGridColumns() attaches one GridColumnFitter to
 * the grid as a child and fits at once; later changes reach the fitter through model signals and
 * an event filter, and go through schedule(), which gathers them into one deferred fit(). Each
 * fit() first follows the grid's present model, so a replaced model is picked up at the next fit.
 */
#include "data/ui/GridColumns.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <QTimer>

namespace zz {

const QStringList &designationFields()
{
    // The position in this list is the rank chooseStretch() compares, so reordering it changes
    // which column is widened. Names must be upper case, as the model's field name is upper-cased
    // before the search.
    static const QStringList names{QStringLiteral("DESIGNACAO"), QStringLiteral("NOME"), QStringLiteral("DESCRICAO"),
                                   QStringLiteral("DESCRITIVO"), QStringLiteral("LOCALIDADE")};
    return names;
}

namespace {

// Lives on the grid; one per grid.
class GridColumnFitter : public QObject
{
public:
    explicit GridColumnFitter(QTableView *grid) : QObject(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("GridColumnFitter"));
        grid->installEventFilter(this);
        // The viewport narrows when a scroll bar appears, without the grid resizing.
        grid->viewport()->installEventFilter(this);
    }

    void setStretch(int column) { m_stretch = column; }

    void follow(QAbstractItemModel *model)
    {
        if (model == m_model)
            return;
        // m_model is a QPointer: a model destroyed meanwhile reads as null here and is not
        // touched. Dropping the old connections keeps a model no longer shown from causing refits.
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (!model)
            return;
        // Refits wait for the event loop: many changes in a row fit once, and a model
        // that empties itself while its grid is being destroyed finds no fit pending
        // (the fitter goes with the grid).
        const auto refit = [this] { schedule(); };
        connect(model, &QAbstractItemModel::modelReset, this, refit);
        connect(model, &QAbstractItemModel::layoutChanged, this, refit);
        connect(model, &QAbstractItemModel::rowsInserted, this, refit);
        connect(model, &QAbstractItemModel::rowsRemoved, this, refit);
        connect(model, &QAbstractItemModel::columnsInserted, this, refit);
        connect(model, &QAbstractItemModel::columnsRemoved, this, refit);
        connect(model, &QAbstractItemModel::headerDataChanged, this, refit);
        connect(model, &QAbstractItemModel::dataChanged, this, refit);
    }

    void schedule()
    {
        if (m_pending)
            return;
        m_pending = true;
        // The fitter is the timer's context, so a fit still waiting is dropped when the grid is
        // destroyed. The flag is cleared before fit() so that a change made during the fit, such
        // as a scroll bar narrowing the viewport, can queue another.
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            fit();
        });
    }

    void fit()
    {
        QAbstractItemModel *model = m_grid->model();
        // A grid with no model yet is left alone and nothing is followed; a later show or resize
        // tries again. m_fitting stops a nested call from starting over halfway.
        if (m_fitting || !model)
            return;
        follow(model);
        m_fitting = true;
        QHeaderView *header = m_grid->horizontalHeader();
        // A last section stretched by the header itself would compete with the width worked out
        // below.
        header->setStretchLastSection(false);
        const int columns = model->columnCount();
        QList<int> widths(columns, 0);
        for (int c = 0; c < columns; ++c) {
            if (m_grid->isColumnHidden(c))
                continue;
            // The view's own measure (its delegate, the first thousand rows or so).
            const int content = static_cast<const QAbstractItemView *>(m_grid)->sizeHintForColumn(c);
            widths[c] = qMax(content, header->sectionSizeHint(c));
        }
        const int stretch = m_stretch >= 0 && m_stretch < columns ? m_stretch : chooseStretch(widths);
        if (stretch >= 0) {
            int others = 0;
            for (int c = 0; c < columns; ++c)
                if (c != stretch && !m_grid->isColumnHidden(c))
                    others += widths.at(c);
            // The chosen column never goes below its own need. With 500 for the others and 200 for
            // itself, an 800 viewport gives it max(200, 300) = 300; a 600 viewport gives max(200,
            // 100) = 200, and the 700 in total scrolls sideways.
            widths[stretch] = qMax(widths.at(stretch), m_grid->viewport()->width() - others);
        }
        for (int c = 0; c < columns; ++c) {
            if (m_grid->isColumnHidden(c))
                continue;
            // Sections in the stretch or resize-to-contents modes do not keep a size set by code.
            // Interactive also lets the user drag a column, until the next fit sets it back.
            header->setSectionResizeMode(c, QHeaderView::Interactive);
            // Skipping equal widths lets a follow-up fit settle without moving anything.
            if (header->sectionSize(c) != widths.at(c))
                header->resizeSection(c, widths.at(c));
        }
        m_fitting = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid || (watched == m_grid->viewport() && event->type() == QEvent::Resize)) {
            switch (event->type()) {
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::FontChange:
            case QEvent::StyleChange:
                schedule();
                break;
            default:
                break;
            }
        }
        // The base filter returns false, so the grid and viewport still handle the event
        // themselves.
        return QObject::eventFilter(watched, event);
    }

private:
    // The designation by its field; else the widest left-aligned (text) column.
    int chooseStretch(const QList<int> &widths) const
    {
        QAbstractItemModel *model = m_grid->model();
        const int columns = model->columnCount();
        int best = -1;
        // Starts one past the last rank, so any listed field beats it. With LOCALIDADE (rank 4) in
        // column 0 and NOME (rank 1) in column 3, column 0 is taken first and then gives way to 3;
        // on equal ranks the leftmost stays.
        int bestRank = designationFields().size();
        for (int c = 0; c < columns; ++c) {
            const QString field = model->headerData(c, Qt::Horizontal, kFieldNameRole).toString().toUpper();
            // A model that does not answer kFieldNameRole gives an empty name, which ranks as no
            // designation.
            const int rank = field.isEmpty() ? -1 : static_cast<int>(designationFields().indexOf(field));
            if (rank >= 0 && rank < bestRank && !m_grid->isColumnHidden(c)) {
                best = c;
                bestRank = rank;
            }
        }
        if (best >= 0)
            return best;
        int widest = -1;
        for (int c = 0; c < columns; ++c) {
            if (m_grid->isColumnHidden(c))
                continue;
            // Alignment is judged by the first row alone. An empty model has none to ask, so there
            // the widest visible column wins whatever it holds.
            if (model->rowCount() > 0) {
                const QVariant align = model->data(model->index(0, c), Qt::TextAlignmentRole);
                if (align.isValid() && (align.toInt() & Qt::AlignRight))
                    continue;
            }
            if (widest < 0 || widths.at(c) > widths.at(widest))
                widest = c;
        }
        if (widest >= 0)
            return widest;
        // Reached when each visible column is right-aligned, or none is visible; -1 means the
        // model has no columns.
        return columns > 0 ? columns - 1 : -1;
    }

    QTableView *m_grid;
    QPointer<QAbstractItemModel> m_model;
    int m_stretch = -1;
    bool m_fitting = false;
    bool m_pending = false;
};

} // namespace

void fitGridColumns(QTableView *grid, int stretchColumn)
{
    // The search goes by object name among the grid's direct children, so the name must match the
    // one set in the constructor; otherwise each call would add another fitter.
    auto *fitter = grid->findChild<GridColumnFitter *>(QStringLiteral("GridColumnFitter"), Qt::FindDirectChildrenOnly);
    if (!fitter)
        fitter = new GridColumnFitter(grid);
    fitter->setStretch(stretchColumn);
    // Fits at once rather than through schedule(), so the widths are in place when the call
    // returns.
    fitter->fit();
}

} // namespace zz
