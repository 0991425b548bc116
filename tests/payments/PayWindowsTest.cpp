// The windows of the pay lists and of the cheques: set-up, rights, checks on the way, and
// the commands handing their work to the routines.
#include "data/Session.h"
#include "payments/ui/BankTransferWindow.h"
#include "payments/ui/CashListWindow.h"
#include "payments/ui/ChequesWindow.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "tests/payments/PaymentsCompany.h"
#include "tests/support/GridCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using zz::test::PaymentsCompany;

namespace {

// Operates the transfer, cash and cheque windows as a clerk would and looks at what they hand on.
// SetUp fills the global session and installs a rights lookup before any window is built, since
// the windows take their starting values and visible buttons from these. A test then seeds the
// company, attaches a sink to the window and calls its commands; the sink receives the pages or
// rows in place of a preview, a printer or a spreadsheet. Messages and questions land in the
// recorder, whose queued answers stand for the clerk's. The later tests follow the cheque margins
// from field to table while a colleague changes the same row.
class PayWindows : public ::testing::Test
{
protected:
    PaymentsCompany c;
    // Taken from `c`, which therefore has to be declared first.
    zz::Database &db = *c.company;
    // `shown` collects messages and `confirmed` the questions asked; `answers` holds the replies
    // to come. The lists keep growing until a test clears them.
    zz::MessageRecorder messages;
    // Read by the lookup each time it is called, so a test can change it midway; the tests then
    // open a new window to see the effect.
    QString printRight = QStringLiteral("S");

    // The session outlives a single test, so the values that tests overwrite, such as the
    // processing date, are set again here.
    void SetUp() override
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = PaymentsCompany::kYear;
        s.DataProc = QDateTime(PaymentsCompany::kDate, QTime(0, 0));
        s.UtilActual = QStringLiteral("DEMO");
        s.AplicacaoActual = QStringLiteral("LUMARVIA");
        zz::setSessionRightsLookup(
            [this](const QString &, const QString &chapter, const QString &, const QString &, zz::RightsFlags *row) {
                // False means that there is no rights row; the lookup knows the reports chapter
                // only.
                if (chapter != QLatin1String("Relatorios"))
                    return false;
                row->insert(QStringLiteral("IMPRIMIR"), printRight);
                row->insert(QStringLiteral("ACEDER"), QStringLiteral("S"));
                return true;
            });
    }
    // The lookup holds a pointer to this fixture, which is destroyed after the test. Left
    // installed, it would reach into freed memory at the next rights question.
    void TearDown() override { zz::setSessionRightsLookup({}); }

