// The earnings map's column of a counted line: by the transaction's map column, a code-23
// deduction of column 5 apart.
#include "reports/core/EarningsMapRules.h"

#include <gtest/gtest.h>

using namespace zz::reports;

TEST(EarningsMapRules, ColumnOfALine)
{
    struct Case
    {
        int mapColumn;
        const char *tipo;
        int calculo;
        int column;
    };
    const Case cases[] = {
        {1, "A", 0, Col1}, {2, "A", 0, Col2},  {3, "A", 0, Col3},   {4, "D", 23, Col4},
        {5, "D", 0, Col5}, {5, "A", 23, Col5}, {5, "D", 23, Col5A}, // only a code-23 deduction goes apart
        {0, "A", 0, -1},   {6, "D", 23, -1},                        // no map column
    };
    for (const Case &k : cases)
        EXPECT_EQ(earningsColumnOf(k.mapColumn, QString::fromLatin1(k.tipo), k.calculo), k.column)
            << k.mapColumn << k.tipo << k.calculo;
}
