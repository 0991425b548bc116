/*
 * Drives the transactions window the way a user would, with clicks, keys and focus changes, and
 * then reads the tables to see what was written. The small helpers type into fields, add rows by
 * SQL and open the window with its report. Rows added by SQL bypass the window, so a dataset that
 * is already open has to be closed and opened to show them. Further tests cover the SAP accounts
 * window, the printed listing, the print dialog and the command that opens the window. Messages
 * are collected by the session, and several tests clear them between steps so that each check sees
 * only its own.
 */
#include "platform/FileDialogs.h"
#include "shell/core/CommandRegistry.h"
#include "tables/core/ReservedCodes.h"
#include "tables/core/TransCodes.h"
#include "tables/ui/PrintSelection.h"
#include "tables/ui/RefTableForm.h"
#include "tables/ui/RefTableReport.h"
#include "tables/ui/RefTableRules.h"
#include "tables/ui/TablesCommands.h"
#include "tables/ui/TransactionsWindow.h"
#include "tests/tables/TablesFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using namespace zz::tables;
using tablestest::TablesSession;

namespace {

void click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

// Types as a user would; letters the test keyboard lacks are inserted as typed.
void typeText(QLineEdit *e, const QString &text)
{
    for (const QChar c : text) {
        // Below 0x80 is ASCII, which can be sent as a key press: 'S' goes as a key. 'í' is 0xED
        // and is inserted at the cursor without a key event.
        if (c.unicode() < 0x80)
            QTest::keyClick(e, c.toLatin1());
        else
            e->insert(QString(c));
    }
}

// The old text is removed first, because a new row's key field already holds the proposed code and
// the typed digits would otherwise join it.
void retype(QLineEdit *e, const QString &text)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    typeText(e, text);
}

// The transactions member isn't in the list of refTableMembers, so it has its own opener. As the
// window closes, pending changes are dropped first, so that closing has nothing to ask about.
struct OpenTransactions
{
    OpenTransactions() : report(transactionsMember()), form(transactionsMember(), &report)
    {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    ~OpenTransactions()
    {
        if (form.isVisible()) {
            if (form.dataset().isOpen())
                form.dataset().cancelUpdates();
            form.close();
        }
    }
    // Built before the form, which keeps company with its address, and destroyed after it.
    RefTableReport report;
    RefTableForm form;
};

// Writes straight to the table, past every check of the window, so a test can also store codes the
// window would refuse. The defaults make a row with a type, a calculation and a family.
void addTrans(zz::Database &db, int code, const char *designation, const char *descred, const char *tipo = "A",
              int calculo = 1, const char *family = "OU")
{
    db.exec(QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {code, QString::fromUtf8(designation), QString::fromUtf8(descred), QString::fromLatin1(tipo), calculo,
             QString::fromLatin1(family)});
}

// Counts the rows in the database itself, so a row still pending in a window isn't included.
int transCount(zz::Database &db) { return db.scalar(QStringLiteral("SELECT count(*) FROM TRANS")).toInt(); }

// Types a new transaction's key and designation; the focus ends on the next field.
void startNew(RefTableForm &f, const QString &key, const QString &designation)
{
    click(f.controls().insert);
    retype(f.controls().code, key);
    enter(f.controls().code);
    typeText(f.controls().designation, designation);
    enter(f.controls().designation);
}

} // namespace

TEST(Transactions, KeysProposedRefusedAndDuplicated)
{
    TablesSession s;
    OpenTransactions o;
    RefTableForm &f = o.form;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Tabela de Transações"));
    click(f.controls().insert);
    // With an empty table the proposal is 1.
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("1"));
    // CODIGO holds 16 bits: 32768 is refused naming the range the column holds.
    retype(f.controls().code, QStringLiteral("32768"));
    enter(f.controls().code);
    EXPECT_EQ(s.messages.shown,
              QStringList{QStringLiteral("'32768' não é um valor válido: o intervalo permitido é de 1 até 32767")});
    // A refused key keeps the focus, so the user can correct it on the spot.
    EXPECT_TRUE(f.controls().code->hasFocus());
    click(f.controls().cancel);
    EXPECT_EQ(transCount(s.standard()), 0);

    addTrans(s.standard(), 7, "Horas extra", "Horas extra");
    // The row was added by SQL, so the window's dataset is reopened; the next proposal is then 7 +
    // 1 = 8.
    f.dataset().close();
    f.dataset().open();
    s.messages.shown.clear();
    click(f.controls().insert);
    EXPECT_EQ(f.controls().code->text(), QStringLiteral("8"));
    retype(f.controls().code, QStringLiteral("7"));
    enter(f.controls().code);
    // An existing code doesn't keep the user in the field: the window shows its message, gives up
    // the new row and returns to the grid. The count stays at one both in the dataset and in the
    // table.
    EXPECT_EQ(s.messages.shown, QStringList{kMsgRegistoAberto});
    EXPECT_TRUE(f.controls().grid->hasFocus());
    EXPECT_EQ(f.dataset().recordCount(), 1);
    EXPECT_EQ(transCount(s.standard()), 1);
}

