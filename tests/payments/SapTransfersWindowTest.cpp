// The digest check window: the month's range, the history switch, the exact comparison and
// the row marked seen through the dataset.
#include "payments/ui/SapTransfersWindow.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "payments/store/TransferHashStore.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "tests/payments/PaymentsCompany.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using zz::test::PaymentsCompany;

namespace {

// The letters are upper case, so the lower case attempt in the first test is a different string.
const QString kDigest = QStringLiteral("A9993E364706816ABA3E25717850C26C9CD0D89D");

// Fixture for the window that compares a typed digest with the stored one. The session's working
// date decides the month listed, access decides whether the compare button shows, and a test reads
// the outcome from messages, the list and TRANSF_HASH.
class DigestCheck : public ::testing::Test
{
protected:
    PaymentsCompany c;
    zz::Database &db = *c.company;
    zz::MessageRecorder messages;
    QString access = QStringLiteral("S");

    void SetUp() override
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = QStringLiteral("2024");
        // The window derives its range from this date: 10 February 2024 gives 01/02/2024 to
        // 29/02/2024, a leap year.
        s.DataProc = QDateTime(QDate(2024, 2, 10), QTime(0, 0));
        s.UtilActual = QStringLiteral("SEGURO");
        // access is read at each call, so a test can withdraw the right before it opens another
        // window.
        zz::setSessionRightsLookup([this](const QString &, const QString &chapter, const QString &program,
                                          const QString &, zz::RightsFlags *row) {
            if (chapter != QLatin1String("Seguranca") || program != QLatin1String("Transferencias Bancarias - SAP"))
                return false;
            row->insert(QStringLiteral("ACEDER"), access);
            return true;
        });
        // Dropping the table makes the first window create it. A test that inserts rows before
        // opening a window has to call ensureTransferHashTable itself.
        db.exec(QStringLiteral("DROP TABLE TRANSF_HASH"));
    }
    // The lookup captured this fixture and must not outlive it.
    void TearDown() override { zz::setSessionRightsLookup({}); }

    // Shows the window for real, since the tests ask isVisible of its buttons, and lets pending
    // events run before anything is checked. A failed ASSERT leaves just this helper, not the test
    // that called it.
    void show(zz::payments::SapTransfersWindow &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QApplication::processEvents();
    }
    // Gives the names in list order and keeps duplicates, so two rows of one file show up as two
    // entries.
    QStringList files(zz::payments::SapTransfersWindow &w)
    {
        QStringList out;
        for (int r = 0; r < w.list().recordCount(); ++r)
            out << w.list().value(r, w.list().fieldIndex(QStringLiteral("FICHEIRO"))).toString();
        return out;
    }
};

} // namespace

