/*
 * Tests the two ways a Dataset reaches the screen: DatasetModel, which feeds a table view, and
 * FieldBinder, which ties single inputs to fields of the current row. Both listen to the dataset
 * and write back to it, so most checks go in both directions: move or edit the dataset and look at
 * the widget, then click or type and look at the dataset. Edits stay in the dataset's cache until
 * applyUpdates(), after which the tests query the database directly. Tests that depend on focus or
 * layout show a window and process events before they check.
 */
#include "data/ui/DatasetModel.h"
#include "data/Schema.h"
#include "data/ui/FieldBinder.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "tests/data/ItensTable.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/GridCheck.h"
#include "tests/support/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using zz::Dataset;
using zz::DatasetModel;

namespace {

// Gives each test a closed dataset over the ITENS table, which holds five rows with CODIGO 1 to 5,
// so row n shows CODIGO n + 1 until a test adds or removes rows.
class DatasetModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = inst.company();
        zz::test::createItens(*db);
        ds.setDatabase(db.get());
        ds.setSql(QStringLiteral("SELECT CODIGO, NOME, VALOR, DATA, ESTADO FROM ITENS ORDER BY CODIGO"));
        ds.setTable(QStringLiteral("ITENS"), {QStringLiteral("CODIGO")});
        // DOBRO is worked out from VALOR and is not a column of the table. A null VALOR converts
        // to 0, so DOBRO is then 0 and not null.
        ds.addCalculatedField(QStringLiteral("DOBRO"), zz::FieldType::Float,
                              [](const zz::RowRef &r) { return r.value(QStringLiteral("VALOR")).toDouble() * 2; });
    }

    // Members are destroyed in reverse order: the dataset, which holds a plain pointer to the
    // database, goes first, then the connection, then the installation. Keep this order.
    zz::test::Installation inst;
    std::unique_ptr<zz::Database> db;
    Dataset ds{QStringLiteral("ITENS")};
};

TEST_F(DatasetModelTest, GridFollowsTheDatasetAndItsCache)
{
    // The model is built on a closed dataset on purpose: it must show no rows and then fill by
    // itself on open(). The six columns are the five selected ones plus DOBRO.
    DatasetModel model(ds);
    EXPECT_EQ(model.rowCount(), 0);
    ds.open();
    ASSERT_EQ(model.rowCount(), 5);
    ASSERT_EQ(model.columnCount(), 6);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NOME"));
    // The display role gives formatted text, and the edit role gives the number behind it.
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("10,50"));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole).toDouble(), 10.5);
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), QStringLiteral("02/03/2024"));
    EXPECT_EQ(model.data(model.index(1, 5)).toString(), QStringLiteral("42,00"));

    // Column names match whatever their case. From here on column 0 is NOME and column 1 is DOBRO,
    // and a label set after the columns still reaches the header.
    model.setColumns({QStringLiteral("nome"), QStringLiteral("DOBRO")});
    ds.setDisplayLabel(QStringLiteral("NOME"), QStringLiteral("Designação"));
    ASSERT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Designação"));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The new row shows in the grid at once, as row 5, before post() is called.
    ds.append();
    ds.setValue(QStringLiteral("CODIGO"), 6);
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Seis"));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.data(model.index(5, 0)).toString(), QStringLiteral("Seis"));
    ds.post();
    // remove() deletes the current row, so the dataset is first moved to Item 1. The rows below
    // move up and Item 2 becomes row 0.
    ds.first();
    ds.remove();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("Item 2"));
    EXPECT_GT(changed.count(), 0);

    // Grid edits go to the cache only when the grid may edit.
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("X")));
    model.setEditable(true);
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable)) << "a calculated column";
    // With CODIGO 1 gone the rows hold 2, 3, 4, 5 and 6, so row 2 is CODIGO 4. The edit also makes
    // that row the dataset's current one.
    EXPECT_TRUE(model.setData(model.index(2, 0), QStringLiteral("Quatro")));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.updateStatus(), zz::UpdateStatus::Modified);
    // Writes the three cached changes together: the insert of 6, the removal of 1 and the edit of
    // 4. Five rows less one plus one leaves five.
    ds.applyUpdates();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT NOME FROM ITENS WHERE CODIGO = 4")).toString(),
              QStringLiteral("Quatro"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM ITENS")).toInt(), 5);
    EXPECT_EQ(model.rowCount(), 5);
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DatasetModelTest, DecimalsReadAsAmounts)
{
    ds.open();
    // Here the dataset is already open when the model is made, so the model must pick up the
    // existing rows without an open signal.
    DatasetModel model(ds);
    const auto cell = [&](int row, int column) { return model.data(model.index(row, column)).toString(); };
    ds.edit();
    ds.setValue(QStringLiteral("VALOR"), 1234567.895);
    ds.post();
    ds.next();
    ds.edit();
    // An invalid QVariant stores null. The cell is then blank, while DOBRO, computed from it,
    // reads 0,00.
    ds.setValue(QStringLiteral("VALOR"), QVariant());
    ds.post();
    EXPECT_EQ(cell(0, 2), QStringLiteral("1.234.567,90")); // the system's rounding, half away from zero
    EXPECT_EQ(cell(0, 5), QStringLiteral("2.469.135,79")); // a calculated decimal too
    EXPECT_EQ(cell(1, 2), QString());                      // no value, no zero
    EXPECT_EQ(cell(1, 5), QStringLiteral("0,00"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("31,50"));
    EXPECT_EQ(cell(2, 0), QStringLiteral("3")); // whole numbers stay plain
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole).toDouble(), 1234567.895);

    // With -1 the number is written without padding, so 31,50 becomes 31,5. With 3 the value
    // 1234567.895 shows all its decimals. Only the text changes, not the stored number.
    model.setDecimals(QStringLiteral("valor"), -1);
    EXPECT_EQ(cell(2, 2), QStringLiteral("31,5"));
    model.setDecimals(QStringLiteral("VALOR"), 3);
    EXPECT_EQ(cell(0, 2), QStringLiteral("1.234.567,895"));
}