    static void showAndWait(QDialog &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    // Puts a text in a field and leaves it, so that the check made on leaving runs. setText takes
    // the text whole, even where key strokes might be filtered, but it does not mark the field as
    // edited; typeMargin is there for tests that need that.
    static void typeAndLeave(QLineEdit *e, const QString &text)
    {
        // Without the focus there would be nothing to lose, and the Tab would not count as leaving
        // this field.
        e->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        e->selectAll();
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Tab);
        // Two rounds, because handling the Tab can post further events, such as a refusal giving
        // the focus back.
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(PayWindows, TheTransferWindowStartsAtTheOpenMonthAndRefusesAnyOther)
{
    db.exec(QStringLiteral("UPDATE PARGER SET ULTMES = 4"));
    zz::payments::BankTransferWindow w(db);
    QList<zz::report::PageModel> previews;
    // Attached before the window is used, so that a preview goes into the list instead of onto the
    // screen.
    w.previewSink = [&](const zz::report::PageModel &m) { previews << m; };
    showAndWait(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Relação de Transferências Bancárias"));
    EXPECT_EQ(w.controls().month->value(), 4);
    EXPECT_EQ(w.controls().monthName->text(), QStringLiteral("Abril"));
    EXPECT_EQ(w.controls().establishment->text(), QStringLiteral("1"));
    EXPECT_EQ(w.controls().bankName->text(), QStringLiteral("Banco Um"));
    EXPECT_EQ(w.controls().processingDate->text(), QStringLiteral("31/03/2024"));
    EXPECT_TRUE(w.controls().preview->isVisible());
    EXPECT_EQ(w.controls().preview->text(), QStringLiteral("&Imprimir"));
    EXPECT_TRUE(w.controls().bankSheet->isVisible());
    EXPECT_TRUE(w.controls().sepaMessage->isVisible());
    EXPECT_TRUE(w.controls().ps2File->isVisible());
    // Filling the fields during set-up must not set off the checks meant for the clerk's own
    // changes.
    EXPECT_TRUE(messages.shown.isEmpty());

    // One month already closed and one not yet reached. The message comes as the value changes,
    // and previewList must refuse as well, so a clerk who ignores the message still gets no list.
    for (int month : {3, 5}) {
        messages.shown.clear();
        w.controls().month->setValue(month);
        QApplication::processEvents();
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Este Mês já foi Encerrado")}) << month;
        w.previewList();
        EXPECT_TRUE(previews.isEmpty());
    }
    w.close();
}

TEST_F(PayWindows, TheTransferWindowPrintsTheListAndNamesTheReceiptsLeftOut)
{
    c.employee(1, 1, QStringLiteral("Ana"), "T");
    c.employee(1, 2, QStringLiteral("Bruno"), "D");
    c.receipt(1, 1, 100, "T");
    c.receipt(1, 2, 200, "T");
    zz::payments::BankTransferWindow w(db);
    QList<zz::report::PageModel> previews;
    w.previewSink = [&](const zz::report::PageModel &m) { previews << m; };
    std::vector<QStringList> exported;
    w.exportSink = [&](const zz::report::RowSource &rows) {
        QStringList l;
        // Column 0 is the account and column 2 the reference, joined into one text per row for the
        // comparison below.
        for (int r = 0; r < rows.rowCount(); ++r)
            l << rows.value(r, 0).toString() + QLatin1Char(' ') + rows.value(r, 2).toString();
        exported.push_back(l);
    };
    showAndWait(w);
    // The grid shows both receipts, Bruno's included; only the run compares the receipt's method
    // with the employee's present one and drops his.
    EXPECT_EQ(w.controls().grid->model()->rowCount(), 2);
    w.previewList();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].allTexts().contains(QStringLiteral("Ana")));
    EXPECT_FALSE(previews[0].allTexts().contains(QStringLiteral("Bruno")));
    // One message for the run, naming employee 2, whose receipt says transfer while he is now paid
    // in cash.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("Func.Nº : 2")));
    w.exportBankSheet();
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(exported[0], QStringList{PaymentsCompany::nib(1) + QStringLiteral(" 2024/Mar")});

    // Without the print right the list cannot be printed.
    printRight = QStringLiteral("N");
    w.close();
    zz::payments::BankTransferWindow w2(db);
    showAndWait(w2);
    EXPECT_FALSE(w2.controls().preview->isVisible());
    w2.close();
}

TEST_F(PayWindows, ThePs2ButtonAsksThenWritesTheFileAndShowsIt)
{
    // The stored path is a Windows one; with this root set, the file is looked for directly under
    // the company's test directory. ScopedEnv ends with the test.
    zz::test::ScopedEnv root("VELQUARISEN_ROOT", c.inst.root().toUtf8());
    db.exec(QStringLiteral("UPDATE PARGER SET FICHBANCO = 'C:\\Qarn\\ps2.txt'"));
    db.exec(QStringLiteral("UPDATE BANCOS SET NIB = '000700001234567890160' WHERE CODIGO = 1"));
    c.employee(1, 1, QStringLiteral("Ana"), "T");
    c.receipt(1, 1, 100, "T");
    zz::payments::BankTransferWindow w(db);
    showAndWait(w);
    // The clerk says No: no file may be written and the panel must stay hidden.
    messages.answers = {false};
    w.makePs2File();
    EXPECT_EQ(messages.confirmed, QStringList{QStringLiteral("Process. Transferências Bancárias !!! Confirma ?")});
    EXPECT_FALSE(QFile::exists(c.inst.root() + QStringLiteral("/ps2.txt")));
    EXPECT_FALSE(w.controls().ps2Panel->isVisible());

    // No new answer is queued: the No has been used, and this time the question lets the command
    // through.
    w.makePs2File();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w.controls().ps2Panel->isVisible());
    const QStringList shown = w.controls().ps2Text->toPlainText().split(QLatin1Char('\n'));
    // Three records: the single payment stands between a first and a last one. Its amount is
    // thirteen digits in cents, so 100,00 reads 0000000010000.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(
        shown[1].startsWith(QStringLiteral("PS2208000") + PaymentsCompany::nib(1) + QStringLiteral("0000000010000")));

    // Without receipts: the message and the panel stays hidden.
    db.exec(QStringLiteral("DELETE FROM RECIBOMAS"));
    // The panel is still open from the run before, so a run that finds nothing has to hide it and
    // not merely leave it unopened.
    w.makePs2File();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Não foram encontrados movimentos")});
    EXPECT_FALSE(w.controls().ps2Panel->isVisible());

    // Without the print right the list and the PS2 file are not shown; the spreadsheet and the
    // SEPA message still are.
    printRight = QStringLiteral("N");
    w.close();
    zz::payments::BankTransferWindow w2(db);
    showAndWait(w2);
    EXPECT_FALSE(w2.controls().preview->isVisible());
    EXPECT_FALSE(w2.controls().ps2File->isVisible());
    EXPECT_TRUE(w2.controls().bankSheet->isVisible());
    EXPECT_TRUE(w2.controls().sepaMessage->isVisible());
    w2.close();
}

