// The transfer and cash pay lists: what they select, pay, name and refuse, and what the
// report and the bank's sheet show of them.
#include "data/Database.h"
#include "payments/jobs/PayListPrint.h"
#include "payments/jobs/TransferSheet.h"
#include "payments/ui/reports/PayListReport.h"
#include "platform/Format.h"
#include "tests/payments/PaymentsCompany.h"

#include <gtest/gtest.h>

using namespace zz::payments;
using zz::test::PaymentsCompany;

namespace {

// Runs the pay lists from request to printed page. A test seeds employees and receipts, and
// rebuildPayList turns the receipts that match the request into PAGAMDET and PAGAMMAS rows,
// reporting an error or the receipts it left out. buildPayListPrint wraps that run and records the
// printed copy in PAGAMIMPR, and payListPages lays its result out as pages. transferSheet makes
// the bank's rows from a request of the same kind without storing a list. An employee's present
// payment method can differ from the one on the receipt, and much of what is checked here turns on
// that difference.
class PayLists : public ::testing::Test
{
protected:
    PaymentsCompany c;
    // Must stay below `c`: members are initialised in the order of their declaration, and this
    // reference is taken from it.
    zz::Database &db = *c.company;

    // The request that should succeed: open month, establishment 1 and the company's processing
    // date. Tests change one field at a time, so that an error can have only one cause.
    static PayListRequest request(PayType t, int banco = 1)
    {
        PayListRequest rq;
        rq.type = t;
        rq.year = PaymentsCompany::kYear;
        rq.month = PaymentsCompany::kOpenMonth;
        rq.estabel = 1;
        rq.banco = banco;
        rq.dataProc = PaymentsCompany::kDate;
        return rq;
    }
    // FUNCNRO:VALOR of the period's rows of a type, by employee.
    QStringList rows(const char *tipo)
    {
        QStringList out;
        // The join drops a detail row that has no PAGAMMAS row for the same year, month,
        // establishment, type and employee, so such a row shows up as a missing entry in the
        // result.
        QSqlQuery q =
            db.query(QStringLiteral("SELECT D.FUNCNRO, D.VALOR, M.VALOR, D.DETAIL FROM PAGAMDET D JOIN PAGAMMAS M "
                                    "ON M.ANO = D.ANO AND M.MES = D.MES AND M.ESTABEL = D.ESTABEL AND "
                                    "M.TIPOPAG = D.TIPOPAG AND M.FUNCNRO = D.FUNCNRO WHERE D.TIPOPAG = ? "
                                    "ORDER BY D.FUNCNRO"),
                     {QString::fromLatin1(tipo)});
        while (q.next()) {
            // With a single detail line per employee, its amount must equal the amount of the
            // master row.
            EXPECT_EQ(q.value(1).toDouble(), q.value(2).toDouble());
            EXPECT_EQ(q.value(3).toInt(), 1);
            // The default number format keeps six significant digits: 500 gives "500" and 1234.57
            // comes out whole. Amounts of 10000 and above would lose cents in this text.
            out << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toDouble());
        }
        return out;
    }
    static QStringList texts(const zz::report::Page &p) { return p.textsInOrder(); }
};

} // namespace

