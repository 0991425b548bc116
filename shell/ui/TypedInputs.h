#pragma once

#include <QDate>
#include <QLineEdit>
#include <QSpinBox>

#include <optional>

namespace zz {

// The date and number inputs below are marked modified (QLineEdit::isModified) only by the
// clerk's typing: showing a row, emptied with clear() or filled by setText, never counts as typing.

// The date input of every window: "1/2/1980" or "01/02/1980" is read, shown as
// "01/02/1980"; anything else is refused with "'31/02/2024' não é uma data válida".
class DateInput : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateInput(QWidget *parent = nullptr);

    void setDate(const QDate &date); // an invalid date empties the input
    // The typed date; invalid when the input is empty or holds no date.
    QDate date() const;
    // Nothing but spaces and slashes typed.
    bool isBlank() const;
    // Why the text cannot be taken; empty for a date or a blank input.
    QString refusal() const;
    // False, with the message shown and the focus back on the input, for a text that is no date.
    bool check();
};

// The number input of every window: a comma or a point before the decimals, no letters,
// no grouping; a number outside [minimum, maximum] is refused naming that range. The
// field binding takes the input's refusal as its own (the "refusal" property).
class NumberInput : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString refusal READ refusal)
public:
    NumberInput(QWidget *parent, double minimum, double maximum, int decimals = 0);

    double minimum() const { return m_min; }
    double maximum() const { return m_max; }
    int decimals() const { return m_decimals; }

    void setNumber(const std::optional<double> &value); // nullopt empties the input
    // A blank input is refused too, for a number that has no "none" (a margin).
    void setRequired(bool required) { m_required = required; }
    // The typed number; nullopt when the input is blank or refused.
    std::optional<double> number() const;
    bool isBlank() const;
    QString refusal() const;
    bool check();

private:
    double m_min;
    double m_max;
    int m_decimals;
    bool m_required = false;
};

// A margin of the cheque page: whole millimetres from 0 to 999, never blank. The cheques
// window and the general parameters type the same two margins with it. A margin stored empty
// prints at 0: bound to a row being edited, the input shows it as 0 and the binding puts 0 in
// the row (the "emptyValue" property), so that what the window writes is never empty.
class MarginInput : public NumberInput
{
    Q_OBJECT
    Q_PROPERTY(QVariant emptyValue READ emptyValue)
public:
    explicit MarginInput(QWidget *parent);
    static QVariant emptyValue() { return 0; }
    // The typed millimetres; nullopt while the input refuses its text.
    std::optional<int> millimetres() const;
};

// A spin of a field bounded to [low, high]: the arrows and the typing stay within it. An
// empty field shows blank (the value one below `low`), which the form never writes.
class FieldSpin : public QSpinBox
{
    Q_OBJECT
public:
    FieldSpin(QWidget *parent, int low, int high);
    int low() const { return minimum() + 1; }
    bool isBlank() const { return value() < low(); }
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString &input, int &pos) const override;
};

// Once the current event is done: the focus back on `input`, its text selected.
void refocusInput(QLineEdit *input);

} // namespace zz