// The cost-centre runs keep the taxes under rows 991 to 1000, 1010, 1011, 1020, 1021 and
// 1030: a new transaction may not take those codes, and the window says why.
TEST(Transactions, CodesOfTheTaxesRowsAreRefusedSayingWhy)
{
    TablesSession s;
    OpenTransactions o;
    RefTableForm &f = o.form;
    click(f.controls().insert);
    // Both ends of the range 991 to 1000, one code inside it, and each of the single codes.
    for (const char *code : {"991", "995", "1000", "1010", "1011", "1020", "1021", "1030"}) {
        SCOPED_TRACE(code);
        s.messages.shown.clear();
        // After a refusal the new row is still open with the focus on its key, so the next code is
        // typed without another insert.
        retype(f.controls().code, QString::fromLatin1(code));
        enter(f.controls().code);
        // The expected text comes from the same function the window uses, so its wording is
        // checked separately after the loop.
        EXPECT_EQ(s.messages.shown, QStringList{reservedCodeRefusal(QByteArray(code).toLongLong())});
        EXPECT_TRUE(f.controls().code->hasFocus());
    }
    EXPECT_TRUE(reservedCodeRefusal(995).contains(QStringLiteral("991 a 1000, 1010, 1011, 1020, 1021 e 1030")));
    // Their neighbours are ordinary codes.
    s.messages.shown.clear();
    // 1001 comes right after the reserved range and must be accepted.
    retype(f.controls().code, QStringLiteral("1001"));
    enter(f.controls().code);
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
    EXPECT_TRUE(f.controls().designation->hasFocus());
    click(f.controls().cancel);
    EXPECT_EQ(transCount(s.standard()), 0);
}

// "&Inserir" proposes the code after the highest, passing over the reserved ones; the code
// proposed is taken as it stands.
TEST(Transactions, TheProposedCodeIsNeverAReservedOne)
{
    TablesSession s;
    OpenTransactions o;
    RefTableForm &f = o.form;
    const struct
    {
        int highest;
        const char *proposed;
    } cases[] = {{989, "990"}, {990, "1001"}, {995, "1001"}, {1009, "1012"}, {1019, "1022"}, {1029, "1031"}};
    // From 990 the next code, 991, opens the reserved range, so the proposal moves on to 1001;
    // from 995, itself reserved, it does the same. 1009 passes over 1010 and 1011 to reach 1012.
    // 989 shows the plain case, where 990 is free.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.highest);
        // The table is emptied each time, or the highest code of an earlier case could decide the
        // proposal.
        s.standard().exec(QStringLiteral("DELETE FROM TRANS"));
        addTrans(s.standard(), 1, "Vencimento", "Vencimento");
        addTrans(s.standard(), c.highest, "A mais alta", "A mais alta");
        f.dataset().close();
        f.dataset().open();
        s.messages.shown.clear();
        click(f.controls().insert);
        EXPECT_EQ(f.controls().code->text(), QString::fromLatin1(c.proposed));
        // Return on the untouched proposal: a code the window offers must not be refused by its
        // own check.
        enter(f.controls().code);
        EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
        EXPECT_TRUE(f.controls().designation->hasFocus());
        // Cancelling drops the new row, so the next case starts again from the grid.
        click(f.controls().cancel);
    }
}

