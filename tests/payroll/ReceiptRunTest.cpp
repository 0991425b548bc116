// The receipt run on a company database, on the backend under test.
#include "payroll/jobs/ReceiptRun.h"
#include "data/BulkSql.h"
#include "data/OperationLock.h"
#include "payroll/core/MovementRules.h"
#include "payroll/jobs/AutomaticMovements.h"
#include "payroll/store/MovementsStore.h"
#include "platform/Error.h"
#include "platform/Messages.h"
#include "tests/payroll/PayrollCompany.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QSqlQuery>
#include <QSqlRecord>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using namespace zz::payroll;
using zz::test::PayrollCompany;

namespace {

// The fixture's month, every employee.
RunRequest wholeMonth(int batch = 250)
{
    RunRequest r;
    r.date = PayrollCompany::kDate;
    r.workingDays = 22;
    r.estabelFrom = 1;
    r.estabelTo = 9;
    r.codigoFrom = 1;
    r.codigoTo = 99999;
    r.workingYear = PayrollCompany::kYear;
    r.workingDate = PayrollCompany::kDate;
    r.batchSize = batch;
    return r;
}

class ReceiptRunTest : public ::testing::Test
{
protected:
    PayrollCompany c;
    zz::Database &db = *c.company;
    zz::MessageRecorder messages;

    RunRequest request(int batch = 250) const { return wholeMonth(batch); }
    RunReport run(int batch = 250, const RunObserver &o = {}) { return runReceipts(db, request(batch), o); }

    // Every column of the receipts, lines and movements, one text per row.
    QStringList snapshot()
    {
        QStringList rows;
        for (const char *sql :
             {"SELECT * FROM RECIBOMAS ORDER BY RECNRO", "SELECT * FROM RECIBODET ORDER BY RECNRO, TRSNRO",
              "SELECT * FROM RECMOVIM ORDER BY ESTABEL, CODIGO, TRSNRO"}) {
            QSqlQuery q = db.query(QString::fromLatin1(sql));
            while (q.next()) {
                QStringList cols;
                for (int i = 0; i < q.record().count(); ++i)
                    cols << q.value(i).toString();
                rows << cols.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
    // A run during which a colleague works on a second connection in a thread: once the run
    // has read and computed the month, before its first batch; the run goes on when the
    // colleague calls `goOn` or ends. Throws what the colleague's work threw.
    RunReport runWhileAColleague(const std::function<void(zz::Database &, const std::function<void()> &goOn)> &work,
                                 int batch = 1, RunObserver o = {})
    {
        QSemaphore mayGoOn;
        QString failure;
        std::thread colleague;
        o.phaseStarted = [&](RunPhase p, int) {
            if (p != RunPhase::Totals || colleague.joinable())
                return;
            colleague = std::thread([&] {
                bool released = false;
                const auto goOn = [&] {
                    released = true;
                    mayGoOn.release();
                };
                try {
                    auto other = c.inst.company();
                    work(*other, goOn);
                } catch (const zz::Error &e) {
                    failure = e.message();
                }
                if (!released)
                    mayGoOn.release();
            });
            EXPECT_TRUE(mayGoOn.tryAcquire(1, 60000));
        };
        RunReport r;
        try {
            r = runReceipts(db, request(batch), o);
        } catch (...) {
            if (colleague.joinable())
                colleague.join();
            throw;
        }
        colleague.join();
        if (!failure.isEmpty())
            throw zz::Error(failure);
        return r;
    }
    static MovementKey overtime(int codigo) { return MovementKey{PayrollCompany::kDate, 1, codigo, 30}; }
    static EntryValues overtimeHours(double horas)
    {
        EntryValues v;
        v.horas = horas;
        v.perc = 150;
        return v;
    }
    // The overtime line paid to an employee, and what its hours at 150 % of 1000 a month come to.
    double overtimePaid(int codigo)
    {
        return db
            .scalar(QStringLiteral("SELECT d.VALORBRUTO FROM RECIBODET d JOIN RECIBOMAS m ON m.RECNRO = d.RECNRO "
                                   "WHERE m.FUNCNRO = ? AND d.TRSNRO = 30"),
                    {codigo})
            .toDouble();
    }
    static double overtimeOf(double horas)
    {
        const double hourly = std::round(1000.0 * 12 / 2080 * 10000) / 10000;
        return std::round(horas * hourly * 1.5 * 100) / 100;
    }

    QVariantList receipt(int funcnro, const QString &columns)
    {
        QSqlQuery q = db.query(QStringLiteral("SELECT %1 FROM RECIBOMAS WHERE FUNCNRO = ?").arg(columns), {funcnro});
        QVariantList v;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                v << q.value(i);
        return v;
    }
};

} // namespace

TEST_F(ReceiptRunTest, EndToEndReceiptIsWrittenClosedAndASecondRunChangesNothing)
{
    c.addEmployee(1, 1, 1000, 10);
    c.addMovement(1, 1, 1, 0, 0, 0);
    c.addMovement(1, 1, 80, 0, 0, 50);
    const RunReport r = run();
    EXPECT_EQ(r.receiptsCreated, 1);
    EXPECT_EQ(r.receiptsClosed, 1);
    EXPECT_EQ(r.movementsProcessed, 2);
    EXPECT_TRUE(r.unfinished.empty());

    const QVariantList h =
        receipt(1, QStringLiteral("RECNRO, VALBRUTO, IRS, CAIXA, CAIXAINCID, VALOUTDEDUZ, DESCONTOS, "
                                  "VALLIQUIDO, FECHADO, ABONOS, VALFALTAS, MES, ANO, DIASUTEIS, "
                                  "FORMAPAG, BANCO, TIPOFUNC, CHEQIMPR, IRS_EXTRA, VALIVA"));
    ASSERT_EQ(h.size(), 20);
    EXPECT_EQ(h[0].toInt(), 1);
    EXPECT_DOUBLE_EQ(h[1].toDouble(), 1000);
    EXPECT_DOUBLE_EQ(h[2].toDouble(), 100);
    EXPECT_DOUBLE_EQ(h[3].toDouble(), 110);
    EXPECT_DOUBLE_EQ(h[4].toDouble(), 1000);
    EXPECT_DOUBLE_EQ(h[5].toDouble(), 50);
    EXPECT_DOUBLE_EQ(h[6].toDouble(), 210);
    EXPECT_DOUBLE_EQ(h[7].toDouble(), 740);
    EXPECT_EQ(h[8].toString(), QStringLiteral("S"));
    EXPECT_DOUBLE_EQ(h[9].toDouble(), 1000);
    EXPECT_DOUBLE_EQ(h[10].toDouble(), 0);
    EXPECT_EQ(h[11].toInt(), 3);
    EXPECT_EQ(h[12].toString(), QStringLiteral("2024"));
    EXPECT_EQ(h[13].toInt(), 22);
    EXPECT_EQ(h[14].toString(), QStringLiteral("T"));
    EXPECT_EQ(h[15].toInt(), 3);
    EXPECT_EQ(h[16].toString(), QStringLiteral("E"));
    EXPECT_EQ(h[17].toString(), QStringLiteral("N"));

    QSqlQuery l =
        db.query(QStringLiteral("SELECT TRSNRO, ABONO, DESCONTO, VALORBRUTO, VALOR_LIQUIDO, VALEQUIP, CALCULO, "
                                "DESCRED, DESIGNACAO FROM RECIBODET WHERE RECNRO = 1 ORDER BY TRSNRO"));
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(l.value(4).toDouble(), 790);
    EXPECT_EQ(l.value(6).toInt(), 7);
    EXPECT_EQ(l.value(8).toString(), QStringLiteral("Transacção 1"));
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(0).toInt(), 80);
    EXPECT_DOUBLE_EQ(l.value(2).toDouble(), 50);
    EXPECT_DOUBLE_EQ(l.value(5).toDouble(), -50);
    EXPECT_FALSE(l.next());

    QSqlQuery m = db.query(QStringLiteral("SELECT PROCESSADO, RECNRO, DIAS FROM RECMOVIM WHERE TRSNRO = 1"));
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(0).toString(), QStringLiteral("S"));
    EXPECT_EQ(m.value(1).toInt(), 1);
    EXPECT_DOUBLE_EQ(m.value(2).toDouble(), 30);

