#pragma once

#include "shell/ui/SystemForm.h"
#include "tables/ui/RefTableMember.h"

#include <QHash>
#include <QPointer>

class QBoxLayout;
class QComboBox;
class QFormLayout;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTableView;
class QToolButton;

namespace zz {
class Dataset;
class DatasetModel;
class FieldBinder;
} // namespace zz

namespace zz::tables {

class RefTableReport;

// The reference-table window: one shape for the thirteen members (TSALF001 ... TSALF012,
// TSALF022), each configured by its RefTableMember. It edits the member's shared dataset
// of TDTTABELAS and previews the report form its opener created.
//
// States: browsing (the grid has the focus), editing (the grid was left: the current row
// is in edit mode, the key locked), inserting ("&Inserir": a new row, the key typed).
// Returning to the grid writes the changes; "&Cancelar" drops them.
class RefTableForm : public SystemForm
{
    Q_OBJECT
public:
    RefTableForm(const RefTableMember &member, RefTableReport *report, QWidget *owner = nullptr);
    ~RefTableForm() override;

    const RefTableMember &member() const { return m_member; }
    Dataset &dataset() const;
    MemberState &state() const;
    bool cancelled() const { return state().cancelled; }
    bool inserting() const { return state().inserting; }
    // The clerk may change the table (its insert right).
    bool mayInsert() const;

    // The window's controls, reached by members' hooks, tests and the window sweep.
    struct Controls
    {
        QLineEdit *code = nullptr;
        QLineEdit *designation = nullptr;
        QTableView *grid = nullptr;
        QToolButton *insert = nullptr;
        QToolButton *cancel = nullptr;
        QToolButton *remove = nullptr;
        QToolButton *print = nullptr;
        QToolButton *importAccounting = nullptr; // the members imported from the accounting database
        QToolButton *close = nullptr;
        QProgressBar *gauge = nullptr; // the members imported from the accounting database
        QWidget *navigator = nullptr;
        // The postal-code members: the locality of the typed code and the postal codes button.
        QLabel *locality = nullptr;
        QToolButton *postalCodes = nullptr;
        QLabel *statusPanel = nullptr;     // members whose edits have prompts only
        QToolButton *importFile = nullptr; // the member's own import window ("Importar Irs")
    };
    const Controls &controls() const { return m_ui; }
    // The toolbar, for a member's own buttons.
    QHBoxLayout *toolbar() const { return m_toolbar; }

    // The fixed rows under the current code (members with a detail): cell (row, column),
    // both 0-based, and the "»" button of rows 2.. (index 1..).
    QLineEdit *cell(int row, int column) const;
    QToolButton *copyButton(int row) const;
    DetailCells detailCells() const;
    // The "»" of a row: the row above's cells into it.
    void copyRowAbove(int row);
    // The edit of a time of the header.
    QLineEdit *timeEdit(const QString &field) const { return m_timeEdits.value(field.toUpper()); }
    // The edit of a bound column (designation or extra), or null.
    QLineEdit *editFor(const QString &field) const;
    // The control of a column: its edit, or its drop-down look-up.
    QWidget *widgetFor(const QString &field) const;
    QComboBox *lookupFor(const QString &field) const { return m_combos.value(field.toUpper()); }
    // A member's own switch of an extra edit (the union type turns the percentages
    // or the values off); the rights still decide over it.
    void setExtraEnabled(const QString &field, bool enabled);

    // Why the window will not edit the row shown: nothing to edit (no row, or no right to
    // change it), a code that is shown but never edited, or no refusal.
    enum class RowRefusal { None, NothingToEdit, FixedCode };
    RowRefusal rowRefusal() const;

    // Handlers.
    void FormActivate() override;
    void readRights();
    void showButtonsByRights();
    void enterGrid();
    void leaveGrid();
    void insertRow();
    void leaveCode();
    void leaveDesignation();
    void showCurrentCode();
    void cancelChanges();
    void deleteRow();
    void print();
    void importFromAccounting();
    // The postal-code field: leaving it (false keeps the focus), "&Procurar", the button.
    bool leavePostalCode();
    void findPostalCode();
    void openPostalCodes();
    // The complete list of the members that have one (the print selection offers both).
    void setCompleteReport(RefTableReport *report);
    RefTableReport *completeReport() const;
    void openImportWindow();
    // Writes or drops what is pending; false keeps the window open.
    bool FormClose() override;