TEST_F(DatasetModelTest, ColumnsFitTheirTextAndTheNameTakesTheRest)
{
    ds.open();
    // CODIGO 3 is row 2, the row whose long name is measured again at the end of the test.
    ds.locate(QStringLiteral("CODIGO"), 3);
    ds.edit();
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Sindicato dos Bancarios do Norte e Ilhas"));
    ds.post();
    DatasetModel model(ds);
    model.setColumns(
        {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("VALOR"), QStringLiteral("ESTADO")});
    ds.setDisplayLabel(QStringLiteral("ESTADO"), QStringLiteral("Situação do registo"));
    QTableView view;
    view.resize(640, 300);
    model.bindView(&view);
    view.show();
    // Column widths depend on the real viewport, so the window must be exposed and its pending
    // events handled before anything is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();

    // Every column shows its title and its values whole; the name takes the free width.
    for (int c = 0; c < model.columnCount(); ++c) {
        EXPECT_GE(view.columnWidth(c), view.horizontalHeader()->sectionSizeHint(c)) << c;
        for (int r = 0; r < model.rowCount(); ++r)
            EXPECT_TRUE(zz::test::cellShowsWhole(view, r, c)) << r << "," << c;
        EXPECT_TRUE(zz::test::columnInView(view, c)) << c;
    }
    const int last = model.columnCount() - 1;
    // The right edge of the last column falls exactly on the edge of the viewport: no gap is left
    // and nothing needs scrolling.
    EXPECT_EQ(view.columnViewportPosition(last) + view.columnWidth(last), view.viewport()->width());
    EXPECT_GT(view.columnWidth(1), view.columnWidth(0) + view.columnWidth(2));

    // A longer name later widens its column; a narrow grid scrolls instead of cutting it.
    ds.edit();
    // This edit comes after bindView(), so the widths have to follow data changes and not be set
    // just once.
    ds.setValue(QStringLiteral("NOME"), QStringLiteral("Sindicato dos Trabalhadores da Actividade Financeira"));
    ds.post();
    view.resize(240, 300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(zz::test::cellShowsWhole(view, 2, 1));
    EXPECT_TRUE(zz::test::cellShowsWhole(view, 2, 3));
    // A scroll range above zero means that the columns together are wider than the viewport.
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
}

TEST_F(DatasetModelTest, ViewAndDatasetShareTheCurrentRow)
{
    ds.open();
    DatasetModel model(ds);
    QTableView view;
    model.bindView(&view);
    view.show();
    EXPECT_EQ(view.currentIndex().row(), 0);
    // The dataset leads here, and the click below tests the other direction.
    ds.locate(QStringLiteral("CODIGO"), 4);
    EXPECT_EQ(view.currentIndex().row(), 3);
    const QRect cell = view.visualRect(model.index(1, 1));
    // Mouse events go to the viewport, not the view, because visualRect() gives viewport
    // coordinates.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("CODIGO")).toInt(), 2);
}

TEST_F(DatasetModelTest, BinderShowsTheRowAndTypingEditsIt)
{
    ds.open();
    QWidget form;
    auto *nome = new QLineEdit(&form);
    auto *valor = new QLineEdit(&form);
    auto *estado = new QCheckBox(&form);
    auto *dobro = new QLabel(&form);
    zz::FieldBinder binder(ds);
    binder.bind(nome, QStringLiteral("NOME"));
    binder.bind(valor, QStringLiteral("VALOR"));
    binder.bind(estado, QStringLiteral("ESTADO"));
    binder.bind(dobro, QStringLiteral("DOBRO"));
    form.show();
    EXPECT_EQ(nome->text(), QStringLiteral("Item 1"));
    // Inputs show the bare number, 10,5, where the grid pads it to 10,50.
    EXPECT_EQ(valor->text(), QStringLiteral("10,5"));
    EXPECT_TRUE(estado->isChecked());
    EXPECT_EQ(dobro->text(), QStringLiteral("21"));

    ds.next();
    EXPECT_EQ(nome->text(), QStringLiteral("Item 2"));
    EXPECT_FALSE(estado->isChecked());
    // Typing alone puts the dataset in Edit, with no call to edit(). Each key writes to the field,
    // and the refresh that follows must not disturb the text being typed.
    QTest::keyClicks(nome, QStringLiteral(" novo"));
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.value(QStringLiteral("NOME")).toString(), QStringLiteral("Item 2 novo"));
    EXPECT_EQ(nome->text(), QStringLiteral("Item 2 novo"));
    valor->selectAll();
    QTest::keyClicks(valor, QStringLiteral("7,25"));
    EXPECT_EQ(ds.value(QStringLiteral("VALOR")).toDouble(), 7.25);
    // The computed label follows the typing without a post(): 7,25 doubled is 14,5.
    EXPECT_EQ(dobro->text(), QStringLiteral("14,5"));
    QTest::mouseClick(estado, Qt::LeftButton);
    EXPECT_EQ(ds.value(QStringLiteral("ESTADO")).toString(), QStringLiteral("S"));
    // Drops the name, the amount and the tick together, and the inputs reload from the row.
    ds.cancel();
    EXPECT_EQ(nome->text(), QStringLiteral("Item 2"));
    EXPECT_FALSE(estado->isChecked());

    QTest::keyClicks(nome, QStringLiteral("!"));
    ds.post();
    ds.applyUpdates();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT NOME FROM ITENS WHERE CODIGO = 2")).toString(),
              QStringLiteral("Item 2!"));
}