    const QStringList before = snapshot();
    const RunReport again = run();
    EXPECT_EQ(again.receiptsCreated, 0);
    EXPECT_EQ(again.receiptsComputed, 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ReceiptRunTest, ReceiptsNumberOnFromTheTablesHighestWhateverItsDate)
{
    db.exec(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, FECHADO) VALUES (41, ?, 1, 9, 'S')"),
            {QDate(2023, 12, 31)});
    c.addEmployee(1, 1, 1000);
    c.addEmployee(1, 2, 1000);
    c.addMovement(1, 2, 1, 0, 0, 0);
    c.addMovement(1, 1, 1, 0, 0, 0);
    run(1);
    EXPECT_EQ(receipt(1, QStringLiteral("RECNRO")).value(0).toInt(), 42);
    EXPECT_EQ(receipt(2, QStringLiteral("RECNRO")).value(0).toInt(), 43);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE RECNRO = 43 AND CODIGO = 2")), 1);
}

TEST_F(ReceiptRunTest, AnInterruptedRunLeavesWholeReceiptsAndTheNextRunFinishes)
{
    for (int e = 1; e <= 3; ++e) {
        c.addEmployee(1, e, 1000 * e, 10);
        c.addMovement(1, e, 1, 0, 0, 0);
        c.addMovement(1, e, 30, 2, 0, 0, 150);
    }
    RunObserver stopper;
    RunPhase current = RunPhase::Creation;
    stopper.phaseStarted = [&](RunPhase p, int) { current = p; };
    stopper.progress = [&](int done) {
        if (current == RunPhase::Totals && done == 1)
            throw std::runtime_error("power cut");
    };
    EXPECT_THROW(run(1, stopper), std::runtime_error);
    // The first receipt is whole; nothing of the other two was written.
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBOMAS")), 1);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBODET")), 2);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE PROCESSADO = 'S'")), 2);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE RECNRO > 0")), 2);

    const RunReport rest = run();
    EXPECT_EQ(rest.receiptsCreated, 2);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBOMAS WHERE FECHADO = 'S'")), 3);
    for (int e = 1; e <= 3; ++e) {
        const QVariantList h = receipt(e, QStringLiteral("RECNRO, VALBRUTO, IRS, CAIXA"));
        EXPECT_EQ(h[0].toInt(), e);
        // Base 1000e plus 2 h at 150 % of the hourly value (1000e x 12 / 2080).
        const double overtime = std::round(2 * std::round(1000.0 * e * 12 / 2080 * 10000) / 10000 * 1.5 * 100) / 100;
        EXPECT_DOUBLE_EQ(h[1].toDouble(), 1000 * e + overtime);
        EXPECT_DOUBLE_EQ(h[2].toDouble(), std::trunc((1000 * e + overtime) * 0.10));
    }
}

TEST_F(ReceiptRunTest, AnOpenReceiptIsComputedAfresh)
{
    // A receipt left open by an earlier run, its withholding and surtax already added once.
    c.addEmployee(1, 1, 1000, 10);
    c.addMovement(1, 1, 1, 0, 0, 0);
    db.exec(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, IRS, IRS_EXTRA, CAIXA, FECHADO, "
                           "TIPOFUNC, MES, ANO) VALUES (5, ?, 1, 1, 100, 7, 110, 'N', 'E', 3, '2024')"),
            {PayrollCompany::kDate});
    db.exec(QStringLiteral("INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, CAIXA, IRS, SINDICATO, CALCULO, AGRUPATRANS, "
                           "VALOR_LIQUIDO, VALEQUIP, IRS_EXTRA, VALNSUJEITO) "
                           "VALUES (5, 1, 'A', 'S', 'S', 'S', 7, 'VB', 790, 1000, 'N', 0)"));
    db.exec(QStringLiteral("UPDATE RECMOVIM SET RECNRO = 5"));
    run();
    const QVariantList h = receipt(1, QStringLiteral("IRS, IRS_EXTRA, CAIXA, VALLIQUIDO, FECHADO"));
    EXPECT_DOUBLE_EQ(h[0].toDouble(), 100);
    EXPECT_DOUBLE_EQ(h[1].toDouble(), 0);
    EXPECT_DOUBLE_EQ(h[2].toDouble(), 110);
    EXPECT_DOUBLE_EQ(h[3].toDouble(), 790);
    EXPECT_EQ(h[4].toString(), QStringLiteral("S"));
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT VALOR_LIQUIDO FROM RECIBODET WHERE RECNRO = 5")).toDouble(), 790);
}

