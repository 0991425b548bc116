/*
 * Exercises a cached dataset against a real database: rows are read by a query, changed in memory
 * and written back by an apply, and the table is then read through a separate query to see what
 * reached it. The fixture gives each test a new connection, a five-row table and one dataset that
 * is set up but still closed. A typical test opens it, changes rows with edit, insert or append
 * followed by post, and applies. The failure tests depend on the database refusing negative
 * amounts, with no handler or with one answering retry, skip or abort. The last test stands apart
 * from the fixture and covers the conversion of date texts.
 */
#include "data/Dataset.h"
#include "tests/data/ItensTable.h"
#include "tests/support/TestEnv.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <malloc.h>

using zz::Dataset;
using zz::UpdateAction;
using zz::UpdateKind;
using zz::UpdateStatus;
using zz::test::Installation;

namespace {

class DatasetTest : public ::testing::Test
{
protected:
    // The dataset is configured but not opened, because tests still replace its SQL, clear its
    // table, or add calculated and lookup fields before they open it. The key list given with the
    // table is what the built UPDATE and DELETE statements use in their WHERE.
    void SetUp() override
    {
        db = inst.company();
        zz::test::createItens(*db);
        ds.setDatabase(db.get());
        // The ORDER BY is what makes row indexes predictable: index 0 holds CODIGO 1 and index 4
        // holds CODIGO 5. Tests that read by row index or expect a certain neighbour after a move
        // depend on it.
        ds.setSql(QStringLiteral("SELECT CODIGO, NOME, VALOR, DATA, ESTADO FROM ITENS ORDER BY CODIGO"));
        ds.setTable(QStringLiteral("ITENS"), {QStringLiteral("CODIGO")});
    }

    // CODIGO -> NOME|VALOR of the table as it stands.
    QMap<int, QString> table()
    {
        // QMap keeps its keys sorted, so tests can compare keys() with an ascending list whatever
        // order the rows were written in. Amounts are compared in QVariant's text form, where 21.0
        // becomes "21" and 10.5 stays "10.5".
        QMap<int, QString> out;
        // Runs on the dataset's own connection, so it would also see rows written in a transaction
        // that is still open. A check that finds the old values here therefore shows that the
        // writes were undone or not made.
        QSqlQuery q = db->query(QStringLiteral("SELECT CODIGO, NOME, VALOR FROM ITENS ORDER BY CODIGO"));
        while (q.next())
            out.insert(q.value(0).toInt(), q.value(1).toString() + QLatin1Char('|') + q.value(2).toString());
        return out;
    }

    // Gives row `codigo` a negative value: the database refuses it.
    void spoil(int codigo)
    {
        // ASSERT_TRUE is allowed here because the function returns void; on failure it ends this
        // helper, not the test that called it.
        ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), codigo));
        ds.edit();
        ds.setValue(QStringLiteral("VALOR"), -1.0);
        // Posting only stores the row in the cache, so the negative amount is accepted here and
        // the refusal comes later, inside applyUpdates. The spoiled row stays current.
        ds.post();
    }

    // Members are destroyed in reverse order: the dataset first, then the connection it points to,
    // then the installation. The dataset gets only the raw pointer from db.get(), so db has to be
    // declared before it.
    Installation inst;
    std::unique_ptr<zz::Database> db;
    Dataset ds{QStringLiteral("ITENS")};
};

TEST_F(DatasetTest, ReadsFieldsRowsAndDatesAlike)
{
    ds.open();
    EXPECT_EQ(ds.fieldNames(), (QStringList{"CODIGO", "NOME", "VALOR", "DATA", "ESTADO"}));
    // Field names are found whatever their case: "data" reaches the column that fieldNames lists
    // as DATA.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("data")).type, zz::FieldType::DateTime);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("valor")).type, zz::FieldType::Float);
    EXPECT_EQ(ds.recordCount(), 5);
    QStringList names;
    // Running off the end sets eof but leaves the cursor on the last row. That is why recNo is 4
    // after the loop, and why one step back lands on CODIGO 4 and not on 5.
    for (ds.first(); !ds.eof(); ds.next())
        names << ds.value(QStringLiteral("nome")).toString();
    EXPECT_EQ(names.size(), 5);
    EXPECT_EQ(names.last(), QStringLiteral("Item 5"));
    EXPECT_EQ(ds.recNo(), 4);
    ds.prior();
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 4);
    ds.first();
    EXPECT_TRUE(ds.bof());
    // Stepping back from the first row keeps bof set and the same row current, so CODIGO is still
    // 1.
    ds.prior();
    EXPECT_TRUE(ds.bof());
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 1);

    const QVariant d = ds.value(QStringLiteral("DATA"));
    // The column gives a QDateTime even where only a day is stored; the time is then midnight.
    EXPECT_EQ(d.typeId(), QMetaType::QDateTime);
    EXPECT_EQ(d.toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    // text() gives the display form, unlike value(): day first, a midnight time left out, and a
    // decimal comma, so 10.5 reads "10,5".
    EXPECT_EQ(ds.text(0, ds.fieldIndex(QStringLiteral("DATA"))), QStringLiteral("01/03/2024"));
    EXPECT_EQ(ds.text(0, ds.fieldIndex(QStringLiteral("VALOR"))), QStringLiteral("10,5"));
}

