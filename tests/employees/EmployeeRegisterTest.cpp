// Numbering, creation defaults, deletion and the subsidy row of the register.
#include "employees/jobs/EmployeeRegister.h"
#include "data/Dataset.h"
#include "data/StoredRow.h"
#include "data/UnitDtFiles.h"
#include "employees/jobs/FixedTransactions.h"
#include "employees/jobs/HoursBank.h"
#include "employees/store/EmployeeRegisterStore.h"
#include "employees/store/HistoryStore.h"
#include "employees/store/SubsidyPlanStore.h"
#include "tests/employees/EmployeesFixture.h"
#include "tests/support/ColleagueWrite.h"

#include <QDir>
#include <QFile>

using namespace zz::employees;

namespace {

// The session starts without employees, so each test adds the rows it needs and can count on exact
// numbers. The functions under test are called directly on the payroll database, without a window.
class Register : public ::testing::Test
{
protected:
    employeestest::EmployeesSession s;
    zz::Database &db() { return s.payroll(); }
};

TEST_F(Register, ProposedNumberIsOneAboveEveryRowOfTheEstablishment)
{
    // An establishment without any rows starts at 1.
    EXPECT_EQ(proposeEmployeeNumber(db(), 1), 1);
    for (int c : {1, 2, 5})
        s.addEmployee(1, c, QStringLiteral("Empregado %1").arg(c));
    // Each establishment is numbered on its own: 40 in establishment 2 gives 41 there and leaves
    // the 6 proposed in establishment 1 alone.
    s.addEmployee(2, 40, QStringLiteral("Outro"));
    EXPECT_EQ(proposeEmployeeNumber(db(), 1), 6); // lower free numbers are not reused
    EXPECT_EQ(proposeEmployeeNumber(db(), 2), 41);
    EXPECT_EQ(proposeEmployeeNumber(db(), 3), 1);
}

TEST_F(Register, DeletedEmployeesNumberIsNotHandedOn)
{
    for (int c : {1, 2, 5, 6})
        s.addEmployee(1, c, QStringLiteral("Empregado %1").arg(c));
    // Two kinds of history for number 6, a situation row and a processed movement, both of which
    // outlive the employee.
    db().exec(QStringLiteral(
        "INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) VALUES (1, 6, '2024', 3, 1, 'S')"));
    db().exec(
        QStringLiteral("INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, VALOR) VALUES (?, 1, 6, 1, 100)"),
        {QDateTime(QDate(2024, 3, 31), QTime(0, 0))});
    ASSERT_TRUE(deleteEmployee(db(), 1, 6, QString()));
    EXPECT_FALSE(employeeExists(db(), 1, 6));
    EXPECT_TRUE(keyHasHistory(db(), 1, 6));
    EXPECT_FALSE(keyHasHistory(db(), 1, 5));
    // The highest stored employee is now 5, which alone would give 6. The history rows left under
    // 6 raise the proposal to 7, so a new employee cannot inherit them.
    EXPECT_EQ(proposeEmployeeNumber(db(), 1), 7);
    // Receipts alone (keyed by ESTNRO/FUNCNRO) count too.
    db().exec(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO) VALUES (1, ?, 1, 9)"),
              {QDateTime(QDate(2024, 1, 31), QTime(0, 0))});
    // Number 9 never had a FUNC row here. Its receipt alone is enough to move the proposal from 7
    // to 10.
    EXPECT_EQ(proposeEmployeeNumber(db(), 1), 10);
    EXPECT_TRUE(keyHasHistory(db(), 1, 9));
}

