/*
 * Checks how the yearly parameter row is found and how letterhead lines are read and printed.
 * ReadParGer takes its year from the shared session, leaves PARGER on the row it found and returns
 * true when there is none. requireParGer has the opposite sense: true lets the form go on, false
 * means that it has already reported the problem and closed the form or run the caller's action. A
 * letterhead is read for one year and printed into a report band before the layout is made.
 */
#include "data/Letterhead.h"
#include "data/ReadParGer.h"
#include "platform/report/Report.h"
#include "shell/ui/SystemForm.h"
#include "tests/tables/TablesFixture.h"

#include <QDialog>

using tablestest::TablesSession;

namespace {

// The year is bound as text, which is why a shortened year or one with a trailing blank can be
// tried against it.
void addParGer(zz::Database &db, const QString &year, int registo, int ultMes)
{
    db.exec(QStringLiteral("INSERT INTO PARGER (ANO, REGISTO, ULTMES) VALUES (?, ?, ?)"), {year, registo, ultMes});
}

} // namespace

TEST(ReadParGer, FindsOnlyTheYearsFirstRecord)
{
    TablesSession t;
    addParGer(t.payroll(), QStringLiteral("2023"), 1, 11);
    addParGer(t.payroll(), QStringLiteral("2024"), 1, 4);
    // This year exists only with REGISTO 2, so looking it up must fail.
    addParGer(t.payroll(), QStringLiteral("2025"), 2, 7);
    zz::Dataset &parger = zz::DTTABELAS().PARGER;
    // The first lookup shows that it opens the dataset only if the dataset is closed beforehand.
    ASSERT_FALSE(parger.isOpen());

    zz::session().AnoTrabalho = QStringLiteral("2024");
    EXPECT_FALSE(zz::ReadParGer()); // opens the dataset itself
    EXPECT_EQ(parger.value(QStringLiteral("ULTMES")).toInt(), 4);

    // Only REGISTO 1 counts, and the year is matched exactly.
    for (const char *year : {"2025", "202", "2024 "}) {
        zz::session().AnoTrabalho = QString::fromLatin1(year);
        EXPECT_TRUE(zz::ReadParGer()) << year;
    }
    // After three failed lookups a valid year is found again, and ULTMES changes from 4 to 11, so
    // the dataset has really moved.
    zz::session().AnoTrabalho = QStringLiteral("2023");
    EXPECT_FALSE(zz::ReadParGer());
    EXPECT_EQ(parger.value(QStringLiteral("ULTMES")).toInt(), 11);
}

