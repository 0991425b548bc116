/*
 * Drives the general parameters window as a clerk would, with focus, key presses, the close box
 * and Escape, then reads PARGER, PARGEROBS and EMPRESAQP by SQL to see what was stored. Each test
 * builds a TablesSession, which supplies the database, scripts the answers to questions and
 * records the messages shown. Rows are seeded before the window opens, and it is the close that
 * writes, so the checks on stored values come after it. The window's datasets are reached through
 * the shared DTTABELAS(), which is why the session is declared before the window and outlives it.
 * Small scoped helpers stand in for the look-up, the update-error dialog and a database that
 * refuses writes.
 */
#include "tables/ui/GeneralParametersWindow.h"
#include "data/UpdateErrorPrompt.h"
#include "data/ui/UpdateErrorDialog.h"
#include "payroll/jobs/AutomaticMovements.h"
#include "payroll/store/ReceiptRunStore.h"
#include "platform/Format.h"
#include "shell/ui/LookupDialog.h"
#include "tables/core/ParGerRules.h"
#include "tables/store/ParGerRows.h"
#include "tests/payroll/ClientClock.h"
#include "tests/tables/TablesFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace zz::tables;
using tablestest::TablesSession;

namespace {

// The parameters window shown and active, as its command shows it (without the modal wait).
struct OpenParameters
{
    // Waits for activation because the tests check hasFocus(), which is true only in the active
    // window. EXPECT is used since a fatal ASSERT returns from the function and cannot stand in a
    // constructor.
    OpenParameters()
    {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Acts only when a test ends with the window still up, for instance after a failed ASSERT. The
    // three datasets are closed ahead of the form, so that form.close() does not meet them still
    // open with the test's edits; the form itself is destroyed after this body.
    ~OpenParameters()
    {
        if (form.isVisible()) {
            for (zz::Dataset *ds : {&zz::DTTABELAS().PARGER, &zz::DTTABELAS().PARGEROBS, &zz::DTTABELAS().EMPRESAQP})
                if (ds->isOpen())
                    ds->close();
            form.close();
        }
    }
    GeneralParametersWindow form;
};

// The text is spliced in straight after FROM, so callers may pass a WHERE clause along with the
// table name, as in "PARGEROBS WHERE ANO = '2024'".
int count(zz::Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt();
}

// Replaces the whole text by key events. Unlike setText(), these mark the field as modified and
// emit textEdited, as a clerk's typing does. An empty `text` leaves the field blank, since
// Backspace has already removed the selection.
void type(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, text);
}

// Answers the next modal look-up: moves to the row whose key is `to` (none: unmoved), closes it.
void answerLookup(const QString &to, QString *seenCurrent = nullptr)
{
    // Must be called before the action is triggered: the modal dialog blocks the caller, and the
    // queued timer fires inside the dialog's own event loop. `seenCurrent` has to live until then.
    QTimer::singleShot(0, [to, seenCurrent] {
        auto *d = qobject_cast<zz::LookupDialog *>(QApplication::activeModalWidget());
        // Inside the lambda a failed ASSERT leaves the lambda only; the test itself goes on.
        ASSERT_NE(d, nullptr);
        // Read before locate() moves the row, so it tells where the dialog stood when it opened.
        if (seenCurrent)
            *seenCurrent = d->currentKey();
        if (!to.isEmpty())
            d->locate(to);
        d->accept();
    });
}

// Makes the database refuse every insert and update of `table` until dropped.
struct RefusedTable
{
    // Build it after seeding the table, or the seed rows are refused too. In SQLite the trigger
    // names are unique in the whole schema and do not carry the table's name, so two of these
    // cannot stand in one database at once.
    RefusedTable(zz::Database &db, const QString &table) : db(db), table(table)
    {
        if (zz::test::usePostgres()) {
            // A PostgreSQL trigger needs a function to call. OR REPLACE matters because drop()
            // removes the trigger and leaves the function behind.
            db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION recusa() RETURNS trigger AS $$ BEGIN "
                                   "RAISE EXCEPTION 'recusado'; END; $$ LANGUAGE plpgsql"));
            db.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW "
                                   "EXECUTE FUNCTION recusa()")
                        .arg(table));
        } else {
            // An SQLite trigger takes one event, so there is one per operation: recusa_INSERT and
            // recusa_UPDATE. The two-argument arg() fills both places of %1 in a single pass.
            for (const char *op : {"INSERT", "UPDATE"})
                db.exec(
                    QStringLiteral("CREATE TRIGGER recusa_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'recusado'); "
                                   "END")
                        .arg(QLatin1String(op), table));
        }
    }
    // Not called by a destructor: a test that wants the writes accepted again must call it itself,
    // and just once, as DROP TRIGGER without IF EXISTS fails when the trigger is gone.
    void drop()
    {
        if (zz::test::usePostgres()) {
            db.exec(QStringLiteral("DROP TRIGGER recusa ON %1").arg(table));
        } else {
            for (const char *op : {"INSERT", "UPDATE"})
                db.exec(QStringLiteral("DROP TRIGGER recusa_%1").arg(QLatin1String(op)));
        }
    }
    // A reference, so the database must outlive this object.
    zz::Database &db;
    QString table;
};