// Text that cannot be read as the field's type is never stored. The message waits until the input
// loses focus, and then focus returns to the input with the text still in it.
TEST_F(DatasetModelTest, BoundEditsStoreNothingTheyCannotRead)
{
    ds.open();
    ds.next(); // Item 2
    // Both values are kept as variants, so the comparisons below would also notice a field that
    // had turned null.
    const QVariant valor = ds.value(QStringLiteral("VALOR"));
    const QVariant data = ds.value(QStringLiteral("DATA"));
    zz::MessageRecorder messages;
    QWidget form;
    auto *valorEdit = new QLineEdit(&form);
    auto *dataEdit = new QLineEdit(&form);
    auto *nome = new QLineEdit(&form);
    zz::FieldBinder binder(ds);
    binder.bind(valorEdit, QStringLiteral("VALOR"));
    binder.bind(dataEdit, QStringLiteral("DATA"));
    binder.bind(nome, QStringLiteral("NOME"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    struct Case
    {
        QLineEdit *edit;
        const char *text;
        QString message;
    };
    // The dates fail on a day February does not have and on a five-digit year. "7a" begins with a
    // valid number, so it checks that the leading 7 is not kept.
    for (const Case &c : {Case{dataEdit, "31/02/2026", QStringLiteral("'31/02/2026' não é uma data válida")},
                          Case{dataEdit, "1/2/20260", QStringLiteral("'1/2/20260' não é uma data válida")},
                          Case{valorEdit, "7a", QStringLiteral("'7a' não é um número válido")},
                          Case{valorEdit, "abc", QStringLiteral("'abc' não é um número válido")}}) {
        SCOPED_TRACE(c.text);
        messages.shown.clear();
        c.edit->setFocus();
        c.edit->selectAll();
        QTest::keyClick(c.edit, Qt::Key_Backspace); // an emptied field is null on the way
        QTest::keyClicks(c.edit, QString::fromLatin1(c.text));
        // The field holds what it held before the typing, never a null or a part of the text.
        EXPECT_EQ(ds.value(QStringLiteral("VALOR")), valor);
        EXPECT_EQ(ds.value(QStringLiteral("DATA")), data);
        // Nothing is shown while the clerk is still typing, since half-typed text is often
        // unreadable.
        EXPECT_TRUE(messages.shown.isEmpty());
        // Leaving the input triggers the check. Events are then processed so that the return of
        // focus is finished before it is tested.
        nome->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(messages.shown, QStringList{c.message});
        EXPECT_TRUE(c.edit->hasFocus()); // back to be mended
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.text));
        // checkTyped() stays false as long as the rejected text is in the input.
        EXPECT_FALSE(binder.checkTyped());
        // Otherwise the bad text would still be there when the next case moves the focus.
        c.edit->clear();
    }
    dataEdit->clear();
    // Dates are read day first, and single digits will do: 1/2/1980 is 1 February.
    QTest::keyClicks(dataEdit, QStringLiteral("1/2/1980"));
    EXPECT_TRUE(binder.checkTyped());
    EXPECT_EQ(zz::Format::toDateTime(ds.value(QStringLiteral("DATA"))).date(), QDate(1980, 2, 1));
}

