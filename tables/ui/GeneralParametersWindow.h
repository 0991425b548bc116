// SALF000 "Parametrização de Base": the year's general parameters, letterhead and company identification.
#pragma once

#include "shell/jobs/Rights.h"
#include "shell/ui/SystemForm.h"

#include <QHash>
#include <QVariantMap>

class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace zz {
class Dataset;
class FieldBinder;
} // namespace zz

namespace zz::tables {

// "Parametrização de Base": the working year's general parameters (PARGER), the year's
// letterhead (PARGEROBS) and the company identification of the legal maps (EMPRESAQP),
// on seven pages. The rows are created when missing and written only when the window
// closes, each table in its own transaction; after a write that fails the clerk stays (and a
// later close writes what is pending) or leaves without it.
class GeneralParametersWindow : public SystemForm
{
    Q_OBJECT
public:
    explicit GeneralParametersWindow(QWidget *owner = nullptr);
    ~GeneralParametersWindow() override;

    // The window's controls, reached by tests and the window sweep.
    struct Controls
    {
        QTabWidget *pages = nullptr;
        QToolButton *close = nullptr;
        QLabel *statusPanel = nullptr;
    };
    const Controls &controls() const { return m_ui; }

    // The control that edits a column of one of the three tables (by column name), or null.
    QWidget *control(const QString &field) const { return m_controls.value(field.toUpper()); }
    QLineEdit *edit(const QString &field) const;
    QSpinBox *spin(const QString &field) const;
    // The thirteen transaction-number columns, in the window's order.
    static const QStringList &transactionFields();

    // "&Procurar" of a transaction field: the transactions look-up, standing on the
    // field's number; the row it is left on goes into that field.
    void pickTransaction(QLineEdit *field);
    // Writes the three rows; after a refused value or a failed write, false unless the clerk
    // leaves without them.
    bool FormClose() override;

protected:
    void FormShow() override;

private:
    Controls m_ui;
    void buildPages();
    void setUp();
    void refuse(QWidget *field, const QString &message);
    void refocus(QWidget *field);
    QString checkField(const QString &field, const QString &text) const;
    // A value typed and never left that its field refuses: said, the focus on it, true.
    bool refusedOnClose();
    void refreshSpins();
    // Writes one table's pending changes; a failure is shown (the update-error dialog or the
    // database's message, or which row was left out) and leaves them pending.
    bool writeDataset(Dataset &ds, const FieldBinder &binder);

    QHash<QString, QWidget *> m_controls; // by column
    QHash<QString, QSpinBox *> m_spins;   // PARGER columns shown as spin fields
    QList<QWidget *> m_pages;
    FieldBinder *m_parger = nullptr;
    FieldBinder *m_obs = nullptr;
    FieldBinder *m_qp = nullptr;
    RightsFlags m_rights;
    QVariantMap m_readCodes; // the checked fields' texts as the row stood when opened
    bool m_showingSpins = false;
    bool m_ready = false; // the rows are in edit mode
    bool m_openedTrans = false;
};

} // namespace zz::tables