TEST(Transactions, ANewTransactionItsDefaultsShortNameAndChecksBeforeTheWrite)
{
    TablesSession s;
    OpenTransactions o;
    RefTableForm &f = o.form;
    startNew(f, QStringLiteral("10"), QStringLiteral("Subsídio de Alimentação Diário"));
    QLineEdit *descred = f.editFor(QStringLiteral("DESCRED"));
    // The short name is filled from the designation and cut to 15 characters: "Subsídio de " takes
    // 12, which leaves room for "Ali".
    EXPECT_EQ(descred->text(), QStringLiteral("Subsídio de Ali"));
    // Back to the grid with no type, calculation or family: refused, the type focused.
    f.controls().grid->setFocus();
    // Lets work queued by the change of focus run before the result is checked.
    QApplication::processEvents();
    EXPECT_EQ(s.messages.shown, QStringList{kMsgTipo});
    QLineEdit *tipo = f.editFor(QStringLiteral("TIPO"));
    EXPECT_TRUE(tipo->hasFocus());
    // The refusal comes before the write, so the table is still empty.
    EXPECT_EQ(transCount(s.standard()), 0);

    QTest::keyClicks(tipo, QStringLiteral("a")); // typed in upper case
    EXPECT_EQ(tipo->text(), QStringLiteral("A"));
    QLineEdit *calculo = f.editFor(QStringLiteral("CALCULO"));
    calculo->setFocus();
    // Each field's help list shows while it has the focus and goes when it is left.
    QWidget *calculoHelp = f.findChild<QWidget *>(QStringLiteral("ListaCalculo"));
    QWidget *familyHelp = f.findChild<QWidget *>(QStringLiteral("ListaFamilia"));
    // The lists are found by object name, which gives null when no widget has it, so the test
    // stops here before using them.
    ASSERT_TRUE(calculoHelp && familyHelp);
    EXPECT_TRUE(calculoHelp->isVisible());
    QTest::keyClicks(calculo, QStringLiteral("23"));
    s.messages.shown.clear();
    QTest::keyClick(calculo, Qt::Key_Tab);
    // The calculation is checked as soon as its field is left, not only when the row is written.
    // The value 23 has a message of its own, and the focus goes back to the field.
    EXPECT_EQ(s.messages.shown, QStringList{kMsgCalculo23});
    EXPECT_TRUE(calculo->hasFocus());
    retype(calculo, QStringLiteral("5"));
    // Taken before the family list opens, to compare with the height of the window once it shows.
    const int height = f.frameGeometry().height();
    QLineEdit *fam = f.editFor(QStringLiteral("AGRUPATRANS"));
    fam->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(calculoHelp->isVisible());
    EXPECT_TRUE(familyHelp->isVisible());
    // The window may grow for the list, but not beyond the screen. If it was already taller than
    // the screen, it may not grow at all.
    EXPECT_LE(f.frameGeometry().height(), std::max(height, f.screen()->availableGeometry().height()));
    QTest::keyClicks(fam, QStringLiteral("SA"));
    s.messages.shown.clear();
    f.controls().grid->setFocus();
    QApplication::processEvents();
    // Type, calculation and family are now filled, so the same move to the grid that was refused
    // before writes the row.
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
    EXPECT_FALSE(familyHelp->isVisible());
    EXPECT_FALSE(calculoHelp->isVisible());
    QSqlQuery q = s.standard().query(QStringLiteral("SELECT DESCRED, TIPO, CALCULO, AGRUPATRANS, RECIBO, SEGURO_SN, "
                                                    "SUBALIM, PROCNATAL, DETDIAS FROM TRANS WHERE CODIGO = 10"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Subsídio de Ali"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("A"));
    EXPECT_EQ(q.value(2).toInt(), 5);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("SA"));
    // This and the following columns were never typed: they show what a new row starts with, "S"
    // for the first two, "N" for the next two and null for DETDIAS.
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("N"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("N"));
    EXPECT_TRUE(q.value(8).isNull());

    // A later rename keeps the short name.
    enter(f.controls().grid);
    // Return on the grid starts editing the current row, with the focus on the designation and not
    // on the key.
    ASSERT_TRUE(f.controls().designation->hasFocus());
    retype(f.controls().designation, QStringLiteral("Subsídio de Refeição"));
    f.controls().grid->setFocus();
    QApplication::processEvents();
    // The short name is taken from the designation only for a new row. Later it may have been
    // chosen by hand, so a rename leaves it alone.
    EXPECT_EQ(s.standard().scalar(QStringLiteral("SELECT DESCRED FROM TRANS WHERE CODIGO = 10")).toString(),
              QStringLiteral("Subsídio de Ali"));
}

TEST(Transactions, CancelSilencesTheChecks)
{
    TablesSession s;
    OpenTransactions o;
    RefTableForm &f = o.form;
    // The row is left without type, calculation and family, so any check that still ran after the
    // cancel would have something to complain about.
    startNew(f, QStringLiteral("3"), QStringLiteral("Prémio"));
    click(f.controls().cancel);
    EXPECT_TRUE(f.controls().grid->hasFocus());
    // Moving through the fields after the cancel shows nothing.
    for (const char *field : {"TIPO", "CALCULO", "AGRUPATRANS"}) {
        QLineEdit *e = f.editFor(QString::fromLatin1(field));
        // A disabled field can't take the focus, so it is passed over.
        if (e->isEnabled()) {
            e->setFocus();
            QTest::keyClick(e, Qt::Key_Tab);
        }
    }
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
    EXPECT_EQ(transCount(s.standard()), 0);
}

TEST(Transactions, WithoutTheInsertRightNothingOfATransactionChanges)
{
    TablesSession s;
    addTrans(s.standard(), 1, "Vencimento Base", "Venc.Base");
    // The program keeps its rights row; only the flag for inserting is turned off, and it is set
    // before the window is built.
    s.flags[QStringLiteral("Transaccoes")] = {{QStringLiteral("INSERIR"), QStringLiteral("N")}};
    {
        OpenTransactions o;
        RefTableForm &f = o.form;
        EXPECT_FALSE(f.controls().insert->isVisible());
        // The missing insert right also locks the fields of existing rows, not just the insert
        // button.
        for (const ExtraColumn &e : transactionsMember().extras)
            EXPECT_FALSE(f.editFor(e.field)->isEnabled()) << e.field.toStdString();
        // The key that would start an edit does nothing here, and the focus stays on the grid.
        enter(f.controls().grid);
        EXPECT_TRUE(f.controls().grid->hasFocus());
        // The SAP accounts are read-only for this user too.
        SapAccountsWindow sap(&f);
        sap.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sap));
        EXPECT_TRUE(sap.readOnly());
        // Column 2 holds the SAP account, the one that can be typed into when the user has the
        // right.
        EXPECT_FALSE(sap.controls().grid->model()->flags(sap.controls().grid->model()->index(0, 2))
                     & Qt::ItemIsEditable);
        sap.close();
    }
    // Checked after the window is gone, so a message raised while closing would count too.
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
}

