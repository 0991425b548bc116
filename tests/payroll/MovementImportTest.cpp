// The import of movements from a sheet: the cells as read, the refused rows listed and the
// good ones written.
#include "payroll/jobs/MovementImport.h"
#include "payroll/store/MovementImportStore.h"
#include "platform/Error.h"
#include "platform/spreadsheet/SheetReader.h"
#include "tests/payroll/MovementsFixture.h"
#include "tests/support/ColleagueWrite.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace zz::payroll;
using zz::spreadsheet::Sheet;
using zz::test::PayrollCompany;

namespace {

// Runs importMovements on sheets built in memory and compares the returned counts and refusals
// with the rows found in the database. SetUp adds two employees, a transaction and a heading line;
// each test then appends lines with row and imports them with run, or with its own request. The
// sheet keeps its lines after a run, so running again imports the same ones. Beside the movements
// themselves, the tests follow the work rows, which hold a user's last import.
class MovementImportTest : public zz::test::MovementsFixture
{
protected:
    Sheet sheet;
    int next = 2;

    void SetUp() override
    {
        addEmployee(1, 1, 1000);
        addEmployee(1, 2, 1000);
        addTransaction(31, "A", 16, "EX", 150);
        sheet.setCell(1, 1, QStringLiteral("Estab."));
        sheet.setCell(1, 2, QStringLiteral("Func."));
    }
    void row(const QStringList &cells)
    {
        // The columns are establishment, employee, transaction, map days, hours, days and value. A
        // short list leaves the rest unset: {"1", "1", "31", "", "2"} gives 2 hours and never
        // touches columns 6 and 7.
        for (int i = 0; i < cells.size(); ++i)
            sheet.setCell(next, i + 1, cells[i]);
        ++next;
    }
    ImportRequest request(const QDate &date = kDate) const
    {
        return ImportRequest{date, kYear, PayrollCompany::kOpenMonth, QStringLiteral("DEMO"), {}};
    }
    ImportResult run() { return importMovements(db, sheet, request()); }
    int movements() { return c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM")); }
};

} // namespace

TEST_F(MovementImportTest, CellsAreReadAsWrittenAndTheMovementIsComplete)
{
    // Decimal comma and decimal point are both accepted: 8,5 is read as 8.5 and 12.25 as it
    // stands. The percentage has no column; its 150 comes from transaction 31.
    row({"1", "1", "31", "3", "8,5", "", "12.25"});
    row({"1", "2", "40", "", "", "2", ""});
    const ImportResult r = run();
    EXPECT_EQ(r.rowsRead, 2);
    EXPECT_EQ(r.created, 2);
    ASSERT_TRUE(r.refused.isEmpty()) << r.refused.first().message.toStdString();
    const MovementRow m = *readMovement(db, key(1, 31));
    EXPECT_EQ(m.mapCxaDias, 3);
    EXPECT_DOUBLE_EQ(m.horas, 8.5);
    EXPECT_DOUBLE_EQ(m.valor, 12.25);
    EXPECT_DOUBLE_EQ(m.perc, 150);
    // One comparison covers five one-letter fields in this order: M, N, A, E and S.
    EXPECT_EQ(m.tipMov + m.processado + m.tipo + m.tipoFunc + m.irs, QStringLiteral("MNAES"));
    EXPECT_EQ(m.ano, kYear);
    EXPECT_EQ(m.mes, 3);
    EXPECT_DOUBLE_EQ(readMovement(db, key(2, 40))->dias, 2);
    EXPECT_EQ(workRows(db, QStringLiteral("DEMO")).size(), 2);
}

// Nine lines mix good and bad: 2, 4 and 10 are written, 3 and 5 to 9 are refused. A refusal stops
// its own line and no other.
TEST_F(MovementImportTest, RefusedRowsAreListedAndTheGoodOnesWritten)
{
    // An employee whose changes wait for approval is taken like any other.
    db.exec(QStringLiteral("UPDATE FUNC SET APROVADO = 'N' WHERE CODIGO = 2"));
    row({"1", "1", "31", "", "2"});
    row({"1.5", "1", "31"});
    row({"1", "2", "31"});
    // Column 4 takes whole numbers from 0 up, so 2,5 is refused here although the hours column
    // would accept it.
    row({"1", "1", "40", "2,5"});
    row({"1", "1", "1", "", "8 h"});
    row({"1", "1", "777"});
    row({"1", "9", "31"});
    row({"1", "2", "40", "-3"});
    row({"1", "2", "40", "1"});
    const ImportResult r = run();
    EXPECT_EQ(r.rowsRead, 9);
    EXPECT_EQ(r.created, 3);
    struct Expected
    {
        int line, codigo;
        QString message;
    };
    const Expected expected[] = {
        {3, 1, QStringLiteral("coluna 1 (Estabelecimento): «1.5» não é um número inteiro positivo")},
        {5, 1, QStringLiteral("coluna 4 (Dias Mapa da Caixa): «2,5» não é um número inteiro de 0 ou mais")},
        {6, 1, QStringLiteral("coluna 5 (Horas): «8 h» não é um número")},
        {7, 1, QStringLiteral("Transaccao Inexistente !!! (777)")},
        {8, 9, QStringLiteral("Funcionário Inexistente !!! (Estab.Nº 1)")},
        {9, 2, QStringLiteral("coluna 4 (Dias Mapa da Caixa): «-3» não é um número inteiro de 0 ou mais")},
    };
    // The sizes must match before the loop indexes both lists, hence an ASSERT rather than an
    // EXPECT.
    ASSERT_EQ(r.refused.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(r.refused[static_cast<qsizetype>(i)].line, expected[i].line) << i;
        EXPECT_EQ(r.refused[static_cast<qsizetype>(i)].codigo, expected[i].codigo) << i;
        EXPECT_EQ(r.refused[static_cast<qsizetype>(i)].message, expected[i].message) << i;
    }
    EXPECT_EQ(refusedRowTexts(r.refused).value(4),
              QStringLiteral("Linha 8, Func.Nº 9: Funcionário Inexistente !!! (Estab.Nº 1)"));
    EXPECT_EQ(movements(), 3);
    EXPECT_DOUBLE_EQ(readMovement(db, key(1, 31))->horas, 2);
    EXPECT_TRUE(readMovement(db, key(2, 31)).has_value());
    EXPECT_EQ(readMovement(db, key(2, 40))->mapCxaDias, 1);
    // The refused lines leave no work row either: three good lines, three rows.
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM WORKRECMOVIM")), 3);
}

// A typo of a number cell must not become a receipt of absurd figures; a 0 employee ends the sheet.
TEST_F(MovementImportTest, NumbersBeyondWhatTheEntryTakesAreRefusedAndAZeroEmployeeEndsTheSheet)
{
    row({"1", "1", "31", "", "78000000000000000000"});
    row({"1", "2", "31", "", "", "1000000000000000"});
    row({"1", "1", "40", "", "", "", "-78000000000000000000"});
    row({"1", "2", "40", "999999", "999999", "-999999", "99999999999"}); // the largest the entry takes
    // One more than the 999999 accepted in column 4 of the line above, so the two lines together
    // pin the limit.
    row({"1", "1", "41", "1000000"});
    row({"1", "0", "31"}); // the end of the sheet
    row({"1", "1", "40", "", "2"});
    QList<std::pair<int, int>> told;
    ImportRequest rq = request();
    // The import calls this with the line and column of a cell. It holds told by reference, so
    // told must outlive the import.
    rq.detecting = [&told](int r, int column) { told.push_back({r, column}); };
    const ImportResult r = importMovements(db, sheet, rq);
    EXPECT_EQ(r.rowsRead, 5);
    EXPECT_EQ(r.created, 1);
    const QStringList expected = {
        QStringLiteral("Linha 2, Func.Nº 1: valor fora dos limites: coluna 5 (Horas) = 78000000000000000000"),
        QStringLiteral("Linha 3, Func.Nº 2: valor fora dos limites: coluna 6 (Dias) = 1000000000000000"),
        QStringLiteral("Linha 4, Func.Nº 1: valor fora dos limites: coluna 7 (Valor) = -78000000000000000000"),
        QStringLiteral("Linha 6, Func.Nº 1: valor fora dos limites: coluna 4 (Dias Mapa da Caixa) = 1000000"),
    };
    EXPECT_EQ(refusedRowTexts(r.refused), expected);
    EXPECT_EQ(movements(), 1);
    const MovementRow m = *readMovement(db, key(2, 40));
    EXPECT_EQ(m.mapCxaDias, 999999);
    EXPECT_DOUBLE_EQ(m.dias, -999999);
    EXPECT_DOUBLE_EQ(m.valor, 99999999999);
    // Each cell of the rows read is told before it is taken, none of the ending row.
    ASSERT_EQ(told.size(), 5 * 7);
    EXPECT_EQ(told.first(), std::make_pair(2, 1));
    EXPECT_EQ(told.last(), std::make_pair(6, 7));
}

TEST_F(MovementImportTest, RepeatedKeysAndExistingMovementsAreLeftAndASecondImportAddsNothing)
{
    // Employee 2 already has a movement of transaction 31 with 1 hour; the 9 hours in the sheet
    // must not replace it.
    storeEntry(db, key(2, 31), values(1, 0, 0), kYear);
    row({"1", "1", "31", "", "5"});
    row({"1", "1", "31", "", "7"});
    row({"1", "2", "31", "", "9"});
    // Down to row 250, past the 200 rows of old.
    while (next <= 250)
        row({"1", "1", QString::number(1000 + next)});
    for (int t = 1005; t <= 1250; ++t)
        c.addTransaction(t, "A", 2, "OU");
    ImportResult r = run();
    ASSERT_TRUE(r.refused.isEmpty()) << r.refused.first().message.toStdString();
    EXPECT_EQ(r.rowsRead, 249);
    EXPECT_EQ(r.leftRepeated, 1);
    EXPECT_EQ(r.leftExisting, 1);
    // Of 249 lines, one repeats a key and one finds its movement stored, which leaves 247. For the
    // repeated key the first line wins, with 5 hours.
    EXPECT_EQ(r.created, 247);
    EXPECT_DOUBLE_EQ(readMovement(db, key(1, 31))->horas, 5);
    EXPECT_DOUBLE_EQ(readMovement(db, key(2, 31))->horas, 1);
    EXPECT_TRUE(readMovement(db, key(1, 1250)).has_value());

    r = run();
    EXPECT_EQ(r.created, 0);
    // The 247 just created and the one stored beforehand are now all existing; the repeated line
    // is not among them.
    EXPECT_EQ(r.leftExisting, 248);
    EXPECT_EQ(movements(), 248);
}

TEST_F(MovementImportTest, ADateOutsideTheOpenMonthAndAnEmptySheetWriteNothing)
{
    row({"1", "1", "31"});
    // The month after the open one, the same month a year earlier, and a null date: all three must
    // end in the same error.
    for (const QDate &d : {QDate(2024, 4, 30), QDate(2023, 3, 31), QDate()}) {
        try {
            importMovements(db, sheet, request(d));
            // Reached only if the import did not throw. The failure is recorded and the loop goes
            // on to the next date.
            ADD_FAILURE() << d.toString().toStdString();
        } catch (const zz::Error &e) {
            EXPECT_EQ(e.message(), QStringLiteral("Data de Processamento Inválida !!!"));
        }
    }
    EXPECT_EQ(movements(), 0);

    Sheet empty;
    empty.setCell(2, 1, QStringLiteral("1"));
    empty.setCell(3, 2, QStringLiteral("1"));
    const ImportResult r = importMovements(db, empty, request());
    EXPECT_EQ(r.rowsRead, 0);
    EXPECT_EQ(movements(), 0);
}

TEST_F(MovementImportTest, AFailureOnTheTenthInsertLeavesNothing)
{
    // One work row of the same user is there beforehand, to show that a failed import does not
    // replace it.
    db.exec(QStringLiteral("INSERT INTO WORKRECMOVIM (UTIL, ESTABEL, FUNCNRO, TRSNRO) VALUES ('DEMO', 9, 9, 9)"));
    for (int t = 101; t <= 112; ++t) {
        c.addTransaction(t, "A", 2, "OU");
        row({"1", "1", QString::number(t), "", "1"});
    }
    // The trigger lets transactions 101 to 109 in and fails on 110, the tenth. SQLite can raise
    // the error in the trigger body, while PostgreSQL needs a trigger function.
    if (db.dialect().isSQLite()) {
        db.exec(QStringLiteral("CREATE TRIGGER FAIL110 BEFORE INSERT ON RECMOVIM WHEN NEW.TRSNRO = 110 "
                               "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    } else {
        db.exec(QStringLiteral("CREATE FUNCTION FAIL110() RETURNS trigger AS $$ BEGIN IF NEW.TRSNRO = 110 THEN "
                               "RAISE EXCEPTION 'recusado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        db.exec(
            QStringLiteral("CREATE TRIGGER FAIL110 BEFORE INSERT ON RECMOVIM FOR EACH ROW EXECUTE FUNCTION FAIL110()"));
    }
    // A database error is not turned into a refused line: it leaves the import as an exception,
    // and the nine movements inserted before it are undone.
    EXPECT_THROW(run(), zz::DbError);
    EXPECT_EQ(movements(), 0);
    // The work rows of the last import are still those.
    EXPECT_EQ(workRows(db, QStringLiteral("DEMO")).size(), 1);
}

TEST_F(MovementImportTest, ARowOfAnEmployeeAColleagueDeletesMidImportIsRefusedNamingHim)
{
    addEmployee(1, 3, 1000);
    row({"1", "2", "31", "", "3"});
    row({"1", "1", "31", "", "2"});
    row({"1", "3", "31", "", "4"});
    // The pass without a colleague shows that all three lines are good by themselves, so the
    // refusal in the second pass can only come from the deletion.
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted after the import read him" : "no colleague");
        db.exec(QStringLiteral("DELETE FROM RECMOVIM"));
        // The first row's employee is read, then its transaction: the colleague deletes him there.
        std::optional<zz::test::ColleagueWrite> colleague;
        // The write is tied to the import's own query on the transactions table and goes through
        // another database object. Being optional and local, it ends with its pass.
        if (deleted)
            colleague.emplace(c.inst, QStringLiteral("FROM SQSSALSTANDARD.TRANS WHERE CODIGO"),
                              [](zz::Database &other) { zz::test::deleteEmployee(other, 1, 2); });
        const ImportResult r = run();
        EXPECT_TRUE(readMovement(db, key(1, 31)));
        EXPECT_TRUE(readMovement(db, key(3, 31)));
        if (!deleted) {
            EXPECT_TRUE(readMovement(db, key(2, 31)));
            EXPECT_EQ(r.created, 3);
            EXPECT_TRUE(r.refused.isEmpty());
            continue;
        }
        // If the colleague's deletion never ran, the checks below would not be testing it.
        ASSERT_TRUE(colleague->done());
        EXPECT_FALSE(readMovement(db, key(2, 31)));
        EXPECT_EQ(movements(), 2);
        EXPECT_EQ(r.created, 2);
        // Unlike the trigger failure above, this costs a single line: the two that follow it are
        // still written.
        EXPECT_EQ(refusedRowTexts(r.refused),
                  QStringList{QStringLiteral("Linha 2, Func.Nº 2: ") + kMsgFuncionarioEliminado});
    }
}
