// The accounting map's window and the receipt selection it shares: field checks, rights,
// the receipts it lists and the run it previews.
#include "reports/ui/AccountingPostingWindow.h"
#include "data/Dataset.h"
#include "data/Session.h"
#include "platform/Messages.h"
#include "platform/report/PageModel.h"
#include "reports/core/ReceiptSelectionRules.h"
#include "reports/store/ReceiptSelectionStore.h"
#include "reports/ui/AccountingPostingWindow.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/LookupDialog.h"
#include "shell/ui/SystemForm.h"
#include "tests/reports/ReportsCompany.h"
#include "tests/support/PrintedText.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using zz::test::ReportsCompany;
using Taxes = ReportsCompany::Taxes;

namespace {

// Each test gets its own company, a recorder that collects the messages shown, and a session
// filled by hand, since the year, date, user and company name reach the window through the session
// and not through its constructor.
class AccountingMap : public ::testing::Test
{
protected:
    ReportsCompany c;
    zz::Database &db = *c.company;
    zz::MessageRecorder messages;
    // Read by the rights lookup at the moment it is asked, so a test can change it after SetUp as
    // long as it does so before the window is activated.
    QString printRight = QStringLiteral("S");

    void SetUp() override
    {
        zz::Session &s = zz::session();
        s.AnoTrabalho = ReportsCompany::kYear;
        // This date is what the window offers as its first date on opening, so a receipt dated
        // earlier in March is not listed until the user moves the start back.
        s.DataProc = QDateTime(QDate(2024, 3, 31), QTime(0, 0));
        s.UtilActual = QStringLiteral("ANA");
        s.EmpNomActual = QStringLiteral("Empresa Demo");
        // The lookup captures the fixture by pointer and is held outside it. TearDown must
        // therefore replace it before the fixture goes, or a later rights question would read a
        // destroyed object.
        zz::setSessionRightsLookup([this](const QString &, const QString &chapter, const QString &program,
                                          const QString &, zz::RightsFlags *row) {
            // Any other chapter or program gets no rights row, so a window that asked under a
            // different name would not receive the print right.
            if (chapter != QLatin1String("Relatorios") || program != QLatin1String("Mapa Integracao c/ Contabilidade"))
                return false;
            row->insert(QStringLiteral("IMPRIMIR"), printRight);
            return true;
        });
    }
    void TearDown() override { zz::setSessionRightsLookup({}); }

    // setText does not emit editingFinished, so typing this way runs no leave-the-field check. The
    // tests call the check themselves or move the focus.
    static void type(QLineEdit *e, const QString &text) { e->setText(text); }
};

} // namespace

TEST(ReceiptSelectionChecks, Establishment)
{
    using namespace zz::reports;
    ReportsCompany c;
    int code = 0;
    // Surrounding blanks are accepted and the number comes back through the pointer: " 2 " gives 2
    // and an empty message.
    EXPECT_EQ(checkEstablishment(*c.company, QStringLiteral(" 2 "), &code), QString());
    EXPECT_EQ(code, 2);
    EXPECT_EQ(checkEstablishment(*c.company, QString()), kMsgEstabInvalido);
    EXPECT_EQ(checkEstablishment(*c.company, QStringLiteral("1x")), kMsgEstabInvalido);
    // 9 is a well-formed number but no such establishment exists, which has a message of its own,
    // apart from the one for text that is not a number.
    EXPECT_EQ(checkEstablishment(*c.company, QStringLiteral("9")), kMsgEstabInexistente);
}