TEST_F(DatasetTest, EmptyResultIsEofAndBof)
{
    ds.setSql(QStringLiteral("SELECT * FROM ITENS WHERE CODIGO > :N"));
    // Parameter names ignore case, as field names do: "n" fills :N. No CODIGO exceeds 100, so the
    // result is empty.
    ds.setParam(QStringLiteral("n"), 100);
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.bof());
    // With no current row, value() returns an invalid QVariant and does not throw. Moving to the
    // first row of an empty result is harmless too and leaves eof set.
    EXPECT_FALSE(ds.value(QStringLiteral("NOME")).isValid());
    ds.first();
    EXPECT_TRUE(ds.eof());
}

TEST_F(DatasetTest, NamedParametersBindEveryUseAndSkipQuotedText)
{
    // The SQL holds three colons that are not parameters: one in the literal 'a:b', one in the
    // line comment and one in ':X'. The line break matters, since it ends the comment before the
    // WHERE.
    ds.setSql(
        QStringLiteral("SELECT CODIGO, 'a:b' AS T FROM ITENS -- :nope\n"
                       "WHERE (CODIGO = :K OR CODIGO = :K + 1) AND NOME <> ':X' AND ESTADO = :Est ORDER BY CODIGO"));
    // Names come back in upper case, in order of first use and without repeats: :K occurs twice
    // but is listed once, and :Est becomes EST.
    EXPECT_EQ(ds.paramNames(), (QStringList{"K", "EST"}));
    ds.setParam(QStringLiteral("k"), 2);
    // A leading colon in the name is accepted. With K = 2 the first condition picks CODIGO 2 and
    // 3, and ESTADO = 'S' leaves only 3, which shows that both uses of :K were filled.
    ds.setParam(QStringLiteral(":EST"), QStringLiteral("S"));
    ds.open();
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 3);
    EXPECT_EQ(ds.value(QStringLiteral("T")).toString(), QStringLiteral("a:b"));
    // A value from outside is bound, never spliced.
    ds.close();
    // Pasted into the SQL, this text would add OR '1'='1' and match every row. Bound, it is
    // compared whole with ESTADO and matches none.
    ds.setParam(QStringLiteral("EST"), QStringLiteral("S' OR '1'='1"));
    ds.open();
    EXPECT_EQ(ds.recordCount(), 0);
}

TEST_F(DatasetTest, LocateByOneOrSeveralFields)
{
    ds.open();
    struct Case
    {
        QString fields;
        QVariantList values;
        zz::LocateOptions options;
        int expected; // CODIGO, 0 = not found
    };
    // Several field names are joined by semicolons, and the values match them by position. The
    // partial, case-insensitive "item" fits all five names, so its expected 1 also shows that the
    // first match in row order wins.
    const Case cases[] = {
        {QStringLiteral("CODIGO"), {4}, {}, 4},
        {QStringLiteral("codigo"), {QStringLiteral("4")}, {}, 4}, // text and number meet
        {QStringLiteral("NOME;ESTADO"), {QStringLiteral("Item 3"), QStringLiteral("S")}, {}, 3},
        {QStringLiteral("NOME;ESTADO"), {QStringLiteral("Item 3"), QStringLiteral("N")}, {}, 0},
        {QStringLiteral("NOME"), {QStringLiteral("ITEM 5")}, {}, 0},
        {QStringLiteral("NOME"), {QStringLiteral("ITEM 5")}, zz::LocateOption::CaseInsensitive, 5},
        {QStringLiteral("NOME"),
         {QStringLiteral("item")},
         zz::LocateOption::CaseInsensitive | zz::LocateOption::PartialKey,
         1},
        {QStringLiteral("DATA"), {QDate(2024, 3, 2)}, {}, 2},
        {QStringLiteral("VALOR"), {31.5}, {}, 3},
    };
    for (const Case &c : cases) {
        // Starting each case from the last row proves two things: a search covers rows before the
        // current one, and a failed search leaves the cursor where it was, on CODIGO 5.
        ds.last();
        const bool found = ds.locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.expected != 0) << c.fields.toStdString();
        if (found) {
            EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), c.expected) << c.fields.toStdString();
        } else {
            EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 5) << "a failed locate moved";
        }
    }
    // An unknown field name is an error, not a plain "not found".
    EXPECT_THROW(ds.locate(QStringLiteral("NADA"), 1), zz::Error);
}

