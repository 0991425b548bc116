// Cheques: the numbering from the first blank form, the sheets it writes, and what the
// cheque and list reports print.
#include "data/Database.h"
#include "payments/core/ChequeText.h"
#include "payments/jobs/ChequeNumbering.h"
#include "payments/store/ChequeRunStore.h"
#include "payments/ui/reports/ChequeListReport.h"
#include "payments/ui/reports/ChequePrintReport.h"
#include "tests/payments/PaymentsCompany.h"

#include "platform/Format.h"

#include <gtest/gtest.h>

using namespace zz::payments;
using zz::test::PaymentsCompany;

namespace {

// Every test starts with a new PaymentsCompany. The helpers build a selection and a numbering
// request that suit the receipts made through c, and read RECIBOMAS and CHEQIMPR back with SQL, so
// that the assertions see what was stored and not only what a call returned.
class Cheques : public ::testing::Test
{
protected:
    PaymentsCompany c;
    // Bound to the company inside c, so it has to stay declared after c: members are initialised
    // in declaration order.
    zz::Database &db = *c.company;
    const QString util = QStringLiteral("DEMO");

    // Both ends of the date range are the working date, so a receipt dated even one day earlier
    // falls outside it.
    ChequeSelection selection() const
    {
        ChequeSelection s;
        s.year = PaymentsCompany::kYear;
        s.month = PaymentsCompany::kOpenMonth;
        s.data1 = s.data2 = PaymentsCompany::kDate;
        return s;
    }
    // Bank 2 is used because an unstamped receipt already holds bank 1, which makes the bank part
    // of a stamp visible in stamp().
    NumberingRequest request(qint64 next, const QString &start = QStringLiteral("1")) const
    {
        NumberingRequest rq;
        rq.selection = selection();
        rq.banco = 2;
        rq.dataCheque = QDate(2024, 4, 5);
        rq.nextCheque = next;
        rq.startPosition = start;
        rq.util = util;
        return rq;
    }
    // Joins bank, number, date and printed flag with slashes, and the date brings two of its own:
    // "2/1001/05/04/2024/S". A receipt never numbered has no date and reads "1/0//N".
    QString stamp(int rec)
    {
        QSqlQuery q = db.query(
            QStringLiteral("SELECT BANCO, CHEQUENRO, DATACHEQUE, CHEQIMPR FROM RECIBOMAS WHERE RECNRO = ?"), {rec});
        q.next();
        return QStringLiteral("%1/%2/%3/%4")
            .arg(q.value(0).toInt())
            .arg(q.value(1).toInt())
            .arg(zz::Format::date(zz::Format::toDateTime(q.value(2)).date()), q.value(3).toString());
    }
    // One entry per sheet in page order, holding three receipt numbers, with 0 for a slot that is
    // not used. Only the rows of this fixture's user are read.
    QList<std::array<int, 3>> storedSheets()
    {
        QList<std::array<int, 3>> out;
        QSqlQuery q = db.query(
            QStringLiteral("SELECT AVISO1, AVISO2, AVISO3 FROM CHEQIMPR WHERE UTIL = ? ORDER BY PAGNRO"), {util});
        while (q.next())
            out << std::array<int, 3>{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
        return out;
    }
};

} // namespace

TEST_F(Cheques, TheDefaultSelectionIsTheClosedChequeReceiptsOfTheOpenMonthOnTheWorkingDate)
{
    for (int i = 1; i <= 6; ++i)
        c.employee(1, i, QStringLiteral("Func %1").arg(i), "C");
    // The one receipt that meets every condition. Those below differ from it in one argument each:
    // payment form T, the day before, the flag N, and a date in February.
    const int mine = c.receipt(1, 1, 100, "C");
    c.receipt(1, 2, 100, "T");
    c.receipt(1, 3, 100, "C", PaymentsCompany::kDate.addDays(-1));
    c.receipt(1, 4, 100, "C", PaymentsCompany::kDate, 1, "N");
    c.receipt(1, 5, 100, "C", QDate(2024, 2, 29));
    const auto rows = readChequeReceipts(db, selection());
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(zz::report::Row(rows.get(), 0).value(QStringLiteral("RECNRO")).toInt(), mine);
    // The limit is nine digits: ten give the message, nine give the empty string that means
    // accepted.
    EXPECT_EQ(checkNextCheque(QStringLiteral("1234567890")), QStringLiteral("Não pode exceder os 9 números ..."));
    EXPECT_EQ(checkNextCheque(QStringLiteral("123456789")), QString());
}

TEST_F(Cheques, OnlyChequesWithAnAmountTakeANumberAndASlot)
{
    c.employee(1, 1, QStringLiteral("Ana"), "C");
    c.employee(1, 2, QStringLiteral("Bruno"), "C");
    c.employee(1, 3, QStringLiteral("Carla"), "C");
    const int a = c.receipt(1, 1, 100, "C");
    // An amount of zero between two real ones shows whether the numbering skips it or leaves a
    // gap.
    const int b = c.receipt(1, 2, 0, "C");
    const int d = c.receipt(1, 3, 50, "C");
    int percent = 0;
    // The callback overwrites percent each time, so the check below sees the last progress
    // reported.
    const NumberingResult r = numberCheques(db, request(1001), [&](int p) { percent = p; });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(r.numbered, 2);
    // The number for the next run is the first one plus the cheques numbered: 1001 + 2 = 1003.
    EXPECT_EQ(r.nextCheque, 1003);
    EXPECT_EQ(stamp(a), QStringLiteral("2/1001/05/04/2024/S"));
    EXPECT_EQ(stamp(b), QStringLiteral("1/0//N"));
    EXPECT_EQ(stamp(d), QStringLiteral("2/1002/05/04/2024/S"));
    // The two numbered receipts sit side by side in the first two slots; the zero one between them
    // takes none.
    EXPECT_EQ(storedSheets(), (QList<std::array<int, 3>>{{a, d, 0}}));

    // The sheet as it prints: each cheque at its position, the empty one blank.
    ChequePrint p = readChequePrint(db, selection(), util, QDate(2025, 3, 2));
    p.local = QStringLiteral("Porto");
    // The left margin of 16 is added to every horizontal position, which is why the payee is
    // expected at 16 + 2.1 = 18.1.
    const zz::report::PageModel m = chequePages(p, 16, 0);
    ASSERT_EQ(m.pageCount(), 1);
    const zz::report::Page &pg = m.pages[0];
    const zz::report::TextItem *payee = pg.findText(QStringLiteral("Ana"));
    ASSERT_NE(payee, nullptr);
    EXPECT_NEAR(payee->rect().left(), 16 + 2.1, 0.01);
    EXPECT_NEAR(payee->rect().top(), 45.0, 0.01);
    const zz::report::TextItem *second = pg.findText(QStringLiteral("Carla"));
    ASSERT_NE(second, nullptr);
    // The second cheque lies 132.8 - 45.0 = 87.8 below the first. At the same spacing a third
    // would start near 220.6, so the limit of 190 used below separates it from the other two.
    EXPECT_NEAR(second->rect().top(), 132.8, 0.01);
    EXPECT_NE(pg.findText(QStringLiteral("CINQUENTA  EUROS ============")), nullptr);
    EXPECT_NE(pg.findText(QStringLiteral("CEM  EUROS ============")), nullptr);
    // Nothing at the third position.
    for (const zz::report::TextItem &t : pg.texts)
        EXPECT_TRUE(t.text.isEmpty() || t.rect().top() < 190) << t.text.toStdString();
    const QStringList all = pg.textsInOrder();
    // The place of issue is printed once per cheque, so two cheques give two and the empty slot
    // adds none.
    EXPECT_EQ(all.count(QStringLiteral("Porto")), 2);
    deleteChequeSheets(db, util);
    EXPECT_TRUE(storedSheets().isEmpty());
}

TEST_F(Cheques, AReprintWithoutANumberStampsNothingAndANumberedSelectionPrintsNothing)
{
    for (int i = 1; i <= 5; ++i) {
        c.employee(1, i, QStringLiteral("Func %1").arg(i), "C");
        c.receipt(1, i, 10 * i, "C");
    }
    // With start position 2 the first sheet takes only two receipts, stored from AVISO1 on with 0
    // in AVISO3; the second sheet takes the other three.
    const NumberingResult first = numberCheques(db, request(500, QStringLiteral("2")));
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(storedSheets(), (QList<std::array<int, 3>>{{1, 2, 0}, {3, 4, 5}}));

    EXPECT_TRUE(first.notice.isEmpty());

    // Not ticked: every receipt is numbered (here, or by a second clerk's run of the same
    // selection), nothing to do, and the clerk is told so.
    const NumberingResult none = numberCheques(*c.inst.company(), request(600));
    // Finding nothing to number is not an error: ok() holds and the explanation comes in notice.
    EXPECT_TRUE(none.ok());
    EXPECT_TRUE(none.sheets.isEmpty());
    EXPECT_EQ(none.notice, kMsgNoChequesLeft);
    // No number was used, so the one passed in comes back unchanged.
    EXPECT_EQ(none.nextCheque, 600);
    // The sheets of the first run are gone too: a run that finds nothing leaves none behind that
    // could be printed by mistake.
    EXPECT_TRUE(storedSheets().isEmpty());

    // A next number of 0 together with reprint asks for sheets of receipts that keep the numbers
    // they have.
    NumberingRequest again = request(0);
    again.selection.reprint = true;
    const NumberingResult r = numberCheques(db, again);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.numbered, 0);
    // From position 1 the five receipts fill one sheet of three and one of two.
    EXPECT_EQ(r.sheets.size(), 2);
    // The fifth receipt still has its number from the first run, 500 + 4 = 504.
    EXPECT_EQ(stamp(5), QStringLiteral("2/504/05/04/2024/S"));
}

