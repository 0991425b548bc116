/*
 * Ties input widgets to the fields of a dataset in both directions. Each bind connects a widget's
 * change signal to write and registers the widget through add, while the dataset's signals call
 * refresh, which puts the current values back through show. m_showing keeps values set by show
 * from being written back, and m_writing keeps refresh away from the widget whose change is being
 * stored. Line edits also pass through read, which yields either a value or a refusal; refused
 * text is not stored and is reported on leaving the edit or by checkTyped.
 */
#include "data/ui/FieldBinder.h"

#include "data/Schema.h"
#include "platform/DateText.h"
#include "platform/FocusMove.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "platform/ReadOnlyHold.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>

namespace zz {

namespace {

// Dynamic properties written by markBound and read by boundField, so the dataset and field can be
// found from the widget alone.
const char *const kBoundDataset = "zzBoundDataset";
const char *const kBoundField = "zzBoundField";

// What a typed text means for a field of this type: the value to store, or why the
// text cannot be stored. An edit with a rule of its own (the shared number input's
// "refusal": its range, whole numbers, never blank) refuses first, in its words.
struct Reading
{
    // Counts only while refusal is empty; a null value with no refusal means the field is being
    // emptied.
    QVariant value;
    QString refusal;
};

Reading read(const QString &text, FieldType type, const QWidget *edit, bool mayEmpty)
{
    const QString own = edit->property("refusal").toString();
    if (!own.isEmpty())
        return {{}, own};
    // The trimmed text is what gets parsed, while the messages quote the text as typed.
    const QString t = text.trimmed();
    switch (type) {
    case FieldType::DateTime: {
        if (DateText::isBlank(t))
            return {{}, mayEmpty ? QString() : NumberText::required()};
        // A date without a time is stored as midnight.
        if (const std::optional<QDate> d = DateText::toDate(t))
            return {QDateTime(*d, QTime(0, 0)), {}};
        // Second try, for a date with its time, such as "05/03/2024 14:30:00".
        const QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (dt.isValid())
            return {dt, {}};
        return {{}, DateText::notADate(text)};
    }
    case FieldType::Integer:
    case FieldType::Float: {
        if (t.isEmpty())
            return {{}, mayEmpty ? QString() : NumberText::required()};
        QVariant value;
        if (type == FieldType::Integer) {
            const std::optional<qint64> whole = NumberText::toWhole(t);
            // Two different refusals: a number with a fraction is told it is not whole, other text
            // that it is not a number.
            if (!whole)
                return {{}, NumberText::toNumber(t) ? NumberText::notAWholeNumber(text) : NumberText::notANumber(text)};
            value = *whole;
        } else {
            const std::optional<double> d = NumberText::toNumber(t);
            if (!d)
                return {{}, NumberText::notANumber(text)};
            value = *d;
        }
        return {value, {}};
    }
    default:
        // Text fields keep what was typed, outer spaces included, and mayEmpty plays no part.
        return {text, {}};
    }
}

// A key column or one that takes no null: the table's definition says so.
bool takesNoNull(const Dataset &ds, const QString &field)
{
    // Drops a schema prefix: "A.B" gives "B", and a name without a dot stays whole.
    const QString table = ds.table().section(QLatin1Char('.'), -1);
    if (table.isEmpty())
        return false;
    // The first kind that defines the table decides. An identity column is exempt because the
    // database fills it, and a table found in no kind refuses nothing.
    for (DbKind kind : {DbKind::Company, DbKind::Standard, DbKind::General, DbKind::Accounting}) {
        if (const TableDef *t = findFullTable(table, kind)) {
            const ColumnDef *c = t->column(field);
            return c && !c->identity && (c->notNull || t->key.contains(field, Qt::CaseInsensitive));
        }
    }
    return false;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Null equals only null, so an emptied field is not taken for one holding 0 or empty text.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

// The dataset is held by reference and must outlive the binder. State changes refresh too, because
// show fills empty values only while a row is being edited or inserted.
FieldBinder::FieldBinder(Dataset &dataset, QObject *parent) : QObject(parent), m_ds(dataset)
{
    connect(&m_ds, &Dataset::currentChanged, this, &FieldBinder::refresh);
    connect(&m_ds, &Dataset::stateChanged, this, &FieldBinder::refresh);
    connect(&m_ds, &Dataset::reset, this, &FieldBinder::refresh);
    connect(&m_ds, &Dataset::rowChanged, this, [this](int row) {
        if (row == m_ds.recNo())
            refresh();
    });
}

// A field the dataset does not have is not read-only, so write goes on to setValue and its error
// gets shown.
bool FieldBinder::readOnly(const QString &field) const
{
    const int i = m_ds.fieldIndex(field);
    return i >= 0 && !m_ds.field(i).isData();
}

void FieldBinder::add(QWidget *w, const QString &field, Kind kind, const QString &checked, const QString &unchecked)
{
    markBound(w, m_ds, field);
    m_bindings.push_back({w, field, kind, checked, unchecked, {}, false, false});
    // Shows the current value at once, as the dataset may already stand on a row.
    show(m_bindings.back());
}

void FieldBinder::bind(QLineEdit *edit, const QString &field)
{
    // textEdited comes from the user's typing only, not from setText, so what show puts in does
    // not come back here.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field](const QString &text) {
        const Binding *b = bindingOf(edit);
        const int i = m_ds.fieldIndex(field);
        if (!b)
            return;
        if (i < 0) {
            write(edit, field, text); // says the dataset has no such field
            return;
        }
        const Reading r = read(text, m_ds.field(i).type, edit, mayEmpty(*b));
        // The user has typed, so the value no longer counts as one the binder filled in.
        bindingOf(edit)->filled = false;
        if (r.refusal.isEmpty()) {
            write(edit, field, r.value);
            return;
        }
        // Nothing half typed is stored: the field goes back to what it held.
        const bool hasRow = m_ds.recNo() >= 0 || m_ds.state() == Dataset::State::Insert;
        // For example, a whole-number field showing 12 gets "15" and then "15x": 15 was stored,
        // the second text is refused and the row goes back to 12. The edit keeps "15x", since
        // write shields its source from refresh.
        if (hasRow && !sameValue(m_ds.value(i), b->shown))
            write(edit, field, b->shown);
    });
    edit->installEventFilter(this);
    add(edit, field, Kind::LineEdit);
}

FieldBinder::Binding *FieldBinder::bindingOf(const QWidget *w)
{
    for (Binding &b : m_bindings)
        if (b.widget == w)
            return &b;
    return nullptr;
}

// Works only after bind; an edit that is not bound is ignored. It silences the messages on leaving
// and in checkTyped, but typing still goes through read.
void FieldBinder::setOwnCheck(QLineEdit *edit)
{
    if (Binding *b = bindingOf(edit))
        b->ownCheck = true;
}

QString FieldBinder::refusal(const Binding &b) const
{
    auto *edit = qobject_cast<QLineEdit *>(b.widget.data());
    const int i = m_ds.isOpen() ? m_ds.fieldIndex(b.field) : -1;
    // Only a live, writable line edit on an existing data field can refuse. Both callers rely on
    // this when they cast the widget to QLineEdit.
    if (b.kind != Kind::LineEdit || b.ownCheck || !edit || i < 0 || edit->isReadOnly() || readOnly(b.field))
        return QString();
    // What the edit showed and the clerk left as it was is no typing: the row keeps it as stored.
    const FieldType type = m_ds.field(i).type;
    // This lets a stored value that read would turn down stay, as long as nobody changes it.
    if (edit->text() == Dataset::textOf(b.shown, type))
        return QString();
    return read(edit->text(), type, edit, mayEmpty(b)).refusal;
}

bool FieldBinder::mayEmpty(const Binding &b) const
{
    // Only emptying is refused: a field the row never had is left to the row's write.
    return b.shown.isNull() || !takesNoNull(m_ds, b.field);
}

// Stops at the first refusal in the order of binding, so one message is shown and the focus goes
// to the edit it speaks of.
bool FieldBinder::checkTyped()
{
    for (const Binding &b : m_bindings) {
        const QString why = refusal(b);
        if (why.isEmpty())
            continue;
        Messages::error(why);
        b.widget->setFocus(Qt::OtherFocusReason);
        static_cast<QLineEdit *>(b.widget.data())->selectAll();
        return false;
    }
    return true;
}

// The filled mark alone is not enough: the dataset may have closed or the value become null since,
// so both are tested again.
QStringList FieldBinder::filledFields() const
{
    QStringList out;
    for (const Binding &b : m_bindings)
        if (b.filled && m_ds.isOpen() && m_ds.fieldIndex(b.field) >= 0 && !m_ds.value(b.field).isNull())
            out << b.field;
    return out;
}

// Watches for the focus leaving a line edit and passes every event on, so the edit still handles
// its own focus loss.
bool FieldBinder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return QObject::eventFilter(watched, event);
    // A message box, a menu or another window taking the focus is no leaving of the edit.
    if (!focusMovesWithin(watched, event))
        return QObject::eventFilter(watched, event);
    const Binding *b = bindingOf(qobject_cast<QWidget *>(watched));
    const QString message = b ? refusal(*b) : QString();
    if (!message.isEmpty()) {
        Messages::error(message);
        QPointer<QLineEdit> edit = static_cast<QLineEdit *>(b->widget.data());
        // The focus is still on its way to another widget, so taking it back waits until this
        // event is done. By then the edit may be deleted or hidden, hence the guarded pointer and
        // the visibility test.
        QTimer::singleShot(0, this, [edit] {
            if (edit && edit->isVisible()) {
                edit->setFocus(Qt::OtherFocusReason);
                edit->selectAll();
            }
        });
    }
    return QObject::eventFilter(watched, event);
}

