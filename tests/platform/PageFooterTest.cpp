/*
 * Lays out a 70-row listing twice, once with the page number in the footer and once with it in the
 * header, and checks the text placed on each page. One helper builds the laid-out pages. The other
 * finds a value by its position next to a caption, so the checks cover placement as well as
 * wording.
 */
#include "platform/report/PageFooter.h"
#include "platform/report/Report.h"

#include "tests/support/PrintedText.h"

#include <gtest/gtest.h>

using namespace zz::report;

namespace {

PageModel listing(std::optional<double> headerPageNumberTop)
{
    // Static because the report is given its address; the row count check fills it on the first
    // call only, so the second layout doesn't get 140 rows. At 5 high, 70 rows need 350, more than
    // one 297 page but less than two.
    static VectorRowSource rows({QStringLiteral("NOME")});
    if (rows.rowCount() == 0)
        for (int i = 0; i < 70; ++i)
            rows.addRow({QStringLiteral("Funcionário %1").arg(i + 1)});
    Report rep(QStringLiteral("Listagem"));
    rep.setSource(&rows);
    // Fixed so that the printed date can be compared exactly.
    rep.printedAt = QDateTime(QDate(2024, 3, 5), QTime(17, 45, 9));
    rep.band(BandType::PageHeader, 16).label(QStringLiteral("Período : Março/2024"), QRectF(0, 10, 100, 5));
    rep.band(BandType::Detail, 5).field(QStringLiteral("NOME"), QRectF(0, 0, 100, 5));
    addPageFooter(rep, 190, QStringLiteral("Processado por computador - texto de rodapé bastante comprido"),
                  QStringLiteral("Empresa de Demonstração, Lda"), 0, headerPageNumberTop);
    return rep.layout();
}

// The text right of `caption` on its line.
QString beside(const Page &page, const QString &caption)
{
    // A missing caption yields a marker naming it, while a caption with nothing to its right
    // yields an empty string, so a failed comparison tells the two apart.
    const TextItem *c = page.findText(caption);
    if (!c)
        return QStringLiteral("<sem %1>").arg(caption);
    const TextItem *best = nullptr;
    for (const TextItem &t : page.texts)
        if (&t != c && std::abs(t.rect().top() - c->rect().top()) < 0.01 && t.rect().left() >= c->rect().right() - 0.01
            && (!best || t.rect().left() < best->rect().left()))
            best = &t;
    return best ? best->text : QString();
}

} // namespace

TEST(PageFooter, DateCaptionAndPageNumberInFooterOrHeader)
{
    const PageModel inFooter = listing(std::nullopt);
    ASSERT_EQ(inFooter.pageCount(), 2);
    for (const Page &p : inFooter.pages) {
        EXPECT_EQ(beside(p, QStringLiteral("Data : ")), QStringLiteral("05/03/2024 17:45:09"));
        EXPECT_EQ(beside(p, QStringLiteral("Empresa : ")), QStringLiteral("Empresa de Demonstração, Lda"));
        EXPECT_EQ(beside(p, QStringLiteral("Página :")), QString::number(p.number));
        EXPECT_TRUE(zz::test::textsRunningTogether(p).isEmpty())
            << zz::test::textsRunningTogether(p).join(';').toStdString();
        const TextItem *date = p.findText(QStringLiteral("Data : "));
        EXPECT_GT(date->rect().top(), 297 - 10 - 12 - 0.01); // in the footer
    }

    const PageModel inHeader = listing(10.0);
    ASSERT_EQ(inHeader.pageCount(), 2);
    for (const Page &p : inHeader.pages) {
        const TextItem *number = p.findText(QStringLiteral("Página : %1").arg(p.number));
        ASSERT_TRUE(number) << p.textsInOrder().join('|').toStdString();
        EXPECT_LT(number->rect().top(), 10 + 16 + 0.01); // in the header, beside the period
        // Relies on findText matching whole texts, as "Página : 1" starts with this caption.
        EXPECT_FALSE(p.findText(QStringLiteral("Página :")));
        EXPECT_EQ(beside(p, QStringLiteral("Data : ")), QStringLiteral("05/03/2024 17:45:09"));
        EXPECT_TRUE(zz::test::textsRunningTogether(p).isEmpty())
            << zz::test::textsRunningTogether(p).join(';').toStdString();
    }
}