TEST_F(PayWindows, TheCashWindowPrintsItsList)
{
    c.employee(1, 1, QStringLiteral("Ana"), "D");
    // A transfer receipt of an employee now paid in cash: the cash list takes it by the employee's
    // present method.
    c.receipt(1, 1, 100, "T");
    zz::payments::CashListWindow w(db);
    QList<zz::report::PageModel> previews;
    w.previewSink = [&](const zz::report::PageModel &m) { previews << m; };
    showAndWait(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Relação de Pagamentos em Dinheiro"));
    // The cash window has no bank field, so code that handles the controls of both windows must
    // allow for a null pointer here.
    EXPECT_EQ(w.controls().bank, nullptr);
    typeAndLeave(w.controls().establishment, QStringLiteral("7"));
    EXPECT_EQ(messages.shown.value(0), QStringLiteral("Estabelecimento Inexistente !!!"));
    // Put right without leaving the field; previewList has to work from the text as it stands.
    w.controls().establishment->setText(QStringLiteral("1"));
    w.previewList();
    ASSERT_EQ(previews.size(), 1);
    EXPECT_TRUE(previews[0].allTexts().contains(QStringLiteral("Ana")));
    w.close();
}

TEST_F(PayWindows, TheChequeWindowNumbersFromTheFirstFormAndShowsTheNextUnusedNumber)
{
    // Margins of 14 and 3 are stored so that the window's starting values can be told from zeros
    // and from each other.
    db.exec(QStringLiteral("UPDATE PARGER SET ULTMES = 5, LEFTMARG = 14, TOPMARG = 3"));
    const QDate may(2024, 5, 31);
    // Replaces the March date of SetUp and must come before the window is built, because the
    // receipts below are dated in May.
    zz::session().DataProc = QDateTime(may, QTime(0, 0));
    c.employee(1, 1, QStringLiteral("Ana"), "C");
    c.employee(1, 2, QStringLiteral("Bruno"), "C");
    c.employee(1, 3, QStringLiteral("Carla"), "C");
    c.receipt(1, 1, 100, "C", may);
    c.receipt(1, 2, 0, "C", may);
    c.receipt(1, 3, 50, "C", may);
    zz::payments::ChequesWindow w(db);
    QList<double> margins;
    int sheets = 0;
    // Adds up pages and keeps the margins of each call, so a second call would show as two further
    // entries.
    w.chequeSink = [&](const zz::report::PageModel &m, double left, double top) {
        sheets += m.pageCount();
        margins << left << top;
    };
    showAndWait(w);
    EXPECT_EQ(w.controls().month->value(), 5);
    EXPECT_EQ(w.controls().leftMargin->text(), QStringLiteral("14"));
    EXPECT_EQ(w.controls().lastEstablishment->text(), QStringLiteral("99999999"));
    // The receipt of 0,00 is listed as well, though no cheque will be made for it.
    EXPECT_EQ(w.selectionCount(), 3);
    EXPECT_TRUE(w.controls().cheques->isVisible());

    for (int month : {4, 6}) {
        messages.shown.clear();
        w.controls().month->setValue(month);
        QApplication::processEvents();
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Este Mês já foi Encerrado")});
    }
    w.controls().month->setValue(5);
    // Cleared only after the month is back at 5, since the refusal of month 6 is still recorded.
    messages.shown.clear();

    // Ten digits: the message, and no question.
    w.controls().nextCheque->setText(QStringLiteral("1234567890"));
    w.printCheques();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Não pode exceder os 9 números ...")});
    EXPECT_TRUE(messages.confirmed.isEmpty());

    // Two receipts have an amount, so they take 1001 and 1002 and the field moves on to 1003. The
    // zero receipt uses up no number.
    w.controls().nextCheque->setText(QStringLiteral("1001"));
    w.controls().leftMargin->setText(QStringLiteral("20"));
    w.printCheques();
    EXPECT_EQ(messages.confirmed, QStringList{QStringLiteral("Emissão de Cheques !!! Confirma ?")});
    // Both cheques fit on one page.
    EXPECT_EQ(sheets, 1);
    // The left margin is the 20 just typed, not yet saved, and the top one the stored 3: printing
    // goes by the fields and not by the table.
    EXPECT_EQ(margins, (QList<double>{20, 3}));
    EXPECT_EQ(w.controls().nextCheque->text(), QStringLiteral("1003"));
    EXPECT_EQ(w.selectionCount(), 1); // only the 0,00 receipt is left unnumbered
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM CHEQIMPR")).toInt(), 0);

    // Margins saved after another clerk closed the month: the month stays closed.
    c.inst.company()->exec(QStringLiteral("UPDATE PARGER SET ULTMES = 6"));
    // The window still shows May while the table says 6. Writing its whole row back would open the
    // closed month again, so only the margins may be written.
    w.storeMargins();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ULTMES FROM PARGER")).toInt(), 6);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LEFTMARG FROM PARGER")).toInt(), 20);
    w.close();
}