TEST_F(Register, NewEmployeeStartsWithTheDefaults)
{
    zz::Dataset &func = zz::DTFILES().FUNC;
    func.open();
    // The dataset must be open before the new row is begun, and the defaults are filled in at this
    // step. Fields set afterwards, like the name, add to them; the row is looked up in the table
    // only after post and applyUpdates.
    beginNewEmployee(func, 1, 3, QStringLiteral("N"));
    func.setValue(QStringLiteral("NOME"), QStringLiteral("Novo"));
    func.post();
    func.applyUpdates();
    QSqlQuery q =
        db().query(QStringLiteral("SELECT TIPOFUNC, REFORMADO, MAIORIDADE, DEFICIENTE, ACTUAL, APROVADO, SEXO "
                                  "FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 3"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("E"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("N"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("N"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("N"));
    // The sex gets no default: it stays NULL until somebody enters it.
    EXPECT_TRUE(q.value(6).isNull());
}

// Ana has a photo of her own, while Bruno and Carla name the same file. Employees 1 and 2 carry a
// row in each table a delete must clear and in each it must keep; Carla has none, which lets later
// cases create her first plan row.
class DeleteEmployee : public Register
{
protected:
    void SetUp() override
    {
        photos = QDir(s.inst.root()).filePath(QStringLiteral("Fotos"));
        QDir().mkpath(photos);
        for (const char *f : {"ana.jpg", "partilhada.jpg"}) {
            QFile file(QDir(photos).filePath(QString::fromLatin1(f)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        s.addEmployee(1, 1, QStringLiteral("Ana"), QStringLiteral("S"), QStringLiteral("ana.jpg"));
        s.addEmployee(1, 2, QStringLiteral("Bruno"), QStringLiteral("S"), QStringLiteral("partilhada.jpg"));
        s.addEmployee(1, 3, QStringLiteral("Carla"), QStringLiteral("S"), QStringLiteral("partilhada.jpg"));
        // FUNCFIXAS and FUNCSUBSID go with the employee. FUNCSITEMPR, RECMOVIM and RECIBOMAS are
        // history and must stay.
        for (int c : {1, 2}) {
            db().exec(QStringLiteral("INSERT INTO FUNCFIXAS (ESTABEL, CODIGO, TRSNRO, VALOR) VALUES (1, ?, 1, 900)"),
                      {c});
            db().exec(QStringLiteral("INSERT INTO FUNCSUBSID (ESTABEL, CODIGO, DETAIL) VALUES (1, ?, 1)"), {c});
            db().exec(QStringLiteral("INSERT INTO FUNCSITEMPR (ESTABEL, CODIGO, ANO, MES, SITEMPR, ACTUAL) "
                                     "VALUES (1, ?, '2024', 3, 1, 'S')"),
                      {c});
            db().exec(QStringLiteral(
                          "INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, VALOR) VALUES (?, 1, ?, 1, 9)"),
                      {QDateTime(QDate(2024, 3, 31), QTime(0, 0)), c});
            db().exec(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO) VALUES (?, ?, 1, ?)"),
                      {c, QDateTime(QDate(2024, 2, 29), QTime(0, 0)), c});
        }
    }
    // Counts within establishment 1 only. Table and column names cannot be bound as parameters, so
    // they are put into the text, while the number is bound. The column arguments exist for
    // RECIBOMAS, which calls its key ESTNRO and FUNCNRO.
    int rowsOf(int codigo, const char *table, const char *e = "ESTABEL", const char *c = "CODIGO")
    {
        return s.count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 1 AND %3 = ?")
                           .arg(QString::fromLatin1(table), QString::fromLatin1(e), QString::fromLatin1(c)),
                       {codigo});
    }
    QString photos;
    // The photos folder as the general parameters name it (a path of the system).
    const QString pathFoto = QStringLiteral("C:\\Velquarisen\\Fotos");
};

TEST_F(DeleteEmployee, RemovesPlanFixedRowsAndPhotoKeepsHistory)
{
    // Given the folder, the delete also removes the photo file. Tests that pass an empty QString
    // leave the files out of it.
    ASSERT_TRUE(deleteEmployee(db(), 1, 1, pathFoto));
    EXPECT_EQ(rowsOf(1, "FUNC"), 0);
    EXPECT_EQ(rowsOf(1, "FUNCFIXAS"), 0);
    EXPECT_EQ(rowsOf(1, "FUNCSUBSID"), 0);
    EXPECT_EQ(rowsOf(1, "FUNCSITEMPR"), 1);
    EXPECT_EQ(rowsOf(1, "RECMOVIM"), 1);
    EXPECT_EQ(rowsOf(1, "RECIBOMAS", "ESTNRO", "FUNCNRO"), 1);
    EXPECT_FALSE(QFile::exists(QDir(photos).filePath(QStringLiteral("ana.jpg"))));
    EXPECT_EQ(rowsOf(2, "FUNCFIXAS"), 1); // the others' rows stay
}

TEST_F(DeleteEmployee, PhotoNamedByAnotherEmployeeStays)
{
    ASSERT_TRUE(deleteEmployee(db(), 1, 2, pathFoto));
    // Carla still names this file after Bruno is gone, so removing it would take her photo away.
    EXPECT_TRUE(QFile::exists(QDir(photos).filePath(QStringLiteral("partilhada.jpg"))));
}

TEST_F(DeleteEmployee, RefusedFuncDeleteLeavesEverything)
{
    // The same refusal in two dialects: PostgreSQL needs a function for the trigger to call, while
    // SQLite raises the error in the trigger's body.
    if (zz::test::usePostgres()) {
        db().exec(QStringLiteral("CREATE FUNCTION recusa_func() RETURNS trigger AS $$ BEGIN "
                                 "RAISE EXCEPTION 'recusado'; END; $$ LANGUAGE plpgsql"));
        db().exec(
            QStringLiteral("CREATE TRIGGER recusa BEFORE DELETE ON FUNC FOR EACH ROW EXECUTE FUNCTION recusa_func()"));
    } else {
        db().exec(
            QStringLiteral("CREATE TRIGGER recusa BEFORE DELETE ON FUNC BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    }
    // The fixed rows and the plan must still be there whichever statement failed, so the deletes
    // have to stand or fall together. The photo file is outside the transaction and cannot be
    // rolled back, so it may go only once the rows are really deleted.
    EXPECT_THROW(deleteEmployee(db(), 1, 1, pathFoto), zz::DbError);
    EXPECT_EQ(rowsOf(1, "FUNC"), 1);
    EXPECT_EQ(rowsOf(1, "FUNCFIXAS"), 1);
    EXPECT_EQ(rowsOf(1, "FUNCSUBSID"), 1);
    EXPECT_TRUE(QFile::exists(QDir(photos).filePath(QStringLiteral("ana.jpg"))));
}

// The delete and a clerk's write under the same employee, each put inside the other on a second
// connection: a write that held him first commits and its row goes with him; one that comes
// after the delete took him is refused in words. No row outlives him and the two never deadlock.
TEST_F(DeleteEmployee, AWriteUnderHimGoesWithHimOrIsRefused)
{
    // The fixed transaction below uses code 901, so that code is put into TRANS first.
    s.standard().exec(
        QStringLiteral("INSERT INTO TRANS (CODIGO, DESCRED, TIPO, CALCULO) VALUES (901, 'Horas', 'A', 1)"));
    // A second connection to the same company, so the two sides hold locks against each other as
    // two users would.
    auto colleague = s.inst.company();
    const QString gone =
        QStringLiteral("O funcionário %1 (estabelecimento 1) já não existe: foi eliminado ou renumerado "
                       "por outro utilizador. Nada foi gravado.");
    struct Case
    {
        const char *name;
        int codigo;
        const char *statement; // the write's, after its hold
        std::function<void(zz::Database &)> write;
        QString refusal; // when the employee is gone
    };
    // The last argument asks for a new row, matching the INSERT that the case below waits for.
    const auto fixed = [](zz::Database &db) {
        zz::employees::FixedTransaction r;
        r.estabel = 1;
        r.codigo = 3;
        r.trsnro = 901;
        r.valor = 50.0;
        r.datIni = QDate(2024, 3, 1);
        r.datFim = QDate(2024, 12, 31);
        saveFixedTransaction(db, r, true);
    };
    // The plan row case needs an employee without one, so it uses 3; the plan change needs an
    // existing row, so it uses 1. The fixed transaction is refused with a message of its own
    // instead of the general one about a vanished employee.
    const Case cases[] = {
        {"plan row", 3, "INSERT INTO FUNCSUBSID", [](zz::Database &db) { ensureSubsidyPlanRow(db, 1, 3); },
         gone.arg(3)},
        {"fixed transaction", 3, "INSERT INTO FUNCFIXAS", fixed, zz::employees::kMsgSemFuncionario},
        {"plan change", 1, "UPDATE FUNCSUBSID",
         [](zz::Database &db) { writeSubsidyPlanColumn(db, 1, 1, QStringLiteral("P1_DUODECIM"), 5); }, gone.arg(1)},
    };
    // Employee 1 is back with his plan row, 3 without one.
    const auto again = [&](int codigo) {
        s.addEmployee(1, codigo, QStringLiteral("De novo"));
        if (codigo == 1)
            db().exec(QStringLiteral("INSERT INTO FUNCSUBSID (ESTABEL, CODIGO, DETAIL) VALUES (1, 1, 1)"));
    };
    // Counts cannot be negative, so a sum of 0 means that all three tables are empty for him.
    const auto left = [&](int codigo) {
        return rowsOf(codigo, "FUNC") + rowsOf(codigo, "FUNCFIXAS") + rowsOf(codigo, "FUNCSUBSID");
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The clerk's write holds him first: the delete waits for its commit, then takes its row.
            zz::test::WriteInBetween del(*colleague, db(), QString::fromLatin1(c.statement), [&](zz::Database &o) {
                EXPECT_TRUE(deleteEmployee(o, 1, c.codigo, QString()));
            });
            EXPECT_NO_THROW(c.write(db()));
            // Without this check the case could pass with the delete never started, and nothing
            // about the overlap would be proved.
            EXPECT_TRUE(del.started());
            EXPECT_EQ(del.refusal(), QString());
            EXPECT_EQ(left(c.codigo), 0);
        }
        again(c.codigo);
        {
            // The delete took him first: the clerk's write waits for its commit and is refused.
            zz::test::WriteInBetween write(db(), *colleague, QStringLiteral("DELETE FROM FUNCFIXAS"), c.write);
            EXPECT_TRUE(deleteEmployee(*colleague, 1, c.codigo, QString()));
            EXPECT_TRUE(write.started());
            EXPECT_EQ(write.refusal(), c.refusal);
            // True for the two plan cases and false for the fixed transaction, whose refusal is
            // not reported as a vanished row.
            EXPECT_EQ(write.refusedAsGone(), c.refusal != zz::employees::kMsgSemFuncionario);
            EXPECT_EQ(left(c.codigo), 0);
        }
        again(c.codigo);
    }
}

// An employee a colleague deleted already: the delete says so and leaves what his number carries.
TEST_F(DeleteEmployee, OneAlreadyGoneDeletesNothing)
{
    // Deleting the FUNC row directly leaves the fixed row and the plan behind, so the counts below
    // can show that the refused delete did not touch them.
    db().exec(QStringLiteral("DELETE FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 1"));
    EXPECT_FALSE(deleteEmployee(db(), 1, 1, pathFoto));
    EXPECT_EQ(rowsOf(1, "FUNCFIXAS"), 1);
    EXPECT_EQ(rowsOf(1, "FUNCSUBSID"), 1);
}

TEST_F(Register, CreateFeriasNatalAddsTheKeyRowOnce)
{
    s.addEmployee(1, 4, QStringLiteral("Dina"));
    // Returns whether it added the row: true the first time, false when the plan is already there,
    // so calling it again is harmless.
    EXPECT_TRUE(ensureSubsidyPlanRow(db(), 1, 4));
    EXPECT_FALSE(ensureSubsidyPlanRow(db(), 1, 4));
    // None for an employee who is not stored: refused in words, nothing written.
    EXPECT_THROW(ensureSubsidyPlanRow(db(), 1, 40), zz::RowGone);
    EXPECT_EQ(s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCSUBSID WHERE ESTABEL = 1 AND CODIGO = 40")), 0);
    EXPECT_EQ(
        s.count(QStringLiteral("SELECT COUNT(*) FROM FUNCSUBSID WHERE ESTABEL = 1 AND CODIGO = 4 AND DETAIL = 1")), 1);
}

// The other writes under an employee: a movement of his hours bank and a training action are
// written only while he is stored, and a change of a movement or an action a colleague deleted
// is refused in words, never taken as done.
TEST_F(Register, WritesUnderAnEmployeeHoldHimAndAChangeOfNoRowIsRefused)
{
    // Establishment 1, employee 4, 7 March 2024 and transaction 12 identify the movement; the row
    // inserted further down repeats the same four values.
    const zz::employees::HoursKey hours{1, 4, QDate(2024, 3, 7), 12};
    zz::employees::TrainingAction action;
    action.estabel = 1;
    action.codigo = 4;
    action.sequencial = 1;
    action.nome = QStringLiteral("Primeiros socorros");
    action.mes = 3;
    struct Case
    {
        const char *name;
        const char *table;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"hours bank movement", "FUNCBANCOHORAS",
         [&] { insertHoursMovement(db(), hours, QStringLiteral("Horas extra"), QStringLiteral("C"), 2); }},
        {"training action", "FUNCFORMACAO", [&] { saveTrainingAction(db(), action, true); }},
    };
    // Counts by employee and not by the whole key, so a row written under him with other details
    // would be noticed too.
    const auto under = [&](const char *table) {
        return s.count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ESTABEL = 1 AND CODIGO = 4").arg(QString::fromLatin1(table)));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s.addEmployee(1, 4, QStringLiteral("Dina"));
        c.write();
        EXPECT_EQ(under(c.table), 1);
        // The first row is cleared so that the second write cannot fail on a duplicate key, and so
        // that the count of 0 afterwards speaks for the refused write alone.
        db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(c.table)));
        {
            auto colleague = s.inst.company();
            colleague->exec(QStringLiteral("DELETE FROM FUNC WHERE ESTABEL = 1 AND CODIGO = 4"));
        }
        // The very call that succeeded above is now refused, and the only difference is that the
        // employee is gone.
        EXPECT_THROW(c.write(), zz::RowGone);
        EXPECT_EQ(under(c.table), 0);
    }
    // The rows of a deleted employee stay as history; a change of one a colleague deleted is refused.
    EXPECT_THROW(saveTrainingAction(db(), action, false), zz::RowGone);
    // He is stored again, so the refusal further down can come only from the missing movement and
    // not from a missing employee.
    s.addEmployee(1, 4, QStringLiteral("Dina"));
    db().exec(QStringLiteral("INSERT INTO FUNCBANCOHORAS (ESTABEL, CODIGO, DATA, TRSNRO, TIPO, NHORAS, NHORAS_REAL) "
                             "VALUES (1, 4, ?, 12, 'C', 1, 1)"),
              {QDateTime(hours.data, QTime(0, 0))});
    // With the movement in place the change goes through, which makes the refusal of the identical
    // call after the DELETE meaningful.
    EXPECT_NO_THROW(alterHoursMovement(db(), hours, 3));
    db().exec(QStringLiteral("DELETE FROM FUNCBANCOHORAS"));
    // Caught by hand because the wording is checked as well. The key's date 2024-03-07 appears in
    // the message as 07/03/2024, day first.
    try {
        alterHoursMovement(db(), hours, 3);
        ADD_FAILURE() << "a change of a movement that is gone was taken";
    } catch (const zz::RowGone &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O movimento de 07/03/2024 do funcionário 4 já não existe: foi eliminado "
                                              "ou renumerado por outro utilizador. Nada foi gravado."));
    }
}

} // namespace
