#pragma once

#include "platform/report/Report.h"
#include "shell/jobs/Rights.h"
#include "tables/core/AccountingImport.h"
#include "tables/core/DetailCells.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QObject;
class QValidator;
class QWidget;

namespace zz {
class Dataset;
class TDTTABELAS;
} // namespace zz

namespace zz::tables {

class RefTableForm;
struct KeyCheck;

// How a member's key is given on insert.
enum class KeyKind {
    TypedText,      // the postal codes: any non-empty text, typed
    TypedNumber,    // the tax offices: a whole number, typed
    ProposedNumber, // the highest code + 1, proposed
};

// The row the first grid entry of an opening stands on.
enum class OpeningRow { Previous, CodeOne, First };

// Why a changed row may not be written: the field to correct and the message.
struct RowProblem
{
    QString field;
    QString message;
    bool isNull() const { return field.isEmpty() && message.isEmpty(); } // a field alone: a beep
};

// A column the window edits besides the key and the designation.
struct ExtraColumn
{
    QString field;     // "INDICATIVO"
    QString editName;  // "Edit_Indicativo"
    QString label;     // beside the edit
    int maxLength = 0; // 0: no limit
    bool upperCase = false;
    QString hint;          // tool tip
    QString note;          // text shown beside the edit
    QString gridTitle;     // empty: not a grid column
    int bracket = 0;       // 1..5: a cell of the unions' bracket block; 0: a row of its own
    int bracketColumn = 0; // 0 lower limit, 1 upper limit, 2 percentage, 3 value
    // Runs when the edit is left; false puts the focus back in it.
    std::function<bool(RefTableForm &form, QLineEdit &edit)> onExit;
    // A check every changed row passes before it is written: the message, or empty.
    std::function<QString(const QVariant &value)> rowCheck;
    // A check of a value the row changed (a new row: every value), on leaving the edit and
    // before the row is written; a stored value left as it is passes.
    std::function<QString(const QVariant &value)> changeCheck;
    bool readOnly = false; // shown, never typed
    // A date typed as dd/mm/yyyy in an edit not bound to the dataset: the row's date is
    // shown when the current row changes and read into the row before it is written.
    bool date = false;
    QString prompt;     // shown in status panel 0 while the edit has the focus
    QString helpPanel;  // object name of a widget of the window shown while the edit has the focus
    int formColumn = 0; // 0: under the designation; 1, 2, ...: further columns of edits to the right
    // A number typed in the shared number input: its range and decimals (0: a whole number).
    bool number = false;
    double minimum = 0;
    double maximum = 0;
    int decimals = 0;
    // A time typed "hh:mm" (not bound as text): within a day, or a duration past 24 hours.
    bool time = false;
    bool duration = false;
    // Placed in the block of times: its row caption and column (0-based).
    QString blockRow;
    int blockColumn = 0;
    // A drop-down look-up over a shared dataset's CODIGO and DESIGNACAO (the columns
    // "Código Nº" and lookupTitle) in place of an edit; the field takes the chosen code.
    Dataset TDTTABELAS::*lookup = nullptr;
    QString lookupTitle;
};

// One column of a member's report.
struct ReportColumn
{
    QString title;
    QString field;
    double width = 20.0; // mm
    report::FieldFormat format = report::FieldFormat::Auto;
    int decimals = 2;
    report::Align align = report::Align::Left;
    std::function<QString(const QVariant &value)> words; // set: printed in place of the value
};

// One reference table window: everything in which the thirteen members differ.
struct RefTableMember
{
    QString number;  // "022": window TSALF022, report TSALFPR022
    QString command; // "TAB022"
    QString caption;
    QString table;
    // The shared dataset it edits; its data module decides whether a refused row goes to
    // the update-error dialog (SITPROFISSAO: the database message only).
    Dataset TDTTABELAS::*dataset = nullptr;
    QString program; // rights program of chapter "Tabelas"
    KeyKind key = KeyKind::ProposedNumber;
    int maxCode = 99999;      // numeric keys: 1..maxCode, what the column holds
    int typedMaxCode = 99999; // the window's own check: outside 1..typedMaxCode gets keyMessage
    int keyLength = 0;        // text keys: at most this many characters
    OpeningRow opening = OpeningRow::Previous;
    bool colour = false;        // the grid's fixed cells show the focus
    bool writesOnClose = false; // closes the dataset when the window closes
    bool rowSelection = true;   // false: the grid selects single cells
    AccountingImport import = AccountingImport::None;
    bool importNeedsRight = true; // false: the accounting database alone offers the import