// The update-error dialog's answer, for as long as this lives.
struct UpdateErrorAnswer
{
    explicit UpdateErrorAnswer(zz::UpdateAction a)
    {
        // The prompt is shared by the whole program, and the same answer is given whatever the
        // dataset, error or kind of update.
        zz::setUpdateErrorPrompt([a](zz::Dataset &, const zz::DbError &, zz::UpdateKind) { return a; });
    }
    // Puts back the standard dialog, not whichever prompt was set before, so these are not meant
    // to be nested.
    ~UpdateErrorAnswer() { zz::installUpdateErrorDialog(); }
};

} // namespace

TEST(GeneralParameters, TheYearsRowsAreCreatedOnCloseOnlyAndOnce)
{
    TablesSession s;
    zz::Database &db = s.payroll();
    // A row of another year: it must neither be taken for the 2024 row nor be changed by the
    // close.
    db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES) VALUES ('2023', 1, 12)"));
    {
        OpenParameters o;
        EXPECT_EQ(o.form.windowTitle(), QStringLiteral("Parametrização de Base"));
        EXPECT_EQ(o.form.controls().pages->count(), 7);
        EXPECT_EQ(o.form.controls().pages->currentIndex(), 0);
        // No 2024 row is stored yet, so this "1" is a default set on the new, still unwritten row;
        // the count of 1 below is the 2023 row alone.
        EXPECT_EQ(o.form.edit(QStringLiteral("MODRECIBO"))->text(), QStringLiteral("1"));
        // Nothing is written while the window is open.
        EXPECT_EQ(count(db, QStringLiteral("PARGER")), 1);
        EXPECT_EQ(count(db, QStringLiteral("PARGEROBS")), 0);
        EXPECT_EQ(count(db, QStringLiteral("EMPRESAQP")), 0);
        o.form.close();
        EXPECT_FALSE(o.form.isVisible());
    }
    // Read after the block has ended, when the close has written and the window object is gone.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MODRECIBO FROM PARGER WHERE ANO = '2024' AND REGISTO = 1")).toString(),
              QStringLiteral("1"));
    EXPECT_EQ(count(db, QStringLiteral("PARGEROBS WHERE ANO = '2024'")), 1);
    EXPECT_EQ(count(db, QStringLiteral("EMPRESAQP WHERE REGISTO = 1")), 1);
    // The month spins were never set: no month got a value.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT DIASUTEIS1 FROM PARGER WHERE ANO = '2024'")).isNull());
    // ULTMES stays null in the new row: the 12 stored for 2023 is not carried over.
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = '2024'")).isNull());

    // A second opening finds the rows: nothing is added, and the other year is untouched.
    {
        OpenParameters o;
        o.form.close();
    }
    // Two rows are 2023 and 2024; a third would mean that the second opening had inserted 2024
    // again.
    EXPECT_EQ(count(db, QStringLiteral("PARGER")), 2);
    EXPECT_EQ(count(db, QStringLiteral("PARGEROBS")), 1);
    EXPECT_EQ(count(db, QStringLiteral("EMPRESAQP")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ULTMES FROM PARGER WHERE ANO = '2023'")).toInt(), 12);

    // The plain routines are safe to repeat on their own too.
    zz::Dataset &p = zz::DTTABELAS().PARGER;
    locateOrInsertParGer(p, QStringLiteral("2025"));
    p.post();
    // The 2025 row is so far only posted to the dataset. This second call has to find it there,
    // which gives 3 records (2023, 2024, 2025) and not 4.
    locateOrInsertParGer(p, QStringLiteral("2025"));
    p.post();
    EXPECT_EQ(p.recordCount(), 3);
    // Drops the pending 2025 row before the shared dataset is closed.
    p.cancelUpdates();
    p.close();
    EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
}

TEST(GeneralParameters, WithoutTheInsertRightNothingChangesButTheRowIsWritten)
{
    TablesSession s;
    // Set before the window is built, so that it opens with the right already withheld.
    s.flags[QStringLiteral("Parametros Gerais")] = {{QStringLiteral("INSERIR"), QStringLiteral("N")}};
    {
        OpenParameters o;
        // The sample spans the three tables: LOGODES1 belongs to PARGEROBS, NOME to EMPRESAQP and
        // MODRECIBO to PARGER, so disabling the fields of one dataset would not be enough.
        for (const char *f : {"MODRECIBO", "VENCBASE", "ULTMES", "LOGODES1", "NOME", "REL_CLIENTE", "LOGOB01"})
            EXPECT_FALSE(o.form.control(QString::fromLatin1(f))->isEnabled()) << f;
        // Every page can still be seen.
        o.form.controls().pages->setCurrentIndex(3);
        EXPECT_EQ(o.form.controls().pages->currentIndex(), 3);
        o.form.close();
    }
    // The missing right locks the fields but not the creation of the year's row, which the close
    // still writes.
    EXPECT_EQ(count(s.payroll(), QStringLiteral("PARGER WHERE ANO = '2024' AND REGISTO = 1")), 1);
}

TEST(GeneralParameters, TypedValuesReachTheReceiptRun)
{
    TablesSession s;
    {
        OpenParameters o;
        GeneralParametersWindow &f = o.form;
        f.controls().pages->setCurrentIndex(3);
        type(f.edit(QStringLiteral("VENCBASE")), QStringLiteral("1"));
        f.controls().pages->setCurrentIndex(2);
        f.spin(QStringLiteral("ULTMES"))->setValue(3);
        // DIASUTEIS3 is set and DIASUTEIS4 left alone, so the checks can tell a typed month from
        // an untouched one, which must be stored as null and not as 0.
        f.spin(QStringLiteral("DIASUTEIS3"))->setValue(19);
        EXPECT_EQ(f.spin(QStringLiteral("DIASUTEIS4"))->text().trimmed(), QString()); // empty shows empty
        f.controls().pages->setCurrentIndex(0);
        type(f.edit(QStringLiteral("SALARIO_MINIMO")), QStringLiteral("760"));
        type(f.edit(QStringLiteral("RECIBOVIA1")), QStringLiteral("Original do recibo de vencimento")); // 15 at most
        f.close();
        EXPECT_FALSE(f.isVisible()) << s.messages.shown.join(u'|').toStdString();
    }
    // Reads through the payroll's own reader and not by SQL, to prove that what the window writes
    // is in the form the receipt run expects.
    const std::optional<zz::payroll::YearParameters> p =
        zz::payroll::readYearParameters(s.payroll(), QStringLiteral("2024"));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->vencBase, 1);
    EXPECT_EQ(p->ultMes, 3);
    // The array counts from 0 and the columns from 1, so DIASUTEIS3 is element 2.
    EXPECT_EQ(p->diasUteis[2], 19);
    EXPECT_EQ(p->salarioMinimo, zz::payroll::amountOf(760.0));
    zz::Database &db = s.payroll();
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT DIASUTEIS4 FROM PARGER WHERE ANO = '2024'")).isNull());
    // The field stops at 15 characters: "Original do rec" is 8 + 1 + 2 + 1 + 3.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT RECIBOVIA1 FROM PARGER WHERE ANO = '2024'")).toString(),
              QStringLiteral("Original do rec"));
}

