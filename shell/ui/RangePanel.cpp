/*
 * Builds the from/to inputs for dates, establishments and employees on a form's grid, then fills
 * them from a Range, reads them back and checks them one by one. The layout decides which inputs
 * exist; the others stay null, and the methods allow for that. Lookups opened from a field's
 * actions write the chosen number into it and then notify through picked(). Refusals and focus
 * returns go through the FieldWatch when the panel has one, and otherwise straight to the message
 * box and the field.
 */
#include "shell/ui/RangePanel.h"
#include "shell/ui/InputWidth.h"

#include "platform/DateText.h"
#include "platform/Messages.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/TypedInputs.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace zz {

namespace {
// These texts name the shortcuts bound in the constructor and must change together with them.
const QString kEmployeeHint = QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética");
const QString kEstablishmentHint = QStringLiteral("«INSERT» Procurar");

QAction *addLookupAction(QLineEdit *field, const QString &text, const QKeySequence &key)
{
    field->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *action = new QAction(text, field);
    action->setShortcut(key);
    // Limits the key to the focused field; with a wider context the same Insert key on several
    // fields of one window would be ambiguous and trigger none of them.
    action->setShortcutContext(Qt::WidgetShortcut);
    field->addAction(action);
    return action;
}
} // namespace

// Wraps a fixed database in a callable so that both constructors share one path. Only a reference
// is captured: the database must outlive the panel.
RangePanel::RangePanel(QWidget *form, QGridLayout *grid, FieldWatch *watch, Database &company, const Layout &layout)
    : RangePanel(
        form, grid, watch, [&company]() -> Database & { return company; }, layout)
{
}

// The form owns the panel and its inputs. The company is asked for at each use instead of being
// kept, so a callable that later returns another database is followed.
RangePanel::RangePanel(QWidget *form, QGridLayout *grid, FieldWatch *watch, CompanyOf company, const Layout &layout)
    : QObject(form)
    , m_company(std::move(company))
    , m_watch(watch)
{
    const auto place = [&](QLineEdit *edit, const Place &p, const char *caption, const char *name) {
        const QString fieldName = p.name.isEmpty() ? QString::fromLatin1(name) : p.name;
        edit->setObjectName(fieldName);
        QLabel *label = nullptr;
        // An unset caption takes the default, while one set to an empty text gives no label at
        // all; the watch and m_captions then receive null for this field.
        const QString text = p.caption.value_or(QString::fromUtf8(caption));
        if (!text.isEmpty()) {
            label = new QLabel(text, form);
            label->setAutoFillBackground(true);
            label->setBuddy(edit);
            // Swaps the five-character prefix "Edit_" for "Label_": "Edit_Codigo1" gives
            // "Label_Codigo1". A name supplied by the layout needs a prefix of the same length.
            if (layout.namedCaptions)
                label->setObjectName(QStringLiteral("Label_") + fieldName.mid(5));
            grid->addWidget(label, p.row, p.column);
        }
        grid->addWidget(edit, p.row, p.column + 1);
        if (watch)
            watch->add(edit, label);
        m_captions.insert(edit, label);
    };
    const auto date = [&](DateInput *&edit, const Place &p, const char *caption, const char *name) {
        if (p.row < 0)
            return;
        edit = new DateInput(form);
        place(edit, p, caption, name);
    };
    const auto number = [&](QLineEdit *&edit, const Place &p, const char *caption, const char *name) {
        if (p.row < 0)
            return;
        // Only a place with limits gets a NumberInput, and typed() relies on that type to find a
        // refusal; a plain edit has just the tests in check().
        edit = p.limits ? new NumberInput(form, p.limits->minimum, p.limits->maximum) : new QLineEdit(form);
        if (!p.limits)
            keepRoomFor(edit, QStringLiteral("999999999")); // the widest bound the windows propose
        place(edit, p, caption, name);
    };
    // Built in the order the clerk goes through them: the tab order follows.
    date(m_ui.dateFrom, layout.dateFrom, "Da Data Process. : ", "Edit_DataProc1");
    date(m_ui.dateTo, layout.dateTo, "À Data Process. : ", "Edit_DataProc2");
    number(m_ui.establishmentFrom, layout.establishmentFrom, "Do Estabel. Nº : ", "Edit_Estabel1");
    number(m_ui.establishmentTo, layout.establishmentTo, "Ao Estabel. Nº : ", "Edit_Estabel2");
    number(m_ui.employeeFrom, layout.employeeFrom, "Do Func.Nº : ", "Edit_Codigo1");
    number(m_ui.employeeTo, layout.employeeTo, "Ao Func.Nº : ", "Edit_Codigo2");

    for (QLineEdit *e : {m_ui.establishmentFrom, m_ui.establishmentTo}) {
        if (!e)
            continue;
        connect(addLookupAction(e, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert)),
                &QAction::triggered, this, [this, form, e] { picked(e, pickEstablishment(form, m_company(), e)); });
    }
    // Copied because the lambdas run long after the constructor, when the caller's layout may be
    // gone.
    const QString title = layout.employeeLookupTitle;
    for (QLineEdit *e : {m_ui.employeeFrom, m_ui.employeeTo}) {
        if (!e)
            continue;
        connect(addLookupAction(e, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert)),
                &QAction::triggered, this,
                [this, form, e, title] { picked(e, pickEmployee(form, m_company(), e, false, title)); });
        connect(addLookupAction(e, QStringLiteral("&Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert)),
                &QAction::triggered, this,
                [this, form, e, title] { picked(e, pickEmployee(form, m_company(), e, true, title)); });
    }
}