    QString keyLabel = QStringLiteral("Código : ");
    QString designationLabel = QStringLiteral("Designação : ");
    int designationLength = 30;
    QString keyTitle = QStringLiteral("Código"); // grid titles
    QString designationTitle = QStringLiteral("Designação");
    std::vector<ExtraColumn> extras;

    // Where the members with a name and an address differ (banks, establishments).
    QString designationField = QStringLiteral("DESIGNACAO");
    bool designationBeepOnly = false; // an empty designation: a beep, no message
    // The postal-code field (CODPOSTAL, with TELCODZONA): the locality beside it, the
    // look-up "&Procurar" and the button of the postal codes window.
    bool postalCode = false;
    // A second, complete list: "Im&primir" opens the selection window of the two lists.
    QString completeHeading;
    std::function<void(report::Report &rep, double width)> completeBody;
    QString selectionCaption; // the selection window's caption
    QString selectionNumber;  // "020": TSALFSPR020

    // Report TSALFPRnnn: heading and columns (or a detail of the member's own).
    QString reportHeading;
    std::vector<ReportColumn> reportColumns;
    std::function<void(report::Report &rep, double width)> reportBody; // set: column titles and detail
    // Members with fixed rows under each code: the report is given those rows as well.
    std::function<void(report::Report &rep, double width, const report::RowSource &detail)> detailReportBody;

    // Fixed rows under each code (IRS brackets, the days of a shift); null for none.
    std::shared_ptr<const DetailLayout> detail;
    int fixedUpTo = 0;               // codes 1..fixedUpTo are read only (their rows too)
    QString fixedMessage;            // shown when such a code is to be edited
    bool copyRowButtons = false;     // a "»" button beside rows 2.. copies the row above
    bool firstRowAfterWrite = false; // a write leaves the grid on the first row
    QString keyMessage;              // a key out of range; empty: "Código Inválido ..."
    // Why a numeric key no row may take is refused, or empty for a free one: the typed key
    // is refused with it, and "&Inserir" proposes none of them.
    std::function<QString(qint64 code)> reservedKey;
    QString existsMessage;      // a key that exists; empty: "Registo já foi Aberto ..."
    QString designationMessage; // an empty designation; empty: "DESIGNAÇÃO INVÁLIDA"
    bool designationRequired = true;
    QStringList blockColumns; // captions of the block of times
    // A window of the member's own behind the import button ("Importar Irs").
    QString importCaption;
    QString importHint;
    std::function<void(QWidget *owner)> importWindow;

    // The grid's fields in order; empty: the key, the designation and the extras with a grid title.
    QStringList gridColumns;
    // A check of a changed row across its fields, after the designation and the extras' own.
    std::function<RowProblem(const Dataset &ds, int row)> rowCheck;
    // Hooks of a member whose window does more than the shape.
    std::function<void(RefTableForm &form)> decorate;        // once the controls exist: buttons, panels
    std::function<void(Dataset &ds)> newRow;                 // a new row has just taken its key
    std::function<void(RefTableForm &form)> designationLeft; // the designation was left and passed its check
    std::function<void(RefTableForm &form)> afterClose;      // the window closes; its changes are written
    // The key typed while inserting: its check in place of the member's kind (an Empty
    // result with a message shows it), and what the new row takes with each key typed.
    std::function<KeyCheck(const QString &text)> keyCheck;
    std::function<void(RefTableForm &form, Dataset &ds)> keySet;
    std::function<void(RefTableForm &form)> activated;               // every activation, after the rights
    std::function<void(RefTableForm &form, bool browsing)> browsing; // the browse buttons were switched
    std::function<void(RefTableForm &form)> gridEntered;             // the grid-enter step has run

    QString windowClass() const { return QStringLiteral("TSALF") + number; }
    QString reportClass() const { return QStringLiteral("TSALFPR") + number; }
    bool numericKey() const { return key != KeyKind::TypedText; }
};

// The thirteen members, in menu-number order.
const std::vector<RefTableMember> &refTableMembers();
// The banks (TSALF020) and the establishments (TSALF021).
const std::vector<RefTableMember> &addressTableMembers();
// The member of that number ("001" ... "022") or command ("TAB001"), of either list;
// throws zz::Error.
const RefTableMember &refTableMember(const QString &numberOrCommand);

// What a member keeps between two openings for the whole program run.
struct MemberState
{
    int activations = 0; // 0 while the window is closed
    bool inserting = false;
    bool cancelled = false;
    QVariant currentCode; // int; text for the postal codes; null before the first opening
    RightsFlags rights;   // of the last activation
};
MemberState &memberState(const RefTableMember &member);
// Forgets every member's state (a new program run; tests).
void resetMemberStates();

} // namespace zz::tables