TEST_F(PayLists, OnlyTheOpenMonthIsAcceptedAndARefusedRunBuildsNothing)
{
    db.exec(QStringLiteral("UPDATE PARGER SET ULTMES = 4"));
    struct Case
    {
        int month;
        const char *message;
    } cases[] = {{4, ""},
                 {3, "Este Mês já foi Encerrado"},
                 {5, "Este Mês já foi Encerrado"},
                 {0, "Mês Inválido"},
                 {13, "Mês Inválido"}};
    // With April open, 3 and 5 get the same text although May is yet to come, while 0 and 13 lie
    // outside 1 to 12 and get the other one. An empty text means accepted.
    for (const Case &k : cases)
        EXPECT_EQ(checkMonth(k.month, openMonth(db, PaymentsCompany::kYear)), QString::fromUtf8(k.message)) << k.month;

    c.employee(1, 1, QStringLiteral("Ana"), "T");
    c.receipt(1, 1, 100, "T");
    const PayListResult r = rebuildPayList(db, request(PayType::Transfer)); // month 3, no longer open
    EXPECT_EQ(r.error, QStringLiteral("Este Mês já foi Encerrado"));
    EXPECT_TRUE(rows("T").isEmpty());

    PayListRequest rq = request(PayType::Transfer);
    rq.estabel = 7;
    // March is opened again so that the request passes the month check and reaches the
    // establishment.
    db.exec(QStringLiteral("UPDATE PARGER SET ULTMES = 3"));
    EXPECT_EQ(rebuildPayList(db, rq).error, QStringLiteral("Estabelecimento Inexistente !!!"));
    // The establishment is put right before the bank is spoiled, because a run reports one error
    // and would otherwise name the establishment again.
    rq.estabel = 1;
    rq.banco = 9;
    EXPECT_EQ(rebuildPayList(db, rq).error, QStringLiteral("Banco Inexistente !!!"));
    // A blank or non-numeric text is "Inválido", while a number that no row carries is
    // "Inexistente".
    EXPECT_EQ(checkBank(db, QString()), QStringLiteral("Banco Inválido !!!"));
    EXPECT_EQ(checkEstablishment(db, QStringLiteral("x")), QStringLiteral("Estabelecimento Inválido !!!"));
}

TEST_F(PayLists, TheTransferListPaysTheClosedTransferReceiptsOfItsDateAndBankAndNamesTheMovedEmployee)
{
    c.employee(1, 1, QStringLiteral("Ana"), "T");
    c.employee(1, 2, QStringLiteral("Bruno"), "C"); // moved to cheques after the run
    c.employee(1, 3, QStringLiteral("Carla"), "T");
    c.employee(1, 4, QStringLiteral("Duarte"), "T");
    c.employee(1, 5, QStringLiteral("Eva"), "T");
    c.employee(1, 6, QStringLiteral("Filipe"), "T");
    c.receipt(1, 1, 1234.565, "T");
    // The number is kept because the result names a left-out receipt by it.
    const int moved = c.receipt(1, 2, 800, "T");
    c.receipt(1, 3, 0, "T");                                       // nothing to pay
    c.receipt(1, 4, 500, "T", PaymentsCompany::kDate.addDays(-1)); // another processing date
    c.receipt(1, 5, 500, "T", PaymentsCompany::kDate, 2);          // another bank
    c.receipt(1, 6, 500, "T", PaymentsCompany::kDate, 1, "N");     // not closed

    int lastPercent = 0;
    const PayListResult r = rebuildPayList(db, request(PayType::Transfer), [&](int p) { lastPercent = p; });
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(rows("T"), QStringList{QStringLiteral("1:1234.57")});
    // Counts the closed receipts of the date and bank before amounts and methods are looked at:
    // employees 1, 2 and 3. Of these only the first is paid.
    EXPECT_EQ(r.receipts, 3);
    EXPECT_EQ(lastPercent, 100);
    // Only the employee whose method changed is named. The zero receipt, the other date, the other
    // bank and the open receipt are passed over without a word.
    ASSERT_EQ(r.leftOut.size(), 1);
    EXPECT_EQ(r.leftOut[0].recNro, moved);
    EXPECT_EQ(r.leftOut[0].funcNro, 2);
    EXPECT_EQ(r.leftOut[0].receiptMethod, QStringLiteral("T"));
    EXPECT_EQ(r.leftOut[0].employeeMethod, QStringLiteral("C"));
    EXPECT_TRUE(leftOutMessage(r.leftOut).contains(QStringLiteral("Func.Nº : 2")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT NIB FROM PAGAMDET WHERE FUNCNRO = 1")).toString(),
              PaymentsCompany::nib(1));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT FUNCNOME FROM PAGAMDET WHERE FUNCNRO = 1")).toString(),
              QStringLiteral("Ana"));

    // A run for the other bank replaces the period's list whole.
    const PayListResult r2 = rebuildPayList(db, request(PayType::Transfer, 2));
    ASSERT_TRUE(r2.ok());
    // Employee 1 is gone although that row came from bank 1: the stored list belongs to the
    // period, establishment and type, not to the bank, so two banks cannot have lists side by
    // side.
    EXPECT_EQ(rows("T"), QStringList{QStringLiteral("5:500")});
}