    // Writes the dataset's changes after checking every changed row: false when a row
    // was refused (its field has the focus) or the write failed (the changes stay cached).
    bool writeChanges();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QWidget *focusGrid() const override;
    void enterFocusGrid() override { enterGrid(); }

private:
    Controls m_ui;
    void buildControls();
    // Shows the first changed row that may not be written (message, its field focused).
    bool refuseBadRow();
    // Closing: the row being edited shows a text its input refused, or holds a value an exit
    // check refuses (it says why and takes the focus); the change checks are the write's own.
    bool refuseOnClose();
    void addExtra(const ExtraColumn &e, QFormLayout *form, QGridLayout *brackets);
    void applyEnabling();
    void setBrowseButtons(bool enabled);
    void colourGrid(bool focused);
    void reopenAndLocate();
    void leaving(QWidget *w);
    void entering(QWidget *w);
    // The date edits show the current row's dates; readDates puts them into the row
    // (false: a text that is not a date, its edit focused and the row kept in edit).
    void showDates();
    bool readDates();
    QString localityOf(const QString &code) const;
    // A member's prompt and help panel of an extra edit, while it has the focus.
    void showHelp(const ExtraColumn &e, bool shown);
    void buildDetail(QBoxLayout *into);
    // Fills the cells from the stored rows of the current code (force: even when shown).
    void showDetail(bool force);
    // The cells of the stored rows of `code` (blank ones past them), those rows kept as stored.
    void showStoredDetail(const QVariant &code);
    void setDetailCells(const DetailCells &cells);
    // Grid enter with a detail: header and rows checked, then written in one transaction.
    bool writeWithDetail();
    bool fixedCode(const QVariant &code) const;
    void dropCreatedRows();
    void showTimes();
    bool refuseBadTime();
    // The drop-down look-ups: their lists from the shared datasets, the current row's codes.
    void fillLookup(const ExtraColumn &e);
    void showLookups();

    const RefTableMember &m_member;
    QPointer<RefTableReport> m_report;
    QPointer<RefTableReport> m_complete;
    QHash<QString, QLineEdit *> m_dateEdits; // unbound date edits by field
    QHBoxLayout *m_toolbar = nullptr;
    DatasetModel *m_model = nullptr;
    FieldBinder *m_binder = nullptr;
    QHash<QString, QLineEdit *> m_edits;             // bound edits by field
    QPointer<QWidget> m_fieldHelp, m_fieldHelpOwner; // the help list a field shows, and that field
    QHash<QString, QComboBox *> m_combos;            // drop-down look-ups by field
    QHash<QString, bool> m_memberEnabled;            // extra edits switched off by the member
    QHash<const QWidget *, bool> m_rowHeld;          // inputs this window holds read-only for the row shown
    QList<QToolButton *> m_navigator;
    bool m_attached = false;   // the focus handlers are attached (first activation .. close)
    bool m_editLocked = false; // editing: the key cannot change
    std::vector<std::vector<QLineEdit *>> m_cells;
    std::vector<QToolButton *> m_copyButtons; // row index -> button (null for row 0)
    QHash<QString, QLineEdit *> m_timeEdits;  // header times by field
    QVariant m_shownCode;                     // the code whose rows the cells show
    std::vector<QVariantList> m_storedDetail; // those rows as read: a cell left as shown keeps its value
    QVariant m_createdCode;                   // a new code whose rows exist before its header
    QList<int> m_createdRows;                 // the rows of m_createdCode this window inserted
    bool m_detailEditing = false;             // the next grid enter writes the rows
    bool m_detailDirty = false;               // a cell was typed into
    int m_showingTimes = 0;
    Qt::FocusReason m_focusReason = Qt::OtherFocusReason; // of the focus change being handled
};

} // namespace zz::tables