void FieldBinder::bind(QPlainTextEdit *edit, const QString &field)
{
    // Unlike textEdited, this signal also fires when show sets the text, as do those of the inputs
    // below; m_showing makes write ignore such echoes.
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, field] { write(edit, field, edit->toPlainText()); });
    add(edit, field, Kind::PlainText);
}

void FieldBinder::bind(QDateTimeEdit *edit, const QString &field)
{
    connect(edit, &QDateTimeEdit::dateTimeChanged, this,
            [this, edit, field](const QDateTime &dt) { write(edit, field, dt); });
    add(edit, field, Kind::DateTime);
}

void FieldBinder::bind(QSpinBox *edit, const QString &field)
{
    connect(edit, &QSpinBox::valueChanged, this, [this, edit, field](int v) { write(edit, field, v); });
    add(edit, field, Kind::Spin);
}

void FieldBinder::bind(QDoubleSpinBox *edit, const QString &field)
{
    connect(edit, &QDoubleSpinBox::valueChanged, this, [this, edit, field](double v) { write(edit, field, v); });
    add(edit, field, Kind::DoubleSpin);
}

void FieldBinder::bind(QCheckBox *box, const QString &field, const QString &checked, const QString &unchecked)
{
    connect(box, &QCheckBox::toggled, this,
            [this, box, field, checked, unchecked](bool on) { write(box, field, on ? checked : unchecked); });
    add(box, field, Kind::Check, checked, unchecked);
}

