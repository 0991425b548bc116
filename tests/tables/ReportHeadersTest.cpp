// Every reference table's lists: the column titles and the heading stand apart on the page.
#include "data/UnitDtTabelas.h"
#include "tables/ui/RefTableMember.h"
#include "tables/ui/RefTableReport.h"
#include "tests/support/PrintedText.h"
#include "tests/tables/TablesFixture.h"

#include <gtest/gtest.h>

using namespace zz::tables;
using tablestest::TablesSession;

TEST(RefTableLists, PrintedTitlesDoNotRunIntoEachOther)
{
    TablesSession s;
    for (const RefTableMember &m : refTableMembers()) {
        // A member without a heading or without a dataset has no list that could be laid out here.
        if (m.reportHeading.isEmpty() || !m.dataset)
            continue;
        // The member holds a pointer to a field of the data module, so the same loop reaches each
        // table's own dataset.
        zz::Dataset &ds = zz::DTTABELAS().*(m.dataset);
        // The year is set while the dataset is closed, so that open() already runs with it.
        ds.close();
        ds.setParam(QStringLiteral("WAno"), QStringLiteral("2024"));
        ds.open();
        for (bool complete : {false, true}) {
            // The complete list is a second layout, tried only for members that give it a heading.
            if (complete && m.completeHeading.isEmpty())
                continue;
            const zz::report::PageModel pages = RefTableReport(m, nullptr, complete).layout();
            // The first page is read just below, so the test has to stop here if the layout
            // produced none.
            ASSERT_GE(pages.pageCount(), 1) << m.number.toStdString();
            const QStringList clashes = zz::test::textsRunningTogether(pages.pages.front());
            EXPECT_TRUE(clashes.isEmpty()) << m.number.toStdString() << (complete ? " complete: " : ": ")
                                           << clashes.join(QStringLiteral("; ")).toStdString();
        }
        ds.close();
    }
}
