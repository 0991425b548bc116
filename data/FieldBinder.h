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
class FieldBinder : public QObject
{
    Q_OBJECT
public:
    explicit FieldBinder(Dataset &dataset, QObject *parent = nullptr);

    void bind(QLineEdit *edit, const QString &field);
    void bind(QPlainTextEdit *edit, const QString &field);
    void bind(QDateTimeEdit *edit, const QString &field);  // QDateEdit too
    void bind(QSpinBox *edit, const QString &field);
    void bind(QDoubleSpinBox *edit, const QString &field);
    // A one-character yes/no field.
    void bind(QCheckBox *box, const QString &field, const QString &checked = QStringLiteral("S"),
              const QString &unchecked = QStringLiteral("N"));
    void bind(QComboBox *box, const QString &field);  // the current text
    void bind(QLabel *label, const QString &field);   // shown only

    // Shows the current row again in every widget.
    void refresh();

private:
    enum class Kind { LineEdit, PlainText, DateTime, Spin, DoubleSpin, Check, Combo, Label };
    struct Binding
    {
        QPointer<QWidget> widget;
        QString field;
        Kind kind;
        QString checked, unchecked;
    };
    void add(QWidget *w, const QString &field, Kind kind, const QString &checked = QString(),
             const QString &unchecked = QString());
    void show(const Binding &b);
    void write(QWidget *source, const QString &field, const QVariant &value);
    bool readOnly(const QString &field) const;

    Dataset &m_ds;
    std::vector<Binding> m_bindings;
    bool m_showing = false;
    QWidget *m_writing = nullptr;
};

} // namespace zz
