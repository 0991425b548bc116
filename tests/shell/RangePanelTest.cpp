/*
 * Drives a panel of from/to fields for establishments, employees and dates on a shown form, backed
 * by the company database of a test installation. RangeCompany supplies the rows, and RangeForm
 * sets the panel between two plain line edits so that tab order and focus moves can be seen.
 * Look-up dialogs are answered by answerLookup, which has to be armed before the action that opens
 * the dialog is triggered. Refusals are read from a MessageRecorder and from the focus widget once
 * pending events have been processed.
 */
#include "shell/ui/RangePanel.h"
#include "data/Database.h"
#include "platform/Messages.h"
#include "shell/ui/FieldWatch.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/SystemForm.h"
#include "shell/ui/TypedInputs.h"
#include "tests/shell/ShellSession.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using zz::RangePanel;

// A company with establishments 2 and 5 and employees out of number order.
struct RangeCompany
{
    // Declared before db, so the database handle is destroyed before the installation it came
    // from.
    zz::test::Installation inst;
    std::unique_ptr<zz::Database> db;

    RangeCompany()
    {
        zz::test::raiseToProgramVersion(inst);
        db = inst.company();
    }
    // Kept out of the constructor so that a test can first look at the company without these rows.
    // The numbers are chosen so that the two employee orders begin differently: establishment 2
    // starts at employee 3, while the lowest number of all, 1, belongs to establishment 5.
    void fill()
    {
        const QString estab = QStringLiteral("INSERT INTO ESTABEL (CODIGO, NOME) VALUES (?, ?)");
        db->exec(estab, {2, QStringLiteral("Porto")});
        db->exec(estab, {5, QStringLiteral("Braga")});
        const QString func = QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC) VALUES (?, ?, ?, ?)");
        db->exec(func, {2, 7, QStringLiteral("Rui"), QStringLiteral("E")});
        db->exec(func, {2, 3, QStringLiteral("Ana"), QStringLiteral("E")});
        db->exec(func, {5, 1, QStringLiteral("Zé"), QStringLiteral("L")});
        db->exec(func, {5, 9, QStringLiteral("Eva"), QStringLiteral("E")});
    }
};

// A shown form with the four number fields and a date before them.
struct RangeForm
{
    // The form comes first because the initialisers of watch and before use it. The panel is
    // declared later and so is destroyed before the form.
    zz::SystemForm form;
    zz::FieldWatch *watch = new zz::FieldWatch(&form);
    QLineEdit *before = new QLineEdit(form.body());
    std::unique_ptr<RangePanel> panel;
    QLineEdit *after = nullptr; // built after the panel: next in the tab order

    // The order of creation matters here: before exists already, then the panel builds its fields,
    // then after is made, and the tab order test expects exactly that sequence. Row 9 lies below
    // every row the tests place fields in.
    RangeForm(zz::Database &db, RangePanel::Layout layout)
    {
        auto *grid = new QGridLayout(form.body());
        grid->addWidget(before, 0, 0);
        panel = std::make_unique<RangePanel>(&form, grid, watch, db, layout);
        after = new QLineEdit(form.body());
        grid->addWidget(after, 9, 0);
        // QApplication::focusWidget reports a field only when its window is active, so the form is
        // shown and activated before a test looks at the focus.
        form.show();
        QApplication::setActiveWindow(&form);
    }
    // First limits stand in column 0 and last limits in column 2, establishments on row 1 and
    // employees on row 2. The two dates are not placed.
    static RangePanel::Layout usual()
    {
        RangePanel::Layout l;
        l.establishmentFrom = {1, 0};
        l.establishmentTo = {1, 2};
        l.employeeFrom = {2, 0};
        l.employeeTo = {2, 2};
        return l;
    }
    const RangePanel::Controls &ui() const { return panel->controls(); }
};