TEST_F(ReceiptRunTest, ReceiptsThatCannotBeFinishedStayOpenAndAreReported)
{
    c.addEmployee(1, 1, 1000, 0, 77); // a social security regime that does not exist
    c.addMovement(1, 1, 1, 0, 0, 0);
    c.addEmployee(1, 2, 1000);
    c.addMovement(1, 2, 1, 0, 0, 0);
    db.exec(
        QStringLiteral("INSERT INTO RECMOVIM (DATAPROC, ESTABEL, CODIGO, TRSNRO, TIPO, VALOR, PROCESSADO, TIPOFUNC) "
                       "VALUES (?, 1, 2, 555, 'A', 10, 'N', 'E'), (?, 1, 3, 1, 'A', 10, 'N', 'E')"),
        {PayrollCompany::kDate, PayrollCompany::kDate});
    // Employee 4 has a closed receipt; a movement came in after it closed.
    c.addEmployee(1, 4, 1000);
    db.exec(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, FECHADO, VALLIQUIDO) "
                           "VALUES (9, ?, 1, 4, 'S', 123.45)"),
            {PayrollCompany::kDate});
    c.addMovement(1, 4, 20, 0, 22, 4.58);

    const RunReport r = run();
    EXPECT_EQ(receipt(1, QStringLiteral("FECHADO")).value(0).toString(), QStringLiteral("N"));
    EXPECT_EQ(receipt(2, QStringLiteral("FECHADO")).value(0).toString(), QStringLiteral("N"));
    EXPECT_TRUE(receipt(3, QStringLiteral("RECNRO")).isEmpty());
    EXPECT_DOUBLE_EQ(receipt(4, QStringLiteral("VALLIQUIDO")).value(0).toDouble(), 123.45);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBODET WHERE RECNRO = 9")), 0);
    EXPECT_EQ(
        c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE CODIGO = 4 AND (RECNRO = 0 OR RECNRO IS NULL) "
                               "AND PROCESSADO = 'N'")),
        1);
    // The movement of the unknown transaction carries its receipt's number and waits.
    EXPECT_EQ(
        c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE TRSNRO = 555 AND RECNRO > 0 AND PROCESSADO = 'N'")),
        1);
    EXPECT_TRUE(r.messages.contains(QStringLiteral("Funcionario Inexistente ... : 3")));

    const QStringList lines = reportLines(r);
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(
        lines.filter(QStringLiteral("Func. 1")).value(0).contains(QStringLiteral("Regime de segurança social 77")));
    EXPECT_TRUE(lines.filter(QStringLiteral("Func. 2")).value(0).contains(QStringLiteral("Transacção 555")));
    EXPECT_TRUE(lines.filter(QStringLiteral("Func. 3")).value(0).contains(QStringLiteral("Sem recibo")));
    EXPECT_TRUE(lines.filter(QStringLiteral("Func. 4")).value(0).contains(QStringLiteral("Recibo 9")));

    // Once the transaction and the regime exist, the next run closes both receipts.
    c.addTransaction(555, "A", 1, "CP");
    db.exec(QStringLiteral("UPDATE FUNC SET CXAPREV = 1 WHERE CODIGO = 1"));
    run();
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBOMAS WHERE FECHADO = 'S'")), 3);
    EXPECT_DOUBLE_EQ(receipt(2, QStringLiteral("VALBRUTO")).value(0).toDouble(), 1010);
}

TEST_F(ReceiptRunTest, RefusedRequestsWriteNothing)
{
    c.addEmployee(1, 1, 1000);
    c.addMovement(1, 1, 1, 0, 0, 0);
    struct Bad
    {
        QDate date;
        int days;
        int estabelFrom;
        int codigoFrom, codigoTo;
        const char *message;
    };
    for (const Bad &b : std::vector<Bad>{
             {QDate(2024, 4, 30), 22, 1, 1, 99999, "Data de Processamento Inválida !!!"},
             {QDate(2023, 3, 31), 22, 1, 1, 99999, "Data de Processamento Inválida !!!"},
             {PayrollCompany::kDate, 24, 1, 1, 99999, "Nº de Dias Superior a 23"},
             {PayrollCompany::kDate, 0, 1, 1, 99999, "Nº de Dias Inválido"},
             {PayrollCompany::kDate, 22, 0, 1, 99999, "Estabelecimento Inválido !!!"},
             {PayrollCompany::kDate, 22, 1, 5, 4, "Código de Funcionário Inválido !!!"},
         }) {
        RunRequest rq = request();
        rq.date = b.date;
        rq.workingDays = b.days;
        rq.estabelFrom = b.estabelFrom;
        rq.codigoFrom = b.codigoFrom;
        rq.codigoTo = b.codigoTo;
        try {
            runReceipts(db, rq);
            ADD_FAILURE() << b.message;
        } catch (const zz::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(b.message));
        }
    }
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBOMAS")), 0);

    RunRequest twentyThree = request();
    twentyThree.workingDays = 23;
    EXPECT_NO_THROW(runReceipts(db, twentyThree));

    db.exec(QStringLiteral("DELETE FROM PARGER"));
    try {
        run();
        ADD_FAILURE();
    } catch (const zz::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Parâmetros Gerais Inexistentes"));
    }
}

// A figure beyond the money type's range stops the run before anything is written and names
// its employee: a value stored so, or a product of values the entry takes.
TEST_F(ReceiptRunTest, AFigureBeyondTheMoneyRangeStopsTheRunNamingItsEmployee)
{
    c.addTransaction(50, "A", 2, "OU");
    c.addEmployee(1, 1, 1000);
    c.addEmployee(1, 2, 1000);
    c.addMovement(1, 1, 1, 0, 0, 0);
    c.addMovement(1, 2, 80, 0, 0, -7.8e19);
    const auto refusal = [this] {
        try {
            run();
        } catch (const zz::Error &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_TRUE(refusal().startsWith(QStringLiteral("Estab.Nº 1, Func.Nº 2: Valor fora dos limites")));
    db.exec(QStringLiteral("DELETE FROM RECMOVIM WHERE CODIGO = 2"));
    c.addMovement(1, 2, 50, 999999, 0, 99999999999);
    EXPECT_TRUE(refusal().startsWith(QStringLiteral("Estab.Nº 1, Func.Nº 2: Valor fora dos limites")));
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBOMAS")), 0);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE PROCESSADO = 'S'")), 0);
}

