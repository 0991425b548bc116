#include "data/Session.h"
#include "shell/FormSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(SystemForm, EnterMovesToTheNextControlAndTheStatusBarSigns)
{
    // Set before the form is built, so the status bar can take the text from the session.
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
    // Key_Enter is the keypad's key and has to move the focus just as Key_Return does.
    QTest::keyClick(b, Qt::Key_Enter);
    EXPECT_FALSE(b->hasFocus());
    EXPECT_EQ(form.statusBar()->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text(),
              QStringLiteral("Assinatura de teste"));
}

TEST(SystemForm, CommandFormsAreFreedDataFormFirstThenReportsInOrder)
{
    QStringList events;
    struct Tracked : QObject
    {
        // The parameter name has been moved from by the time the body runs, hence this->name.
        Tracked(QStringList &log, QString name) : log(log), name(std::move(name)) { log << QStringLiteral("new ") + this->name; }
        ~Tracked() override { log << QStringLiteral("free ") + name; }
        QStringList &log;
        QString name;
    };
    struct Form : QDialog
    {
        explicit Form(QStringList &log) : log(log) { log << QStringLiteral("new form"); }
        ~Form() override { log << QStringLiteral("free form"); }
        // Returns at once instead of running a modal loop, which would block the test.
        int exec() override
        {
            log << QStringLiteral("shown");
            return 0;
        }
        QStringList &log;
    };
    // The list is compared right after this call, so the frees must be done before it returns; a
    // deferred delete would leave them out.
    zz::runCommandForms(nullptr,
                        {[&] { return new Tracked(events, QStringLiteral("TSALFPR055A")); },
                         [&] { return new Tracked(events, QStringLiteral("TSALFPR055")); }},
                        [&](QWidget *) { return new Form(events); });
    EXPECT_EQ(events, (QStringList{"new TSALFPR055A", "new TSALFPR055", "new form", "shown", "free form",
                                   "free TSALFPR055A", "free TSALFPR055"}));
}