// The margins are whole millimetres: a text that is none, out of range or blank, is refused as
// the field is left, and neither "Gravar" nor the cheques take it.
TEST_F(PayWindows, TheChequeMarginsRefuseWhatIsNoWholeMillimetre)
{
    db.exec(QStringLiteral("UPDATE PARGER SET ULTMES = 5, LEFTMARG = 16, TOPMARG = 3"));
    zz::session().DataProc = QDateTime(QDate(2024, 5, 31), QTime(0, 0));
    zz::payments::ChequesWindow w(db);
    int printed = 0;
    w.chequeSink = [&](const zz::report::PageModel &, double, double) { ++printed; };
    showAndWait(w);
    ASSERT_EQ(w.controls().leftMargin->text(), QStringLiteral("16"));
    const QString blank = QStringLiteral("Este campo não pode ficar vazio");
    struct Case
    {
        bool top;
        const char *text;
    };
    // Refused for different reasons: no number, far too large, not whole with either decimal sign,
    // negative, too large at 1000, and empty or blank. The loop variable `c` hides the fixture's
    // company inside this loop.
    for (const Case &c : {Case{false, "abc"}, Case{false, "1e99"}, Case{false, "12,5"}, Case{true, "12.5"},
                          Case{false, "-5"}, Case{false, "1000"}, Case{false, ""}, Case{false, "  "}, Case{true, ""}}) {
        SCOPED_TRACE(std::string(c.top ? "top " : "left ") + c.text);
        QLineEdit *margin = c.top ? w.controls().topMargin : w.controls().leftMargin;
        const QString column = c.top ? QStringLiteral("TOPMARG") : QStringLiteral("LEFTMARG");
        const double stored = c.top ? 3.0 : 16.0;
        const QString text = QString::fromLatin1(c.text);
        messages.shown.clear();
        messages.confirmed.clear();
        typeAndLeave(margin, text);
        ASSERT_EQ(messages.shown.size(), 1);
        // A blank field has a message of its own; any other refusal quotes the text as it was
        // typed.
        if (text.trimmed().isEmpty())
            EXPECT_EQ(messages.shown.front(), blank);
        else
            EXPECT_TRUE(messages.shown.front().startsWith(QStringLiteral("'%1' não é").arg(text)))
                << messages.shown.front().toStdString();
        // The focus goes back to the refused field, so the clerk cannot simply move on.
        EXPECT_TRUE(margin->hasFocus());
        messages.shown.clear();
        // click() does not move the focus, so the refused text is still in the field and "Gravar"
        // has to check it on its own account. The table must keep the stored value.
        w.controls().saveMargins->click();
        EXPECT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT %1 FROM PARGER").arg(column)).toDouble(), stored);
        messages.shown.clear();
        w.controls().nextCheque->setText(QStringLiteral("0"));
        // The cheques check the margin too, and before their question: one message, nothing to
        // confirm.
        w.printCheques();
        EXPECT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.confirmed.isEmpty());
        QApplication::processEvents(); // the refusal's focus back on the margin
        // Leaves a valid margin behind, so that the next case has a single bad field and again
        // expects exactly one message.
        margin->setText(QString::number(stored));
    }
    EXPECT_EQ(printed, 0);
    // After all the refusals a valid whole number still goes through; the untouched top margin
    // keeps its 3.
    typeAndLeave(w.controls().leftMargin, QStringLiteral("18"));
    messages.shown.clear();
    w.controls().saveMargins->click();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LEFTMARG FROM PARGER")).toDouble(), 18.0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT TOPMARG FROM PARGER")).toDouble(), 3.0);
    w.close();
}