void FieldBinder::bind(QComboBox *box, const QString &field)
{
    connect(box, &QComboBox::currentTextChanged, this, [this, box, field](const QString &t) { write(box, field, t); });
    add(box, field, Kind::Combo);
}

// Shown only: no signal is connected, so a label never writes.
void FieldBinder::bind(QLabel *label, const QString &field) { add(label, field, Kind::Label); }

void FieldBinder::refresh()
{
    // A widget may be destroyed before the binder, hence the null test. Refreshing the widget
    // being written would replace the text under the user's cursor.
    for (Binding &b : m_bindings)
        if (b.widget && b.widget != m_writing)
            show(b);
}

void FieldBinder::show(Binding &b)
{
    const int i = m_ds.isOpen() ? m_ds.fieldIndex(b.field) : -1;
    // A row being inserted may have no record number yet but already holds values, so the Insert
    // state counts as a row.
    const bool hasRow = i >= 0 && (m_ds.recNo() >= 0 || m_ds.state() == Dataset::State::Insert);
    const QVariant v = hasRow ? m_ds.value(i) : QVariant();
    const FieldType t = i >= 0 ? m_ds.field(i).type : FieldType::Unknown;
    const bool ro = readOnly(b.field);
    // Remembered as the value to return to after a refusal, and as the measure of whether the text
    // was changed.
    b.shown = v;
    m_showing = true;
    switch (b.kind) {
    case Kind::LineEdit: {
        auto *w = static_cast<QLineEdit *>(b.widget.data());
        w->setText(Dataset::textOf(v, t));
        holdReadOnly(w, ro, b.locked);
        // Only edits carrying an emptyValue property have a value that stands in for null; the
        // others are finished here.
        const QVariant empty = w->property("emptyValue");
        if (!empty.isValid())
            break;
        if (!sameValue(v, empty))
            b.filled = false;
        const bool editing = m_ds.state() == Dataset::State::Edit || m_ds.state() == Dataset::State::Insert;
        // Filled only while the row is already being edited or inserted, so just looking at a
        // record does not change it. With an emptyValue of 0, a null field in a new row becomes 0
        // and is listed by filledFields.
        if (hasRow && v.isNull() && editing && !ro) {
            // Set before setValue, so a refresh during that call finds the mark and keeps it.
            // m_showing goes off first because any write set off by the call would otherwise be
            // ignored.
            b.filled = true;
            m_showing = false;
            m_ds.setValue(i, empty);
            // Read back, so that shown and the text hold what the dataset actually kept.
            b.shown = m_ds.value(i);
            w->setText(Dataset::textOf(b.shown, t));
            return;
        }
        break;
    }
    case Kind::PlainText: {
        auto *w = static_cast<QPlainTextEdit *>(b.widget.data());
        const QString text = v.toString();
        // Setting the same text again would move the cursor and clear the undo history.
        if (w->toPlainText() != text)
            w->setPlainText(text);
        holdReadOnly(w, ro, b.locked);
        break;
    }
    case Kind::DateTime: {
        auto *w = static_cast<QDateTimeEdit *>(b.widget.data());
        const QDateTime dt = SqlDialect::dateFromDb(v).toDateTime();
        // A date edit cannot be blank, so a null or invalid date shows the minimum date. m_showing
        // keeps that date out of the row.
        w->setDateTime(dt.isValid() ? dt : QDateTime(w->minimumDate(), QTime(0, 0)));
        holdReadOnly(w, ro, b.locked);
        break;
    }
    case Kind::Spin: {
        auto *w = static_cast<QSpinBox *>(b.widget.data());
        // Null shows as 0, and a value outside the box's range is clamped on screen only, as write
        // ignores the resulting signal.
        w->setValue(v.toInt());
        holdReadOnly(w, ro, b.locked);
        break;
    }
    case Kind::DoubleSpin: {
        auto *w = static_cast<QDoubleSpinBox *>(b.widget.data());
        w->setValue(v.toDouble());
        holdReadOnly(w, ro, b.locked);
        break;
    }
    case Kind::Check: {
        auto *w = static_cast<QCheckBox *>(b.widget.data());
        // Only an exact match with the checked text ticks the box; null or any other text leaves
        // it clear.
        w->setChecked(v.toString() == b.checked);
        holdReadOnly(w, ro, b.locked);
        break;
    }
    case Kind::Combo: {
        auto *w = static_cast<QComboBox *>(b.widget.data());
        const QString text = v.toString();
        // Text missing from the list goes into the edit line if there is one. Otherwise nothing is
        // selected, and the row keeps its value.
        const int at = w->findText(text);
        if (at >= 0)
            w->setCurrentIndex(at);
        else if (w->isEditable())
            w->setEditText(text);
        else
            w->setCurrentIndex(-1);
        holdReadOnly(w, ro, b.locked);
        break;
    }
    case Kind::Label:
        static_cast<QLabel *>(b.widget.data())->setText(Dataset::textOf(v, t));
        break;
    }
    m_showing = false;
}

