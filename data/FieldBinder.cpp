/*
 * Carries values both ways between a dataset's current row and the widgets bound to its fields.
 * Each bind connects the widget's change signal to write() and then registers the widget, which
 * shows it at once; dataset signals lead back through refresh() to show(). Two flags keep these
 * paths from feeding each other: m_showing stops a widget filled by show() from writing back, and
 * m_writing keeps refresh() away from the widget the user is changing.
 */
#include "data/FieldBinder.h"

#include "platform/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace zz {

namespace {
// What a typed text means for a field of this type; a text that is not a number or a
// date of the field's type leaves the field null.
QVariant fromText(const QString &text, FieldType type)
{
    // Text fields return the text untrimmed, so spaces typed by the user are kept; only the other
    // types are read from the trimmed copy.
    const QString t = text.trimmed();
    if (type == FieldType::String || type == FieldType::Unknown)
        return text;
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    switch (type) {
    case FieldType::Integer: {
        const qlonglong n = t.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    case FieldType::Float: {
        // A decimal comma is accepted as well as a point: "12,5" gives 12.5. Group separators are
        // not: "1.234,5" becomes "1.234.5", which is no number, and gives null.
        const double d = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case FieldType::DateTime: {
        QDateTime dt = QDateTime::fromString(t, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        // A date typed without a time fails the first format and is taken as midnight of that day.
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(t, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    default:
        return text;
    }
}
} // namespace

// The dataset is kept by reference and must outlive the use of this object. A change to a row
// other than the current one needs no refresh, as widgets show only the current row.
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

// A name the dataset does not know counts as writable here.
bool FieldBinder::readOnly(const QString &field) const
{
    const int i = m_ds.fieldIndex(field);
    return i >= 0 && !m_ds.field(i).isData();
}

void FieldBinder::add(QWidget *w, const QString &field, Kind kind, const QString &checked, const QString &unchecked)
{
    m_bindings.push_back({w, field, kind, checked, unchecked});
    // The signal is already connected when this runs, so it relies on m_showing to keep the first
    // display from being written back.
    show(m_bindings.back());
}

void FieldBinder::bind(QLineEdit *edit, const QString &field)
{
    // textEdited fires for the user's typing but not for setText. The field's type is looked up at
    // each edit, so it follows a dataset that was opened again after the binding.
    connect(edit, &QLineEdit::textEdited, this, [this, edit, field](const QString &text) {
        const int i = m_ds.fieldIndex(field);
        write(edit, field, fromText(text, i >= 0 ? m_ds.field(i).type : FieldType::String));
    });
    add(edit, field, Kind::LineEdit);
}

void FieldBinder::bind(QPlainTextEdit *edit, const QString &field)
{
    // Unlike textEdited, this signal also fires when the program sets the text, which write()
    // ignores through m_showing.
    connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, field] { write(edit, field, edit->toPlainText()); });
    add(edit, field, Kind::PlainText);
}

void FieldBinder::bind(QDateTimeEdit *edit, const QString &field)
{
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this, edit, field](const QDateTime &dt) {
        write(edit, field, dt);
    });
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
    connect(box, &QCheckBox::toggled, this, [this, box, field, checked, unchecked](bool on) {
        write(box, field, on ? checked : unchecked);
    });
    add(box, field, Kind::Check, checked, unchecked);
}

void FieldBinder::bind(QComboBox *box, const QString &field)
{
    connect(box, &QComboBox::currentTextChanged, this, [this, box, field](const QString &t) { write(box, field, t); });
    add(box, field, Kind::Combo);
}

void FieldBinder::bind(QLabel *label, const QString &field) { add(label, field, Kind::Label); }

void FieldBinder::refresh()
{
    for (const Binding &b : m_bindings)
        if (b.widget && b.widget != m_writing)
            show(b);
}

void FieldBinder::show(const Binding &b)
{
    const int i = m_ds.isOpen() ? m_ds.fieldIndex(b.field) : -1;
    // A row being inserted has values to show even if recNo() is -1. Without a row the value is
    // null and the widgets show their empty form.
    const bool hasRow = i >= 0 && (m_ds.recNo() >= 0 || m_ds.state() == Dataset::State::Insert);
    const QVariant v = hasRow ? m_ds.value(i) : QVariant();
    const FieldType t = i >= 0 ? m_ds.field(i).type : FieldType::Unknown;
    const bool ro = readOnly(b.field);
    // The setters below emit change signals; without this flag, merely moving to another row would
    // put the dataset in edit.
    m_showing = true;
    switch (b.kind) {
    case Kind::LineEdit: {
        auto *w = static_cast<QLineEdit *>(b.widget.data());
        w->setText(Dataset::textOf(v, t));
        w->setReadOnly(ro);
        break;
    }
    case Kind::PlainText: {
        auto *w = static_cast<QPlainTextEdit *>(b.widget.data());
        const QString text = v.toString();
        // Setting the text again would reset the cursor and the undo history, so an equal text is
        // left alone.
        if (w->toPlainText() != text)
            w->setPlainText(text);
        w->setReadOnly(ro);
        break;
    }
    case Kind::DateTime: {
        auto *w = static_cast<QDateTimeEdit *>(b.widget.data());
        const QDateTime dt = SqlDialect::dateFromDb(v).toDateTime();
        // This widget cannot be blank, so a null or unreadable date is shown as its minimum date.
        w->setDateTime(dt.isValid() ? dt : QDateTime(w->minimumDate(), QTime(0, 0)));
        w->setReadOnly(ro);
        break;
    }
    case Kind::Spin: {
        auto *w = static_cast<QSpinBox *>(b.widget.data());
        // Null shows as 0, and a value outside the widget's range is clamped: with a maximum of
        // 99, a stored 150 shows 99 while the field keeps 150.
        w->setValue(v.toInt());
        w->setReadOnly(ro);
        break;
    }
    case Kind::DoubleSpin: {
        auto *w = static_cast<QDoubleSpinBox *>(b.widget.data());
        w->setValue(v.toDouble());
        w->setReadOnly(ro);
        break;
    }
    case Kind::Check: {
        auto *w = static_cast<QCheckBox *>(b.widget.data());
        // Compared exactly, so null or any value other than the checked one shows as unchecked.
        w->setChecked(v.toString() == b.checked);
        w->setEnabled(!ro);
        break;
    }
    case Kind::Combo: {
        auto *w = static_cast<QComboBox *>(b.widget.data());
        const QString text = v.toString();
        const int at = w->findText(text);
        // A value missing from the list is shown as typed text where the box allows it, otherwise
        // as no selection.
        if (at >= 0)
            w->setCurrentIndex(at);
        else if (w->isEditable())
            w->setEditText(text);
        else
            w->setCurrentIndex(-1);
        w->setEnabled(!ro);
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
    // Set before edit() and setValue(), since signals the dataset emits during them can call
    // refresh().
    m_writing = source;
    try {
        if (m_ds.state() == Dataset::State::Browse)
            m_ds.edit();
        m_ds.setValue(field, value);
    } catch (const Error &e) {
        // Cleared before refresh(), so that the refused widget also goes back to the dataset's
        // value.
        m_writing = nullptr;
        Messages::error(e.message());
        refresh();
        return;
    }
    m_writing = nullptr;
}

} // namespace zz
