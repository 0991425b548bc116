// Every input of both programs that stores a date or a number: a text that is none is
// refused with a message as the clerk leaves the input, and nothing of it is stored.
#include "data/Dataset.h"
#include "data/ui/FieldBinder.h"
#include "platform/FocusMove.h"
#include "tests/support/WindowSweep.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

using zz::BoundField;
using zz::Database;
using zz::Dataset;
using zz::FieldType;
using zz::test::SweepOutcome;
using zz::test::SweptPrograms;
using zz::test::WindowSweep;

// Every row of a table as text, in a stable order.
QStringList storedRows(Database &db, const QString &table)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT * FROM ") + table);
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int c = 0; c < q.record().count(); ++c)
            values << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

// The tabs and stacks above `input` turned to the page that holds it.
void bringForward(QWidget *input, QWidget &window)
{
    for (QWidget *w = input; w && w != &window; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!stack || stack->currentWidget() == w)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
    QApplication::processEvents();
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct Stored
{
    Database *db;
    QString table;
    QString window;
    QStringList rows;
};

TEST(EveryWindow, ADateOrNumberThatIsNoneIsRefusedAndNothingIsStored)
{
    SweptPrograms programs(true);
    WindowSweep::Options options;
    // Every refusal is a message: many of them in one window are expected.
    options.repeatLimit = 100000;
    WindowSweep sweep(options);
    int tried = 0;
    QStringList failures;
    std::map<std::pair<Database *, QString>, Stored> stored;

    const auto visit = [&](QWidget &window, SweepOutcome &o) {
        // The clerk's window has the keyboard: leaving an input is a focus change in it.
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << o.command.toStdString();
        for (QLineEdit *input : window.findChildren<QLineEdit *>()) {
            const BoundField f = zz::boundField(input);
            if (!f.dataset || !f.dataset->isOpen())
                continue;
            Dataset &ds = *f.dataset;
            const QString where =
                QStringLiteral("%1 %2 %3 (%4)").arg(o.command, o.window, input->objectName(), f.field);
            const int i = ds.fieldIndex(f.field);
            if (i < 0) {
                failures << where + QStringLiteral(": the dataset has no such field");
                continue;
            }
            const FieldType type = ds.field(i).type;
            if (!ds.field(i).isData()
                || (type != FieldType::DateTime && type != FieldType::Integer && type != FieldType::Float))
                continue;
            bringForward(input, window);
            // What the clerk cannot type into is left alone.
            if (!input->isVisible() || !input->isEnabled() || input->isReadOnly()
                || input->focusPolicy() == Qt::NoFocus)
                continue;
            if (ds.database() && !ds.table().isEmpty()) {
                const auto key = std::make_pair(ds.database(), ds.table());
                if (!stored.count(key))
                    stored.emplace(
                        key, Stored{ds.database(), ds.table(), o.command, storedRows(*ds.database(), ds.table())});
            }
            const bool hasRow = ds.recNo() >= 0 || ds.state() == Dataset::State::Insert;
            const QVariant before = hasRow ? ds.value(i) : QVariant();
            const QString shown = input->text();
            const QString bad = type == FieldType::DateTime ? QStringLiteral("31/02/2026") : QStringLiteral("abc");
            const qsizetype said = o.messages.size();

            input->setFocus(Qt::TabFocusReason);
            settle();
            // The window keeps the clerk on another input first (a required designation).
            if (!input->hasFocus())
                continue;
            input->selectAll();
            QTest::keyClicks(input, bad);
            const QString typed = input->text();
            QTest::keyClick(input, Qt::Key_Tab);
            settle();
            ++tried;

            if (o.messages.size() == said)
                failures << where + QStringLiteral(": '%1' typed (the input shows '%2'), no message").arg(bad, typed);
            const bool rowNow = ds.recNo() >= 0 || ds.state() == Dataset::State::Insert;
            const QVariant after = rowNow ? ds.value(i) : QVariant();
            if (after.isNull() != before.isNull() || (!before.isNull() && after != before))
                failures << where
                                + QStringLiteral(": '%1' typed, the field went from '%2' to '%3'")
                                      .arg(bad, before.toString(), after.toString());
            // The text mended back, as the clerk would before going on.
            input->setText(shown);
            settle();
        }
    };
    for (const SweepOutcome &o : programs.sweepAll(sweep, visit))
        EXPECT_TRUE(o.finished) << o.describe().toStdString();

    for (const auto &[key, s] : stored) {
        if (storedRows(*s.db, s.table) != s.rows)
            failures << QStringLiteral("%1: the rows of %2 changed").arg(s.window, s.table);
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    // The sweep reached the inputs of the parameters, the tables and the register.
    EXPECT_GT(tried, 100);
}

// Every input of both programs that stores a text or a whole number, given a code that
// exists nowhere: where leaving the input refuses it (the focus stays), the clerk's way out
// ("&Terminar") never writes it, nor the emptying some inputs make of it: the column keeps
// what it stored. One run of the window per refused input, each closed by its way out.
TEST(EveryWindow, AValueRefusedOnLeavingItsInputIsNotWrittenByClosing)
{
    SweptPrograms programs(true);
    WindowSweep::Options options;
    options.repeatLimit = 100000;
    WindowSweep sweep(options);
    QStringList failures;
    QStringList refused;

    // The column of the input's field, every row, as text.
    const auto column = [](const BoundField &f) {
        QStringList values;
        QSqlQuery q =
            f.dataset->database()->query(QStringLiteral("SELECT %1 FROM %2").arg(f.field, f.dataset->table()));
        while (q.next())
            values << (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString());
        values.sort();
        return values;
    };

    const auto sweepProgram = [&](const QString &program, const QStringList &commands,
                                  const std::function<void(const QString &)> &launch) {
        for (const QString &command : commands) {
            // The inputs are tried in order; each run stops at the first one that refuses.
            int from = 0;
            for (int run = 0; run < 60; ++run) {
                int stoppedAt = -1;
                BoundField field;
                QStringList before;
                QString where;
                const auto visit = [&](QWidget &window, SweepOutcome &o) {
                    window.activateWindow();
                    if (!QTest::qWaitForWindowActive(&window))
                        return;
                    const QList<QLineEdit *> inputs = window.findChildren<QLineEdit *>();
                    for (int i = from; i < inputs.size(); ++i) {
                        QLineEdit *input = inputs.at(i);
                        const BoundField f = zz::boundField(input);
                        if (!f.dataset || !f.dataset->isOpen() || !f.dataset->database()
                            || f.dataset->table().isEmpty())
                            continue;
                        const int fi = f.dataset->fieldIndex(f.field);
                        if (fi < 0 || !f.dataset->field(fi).isData())
                            continue;
                        const FieldType type = f.dataset->field(fi).type;
                        if (type != FieldType::String && type != FieldType::Integer)
                            continue;
                        bringForward(input, window);
                        if (!input->isVisible() || !input->isEnabled() || input->isReadOnly()
                            || !(input->focusPolicy() & Qt::ClickFocus))
                            continue;
                        QTest::mouseClick(input, Qt::LeftButton);
                        settle();
                        if (!input->hasFocus())
                            continue;
                        const QStringList stored = column(f);
                        input->selectAll();
                        QTest::keyClicks(input,
                                         type == FieldType::Integer ? QStringLiteral("99999") : QStringLiteral("ZZ99"));
                        QTest::keyClick(input, Qt::Key_Tab);
                        settle();
                        if (!input->hasFocus() || !window.isVisible())
                            continue;
                        // Refused: the clerk goes straight to the way out.
                        stoppedAt = i;
                        field = f;
                        before = stored;
                        where = QStringLiteral("%1 %2 %3 (%4)").arg(o.command, o.window, input->objectName(), f.field);
                        for (QAbstractButton *b : window.findChildren<QAbstractButton *>())
                            if (zz::isWayOut(b) && b->isVisible() && b->isEnabled()) {
                                QTest::mouseClick(b, Qt::LeftButton);
                                settle();
                                break;
                            }
                        return;
                    }
                };
                sweep.run(
                    program, command, [&] { launch(command); }, visit);
                if (stoppedAt < 0)
                    break;
                refused << where;
                if (column(field) != before)
                    failures << where + QStringLiteral(": the refused value reached the table");
                from = stoppedAt + 1;
            }
        }
    };
    sweepProgram(QStringLiteral("Zazizezi"), programs.zazizeziCommands(),
                 [&](const QString &c) { programs.runZazizezi(c); });
    programs.brenholt();
    sweepProgram(QStringLiteral("Brenholt"), programs.brenholtCommands(),
                 [&](const QString &c) { programs.runBrenholt(c); });

    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    // The sweep reached the postal codes of the banks and the establishments and the register's codes.
    const QString all = refused.join(QLatin1Char('\n'));
    for (const char *input : {"TAB020 SALF020 Edit_CodPostal", "TAB021 SALF021 Edit_CodPostal"})
        EXPECT_TRUE(all.contains(QLatin1String(input))) << input << "\n" << all.toStdString();
    EXPECT_GT(refused.size(), 10) << all.toStdString();
}

} // namespace