TEST_F(AccountingMap, SetsUpListsTheReceiptsAndPreviewsTheRun)
{
    c.employee(7, "CC1", 3);
    c.employee(8, "CC2", 3, "L");
    c.receipt(7, {{1, 1000, 0}, {41, 0, 50}}, Taxes{104.5, 950, 100, 0, 9.5});
    c.receipt(8, {{1, 500, 0}}, Taxes{0, 0, 125, 0, 0}, "L");
    c.receipt(7, {{1, 900, 0}}, Taxes{}, "E", QDate(2024, 3, 10));

    zz::reports::AccountingPostingWindow w(db);
    QList<zz::report::PageModel> previews;
    w.previewSink = [&](const zz::report::PageModel &m) { previews << m; };
    w.runFormActivate();
    EXPECT_TRUE(w.controls().preview->isVisibleTo(&w));
    EXPECT_EQ(w.controls().firstDate->text(), QStringLiteral("31/03/2024"));
    EXPECT_EQ(w.controls().establishment->text(), QStringLiteral("1"));
    EXPECT_EQ(w.controls().establishmentName->text(), QStringLiteral("Sede"));
    EXPECT_TRUE(w.controls().employees->isChecked());
    // Only the first receipt counts here: the "L" one belongs to the other class and the one of 10
    // March lies before the opening start date.
    EXPECT_EQ(w.receipts().recordCount(), 1);

    type(w.controls().firstDate, QStringLiteral("01/03/2024"));
    ASSERT_TRUE(w.checkFirstDate());
    EXPECT_EQ(w.receipts().recordCount(), 2);
    w.controls().liberals->setChecked(true);
    // Switching the class lists again at once, without a field check in between; the one left is
    // employee 8's "L" receipt.
    EXPECT_EQ(w.receipts().recordCount(), 1);
    w.controls().employees->setChecked(true);

    // The refusals keep what was accepted.
    type(w.controls().lastDate, QStringLiteral("01/04/2024"));
    EXPECT_FALSE(w.checkLastDate());
    // March is the right month but 2023 is not the working year, so the year message comes and not
    // the month one.
    type(w.controls().firstDate, QStringLiteral("01/03/2023"));
    EXPECT_FALSE(w.checkFirstDate());
    type(w.controls().establishment, QStringLiteral("9"));
    EXPECT_FALSE(w.checkEstablishmentField());
    EXPECT_EQ(messages.shown, (QStringList{zz::reports::kMsgMesInvalido, zz::reports::kMsgAnoInvalido,
                                           zz::reports::kMsgEstabInexistente}));
    messages.shown.clear();

    // A start moved into another month after the end was accepted is refused by the button.
    db.exec(QStringLiteral("INSERT INTO SALDOS (UTIL, PROGRAMA, SEQUENCIA) VALUES ('ANA', 'SALP067', 1), "
                           "('RUI', 'SALP067', 1)"));
    // The refused 9 must be replaced first, or the button would have the establishment to complain
    // about as well as the month.
    type(w.controls().establishment, QStringLiteral("1"));
    type(w.controls().firstDate, QStringLiteral("15/02/2024"));
    w.print();
    EXPECT_EQ(messages.shown, QStringList{zz::reports::kMsgMesInvalido});
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_EQ(c.count(QStringLiteral("SELECT COUNT(*) FROM SALDOS WHERE PROGRAMA = 'SALP067'")), 1);
    messages.shown.clear();

    // Only the start is typed again. The run then succeeds without touching the end, so the
    // refused 01/04/2024 did not replace the accepted March date.
    type(w.controls().firstDate, QStringLiteral("01/03/2024"));
    w.print();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(previews.size(), 1);
    // One page for CC1 and one for the company, in that order, so index 1 below is the company's
    // page.
    ASSERT_EQ(previews[0].pages.size(), 2u);
    for (const auto &page : previews[0].pages)
        EXPECT_TRUE(zz::test::textsRunningTogether(page).isEmpty())
            << zz::test::textsRunningTogether(page).join('|').toStdString();
    QStringList texts;
    for (const auto &t : previews[0].pages[1].texts)
        texts << t.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Totais da Empresa")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1.850,00"))); // 1000 - 50 + 900
    EXPECT_TRUE(texts.contains(QStringLiteral("Empresa Demo")));

    // A stop previews nothing.
    db.exec(QStringLiteral("UPDATE FUNC SET CCUSTO = 'XX' WHERE CODIGO = 7"));
    w.print();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("CCusto Inexistente, Func Nº : 7")});
    EXPECT_EQ(previews.size(), 1);
}

TEST_F(AccountingMap, LeavingTheEstablishmentChecksItAndItsLookUpNamesItAndListsItsReceipts)
{
    c.employee(7, "CC1", 3);
    c.receipt(7, {{1, 1000, 0}}, Taxes{});
    zz::reports::AccountingPostingWindow w(db);
    w.show();
    QApplication::setActiveWindow(&w);
    // Focus events reach the fields only in an active window, so the rest of the test depends on
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Handling a focus change can queue further events, so several rounds are run before anything
    // is checked.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    };
    settle();
    // Nothing calls runFormActivate here: showing the window is enough to list the receipt.
    ASSERT_EQ(w.receipts().recordCount(), 1);

    QLineEdit *establishment = w.controls().establishment;
    establishment->setFocus();
    settle();
    EXPECT_EQ(w.caption(establishment)->palette().color(QPalette::Window), zz::focusColour());
    type(establishment, QStringLiteral("9"));
    w.controls().firstDate->setFocus();
    settle();
    EXPECT_EQ(messages.shown, QStringList{zz::reports::kMsgEstabInexistente});
    EXPECT_TRUE(w.controls().establishmentName->text().isEmpty());
    // The refused check brings the focus back to the field, and the caption takes the focus colour
    // again with it.
    EXPECT_EQ(QApplication::focusWidget(), establishment);
    EXPECT_EQ(w.caption(establishment)->palette().color(QPalette::Window), zz::focusColour());

    // Insert: the establishment chosen is named and its receipts listed at once.
    type(establishment, QStringLiteral("1"));
    // trigger() below does not return while the modal dialog is open, so the answer is queued
    // first and runs inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<zz::LookupDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->locate(QStringLiteral("2"));
        d->accept();
    });
    auto *lookUp = establishment->findChild<QAction *>(QStringLiteral("ProcEstabel"));
    ASSERT_NE(lookUp, nullptr);
    lookUp->trigger();
    settle();
    EXPECT_EQ(establishment->text(), QStringLiteral("2"));
    EXPECT_EQ(w.controls().establishmentName->text(), QStringLiteral("Filial"));
    EXPECT_EQ(w.receipts().recordCount(), 0);
    // Still the single message from the refused 9: choosing from the list raised no other.
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(AccountingMap, WithoutPrintRightOrParametersThereIsNothingToRun)
{
    // The first window is scoped so that it is gone before the parameters are deleted. It shows no
    // message, so the only one expected at the end comes from the second window.
    printRight = QStringLiteral("N");
    {
        zz::reports::AccountingPostingWindow w(db);
        w.runFormActivate();
        EXPECT_FALSE(w.controls().preview->isVisibleTo(&w));
    }
    db.exec(QStringLiteral("DELETE FROM PARGER"));
    zz::reports::AccountingPostingWindow w(db);
    w.runFormActivate();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Parâmetros Gerais Inexistentes")});
}