TEST(Transactions, ClosingRefreshesTheShortNamesOfFixedTransactions)
{
    TablesSession s;
    addTrans(s.standard(), 5, "Subsídio de Turno", "Sub.Turno");
    // One copy holds the present short name, one an outdated name, and one belongs to transaction
    // 99, which isn't in TRANS.
    s.payroll().exec(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, DESCRED) VALUES "
                                    "(1, 1, 5, 'Sub.Turno'), (1, 2, 5, 'Velho'), (1, 1, 99, 'Própria')"));
    {
        OpenTransactions o;
        RefTableForm &f = o.form;
        enter(f.controls().grid);
        QLineEdit *descred = f.editFor(QStringLiteral("DESCRED"));
        descred->setFocus();
        retype(descred, QStringLiteral("Turno"));
        // Closed straight from the field: the change is written, then the copies refreshed.
        f.close();
        // A refused close would leave the window visible; the collected messages then say why.
        ASSERT_FALSE(f.isVisible()) << s.messages.shown.join(u'|').toStdString();
    }
    QStringList got;
    QSqlQuery q =
        s.payroll().query(QStringLiteral("SELECT CODIGO, TRSNRO, DESCRED FROM FUNCFIXAS ORDER BY TRSNRO, CODIGO"));
    while (q.next())
        got << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    // Both copies of transaction 5 take the new name, the outdated one included. The copy for 99
    // has no transaction to take a name from and keeps its own.
    EXPECT_EQ(got, (QStringList{"1|5|Turno", "2|5|Turno", "1|99|Própria"}));
    // Called again with nothing left to change it still returns 2, so the result counts the rows
    // that have a matching transaction, not those whose text differed.
    EXPECT_EQ(refreshFixedShortNames(s.payroll()), 2);
}

TEST(Transactions, SapAccountTypedThenDownArrowIsWritten)
{
    TablesSession s;
    addTrans(s.standard(), 1, "Vencimento Base", "Venc.Base");
    addTrans(s.standard(), 2, "Subsídio de Alimentação", "Sub.Alim.");
    // No transactions window is open in this test, so the shared dataset has to be opened here for
    // the accounts window.
    zz::DTTABELAS().TRANS.open();
    SapAccountsWindow sap;
    sap.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sap));
    EXPECT_FALSE(sap.readOnly());
    QTableView *grid = sap.controls().grid;
    ASSERT_TRUE(grid->hasFocus());
    // The window starts on the account column, so the user can type at once.
    EXPECT_EQ(grid->currentIndex().column(), 2);
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Conta SAP"));
    // The first key opens the cell's editor, which takes the rest.
    QTest::keyClick(grid, '6');
    // Opening the editor moves the focus from the grid to a line edit inside the cell, and the
    // remaining keys have to go there.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("2211"));
    // Down ends the edit, writes the account and moves to the next row. The first key is part of
    // the value: 6 followed by 2211 gives 62211.
    QTest::keyClick(editor, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(s.standard().scalar(QStringLiteral("SELECT CONTABCRE FROM TRANS WHERE CODIGO = 1")).toString(),
              QStringLiteral("62211"));
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // Typed and closed at once: written all the same.
    QTest::keyClick(grid, '6');
    // The second cell has an editor of its own, so it is looked up again; the earlier pointer
    // belongs to the first cell.
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("2212"));
    sap.close();
    EXPECT_EQ(s.standard().scalar(QStringLiteral("SELECT CONTABCRE FROM TRANS WHERE CODIGO = 2")).toString(),
              QStringLiteral("62212"));
    // The dataset is shared and was opened by the test, so the test closes it.
    zz::DTTABELAS().TRANS.close();
}

