/*
 * Presents a Dataset to Qt's item views as a table and keeps a view's current row in step with the
 * dataset's. The dataset's signals drive the model's resets, insertions, removals and repaints,
 * while m_columns translates a column into a field index for every read and edit. Edits and ticks
 * go back through the dataset by moving to the row, then edit, setValue and post. bindView joins
 * the two current rows with a pair of handlers that share m_syncing, so that neither answers a
 * change made by the other.
 */
#include "data/ui/DatasetModel.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTableView>

#include "data/ui/GridColumns.h"
#include "platform/Format.h"
#include "platform/Messages.h"

namespace zz {

DatasetModel::DatasetModel(Dataset &dataset, QObject *parent) : QAbstractTableModel(parent), m_ds(&dataset)
{
    rebuildColumns();
    // Qt wants the begin call before the data changes and the end call after it, so these pairs
    // rely on the dataset signalling on both sides of a change.
    connect(m_ds, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(m_ds, &Dataset::reset, this, [this] {
        // Field indexes can differ after a reset, so the columns are resolved again before the
        // views are told to read.
        rebuildColumns();
        endResetModel();
    });
    connect(m_ds, &Dataset::rowAboutToBeInserted, this, [this](int r) { beginInsertRows(QModelIndex(), r, r); });
    connect(m_ds, &Dataset::rowInserted, this, [this](int) { endInsertRows(); });
    connect(m_ds, &Dataset::rowAboutToBeRemoved, this, [this](int r) { beginRemoveRows(QModelIndex(), r, r); });
    connect(m_ds, &Dataset::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(m_ds, &Dataset::rowChanged, this, [this](int r) {
        // A row outside the model or a model without columns has no valid index to report.
        if (r >= 0 && r < rowCount() && columnCount() > 0)
            emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    });
}

void DatasetModel::setColumns(const QStringList &fields)
{
    beginResetModel();
    // The names are kept, not just their indexes, so the columns can be set while the dataset is
    // closed and are found again at each reset.
    m_columnNames = fields;
    rebuildColumns();
    endResetModel();
}

void DatasetModel::rebuildColumns()
{
    m_columns.clear();
    if (!m_ds || !m_ds->isOpen())
        return;
    if (m_columnNames.isEmpty()) {
        for (int i = 0; i < m_ds->fieldCount(); ++i)
            m_columns << i;
        return;
    }
    // A name the dataset lacks is skipped and the later columns move up: with A, X, B and no field
    // X, B becomes column 1.
    for (const QString &n : m_columnNames) {
        const int i = m_ds->fieldIndex(n);
        if (i >= 0)
            m_columns << i;
    }
}

void DatasetModel::setDecimals(const QString &field, int decimals)
{
    // Keyed in upper case, as displayText looks it up, so the caller's spelling of the field does
    // not matter. Only the display role is announced, because the raw values stay the same.
    m_decimals.insert(field.toUpper(), decimals);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

QString DatasetModel::displayText(int row, int field) const
{
    const Field &f = m_ds->field(field);
    const QVariant v = m_ds->value(row, field);
    // A field of unknown type counts as decimal when the value itself is a double.
    const bool decimal =
        f.type == FieldType::Float || (f.type == FieldType::Unknown && v.typeId() == QMetaType::Double);
    // Nulls leave here, since a null double converts to 0 and would show as an amount of zero.
    if (!decimal || v.isNull())
        return m_ds->text(row, field);
    // Without an entry 1000 shows as "1.000,00". A negative entry, or a value that is no number,
    // falls back to the dataset's own text.
    const int decimals = m_decimals.value(f.name.toUpper(), 2);
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || decimals < 0)
        return m_ds->text(row, field);
    return Format::number(d, decimals);
}

// Returns -1 for a column out of range. The column of an invalid QModelIndex is -1 as well, so
// callers can pass it on without testing first.
int DatasetModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column) : -1;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, hence 0 under any valid parent. m_ds turns null when the dataset
    // is destroyed, and the model then counts as empty.
    if (parent.isValid() || !m_ds || !m_ds->isOpen())
        return 0;
    return m_ds->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    // Box columns are answered first. Only an exact match with box->on is ticked, so null, the off
    // text and anything else show as cleared.
    if (const CheckBox *box = index.isValid() && m_ds ? checkBoxOf(index.column()) : nullptr) {
        if (role == Qt::CheckStateRole)
            return m_ds->value(index.row(), fieldOfColumn(index.column())).toString() == box->on ? Qt::Checked
                                                                                                 : Qt::Unchecked;
        // Without this the stored letter would be drawn beside the box.
        if (role == Qt::DisplayRole)
            return QVariant();
    }
    const int f = fieldOfColumn(index.column());
    if (!index.isValid() || f < 0 || !m_ds)
        return QVariant();
    if (role == Qt::DisplayRole)
        return displayText(index.row(), f);
    if (role == Qt::EditRole)
        return m_ds->value(index.row(), f);
    if (role == Qt::TextAlignmentRole) {
        // Goes by the declared type, so a field of unknown type keeps the default alignment even
        // where its value shows as an amount.
        const FieldType t = m_ds->field(f).type;
        if (t == FieldType::Integer || t == FieldType::Float)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    return QVariant();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A window's own dataset may go before the grid's header (members before children).
    if (!m_ds)
        return QVariant();
    if (role == kFieldNameRole && orientation == Qt::Horizontal) {
        const int f = fieldOfColumn(section);
        return f < 0 ? QVariant() : QVariant(m_ds->field(f).name);
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        const int f = fieldOfColumn(section);
        return f < 0 ? QVariant() : QVariant(m_ds->field(f).displayLabel);
    }
    // Row headings count from 1.
    return section + 1;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    // Taking the editable flag away keeps the view from opening a text editor over the box.
    // m_editable is not asked, so boxes can be ticked in a read-only grid.
    if (checkBoxOf(index.column()))
        return (QAbstractTableModel::flags(index) | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable;
    Qt::ItemFlags fl = QAbstractTableModel::flags(index);
    const int f = fieldOfColumn(index.column());
    if (m_editable && f >= 0 && m_ds->field(f).isData())
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // A box column takes nothing but a tick; text sent with the edit role is turned down.
    if (checkBoxOf(index.column()))
        return role == Qt::CheckStateRole && setChecked(index, value);
    const int f = fieldOfColumn(index.column());
    if (role != Qt::EditRole || !m_editable || f < 0 || !m_ds->field(f).isData())
        return false;
    try {
        // The dataset edits its current row only, so it has to stand on the edited row first. A
        // refused move ends the edit with nothing changed.
        if (m_ds->recNo() != index.row() && !m_ds->moveTo(index.row()))
            return false;
        m_ds->edit();
        m_ds->setValue(f, value);
        m_ds->post();
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
    return true;
}

void DatasetModel::setCheckBoxColumn(const QString &field, const QString &on, const QString &off)
{
    m_checkBoxes.insert(field.toUpper(), CheckBox{on, off});
    // No role list is given, because the check state and the display text of the column both
    // change.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

bool DatasetModel::isCheckBoxColumn(int column) const { return checkBoxOf(column) != nullptr; }

// The result points into m_checkBoxes, so use it at once and do not keep it across
// setCheckBoxColumn. A field that holds no data gets null even when it was registered.
const DatasetModel::CheckBox *DatasetModel::checkBoxOf(int column) const
{
    const int f = fieldOfColumn(column);
    if (f < 0 || !m_ds || m_checkBoxes.isEmpty() || !m_ds->field(f).isData())
        return nullptr;
    const auto it = m_checkBoxes.constFind(m_ds->field(f).name.toUpper());
    return it == m_checkBoxes.constEnd() ? nullptr : &it.value();
}

bool DatasetModel::setChecked(const QModelIndex &index, const QVariant &state)
{
    // Not tested for null here: setData calls this only after checkBoxOf has found a box for the
    // column.
    const CheckBox *box = checkBoxOf(index.column());
    const int f = fieldOfColumn(index.column());
    // Only Qt::Checked stores the on text; a partial state counts as cleared.
    const QString stored = state.toInt() == Qt::Checked ? box->on : box->off;
    try {
        if (m_ds->recNo() != index.row() && !m_ds->moveTo(index.row()))
            return false;
        m_ds->edit();
        m_ds->setValue(f, stored);
        m_ds->post();
    } catch (const Error &e) {
        Messages::error(e.message());
        return false;
    }
    return true;
}

void DatasetModel::bindView(QAbstractItemView *view)
{
    // setModel gives the view a new selection model, so selectionModel must be read after it.
    view->setModel(this);
    QItemSelectionModel *sel = view->selectionModel();
    // Dataset to view: selects the dataset's row and keeps the current column. m_syncing is on
    // meanwhile, so the selection change does not move the dataset again.
    auto follow = [this, sel] {
        if (m_syncing || !m_ds)
            return;
        m_syncing = true;
        const int r = m_ds->recNo();
        const QModelIndex cur = sel->currentIndex();
        if (r >= 0 && (!cur.isValid() || cur.row() != r))
            sel->setCurrentIndex(index(r, cur.isValid() ? cur.column() : 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_syncing = false;
    };
    // View to dataset: while m_syncing is on, follow ignores the currentChanged signals the move
    // sends, which is why the position is compared again afterwards.
    connect(sel, &QItemSelectionModel::currentRowChanged, this, [this, sel, follow](const QModelIndex &cur) {
        if (m_syncing || !cur.isValid() || !m_ds || !m_ds->isOpen() || cur.row() == m_ds->recNo())
            return;
        m_syncing = true;
        try {
            m_ds->moveTo(cur.row());
        } catch (const Error &e) {
            // The dataset refused to move (a detail holds changes): say so and stay.
            m_syncing = false;
            Messages::error(e.message());
            // m_syncing has to be off by the time this runs, or follow would return without doing
            // anything.
            QMetaObject::invokeMethod(sel, follow, Qt::QueuedConnection);
            return;
        }
        m_syncing = false;
        // The move's own handlers put the dataset elsewhere (a form holding its record): the
        // view follows once the click or key that moved it is done.
        if (m_ds->recNo() != cur.row())
            QMetaObject::invokeMethod(sel, follow, Qt::QueuedConnection);
    });
    // With sel as the context, the connection ends when the selection model goes, so follow does
    // not use a dead pointer.
    connect(m_ds, &Dataset::currentChanged, sel, follow);
    // Brings the view to the dataset's present row, as no signal has been sent for it yet.
    follow();
    if (auto *table = qobject_cast<QTableView *>(view))
        fitGridColumns(table);
}

std::unique_ptr<DatasetModel> bindDatasetColumns(Dataset &dataset, QAbstractItemView *view,
                                                 const QList<QPair<QString, QString>> &columns, QObject *parent)
{
    QStringList fields;
    for (const auto &c : columns) {
        // headerData reads the title from the field, so it is set on the dataset itself and shows
        // in any other grid over the same field.
        dataset.setDisplayLabel(c.first, c.second);
        fields << c.first;
    }
    auto model = std::make_unique<DatasetModel>(dataset, parent);
    // The columns are chosen before the view is bound, so that fitGridColumns works on the final
    // set.
    model->setColumns(fields);
    model->bindView(view);
    // The caller owns the model. If a parent was given as well, the returned pointer must be
    // released before the parent is destroyed, since a parent deletes its children.
    return model;
}

} // namespace zz
