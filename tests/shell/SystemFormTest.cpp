#include "shell/ui/SystemForm.h"
#include "data/Session.h"
#include "platform/Error.h"
#include "platform/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

TEST(SystemForm, EnterMovesToTheNextControlAndTheStatusBarSigns)
{
    zz::session().TextoAssinatura = QStringLiteral("Assinatura de teste");
    zz::SystemForm form;
    auto *layout = new QVBoxLayout(form.body());
    auto *a = new QLineEdit(form.body());
    auto *notes = new QTextEdit(form.body());
    auto *b = new QLineEdit(form.body());
    layout->addWidget(a);
    layout->addWidget(notes);
    layout->addWidget(b);
    form.show();
    QApplication::setActiveWindow(&form);
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(notes->hasFocus());
    // A multi-line editor keeps its Enter.
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_TRUE(notes->hasFocus());
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("\n"));
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Enter);
    EXPECT_FALSE(b->hasFocus());
    EXPECT_EQ(form.statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(),
              QStringLiteral("Assinatura de teste"));
}

// Every form of the system highlights the caption of the input that has the focus; an input
// reached through its focus proxy counts.
TEST(SystemForm, CaptionOfTheFocusedInputIsHighlighted)
{
    zz::SystemForm form;
    auto *layout = new QVBoxLayout(form.body());
    auto *month = new QSpinBox(form.body());
    auto *estabel = new QLineEdit(form.body());
    auto *number = new QLineEdit(form.body());
    auto *proxied = new QWidget(form.body());
    auto *inner = new QLineEdit(proxied);
    proxied->setFocusProxy(inner);
    auto *plain = new QLineEdit(form.body());
    auto *monthCaption = new QLabel(QStringLiteral("Mês : "), form.body());
    monthCaption->setBuddy(month);
    auto *keyCaption = new QLabel(QStringLiteral("Func.Nº : "), form.body());
    keyCaption->setBuddy(estabel);
    auto *proxyCaption = new QLabel(QStringLiteral("Data : "), form.body());
    proxyCaption->setBuddy(proxied);
    for (QWidget *w : std::initializer_list<QWidget *>{monthCaption, month, keyCaption, estabel, number, proxyCaption,
                                                       proxied, plain})
        layout->addWidget(w);
    form.show();
    QApplication::setActiveWindow(&form);
    // A caption added after the first showing is taken at the next; none is taken twice.
    auto *keyCaption2 = new QLabel(QStringLiteral("Nº : "), form.body());
    keyCaption2->setBuddy(number);
    layout->addWidget(keyCaption2);
    form.hide();
    form.show();
    QApplication::setActiveWindow(&form);

    const auto colour = [](QLabel *l) { return l->palette().color(QPalette::Window); };
    struct Step
    {
        QWidget *focus;
        QLabel *lit;
    };
    for (const Step &step : {Step{month, monthCaption}, Step{estabel, keyCaption}, Step{number, keyCaption2},
                             Step{inner, proxyCaption}, Step{plain, nullptr}, Step{month, monthCaption}}) {
        step.focus->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        for (QLabel *l : {monthCaption, keyCaption, keyCaption2, proxyCaption}) {
            EXPECT_EQ(colour(l), l == step.lit ? zz::focusColour() : zz::windowColour())
                << l->text().toStdString() << " with the focus on " << step.focus->metaObject()->className();
            EXPECT_TRUE(l->autoFillBackground());
        }
    }
    EXPECT_EQ(form.findChildren<QObject *>(QStringLiteral("CaptionHighlighter")).size(), 1);
}

TEST(SystemForm, CommandFormsAreFreedDataFormFirstThenReportsInOrder)
{
    QStringList events;
    struct Tracked : QObject
    {
        Tracked(QStringList &log, QString name) : log(log), name(std::move(name))
        {
            log << QStringLiteral("new ") + this->name;
        }
        ~Tracked() override { log << QStringLiteral("free ") + name; }
        QStringList &log;
        QString name;
    };
    struct Form : QDialog
    {
        explicit Form(QStringList &log) : log(log) { log << QStringLiteral("new form"); }
        ~Form() override { log << QStringLiteral("free form"); }
        int exec() override
        {
            log << QStringLiteral("shown");
            return 0;
        }
        QStringList &log;
    };
    zz::runCommandForms(nullptr,
                        {[&] { return new Tracked(events, QStringLiteral("TSALFPR055A")); },
                         [&] { return new Tracked(events, QStringLiteral("TSALFPR055")); }},
                        [&](QWidget *) { return new Form(events); });
    EXPECT_EQ(events, (QStringList{"new TSALFPR055A", "new TSALFPR055", "new form", "shown", "free form",
                                   "free TSALFPR055A", "free TSALFPR055"}));
}

namespace {
// A form whose close step answers as it is told and counts its runs.
class ClosingForm : public zz::SystemForm
{
public:
    std::function<bool()> answer = [] { return true; };
    int runs = 0;

protected:
    bool FormClose() override
    {
        ++runs;
        return answer();
    }
};
} // namespace

// Every way out of a form (the title bar, Esc, accept) runs its close step: a refusal keeps
// the form open, and so does an error, which is said; once agreed, the form goes, and a
// close asked for again while it goes does not run the step a second time.
TEST(SystemForm, EveryWayOutRunsTheCloseStepOnce)
{
    zz::MessageRecorder messages;
    ClosingForm form;
    form.show();

    form.answer = [] { return false; };
    form.close();
    EXPECT_TRUE(form.isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.runs, 2);

    form.answer = []() -> bool { throw zz::Error(QStringLiteral("A gravação falhou")); };
    form.accept();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.runs, 3);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("A gravação falhou")});
    EXPECT_EQ(messages.beeps, 1);

    form.answer = [] { return true; };
    QObject::connect(&form, &QDialog::finished, &form, [&form] { form.done(QDialog::Rejected); });
    form.reject();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.runs, 4);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}