// What the window made read-only (or disabled) stays so on every row shown: the context menu's
// paste finds nothing to paste into and the row keeps its value. An input the clerk may type
// takes the paste, and an input of a computed field is read-only however it came.
TEST_F(DatasetModelTest, AnInputTheWindowLockedStaysLockedOnEveryRow)
{
    ds.open();
    QWidget form;
    auto *nome = new QLineEdit(&form);
    nome->setObjectName(QStringLiteral("nome"));
    // The lock is set before bind(), so the binder has to respect a state it did not set itself.
    nome->setReadOnly(true);
    nome->setFocusPolicy(Qt::NoFocus);
    auto *valor = new QLineEdit(&form);
    valor->setObjectName(QStringLiteral("valor"));
    valor->move(0, 40);
    auto *estado = new QCheckBox(&form);
    estado->setEnabled(false);
    // The window sets no lock on this input; it becomes read-only because DOBRO is a computed
    // field.
    auto *dobro = new QLineEdit(&form);
    zz::FieldBinder binder(ds);
    binder.bind(nome, QStringLiteral("NOME"));
    binder.bind(valor, QStringLiteral("VALOR"));
    binder.bind(estado, QStringLiteral("ESTADO"));
    binder.bind(dobro, QStringLiteral("DOBRO"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Run again after each change of row or state, since those are the moments when the inputs are
    // refreshed and a lock could be lost.
    const auto expectLocks = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(nome->isReadOnly());
        EXPECT_FALSE(estado->isEnabled());
        EXPECT_TRUE(dobro->isReadOnly());
        EXPECT_FALSE(valor->isReadOnly());
    };
    expectLocks("shown");
    ds.next();
    expectLocks("the next row");
    EXPECT_FALSE(zz::test::pasteFromContextMenu(nome, QStringLiteral("PT5")));
    EXPECT_EQ(nome->text(), QStringLiteral("Item 2"));
    valor->selectAll();
    // The selected text is replaced, so VALOR becomes 3, and the paste starts an edit just as
    // typing does. The locks are then checked during that edit.
    ASSERT_TRUE(zz::test::pasteFromContextMenu(valor, QStringLiteral("3")));
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    expectLocks("a row being edited");
    EXPECT_FALSE(zz::test::pasteFromContextMenu(nome, QStringLiteral("PT5")));
    ds.post();
    ds.first();
    expectLocks("back to the first row");
    // The database must show the new VALOR and the old NOME, which proves that the refused pastes
    // did not reach the cache either.
    ds.applyUpdates();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT NOME FROM ITENS WHERE CODIGO = 2")).toString(),
              QStringLiteral("Item 2"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT VALOR FROM ITENS WHERE CODIGO = 2")).toDouble(), 3.0);

    // Opened again by the window, an input is the clerk's on every row.
    nome->setReadOnly(false);
    estado->setEnabled(true);
    ds.next();
    EXPECT_FALSE(nome->isReadOnly());
    EXPECT_TRUE(estado->isEnabled());
    // Releasing the other inputs does not free this one: a computed field cannot take a value.
    EXPECT_TRUE(dobro->isReadOnly());
}

// The master may not leave its row while the detail has unsaved rows. The click is refused with a
// message, and the grid's highlight returns to the row the dataset is on.
TEST_F(DatasetModelTest, TheGridStaysWhenADetailHoldsChanges)
{
    db->exec(QStringLiteral(
        "CREATE TABLE LINHAS (CODIGO integer NOT NULL, LINHA integer NOT NULL, PRIMARY KEY (CODIGO, LINHA))"));
    Dataset det(QStringLiteral("LINHAS"));
    det.setDatabase(db.get());
    // The detail's rows depend on the master's CODIGO, so moving the master would call for a
    // different set of rows while one is still unsaved.
    det.setSql(QStringLiteral("SELECT * FROM LINHAS WHERE CODIGO = :CODIGO"));
    det.setMaster(&ds);
    ds.open();
    det.open();
    det.append();
    det.setValue(QStringLiteral("CODIGO"), 1);
    det.setValue(QStringLiteral("LINHA"), 1);
    // post() puts the line in the cache only. As applyUpdates() is not called, it still counts as
    // unsaved.
    det.post();

    zz::MessageRecorder messages;
    DatasetModel model(ds);
    QTableView view;
    model.bindView(&view);
    view.show();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(2, 0)).center());
    EXPECT_EQ(ds.recNo(), 0);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first(), QStringLiteral("Existem alterações por gravar em LINHAS."));
    // The view takes the clicked row as current on its own, so its index is checked only after
    // pending events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.currentIndex().row(), 0);
    // The unsaved line must survive the refused move.
    EXPECT_EQ(det.recordCount(), 1);
}