void FieldBinder::write(QWidget *source, const QString &field, const QVariant &value)
{
    if (m_showing || !m_ds.isOpen() || readOnly(field))
        return;
    // Must be set before edit, whose state change calls refresh: the old value would be put back
    // into the widget while the new one is still on its way.
    m_writing = source;
    try {
        // The first change to a row being browsed starts the edit.
        if (m_ds.state() == Dataset::State::Browse)
            m_ds.edit();
        m_ds.setValue(field, value);
    } catch (const Error &e) {
        // Cleared before refresh, so that the source widget too goes back to what the dataset
        // holds.
        m_writing = nullptr;
        Messages::error(e.message());
        refresh();
        return;
    }
    m_writing = nullptr;
}

void markBound(QWidget *input, Dataset &dataset, const QString &field)
{
    // Stored as a QPointer, so the property reads as null once the dataset is gone.
    input->setProperty(kBoundDataset, QVariant::fromValue(QPointer<Dataset>(&dataset)));
    input->setProperty(kBoundField, field);
}

BoundField boundField(const QWidget *input)
{
    BoundField f;
    f.dataset = input->property(kBoundDataset).value<QPointer<Dataset>>().data();
    // The field is given only with a live dataset, so an unmarked widget and one whose dataset was
    // destroyed both yield an empty result.
    if (f.dataset)
        f.field = input->property(kBoundField).toString();
    return f;
}

} // namespace zz
