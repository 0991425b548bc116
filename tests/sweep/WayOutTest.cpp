// A window's way out ("Terminar", "Sair") takes a click even while the field the clerk is in
// holds a value its check refuses: the check would put the focus back and swallow the click.
#include "platform/Messages.h"
#include "tests/support/WindowSweep.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using zz::test::SweepOutcome;
using zz::test::SweptPrograms;
using zz::test::WindowSweep;

QAbstractButton *wayOut(QWidget &window)
{
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>()) {
        if (b->window() != &window || !b->isVisibleTo(&window) || !b->isEnabled())
            continue;
        QString text = b->text();
        text.remove(QLatin1Char('&'));
        text = text.simplified();
        if (text == QLatin1String("Terminar") || text == QLatin1String("Sair"))
            return b;
    }
    return nullptr;
}

// Types what no check accepts (a month, code, number or date that is not there) into `field`;
// false for a control that takes no typing.
bool typeRefused(QWidget *field)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field)) {
        if (spin->isReadOnly())
            return false;
        spin->selectAll();
        QTest::keyClicks(spin, QStringLiteral("99"));
        return true;
    }
    auto *edit = qobject_cast<QLineEdit *>(field);
    if (!edit || edit->isReadOnly() || !edit->isEnabled())
        return false;
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("99999"));
    return true;
}

// What clicking the way out did to one window.
struct Click
{
    QString field;
    QStringList messages; // said during the click
    bool closed = false;
    bool closeRefuses = false; // the window's own close keeps it too (it saves on closing and refuses the value)
    bool askedToLeave = false; // the click said why the value is refused and asked to leave without the changes
    QString inFront;           // a modal window left up afterwards
};

// Puts a refused value in `field` (a control of `window`, or the window's focus), clicks the
// way out with the mouse and records what came of it, and whether the window's own close
// (the title bar's) keeps it too; nothing when either is missing.
void clickWayOut(QWidget &window, SweepOutcome &o, QHash<QString, Click> &clicks, QWidget *field = nullptr)
{
    QAbstractButton *out = wayOut(window);
    if (!field)
        field = window.focusWidget();
    if (!out || !field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    if (!field->hasFocus() || !typeRefused(field))
        return;
    QApplication::processEvents();
    const qsizetype said = o.messages.size();
    const qsizetype asked = o.questions.size();
    QPointer<QWidget> w = &window;
    QTest::mouseClick(out, Qt::LeftButton);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    Click c;
    c.field = field->objectName();
    c.messages = o.messages.mid(said);
    c.askedToLeave = o.questions.mid(asked).contains(zz::kMsgSairSemGravar);
    c.closed = !w || !w->isVisible();
    if (QWidget *front = QApplication::activeModalWidget(); front && front != w)
        c.inFront = front->objectName();
    if (!c.closed) {
        w->close();
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        c.closeRefuses = w && w->isVisible();
    }
    clicks.insert(o.program + QLatin1Char(' ') + o.command, c);
}

void expectLeft(const QString &window, const Click &c)
{
    SCOPED_TRACE(QStringLiteral("%1, field %2").arg(window, c.field).toStdString());
    EXPECT_TRUE(c.inFront.isEmpty()) << c.inFront.toStdString();
    // A window that writes on closing may refuse the value as any way out of it would: the
    // click then did what the close does (it said why and asked to leave without the changes).
    if (c.closeRefuses)
        return;
    EXPECT_TRUE(c.closed);
    if (c.askedToLeave) {
        EXPECT_EQ(c.messages.size(), 1) << c.messages.join(QStringLiteral(" | ")).toStdString();
        return;
    }
    EXPECT_TRUE(c.messages.isEmpty()) << c.messages.join(QStringLiteral(" | ")).toStdString();
}

TEST(EveryWindow, TheWayOutTakesAClickFromARefusedField)
{
    SweptPrograms programs(true);
    WindowSweep sweep;
    QHash<QString, Click> clicks;
    programs.sweepAll(sweep, [&](QWidget &w, SweepOutcome &o) { clickWayOut(w, o, clicks); });
    for (auto it = clicks.cbegin(); it != clicks.cend(); ++it)
        expectLeft(it.key(), it.value());
    // The month-and-establishment maps start in their month field.
    for (const char *map : {"Zazizezi MAPLEG007", "Zazizezi MAPLEG003"})
        EXPECT_TRUE(clicks.contains(QString::fromLatin1(map))) << map;
}

// The maps' second field: an establishment that is not there.
TEST(EveryWindow, TheMapsLeaveFromAnEstablishmentNotThere)
{
    SweptPrograms programs(true);
    WindowSweep sweep;
    for (const QString &command : {QStringLiteral("MAPLEG007"), QStringLiteral("MAPLEG003")}) {
        QHash<QString, Click> clicks;
        const SweepOutcome o = sweep.run(
            QStringLiteral("Zazizezi"), command, [&] { programs.runZazizezi(command); },
            [&](QWidget &w, SweepOutcome &out) {
                clickWayOut(w, out, clicks, w.findChild<QLineEdit *>(QStringLiteral("Edit_Estabel")));
            });
        ASSERT_EQ(clicks.size(), 1) << o.describe().toStdString();
        expectLeft(command, clicks.begin().value());
        EXPECT_TRUE(o.closed) << o.describe().toStdString();
    }
}

} // namespace