// A handler of the dataset's move that puts it back (a form holding the record it shows): the
// view's highlight follows the dataset, not the row clicked or reached by a key.
TEST_F(DatasetModelTest, TheGridFollowsADatasetItsHandlersPutBack)
{
    ds.open();
    DatasetModel model(ds);
    QTableView view;
    // Whole-row, single selection makes selectedRows() return exactly one row, so a leftover
    // highlight on the clicked row would show up.
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    model.bindView(&view);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    bool holding = false;
    // moveTo(0) changes the current row from inside the handler of that same change. The flag
    // keeps the nested call from starting another move.
    QObject::connect(&ds, &Dataset::currentChanged, &view, [&] {
        if (holding || ds.recNo() == 0)
            return;
        holding = true;
        ds.moveTo(0);
        holding = false;
    });
    // Both passes begin on row 0: the click aims at row 2 and the Down key at row 1. Either way
    // everything must end on row 0 again.
    for (const bool mouse : {true, false}) {
        SCOPED_TRACE(mouse ? "click" : "Down");
        if (mouse) {
            QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(2, 0)).center());
        } else {
            view.setFocus();
            QTest::keyClick(&view, Qt::Key_Down);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(ds.recNo(), 0);
        EXPECT_EQ(view.currentIndex().row(), 0);
        const QModelIndexList selected = view.selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.front().row(), 0);
    }
}

} // namespace