// Rows found by locate only (never shown, never made whole) are changed, deleted and written
// with the values they were read with.
TEST_F(DatasetTest, RowsOnlyLocatedAreWrittenWithTheirReadValues)
{
    ds.open();
    const int valor = ds.fieldIndex(QStringLiteral("VALOR"));
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 4));
    // The deletion is only noted in the cache, but the row is hidden at once, so the later indexes
    // move up by one.
    ds.remove();
    ASSERT_TRUE(ds.locate(QStringLiteral("NOME"), QStringLiteral("Item 2")));
    ds.edit();
    EXPECT_EQ(ds.value(QStringLiteral("DATA")).toDateTime(), QDateTime(QDate(2024, 3, 2), QTime(0, 0)));
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Dois"));
    ds.post();
    EXPECT_EQ(ds.oldValue(QStringLiteral("NOME")).toString(), QStringLiteral("Item 2"));
    // Index 2 is CODIGO 3: with 4 removed the visible rows are 1, 2, 3 and 5. This row was neither
    // located nor edited, and its old value is simply the one read, 31.5.
    EXPECT_EQ(ds.oldValue(2, valor).toDouble(), 31.5);
    EXPECT_EQ(ds.value(2, ds.fieldIndex(QStringLiteral("DATA"))).typeId(), QMetaType::QDateTime);
    // One deletion and one modification make two rows written. The expected table also shows that
    // columns not edited, such as VALOR of row 2, keep their values.
    EXPECT_EQ(ds.applyUpdates().written, 2);
    EXPECT_EQ(table(), (QMap<int, QString>{{1, QStringLiteral("Item 1|10.5")},
                                           {2, QStringLiteral("Dois|21")},
                                           {3, QStringLiteral("Item 3|31.5")},
                                           {5, QStringLiteral("Item 5|52.5")}}));
    ds.open();
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_TRUE(ds.locate(QStringLiteral("NOME;CODIGO"), {QStringLiteral("Dois"), 2}));
}

// Statements built from table and key, and statements of the caller's own.
class ApplyStatements : public DatasetTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(ApplyStatements, ModifyInsertDeleteAreKeyedByTheOldValues)
{
    // Clearing the table leaves the dataset nothing to build statements from, so this variant
    // relies on the three given here. In them :NAME is bound to the current value and :OLD_NAME to
    // the value as read.
    if (GetParam()) {
        ds.setTable(QString());
        ds.setUpdateSql(UpdateKind::Modify,
                        QStringLiteral("UPDATE ITENS SET CODIGO = :CODIGO, NOME = :NOME, VALOR = :VALOR, "
                                       "DATA = :DATA, ESTADO = :ESTADO WHERE CODIGO = :OLD_CODIGO"));
        ds.setUpdateSql(UpdateKind::Insert, QStringLiteral("INSERT INTO ITENS (CODIGO, NOME, VALOR, DATA, ESTADO) "
                                                           "VALUES (:CODIGO, :NOME, :VALOR, :DATA, :ESTADO)"));
        ds.setUpdateSql(UpdateKind::Delete, QStringLiteral("DELETE FROM ITENS WHERE CODIGO = :OLD_CODIGO"));
    }
    ds.open();
    // The key of row 2 changes in the cache: the update still finds row 2.
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 2));
    ds.edit();
    // The update has to run as SET CODIGO = 20 WHERE CODIGO = 2. Keyed by the current value it
    // would look for row 20, which the table does not have yet.
    ds.setValue(QStringLiteral("CODIGO"), 20);
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Vinte"));
    ds.post();
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Modified);
    EXPECT_EQ(ds.oldValue(QStringLiteral("CODIGO")).toInt(), 2);
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 20);
    // Row 3 goes; its key is used again by a new row.
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 3));
    ds.remove();
    EXPECT_EQ(ds.recordCount(), 4);
    ds.append();
    // Reusing key 3 makes the order of writing matter: DELETE ... WHERE CODIGO = 3 has to run
    // before the insert, or it would take the new row away as well.
    ds.setValue(QStringLiteral("CODIGO"), 3);
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Novo três"));
    ds.setValue(QStringLiteral("VALOR"), 1.25);
    ds.setValue(QStringLiteral("DATA"), QDate(2024, 12, 31));
    ds.post();
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Inserted);
    // An inserted row was not read from the database, so its old values are null.
    EXPECT_TRUE(ds.oldValue(QStringLiteral("NOME")).isNull());
    EXPECT_EQ(table().size(), 5) << "nothing is written before the apply";

    const zz::ApplyResult r = ds.applyUpdates();
    // The three are one update (2 to 20), one delete (3) and one insert (the new 3).
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(r.skipped, 0);
    const QMap<int, QString> t = table();
    EXPECT_EQ(t.keys(), (QList<int>{1, 3, 4, 5, 20}));
    EXPECT_EQ(t.value(20), QStringLiteral("Vinte|21"));
    EXPECT_EQ(t.value(3), QStringLiteral("Novo três|1.25"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT DATA FROM ITENS WHERE CODIGO = 3")).isNull(), false);
    // The raw scalar passes through dateFromDb so that the comparison is made on a QDateTime and
    // not on the form in which the database hands the date over.
    EXPECT_EQ(
        zz::SqlDialect::dateFromDb(db->scalar(QStringLiteral("SELECT DATA FROM ITENS WHERE CODIGO = 3"))).toDateTime(),
        QDateTime(QDate(2024, 12, 31), QTime(0, 0)));

    // The cache is committed: old values are the new ones, nothing pending.
    EXPECT_FALSE(ds.updatesPending());
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 20));
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Unmodified);
    EXPECT_EQ(ds.oldValue(QStringLiteral("CODIGO")).toInt(), 20);
    // A second change of the same row is keyed by its new key.
    ds.edit();
    // This update must look for CODIGO = 20. Had the apply left the old value at 2, it would match
    // no row, and the dataset reports that as an error.
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Vinte e um"));
    ds.post();
    EXPECT_EQ(ds.applyUpdates().written, 1);
    EXPECT_EQ(table().value(20), QStringLiteral("Vinte e um|21"));
}