TEST(GeneralParameters, ACodedFieldRefusedKeepsTheFocusAndTheWindowOpen)
{
    TablesSession s;
    OpenParameters o;
    GeneralParametersWindow &f = o.form;
    QLineEdit *mod = f.edit(QStringLiteral("MODRECIBO"));
    // The window must open with the focus here; otherwise the Tab below would not be leaving this
    // field.
    ASSERT_TRUE(mod->hasFocus());
    type(mod, QStringLiteral("4"));
    QTest::keyClick(mod, Qt::Key_Tab);
    // Lets queued events run before the focus is checked, so that the result does not depend on
    // whether the focus is put back at once or through the event queue.
    QApplication::processEvents();
    // Comparing the whole list also proves that the message came once and not once per focus
    // change.
    EXPECT_EQ(s.messages.shown, QStringList{kMsgModRecibo});
    EXPECT_TRUE(mod->hasFocus());

    // Left by the close box instead: the close says why and asks; the clerk stays to mend it.
    s.messages.shown.clear();
    // The scripted answer to the question about leaving without saving: false stays in the window,
    // true leaves it.
    s.messages.answers = {false};
    f.close();
    QApplication::processEvents();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(s.messages.shown, QStringList{kMsgModRecibo});
    EXPECT_EQ(s.messages.confirmed, QStringList{zz::kMsgSairSemGravar});
    EXPECT_TRUE(mod->hasFocus());
    // Zero, not one: a refused close does not even create the year's row.
    EXPECT_EQ(count(s.payroll(), QStringLiteral("PARGER")), 0);
    type(mod, QStringLiteral("2"));
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(s.payroll().scalar(QStringLiteral("SELECT MODRECIBO FROM PARGER WHERE ANO = '2024'")).toString(),
              QStringLiteral("2"));
}

// A refused value closed on, by the close box or Escape: leaving without the changes keeps the
// stored row as it was, the valid changes typed with it dropped too.
TEST(GeneralParameters, ClosingOnARefusedValueMayLeaveWithoutTheChanges)
{
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "close box");
        // A new session for each pass, so the second way of closing starts from its own seeded
        // row, messages and answers.
        TablesSession s;
        zz::Database &db = s.payroll();
        db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, MODRECIBO, CONTAB, LOCEMICHQ) "
                               "VALUES ('2024', 1, '1', 'N', 'Lisboa')"));
        OpenParameters o;
        GeneralParametersWindow &f = o.form;
        // A valid change typed before the bad one. Were it written on its own, LOCEMICHQ would
        // read Porto and not Lisboa at the end.
        type(f.edit(QStringLiteral("LOCEMICHQ")), QStringLiteral("Porto"));
        QLineEdit *mod = f.edit(QStringLiteral("MODRECIBO"));
        type(mod, QStringLiteral("4"));
        s.messages.answers = {true};
        if (escape)
            QTest::keyClick(mod, Qt::Key_Escape);
        else
            f.close();
        QApplication::processEvents();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(s.messages.shown, QStringList{kMsgModRecibo});
        EXPECT_EQ(s.messages.confirmed, QStringList{zz::kMsgSairSemGravar});
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT MODRECIBO FROM PARGER WHERE ANO = '2024'")).toString(),
                  QStringLiteral("1"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT LOCEMICHQ FROM PARGER WHERE ANO = '2024'")).toString(),
                  QStringLiteral("Lisboa"));
        // Leaving this way must also close the shared dataset, or the dropped edits would still be
        // there for the next user of it.
        EXPECT_FALSE(zz::DTTABELAS().PARGER.isOpen());
    }
}