// At the window's size the cheques to issue show every column whole, the amount the last.
TEST_F(PayWindows, TheChequeListShowsEveryColumnWhole)
{
    db.exec(QStringLiteral("UPDATE PARGER SET ULTMES = 5"));
    const QDate may(2024, 5, 31);
    zz::session().DataProc = QDateTime(may, QTime(0, 0));
    c.employee(1, 1, QStringLiteral("Ana"), "C");
    c.employee(1, 2, QStringLiteral("Bruno"), "C");
    // A long amount, because the amount column is the last and the first to be cut if the columns
    // together are too wide.
    c.receipt(1, 1, 123456.78, "C", may);
    c.receipt(1, 2, 50, "C", may);
    zz::payments::ChequesWindow w(db);
    showAndWait(w);
    const QTableView &grid = *w.controls().grid;
    ASSERT_EQ(grid.model()->rowCount(), 2);
    // Hidden columns are skipped, since the clerk sees nothing of them; for the others both the
    // column's place in view and the text of both cells are checked.
    for (int col = 0; col < grid.model()->columnCount(); ++col) {
        if (grid.isColumnHidden(col))
            continue;
        const std::string title = grid.model()->headerData(col, Qt::Horizontal).toString().toStdString();
        EXPECT_TRUE(zz::test::columnInView(grid, col)) << title;
        for (int row = 0; row < 2; ++row)
            EXPECT_TRUE(zz::test::cellShowsWhole(grid, row, col)) << title;
    }
    w.close();
}

namespace {

// The clerk puts `text` in a margin as he would: into the field, the old text selected and typed
// over, Tab to leave it.
void typeMargin(QLineEdit *margin, const QString &text)
{
    margin->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    margin->selectAll();
    // Real key strokes, unlike the setText of typeAndLeave: they mark the field as edited and send
    // textEdited, which setText does not do. The selected old text is replaced by the first key.
    QTest::keyClicks(margin, text);
    QTest::keyClick(margin, Qt::Key_Tab);
    QApplication::processEvents();
}

// "&Terminar" by its mnemonic, then the time its animated click takes.
void pressTerminar()
{
    // Needs an active window, because focusWidget() is null when nothing has the focus; call it
    // only after showAndWait.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
    QTest::qWait(300);
}

// A column name cannot be bound as a parameter, so it is put into the statement; callers pass
// fixed names. The QVariant is returned as it is, so that an empty margin can still be told from
// 0.
QVariant storedMargin(zz::Database &db, const char *column)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM PARGER").arg(QString::fromLatin1(column)));
}

} // namespace