// Picks the row whose key column holds `key` in the next look-up dialog shown (no key:
// closes it with Escape), and tells the columns it was shown with.
QStringList *answerLookup(const QString &key, int keyColumn)
{
    // The list belongs to the caller and is filled only when the dialog appears, so it has to stay
    // alive until then and be read after the trigger has returned.
    auto *headers = new QStringList;
    auto *poll = new QTimer;
    poll->setInterval(5);
    // The timer fires inside the event loop that runs while the dialog is open, which lets it
    // answer a dialog that is holding up the test's own code.
    QObject::connect(poll, &QTimer::timeout, [poll, key, keyColumn, headers] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *d = qobject_cast<zz::LookupDialog *>(top);
            if (!d || !d->isVisible())
                continue;
            // Stopping at the first visible dialog keeps this poll from answering a later one. The
            // timer is released with deleteLater because it is still emitting the signal that runs
            // this lambda.
            poll->stop();
            poll->deleteLater();
            QTableWidget *g = d->grid();
            // The captions are copied while the dialog is still open, before accept or reject
            // hands control back to the code that opened it.
            for (int c = 0; c < g->columnCount(); ++c)
                *headers << g->horizontalHeaderItem(c)->text();
            if (key.isEmpty()) {
                d->reject();
                return;
            }
            // Keys are compared as the text shown in the grid. Only the row matters, so column 0
            // is made current whichever column held the key. With several matches the last one
            // stays current, and with none the row that was already current is accepted.
            for (int r = 0; r < g->rowCount(); ++r)
                if (g->item(r, keyColumn)->text() == key)
                    g->setCurrentCell(r, 0);
            d->accept();
            return;
        }
    });
    poll->start();
    return headers;
}

} // namespace