// Runs each ApplyStatements test twice, with false for built statements and true for the caller's
// own; the lambda gives the two runs readable names.
INSTANTIATE_TEST_SUITE_P(Dataset, ApplyStatements, ::testing::Values(false, true), [](const auto &info) {
    return info.param ? std::string("CallersStatements") : std::string("Built");
});

TEST_F(DatasetTest, BuiltStatementsNameOnlyTheTablesColumns)
{
    ds.setSql(QStringLiteral("SELECT I.*, 'x' AS EXTRA FROM ITENS I ORDER BY I.CODIGO"));
    ds.open();
    // EXTRA is in the result but is no column of ITENS, so it is left out. The SET list names
    // every column of the table, changed or not, and so does not depend on which fields were
    // edited.
    EXPECT_EQ(ds.updateSql(UpdateKind::Modify),
              QStringLiteral("UPDATE ITENS SET CODIGO = :CODIGO, NOME = :NOME, VALOR = :VALOR, DATA = :DATA, "
                             "ESTADO = :ESTADO WHERE CODIGO = :OLD_CODIGO"));
    EXPECT_EQ(ds.updateSql(UpdateKind::Delete), QStringLiteral("DELETE FROM ITENS WHERE CODIGO = :OLD_CODIGO"));
    ds.edit();
    // A field outside the table can still be edited in the cache; the change is not written, and
    // it does not stop NOME of the same row from being saved.
    ds.setValue(QStringLiteral("EXTRA"), QStringLiteral("y"));
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Um"));
    ds.post();
    ds.applyUpdates();
    EXPECT_EQ(table().value(1), QStringLiteral("Um|10.5"));
}

TEST_F(DatasetTest, ErrorWithoutHandlerRisesWithNothingWritten)
{
    ds.open();
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Primeiro"));
    ds.post();
    // The refused row stands between two good changes, row 1 before it and the new row 9 after it,
    // so an apply that stopped halfway would leave row 1 changed in the table.
    spoil(3);
    ds.append();
    ds.setValue(QStringLiteral("CODIGO"), 9);
    ds.post();
    const auto before = table();
    // With no handler set, the database error reaches the caller. The whole apply is rolled back,
    // the transaction is closed and the cache keeps its changes, so the caller can mend the row
    // and apply again.
    EXPECT_THROW(ds.applyUpdates(), zz::DbError);
    EXPECT_EQ(table(), before);
    EXPECT_FALSE(db->inTransaction());
    ASSERT_TRUE(ds.updatesPending());
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 1));
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Modified);

    // Mended, the same cache goes through.
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 3));
    ds.edit();
    ds.setValue(QStringLiteral("VALOR"), 3.0);
    ds.post();
    // All three changes count again, rows 1, 3 and 9, because the failed attempt marked none of
    // them as written.
    EXPECT_EQ(ds.applyUpdates().written, 3);
    EXPECT_EQ(table().value(1), QStringLiteral("Primeiro|10.5"));
    EXPECT_TRUE(table().contains(9));
}

TEST_F(DatasetTest, RowChangedByAnotherUserIsRefused)
{
    ds.open();
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 2));
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Dois"));
    ds.post();
    // Removes the row behind the dataset's back. The UPDATE is still valid SQL but now matches no
    // row, and the dataset must treat that as a DbError; otherwise the user's change would vanish
    // unnoticed.
    db->exec(QStringLiteral("DELETE FROM ITENS WHERE CODIGO = 2"));
    EXPECT_THROW(ds.applyUpdates(), zz::DbError);
    EXPECT_TRUE(ds.updatesPending());
}

TEST_F(DatasetTest, RetryRunsTheRowAgainAndSucceedsOnceMended)
{
    ds.open();
    spoil(2);
    spoil(4);
    QList<int> asked;
    QStringList kinds;
    // During the call the dataset stands on the refused row, so the handler can read its current
    // and old values and change it directly, without edit or post.
    ds.setUpdateErrorHandler([&](Dataset &d, const zz::DbError &e, UpdateKind k) {
        asked << d.value(QStringLiteral("CODIGO")).toInt();
        kinds << (k == UpdateKind::Modify ? QStringLiteral("Modify") : QStringLiteral("other"));
        EXPECT_FALSE(e.message().isEmpty());
        // The old value is still the one read, not the refused -1: 2 * 10.5 = 21 for row 2 and 4 *
        // 10.5 = 42 for row 4.
        EXPECT_EQ(d.oldValue(QStringLiteral("VALOR")).toDouble(), asked.last() * 10.5);
        d.setValue(QStringLiteral("VALOR"), 7.0); // the handler mends the row
        return UpdateAction::Retry;
    });
    const zz::ApplyResult r = ds.applyUpdates();
    // Each spoiled row is asked about once: after the mend the retry succeeds, and row 2 is not
    // asked about again when row 4 fails.
    EXPECT_EQ(asked, (QList<int>{2, 4}));
    EXPECT_EQ(kinds, (QStringList{"Modify", "Modify"}));
    EXPECT_EQ(r.written, 2);
    EXPECT_EQ(table().value(2), QStringLiteral("Item 2|7"));
    EXPECT_EQ(table().value(4), QStringLiteral("Item 4|7"));
    EXPECT_FALSE(ds.updatesPending());
}

