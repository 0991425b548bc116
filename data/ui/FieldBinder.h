#pragma once

#include "data/Dataset.h"

#include <QObject>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QWidget;

namespace zz {

// Ties edit widgets to fields of a dataset: each widget shows its field on the current
// row; typing into one puts the dataset in edit (insert on an empty dataset) and sets
// the field. Calculated and look-up fields are shown read-only.
//
// An input the window made read-only (or disabled) itself stays so whatever row is shown: only
// what the binder locked for a computed field is opened again, when the field is one the row
// stores. Otherwise a row shown would hand the clerk's paste an input that is never typed.
//
// A line edit of a date or number field writes only what it can read: while its text is
// no date or number (a partial date, "31/02/2026", letters) the field keeps the value it
// had before the typing, and leaving the edit with such a text shows why and puts the
// focus back. An edit with a "refusal" property (the shared number input) has a rule of its
// own: what it refuses is neither written nor let go. Emptying the edit of a field that
// takes no null is refused likewise. What the edit shows of its row, untouched, is never
// refused. An edit with an "emptyValue" property (the margin input) holds a field that is
// never empty: shown empty on a row being edited, the field takes that value.
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    explicit FieldBinder(Dataset &dataset, QObject *parent = nullptr);

    void bind(QLineEdit *edit, const QString &field);
    void bind(QPlainTextEdit *edit, const QString &field);
    void bind(QDateTimeEdit *edit, const QString &field); // QDateEdit too
    void bind(QSpinBox *edit, const QString &field);
    void bind(QDoubleSpinBox *edit, const QString &field);
    // A one-character yes/no field.
    void bind(QCheckBox *box, const QString &field, const QString &checked = QStringLiteral("S"),
              const QString &unchecked = QStringLiteral("N"));
    void bind(QComboBox *box, const QString &field); // the current text
    void bind(QLabel *label, const QString &field);  // shown only

    // Shows the current row again in every widget.
    void refresh();

    // The form refuses the edit's texts with its own message as it is left: the binding
    // says nothing then (it still stores nothing it cannot read).
    void setOwnCheck(QLineEdit *edit);

    // Runs the leaving check of every bound line edit: false, with the message shown and
    // the focus on the edit, when one holds a text its field cannot take.
    bool checkTyped();

    // The fields given their "emptyValue" because they were empty, and not typed since: a
    // write keeps a value another window stored meanwhile (ParGerRows' applyChangedColumns).
    QStringList filledFields() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { LineEdit, PlainText, DateTime, Spin, DoubleSpin, Check, Combo, Label };
    struct Binding
    {
        QPointer<QWidget> widget;
        QString field;
        Kind kind;
        QString checked, unchecked;
        QVariant shown; // the value the widget showed before the typing
        bool ownCheck = false;
        bool filled = false; // holds its emptyValue, not typed
        bool locked = false; // made read-only by the binder for a computed field, not by the window
    };
    void add(QWidget *w, const QString &field, Kind kind, const QString &checked = QString(),
             const QString &unchecked = QString());
    void show(Binding &b);
    void write(QWidget *source, const QString &field, const QVariant &value);
    bool readOnly(const QString &field) const;
    Binding *bindingOf(const QWidget *w);
    // The refusal of the edit's text for its field; empty when the text can be stored.
    QString refusal(const Binding &b) const;
    // Whether emptying the edit may store null: not for a field that held a value in a
    // column taking no null (a key, a NOT NULL column).
    bool mayEmpty(const Binding &b) const;

    Dataset &m_ds;
    std::vector<Binding> m_bindings;
    bool m_showing = false;
    QWidget *m_writing = nullptr;
};

// Marks `input` as the input of `field` of `dataset`, so that what walks a window's inputs
// (a test, a check before closing) finds which field each one stores.
void markBound(QWidget *input, Dataset &dataset, const QString &field);
struct BoundField
{
    Dataset *dataset = nullptr;
    QString field;
};
// The field `input` was marked with; a null dataset when none.
BoundField boundField(const QWidget *input);

} // namespace zz