TEST(GeneralParameters, ProcurarWritesTheChosenTransactionIntoItsFieldOnly)
{
    TablesSession s;
    // Three transactions, so that the row the dialog opens on (5) is neither the first nor the
    // last, and the row chosen later (12) differs from it.
    s.standard().exec(QStringLiteral("INSERT INTO TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO) VALUES "
                                     "(1, 'Vencimento', 'Vencimento', 'A', 7), (5, 'Subsídio', 'Subsídio', 'A', 5), "
                                     "(12, 'Horas extra', 'Horas extra', 'A', 16)"));
    s.payroll().exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, MODRECIBO, VENCBASE, SUBALIM) "
                                    "VALUES ('2024', 1, '1', 5, 1)"));
    OpenParameters o;
    GeneralParametersWindow &f = o.form;
    f.controls().pages->setCurrentIndex(3);
    QLineEdit *venc = f.edit(QStringLiteral("VENCBASE"));
    ASSERT_EQ(venc->text(), QStringLiteral("5"));
    // The action is a child of its own field and carries the column in its name, so each coded
    // field has a separate one.
    auto *procurar = venc->findChild<QAction *>(QStringLiteral("Procurar_VENCBASE"));
    ASSERT_NE(procurar, nullptr);
    EXPECT_EQ(procurar->text(), QStringLiteral("&Procurar"));
    EXPECT_EQ(procurar->shortcut(), QKeySequence(Qt::Key_Insert));

    // Closed without moving: the dialog stood on 5, nothing changes.
    QString seen;
    // Queued ahead of trigger(), which does not return until the dialog has closed.
    answerLookup(QString(), &seen);
    procurar->trigger();
    EXPECT_EQ(seen, QStringLiteral("5"));
    EXPECT_EQ(venc->text(), QStringLiteral("5"));
    // A field whose number is not listed: closed unmoved it keeps its number too.
    QLineEdit *ferias = f.edit(QStringLiteral("SUBFERIAS"));
    answerLookup(QString());
    ferias->findChild<QAction *>(QStringLiteral("Procurar_SUBFERIAS"))->trigger();
    // SUBFERIAS was seeded as null. Accepting the dialog unmoved must not put the row it happens
    // to stand on into the empty field.
    EXPECT_TRUE(ferias->text().isEmpty());

    answerLookup(QStringLiteral("12"));
    procurar->trigger();
    EXPECT_EQ(venc->text(), QStringLiteral("12"));
    f.close();
    QSqlQuery q =
        s.payroll().query(QStringLiteral("SELECT VENCBASE, SUBALIM, SUBFERIAS FROM PARGER WHERE ANO = '2024'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 12);
    // SUBALIM has a look-up number too; still being 1 shows that the choice went into VENCBASE
    // alone.
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_TRUE(q.value(2).isNull());
}

TEST(GeneralParameters, OnlyTheColumnsChangedAreWritten)
{
    TablesSession s;
    zz::Database &db = s.payroll();
    db.exec(QStringLiteral(
        "INSERT INTO PARGER (ANO, REGISTO, MODRECIBO, ULTMES, LEFTMARG) VALUES ('2024', 1, '1', 3, 10)"));
    OpenParameters o;
    GeneralParametersWindow &f = o.form;
    // Meanwhile the month is closed and the cheque margins saved elsewhere.
    db.exec(QStringLiteral("UPDATE PARGER SET ULTMES = 4, LEFTMARG = 12.5 WHERE ANO = '2024'"));
    type(f.edit(QStringLiteral("LOCEMICHQ")), QStringLiteral("Lisboa"));
    // The letterhead's style boxes: bold, then italic, on every line.
    f.controls().pages->setCurrentIndex(4);
    auto *bold2 = qobject_cast<QCheckBox *>(f.control(QStringLiteral("LOGOB02")));
    ASSERT_NE(bold2, nullptr);
    bold2->click();
    auto *colour1 = qobject_cast<QComboBox *>(f.control(QStringLiteral("LOGOCOR1")));
    colour1->setCurrentText(QStringLiteral("Bordeaux"));
    f.close();
    ASSERT_FALSE(f.isVisible()) << s.messages.shown.join(u'|').toStdString();
    QSqlQuery q = db.query(QStringLiteral("SELECT ULTMES, LEFTMARG, LOCEMICHQ FROM PARGER WHERE ANO = '2024'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 4);
    EXPECT_EQ(q.value(1).toDouble(), 12.5);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Lisboa"));
    // No PARGEROBS row was seeded, so the close has to insert it with the two changes.
    QSqlQuery l = db.query(QStringLiteral("SELECT LOGOB02, LOGOS02, LOGOCOR1 FROM PARGEROBS WHERE ANO = '2024'"));
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toString(), QStringLiteral("S"));
    // Clicking the box of LOGOB02 must leave its neighbour LOGOS02 unset.
    EXPECT_NE(l.value(1).toString(), QStringLiteral("S"));
    EXPECT_EQ(l.value(2).toString(), QStringLiteral("Bordeaux"));
}

TEST(GeneralParameters, ClockDatesTypedOnTheirPageRunAClientCompanysAutomaticMovements)
{
    TablesSession s;
    // The clock is installed before the company connection is made, because the rows for VESKOR
    // further down go through that connection.
    zz::test::installClock(s.inst, s.payroll());
    std::unique_ptr<zz::Database> company = s.inst.company(); // reaches the clock's alias
    zz::Database &db = *company;
    db.exec(QStringLiteral(
        "INSERT INTO SQSSALSTANDARD.SITEMPR (CODIGO, DESIGNACAO, ACTIVIDADE) VALUES (1, 'Activo', 'S')"));
    db.exec(QStringLiteral("INSERT INTO SQSSALSTANDARD.TRANS (CODIGO, DESIGNACAO, DESCRED, TIPO, CALCULO, AGRUPATRANS, "
                           "MAPCXA_SN, SINDICATO_SN, IRS_SN, SEGURO_SN, IRS_EXTRA) "
                           "VALUES (502, 'Falta', 'Falta', 'D', 3, 'OU', 'S', 'S', 'S', 'S', 'N')"));
    db.exec(QStringLiteral("INSERT INTO FUNC (ESTABEL, CODIGO, NOME, TIPOFUNC, ACTUAL, APROVADO) "
                           "VALUES (1, 1, 'Funcionário 1', 'E', 'S', 'S')"));
    db.exec(QStringLiteral(
        "INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) VALUES (1, 1, '2024', 3, 1, 'S')"));
    // JUSTIFICACAO '502' is the code of the transaction inserted above. The day, 4 March, lies
    // inside the window typed for March, and the 60 entered here is what comes out as 1.0 in HORAS
    // at the end.
    db.exec(QStringLiteral("INSERT INTO VESKOR.JUSTIFICACOES (FUNCIONARIO, JUSTIFICACAO, DIA, \"TEMPO JUSTIFICADO\", "
                           "\"TEMPO JUSTIFICADO NOTURNO\") VALUES (1, '502', ?, 60, 0)"),
            {QDateTime(QDate(2024, 3, 4), QTime(8, 0))});

    // Each month's window: from the 26th of the month before to the 25th; odd months typed
    // day and month in one digit where they have one.
    const auto window = [](int m) { return std::pair{QDate(2024, m, 1).addDays(-4), QDate(2024, m, 25)}; };
    // For March the short form gives 26/2/2024 and 25/3/2024, with no leading zero in the month;
    // even months go through the program's own date format. Both forms must be read back as the
    // same kind of date.
    const auto typed = [](const QDate &d, bool shortForm) {
        return shortForm ? QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year()) : zz::Format::date(d);
    };
    {
        OpenParameters o;
        GeneralParametersWindow &f = o.form;
        f.controls().pages->setCurrentIndex(2);
        f.spin(QStringLiteral("ULTMES"))->setValue(3);
        // The page is looked up by the start of its title, so the test does not depend on its
        // position.
        for (int i = 0; i < f.controls().pages->count(); ++i)
            if (f.controls().pages->tabText(i).startsWith(QStringLiteral("Relógio Ponto")))
                f.controls().pages->setCurrentIndex(i);
        type(f.edit(QStringLiteral("REL_CLIENTE")), QStringLiteral("1"));
        for (int m = 1; m <= 12; ++m) {
            // The column names hold the month in two digits and then 1 or 2 for the first or last
            // day: March is RELP_DATA031 and RELP_DATA032.
            const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
            QLineEdit *first = f.edit(QStringLiteral("RELP_DATA") + mm + QLatin1Char('1'));
            QLineEdit *last = f.edit(QStringLiteral("RELP_DATA") + mm + QLatin1Char('2'));
            ASSERT_NE(first, nullptr) << m;
            ASSERT_NE(last, nullptr) << m;
            type(first, typed(window(m).first, m % 2 == 1));
            type(last, typed(window(m).second, m % 2 == 1));
        }
        f.close();
        EXPECT_FALSE(f.isVisible()) << s.messages.shown.join(u'|').toStdString();
    }
    // An empty list means that none of the 24 dates was refused, the short ones included.
    EXPECT_EQ(s.messages.shown, QStringList());
    QSqlQuery q = db.query(QStringLiteral("SELECT * FROM PARGER WHERE ANO = '2024'"));
    ASSERT_TRUE(q.next());
    for (int m = 1; m <= 12; ++m) {
        const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(zz::Format::toDateTime(q.value(QStringLiteral("RELP_DATA") + mm + QLatin1Char('1'))).date(),
                  window(m).first)
            << m;
        EXPECT_EQ(zz::Format::toDateTime(q.value(QStringLiteral("RELP_DATA") + mm + QLatin1Char('2'))).date(),
                  window(m).second)
            << m;
    }

    // The request is for March 2024, the month set in ULTMES and the one in which the employee has
    // a status row. The ranges 1 to 9 and 1 to 9999 take in establishment 1, employee 1.
    zz::payroll::AutoRequest r;
    r.date = QDate(2024, 3, 31);
    r.workingDays = 21;
    r.estabelFrom = 1;
    r.estabelTo = 9;
    r.codigoFrom = 1;
    r.codigoTo = 9999;
    r.workingYear = QStringLiteral("2024");
    r.workingDate = r.date;
    const zz::payroll::AutoReport report = zz::payroll::runAutomaticMovements(db, r);
    ASSERT_FALSE(report.stopped) << report.messages.join(u'\n').toStdString();
    EXPECT_EQ(report.clockEmployees, 1);
    // One justification of 60 gives one movement of 1.0 hours, which holds only if the window's
    // dates were stored where the run looks for them.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT HORAS FROM RECMOVIM WHERE ESTABEL = 1 AND CODIGO = 1 AND TRSNRO = 502"))
                  .toDouble(),
              1.0);
}