TEST_F(DatasetTest, RetryOfAPersistingErrorAsksAgainForTheSameRow)
{
    ds.open();
    spoil(3);
    QList<int> asked;
    ds.setUpdateErrorHandler([&](Dataset &d, const zz::DbError &, UpdateKind) {
        asked << d.value(QStringLiteral("CODIGO")).toInt();
        // Answers Retry on the first two calls and Skip on the third. Nothing mends the row, so a
        // handler that kept answering Retry would be asked again each time.
        return asked.size() < 3 ? UpdateAction::Retry : UpdateAction::Skip;
    });
    const zz::ApplyResult r = ds.applyUpdates();
    EXPECT_EQ(asked, (QList<int>{3, 3, 3}));
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(r.skipped, 1);
}

// The clerk reads the question with nothing held: the rows written before the refused one are
// rolled back, and a colleague's write goes through meanwhile; the answer writes them again.
TEST_F(DatasetTest, TheQuestionIsAskedWithNoTransactionOpen)
{
    ds.open();
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Primeiro"));
    ds.post();
    spoil(3);
    // A second connection to the same data, standing for another user at work while the question
    // is open.
    const std::unique_ptr<zz::Database> colleague = inst.company();
    int asked = 0;
    ds.setUpdateErrorHandler([&](Dataset &, const zz::DbError &, UpdateKind) {
        ++asked;
        EXPECT_FALSE(db->inTransaction());
        // Row 1 comes before the refused row 3. Since table() reads on the dataset's own
        // connection, seeing the old name here means its write was undone, not merely uncommitted.
        EXPECT_EQ(table().value(1), QStringLiteral("Item 1|10.5"));
        // This write could block or fail if the apply still held its locks while waiting for the
        // answer.
        colleague->exec(QStringLiteral("UPDATE ITENS SET NOME = 'Do colega' WHERE CODIGO = 5"));
        return UpdateAction::Skip;
    });
    const zz::ApplyResult r = ds.applyUpdates();
    EXPECT_EQ(asked, 1);
    // Row 1 is counted once, although it is written again after the answer. The colleague's change
    // to row 5 survives because the dataset has no change of its own for that row.
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(table().value(1), QStringLiteral("Primeiro|10.5"));
    EXPECT_EQ(table().value(5), QStringLiteral("Do colega|52.5"));
}

TEST_F(DatasetTest, SkipLeavesTheRowPendingAndWritesTheOthers)
{
    ds.open();
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Primeiro"));
    ds.post();
    spoil(3);
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 5));
    ds.remove();
    ds.append();
    ds.setValue(QStringLiteral("CODIGO"), 6);
    // The second refused row is an insert, so the handler meets two kinds of change in one apply.
    ds.setValue(QStringLiteral("VALOR"), -5.0); // refused too
    ds.post();
    ds.append();
    ds.setValue(QStringLiteral("CODIGO"), 7);
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Sete"));
    ds.post();

    QList<UpdateKind> kinds;
    ds.setUpdateErrorHandler([&](Dataset &, const zz::DbError &, UpdateKind k) {
        kinds << k;
        return UpdateAction::Skip;
    });
    const zz::ApplyResult r = ds.applyUpdates();
    // Only the refused rows reach the handler, here the modified row 3 and then the new row 6. The
    // changes to 1, 5 and 7 go through without a question and make up the three written.
    EXPECT_EQ(kinds, (QList<UpdateKind>{UpdateKind::Modify, UpdateKind::Insert}));
    EXPECT_EQ(r.written, 3);
    EXPECT_EQ(r.skipped, 2);
    const auto t = table();
    EXPECT_EQ(t.keys(), (QList<int>{1, 2, 3, 4, 7}));
    EXPECT_EQ(t.value(1), QStringLiteral("Primeiro|10.5"));
    EXPECT_EQ(t.value(3), QStringLiteral("Item 3|31.5"));

    // The skipped rows stay in the cache as they were.
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 3));
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Modified);
    // A skipped row keeps its old value as read, so the next apply still has the right values to
    // key and compare by.
    EXPECT_EQ(ds.oldValue(QStringLiteral("VALOR")).toDouble(), 31.5);
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 6));
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Inserted);
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 1));
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Unmodified);
    // The applied deletion is gone from the cache for good, while the skipped rows wait beside
    // rows that are now Unmodified.
    EXPECT_FALSE(ds.locate(QStringLiteral("CODIGO"), 5));

    // Mended later, they go through on the next apply.
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 3));
    ds.edit();
    ds.setValue(QStringLiteral("VALOR"), 3.0);
    ds.post();
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 6));
    ds.edit();
    ds.setValue(QStringLiteral("VALOR"), 6.0);
    ds.post();
    // Just the two skipped rows are still pending; the three written earlier are not sent a second
    // time.
    EXPECT_EQ(ds.applyUpdates().written, 2);
    EXPECT_FALSE(ds.updatesPending());
    EXPECT_EQ(table().keys(), (QList<int>{1, 2, 3, 4, 6, 7}));
}