// A stored bound, ceiling or exempt amount past the money's range sets no bound: the run closes
// its receipts with the figures such a bound gives, as a value that large did in a double.
TEST(ReceiptRunBounds, ABoundPastTheMoneysRangeIsNoBound)
{
    struct Case
    {
        const char *name;
        double salary;
        const char *setup;
        double irs, caixa, caixaIncid, sindicato;
    };
    // With the fixture's bounds a base of 6,000.00 pays 10 % IRS, 11 % of the 4,888.92 ceiling
    // and 1 % union dues; one of 150,000.00 is past the IRS and union brackets.
    const Case cases[] = {
        {"regime ceiling", 150000, "UPDATE SQSSALSTANDARD.CAIXAPREV SET LIMMAX = 99999999999999", 0, 16500, 150000, 0},
        {"IRS bracket's upper bound", 150000,
         "UPDATE SQSSALSTANDARD.IRSDET SET VALOR2 = 999999999999 WHERE CODIGO = 1 AND DETAIL = 2", 15000, 537.78,
         4888.92, 0},
        {"IRS bracket above every amount", 6000,
         "INSERT INTO SQSSALSTANDARD.IRSDET (CODIGO, DETAIL, VALOR1, VALOR2, PERC0, PERC1, PERC2, PERC3, PERC4, PERC5) "
         "VALUES (1, 0, 999999999999, 9999999999999, 50, 50, 50, 50, 50, 50)",
         600, 537.78, 4888.92, 60},
        {"union bracket's upper bound", 150000, "UPDATE SQSSALSTANDARD.SINDICATOS SET ESC1VAL2 = 999999999999", 0,
         537.78, 4888.92, 1500},
        {"IRS exempt amount", 6000, "UPDATE SQSSALSTANDARD.TRANS SET IRS_VAL = 999999999999 WHERE CODIGO = 1", 0,
         537.78, 4888.92, 60},
        {"social security exempt amount", 6000,
         "UPDATE SQSSALSTANDARD.TRANS SET MAPCXA_VAL = 999999999999 WHERE CODIGO = 1", 600, 0, 0, 60},
        {"union exempt amount", 6000, "UPDATE SQSSALSTANDARD.TRANS SET SINDICATO_VAL = 999999999999 WHERE CODIGO = 1",
         600, 537.78, 4888.92, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        PayrollCompany c;
        zz::Database &db = *c.company;
        c.addEmployee(1, 1, k.salary, 0, 1, "E", 1);
        c.addMovement(1, 1, 1, 0, 0, 0);
        db.exec(QString::fromLatin1(k.setup));
        const RunRequest rq = wholeMonth();
        try {
            EXPECT_EQ(runReceipts(db, rq).receiptsClosed, 1);
        } catch (const zz::Error &e) {
            ADD_FAILURE() << e.message().toStdString();
            continue;
        }
        QSqlQuery q = db.query(QStringLiteral("SELECT FECHADO, IRS, CAIXA, CAIXAINCID, SINDICATO, VALLIQUIDO "
                                              "FROM RECIBOMAS WHERE FUNCNRO = 1"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("S"));
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), k.irs);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), k.caixa);
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), k.caixaIncid);
        EXPECT_DOUBLE_EQ(q.value(4).toDouble(), k.sindicato);
        EXPECT_NEAR(q.value(5).toDouble(), k.salary - k.irs - k.caixa - k.sindicato, 0.001);
    }
}

// A stored amount past the money's range (not a bound) stops the run naming where it lies, and
// writes the value in the system's number format.
TEST(ReceiptRunBounds, AStoredAmountPastTheRangeIsRefusedNamingWhereItLies)
{
    struct Case
    {
        const char *setup;
        const char *where;
    };
    const Case cases[] = {
        {"UPDATE PARGER SET SALARIO_MINIMO = 123456789012345", "Parâmetros Gerais "},
        {"UPDATE SQSSALSTANDARD.SINDICATOS SET ESC1VALOR = 123456789012345", "Sindicato 1, ESC1VALOR"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.setup);
        PayrollCompany c;
        zz::Database &db = *c.company;
        c.addEmployee(1, 1, 6000, 0, 1, "E", 1);
        c.addMovement(1, 1, 1, 0, 0, 0);
        db.exec(QString::fromLatin1(k.setup));
        const RunRequest rq = wholeMonth();
        try {
            runReceipts(db, rq);
            ADD_FAILURE() << "the run was not refused";
        } catch (const zz::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(k.where))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("123.456.789.012.345,00"))) << e.message().toStdString();
        }
        QSqlQuery q = db.query(QStringLiteral("SELECT COUNT(*) FROM RECIBOMAS"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
    }
}

// A figure past the money's range stops the run before its first batch is written, wherever
// the employee falls among the batches, and names the employee.
TEST_F(ReceiptRunTest, AFigurePastTheRangeInALaterBatchWritesNothing)
{
    c.addTransaction(50, "A", 1, "OU");
    c.addTransaction(51, "A", 1, "OU");
    c.addTransaction(81, "D", 23, "OU");
    db.begin();
    for (int e = 1; e <= 600; ++e) {
        c.addEmployee(1, e, 1000 + e);
        c.addMovement(1, e, 1, 0, 0, 0);
    }
    db.commit();
    struct Case
    {
        int employee;
        double salary; // 0: as generated
        std::vector<std::pair<int, double>> movements;
    };
    const Case cases[] = {
        // Two earnings adding up to 100,000,000,000.01.
        {260, 0, {{50, 50000000000}, {51, 50000000000.01}}},
        // A base just inside the range and the meal allowance on top of it.
        {597, 99999999999, {{20, 7.63}}},
        {597, 0, {{50, 60000000000}, {51, 60000000000}}},
        // Two deductions outside the totals: the net pay is in range, what they add up to is not.
        {597, 0, {{50, 60000000000}, {80, 60000000000}, {81, 60000000000}}},
        // A base salary past the range, refused where it is read.
        {597, 1e12, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.employee);
        const QVariantList who{k.employee};
        if (k.salary != 0)
            db.exec(QStringLiteral("UPDATE FUNCFIXAS SET VALOR = ? WHERE CODIGO = ?"), {k.salary, k.employee});
        for (const auto &[trs, valor] : k.movements)
            c.addMovement(1, k.employee, trs, 0, trs == 20 ? 21 : 0, valor);
        try {
            run();
            ADD_FAILURE() << "the run went through";
        } catch (const zz::Error &e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Estab.Nº 1, Func.Nº %1: Valor fora dos limites").arg(k.employee)))
                << e.message().toStdString();
        }
        EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBOMAS")), 0);
        EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBODET")), 0);
        EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE PROCESSADO = 'S' OR RECNRO > 0")), 0);
        db.exec(QStringLiteral("DELETE FROM RECMOVIM WHERE CODIGO = ? AND TRSNRO <> 1"), who);
        db.exec(QStringLiteral("UPDATE FUNCFIXAS SET VALOR = 1000 WHERE CODIGO = ?"), who);
    }
    // With the figures mended every receipt is written.
    EXPECT_EQ(run().receiptsClosed, 600);
}

TEST_F(ReceiptRunTest, OneReceiptPerDateEstablishmentAndEmployee)
{
    ensureReceiptKey(db);
    ensureReceiptKey(db); // a second time changes nothing
    db.exec(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO) VALUES (1, ?, 1, 1)"),
            {PayrollCompany::kDate});
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO) VALUES (2, ?, 1, 1)"),
                         {PayrollCompany::kDate}),
                 zz::DbError);
}