// A margin is never written empty: the year's new row and an older row stored without
// margins get 0 (what the cheques print at), shown as such; a margin the cheques window saved
// meanwhile is kept.
TEST(GeneralParameters, AnEmptyMarginIsWrittenAsZero)
{
    TablesSession s;
    zz::Database &db = s.payroll();
    // Queries afresh on each call, so it gives what is stored at that moment. The check on next()
    // is an EXPECT because the lambda returns a value, which a fatal ASSERT does not allow.
    const auto margins = [&db] {
        QSqlQuery q = db.query(QStringLiteral("SELECT LEFTMARG, TOPMARG FROM PARGER WHERE ANO = '2024'"));
        EXPECT_TRUE(q.next());
        return QVariantList{q.value(0), q.value(1)};
    };
    {
        OpenParameters o;
        EXPECT_EQ(o.form.edit(QStringLiteral("LEFTMARG"))->text(), QStringLiteral("0"));
        o.form.close();
        ASSERT_FALSE(o.form.isVisible()) << s.messages.shown.join(u'|').toStdString();
    }
    for (const QVariant &m : margins()) {
        // Checked apart from the value, since a null also converts to 0.0.
        EXPECT_FALSE(m.isNull());
        EXPECT_EQ(m.toDouble(), 0.0);
    }

    db.exec(QStringLiteral("UPDATE PARGER SET LEFTMARG = NULL, TOPMARG = NULL WHERE ANO = '2024'"));
    {
        OpenParameters o;
        GeneralParametersWindow &f = o.form;
        EXPECT_EQ(f.edit(QStringLiteral("TOPMARG"))->text(), QStringLiteral("0"));
        // Saved while the window shows 0 for this margin. The close may fill LEFTMARG, still null
        // in the table, but must not lay its own 0 over this 7.
        db.exec(QStringLiteral("UPDATE PARGER SET TOPMARG = 7 WHERE ANO = '2024'"));
        type(f.edit(QStringLiteral("LOCEMICHQ")), QStringLiteral("Porto"));
        f.close();
        ASSERT_FALSE(f.isVisible()) << s.messages.shown.join(u'|').toStdString();
    }
    const QVariantList after = margins();
    EXPECT_FALSE(after.at(0).isNull());
    EXPECT_EQ(after.at(0).toDouble(), 0.0);
    EXPECT_EQ(after.at(1).toDouble(), 7.0);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT LOCEMICHQ FROM PARGER WHERE ANO = '2024'")).toString(),
              QStringLiteral("Porto"));
}