TEST_F(DatasetTest, AbortWritesNothingAndKeepsEveryChangePending)
{
    ds.open();
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Primeiro"));
    ds.post();
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 2));
    ds.remove();
    spoil(4);
    ds.append();
    ds.setValue(QStringLiteral("CODIGO"), 8);
    ds.post();
    const auto before = table();
    int asked = 0;
    ds.setUpdateErrorHandler([&](Dataset &, const zz::DbError &, UpdateKind) {
        ++asked;
        return UpdateAction::Abort;
    });
    // Abort ends the apply with its own exception type, not the DbError that rises when no handler
    // is set, so a caller can tell a decision to stop from a failure.
    EXPECT_THROW(ds.applyUpdates(), zz::UpdateAborted);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(table(), before);
    EXPECT_FALSE(db->inTransaction());
    // Every change still pending: the first row, the deletion, the refused row, the new one.
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 1));
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Modified);
    EXPECT_FALSE(ds.locate(QStringLiteral("CODIGO"), 2));
    // Deleted rows are hidden by default, so locate cannot find row 2 above. Showing deleted rows
    // alone proves that the deletion is still waiting in the cache.
    ds.setUpdateRecordsToShow(zz::RecordType::Deleted);
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 2);
    // Brings the ordinary rows back into view; the searches that follow need them visible.
    ds.setUpdateRecordsToShow(zz::RecordType::Modified | zz::RecordType::Inserted | zz::RecordType::Unmodified);
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 8));
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Inserted);

    // The connection is usable again: the same changes, mended, apply.
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 4));
    ds.edit();
    ds.setValue(QStringLiteral("VALOR"), 4.0);
    ds.post();
    // Four changes are written: rows 1 and 4 modified, row 2 deleted and row 8 inserted.
    EXPECT_EQ(ds.applyUpdates().written, 4);
    EXPECT_EQ(table().keys(), (QList<int>{1, 3, 4, 5, 8}));
}

TEST_F(DatasetTest, CancelAndRevertBringTheReadValuesBack)
{
    ds.open();
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("X"));
    ds.cancel();
    EXPECT_EQ(ds.value(QStringLiteral("NOME")).toString(), QStringLiteral("Item 1"));
    EXPECT_FALSE(ds.updatesPending());

    ds.insert(); // before row 1
    ds.setValue(QStringLiteral("CODIGO"), 0);
    ds.post();
    EXPECT_EQ(ds.recNo(), 0);
    ds.next();
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 1);
    ds.remove();
    spoil(5);
    // The count cannot show whether the changes are there: one row added and one removed still
    // make five. The list of codes after cancelUpdates is what proves that both were undone.
    EXPECT_EQ(ds.recordCount(), 5);
    ds.cancelUpdates();
    EXPECT_FALSE(ds.updatesPending());
    EXPECT_EQ(ds.recordCount(), 5);
    QList<int> codes;
    for (ds.first(); !ds.eof(); ds.next())
        codes << ds.value(QStringLiteral("CODIGO")).toInt();
    EXPECT_EQ(codes, (QList<int>{1, 2, 3, 4, 5}));
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 5));
    EXPECT_EQ(ds.value(QStringLiteral("VALOR")).toDouble(), 52.5);

    // Moving on posts a modified edit and drops an untouched insert.
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Cinco"));
    // Moving away posts the edit as if post had been called, which is why a change is pending
    // afterwards.
    ds.first();
    EXPECT_TRUE(ds.updatesPending());
    ds.append();
    // The appended row had no value set, so leaving it discards it and the count stays at five.
    ds.first();
    EXPECT_EQ(ds.recordCount(), 5);
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 5));
    // Undoes the current row only, unlike cancelUpdates. Row 5 held the one pending change, so
    // nothing is pending afterwards.
    ds.revertRecord();
    EXPECT_EQ(ds.value(QStringLiteral("NOME")).toString(), QStringLiteral("Item 5"));
    EXPECT_FALSE(ds.updatesPending());
}

