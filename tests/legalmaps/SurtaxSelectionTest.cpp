// The surtax map's date selection: the proposed range, the range checks, the question
// whether the range holds surtax, and the preview handed to the report.
#include "data/Session.h"
#include "legalmaps/ui/SurtaxMapWindow.h"
#include "legalmaps/ui/SurtaxSelectionPanel.h"
#include "platform/Messages.h"
#include "shell/jobs/Rights.h"
#include "shell/ui/SystemForm.h"
#include "tests/payroll/PayrollCompany.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zz::legalmaps;

namespace {

// Drives the surtax map window as a clerk would, from the proposed dates to the range handed to
// the preview. SetUp fills the shared session and grants the print right, which has to happen
// before a window is built. Tests then type dates through run, which calls previewMap, and read
// the outcome from two records: the messages shown and the ranges previewed. The report's preview
// function is replaced by one that only stores the range, so no page is laid out here.
class SurtaxSelection : public ::testing::Test, public zz::test::PayrollCompany
{
protected:
    zz::MessageRecorder messages;
    std::vector<DateRange> previews;

    void SetUp() override
    {
        // The session is shared by the whole program, so each test sets the values it depends on.
        // DataProc decides the month that the window proposes.
        zz::Session &s = zz::session();
        s.AnoTrabalho = kYear;
        s.DataProc = QDateTime(QDate(2024, 4, 15), QTime(0, 0));
        s.UtilActual = QStringLiteral("ANA");
        grant(true);
    }
    // Removes the lookup so that the rights granted here don't reach later tests.
    void TearDown() override { zz::setSessionRightsLookup({}); }

    static void grant(bool print)
    {
        // The lookup answers only for this chapter and program and returns false for others, so a
        // window asking under a different name would not get the right from here.
        zz::setSessionRightsLookup([print](const QString &, const QString &chapter, const QString &program,
                                           const QString &, zz::RightsFlags *row) {
            if (chapter != QLatin1String("Mapas Legais")
                || program != QStringLiteral("Mapa da Sobretaxa Extraordinária"))
                return false;
            row->insert(QStringLiteral("IMPRIMIR"), print ? QStringLiteral("S") : QStringLiteral("N"));
            return true;
        });
    }
    SurtaxReport report()
    {
        SurtaxReport r;
        // The lambda holds a pointer to the fixture, so the report must not outlive it. The tests
        // keep their windows as locals, which are gone before the fixture is.
        r.preview = [this](zz::Database &, const DateRange &range, QWidget *) { previews.push_back(range); };
        return r;
    }
    // A receipt of a day of 2024, open or closed, with its surtax (null: none recorded).
    void addReceipt(int funcnro, const QDate &day, const QVariant &surtax, const char *closed = "S")
    {
        company->exec(
            QStringLiteral("INSERT INTO RECIBOMAS (RECNRO, DATA, ESTNRO, FUNCNRO, MES, ANO, FECHADO, TIPOFUNC, "
                           "IRS_EXTRA) VALUES (?, ?, 1, ?, ?, ?, ?, 'E', ?)"),
            {++m_receipts, QDateTime(day, QTime(0, 0)), funcnro, day.month(), kYear, QString::fromLatin1(closed),
             surtax});
    }
    // Returns whether this call added a preview. Messages are cleared first, so afterwards
    // messages.shown holds just those of this attempt, while previews keeps growing over the test.
    bool run(SurtaxMapWindow &w, const QString &first, const QString &last)
    {
        messages.shown.clear();
        const size_t before = previews.size();
        w.controls().firstDate->setText(first);
        w.controls().lastDate->setText(last);
        w.previewMap();
        return previews.size() > before;
    }

private:
    int m_receipts = 0;
};

} // namespace

TEST_F(SurtaxSelection, ProposesTheWorkingMonthToItsLastDay)
{
    struct Case
    {
        QDate working, first, last;
    };
    // The cases cover a 30-day month, February in a leap year (29) and in a common year (28), and
    // a working date that is already the last day of December.
    for (const Case &c : {Case{QDate(2024, 4, 15), QDate(2024, 4, 1), QDate(2024, 4, 30)},
                          Case{QDate(2024, 2, 10), QDate(2024, 2, 1), QDate(2024, 2, 29)},
                          Case{QDate(2023, 2, 10), QDate(2023, 2, 1), QDate(2023, 2, 28)},
                          Case{QDate(2024, 12, 31), QDate(2024, 12, 1), QDate(2024, 12, 31)}}) {
        const DateRange r = proposedSurtaxRange(c.working);
        EXPECT_EQ(r.first, c.first) << c.working.toString().toStdString();
        EXPECT_EQ(r.last, c.last) << c.working.toString().toStdString();
    }
    // The window takes its proposal from the session: 15 April 2024 gives 01/04/2024 to
    // 30/04/2024.
    SurtaxMapWindow w(*company, report());
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.controls().firstDate->text(), QStringLiteral("01/04/2024"));
    EXPECT_EQ(w.controls().lastDate->text(), QStringLiteral("30/04/2024"));
    EXPECT_TRUE(w.controls().preview->isVisible());

    // Each date's caption is lit while its date has the focus.
    QApplication::setActiveWindow(&w);
    // Focus changes reach the fields only in an active window, so the colour checks below would
    // mean nothing without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Finds a caption through its buddy link, so the test depends on each label being tied to its
    // field and not on its position or name.
    const auto captionOf = [&w](QWidget *field) -> QLabel * {
        for (QLabel *l : w.findChildren<QLabel *>())
            if (l->buddy() == field)
                return l;
        return nullptr;
    };
    QLabel *from = captionOf(w.controls().firstDate);
    QLabel *to = captionOf(w.controls().lastDate);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(from->text(), QStringLiteral("Da Data Processamento : "));
    EXPECT_EQ(to->text(), QStringLiteral("À Data Processamento : "));
    // Visiting the end date first and the start date second makes each caption be seen both lit
    // and unlit.
    for (QLineEdit *field : {w.controls().lastDate, w.controls().firstDate}) {
        field->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(from->palette().color(QPalette::Window),
                  field == w.controls().firstDate ? zz::focusColour() : zz::windowColour());
        EXPECT_EQ(to->palette().color(QPalette::Window),
                  field == w.controls().lastDate ? zz::focusColour() : zz::windowColour());
    }
}