TEST_F(ReceiptRunTest, AWorkingDateOfAnotherMonthIsOnlyWarnedAbout)
{
    c.addEmployee(1, 1, 1000);
    c.addMovement(1, 1, 1, 0, 0, 0);
    RunRequest rq = request();
    rq.workingDate = QDate(2024, 2, 15);
    const RunReport r = runReceipts(db, rq);
    EXPECT_EQ(r.messages.value(0), QStringLiteral("Data de Processamento Diferente da data de Menu"));
    EXPECT_EQ(r.receiptsClosed, 1);
}

TEST_F(ReceiptRunTest, TheSurtaxReadsTheExemptPartAsStored)
{
    // 2016: salary 795.41 and a meal allowance of 1.5 days at 8.00, 4.27 a day exempt.
    // Exempt 6.405 is stored 6.41, so the surtax base is 795.41 + 5.59 = 801.00, on the
    // bound of the first bracket: no surtax (from 6.405 it would be 801.01 and charged).
    const QDate date(2016, 3, 31);
    db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES, VENCBASE, ESTAGIO, VENCESTRG, VENCBASELIB, "
                           "SALARIO_MINIMO, DIASUTEIS3) VALUES ('2016', 1, 3, 1, 2, 3, 4, 530, 22)"));
    c.addTransaction(21, "A", 9, "SA", 4.27, 4.27);
    db.exec(QStringLiteral("UPDATE SQSSALSTANDARD.TRANS SET IRS_EXTRA = 'S' WHERE CODIGO IN (1, 21)"));
    c.addEmployee(1, 1, 795.41);
    c.addMovement(1, 1, 1, 0, 0, 0);
    c.addMovement(1, 1, 21, 0, 1.5, 8);
    db.exec(QStringLiteral("UPDATE RECMOVIM SET DATAPROC = ?, ANO = '2016'"), {date});
    RunRequest rq = request();
    rq.date = date;
    rq.workingDate = date;
    rq.workingYear = QStringLiteral("2016");
    const RunReport r = runReceipts(db, rq);
    ASSERT_EQ(r.receiptsClosed, 1);

    QSqlQuery l =
        db.query(QStringLiteral("SELECT TRSNRO, VALORBRUTO, VALNSUJEITO, QTD, UNIDADE FROM RECIBODET ORDER BY TRSNRO"));
    ASSERT_TRUE(l.next());
    EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 795.41);
    EXPECT_DOUBLE_EQ(l.value(2).toDouble(), 0);
    EXPECT_FALSE(l.value(4).isNull()); // neither hours nor days: the empty unit
    EXPECT_EQ(l.value(4).toString(), QString());
    ASSERT_TRUE(l.next());
    EXPECT_DOUBLE_EQ(l.value(1).toDouble(), 12);
    EXPECT_DOUBLE_EQ(l.value(2).toDouble(), 6.41);
    EXPECT_DOUBLE_EQ(l.value(3).toDouble(), 1.5);
    EXPECT_EQ(l.value(4).toString(), QStringLiteral("Dias"));

    // IRS 10 % of 801.005 = 80; contribution 11 % of 801.005 = 88.11.
    const QVariantList h = receipt(1, QStringLiteral("IRS_EXTRA, IRS, CAIXA, DESCONTOS, ABONOS, VALLIQUIDO"));
    EXPECT_DOUBLE_EQ(h[0].toDouble(), 0);
    EXPECT_DOUBLE_EQ(h[1].toDouble(), 80);
    EXPECT_DOUBLE_EQ(h[2].toDouble(), 88.11);
    EXPECT_DOUBLE_EQ(h[3].toDouble(), 168.11);
    EXPECT_DOUBLE_EQ(h[4].toDouble(), 807.41);
    EXPECT_DOUBLE_EQ(h[5].toDouble(), 639.30);
}

TEST_F(ReceiptRunTest, ALineThatLostItsMovementClosesItsReceiptWithAWarning)
{
    // Receipt 5, left open by an earlier run: the meal allowance's movement was deleted since.
    c.addEmployee(1, 2, 1000, 10);
    c.addMovement(1, 2, 1, 0, 0, 0);
    c.addMovement(1, 2, 80, 0, 0, 60);
    db.exec(QStringLiteral("UPDATE RECMOVIM SET RECNRO = 5"));
    db.exec(QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, FECHADO, TIPOFUNC, MES, ANO) "
                           "VALUES (5, ?, 1, 2, 'N', 'E', 3, '2024')"),
            {PayrollCompany::kDate});
    db.exec(QStringLiteral(
        "INSERT INTO RECIBODET (RECNRO, TRSNRO, TIPO, ABONO, DESCONTO, VALORBRUTO, CAIXA, IRS, SINDICATO, CALCULO, "
        "AGRUPATRANS, QTD, UNIDADE, VALEQUIP, IRS_EXTRA, VALNSUJEITO) VALUES "
        "(5, 1, 'A', 0, 0, NULL, 'S', 'S', 'S', 7, 'VB', 0, NULL, 0, 'N', 0), "
        "(5, 20, 'A', 20, 0, 20, 'N', 'N', 'N', 4, 'SA', 0, NULL, 20, 'N', 0), "
        "(5, 80, 'D', 0, 50, 50, 'N', 'N', 'N', 23, 'OU', 0, NULL, -50, 'N', 0)"));

    const RunReport r = run();
    EXPECT_EQ(r.receiptsClosed, 1);
    EXPECT_TRUE(r.unfinished.empty());
    EXPECT_TRUE(reportLines(r).isEmpty());
    const QStringList warnings = warningLines(r);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Recibo 5"))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("transacção 20"))) << warnings[0].toStdString();

    // The line before it is computed; it and the lines after it keep their amounts.
    const QVariantList h = receipt(2, QStringLiteral("FECHADO, ABONOS, VALOUTDEDUZ, VALBRUTO"));
    EXPECT_EQ(h[0].toString(), QStringLiteral("S"));
    EXPECT_DOUBLE_EQ(h[1].toDouble(), 1020);
    EXPECT_DOUBLE_EQ(h[2].toDouble(), 50);
    EXPECT_DOUBLE_EQ(h[3].toDouble(), 1020);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBODET WHERE UNIDADE = '' AND UNIDADE IS NOT NULL")), 3);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE TRSNRO = 1 AND PROCESSADO = 'S'")), 1);
}