TEST_F(PayLists, AnAccountTheBankWouldRefuseStopsTheRunAndKeepsTheEarlierList)
{
    c.employee(1, 1, QStringLiteral("Ana"), "T");
    c.employee(1, 2, QStringLiteral("Bruno"), "T");
    c.receipt(1, 1, 100, "T");
    c.receipt(1, 2, 200, "T");
    // A good run first, so that there is a list which the refused runs could damage.
    ASSERT_TRUE(rebuildPayList(db, request(PayType::Transfer)).ok());
    const QStringList before = rows("T");
    ASSERT_EQ(before.size(), 2);

    // The first account has 20 characters instead of 21. The second has 21, but two are letters,
    // so it fails as a wrong digit count too. The third has 21 digits and fails the control: a
    // valid NIB leaves remainder 1 when divided by 97, and this one leaves 2.
    struct Case
    {
        QString conta;
        QString message;
    } cases[] = {
        {PaymentsCompany::nib(2).left(20), QStringLiteral("Nº de Digitos do NIB Errado, Func.Nº : 2")},
        {QStringLiteral("0002012312345678901AB"), QStringLiteral("Nº de Digitos do NIB Errado, Func.Nº : 2")},
        {QStringLiteral("000201231234567890155"), QStringLiteral("NIB Inválido (dígitos de controlo), Func.Nº : 2")},
    };
    for (const Case &k : cases) {
        db.exec(QStringLiteral("UPDATE FUNC SET BANCOCONTA = ? WHERE CODIGO = 2"), {k.conta});
        // Goes through the print rather than the bare run, so it also shows that a refused run
        // records no printed copy.
        const PayListPrint p = buildPayListPrint(db, request(PayType::Transfer), QStringLiteral("DEMO"), false, {});
        EXPECT_EQ(p.result.error, k.message) << k.conta.toStdString();
        EXPECT_EQ(rows("T"), before);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM PAGAMIMPR")).toInt(), 0);
    }
    // Trailing blanks are no digits.
    db.exec(QStringLiteral("UPDATE FUNC SET BANCOCONTA = ? WHERE CODIGO = 2"),
            {PaymentsCompany::nib(2) + QStringLiteral("  ")});
    // This run succeeds and writes the same two payments again, which is why `before` still serves
    // for the comparison at the end.
    EXPECT_TRUE(rebuildPayList(db, request(PayType::Transfer)).ok());

    // An employee missing from the register stops the run too.
    db.exec(QStringLiteral("DELETE FROM FUNC WHERE CODIGO = 2"));
    EXPECT_EQ(rebuildPayList(db, request(PayType::Transfer)).error, QStringLiteral("Funcionário Inexistente 2"));
    EXPECT_EQ(rows("T"), before);
}

TEST_F(PayLists, InTheCallersTransactionAStoppedRunPutsThePreviousListBack)
{
    c.employee(1, 1, QStringLiteral("Ana"), "T");
    c.receipt(1, 1, 100, "T");
    ASSERT_TRUE(rebuildPayList(db, request(PayType::Transfer)).ok());
    // Without a WHERE this touches every employee; three digits are too few, so the next run must
    // stop.
    db.exec(QStringLiteral("UPDATE FUNC SET BANCOCONTA = '123'"));
    zz::Transaction t(db);
    EXPECT_FALSE(rebuildPayList(db, request(PayType::Transfer)).ok());
    // The caller's transaction goes on (PostgreSQL refuses statements after an error).
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM PAGAMDET")).toInt(), 1);
    // Committing after the refusal is the point: the run has to undo its own work by itself,
    // because a caller that carries on would otherwise make a half-built list permanent.
    t.commit();
    EXPECT_EQ(rows("T"), QStringList{QStringLiteral("1:100")});
}