// "Gravar" writes the margins the clerk changed and nothing else: a colleague's change of the other
// margin between the window's read and "Gravar" stays, and so does a margin stored empty (shown 0).
TEST_F(PayWindows, TheChequeMarginsSaveOnlyWhatTheClerkChanged)
{
    zz::session().DataProc = QDateTime(QDate(2024, 5, 31), QTime(0, 0));
    struct Case
    {
        const char *name;
        QVariant left, top;               // stored when the window reads them
        const char *colleague;            // what a colleague writes meanwhile, if anything
        const char *typedLeft, *typedTop; // what the clerk types, if anything
        QVariant leftAfter, topAfter;
    };
    // An empty QVariant stands for a NULL column, both when the row is prepared and when the
    // result is compared.
    const QVariant null;
    // In the first case the window reads 16 and 3, the colleague sets the left to 25 and the clerk
    // types 7 at the top, which must end as 25 and 7. In the last the clerk types 16 over 16: that
    // is no change, so the colleague's 25 stays again.
    const Case cases[] = {
        {"top changed, colleague's left", 16, 3, "LEFTMARG = 25", nullptr, "7", 25, 7},
        {"left changed, colleague's top", 16, 3, "TOPMARG = 9", "20", nullptr, 20, 9},
        {"empty left shown 0, colleague's left", null, null, "LEFTMARG = 25", nullptr, "7", 25, 7},
        {"empty left untouched", null, 3, nullptr, nullptr, "7", null, 7},
        {"left typed as it was", 16, 3, "LEFTMARG = 25", "16", "8", 25, 8},
    };
    auto colleague = c.inst.company();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        db.exec(QStringLiteral("UPDATE PARGER SET ULTMES = 5, LEFTMARG = ?, TOPMARG = ?"), {k.left, k.top});
        messages.shown.clear();
        messages.confirmed.clear();
        zz::payments::ChequesWindow w(db);
        showAndWait(w);
        // toInt() of a NULL is 0, which is also what the window shows for an empty margin.
        EXPECT_EQ(w.controls().leftMargin->text(), QString::number(k.left.toInt()));
        // Falls between the window's read and the save, when the window's own values are out of
        // date.
        if (k.colleague)
            colleague->exec(QStringLiteral("UPDATE PARGER SET %1").arg(QString::fromLatin1(k.colleague)));
        if (k.typedLeft)
            typeMargin(w.controls().leftMargin, QString::fromLatin1(k.typedLeft));
        if (k.typedTop)
            typeMargin(w.controls().topMargin, QString::fromLatin1(k.typedTop));
        QTest::mouseClick(w.controls().saveMargins, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        // Names NULL explicitly; compared as integers, an empty margin overwritten with 0 would
        // pass unnoticed.
        const auto text = [](const QVariant &v) {
            return v.isNull() ? QStringLiteral("NULL") : QString::number(v.toInt());
        };
        EXPECT_EQ(text(storedMargin(db, "LEFTMARG")), text(k.leftAfter));
        EXPECT_EQ(text(storedMargin(db, "TOPMARG")), text(k.topAfter));
        // Saved: nothing is left to ask about.
        pressTerminar();
        // It closes without a question, so a save must also reset what the window regards as
        // changed.
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(messages.confirmed.isEmpty()) << messages.confirmed.join(u'|').toStdString();
    }
}