TEST_F(ReceiptRunTest, ARunThatMeetsAnotherWorkstationsReceiptsSaysSoAndWritesNothing)
{
    for (int e = 1; e <= 4; ++e) {
        c.addEmployee(1, e, 1000 + e, 10);
        c.addMovement(1, e, 1, 0, 0, 0);
        c.addMovement(1, e, 30, 2, 0, 0, 150);
    }
    // The second run reads the month while the first computes, and writes after it.
    QSemaphore secondHasRead, secondMayWrite;
    QString secondFailure;
    std::thread second;
    RunObserver first;
    first.phaseStarted = [&](RunPhase p, int) {
        if (p != RunPhase::Values || second.joinable())
            return;
        second = std::thread([&] {
            try {
                auto other = c.inst.company();
                RunObserver waits;
                waits.phaseStarted = [&](RunPhase q, int) {
                    if (q == RunPhase::Totals) {
                        secondHasRead.release();
                        secondMayWrite.tryAcquire(1, 60000);
                    }
                };
                runReceipts(*other, request(1), waits);
            } catch (const zz::Error &e) {
                secondFailure = e.message();
            }
            secondHasRead.release();
        });
        ASSERT_TRUE(secondHasRead.tryAcquire(1, 60000));
    };
    const RunReport r = runReceipts(db, request(1), first);
    const QStringList single = snapshot();
    secondMayWrite.release();
    second.join();

    EXPECT_EQ(r.receiptsClosed, 4);
    EXPECT_TRUE(secondFailure.startsWith(QStringLiteral("O processamento deste mês já está a ser feito noutro posto")))
        << secondFailure.toStdString();
    EXPECT_EQ(snapshot(), single);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBOMAS")), 4);
}

TEST_F(ReceiptRunTest, MovementsChangedWhileTheRunComputesArePaidAsStoredAndNamed)
{
    // Four employees with a base salary and 2 h of overtime at 150 %.
    for (int e = 1; e <= 4; ++e) {
        c.addEmployee(1, e, 1000, 10);
        c.addMovement(1, e, 1, 0, 0, 0);
        c.addMovement(1, e, 30, 2, 0, 0, 150);
    }
    // Between the run's read and its first batch a colleague saves 4 h on employee 1's
    // overtime and deletes employee 4's; a clock import adds 2 h to employee 3's and commits
    // only while the run's first batch waits for it.
    const RunReport r = runWhileAColleague([](zz::Database &other, const std::function<void()> &goOn) {
        storeEntry(other, overtime(1), overtimeHours(4), PayrollCompany::kYear);
        deleteMovement(other, overtime(4));
        zz::Transaction tx(other);
        lockMovements(other);
        MovementWriter(other).add(overtime(3), 2, 0, 0);
        goOn();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        tx.commit();
    });

    EXPECT_EQ(r.receiptsCreated, 4);
    EXPECT_EQ(r.receiptsClosed, 4);
    EXPECT_TRUE(r.unfinished.empty());
    // Every movement marked processed holds exactly what its receipt line paid.
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE PROCESSADO = 'S'")), 7);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM m JOIN RECIBODET d ON d.RECNRO = m.RECNRO "
                                     "AND d.TRSNRO = m.TRSNRO WHERE m.PROCESSADO = 'S' AND m.TRSNRO = 30 "
                                     "AND d.QTD = m.HORAS")),
              3);
    EXPECT_DOUBLE_EQ(overtimePaid(1), overtimeOf(4));
    EXPECT_DOUBLE_EQ(overtimePaid(2), overtimeOf(2));
    EXPECT_DOUBLE_EQ(overtimePaid(3), overtimeOf(4));
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECIBODET d JOIN RECIBOMAS m ON m.RECNRO = d.RECNRO "
                                     "WHERE m.FUNCNRO = 4")),
              1);
    EXPECT_DOUBLE_EQ(receipt(4, QStringLiteral("VALBRUTO")).value(0).toDouble(), 1000);
    // The clerk is told which receipts were computed again.
    QList<int> named;
    for (const Unfinished &w : r.warnings) {
        EXPECT_TRUE(w.reason.startsWith(QStringLiteral("Movimentos alterados noutro posto"))) << w.reason.toStdString();
        named << w.codigo;
    }
    EXPECT_EQ(named, (QList<int>{1, 3, 4}));
}

TEST_F(ReceiptRunTest, AnOpenReceiptWhoseMovementIsSavedWhileTheRunComputesIsPaidAsSaved)
{
    // A receipt left open by an earlier run (its regime was missing), then 2 h of overtime.
    c.addEmployee(1, 1, 1000, 10, 77);
    c.addMovement(1, 1, 1, 0, 0, 0);
    run();
    ASSERT_EQ(receipt(1, QStringLiteral("FECHADO")).value(0).toString(), QStringLiteral("N"));
    db.exec(QStringLiteral("UPDATE FUNC SET CXAPREV = 1 WHERE CODIGO = 1"));
    c.addMovement(1, 1, 30, 2, 0, 0, 150);

    const RunReport r = runWhileAColleague([](zz::Database &other, const std::function<void()> &) {
        storeEntry(other, overtime(1), overtimeHours(3.5), PayrollCompany::kYear);
    });
    EXPECT_EQ(r.receiptsCreated, 0);
    EXPECT_EQ(receipt(1, QStringLiteral("RECNRO, FECHADO")), (QVariantList{1, QStringLiteral("S")}));
    EXPECT_DOUBLE_EQ(overtimePaid(1), overtimeOf(3.5));
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE TRSNRO = 30 AND HORAS = 3.5 "
                                     "AND PROCESSADO = 'S' AND RECNRO = 1")),
              1);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].recnro, 1);
    // Once processed, the colleague's next save is refused.
    auto other = c.inst.company();
    try {
        storeEntry(*other, overtime(1), overtimeHours(5), PayrollCompany::kYear);
        ADD_FAILURE() << "a processed movement was changed";
    } catch (const zz::Error &e) {
        EXPECT_EQ(e.message(), kMsgNaoPodeAlterar);
    }
}

TEST_F(ReceiptRunTest, AMovementAddedWhileTheRunComputesIsPaidByTheReceiptThatCloses)
{
    // Two employees with a base salary; employee 1 has 2 h of overtime too.
    for (int e = 1; e <= 2; ++e) {
        c.addEmployee(1, e, 1000, 10);
        c.addMovement(1, e, 1, 0, 0, 0);
    }
    c.addMovement(1, 1, 30, 2, 0, 0, 150);
    // Between the run's read and its batch a colleague enters 3 h of overtime for employee 2,
    // a movement the run never read.
    const RunReport r = runWhileAColleague([](zz::Database &other, const std::function<void()> &) {
        storeEntry(other, overtime(2), overtimeHours(3), PayrollCompany::kYear);
    });

    EXPECT_EQ(r.receiptsClosed, 2);
    // The receipt that closes pays it, and it is marked processed with that receipt.
    EXPECT_DOUBLE_EQ(overtimePaid(2), overtimeOf(3));
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM m JOIN RECIBOMAS r ON r.RECNRO = m.RECNRO "
                                     "WHERE m.CODIGO = 2 AND m.TRSNRO = 30 AND m.PROCESSADO = 'S' "
                                     "AND r.FUNCNRO = 2")),
              1);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE COALESCE(PROCESSADO, 'N') <> 'S'")), 0);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].codigo, 2);
}