TEST_F(PayLists, TheCashListTakesTheEmployeesNowPaidInCashButNotTheirChequeReceipts)
{
    // Methods now against methods at the run: 1 went from transfer to cash and is paid 500; 2 went
    // from cheque to cash and is left out; 3 stayed in cash and is paid 200.5; 4 went from cash to
    // transfer and is left out; 5 was and is on transfer and does not concern the cash list.
    c.employee(1, 1, QStringLiteral("Ana"), "D");   // was paid by transfer at the run
    c.employee(1, 2, QStringLiteral("Bruno"), "D"); // was paid by cheque at the run
    c.employee(1, 3, QStringLiteral("Carla"), "D");
    c.employee(1, 4, QStringLiteral("Duarte"), "T"); // was paid in cash at the run
    c.employee(1, 5, QStringLiteral("Eva"), "T");
    c.receipt(1, 1, 500, "T");
    const int cheque = c.receipt(1, 2, 300, "C");
    c.receipt(1, 3, 200.5, "D");
    const int cash = c.receipt(1, 4, 100, "D");
    c.receipt(1, 5, 50, "T");

    const PayListResult t = rebuildPayList(db, request(PayType::Transfer));
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(rows("T"), QStringList{QStringLiteral("5:50")});
    // Being left out of one list does not mean unpaid: the same receipt is paid by the cash list
    // below.
    EXPECT_EQ(t.leftOut.size(), 1); // Ana's transfer receipt

    const PayListResult d = rebuildPayList(db, request(PayType::Cash));
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(rows("D"), (QStringList{QStringLiteral("1:500"), QStringLiteral("3:200.5")}));
    // Two reasons in one list: a cheque receipt of an employee now on cash, and a cash receipt of
    // an employee now on transfer. Employee 5 is not reported.
    ASSERT_EQ(d.leftOut.size(), 2);
    EXPECT_EQ(d.leftOut[0].recNro, cheque);
    EXPECT_EQ(d.leftOut[1].recNro, cash);
    EXPECT_EQ(d.leftOut[1].employeeMethod, QStringLiteral("T"));
    // Cash needs no account. A null and an empty QString compare equal, so a NULL column and a
    // blank one both pass.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT NIB FROM PAGAMDET WHERE TIPOPAG = 'D' AND FUNCNRO = 1")).toString(),
              QString());
    // Each list keeps the other's rows.
    EXPECT_EQ(rows("T"), QStringList{QStringLiteral("5:50")});
    // A run replaces rows of its own type only, so building the transfer list again leaves both
    // cash rows in place.
    ASSERT_TRUE(rebuildPayList(db, request(PayType::Transfer)).ok());
    EXPECT_EQ(rows("D").size(), 2);
}