TEST_F(Cheques, AMissingEmployeeStampsAndLaysOutNothing)
{
    for (int i = 1; i <= 5; ++i) {
        // Employee 3 is left out but still gets a receipt below, which is the inconsistency the
        // run must refuse.
        if (i != 3)
            c.employee(1, i, QStringLiteral("Func %1").arg(i), "C");
        c.receipt(1, i, 10, "C");
    }
    // A sheet from an earlier run, naming receipt 9, acts as a marker: it must still be there
    // after the failed run.
    db.exec(QStringLiteral(
                "INSERT INTO CHEQIMPR (UTIL, CHQNRO, PAGNRO, AVISO1, AVISO2, AVISO3) VALUES (?, 'x', 1, 9, 0, 0)"),
            {util});
    const NumberingResult r = numberCheques(db, request(1));
    EXPECT_EQ(r.error, QStringLiteral("Funcionário Inexistente 3"));
    // Counts over the whole table, so the receipts of the four employees who do exist must be
    // unstamped as well.
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT count(*) FROM RECIBOMAS WHERE CHEQIMPR = 'S' OR CHEQUENRO <> 0")).toInt(), 0);
    EXPECT_EQ(storedSheets(), (QList<std::array<int, 3>>{{9, 0, 0}}));
}

TEST_F(Cheques, SavingTheMarginsTouchesNothingElseOfTheParameters)
{
    auto other = c.inst.company();
    // The change comes through another connection after db was opened. A save that wrote back a
    // whole row read earlier would undo the 5 and 'Braga'; only the two margin columns may change.
    other->exec(QStringLiteral("UPDATE PARGER SET ULTMES = 5, LOCEMICHQ = 'Braga'"));
    saveChequeMargins(db, PaymentsCompany::kYear, 12, 7);
    QSqlQuery q = db.query(QStringLiteral("SELECT ULTMES, LOCEMICHQ, LEFTMARG, TOPMARG FROM PARGER"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 5);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("Braga"));
    EXPECT_EQ(q.value(2).toDouble(), 12);
    EXPECT_EQ(q.value(3).toDouble(), 7);
}

