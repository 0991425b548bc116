#include "shell/ui/SystemForm.h"
#include "data/Session.h"
#include "platform/Error.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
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

namespace {
// A form with a checked field (refused unless "1": said, and the focus put back as the windows
// do), a second field, a button that is no way out and the report windows' "&Terminar".
struct CheckedFieldForm
{
    ClosingForm form;
    QLineEdit *field = new QLineEdit(form.body());
    QLineEdit *other = new QLineEdit(form.body());
    QPushButton *print = nullptr;
    QPushButton *close = nullptr;

    CheckedFieldForm()
    {
        auto *layout = new QVBoxLayout(form.body());
        layout->addWidget(field);
        layout->addWidget(other);
        const zz::PrintButtons buttons = zz::addPrintButtons(form.body(), layout);
        print = buttons.preview;
        print->setVisible(true);
        close = buttons.close;
        QObject::connect(close, &QPushButton::clicked, &form, &QDialog::reject);
        zz::onExit(field, [this] {
            if (field->text() == QLatin1String("1"))
                return;
            zz::Messages::error(QStringLiteral("Recusado"));
            QTimer::singleShot(0, field, [this] { field->setFocus(Qt::OtherFocusReason); });
        });
        form.show();
        QApplication::setActiveWindow(&form);
        field->setFocus(Qt::OtherFocusReason);
        field->setText(QStringLiteral("99"));
    }
};
} // namespace

// Leaving a refused field for any other control runs its check, by mouse or by Tab, and the
// clerk is put back in it.
TEST(SystemForm, ARefusedFieldIsCheckedWhenLeftForAnythingButTheWayOut)
{
    for (const char *move : {"click field", "click button", "tab", "tab to way out"}) {
        SCOPED_TRACE(move);
        zz::MessageRecorder messages;
        CheckedFieldForm f;
        const QString how = QString::fromLatin1(move);
        if (how == QLatin1String("click field"))
            QTest::mouseClick(f.other, Qt::LeftButton);
        else if (how == QLatin1String("click button"))
            QTest::mouseClick(f.print, Qt::LeftButton);
        else if (how == QLatin1String("tab"))
            QTest::keyClick(f.field, Qt::Key_Tab);
        else
            f.close->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Recusado")});
        EXPECT_TRUE(f.field->hasFocus());
        EXPECT_TRUE(f.form.isVisible());
        EXPECT_EQ(f.form.runs, 0);
    }
}

// A click on the way out is no leaving of the field: no check, and the form's own close step
// decides. Should the form stay (the close refused, the press released off the button), the
// clerk is back in the field, whose check then runs as it is left.
TEST(SystemForm, AClickOnTheWayOutLeavesAFieldWithoutItsCheck)
{
    {
        zz::MessageRecorder messages;
        CheckedFieldForm f;
        QTest::mouseClick(f.close, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(f.form.isVisible());
        EXPECT_EQ(f.form.runs, 1);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('|')).toStdString();
    }
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "close refused" : "released off the button");
        zz::MessageRecorder messages;
        CheckedFieldForm f;
        f.form.answer = [] { return false; };
        if (refused) {
            QTest::mouseClick(f.close, Qt::LeftButton);
        } else {
            QTest::mousePress(f.close, Qt::LeftButton);
            QTest::mouseRelease(f.close, Qt::LeftButton, {}, QPoint(-20, -20));
        }
        QApplication::processEvents();
        EXPECT_TRUE(f.form.isVisible());
        EXPECT_EQ(f.form.runs, refused ? 1 : 0);
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_TRUE(f.field->hasFocus());
        QTest::keyClick(f.field, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Recusado")});
        EXPECT_TRUE(f.field->hasFocus());
    }
}