TEST_F(DatasetTest, CalculatedAndLookupFieldsFollowTheRow)
{
    db->exec(QStringLiteral("CREATE TABLE ESTADOS (SIGLA varchar(1) NOT NULL PRIMARY KEY, DESCRICAO varchar(20))"));
    db->exec(QStringLiteral("INSERT INTO ESTADOS VALUES ('S', 'Activo'), ('N', 'Inactivo')"));
    Dataset estados(QStringLiteral("ESTADOS"));
    estados.setDatabase(db.get());
    estados.setSql(QStringLiteral("SELECT * FROM ESTADOS"));
    estados.open();

    // The function gets the row it is computed for and reads fields through it, so the result does
    // not depend on the cursor. Both extra fields are declared before the open and follow the five
    // query columns in the order they were added.
    ds.addCalculatedField(QStringLiteral("DOBRO"), zz::FieldType::Float,
                          [](const zz::RowRef &r) { return r.value(QStringLiteral("VALOR")).toDouble() * 2; });
    ds.addLookupField(QStringLiteral("ESTADODES"), QStringLiteral("ESTADO"), estados, QStringLiteral("SIGLA"),
                      QStringLiteral("DESCRICAO"));
    ds.open();
    EXPECT_EQ(ds.fieldNames().mid(5), (QStringList{"DOBRO", "ESTADODES"}));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("DOBRO")).kind, zz::FieldKind::Calculated);
    EXPECT_EQ(ds.value(QStringLiteral("DOBRO")).toDouble(), 21.0);
    EXPECT_EQ(ds.value(QStringLiteral("ESTADODES")).toString(), QStringLiteral("Activo"));
    ds.next();
    EXPECT_EQ(ds.value(QStringLiteral("ESTADODES")).toString(), QStringLiteral("Inactivo"));
    ds.edit();
    ds.setValue(QStringLiteral("VALOR"), 1.5);
    ds.setValue(QStringLiteral("ESTADO"), QStringLiteral("X"));
    // Computed fields follow unposted values: 1.5 * 2 = 3.0 while the row is still being edited.
    // State X has no row in ESTADOS, so the look-up gives null and not the former text.
    EXPECT_EQ(ds.value(QStringLiteral("DOBRO")).toDouble(), 3.0);
    EXPECT_TRUE(ds.value(QStringLiteral("ESTADODES")).isNull());
    EXPECT_THROW(ds.setValue(QStringLiteral("DOBRO"), 1), zz::Error);
    ds.cancel();
    // The look-up follows changes of the looked-up dataset.
    ASSERT_TRUE(estados.locate(QStringLiteral("SIGLA"), QStringLiteral("N")));
    estados.edit();
    estados.setValue(QStringLiteral("DESCRICAO"), QStringLiteral("Parado"));
    // Posted but not applied: the look-up reads the other dataset's cached rows, not its table, so
    // the new text shows at once.
    estados.post();
    EXPECT_EQ(ds.value(QStringLiteral("ESTADODES")).toString(), QStringLiteral("Parado"));
    // Locate works on them too.
    EXPECT_TRUE(ds.locate(QStringLiteral("ESTADODES;DOBRO"), {QStringLiteral("Activo"), 63.0}));
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 3);
}

TEST_F(DatasetTest, DetailReopensWithTheMastersRow)
{
    db->exec(QStringLiteral("CREATE TABLE LINHAS (CODIGO integer NOT NULL, LINHA integer NOT NULL, TEXTO varchar(10), "
                            "PRIMARY KEY (CODIGO, LINHA))"));
    db->exec(QStringLiteral("INSERT INTO LINHAS VALUES (1, 1, 'a'), (1, 2, 'b'), (2, 1, 'c'), (4, 1, 'd')"));
    Dataset det(QStringLiteral("LINHAS"));
    det.setDatabase(db.get());
    // :CODIGO is filled from the master field of the same name whenever the master's row changes.
    // SEMTEXTO matches no master field and so keeps the value set by hand.
    det.setSql(QStringLiteral("SELECT * FROM LINHAS WHERE CODIGO = :CODIGO AND TEXTO <> :SEMTEXTO ORDER BY LINHA"));
    det.setTable(QStringLiteral("LINHAS"), {QStringLiteral("CODIGO"), QStringLiteral("LINHA")});
    det.setParam(QStringLiteral("SEMTEXTO"), QStringLiteral("z")); // not a master field: kept
    det.setMaster(&ds);
    ds.open();
    EXPECT_FALSE(det.isOpen()) << "a closed detail stays closed";
    det.open();
    // Reads the detail by row index, so checking its content does not move its cursor.
    auto texts = [&] {
        QStringList t;
        for (int r = 0; r < det.recordCount(); ++r)
            t << det.value(r, det.fieldIndex(QStringLiteral("TEXTO"))).toString();
        return t.join(QLatin1Char(','));
    };
    EXPECT_EQ(texts(), QStringLiteral("a,b"));
    ds.next();
    EXPECT_EQ(texts(), QStringLiteral("c"));
    ds.next();
    // CODIGO 3 has no lines, so the detail is reopened empty and does not keep the lines of row 2.
    EXPECT_EQ(texts(), QString());
    EXPECT_TRUE(ds.locate(QStringLiteral("CODIGO"), 4));
    EXPECT_EQ(texts(), QStringLiteral("d"));
    ds.append(); // a new master row has no lines
    EXPECT_EQ(det.recordCount(), 0);
    ds.cancel(); // back on the last row, as appending moved there
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 5);
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 4));
    ds.insert(); // before row 4
    EXPECT_EQ(det.recordCount(), 0);
    ds.cancel(); // back on row 4
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 4);
    EXPECT_EQ(texts(), QStringLiteral("d"));

    // Changes the detail has not applied hold the master where it is.
    det.append();
    det.setValue(QStringLiteral("CODIGO"), 4);
    det.setValue(QStringLiteral("LINHA"), 2);
    det.setValue(QStringLiteral("TEXTO"), QStringLiteral("e"));
    // The new line is not posted yet. Reopening the detail for another master row would lose it,
    // so the move is refused.
    EXPECT_THROW(ds.first(), zz::Error);
    det.post();
    // Posting is not enough, since the line is still only in the detail's cache. The refused move
    // leaves the master on row 4, and only the apply below sets it free.
    EXPECT_THROW(ds.first(), zz::Error);
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 4);
    det.applyUpdates();
    ds.first();
    EXPECT_EQ(texts(), QStringLiteral("a,b"));
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 4));
    EXPECT_EQ(texts(), QStringLiteral("d,e"));
}

