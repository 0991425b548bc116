#include "shell/ui/TypedInputs.h"

#include "platform/DateText.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "shell/ui/InputWidth.h"

#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zz {

namespace {

// An input's refusal, if any, said and the focus given back to it.
bool sayRefusal(QLineEdit *input, const QString &why)
{
    if (why.isEmpty())
        return true;
    Messages::error(why);
    refocusInput(input);
    return false;
}

// Qt marks an input modified by an undoable change, clear() among them: a page that empties its
// inputs to show another row would hold them as typed, and write them. Only the clerk's edit
// marks; any other change of the text (clear, setText, setDate, setNumber) leaves it unmarked.
// The edit's signal comes just before the change's.
void markOnlyTyping(QLineEdit *input)
{
    auto typing = std::make_shared<bool>(false);
    QObject::connect(input, &QLineEdit::textEdited, input, [typing] { *typing = true; });
    QObject::connect(input, &QLineEdit::textChanged, input, [input, typing] {
        if (!*typing)
            input->setModified(false);
        *typing = false;
    });
}

} // namespace

DateInput::DateInput(QWidget *parent) : QLineEdit(parent)
{
    markOnlyTyping(this);
    setMaxLength(10);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/ ]{0,10}")), this));
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    keepRoomFor(this, QStringLiteral("00/00/0000"));
}

void DateInput::setDate(const QDate &date) { setText(Format::date(date)); }

QDate DateInput::date() const { return DateText::toDate(text()).value_or(QDate()); }

bool DateInput::isBlank() const { return DateText::isBlank(text()); }

QString DateInput::refusal() const
{
    if (isBlank() || DateText::toDate(text()))
        return QString();
    return DateText::notADate(text());
}

bool DateInput::check() { return sayRefusal(this, refusal()); }

NumberInput::NumberInput(QWidget *parent, double minimum, double maximum, int decimals)
    : QLineEdit(parent)
    , m_min(minimum)
    , m_max(maximum)
    , m_decimals(decimals)
{
    markOnlyTyping(this);
    // Room for the largest number, its sign and decimals.
    const int digits = static_cast<int>(std::log10(std::max({std::fabs(minimum), std::fabs(maximum), 1.0}))) + 1;
    setMaxLength(digits + 1 + (decimals > 0 ? decimals + 1 : 0));
    keepRoomFor(this, QString(maxLength(), QLatin1Char('0')));
}

void NumberInput::setNumber(const std::optional<double> &value)
{
    setText(value ? (m_decimals > 0 ? Format::plain(*value) : QString::number(std::llround(*value))) : QString());
}

bool NumberInput::isBlank() const { return text().trimmed().isEmpty(); }

std::optional<double> NumberInput::number() const
{
    if (isBlank() || !refusal().isEmpty())
        return std::nullopt;
    return NumberText::toNumber(text());
}

QString NumberInput::refusal() const
{
    if (isBlank())
        return m_required ? NumberText::required() : QString();
    double n = 0;
    if (m_decimals == 0) {
        const std::optional<qint64> whole = NumberText::toWhole(text());
        if (!whole)
            return NumberText::toNumber(text()) ? NumberText::notAWholeNumber(text()) : NumberText::notANumber(text());
        n = static_cast<double>(*whole);
    } else {
        const std::optional<double> d = NumberText::toNumber(text());
        if (!d)
            return NumberText::notANumber(text());
        n = *d;
    }
    if (n < m_min || n > m_max)
        return NumberText::outOfRange(text(), m_min, m_max);
    return QString();
}

bool NumberInput::check() { return sayRefusal(this, refusal()); }

MarginInput::MarginInput(QWidget *parent) : NumberInput(parent, 0, 999) { setRequired(true); }

std::optional<int> MarginInput::millimetres() const
{
    const std::optional<double> n = number();
    return n ? std::optional<int>(static_cast<int>(std::llround(*n))) : std::nullopt;
}

FieldSpin::FieldSpin(QWidget *parent, int low, int high) : QSpinBox(parent)
{
    setRange(low - 1, high);
    setSpecialValueText(QStringLiteral(" "));
    // The value counts once typed, not at each digit.
    setKeyboardTracking(false);
}

void FieldSpin::stepBy(int steps) { setValue(std::clamp(isBlank() ? low() : value() + steps, low(), maximum())); }

QAbstractSpinBox::StepEnabled FieldSpin::stepEnabled() const
{
    if (isBlank())
        return StepUpEnabled | StepDownEnabled;
    StepEnabled e = StepNone;
    if (value() > low())
        e |= StepDownEnabled;
    if (value() < maximum())
        e |= StepUpEnabled;
    return e;
}

QValidator::State FieldSpin::validate(QString &input, int &pos) const
{
    const QValidator::State s = QSpinBox::validate(input, pos);
    // The blank is only shown for an empty field, never typed.
    if (s == QValidator::Acceptable && !input.trimmed().isEmpty() && valueFromText(input) < low())
        return QValidator::Intermediate;
    return s;
}

void refocusInput(QLineEdit *input)
{
    QPointer<QLineEdit> target(input);
    QTimer::singleShot(0, input, [target] {
        if (!target || !target->isVisible())
            return;
        target->setFocus(Qt::OtherFocusReason);
        target->selectAll();
    });
}

} // namespace zz
