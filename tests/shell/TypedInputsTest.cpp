// The shared date and number inputs count as typed only what the clerk typed: a window that
// shows another row (emptying the inputs with clear(), filling them with setText) leaves them
// unmarked, whatever they held before.
#include "shell/ui/TypedInputs.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(TypedInputs, OnlyTheClerksTypingMarksAnInput)
{
    QWidget window;
    const std::function<QLineEdit *()> inputs[] = {
        [&window] { return new zz::DateInput(&window); },
        [&window] { return new zz::NumberInput(&window, 0, 99); },
        [&window] { return new zz::MarginInput(&window); },
    };
    struct Step
    {
        const char *what;
        std::function<void(QLineEdit *)> act;
        bool typed;
    };
    const Step steps[] = {
        {"shown", [](QLineEdit *e) { e->setText(QStringLiteral("12")); }, false},
        {"emptied by the window", [](QLineEdit *e) { e->clear(); }, false},
        {"typed", [](QLineEdit *e) { QTest::keyClicks(e, QStringLiteral("3")); }, true},
        {"typed then emptied by the window", [](QLineEdit *e) { e->clear(); }, false},
        {"shown then erased by the clerk",
         [](QLineEdit *e) {
             e->setText(QStringLiteral("12"));
             QTest::keyClick(e, Qt::Key_Backspace);
             QTest::keyClick(e, Qt::Key_Backspace);
         },
         true},
        {"shown again", [](QLineEdit *e) { e->setText(QStringLiteral("7")); }, false},
    };
    for (const auto &make : inputs) {
        QLineEdit *e = make();
        window.show();
        e->setFocus();
        for (const Step &s : steps) {
            s.act(e);
            EXPECT_EQ(e->isModified(), s.typed) << e->metaObject()->className() << ": " << s.what;
        }
    }
}

} // namespace
