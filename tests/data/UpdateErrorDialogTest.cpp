/*
 * Drives the dialog that shows a row the database refused, and checks how its answer steers
 * Dataset::applyUpdates. The fixture ties an ITENS dataset to the dialog; a test posts a change
 * that will be refused and then applies it. A callback given to setUpdateErrorAnswer plays the
 * user: it shows the dialog, clicks or closes it, and returns the answer. That callback and the
 * installed prompt are shared by the whole program run, so each test has to leave them as it found
 * them.
 */
#include "data/ui/UpdateErrorDialog.h"
#include "tests/data/ItensTable.h"
#include "tests/support/TestEnv.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using zz::Dataset;
using zz::UpdateAction;
using zz::UpdateErrorDialog;

namespace {

// A copy of the dialog's texts for one refusal. It is needed because the single dialog is filled
// again for the next one.
struct Shown
{
    QString kind;
    QString error;
    QStringList newValues;
    QStringList oldValues;
};

// Column 0 holds the new values and column 1 the old ones. An empty cell needs an item too, since
// item() returns null for a cell that was never set.
Shown read(UpdateErrorDialog &f)
{
    Shown s;
    s.kind = f.controls().kind->text();
    s.error = f.controls().errorText->text();
    for (int r = 0; r < f.controls().values->rowCount(); ++r) {
        s.newValues << f.controls().values->item(r, 0)->text();
        s.oldValues << f.controls().values->item(r, 1)->text();
    }
    return s;
}

class UpdateErrorDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = inst.company();
        zz::test::createItens(*db);
        db->exec(QStringLiteral("CREATE TABLE ESTADOS (SIGLA varchar(1) NOT NULL PRIMARY KEY, DESCRICAO varchar(20))"));
        db->exec(QStringLiteral("INSERT INTO ESTADOS VALUES ('S', 'Activo')"));
        // The look-up source is opened before ds, whose ESTADODES field finds DESCRICAO in it by
        // matching ESTADO with SIGLA.
        estados.setDatabase(db.get());
        estados.setSql(QStringLiteral("SELECT * FROM ESTADOS"));
        estados.open();
        // A calculated field between... after the data fields, and a look-up: neither is listed.
        ds.setDatabase(db.get());
        ds.setSql(QStringLiteral("SELECT CODIGO, NOME, VALOR, DATA, ESTADO FROM ITENS ORDER BY CODIGO"));
        ds.setTable(QStringLiteral("ITENS"), {QStringLiteral("CODIGO")});
        ds.addCalculatedField(QStringLiteral("DOBRO"), zz::FieldType::Float,
                              [](const zz::RowRef &r) { return r.value(QStringLiteral("VALOR")).toDouble() * 2; });
        ds.addLookupField(QStringLiteral("ESTADODES"), QStringLiteral("ESTADO"), estados, QStringLiteral("SIGLA"),
                          QStringLiteral("DESCRICAO"));
        zz::useUpdateErrorDialog(ds);
        ds.open();
    }
    void TearDown() override
    {
        // The answer callback captures locals of the finished test by reference, so it must not
        // outlive it. The second call puts the dialog back as the prompt after a test that
        // replaced it.
        zz::setUpdateErrorAnswer({});
        zz::installUpdateErrorDialog();
    }

    // Members are destroyed in reverse order: ds goes before the estados it looks up in, and both
    // go before the connection and the installation they use.
    zz::test::Installation inst;
    std::unique_ptr<zz::Database> db;
    Dataset estados{QStringLiteral("ESTADOS")};
    Dataset ds{QStringLiteral("ITENS")};
};