QString RangePanel::hint(const QWidget *field) const
{
    // Needed before the comparisons: a null field would equal an input that was not built and get
    // its hint.
    if (!field)
        return {};
    if (field == m_ui.establishmentFrom || field == m_ui.establishmentTo)
        return kEstablishmentHint;
    if (field == m_ui.employeeFrom || field == m_ui.employeeTo)
        return kEmployeeHint;
    return {};
}

range::Bounds RangePanel::establishmentBounds() const { return range::establishmentBounds(m_company()); }

range::Bounds RangePanel::employeeBounds(EmployeeOrder order, int establishmentFrom, int establishmentTo) const
{
    return order == EmployeeOrder::ByEstablishment
               ? range::employeeBounds(m_company(), establishmentFrom, establishmentTo)
               : range::employeeNumberBounds(m_company(), establishmentFrom, establishmentTo);
}

RangePanel::FirstToLast RangePanel::firstToLast(EmployeeOrder order) const
{
    FirstToLast f;
    f.establishments = establishmentBounds();
    // The employee bounds depend on the establishment bounds, so those must be read first.
    f.employees = employeeBounds(order, f.establishments.first, f.establishments.last);
    return f;
}

void RangePanel::show(const Range &range) const
{
    const auto number = [](QLineEdit *e, int n) {
        if (e)
            e->setText(QString::number(n));
    };
    number(m_ui.establishmentFrom, range.establishmentFrom);
    number(m_ui.establishmentTo, range.establishmentTo);
    number(m_ui.employeeFrom, range.employeeFrom);
    number(m_ui.employeeTo, range.employeeTo);
    if (m_ui.dateFrom)
        m_ui.dateFrom->setDate(range.dateFrom);
    if (m_ui.dateTo)
        m_ui.dateTo->setDate(range.dateTo);
}

RangePanel::Range RangePanel::range() const
{
    // An absent, empty or unreadable input reads as 0, so the caller cannot tell these from a
    // typed 0; check() is what separates them.
    const auto number = [](const QLineEdit *e) { return e ? wholeNumber(e).value_or(0) : 0; };
    Range r;
    r.establishmentFrom = number(m_ui.establishmentFrom);
    r.establishmentTo = number(m_ui.establishmentTo);
    r.employeeFrom = number(m_ui.employeeFrom);
    r.employeeTo = number(m_ui.employeeTo);
    if (m_ui.dateFrom)
        r.dateFrom = m_ui.dateFrom->date();
    if (m_ui.dateTo)
        r.dateTo = m_ui.dateTo->date();
    return r;
}

// Where the focus goes when a number field is left empty: the target set for it, else the input
// before it, else the field itself. In a panel without establishments, an empty employeeFrom
// therefore keeps the focus.
QWidget *RangePanel::emptyTarget(QLineEdit *field) const
{
    if (QWidget *target = m_emptyTargets.value(field))
        return target;
    QWidget *previous = nullptr;
    if (field == m_ui.establishmentTo)
        previous = m_ui.establishmentFrom;
    else if (field == m_ui.employeeFrom)
        previous = m_ui.establishmentTo;
    else if (field == m_ui.employeeTo)
        previous = m_ui.employeeFrom;
    return previous ? previous : field;
}

// Returns false in every case, so that a check can report and fail in one return statement.
bool RangePanel::refuse(QLineEdit *field, const QString &message) const
{
    if (m_watch) {
        m_watch->refuse(field, message);
    } else {
        Messages::error(message);
        refocus(field);
    }
    return false;
}

void RangePanel::refocus(QWidget *field) const
{
    if (m_watch) {
        m_watch->refocus(field);
    } else if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        refocusInput(edit);
    } else {
        // The focus is set from the event loop, once the focus change under way has finished; the
        // guarded pointer covers a widget destroyed in between.
        QPointer<QWidget> target(field);
        QTimer::singleShot(0, field, [target] {
            if (target)
                target->setFocus(Qt::OtherFocusReason);
        });
    }
}

// A cancelled lookup leaves the field as it was, so the callback is not run.
void RangePanel::picked(QLineEdit *field, bool chosen) const
{
    if (chosen && m_picked)
        m_picked(field);
}

bool RangePanel::typed(QLineEdit *field) const
{
    const auto *input = qobject_cast<const NumberInput *>(field);
    if (!input)
        return true;
    const QString why = input->refusal();
    return why.isEmpty() || refuse(field, why);
}