TEST_F(PayLists, TheListCarriesItsTotalsFromPageToPage)
{
    for (int i = 1; i <= 100; ++i) {
        // The names run against the numbers: employee 1 is "Func 199" and employee 100 is "Func
        // 100". The two sort orders therefore give opposite lists and cannot be mistaken for each
        // other.
        c.employee(1, i, QStringLiteral("Func %1").arg(200 - i, 3, 10, QLatin1Char('0')), "T");
        c.receipt(1, i, 10, "T");
    }
    const PayListPrint p =
        buildPayListPrint(db, request(PayType::Transfer), QStringLiteral("DEMO"), false, QDate(2024, 4, 2));
    ASSERT_TRUE(p.result.ok());
    // The first print of a list is recorded as the original for this user and type.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT VIA FROM PAGAMIMPR WHERE UTIL = 'DEMO' AND TIPOPAG = 'T'")).toString(),
              QStringLiteral("Original"));
    const zz::report::PageModel m = payListPages(p, QStringLiteral("Rodapé"));
    // The loop below takes the third page as the last, so another page count has to stop the test
    // here.
    ASSERT_EQ(m.pageCount(), 3);
    // What each page carries in and out, and the count so far.
    QList<double> carried;
    int counted = 0;
    for (int i = 0; i < 3; ++i) {
        const QStringList t = texts(m.pages[static_cast<std::size_t>(i)]);
        const qsizetype in = t.indexOf(QStringLiteral("Transporte ..."));
        ASSERT_GE(in, 0);
        // The amount stands right after its label in the page's text order. Page one carries in
        // 0,00, and each later page carries in what the one before carried out.
        EXPECT_EQ(t.at(in + 1), i == 0 ? QStringLiteral("0,00") : zz::Format::money(carried.last()));
        const QString label = i == 2 ? QStringLiteral("Totais ...") : QStringLiteral("A Transportar ...");
        const qsizetype out = t.indexOf(label);
        ASSERT_GE(out, 0) << i;
        // A page ends in either a carry-over or the totals: the last page must not announce a
        // transport, nor an earlier one a total.
        EXPECT_EQ(t.indexOf(i == 2 ? QStringLiteral("A Transportar ...") : QStringLiteral("Totais ...")), -1);
        // The blank after "Func" matters: without it the line "Nº de Funcionários" would be
        // counted as a row.
        const int rowsOnPage = static_cast<int>(t.filter(QStringLiteral("Func ")).size());
        counted += rowsOnPage;
        EXPECT_TRUE(t.contains(QStringLiteral("Nº de Funcionários : %1").arg(counted)));
        // Each receipt is 10, so the running total is ten times the employees counted so far, and
        // 1000 on the last page.
        carried << counted * 10.0;
        EXPECT_EQ(t.at(out + 1), zz::Format::money(carried.last()));
        EXPECT_TRUE(t.contains(QStringLiteral("Página : %1").arg(i + 1)));
    }
    // The pages together hold 100 rows, so none is lost or repeated at a page break.
    EXPECT_EQ(counted, 100);
    const QStringList first = texts(m.pages[0]);
    EXPECT_TRUE(first.contains(QStringLiteral("Relação de Transferências Bancárias : Sede")));
    EXPECT_TRUE(first.contains(QStringLiteral("Porto, Março/2024")));
    EXPECT_TRUE(first.contains(QStringLiteral("Data Valor : 02/04/2024")));
    EXPECT_TRUE(first.contains(QStringLiteral("Conta a Débito : 000100000000000000001")));
    EXPECT_TRUE(first.contains(QStringLiteral("Original")));
    // Numeric order: employee 1 first; alphabetical: the name order, employee 100 first.
    EXPECT_LT(first.indexOf(QStringLiteral("Func 199")), first.indexOf(QStringLiteral("Func 198")));
    const PayListPrint a = buildPayListPrint(db, request(PayType::Transfer), QStringLiteral("DEMO"), true, {});
    const QStringList alpha = texts(payListPages(a, QString()).pages[0]);
    EXPECT_LT(alpha.indexOf(QStringLiteral("Func 100")), alpha.indexOf(QStringLiteral("Func 101")));
}

TEST_F(PayLists, ANoReceiptRunWritesNoCopyAndPrintsOneEmptyPage)
{
    // A copy recorded for the month before. The run clears it and, having nothing to pay, records
    // none of its own, hence the count of 0.
    db.exec(QStringLiteral("INSERT INTO PAGAMIMPR (ANO, MES, ESTABEL, TIPOPAG, UTIL, VIA) "
                           "VALUES ('2024', 2, 1, 'T', 'DEMO', 'Original')"));
    const PayListPrint p = buildPayListPrint(db, request(PayType::Transfer), QStringLiteral("DEMO"), false, {});
    // Having no receipts is a valid outcome and not an error.
    ASSERT_TRUE(p.result.ok());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM PAGAMIMPR")).toInt(), 0);
    const zz::report::PageModel m = payListPages(p, QString());
    ASSERT_EQ(m.pageCount(), 1);
    EXPECT_EQ(texts(m.pages[0]).filter(QStringLiteral("Func ")).size(), 0);
}