TEST_F(SurtaxSelection, RefusesABadRangeWithItsMessage)
{
    // Gives March some surtax, so the valid range at the end of the test passes the surtax
    // question and reaches the preview.
    addReceipt(1, QDate(2024, 3, 5), 12.0);
    SurtaxMapWindow w(*company, report());
    w.show();
    QApplication::processEvents();
    struct Case
    {
        const char *first, *last, *message;
        bool focusOnEnd;
    };
    const char *sameMonth = "O limite de datas de Processamento deverá ser dentro do mesmo mês/ano";
    // The two month cases differ on purpose: 31 January to 1 February are neighbouring days in
    // different months, and March 2023 to March 2024 share the month but not the year. The
    // messages for an empty start and an empty end differ only in the capital P, so the exact text
    // tells which check spoke.
    for (const Case &c :
         {Case{"10/03/2024", "05/03/2024", "LImite de datas Inválido !!!", false},
          Case{"31/01/2024", "01/02/2024", sameMonth, false}, Case{"01/03/2023", "05/03/2024", sameMonth, false},
          Case{"01/03/2024", "", "Insira a data de Processamento ...", true},
          Case{"", "05/03/2024", "Insira a data de processamento ...", false},
          Case{"01/03/2024", "31/02/2024", "'31/02/2024' não é uma data válida", true}}) {
        EXPECT_FALSE(run(w, QString::fromUtf8(c.first), QString::fromUtf8(c.last))) << c.first << " " << c.last;
        // Comparing the whole list also proves that one message is shown per refusal, not a chain
        // of them.
        EXPECT_EQ(messages.shown, QStringList{QString::fromUtf8(c.message)}) << c.first << " " << c.last;
        QApplication::processEvents();
        // The focus must land on the field to correct: the end date when it is empty or no real
        // date, otherwise the start date.
        EXPECT_EQ(w.focusWidget(), c.focusOnEnd ? w.controls().lastDate : w.controls().firstDate)
            << c.first << " " << c.last;
    }
    EXPECT_TRUE(run(w, QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(previews.back().first, QDate(2024, 3, 1));
    EXPECT_EQ(previews.back().last, QDate(2024, 3, 31));
}

TEST_F(SurtaxSelection, PreviewsOnlyARangeWithSurtax)
{
    addReceipt(1, QDate(2024, 3, 5), 0.0);
    addReceipt(2, QDate(2024, 3, 5), QVariant());
    // The only receipt in this test with an amount to list; the ranges below are placed around its
    // day, 20 March.
    addReceipt(1, QDate(2024, 3, 20), 7.0);
    SurtaxMapWindow w(*company, report());
    w.show();
    QApplication::processEvents();

    // Only 0 or nothing recorded: the message and no preview.
    EXPECT_FALSE(run(w, QStringLiteral("01/03/2024"), QStringLiteral("19/03/2024")));
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral(
                                  "Não existe sobretaxa extraordinária a liquidar dentro dos limites pedidos ...")});
    // Start and end on one day take that day; so does the end day of a longer range.
    EXPECT_TRUE(run(w, QStringLiteral("20/03/2024"), QStringLiteral("20/03/2024")));
    EXPECT_TRUE(run(w, QStringLiteral("06/03/2024"), QStringLiteral("20/03/2024")));
    // Starts one day after the receipt, so the start date is a true lower limit.
    EXPECT_FALSE(run(w, QStringLiteral("21/03/2024"), QStringLiteral("31/03/2024")));
}

TEST_F(SurtaxSelection, AReceiptCountsWhetherOpenOrOfAnEmployeeNoLongerThere)
{
    // No employee 77 on the register, and the receipt is still open.
    addReceipt(77, QDate(2024, 2, 29), 3.5, "N");
    // The same receipt is missed by a range ending on the 28th and found by one ending on the
    // 29th, so a leap day is not cut off.
    EXPECT_FALSE(surtaxToList(*company, {QDate(2024, 2, 1), QDate(2024, 2, 28)}));
    EXPECT_TRUE(surtaxToList(*company, {QDate(2024, 2, 1), QDate(2024, 2, 29)}));
    // Replaces the date from SetUp before the window is built, because the proposed range is to be
    // February's.
    zz::session().DataProc = QDateTime(QDate(2024, 2, 10), QTime(0, 0));
    SurtaxMapWindow w(*company, report());
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.controls().lastDate->text(), QStringLiteral("29/02/2024"));
    // Called directly instead of through run, which would overwrite the proposed dates that are
    // under test.
    w.previewMap();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews.front().last, QDate(2024, 2, 29));
}

TEST_F(SurtaxSelection, WithoutThePrintRightOnlyTerminarShows)
{
    // The right is withdrawn before the window is built, so its buttons are shown or hidden
    // accordingly from the start.
    grant(false);
    SurtaxMapWindow w(*company, report());
    w.show();
    QApplication::processEvents();
    EXPECT_FALSE(w.controls().preview->isVisible());
    EXPECT_TRUE(w.controls().close->isVisible());
}