TEST_F(DatasetTest, DeletedRowsCanBeShown)
{
    ds.open();
    ASSERT_TRUE(ds.locate(QStringLiteral("CODIGO"), 2));
    ds.remove();
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 3) << "the next row becomes current";
    ds.setUpdateRecordsToShow(zz::RecordType::Unmodified | zz::RecordType::Deleted);
    QList<int> codes;
    for (ds.first(); !ds.eof(); ds.next())
        codes << ds.value(QStringLiteral("CODIGO")).toInt();
    EXPECT_EQ(codes, (QList<int>{1, 2, 3, 4, 5}));
    // With deleted rows shown, row 2 is back at its old place, index 1.
    EXPECT_EQ(ds.updateStatus(1), UpdateStatus::Deleted);
    // The inner parentheses make the two calls a single macro argument. A deleted row can be
    // looked at but not put into edit.
    EXPECT_THROW((ds.moveTo(1), ds.edit()), zz::Error);
    ds.applyUpdates();
    // Once written, the deleted row leaves the cache, so the count drops to four even though
    // deleted rows are still set to be shown.
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(table().keys(), (QList<int>{1, 3, 4, 5}));
}

TEST_F(DatasetTest, HundredThousandRowsOfTenColumnsStayUnderAHundredMegabytes)
{
    // The float and datetime types come from the dialect because databases name them differently;
    // %1 stands in two columns and is replaced in both.
    db->exec(QStringLiteral("CREATE TABLE GRANDE (ID integer NOT NULL PRIMARY KEY, C1 varchar(20), C2 varchar(30), "
                            "C3 integer, C4 %1, C5 %2, C6 varchar(10), C7 integer, C8 %1, C9 varchar(40))")
                 .arg(db->dialect().columnType(QStringLiteral("float")),
                      db->dialect().columnType(QStringLiteral("datetime"))));
    // Both branches make the same 100000 rows inside the database, which avoids sending them one
    // by one: SQLite counts with a recursive query, the other database with generate_series.
    const QString fill =
        db->dialect().isSQLite()
            ? QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                "INSERT INTO GRANDE SELECT i, 'Nome ' || i, 'Morada da rua numero ' || i, i % 97, i * 1.5, "
                "'2024-01-01 00:00:00', 'ABC', i % 13, i / 7.0, 'Observacoes do registo ' || i FROM n")
            : QStringLiteral(
                "INSERT INTO GRANDE SELECT i, 'Nome ' || i, 'Morada da rua numero ' || i, i % 97, i * 1.5, "
                "timestamp '2024-01-01', 'ABC', i % 13, i / 7.0, 'Observacoes do registo ' || i "
                "FROM generate_series(1, 100000) AS i");
    db->exec(fill);
    Dataset big(QStringLiteral("GRANDE"));
    big.setDatabase(db.get());
    big.setSql(QStringLiteral("SELECT * FROM GRANDE ORDER BY ID"));
    // Takes the heap bytes in use just before and just after the open, so the difference is what
    // the loaded rows keep, without the cost of creating and filling the table.
    const size_t before = mallinfo2().uordblks;
    big.open();
    const size_t after = mallinfo2().uordblks;
    ASSERT_EQ(big.recordCount(), 100000);
    const double mb = double(after - before) / (1024.0 * 1024.0);
    RecordProperty("megabytes", QString::number(mb, 'f', 1).toStdString());
    // The limit allows about 1048 bytes a row, or some 105 for each of the ten values.
    EXPECT_LT(mb, 100.0);
}

} // namespace

namespace {

TEST(DateText, StoredTextsBecomeLocalDateTimes)
{
    // Covers a leap day, a date before 1900, the T separator and a date without time, which
    // becomes midnight. A day that does not exist, a non-digit and an empty text all give an
    // invalid QDateTime.
    const std::pair<const char *, QDateTime> cases[] = {
        {"2024-02-29 13:45:07", QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7))},
        {"1899-12-30 08:00:00", QDateTime(QDate(1899, 12, 30), QTime(8, 0))},
        {"2024-03-05T10:20:30", QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30))},
        {"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"2024-02-30 00:00:00", QDateTime()},
        {"2024-0x-01 00:00:00", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto &[text, expected] : cases) {
        const QVariant v = zz::SqlDialect::dateFromDb(QString::fromLatin1(text));
        // The type is QDateTime even for unusable text, so callers get a null of the right type
        // and can test isNull without checking the type first.
        EXPECT_EQ(v.typeId(), QMetaType::QDateTime) << text;
        EXPECT_EQ(v.toDateTime(), expected) << text;
        EXPECT_EQ(v.isNull(), !expected.isValid()) << text;
    }
}

} // namespace