TEST_F(DigestCheck, TheMonthOfTheWorkingDateIsListedAndOnlyAnExactDigestIsSeen)
{
    // The table is made when missing.
    zz::payments::SapTransfersWindow w(db);
    show(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Transferências bancárias - Segurança -Verificação de Hash"));
    EXPECT_EQ(w.controls().firstDate->text(), QStringLiteral("01/02/2024"));
    EXPECT_EQ(w.controls().lastDate->text(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(w.controls().history->text(), QStringLiteral("Histórico ? "));
    EXPECT_TRUE(w.controls().compare->isVisible());
    EXPECT_EQ(w.list().recordCount(), 0);
    w.compareDigest(); // nothing to compare: nothing happens
    EXPECT_TRUE(messages.shown.isEmpty());
    w.close();

    // Two rows share name, date and digest, so nothing but the row itself tells them apart later.
    // Their date is the last day of the range, which must be included; the other two rows lie one
    // day outside it on either side.
    zz::payments::insertTransferHash(db, QStringLiteral("A.XML"), QDate(2024, 2, 29), kDigest);
    zz::payments::insertTransferHash(db, QStringLiteral("A.XML"), QDate(2024, 2, 29), kDigest);
    zz::payments::insertTransferHash(db, QStringLiteral("MARCO.XML"), QDate(2024, 3, 1), kDigest);
    zz::payments::insertTransferHash(db, QStringLiteral("JAN.XML"), QDate(2024, 1, 31), kDigest);
    zz::payments::SapTransfersWindow w2(db);
    show(w2);
    EXPECT_EQ(files(w2), (QStringList{QStringLiteral("A.XML"), QStringLiteral("A.XML")}));
    EXPECT_EQ(w2.controls().digest->toPlainText(), kDigest);

    // Three near misses: other case, a leading blank and a trailing blank. Each must be refused,
    // which shows that the comparison neither folds case nor trims, and each refusal empties the
    // typed field.
    for (const QString &typed : {kDigest.toLower(), QLatin1Char(' ') + kDigest, kDigest + QLatin1Char(' ')}) {
        messages.shown.clear();
        w2.controls().typedDigest->setText(typed);
        w2.compareDigest();
        EXPECT_EQ(messages.shown, QStringList{QStringLiteral("O Hash não é válido !!!")});
        EXPECT_TRUE(w2.controls().typedDigest->text().isEmpty());
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM TRANSF_HASH WHERE CONFER = 'S'")).toInt(), 0);

    messages.shown.clear();
    w2.controls().typedDigest->setText(kDigest);
    w2.compareDigest();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('|')).toStdString();
    // Sorted by DOCNRO, the first row is the one that was current in the list. It alone may be
    // marked, so the update must not go by file name.
    QSqlQuery q =
        db.query(QStringLiteral("SELECT DOCNRO, CONFER, UTIL_CONFER, HASH_CONFER, DATE_CONFER FROM TRANSF_HASH "
                                "WHERE FICHEIRO = 'A.XML' ORDER BY DOCNRO"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("S"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("SEGURO"));
    EXPECT_EQ(q.value(3).toString(), kDigest);
    EXPECT_FALSE(q.value(4).isNull());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("N")); // the other row of the same name
    EXPECT_EQ(w2.list().recordCount(), 2);                 // stays until the list is opened again

    // Without the history switch, opening the list again leaves out the row marked seen, so one of
    // two remains. Ticking the switch reopens the list by itself and brings the row back.
    w2.openDigests();
    EXPECT_EQ(w2.list().recordCount(), 1);
    w2.controls().history->setChecked(true);
    QApplication::processEvents();
    EXPECT_EQ(w2.list().recordCount(), 2);
    w2.close();
}

TEST_F(DigestCheck, DatesAreCheckedAndTheRangeReopensTheList)
{
    zz::payments::ensureTransferHashTable(db);
    zz::payments::insertTransferHash(db, QStringLiteral("JAN.XML"), QDate(2024, 1, 31), kDigest);
    // The date has to be set before the window is built. February 2023 ends on the 28th, unlike
    // the leap year in the other test.
    zz::session().DataProc = QDateTime(QDate(2023, 2, 3), QTime(0, 0));
    zz::payments::SapTransfersWindow w(db);
    show(w);
    EXPECT_EQ(w.controls().lastDate->text(), QStringLiteral("28/02/2023"));
    w.controls().firstDate->setText(QStringLiteral("31/02/2024"));
    EXPECT_FALSE(w.checkFirstDate());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("FOI INSERIDO UM DADO INVÁLIDO NESTE CAMPO  ....")});
    // The field may keep its slashes and blanks when it is emptied, so they are removed before the
    // comparison.
    EXPECT_EQ(w.controls().firstDate->text().remove(QLatin1Char('/')).trimmed(), QString()); // blanked

    messages.shown.clear();
    // Both dates exist, but the last lies before the first. The first date's check still passes;
    // the order of the two is refused by the last date's check.
    w.controls().firstDate->setText(QStringLiteral("01/03/2024"));
    w.controls().lastDate->setText(QStringLiteral("31/01/2024"));
    EXPECT_TRUE(w.checkFirstDate());
    EXPECT_FALSE(w.checkLastDate());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Limite de datas inválido !!!")});

    w.controls().firstDate->setText(QStringLiteral("01/01/2024"));
    EXPECT_TRUE(w.checkFirstDate());
    EXPECT_TRUE(w.checkLastDate());
    // openDigests is not called here: the accepted dates reopened the list. The row of 31/01 lies
    // on the upper limit and is included.
    EXPECT_EQ(files(w), QStringList{QStringLiteral("JAN.XML")});
    w.close();

    // Without the access right the compare button is hidden.
    access = QStringLiteral("N");
    zz::payments::SapTransfersWindow w2(db);
    show(w2);
    // The window is shown, so a false here comes from the missing right and not from a hidden
    // parent.
    EXPECT_FALSE(w2.controls().compare->isVisible());
    w2.close();
}