TEST(GeneralParameters, ATextThatIsNoDateOrNumberIsRefusedAndNothingIsStored)
{
    TablesSession s;
    zz::Database &db = s.payroll();
    // The seeded values are the ones the cases type back, so that after the loop a mended field
    // should equal its stored value.
    db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, MODRECIBO, CONTAB, P2_DATAPROC, SALARIO_MINIMO, "
                           "LEFTMARG, TOPMARG) VALUES ('2024', 1, 3, '1', 'N', '2024-06-15 00:00:00', 820, 16, 3)"));
    OpenParameters o;
    GeneralParametersWindow &f = o.form;
    QLineEdit *mod = f.edit(QStringLiteral("MODRECIBO"));
    struct Case
    {
        const char *field;
        const char *text;
        QString message;
        const char *mended; // what the clerk types back
    };
    // Each entry is refused for its own reason: a day that does not exist, a date without its
    // year, a letter in a number, a value past the limit (40000 against 32767), a blank, or a
    // fraction.
    const Case cases[] = {
        {"P2_DATAPROC", "31/02/2026", QStringLiteral("'31/02/2026' não é uma data válida"), "15/06/2024"},
        {"P2_DATAPROC", "15/6", QStringLiteral("'15/6' não é uma data válida"), "15/06/2024"},
        {"SALARIO_MINIMO", "8a0", QStringLiteral("'8a0' não é um número válido"), "820"},
        {"VENCBASE", "40000", QStringLiteral("'40000' não é um valor válido: o intervalo permitido é de 0 até 32767"),
         ""},
        // The cheque margins, by the cheques window's rule: whole millimetres, 0 to 999, never blank.
        {"LEFTMARG", "", QStringLiteral("Este campo não pode ficar vazio"), "16"},
        {"LEFTMARG", "-5", QStringLiteral("'-5' não é um valor válido: o intervalo permitido é de 0 até 999"), "16"},
        {"TOPMARG", "1000", QStringLiteral("'1000' não é um valor válido: o intervalo permitido é de 0 até 999"), "3"},
        {"TOPMARG", "12.5", QStringLiteral("'12.5' não é um número inteiro válido"), "3"},
        {"TOPMARG", "", QStringLiteral("Este campo não pode ficar vazio"), "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        s.messages.shown.clear();
        QLineEdit *e = f.edit(QString::fromLatin1(c.field));
        ASSERT_NE(e, nullptr);
        // Brings up the page that holds the field, as a field on a hidden page cannot have the
        // focus.
        for (int i = 0; i < f.controls().pages->count(); ++i)
            if (f.controls().pages->widget(i)->isAncestorOf(e))
                f.controls().pages->setCurrentIndex(i);
        type(e, QString::fromLatin1(c.text));
        QTest::keyClick(e, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(s.messages.shown, QStringList{c.message});
        EXPECT_TRUE(e->hasFocus());
        EXPECT_EQ(e->text(), QString::fromLatin1(c.text)); // still there to mend
        // The close refuses it too; the clerk stays to mend it.
        s.messages.shown.clear();
        // The lists build up over the session, so they are emptied before the close to compare
        // that one attempt alone.
        s.messages.confirmed.clear();
        s.messages.answers = {false};
        f.close();
        QApplication::processEvents();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(s.messages.shown, QStringList{c.message});
        EXPECT_EQ(s.messages.confirmed, QStringList{zz::kMsgSairSemGravar});
        // Mended before the next case starts; a bad value left here would be refused again when
        // the focus moves on.
        type(e, QString::fromLatin1(c.mended));
    }
    // The one lasting change to a margin: 16 becomes 12, while TOPMARG ends on its stored 3.
    type(f.edit(QStringLiteral("LEFTMARG")), QStringLiteral("12"));
    // The month spin never steps to a blank month.
    f.controls().pages->setCurrentIndex(2);
    QSpinBox *month = f.spin(QStringLiteral("ULTMES"));
    month->setValue(1);
    month->stepBy(-1);
    EXPECT_EQ(month->value(), 1);
    month->setValue(12);
    month->stepBy(1);
    EXPECT_EQ(month->value(), 12);
    // Back to the stored month after the trials at both ends, 1 and 12.
    month->setValue(3);
    f.controls().pages->setCurrentIndex(0);
    mod->setFocus();
    type(mod, QStringLiteral("1"));
    f.close();
    ASSERT_FALSE(f.isVisible()) << s.messages.shown.join(u'|').toStdString();
    QSqlQuery q = db.query(QStringLiteral(
        "SELECT P2_DATAPROC, SALARIO_MINIMO, VENCBASE, ULTMES, LEFTMARG, TOPMARG FROM PARGER WHERE ANO = '2024'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(zz::Format::toDateTime(q.value(0)).date(), QDate(2024, 6, 15));
    EXPECT_EQ(q.value(1).toDouble(), 820.0);
    // VENCBASE was mended to a blank, and a blank code is stored as null, not 0.
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_EQ(q.value(3).toInt(), 3);
    EXPECT_EQ(q.value(4).toDouble(), 12.0);
    EXPECT_EQ(q.value(5).toDouble(), 3.0);
}

// A table that refuses its write: the clerk is told, may stay (the rows stay on show, and a
// later close writes what is pending) or leave without it; "&Ignorar" names what was left out.
TEST(GeneralParameters, AFailedWriteLeavesTheWindowClosable)
{
    struct Case
    {
        const char *table;
        std::optional<zz::UpdateAction> answer; // the update-error dialog's; none for EMPRESAQP
        bool escape;                            // the second close is Escape, not the close box
    };
    // One pass for each table that may refuse. The first two stay, then close again once writes
    // are accepted; the PARGER pass leaves without its change.
    for (const Case &c : {Case{"EMPRESAQP", std::nullopt, false}, Case{"PARGEROBS", zz::UpdateAction::Abort, true},
                          Case{"PARGER", zz::UpdateAction::Skip, false}}) {
        SCOPED_TRACE(c.table);
        TablesSession s;
        zz::Database &db = s.payroll();
        // All three rows exist beforehand, so the close has to update them, and they are in place
        // before the refusing triggers are made.
        db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, MODRECIBO, CONTAB) VALUES ('2024', 1, '2', 'N')"));
        db.exec(QStringLiteral("INSERT INTO PARGEROBS (ANO) VALUES ('2024')"));
        db.exec(QStringLiteral("INSERT INTO EMPRESAQP (REGISTO) VALUES (1)"));
        RefusedTable refused(db, QString::fromLatin1(c.table));
        // Filled by emplace(), which builds the object in place: assigning from a temporary would
        // run its destructor and bring the real dialog back at once. Declared before the window,
        // it also outlasts it.
        std::optional<UpdateErrorAnswer> answer;
        if (c.answer)
            answer.emplace(*c.answer);
        OpenParameters o;
        GeneralParametersWindow &f = o.form;
        // One change for each table: LOCEMICHQ in PARGER, LOGODES1 in PARGEROBS and NOME in
        // EMPRESAQP.
        type(f.edit(QStringLiteral("LOCEMICHQ")), QStringLiteral("Porto"));
        type(f.edit(QStringLiteral("LOGODES1")), QStringLiteral("Empresa Demo"));
        type(f.edit(QStringLiteral("NOME")), QStringLiteral("Demo, Lda"));
        const auto stored = [&db](const char *sql) { return db.scalar(QString::fromLatin1(sql)).toString(); };

        // Staying: what could be written is, the rest stays pending and on show.
        s.messages.answers = {false};
        f.close();
        QApplication::processEvents();
        ASSERT_TRUE(f.isVisible());
        EXPECT_EQ(s.messages.confirmed, QStringList{zz::kMsgSairSemGravar});
        if (c.answer == zz::UpdateAction::Skip)
            EXPECT_EQ(s.messages.shown, QStringList{rowNotWritten(QStringLiteral("PARGER"), QStringLiteral("2024"))});
        else if (!c.answer)
            EXPECT_EQ(s.messages.shown.size(), 1); // the database's refusal
        else
            EXPECT_TRUE(s.messages.shown.isEmpty()); // the update-error dialog said it
        // The value must be missing exactly when this is the refusing table, so the three checks
        // together show that the other two tables were written all the same. std::string makes the
        // comparison one of text, not of pointers.
        EXPECT_EQ(stored("SELECT NOME FROM EMPRESAQP WHERE REGISTO = 1").isEmpty(),
                  c.table == std::string("EMPRESAQP"));
        EXPECT_EQ(stored("SELECT LOGODES1 FROM PARGEROBS WHERE ANO = '2024'").isEmpty(),
                  c.table == std::string("PARGEROBS"));
        EXPECT_EQ(stored("SELECT LOCEMICHQ FROM PARGER WHERE ANO = '2024'").isEmpty(),
                  c.table == std::string("PARGER"));
        EXPECT_EQ(f.edit(QStringLiteral("MODRECIBO"))->text(), QStringLiteral("2"));
        EXPECT_EQ(f.edit(QStringLiteral("LOCEMICHQ"))->text(), QStringLiteral("Porto"));
        EXPECT_EQ(f.edit(QStringLiteral("NOME"))->text(), QStringLiteral("Demo, Lda"));

        if (c.answer == zz::UpdateAction::Skip) {
            // Leaving without it: the window goes, the row as it was.
            s.messages.shown.clear();
            s.messages.confirmed.clear();
            s.messages.answers = {true};
            f.close();
            EXPECT_FALSE(f.isVisible());
            EXPECT_EQ(s.messages.confirmed, QStringList{zz::kMsgSairSemGravar});
            // Still empty, as seeded: neither the skipped write nor the second close stored Porto.
            EXPECT_TRUE(stored("SELECT LOCEMICHQ FROM PARGER WHERE ANO = '2024'").isEmpty());
            EXPECT_FALSE(zz::DTTABELAS().PARGER.isOpen());
            continue;
        }
        // The database takes writes again: the next close writes what was pending and goes.
        refused.drop();
        s.messages.shown.clear();
        s.messages.confirmed.clear();
        if (c.escape)
            QTest::keyClick(&f, Qt::Key_Escape);
        else
            f.close();
        QApplication::processEvents();
        EXPECT_FALSE(f.isVisible()) << s.messages.shown.join(u'|').toStdString();
        EXPECT_TRUE(s.messages.shown.isEmpty()) << s.messages.shown.join(u'|').toStdString();
        // With nothing left unwritten there is no question to ask, so Escape and the close box
        // both go straight through.
        EXPECT_TRUE(s.messages.confirmed.isEmpty());
        EXPECT_EQ(stored("SELECT NOME FROM EMPRESAQP WHERE REGISTO = 1"), QStringLiteral("Demo, Lda"));
        EXPECT_EQ(stored("SELECT LOGODES1 FROM PARGEROBS WHERE ANO = '2024'"), QStringLiteral("Empresa Demo"));
        EXPECT_EQ(stored("SELECT LOCEMICHQ FROM PARGER WHERE ANO = '2024'"), QStringLiteral("Porto"));
        // MODRECIBO was not edited, and keeps its seeded 2 through the failed write and the later
        // one.
        EXPECT_EQ(stored("SELECT MODRECIBO FROM PARGER WHERE ANO = '2024'"), QStringLiteral("2"));
    }
}