TEST(Transactions, ListingPrintsCodesInWords)
{
    TablesSession s;
    addTrans(s.standard(), 1, "Prémio de assiduidade", "Prémio", "A", 24, "PR");
    // One flag is set and one left null, to print both words: null is listed as "Não", like a no.
    s.standard().exec(QStringLiteral("UPDATE TRANS SET RECIBO = 'S', MAPAS = NULL WHERE CODIGO = 1"));
    zz::DTTABELAS().TRANS.open();
    RefTableReport report(transactionsMember());
    const zz::report::PageModel pages = report.layout();
    ASSERT_EQ(pages.pageCount(), 1);
    const QStringList texts = pages.allTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Tabela de Transacções")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Prémio de assiduidade")));
    // Calculation and family appear as their codes, while the type A is printed as "Abono" and the
    // flags as words.
    EXPECT_TRUE(texts.contains(QStringLiteral("24")));
    EXPECT_TRUE(texts.contains(QStringLiteral("PR")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Abono")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Sim"))); // RECIBO
    EXPECT_TRUE(texts.contains(QStringLiteral("Não"))); // MAPAS left empty
    // The long descriptions of families and calculations must not appear on the page.
    for (const CodeText &c : transactionFamilies())
        EXPECT_FALSE(texts.contains(c.text)) << c.text.toStdString();
    for (const CodeText &c : calculationTypes())
        EXPECT_FALSE(texts.contains(c.text)) << c.text.toStdString();
    zz::DTTABELAS().TRANS.close();
}

// The print choice's "Seleccionar a Impressora" shows the program's print dialog, the one that
// refuses to print onto a database the program holds.
TEST(Transactions, ThePrintChoiceChoosesThePrinterInTheProgramsDialog)
{
    TablesSession s;
    zz::DTTABELAS().TRANS.open();
    RefTableReport report(transactionsMember());
    PrintSelectionForm form(transactionsMember(), &report, &report);
    // The printer choice is on from the start; the dialog expected below depends on it.
    ASSERT_TRUE(form.controls().choosePrinter->isChecked());
    bool shown = false, programs = false;
    QTimer poll;
    // The timer repeats because the dialog may not be there at the first tick. Each tick looks at
    // the active modal window and does nothing until it is a print dialog; the flag keeps a later
    // tick from handling it twice.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog || shown)
            return;
        shown = true;
        // The program's dialog is derived from Qt's, so the first cast accepts both and only this
        // one tells them apart.
        programs = dynamic_cast<zz::files::PrintDialog *>(dialog) != nullptr;
        // Rejecting the dialog lets the click below return without choosing a printer.
        dialog->reject();
    });
    poll.start(20);
    // The click doesn't return while the dialog is open, so the timer has to be running already.
    form.controls().printNow->click();
    poll.stop();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(programs);
    zz::DTTABELAS().TRANS.close();
}

TEST(Transactions, OtherSubsystemsOpenItThroughTheRegistry)
{
    TablesSession s;
    zz::registerTablesCommands();
    QString seen;
    // Set before the command runs, since the modal window blocks until this callback closes it.
    QTimer::singleShot(0, [&] {
        if (auto *f = qobject_cast<RefTableForm *>(QApplication::activeModalWidget())) {
            seen = f->windowTitle();
            f->close();
        }
    });
    QWidget owner;
    EXPECT_TRUE(zz::CommandRegistry::instance().run(QStringLiteral("TAB019"), &owner));
    EXPECT_EQ(seen, QStringLiteral("Tabela de Transações"));
    // These two commands belong to none of the listed members, so the loop that follows wouldn't
    // remove them.
    for (const char *c : {"TAB000", "TAB019"})
        zz::CommandRegistry::instance().remove(QString::fromLatin1(c));
    for (const RefTableMember &m : refTableMembers())
        zz::CommandRegistry::instance().remove(m.command);
}