TEST_F(ReceiptRunTest, AMovementSaveThatMeetsABatchInProgressIsRefusedOrPaid)
{
    for (int e = 1; e <= 2; ++e) {
        c.addEmployee(1, e, 1000, 10);
        c.addMovement(1, e, 1, 0, 0, 0);
        c.addMovement(1, e, 30, 2, 0, 0, 150);
    }
    // A colleague saves 5 h on employee 2's overtime while the batch that pays it holds its rows:
    // the save read the movement open and writes after the batch commits.
    std::thread colleague;
    QString saved;
    RunObserver o;
    o.batchHeld = [&](int done) {
        if (done != 1)
            return;
        colleague = std::thread([&] {
            try {
                auto other = c.inst.company();
                storeEntry(*other, overtime(2), overtimeHours(5), PayrollCompany::kYear);
                saved = QStringLiteral("done");
            } catch (const zz::Error &e) {
                saved = e.message();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    };
    const RunReport r = runReceipts(db, request(1), o);
    colleague.join();

    EXPECT_EQ(r.receiptsClosed, 2);
    // Either the save was refused and the 2 h paid are what is stored, or it went in and is paid.
    const double horas =
        db.scalar(QStringLiteral("SELECT HORAS FROM RECMOVIM WHERE CODIGO = 2 AND TRSNRO = 30")).toDouble();
    if (saved == QStringLiteral("done"))
        EXPECT_DOUBLE_EQ(horas, 5);
    else
        EXPECT_DOUBLE_EQ(horas, 2) << saved.toStdString();
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE PROCESSADO = 'S'")), 4);
    EXPECT_DOUBLE_EQ(overtimePaid(2), overtimeOf(horas));
}

TEST_F(ReceiptRunTest, AMovementDeleteThatMeetsABatchInProgressIsRefused)
{
    for (int e = 1; e <= 2; ++e) {
        c.addEmployee(1, e, 1000, 10);
        c.addMovement(1, e, 1, 0, 0, 0);
        c.addMovement(1, e, 30, 2, 0, 0, 150);
    }
    // A colleague deletes employee 2's overtime while the batch that pays it holds its rows:
    // the delete read the movement open and would remove it after the batch commits.
    std::thread colleague;
    QString refused;
    RunObserver o;
    o.batchHeld = [&](int done) {
        if (done != 1)
            return;
        colleague = std::thread([&] {
            try {
                auto other = c.inst.company();
                deleteMovement(*other, overtime(2));
            } catch (const zz::Error &e) {
                refused = e.message();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    };
    const RunReport r = runReceipts(db, request(1), o);
    colleague.join();

    EXPECT_EQ(r.receiptsClosed, 2);
    EXPECT_EQ(refused, kMsgNaoPodeEliminar);
    // The movement the receipt paid stays, processed.
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE PROCESSADO = 'S'")), 4);
    EXPECT_DOUBLE_EQ(overtimePaid(2), overtimeOf(2));
}

TEST_F(ReceiptRunTest, DeletingTheManualMovementsBesideABatchInProgressKeepsWhatItPaysWhole)
{
    for (int e = 1; e <= 2; ++e) {
        c.addEmployee(1, e, 1000, 10);
        c.addMovement(1, e, 1, 0, 0, 0);
        c.addMovement(1, e, 30, 2, 0, 0, 150);
    }
    const int calculo =
        db.scalar(QStringLiteral("SELECT CALCULO FROM RECMOVIM WHERE CODIGO = 2 AND TRSNRO = 30")).toInt();
    ASSERT_TRUE(writeDay(db, overtime(2), 3, QStringLiteral("Horas"), calculo, 2));
    // A colleague deletes the date's manual movements not processed while the batch that
    // pays employee 2's overtime holds its rows.
    std::thread colleague;
    QString failure;
    RunObserver o;
    o.batchHeld = [&](int done) {
        if (done != 1)
            return;
        colleague = std::thread([&] {
            try {
                auto other = c.inst.company();
                deleteManualMovements(*other, PayrollCompany::kDate);
            } catch (const zz::Error &e) {
                failure = e.message();
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    };
    const RunReport r = runReceipts(db, request(1), o);
    colleague.join();

    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(r.receiptsClosed, 2);
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE PROCESSADO = 'S'")), 4);
    // The paid movement keeps its day row.
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIMDET WHERE CODIGO = 2 AND TRSNRO = 30")), 1);
}

TEST_F(ReceiptRunTest, AMessageOfAReceiptComputedAgainIsToldOnceTheBatchHasLetGo)
{
    // Employee 1's IRS comes from the table, whose last bracket ends at 100,000.
    for (int e = 1; e <= 2; ++e) {
        c.addEmployee(1, e, 1000, e == 1 ? 0 : 10);
        c.addMovement(1, e, 1, 0, 0, 0);
        c.addMovement(1, e, 30, 2, 0, 0, 150);
    }
    // Each message the clerk is shown, and whether another workstation could write meanwhile.
    QStringList shown;
    QList<bool> othersCouldWrite;
    RunObserver o;
    o.message = [&](const QString &m) {
        shown << m;
        auto other = c.inst.company();
        if (other->dialect().isSQLite())
            other->exec(QStringLiteral("PRAGMA busy_timeout = 200"));
        zz::Transaction tx(*other);
        othersCouldWrite << zz::lockTableForWrite(*other, QStringLiteral("RECIBOMAS"), std::chrono::milliseconds(200));
    };
    // After the run's read a colleague enters 20,000 h of overtime for employee 1: computed
    // again inside its batch, his receipt's base is past the table's last bracket.
    const RunReport r = runWhileAColleague(
        [](zz::Database &other, const std::function<void()> &) {
            other.exec(QStringLiteral("UPDATE RECMOVIM SET HORAS = 20000 WHERE CODIGO = 1 AND TRSNRO = 30"));
        },
        1, o);

    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Limite de Valores de IRS Inválidos : "))) << shown[0].toStdString();
    EXPECT_EQ(othersCouldWrite, QList<bool>{true});
    EXPECT_EQ(r.messages, shown);
    EXPECT_EQ(r.receiptsComputed, 2);
    EXPECT_DOUBLE_EQ(overtimePaid(1), overtimeOf(20000));
}

TEST_F(ReceiptRunTest, AColleaguesChangeBetweenTwoBatchesIsPaidAsStored)
{
    for (int e = 1; e <= 3; ++e) {
        c.addEmployee(1, e, 1000, 10);
        c.addMovement(1, e, 1, 0, 0, 0);
        c.addMovement(1, e, 30, 2, 0, 0, 150);
    }
    // Once the first batch is committed a colleague saves 4 h on employee 3's overtime: the
    // batches before it committed on the run's own connection, his on another.
    RunObserver o;
    o.progress = [&](int done) {
        if (done != 1)
            return;
        auto other = c.inst.company();
        storeEntry(*other, overtime(3), overtimeHours(4), PayrollCompany::kYear);
    };
    const RunReport r = run(1, o);

    EXPECT_EQ(r.receiptsClosed, 3);
    EXPECT_DOUBLE_EQ(overtimePaid(1), overtimeOf(2));
    EXPECT_DOUBLE_EQ(overtimePaid(2), overtimeOf(2));
    EXPECT_DOUBLE_EQ(overtimePaid(3), overtimeOf(4));
    EXPECT_EQ(c.count(QStringLiteral("SELECT count(*) FROM RECMOVIM WHERE PROCESSADO = 'S'")), 6);
    ASSERT_EQ(r.warnings.size(), 1u);
    EXPECT_EQ(r.warnings[0].codigo, 3);
}

TEST_F(ReceiptRunTest, EveryColumnOfAMovementTheRunReadsIsComparedUnderItsBatch)
{
    c.addEmployee(1, 1, 1000, 10);
    c.addMovement(1, 1, 1, 0, 0, 0);
    c.addMovement(1, 1, 30, 2, 0, 0, 150);
    const QString overtimeRow = QStringLiteral("WHERE ESTABEL = 1 AND CODIGO = 1 AND TRSNRO = 30");
    // A colleague changes one stored column of employee 1's overtime after the run's read; the
    // month is then put back as it was, that column too.
    const auto changeOne = [&](const char *name, bool text) {
        const QString column = QString::fromLatin1(name);
        const QVariant was = db.scalar(QStringLiteral("SELECT %1 FROM RECMOVIM %2").arg(column, overtimeRow));
        RunReport r;
        QString refused;
        try {
            r = runWhileAColleague([&](zz::Database &other, const std::function<void()> &) {
                other.exec(QStringLiteral("UPDATE RECMOVIM SET %1 = %2 %3")
                               .arg(column,
                                    text ? QStringLiteral("CASE WHEN %1 = 'X' THEN 'Y' ELSE 'X' END").arg(column)
                                         : QStringLiteral("COALESCE(%1, 0) + 1").arg(column),
                                    overtimeRow));
            });
        } catch (const zz::Error &e) {
            refused = e.message();
        }
        db.exec(QStringLiteral("DELETE FROM RECIBODET"));
        db.exec(QStringLiteral("DELETE FROM RECIBOMAS"));
        db.exec(QStringLiteral("UPDATE RECMOVIM SET PROCESSADO = 'N', RECNRO = 0"));
        // The key put back first: the row may have moved.
        db.exec(QStringLiteral("DELETE FROM RECMOVIM WHERE TRSNRO <> 1"));
        c.addMovement(1, 1, 30, 2, 0, 0, 150);
        if (!was.isNull())
            db.exec(QStringLiteral("UPDATE RECMOVIM SET %1 = ? %2").arg(column, overtimeRow), {was});
        return std::make_pair(r, refused);
    };
    // A changed key or figure has the receipt computed again and named; a movement another run
    // took stops the run.
    const auto computedAgain = [&](const auto &...columns) {
        const auto one = [&](const auto &col, bool text) {
            SCOPED_TRACE(col.name);
            const auto [r, refused] = changeOne(col.name, text);
            EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
            ASSERT_EQ(r.warnings.size(), 1u);
            EXPECT_EQ(r.warnings[0].codigo, 1);
            EXPECT_TRUE(r.warnings[0].reason.startsWith(QStringLiteral("Movimentos alterados")));
        };
        (one(columns, std::is_same_v<std::remove_cvref_t<decltype(columns.member)>, QString Movement::*>), ...);
    };
    std::apply(computedAgain, kMovementKeyColumns);
    std::apply(computedAgain, kMovementFigureColumns);
    const auto stops = [&](const auto &...columns) {
        const auto one = [&](const auto &col, bool text) {
            SCOPED_TRACE(col.name);
            EXPECT_TRUE(changeOne(col.name, text)
                            .second.startsWith(QStringLiteral("O processamento deste mês já está a ser feito")));
        };
        (one(columns, std::is_same_v<std::remove_cvref_t<decltype(columns.member)>, QString Movement::*>), ...);
    };
    std::apply(stops, kMovementTakenColumns);
}

TEST_F(ReceiptRunTest, ARunBesideAnImportHoldingTheMovementsGivesUpInWordsWritingNothing)
{
    for (int e = 1; e <= 2; ++e) {
        c.addEmployee(1, e, 1000, 10);
        c.addMovement(1, e, 1, 0, 0, 0);
    }
    const QStringList before = snapshot();
    // A colleague's import holds the movements' table lock in an open transaction until the
    // run ends, or for 8 s.
    QSemaphore holding, runEnded;
    std::thread colleague([&] {
        auto other = c.inst.company();
        zz::Transaction tx(*other);
        lockMovements(*other);
        holding.release();
        runEnded.tryAcquire(1, 8000);
    });
    ASSERT_TRUE(holding.tryAcquire(1, 60000));
    // SQLite: the writer waits the engine's busy time (shortened here) and is refused.
    if (db.dialect().isSQLite())
        db.exec(QStringLiteral("PRAGMA busy_timeout = 500"));
    QElapsedTimer took;
    took.start();
    QString refused;
    try {
        run(1);
    } catch (const zz::Error &e) {
        refused = e.message();
    }
    const qint64 ms = took.elapsed();
    runEnded.release();
    colleague.join();

    if (db.dialect().isSQLite())
        EXPECT_EQ(refused, QStringLiteral("A base de dados está ocupada noutro posto; tente de novo"));
    else
        EXPECT_EQ(refused, kMsgMovimentosNoutroPosto);
    EXPECT_LT(ms, 6000);
    EXPECT_EQ(snapshot(), before);
}

TEST(ReceiptRunHandles, TheRunReachesTheConnectionsOwnHandle)
{
    // Without it the run falls back to QSqlQuery: correct, but many times slower.
    PayrollCompany c;
    zz::Database &db = *c.company;
    if (db.dialect().isSQLite())
        EXPECT_NE(zz::sqliteHandle(db), nullptr);
    else
        EXPECT_NE(zz::pgHandle(db), nullptr);
}