TEST_F(PayLists, TheCashListSumsToTheCent)
{
    c.employee(1, 1, QStringLiteral("Ana"), "D");
    c.employee(1, 2, QStringLiteral("Bruno"), "D");
    c.employee(1, 3, QStringLiteral("Carla"), "D");
    c.receipt(1, 1, 500, "D");
    c.receipt(1, 2, 300, "D");
    c.receipt(1, 3, 200.5, "D");
    const PayListPrint p = buildPayListPrint(db, request(PayType::Cash), QStringLiteral("DEMO"), true, {});
    ASSERT_TRUE(p.result.ok());
    const zz::report::PageModel m = payListPages(p, QString());
    ASSERT_EQ(m.pageCount(), 1);
    const QStringList t = texts(m.pages[0]);
    const qsizetype at = t.indexOf(QStringLiteral("Totais ..."));
    ASSERT_GE(at, 0);
    // 500 + 300 + 200,50 = 1.000,50, written with a point for thousands and a comma for decimals.
    EXPECT_EQ(t.at(at + 1), QStringLiteral("1.000,50"));
    EXPECT_TRUE(t.contains(QStringLiteral("Relação de Pagamentos em Dinheiro : Sede")));
    // The employee count and the bank lines belong to the transfer list and must not appear on
    // this one.
    EXPECT_TRUE(t.filter(QStringLiteral("Nº de Funcionários")).isEmpty());
    EXPECT_TRUE(t.filter(QStringLiteral("Banco")).isEmpty());
}

TEST_F(PayLists, TheBankSheetHoldsExactlyWhatTheListPaysInAccountOrder)
{
    // The accounts are given so that account order differs from employee order: employee 4 has to
    // come before employee 1.
    c.employee(1, 1, QStringLiteral("Ana"), "T", PaymentsCompany::nib(900));
    c.employee(1, 2, QStringLiteral("Bruno"), "C");
    c.employee(1, 3, QStringLiteral("Carla"), "T");
    c.employee(1, 4, QStringLiteral("Duarte"), "T", PaymentsCompany::nib(50));
    c.receipt(1, 1, 100, "T");
    c.receipt(1, 2, 200, "T");
    c.receipt(1, 3, 0, "T");
    c.receipt(1, 4, 300.25, "T");
    const TransferSheet s = transferSheet(db, request(PayType::Transfer));
    ASSERT_TRUE(s.error.isEmpty());
    // Two of four receipts remain: Bruno is now paid by cheque and is left out, and Carla's
    // receipt is 0.
    ASSERT_EQ(s.rows->rowCount(), 2);
    EXPECT_EQ(s.rows->value(0, 0).toString(), PaymentsCompany::nib(50));
    EXPECT_EQ(s.rows->value(0, 1).toDouble(), 300.25);
    EXPECT_EQ(s.rows->value(0, 2).toString(), QStringLiteral("2024/Mar"));
    EXPECT_EQ(s.rows->value(1, 0).toString(), PaymentsCompany::nib(900));
    EXPECT_EQ(s.leftOut.size(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM PAGAMDET")).toInt(), 0); // the sheet writes no list

    // Carla is owed nothing, yet her account is still checked, and a bad one stops the whole
    // sheet.
    db.exec(QStringLiteral("UPDATE FUNC SET BANCOCONTA = '1' WHERE CODIGO = 3"));
    const TransferSheet bad = transferSheet(db, request(PayType::Transfer));
    EXPECT_EQ(bad.error, QStringLiteral("Nº de Digitos do NIB Errado, Func.Nº : 3"));
    // Even after an error `rows` points to a source, an empty one, so a caller can ask for its row
    // count.
    EXPECT_EQ(bad.rows->rowCount(), 0);
}
