/*
 * Shows rows of text in a read-only grid and gives back the key of the current row. pick is the
 * whole cycle: it builds the dialog, moves to the caller's current key, runs modally and reads the
 * key afterwards.
 */
#include "shell/ui/LookupDialog.h"

#include "data/ui/GridColumns.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zz {

LookupDialog::LookupDialog(const QString &caption, const QStringList &headers, const QList<QStringList> &rows,
                           int keyColumn, QWidget *parent)
    : QDialog(parent)
    , m_keyColumn(keyColumn)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    m_grid = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(headers.size()), this);
    m_grid->setObjectName(QStringLiteral("Grelha"));
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    // Texts beyond the last header are dropped, and a short row leaves cells without an item, so
    // the code that reads keys has to test for null.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size() && c < headers.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
    fitGridColumns(m_grid);
    if (!rows.isEmpty())
        m_grid->setCurrentCell(0, 0);
    layout->addWidget(m_grid);
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    resize(520, 400);
}

QString LookupDialog::currentKey() const
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return QString();
    const QTableWidgetItem *item = m_grid->item(row, m_keyColumn);
    return item ? item->text() : QString();
}

// The comparison is exact, case and spaces included. When no row matches, the cursor stays where
// it was, which in pick is the first row.
void LookupDialog::locate(const QString &key)
{
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QTableWidgetItem *item = m_grid->item(r, m_keyColumn);
        if (item && item->text() == key) {
            m_grid->setCurrentCell(r, 0);
            return;
        }
    }
}

QString LookupDialog::pick(QWidget *parent, const QString &caption, const QStringList &headers,
                           const QList<QStringList> &rows, int keyColumn, const QString &current, bool *cancelled)
{
    LookupDialog d(caption, headers, rows, keyColumn, parent);
    if (!current.isEmpty())
        d.locate(current);
    const int result = d.exec();
    // The key is returned after Escape as well, so a caller that must keep its old value on a
    // cancel has to pass this pointer and test it.
    if (cancelled)
        *cancelled = result != QDialog::Accepted;
    return d.currentKey();
}

} // namespace zz