TEST_F(UpdateErrorDialogTest, ShowsTheRefusedInsertWithDataFieldsOnlyAndEmptyOldValues)
{
    ds.append();
    ds.setValue(QStringLiteral("CODIGO"), 2); // the key exists: refused
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Repetido"));
    ds.setValue(QStringLiteral("VALOR"), 2.5);
    ds.setValue(QStringLiteral("DATA"), QDateTime(QDate(2024, 5, 6), QTime(14, 30)));
    // post only keeps the change in the dataset; the clash with key 2 comes up in applyUpdates.
    ds.post();

    int calls = 0;
    Shown shown;
    bool visible = false;
    zz::setUpdateErrorAnswer([&](UpdateErrorDialog &f) {
        ++calls;
        f.show();
        visible = f.isVisible();
        shown = read(f);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Erro de actualização no Servidor"));
        EXPECT_EQ(f.controls().values->horizontalHeaderItem(0)->text(), QStringLiteral("New Value"));
        EXPECT_EQ(f.controls().values->horizontalHeaderItem(1)->text(), QStringLiteral("Old Value"));
        EXPECT_EQ(f.controls().values->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Indices 0 to 4 are the five columns of the SELECT. DOBRO and ESTADODES were added after
        // them and are left out.
        EXPECT_EQ(f.fieldsShown(), (QList<int>{0, 1, 2, 3, 4}));
        // The click both records the answer and hides the window, so no event loop has to run.
        QTest::mouseClick(f.controls().ignore, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        return f.answer();
    });
    const zz::ApplyResult r = ds.applyUpdates();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(visible);
    EXPECT_EQ(shown.kind, QStringLiteral("Inserted"));
    // The record named by its key, in words.
    EXPECT_EQ(shown.error, QStringLiteral("Já existe um registo com esta chave: código 2"));
    // VALOR appears with a decimal comma and DATA with its time. ESTADO was never set, so its cell
    // is empty.
    EXPECT_EQ(shown.newValues, (QStringList{"2", "Repetido", "2,5", "06/05/2024 14:30:00", ""}));
    EXPECT_EQ(shown.oldValues, (QStringList{"", "", "", "", ""}));
    // Skipping counts the row but does not drop it: the insert is still pending afterwards.
    EXPECT_EQ(r.skipped, 1);
    EXPECT_TRUE(ds.updatesPending());
}

TEST_F(UpdateErrorDialogTest, RetryShowsTheSameRowAgainAndClosingTheWindowAborts)
{
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 3));
    ds.edit();
    ds.setValue(QStringLiteral("VALOR"), -1.0);
    ds.setValue(QStringLiteral("ESTADO"), QVariant());
    ds.post();
    QList<Shown> shown;
    QList<UpdateErrorDialog *> forms;
    // The first call answers Retry, so the same row is sent again and refused again. The second
    // closes the window, which counts as Abort and leaves applyUpdates as UpdateAborted.
    zz::setUpdateErrorAnswer([&](UpdateErrorDialog &f) {
        forms << &f;
        f.show();
        shown << read(f);
        if (shown.size() == 1)
            QTest::mouseClick(f.controls().retry, Qt::LeftButton);
        else
            f.close();
        return f.answer();
    });
    EXPECT_THROW(ds.applyUpdates(), zz::UpdateAborted);
    ASSERT_EQ(shown.size(), 2);
    for (const Shown &s : shown) {
        EXPECT_EQ(s.kind, QStringLiteral("Modified"));
        // Fields the edit left alone are listed too, with the same text on both sides; only VALOR
        // and ESTADO differ.
        EXPECT_EQ(s.newValues, (QStringList{"3", "Item 3", "-1", "03/03/2024", ""}));
        EXPECT_EQ(s.oldValues, (QStringList{"3", "Item 3", "31,5", "03/03/2024", "S"}));
    }
    // One dialog for the program run.
    EXPECT_EQ(forms.at(0), forms.at(1));
    EXPECT_EQ(forms.at(0), &UpdateErrorDialog::instance());
    // After the abort the table still holds 31.5, and the edit stays pending in the dataset.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT VALOR FROM ITENS WHERE CODIGO = 3")).toDouble(), 31.5);
    EXPECT_TRUE(ds.updatesPending());
}

TEST_F(UpdateErrorDialogTest, ButtonsAnswerRetrySkipAbort)
{
    UpdateErrorDialog &f = UpdateErrorDialog::instance();
    EXPECT_EQ(f.controls().retry->text(), QStringLiteral("&Repetir"));
    EXPECT_EQ(f.controls().ignore->text(), QStringLiteral("&Ignorar"));
    EXPECT_EQ(f.controls().abort->text(), QStringLiteral("&Abortar"));
    const std::pair<QPushButton *, UpdateAction> cases[] = {{f.controls().retry, UpdateAction::Retry},
                                                            {f.controls().ignore, UpdateAction::Skip},
                                                            {f.controls().abort, UpdateAction::Abort}};
    for (const auto &[button, action] : cases) {
        // No update runs here: prepare fills the dialog directly, and is called again for each
        // button.
        f.prepare(ds, QStringLiteral("erro"), zz::UpdateKind::Delete);
        EXPECT_EQ(f.controls().kind->text(), QStringLiteral("Deleted"));
        f.show();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(f.answer(), action);
    }
    // Escape closes the window: abort.
    f.prepare(ds, QStringLiteral("erro"), zz::UpdateKind::Modify);
    f.show();
    // Retry is clicked first so that the Abort read after Escape can only come from the Escape,
    // not from an earlier or a starting answer.
    QTest::mouseClick(f.controls().retry, Qt::LeftButton);
    f.show();
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(f.answer(), UpdateAction::Abort);
    EXPECT_FALSE(f.isVisible());
}

// The data layer asks whatever prompt is installed when the row is refused, not when the
// dataset was declared; with none the error rises as from a dataset with no handler.
TEST_F(UpdateErrorDialogTest, ARefusedRowGoesToThePromptInstalledWhenItIsRefused)
{
    ds.append();
    ds.setValue(QStringLiteral("CODIGO"), 2); // the key exists: refused
    ds.post();

    // SetUp has already tied ds to the dialog, so taking the prompt away now shows that it is
    // looked up at the time of the refusal.
    zz::setUpdateErrorPrompt({});
    bool aborted = false;
    try {
        ds.applyUpdates();
        ADD_FAILURE() << "the refused row was not reported";
    } catch (const zz::UpdateAborted &) {
        // Only an abort sets the flag. A plain DbError is the expected way out, and its handler is
        // empty for that reason.
        aborted = true;
    } catch (const zz::DbError &) {
    }
    EXPECT_FALSE(aborted);
    EXPECT_TRUE(ds.updatesPending());

    int asked = 0;
    zz::setUpdateErrorPrompt([&](Dataset &, const zz::DbError &, zz::UpdateKind kind) {
        ++asked;
        EXPECT_EQ(kind, zz::UpdateKind::Insert);
        return UpdateAction::Skip;
    });
    // The failed run kept the insert, so the same row is refused again and this time reaches the
    // new prompt.
    EXPECT_EQ(ds.applyUpdates().skipped, 1);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT NOME FROM ITENS WHERE CODIGO = 2")).toString(),
              QStringLiteral("Item 2"));
}

} // namespace