// Judges one field, which must not be null; false means that the focus is being sent back. Dates
// are settled first and never reach the rule for empty numbers.
bool RangePanel::check(QLineEdit *field) const
{
    if (field == m_ui.dateFrom || field == m_ui.dateTo) {
        const QDate d = DateText::toDate(field->text()).value_or(QDate());
        if (!d.isValid())
            return refuse(field, DateText::notADate(field->text()));
        // The order of the dates is tested only when a message for it is set and the first date is
        // valid. Equal dates pass: with a first date of 10 March, 9 March is refused and 10 March
        // is not.
        if (field == m_ui.dateTo && !m_refusals.dateLimit.isEmpty() && m_ui.dateFrom) {
            const QDate first = m_ui.dateFrom->date();
            if (first.isValid() && d < first)
                return refuse(field, m_refusals.dateLimit);
        }
        return true;
    }
    const QString text = field->text().trimmed();
    // An empty number field moves the focus without any message.
    if (text.isEmpty()) {
        refocus(emptyTarget(field));
        return false;
    }
    if (!typed(field))
        return false;
    const std::optional<int> n = wholeNumber(field);
    const bool whole = n.has_value();
    // Without a general message, a text that is no number falls through to the field's own refusal
    // below, which is why each branch tests `whole` before reading *n.
    if (!whole && !m_refusals.notANumber.isEmpty())
        return refuse(field, m_refusals.notANumber.arg(text));
    if (field == m_ui.establishmentFrom) {
        if (!whole || *n == 0)
            return refuse(field, m_refusals.establishment);
    } else if (field == m_ui.establishmentTo) {
        // A missing or unreadable start counts as 0. With a start of 5, an end of 3 is refused and
        // 5 passes; with no start, 1 passes and 0 is still refused.
        const int first = m_ui.establishmentFrom ? wholeNumber(m_ui.establishmentFrom).value_or(0) : 0;
        if (!whole || *n == 0 || *n < first)
            return refuse(field, m_refusals.establishmentLimit);
    } else if (field == m_ui.employeeFrom) {
        if (!whole || *n == 0)
            return refuse(field, m_refusals.employee);
    } else if (field == m_ui.employeeTo) {
        const int first = m_ui.employeeFrom ? wholeNumber(m_ui.employeeFrom).value_or(0) : 0;
        // The focus goes to the start of the range when there is one: with 20 to 10, the clerk
        // lands on the 20.
        if (!whole || *n < first)
            return refuse(m_ui.employeeFrom ? m_ui.employeeFrom : field, m_refusals.employeeLimit);
    }
    return true;
}

bool RangePanel::pickEmployee(QWidget *owner, Database &company, QLineEdit *field, bool byName, const QString &title)
{
    const QStringList byNumberColumns{QStringLiteral("Estabel.Nº"), QStringLiteral("Funcion.Nº"),
                                      QStringLiteral("Nome Funcionário"), QStringLiteral("TF")};
    const QStringList byNameColumns{QStringLiteral("Nome Funcionário"), QStringLiteral("Estabel.Nº"),
                                    QStringLiteral("Funcion.Nº"), QStringLiteral("TF")};
    // 2 and 1 are the positions of "Funcion.Nº" in the two heading lists, counted from 0.
    // Headings, rows and this index all follow byName, so a column moved in one must be moved in
    // the others.
    const QString key =
        LookupDialog::pick(owner, title, byName ? byNameColumns : byNumberColumns,
                           range::employeeLookupRows(company, byName), byName ? 2 : 1, field->text().trimmed());
    if (key.isEmpty())
        return false;
    field->setText(key);
    return true;
}

bool RangePanel::pickEstablishment(QWidget *owner, Database &company, QLineEdit *field)
{
    // Column 0 is "Estabel.Nº", the value that goes into the field; an empty key leaves the text
    // alone.
    const QString key = LookupDialog::pick(owner, QStringLiteral("Localizar"),
                                           {QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")},
                                           range::establishmentLookupRows(company), 0, field->text().trimmed());
    if (key.isEmpty())
        return false;
    field->setText(key);
    return true;
}

// For a field outside any panel: no callback follows the choice. The connection ends with the
// owner, and the company is held by reference, so it must live as long as the actions can be
// triggered.
void RangePanel::addEmployeeLookups(QWidget *owner, Database &company, QLineEdit *field, const QString &title)
{
    QObject::connect(addLookupAction(field, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert)),
                     &QAction::triggered, owner,
                     [owner, &company, field, title] { pickEmployee(owner, company, field, false, title); });
    QObject::connect(
        addLookupAction(field, QStringLiteral("&Procura Alfabética"), QKeySequence(Qt::CTRL | Qt::Key_Insert)),
        &QAction::triggered, owner,
        [owner, &company, field, title] { pickEmployee(owner, company, field, true, title); });
}

// The same terms as addEmployeeLookups(), with the Insert key alone.
void RangePanel::addEstablishmentLookup(QWidget *owner, Database &company, QLineEdit *field)
{
    QObject::connect(addLookupAction(field, QStringLiteral("&Procura Numérica"), QKeySequence(Qt::Key_Insert)),
                     &QAction::triggered, owner,
                     [owner, &company, field] { pickEstablishment(owner, company, field); });
}

} // namespace zz
