#pragma once

#include "data/Dataset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

#include <memory>

class QAbstractItemView;

namespace zz {

// A grid's view of a dataset: one row per shown row, one column per field (or per
// field named in setColumns). Display text as people read it: decimal fields are
// amounts, "1.000,00" (Format::number with two decimals unless setDecimals says
// otherwise); the edit role gives the raw value. Editable only when told, and only on
// data fields: an edit goes through the dataset's own edit and post, so it lands in
// the cache. The horizontal header answers kFieldNameRole with the column's field.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetModel(Dataset &dataset, QObject *parent = nullptr);

    Dataset &dataset() const { return *m_ds; }
    // The fields shown as columns, in order; empty: every field.
    void setColumns(const QStringList &fields);
    int fieldOfColumn(int column) const;
    void setEditable(bool editable) { m_editable = editable; }
    // Shows a one-letter field as a check box the user ticks: ticked stores `on`, cleared
    // `off`; the column is editable through its box only, also in a read-only grid.
    void setCheckBoxColumn(const QString &field, const QString &on = QStringLiteral("S"),
                           const QString &off = QStringLiteral("N"));
    bool isCheckBoxColumn(int column) const;
    // Decimals shown for a decimal field (rates, hours); -1 shows the value as it is
    // ("8,5"). Every other decimal field shows two.
    void setDecimals(const QString &field, int decimals);

    // The text a cell shows.
    QString displayText(int row, int field) const;

    // Keeps the view's current row and the dataset's current row together; a table
    // view's columns are laid out by fitGridColumns (GridColumns.h).
    void bindView(QAbstractItemView *view);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void rebuildColumns();

    QPointer<Dataset> m_ds;
    QStringList m_columnNames;
    QList<int> m_columns;           // field index per column
    QHash<QString, int> m_decimals; // by upper-case field name
    bool m_editable = false;
    bool m_syncing = false;
    struct CheckBox
    {
        QString on;
        QString off;
    };
    QHash<QString, CheckBox> m_checkBoxes; // by upper-case field name
    const CheckBox *checkBoxOf(int column) const;
    bool setChecked(const QModelIndex &index, const QVariant &state);
};

// The usual read-only grid: the columns (field, title) shown in order over `dataset`, each
// title set as its field's display label, and the model bound to `view`.
std::unique_ptr<DatasetModel> bindDatasetColumns(Dataset &dataset, QAbstractItemView *view,
                                                 const QList<QPair<QString, QString>> &columns,
                                                 QObject *parent = nullptr);

} // namespace zz