// The working year is not set here; the last step, which finds the row for 2024, shows which one
// is in force. The row for 2023 must therefore not satisfy the check.
TEST(ReadParGer, AFormWithoutTheYearsParametersBeepsSaysSoAndCloses)
{
    TablesSession t;
    addParGer(t.payroll(), QStringLiteral("2023"), 1, 11);
    QDialog form;
    form.show();
    EXPECT_FALSE(zz::requireParGer(&form));
    EXPECT_EQ(t.messages.shown, QStringList{zz::kMsgParGerInexistentes});
    EXPECT_EQ(t.messages.beeps, 1);
    // Pending events are run before the form is examined, so a close that was queued has taken
    // effect.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);

    // A form that ends the program instead passes its own consequence.
    QDialog other;
    other.show();
    int ended = 0;
    // The action passed in replaces the closing: it runs once and the dialog stays visible.
    EXPECT_FALSE(zz::requireParGer(&other, [&] { ++ended; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(other.isVisible());

    // With the row the form goes on, silently.
    addParGer(t.payroll(), QStringLiteral("2024"), 1, 3);
    // Earlier calls used the dataset before the 2024 row existed. Closing it makes the next call
    // read the table afresh.
    zz::DTTABELAS().PARGER.close();
    t.messages.shown.clear();
    EXPECT_TRUE(zz::requireParGer(&other));
    EXPECT_TRUE(t.messages.shown.isEmpty());
    EXPECT_EQ(zz::DTTABELAS().PARGER.value(QStringLiteral("ULTMES")).toInt(), 3);
}

TEST(Letterhead, LinesCarryFaceSizeColourAndStyle)
{
    EXPECT_EQ(zz::letterheadColour(QStringLiteral("Bordeaux")), QColor(128, 0, 0));
    EXPECT_EQ(zz::letterheadColour(QStringLiteral("Verde Limão")), QColor(0, 255, 0));
    EXPECT_EQ(zz::letterheadColour(QStringLiteral("Castanho")), QColor(128, 64, 0));
    EXPECT_FALSE(zz::letterheadColour(QStringLiteral("Roxo")).isValid());

    TablesSession t;
    zz::Database &db = t.payroll();
    // A year without a row gives an empty list, not eight blank lines.
    EXPECT_TRUE(zz::readLetterhead(db, QStringLiteral("2024")).empty());
    db.exec(QStringLiteral("INSERT INTO PARGEROBS (ANO, LOGODES1, LOGOFONT1, LOGOTAM1, LOGOCOR1, LOGOB01, LOGOS01, "
                           "LOGODES2, LOGOFONT2, LOGOTAM2, LOGOCOR2, LOGOB02, LOGOS02, "
                           "LOGODES3, LOGOB03, LOGOS03) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("2024"), QStringLiteral("Empresa Exemplo, Lda"), QStringLiteral("Times New Roman"), 14,
             QStringLiteral("Bordeaux"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("Rua do Exemplo, 1"),
             QStringLiteral("Arial"), 9, QStringLiteral("Roxo"), QStringLiteral("S"), QStringLiteral("S"),
             QStringLiteral("Lisboa"), QStringLiteral("N"), QStringLiteral("N")});
    const std::vector<zz::LetterheadLine> lines = zz::readLetterhead(db, QStringLiteral("2024"));
    // A stored row gives all eight lines, blank ones included; leaving out the blanks is left to
    // the printing.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_TRUE(zz::readLetterhead(db, QStringLiteral("2023")).empty());

    zz::report::Report rep(QStringLiteral("Carta"));
    zz::report::Band &title = rep.band(zz::report::BandType::Title, 40);
    // The lines must be put in the band before layout() builds the pages. The returned height is
    // above zero because something was printed.
    const double used = zz::printLetterhead(title, lines, QRectF(10, 0, 120, 40));
    EXPECT_GT(used, 0.0);
    const zz::report::PageModel pages = rep.layout();
    ASSERT_EQ(pages.pageCount(), 1);
    const zz::report::Page &page = pages.pages.front();
    // Lines 4 to 8 have no text: only three lines print, in order.
    EXPECT_EQ(page.textsInOrder(), (QStringList{QStringLiteral("Empresa Exemplo, Lda"),
                                                QStringLiteral("Rua do Exemplo, 1"), QStringLiteral("Lisboa")}));

    const zz::report::TextItem *first = page.findText(QStringLiteral("Empresa Exemplo, Lda"));
    // Stops the test here if the text is missing, since the pointer is used right below.
    ASSERT_NE(first, nullptr);
    // LOGOB01 is S and LOGOS01 is N, so the first flag stands for bold and the second for italic.
    EXPECT_TRUE(first->style().font.bold);
    EXPECT_FALSE(first->style().font.italic);
    EXPECT_EQ(first->style().font.family, QStringLiteral("Times New Roman"));
    EXPECT_EQ(first->style().font.size, 14.0);
    EXPECT_EQ(first->style().colour, QColor(128, 0, 0));

    const zz::report::TextItem *second = page.findText(QStringLiteral("Rua do Exemplo, 1"));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->style().font.bold && second->style().font.italic);
    EXPECT_EQ(second->style().colour, QColor(Qt::black)); // unknown colour name: default
    EXPECT_GT(second->rect().top(), first->rect().top());

    const zz::report::TextItem *third = page.findText(QStringLiteral("Lisboa"));
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(third->style().font.bold || third->style().font.italic);
    EXPECT_EQ(third->style().font.family, QStringLiteral("Arial")); // no face, no size: the defaults
    EXPECT_EQ(third->style().font.size, 10.0);
}
