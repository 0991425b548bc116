/*
 * Moves the focus around a small form and checks what zz::FieldWatch makes of it: the caption
 * colour, the calls to the entered and left handlers, a refused field and a check that throws.
 * WatchedForm builds the form, and its handlers write object names into two lists, which the tests
 * empty and compare after a move. The watch starts inactive, so nothing is reported until
 * setActive(true). The last test checks how zz::wholeNumber reads a line edit.
 */
#include "shell/ui/FieldWatch.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "shell/ui/SystemForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct WatchedForm
{
    // Declared first because the widgets below are built on form.body(), and members are
    // initialised in the order of their declaration.
    zz::SystemForm form;
    QLineEdit *a = new QLineEdit(form.body());
    QLineEdit *b = new QLineEdit(form.body());
    QLineEdit *c = new QLineEdit(form.body());
    QLabel *captionA = new QLabel(QStringLiteral("A"), form.body());
    zz::FieldWatch *watch = new zz::FieldWatch(&form);
    QStringList left;
    QStringList entered;

    WatchedForm()
    {
        auto *layout = new QVBoxLayout(form.body());
        for (QWidget *w : std::initializer_list<QWidget *>{captionA, a, b, c})
            layout->addWidget(w);
        a->setObjectName(QStringLiteral("a"));
        b->setObjectName(QStringLiteral("b"));
        c->setObjectName(QStringLiteral("c"));
        watch->add(a, captionA);
        watch->add(b);
        // Both handlers hold this, so a WatchedForm must stay where it was built; a copy would
        // leave them writing to the first object's lists.
        watch->onEntered([this](QWidget *f) { entered << f->objectName(); });
        watch->onLeft([this](QWidget *f) { left << f->objectName(); });
        form.show();
        QApplication::setActiveWindow(&form);
        a->setFocus();
        QApplication::processEvents();
    }
    QColor captionColour() const { return captionA->palette().color(QPalette::Window); }
};

} // namespace

TEST(FieldWatch, CaptionFollowsTheFocusAndLeavingRunsTheCheckOnlyWhenActive)
{
    zz::MessageRecorder messages;
    WatchedForm f;
    // Not active yet: no highlight, no check.
    EXPECT_EQ(f.captionColour(), zz::windowColour());
    f.b->setFocus();
    EXPECT_TRUE(f.left.isEmpty());

    EXPECT_TRUE(f.entered.isEmpty());

    f.watch->setActive(true);
    f.a->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.captionColour(), zz::focusColour());
    // The move from b to a was already watched, so both lists are emptied to see the next one
    // alone.
    f.left.clear();
    f.entered.clear();
    f.c->setFocus();
    EXPECT_EQ(f.captionColour(), zz::windowColour());
    EXPECT_EQ(f.left, QStringList{QStringLiteral("a")});
    // Leaving an unwatched field checks nothing; entering a watched one is told.
    f.b->setFocus();
    EXPECT_EQ(f.left, QStringList{QStringLiteral("a")});
    EXPECT_EQ(f.entered, QStringList{QStringLiteral("b")});
    f.a->setFocus();
    EXPECT_EQ(f.left, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(FieldWatch, QuietMovesRefusalsAndErrors)
{
    zz::MessageRecorder messages;
    WatchedForm f;
    f.watch->setActive(true);
    // A move the form makes itself checks nothing, but the field entered still shows it.
    f.watch->focus(f.b);
    EXPECT_TRUE(f.b->hasFocus());
    EXPECT_TRUE(f.left.isEmpty());
    EXPECT_EQ(f.entered.last(), QStringLiteral("b"));

    // The error a check throws is shown.
    f.watch->onLeft([&f](QWidget *field) {
        // This handler takes the place of the earlier one; if handlers added up, the last
        // comparison of left would find a more than once.
        f.left << field->objectName();
        if (field == f.b)
            throw zz::Error(QStringLiteral("Valor Inválido"));
    });
    f.c->setFocus();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Valor Inválido")});

    // A refusal: the message, then the focus back on the field once events run, its text
    // selected, with no check of the field the user had moved on to.
    f.watch->onLeft([&f](QWidget *field) {
        f.left << field->objectName();
        if (field == f.a)
            f.watch->refuse(f.a, QStringLiteral("Campo Inválido"));
    });
    f.a->setText(QStringLiteral("12"));
    f.a->setFocus();
    // Drops the b that the throwing check left in the list.
    f.left.clear();
    // With c watched too, the way back from c to a would add a c to left if the refusal's own move
    // were checked.
    f.watch->add(f.c);
    f.c->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(f.a->hasFocus());
    EXPECT_EQ(f.a->selectedText(), QStringLiteral("12"));
    EXPECT_EQ(f.left, QStringList{QStringLiteral("a")});
    EXPECT_EQ(messages.shown.last(), QStringLiteral("Campo Inválido"));
}

TEST(FieldWatch, WholeNumber)
{
    QLineEdit e;
    // Blanks around the number are dropped, 0 is a value and differs from an empty field, and 4a
    // is refused whole, not read as 4.
    const std::vector<std::pair<QString, std::optional<int>>> cases{{QStringLiteral(" 42 "), 42},
                                                                    {QStringLiteral("0"), 0},
                                                                    {QString(), std::nullopt},
                                                                    {QStringLiteral("4a"), std::nullopt},
                                                                    {QStringLiteral("-3"), -3}};
    for (const auto &[text, want] : cases) {
        e.setText(text);
        EXPECT_EQ(zz::wholeNumber(&e), want) << text.toStdString();
    }
}