// A field that is not placed comes back as a null control. A placed one has a standard object name
// unless the placement brings its own, as the date does with Edit_Data.
TEST(RangePanel, BuildsOnlyThePlacedFieldsUnderTheirNames)
{
    RangeCompany c;
    RangePanel::Layout l;
    // The third value of a placement is the caption: a text is used as given, a null QString
    // leaves the field without a label, and nullopt, as for the date below, takes the panel's
    // standard caption.
    l.employeeFrom = {0, 0, QStringLiteral("Func de : ")};
    l.employeeTo = {0, 2, QString()};
    l.dateFrom = {1, 0, std::nullopt, QStringLiteral("Edit_Data")};
    l.namedCaptions = true;
    RangeForm f(*c.db, l);
    EXPECT_EQ(f.ui().establishmentFrom, nullptr);
    EXPECT_EQ(f.ui().dateTo, nullptr);
    EXPECT_EQ(f.ui().employeeFrom->objectName(), QStringLiteral("Edit_Codigo1"));
    EXPECT_EQ(f.ui().employeeTo->objectName(), QStringLiteral("Edit_Codigo2"));
    EXPECT_EQ(f.ui().dateFrom->objectName(), QStringLiteral("Edit_Data"));
    EXPECT_EQ(f.panel->caption(f.ui().employeeFrom)->text(), QStringLiteral("Func de : "));
    EXPECT_EQ(f.panel->caption(f.ui().employeeFrom)->objectName(), QStringLiteral("Label_Codigo1"));
    EXPECT_EQ(f.panel->caption(f.ui().employeeTo), nullptr);
    EXPECT_EQ(f.panel->caption(f.ui().dateFrom)->text(), QStringLiteral("Da Data Process. : "));
    EXPECT_EQ(f.panel->hint(f.ui().employeeTo),
              QStringLiteral("«INSERT» Busca Numérica, «CTRL+INSERT» Busca Alfabética"));
    EXPECT_TRUE(f.panel->hint(f.ui().dateFrom).isEmpty());
    EXPECT_TRUE(f.watch->watches(f.ui().employeeTo));
    // The tab order goes through them as built, between the window's fields before and after.
    QList<QWidget *> order;
    // The focus chain is a ring, so the walk ends when it comes back to before. Widgets that Tab
    // does not stop at are in the ring too and are filtered out by their focus policy.
    for (QWidget *w = f.before->nextInFocusChain(); w != f.before; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            order << w;
    // The date comes ahead of the employees although its row is below theirs: the order is the one
    // in which the panel builds its fields, not their place in the grid.
    EXPECT_EQ(order, (QList<QWidget *>{f.ui().dateFrom, f.ui().employeeFrom, f.ui().employeeTo, f.after}));
}

// One panel is asked before and after the rows are inserted, so the limits have to be read from
// the database at each call and not when the panel is built.
TEST(RangePanel, FirstToLastInBothOrders)
{
    RangeCompany c;
    RangeForm f(*c.db, RangeForm::usual());
    // No establishment yet: nothing found.
    RangePanel::FirstToLast none = f.panel->firstToLast(RangePanel::EmployeeOrder::ByEstablishment);
    EXPECT_FALSE(none.establishments.found);
    EXPECT_FALSE(none.employees.found);
    EXPECT_FALSE(f.panel->firstToLast(RangePanel::EmployeeOrder::ByNumber).employees.found);

    c.fill();
    // Establishment 2 holds employees 7 and 3, so the first is 3; establishment 5 holds 1 and 9,
    // so the last is 9.
    const RangePanel::FirstToLast byEstab = f.panel->firstToLast(RangePanel::EmployeeOrder::ByEstablishment);
    EXPECT_TRUE(byEstab.establishments.found);
    EXPECT_EQ(byEstab.establishments.first, 2);
    EXPECT_EQ(byEstab.establishments.last, 5);
    // The first of the first establishment, the last of the last.
    EXPECT_EQ(byEstab.employees.first, 3);
    EXPECT_EQ(byEstab.employees.last, 9);
    // Number order ignores establishments, so employee 1 of establishment 5 becomes the first. The
    // last is 9 in both orders, which leaves the first one to tell them apart.
    const RangePanel::FirstToLast byNumber = f.panel->firstToLast(RangePanel::EmployeeOrder::ByNumber);
    EXPECT_EQ(byNumber.employees.first, 1);
    EXPECT_EQ(byNumber.employees.last, 9);

    RangePanel::Range r;
    r.establishmentFrom = 2;
    r.establishmentTo = 5;
    r.employeeFrom = 3;
    r.employeeTo = 9;
    f.panel->show(r);
    EXPECT_EQ(f.ui().establishmentTo->text(), QStringLiteral("5"));
    // Text that is not a number reads back as 0 and does not disturb the other fields.
    f.ui().employeeTo->setText(QStringLiteral("x"));
    const RangePanel::Range back = f.panel->range();
    EXPECT_EQ(back.establishmentFrom, 2);
    EXPECT_EQ(back.employeeFrom, 3);
    EXPECT_EQ(back.employeeTo, 0);
}

// Each case starts from the valid range 2 to 5 and 3 to 9 and changes one field, so the refusal
// can come only from that change.
TEST(RangePanel, ChecksRefuseBadLimitsAndSendEmptyFieldsBack)
{
    zz::MessageRecorder messages;
    RangeCompany c;
    RangeForm f(*c.db, RangeForm::usual());
    // The texts go by position: the not-a-number message, where %1 takes the typed text, then
    // first and last establishment, first and last employee, and finally the dates.
    f.panel->setRefusals({QStringLiteral("'%1' não é um valor inteiro válido"),
                          QStringLiteral("Estab"),
                          QStringLiteral("Limite Estab"),
                          QStringLiteral("Func"),
                          QStringLiteral("Limite Func"),
                          {}});
    f.watch->setActive(true);
    const RangePanel::Controls &ui = f.ui();

    struct Case
    {
        QLineEdit *field;
        const char *text;
        QString message;  // empty: sent back without a message
        QLineEdit *focus; // where the focus ends
    };
    // An empty field sends the focus to the field before it in the range, and the very first one
    // keeps it. A last establishment of 1 is below the first, 2, and is refused in its own field;
    // a last employee of 2 is below the first, 3, but the focus goes to the first employee.
    const std::vector<Case> cases = {
        {ui.establishmentFrom, "0", QStringLiteral("Estab"), ui.establishmentFrom},
        {ui.establishmentFrom, "x", QStringLiteral("'x' não é um valor inteiro válido"), ui.establishmentFrom},
        {ui.establishmentFrom, "", QString(), ui.establishmentFrom},
        {ui.establishmentTo, "1", QStringLiteral("Limite Estab"), ui.establishmentTo},
        {ui.establishmentTo, "0", QStringLiteral("Limite Estab"), ui.establishmentTo},
        {ui.establishmentTo, "", QString(), ui.establishmentFrom},
        {ui.employeeFrom, "0", QStringLiteral("Func"), ui.employeeFrom},
        {ui.employeeFrom, "", QString(), ui.establishmentTo},
        // The last employee before the first is said on the first.
        {ui.employeeTo, "2", QStringLiteral("Limite Func"), ui.employeeFrom},
        {ui.employeeTo, "", QString(), ui.employeeFrom},
    };
    for (const Case &k : cases) {
        f.panel->show({2, 5, 3, 9, {}, {}});
        messages.shown.clear();
        // The focus is parked outside the range, so a focus left behind by the previous case
        // cannot pass for the result of this one.
        f.after->setFocus();
        k.field->setText(QString::fromUtf8(k.text));
        EXPECT_FALSE(f.panel->check(k.field)) << k.field->objectName().toStdString() << " " << k.text;
        // Focus changes may be queued, so events are processed before the focus is read.
        QApplication::processEvents();
        EXPECT_EQ(messages.shown, k.message.isEmpty() ? QStringList() : QStringList{k.message})
            << k.field->objectName().toStdString() << " " << k.text;
        EXPECT_EQ(QApplication::focusWidget(), k.focus) << k.field->objectName().toStdString() << " " << k.text;
    }

    // Good values pass silently; equal limits are a range of one.
    messages.shown.clear();
    f.panel->show({2, 2, 3, 3, {}, {}});
    for (QLineEdit *e : {ui.establishmentFrom, ui.establishmentTo, ui.employeeFrom, ui.employeeTo})
        EXPECT_TRUE(f.panel->check(e)) << e->objectName().toStdString();
    EXPECT_TRUE(messages.shown.isEmpty());

    // Without a not-a-number message each field says its own; an empty field can be sent elsewhere.
    f.panel->setRefusals({{},
                          QStringLiteral("Estab"),
                          QStringLiteral("Limite Estab"),
                          QStringLiteral("Func"),
                          QStringLiteral("Limite Func"),
                          {}});
    // Replaces the usual target, the first establishment, for this one field. Clearing it adds no
    // message, so Limite Func stays the only one, and the focus ends where this second refusal
    // sent it.
    f.panel->setEmptyTarget(ui.establishmentTo, f.before);
    ui.employeeTo->setText(QStringLiteral("y"));
    EXPECT_FALSE(f.panel->check(ui.employeeTo));
    ui.establishmentTo->clear();
    EXPECT_FALSE(f.panel->check(ui.establishmentTo));
    QApplication::processEvents();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Limite Func")});
    EXPECT_EQ(QApplication::focusWidget(), f.before);
}

TEST(RangePanel, DateChecks)
{
    zz::MessageRecorder messages;
    RangeCompany c;
    RangePanel::Layout l;
    l.dateFrom = {0, 0};
    l.dateTo = {1, 0};
    RangeForm f(*c.db, l);
    // Only the text for dates in the wrong order is given; the refusal of an impossible date
    // brings its own wording.
    f.panel->setRefusals({{}, {}, {}, {}, {}, QStringLiteral("Datas Inválidas")});
    f.ui().dateFrom->setText(QStringLiteral("10/03/2024"));
    // Three values against a first date of 10 March: 31 February does not exist, 9 March is too
    // early, and 10 March itself is accepted as a range of one day. The first two leave one
    // message each, in that order.
    f.ui().dateTo->setText(QStringLiteral("31/02/2024"));
    EXPECT_FALSE(f.panel->check(f.ui().dateTo));
    f.ui().dateTo->setText(QStringLiteral("09/03/2024"));
    EXPECT_FALSE(f.panel->check(f.ui().dateTo));
    f.ui().dateTo->setText(QStringLiteral("10/03/2024"));
    EXPECT_TRUE(f.panel->check(f.ui().dateTo));
    EXPECT_EQ(messages.shown,
              (QStringList{QStringLiteral("'31/02/2024' não é uma data válida"), QStringLiteral("Datas Inválidas")}));
    EXPECT_EQ(f.panel->range().dateTo, QDate(2024, 3, 10));
}

TEST(RangePanel, LookupsPutTheChosenKeyInTheField)
{
    RangeCompany c;
    c.fill();
    RangePanel::Layout l = RangeForm::usual();
    l.employeeLookupTitle = QStringLiteral("Procurar ...");
    RangeForm f(*c.db, l);
    // Actions are picked by position: 0 is the look-up by number and, on employee fields, 1 is the
    // one by name. The trigger returns once the dialog has closed, so the field can be read
    // straight away.
    const auto trigger = [](QLineEdit *field, int action) { field->actions().at(action)->trigger(); };

    std::unique_ptr<QStringList> headers(answerLookup(QStringLiteral("5"), 0));
    trigger(f.ui().establishmentTo, 0);
    EXPECT_EQ(f.ui().establishmentTo->text(), QStringLiteral("5"));
    EXPECT_EQ(*headers, (QStringList{QStringLiteral("Estabel.Nº"), QStringLiteral("Nome Estabelecimento")}));

    // Employees listed by number have the establishment in column 0, so the number is searched in
    // column 1. The earlier poll stopped when it answered, which is why its list can be freed
    // here.
    headers.reset(answerLookup(QStringLiteral("7"), 1));
    trigger(f.ui().employeeFrom, 0); // by number
    EXPECT_EQ(f.ui().employeeFrom->text(), QStringLiteral("7"));
    EXPECT_EQ(headers->first(), QStringLiteral("Estabel.Nº"));

    // The row is found by its name in column 0, yet the field receives the employee number, 1.
    headers.reset(answerLookup(QStringLiteral("Zé"), 0));
    trigger(f.ui().employeeTo, 1); // by name: the key is the number
    EXPECT_EQ(f.ui().employeeTo->text(), QStringLiteral("1"));
    EXPECT_EQ(headers->first(), QStringLiteral("Nome Funcionário"));
    EXPECT_EQ(f.ui().employeeTo->actions().at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
}

TEST(RangePanel, BoundedFieldRefusesWhatItsInputRefuses)
{
    zz::MessageRecorder messages;
    RangeCompany c;
    RangePanel::Layout l = RangeForm::usual();
    // Only this field gets bounds, which makes it a NumberInput; the last establishment stays a
    // plain line edit.
    l.establishmentFrom.limits = RangePanel::Limits{0, 999};
    RangeForm f(*c.db, l);
    f.panel->setRefusals({QStringLiteral("'%1' não é um valor inteiro válido"),
                          QStringLiteral("Estab"),
                          QStringLiteral("Limite Estab"),
                          QStringLiteral("Func"),
                          QStringLiteral("Limite Func"),
                          {}});
    f.watch->setActive(true);
    QLineEdit *field = f.ui().establishmentFrom;
    ASSERT_NE(qobject_cast<zz::NumberInput *>(field), nullptr);
    EXPECT_EQ(qobject_cast<zz::NumberInput *>(f.ui().establishmentTo), nullptr);
    // Room for the widest bound and a sign, no more.
    EXPECT_EQ(field->maxLength(), 4);
    EXPECT_TRUE(f.watch->watches(field));

    struct Case
    {
        const char *text;
        QString message; // empty: taken
    };
    // The input's own refusals come before the window's not-a-number message and the range rules.
    const std::vector<Case> cases = {
        {"1x", QStringLiteral("'1x' não é um número válido")},
        {"2,5", QStringLiteral("'2,5' não é um número inteiro válido")},
        {"1000", QStringLiteral("'1000' não é um valor válido: o intervalo permitido é de 0 até 999")},
        {"0", QStringLiteral("Estab")},
        {"999", QString()},
    };
    for (const Case &k : cases) {
        messages.shown.clear();
        f.panel->show({2, 999, 3, 9, {}, {}});
        f.after->setFocus();
        field->setText(QString::fromUtf8(k.text));
        EXPECT_EQ(f.panel->check(field), k.message.isEmpty()) << k.text;
        QApplication::processEvents();
        EXPECT_EQ(messages.shown, k.message.isEmpty() ? QStringList() : QStringList{k.message}) << k.text;
        EXPECT_EQ(QApplication::focusWidget(), k.message.isEmpty() ? f.after : field) << k.text;
    }

    // The typing check alone: a blank field and an unbounded one pass it.
    messages.shown.clear();
    // Unlike check, typed does not ask for a value, and it leaves a field without bounds alone
    // even when its text is no number.
    field->clear();
    EXPECT_TRUE(f.panel->typed(field));
    f.ui().establishmentTo->setText(QStringLiteral("x"));
    EXPECT_TRUE(f.panel->typed(f.ui().establishmentTo));
    EXPECT_TRUE(messages.shown.isEmpty());
    field->setText(QStringLiteral("-1"));
    EXPECT_FALSE(f.panel->typed(field));
    EXPECT_EQ(messages.shown,
              QStringList{QStringLiteral("'-1' não é um valor válido: o intervalo permitido é de 0 até 999")});
}

// The panel is given no FieldWatch, and a refusal still has to show its message and bring the
// focus back.
TEST(RangePanel, UnwatchedFieldIsRefusedOnTheFormItself)
{
    zz::MessageRecorder messages;
    RangeCompany c;
    zz::SystemForm form;
    auto *grid = new QGridLayout(form.body());
    auto *other = new QLineEdit(form.body());
    grid->addWidget(other, 0, 0);
    RangePanel::Layout l;
    l.establishmentFrom = {1, 0, std::nullopt, QStringLiteral("Edit_Estabel"), RangePanel::Limits{0, 999999999}};
    RangePanel panel(&form, grid, nullptr, *c.db, l);
    form.show();
    QApplication::setActiveWindow(&form);
    QLineEdit *field = panel.controls().establishmentFrom;
    EXPECT_EQ(field->objectName(), QStringLiteral("Edit_Estabel"));
    // Nine digits for the upper bound and one place for a sign.
    EXPECT_EQ(field->maxLength(), 10);
    EXPECT_EQ(panel.caption(field)->buddy(), field);

    other->setFocus();
    field->setText(QStringLiteral("7a"));
    EXPECT_FALSE(panel.typed(field));
    QApplication::processEvents();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("'7a' não é um número válido")});
    EXPECT_EQ(QApplication::focusWidget(), field);

    // An empty field goes back to itself, the first of the range.
    other->setFocus();
    field->clear();
    EXPECT_FALSE(panel.check(field));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST(RangePanel, PickedFollowsOnlyALookUpThatGaveAKey)
{
    RangeCompany c;
    RangeForm f(*c.db, RangeForm::usual());
    QList<QLineEdit *> picked;
    // The callback receives the field that was filled, so the list records both which look-ups
    // succeeded and in what order.
    f.panel->setPicked([&picked](QLineEdit *field) { picked << field; });

    // Nothing to list: the field stays as it was and nothing follows.
    f.ui().establishmentTo->setText(QStringLiteral("5"));
    // No key makes the helper close the dialog without a choice. The 5 entered beforehand shows
    // that the field is not cleared either.
    std::unique_ptr<QStringList> headers(answerLookup(QString(), 0));
    f.ui().establishmentTo->actions().at(0)->trigger();
    EXPECT_EQ(f.ui().establishmentTo->text(), QStringLiteral("5"));
    headers.reset(answerLookup(QString(), 0));
    f.ui().employeeFrom->actions().at(0)->trigger();
    EXPECT_TRUE(picked.isEmpty());

    // The rows arrive after the panel was built, so the look-ups must read the tables when they
    // are triggered.
    c.fill();
    headers.reset(answerLookup(QStringLiteral("2"), 0));
    f.ui().establishmentFrom->actions().at(0)->trigger();
    EXPECT_EQ(f.ui().establishmentFrom->text(), QStringLiteral("2"));
    headers.reset(answerLookup(QStringLiteral("Eva"), 0));
    f.ui().employeeTo->actions().at(1)->trigger();
    EXPECT_EQ(f.ui().employeeTo->text(), QStringLiteral("9"));
    // Exactly two entries: the two look-ups without a choice left none, and neither successful one
    // was reported twice.
    EXPECT_EQ(picked, (QList<QLineEdit *>{f.ui().establishmentFrom, f.ui().employeeTo}));
}
