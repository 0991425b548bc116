#pragma once

// The look-up dialog of the range and code fields: a read-only list of rows; the key
// of the row under the cursor when the dialog closes goes back into the field.

#include <QDialog>
#include <QStringList>

class QTableWidget;

namespace zz {

class LookupDialog : public QDialog
{
    Q_OBJECT
public:
    // rows: one list of texts a row, in the order of the headers; keyColumn: the
    // column whose text is the row's key.
    LookupDialog(const QString &caption, const QStringList &headers, const QList<QStringList> &rows, int keyColumn,
                 QWidget *parent = nullptr);

    QTableWidget *grid() const { return m_grid; }
    // The key of the current row; empty when the list is empty.
    QString currentKey() const;
    // Puts the cursor on the first row whose key is `key`.
    void locate(const QString &key);

    // Shows the dialog modally and returns the key of the row it ends on. `cancelled`, when
    // given, tells whether the user closed it without choosing (Escape).
    static QString pick(QWidget *parent, const QString &caption, const QStringList &headers,
                        const QList<QStringList> &rows, int keyColumn, const QString &current = QString(),
                        bool *cancelled = nullptr);

private:
    QTableWidget *m_grid = nullptr;
    int m_keyColumn = 0;
};

} // namespace zz