TEST_F(DatasetModelTest, CheckBoxColumnsStoreSOrNInTheCache)
{
    ds.open();
    DatasetModel model(ds);
    model.setColumns({QStringLiteral("NOME"), QStringLiteral("ESTADO")});
    // Turns ESTADO into a tick box: S shows as checked and N as unchecked, and toggling stores
    // those letters.
    model.setCheckBoxColumn(QStringLiteral("estado"));
    QTableView view;
    model.bindView(&view);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    // Read-only grid: only the box takes edits, and it shows no letter.
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.data(model.index(0, 1)).isNull());
    EXPECT_EQ(model.data(model.index(0, 1), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(1, 1), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // setData() uses the edit role unless told otherwise, so this is an attempt to write text and
    // is refused. Ticking goes through the check-state role.
    EXPECT_FALSE(model.setData(model.index(0, 1), QStringLiteral("X")));

    // A click on the box of row 1 ticks it; Space on row 0 clears it.
    const QRect cell = view.visualRect(model.index(1, 1));
    // The box sits at the left of the cell, so the click aims at half its width past a small
    // margin. The middle of the cell would miss it.
    const int indicator = view.style()->pixelMetric(QStyle::PM_IndicatorWidth);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 4 + indicator / 2, cell.center().y()));
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("ESTADO")).toString(), QStringLiteral("S"));
    // Space acts on the view's current cell, so that has to be set first.
    view.setCurrentIndex(model.index(0, 1));
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(ds.value(0, ds.fieldIndex(QStringLiteral("ESTADO"))).toString(), QStringLiteral("N"));
    EXPECT_EQ(ds.updateStatus(0), zz::UpdateStatus::Modified);
    // Ticking a box leaves no edit open: the change is already in the cache as Modified, and
    // applyUpdates() can follow without a post().
    EXPECT_EQ(ds.state(), Dataset::State::Browse);

    ds.applyUpdates();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT ESTADO FROM ITENS WHERE CODIGO = 1")).toString(), QStringLiteral("N"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT ESTADO FROM ITENS WHERE CODIGO = 2")).toString(), QStringLiteral("S"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT NOME FROM ITENS WHERE CODIGO = 2")).toString(),
              QStringLiteral("Item 2"));
}

// A column that takes no null (a key, a NOT NULL column): emptying its input is refused
// with a message and the field keeps its value; typing a value again stores it.
TEST_F(DatasetModelTest, EmptyingAFieldThatTakesNoNullIsRefused)
{
    // The table is built from the program's own schema, so its NOT NULL columns and key are the
    // real ones.
    zz::createTable(*db, *zz::findFullTable(QStringLiteral("FUNCSITEMPR"), zz::DbKind::Company));
    db->exec(QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                            "VALUES (1, 7, '2026', 3, 2, 'S')"));
    Dataset sit(QStringLiteral("FUNCSITEMPR"));
    sit.setDatabase(db.get());
    sit.setSql(QStringLiteral("SELECT * FROM FUNCSITEMPR WHERE ESTABEL = 1 AND CODIGO = 7"));
    // MES belongs to the key and SITEMPR does not, so the loop below tries both kinds of column
    // that refuse null.
    sit.setTable(QStringLiteral("FUNCSITEMPR"),
                 {QStringLiteral("ESTABEL"), QStringLiteral("CODIGO"), QStringLiteral("ANO"), QStringLiteral("MES")});
    sit.open();
    ASSERT_EQ(sit.recordCount(), 1);
    zz::MessageRecorder messages;
    QWidget form;
    auto *sitEdit = new QLineEdit(&form);
    auto *mesEdit = new QLineEdit(&form);
    auto *actual = new QLineEdit(&form);
    zz::FieldBinder binder(sit);
    binder.bind(sitEdit, QStringLiteral("SITEMPR"));
    binder.bind(mesEdit, QStringLiteral("MES"));
    binder.bind(actual, QStringLiteral("ACTUAL"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (QLineEdit *edit : {sitEdit, mesEdit}) {
        messages.shown.clear();
        // boundField() tells which field an input is tied to, so the same steps serve both inputs.
        const QVariant before = sit.value(zz::boundField(edit).field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        // The input is now empty but the field keeps its value: 2 for SITEMPR, 3 for MES.
        EXPECT_EQ(sit.value(zz::boundField(edit).field).toInt(), before.toInt());
        // Moving to another input brings up the message and sends the focus back, so the digit
        // typed below goes into the refused input.
        actual->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Este campo não pode ficar vazio")});
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_FALSE(binder.checkTyped());
        // A readable value ends the refusal: it is stored at once, and checkTyped() is true again
        // before the next input is tried.
        QTest::keyClicks(edit, QStringLiteral("5"));
        EXPECT_EQ(sit.value(zz::boundField(edit).field).toInt(), 5);
        EXPECT_TRUE(binder.checkTyped());
    }
    // ACTUAL may be empty.
    actual->setFocus();
    actual->selectAll();
    QTest::keyClick(actual, Qt::Key_Backspace);
    EXPECT_TRUE(binder.checkTyped());
}