// The year's parameters deleted by a colleague after the window read them: "Gravar" writes nothing,
// says so naming the row, and the margin typed is still pending when the clerk leaves.
TEST_F(PayWindows, ChequeMarginsOfAYearRowAColleagueDeletedAreRefusedInWords)
{
    zz::session().DataProc = QDateTime(QDate(2024, 5, 31), QTime(0, 0));
    db.exec(QStringLiteral("UPDATE PARGER SET ULTMES = 5, LEFTMARG = 16, TOPMARG = 3"));
    zz::payments::ChequesWindow w(db);
    showAndWait(w);
    // Deleted on another connection after the window has read the row, so the window cannot know
    // of it until it saves.
    c.inst.company()->exec(QStringLiteral("DELETE FROM PARGER WHERE ANO = ?"), {PaymentsCompany::kYear});
    typeMargin(w.controls().leftMargin, QStringLiteral("20"));
    QTest::mouseClick(w.controls().saveMargins, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("O registo de Parâmetros Gerais de %1 já não existe: foi "
                                                         "eliminado ou renumerado por outro utilizador. Nada foi "
                                                         "gravado.")
                                              .arg(PaymentsCompany::kYear)});
    // The save must not bring the year back by inserting a row: that row would hold margins and
    // none of the other parameters.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM PARGER")).toInt(), 0);
    messages.answers = {true};
    pressTerminar();
    QApplication::processEvents();
    // The refused save leaves the margin marked as unsaved, so leaving still asks; the Yes queued
    // above lets the window close.
    EXPECT_EQ(messages.confirmed, QStringList{zz::kMsgSairSemGravar});
    EXPECT_FALSE(w.isVisible());
}

// A margin typed and not saved is not dropped without a word: every way out asks "Sair sem
// gravar ?"; No keeps the window with the margin as typed, Yes leaves without writing it. A window
// whose margins were only seen (an empty one shown as 0) leaves without a question.
TEST_F(PayWindows, LeavingTheChequesWithAMarginUnsavedAsks)
{
    zz::session().DataProc = QDateTime(QDate(2024, 5, 31), QTime(0, 0));
    // The left margin is NULL and shown as 0. That difference alone must not count as a change.
    db.exec(QStringLiteral("UPDATE PARGER SET ULTMES = 5, LEFTMARG = NULL, TOPMARG = 3"));
    using Leave = std::function<void(zz::payments::ChequesWindow &)>;
    // Escape and "&Terminar" go through the keyboard to whatever has the focus, and only the close
    // button uses the window it is given. All three must lead to the same question.
    const std::vector<std::pair<const char *, Leave>> waysOut{
        {"Escape", [](zz::payments::ChequesWindow &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"close button", [](zz::payments::ChequesWindow &w) { w.close(); }},
        {"Terminar", [](zz::payments::ChequesWindow &) { pressTerminar(); }},
    };
    for (const auto &[name, leave] : waysOut) {
        SCOPED_TRACE(name);
        messages.confirmed.clear();
        messages.shown.clear();
        {
            // A first window in a block of its own, with nothing typed: it leaves unasked and is
            // destroyed before the second one is built.
            zz::payments::ChequesWindow w(db);
            showAndWait(w);
            leave(w);
            QApplication::processEvents();
            EXPECT_FALSE(w.isVisible());
            EXPECT_TRUE(messages.confirmed.isEmpty()) << messages.confirmed.join(u'|').toStdString();
        }
        zz::payments::ChequesWindow w(db);
        showAndWait(w);
        // Both margins are changed, yet each attempt to leave must ask one question and not one
        // per margin.
        typeMargin(w.controls().topMargin, QStringLiteral("7"));
        typeMargin(w.controls().leftMargin, QStringLiteral("12"));
        messages.answers = {false};
        leave(w);
        QApplication::processEvents();
        EXPECT_EQ(messages.confirmed, QStringList{zz::kMsgSairSemGravar});
        // Asserted, because the second attempt to leave needs a window that is still open.
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(w.controls().topMargin->text(), QStringLiteral("7"));
        messages.answers = {true};
        leave(w);
        QApplication::processEvents();
        // One question from the refused attempt and one from the accepted: the earlier No is not
        // remembered.
        EXPECT_EQ(messages.confirmed, (QStringList{zz::kMsgSairSemGravar, zz::kMsgSairSemGravar}));
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'|').toStdString();
        // Neither the 12 nor the 7 has reached the table, and the empty margin has not become 0.
        EXPECT_TRUE(storedMargin(db, "LEFTMARG").isNull());
        EXPECT_EQ(storedMargin(db, "TOPMARG").toInt(), 3);
    }
}
