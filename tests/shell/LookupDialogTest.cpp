/*
 * Checks which key zz::LookupDialog gives for its current row, before and after a search, and with
 * no rows at all.
 */
#include "shell/ui/LookupDialog.h"

#include <QTableWidget>

#include <gtest/gtest.h>

TEST(LookupDialog, KeyOfTheRowUnderTheCursor)
{
    // The last argument is the key's column counted from 0: with 1, the first row gives 5 and not
    // 1, and locate searches that column.
    zz::LookupDialog d(QStringLiteral("Procurar ..."), {QStringLiteral("Estabel.Nº"), QStringLiteral("Funcion.Nº")},
                       {{QStringLiteral("1"), QStringLiteral("5")}, {QStringLiteral("2"), QStringLiteral("12")}}, 1);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Procurar ..."));
    EXPECT_EQ(d.grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Funcion.Nº"));
    EXPECT_EQ(d.currentKey(), QStringLiteral("5"));
    d.locate(QStringLiteral("12"));
    EXPECT_EQ(d.currentKey(), QStringLiteral("12"));
    d.locate(QStringLiteral("99")); // not there: the cursor stays
    EXPECT_EQ(d.currentKey(), QStringLiteral("12"));

    zz::LookupDialog empty(QStringLiteral("Localizar"), {QStringLiteral("Estabel.Nº")}, {}, 0);
    EXPECT_TRUE(empty.currentKey().isEmpty());
}