TEST_F(Cheques, TheListShowsEveryChequeReceiptAndTheirTotal)
{
    c.employee(1, 1, QStringLiteral("Ana"), "C");
    c.employee(1, 2, QStringLiteral("Bruno"), "C");
    c.receipt(1, 1, 1000.25, "C");
    c.receipt(1, 2, 250.5, "C");
    // Numbering from 77 gives the two receipts 77 and 78; the list is searched for the second.
    ASSERT_TRUE(numberCheques(db, request(77)).ok());
    const ChequeListPrint p = readChequeList(db, selection(), 2);
    const zz::report::PageModel m = chequeListPages(p);
    const QStringList t = m.allTexts();
    EXPECT_TRUE(t.contains(QStringLiteral("Banco : Banco Dois")));
    EXPECT_TRUE(t.contains(QStringLiteral("Mês : Março")));
    EXPECT_TRUE(t.contains(QStringLiteral("78")));
    EXPECT_TRUE(t.contains(QStringLiteral("05/04/2024")));
    const qsizetype at = t.indexOf(QStringLiteral("Total de Cheques Emitidos : "));
    // Without this stop a missing label would give -1, and at + 1 would then compare the first
    // text of the report.
    ASSERT_GE(at, 0);
    // The total directly follows its label in the text order: 1000.25 + 250.50 = 1250.75, printed
    // in the Portuguese form.
    EXPECT_EQ(t.at(at + 1), QStringLiteral("1.250,75"));
}
