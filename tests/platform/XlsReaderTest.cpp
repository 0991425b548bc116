// The older .xls workbooks: the first sheet, values as stored.
#include "platform/Error.h"
#include "platform/spreadsheet/SheetReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zz::spreadsheet::Sheet;

TEST(XlsReader, ReadsTheFirstSheetWithNumbersAsTheXlsxPathGivesThem)
{
    const Sheet s = Sheet::read(QStringLiteral(ZZ_TEST_FIXTURES "/movimentos.xls"));
    EXPECT_EQ(s.name(), QStringLiteral("Movimentos"));
    EXPECT_EQ(s.text(1, 1), QStringLiteral("Estabelecimento Nº"));
    const QStringList row2{s.text(2, 1), s.text(2, 2), s.text(2, 3), s.text(2, 4), s.text(2, 5), s.text(2, 6), s.text(2, 7)};
    EXPECT_EQ(row2, (QStringList{"1", "5", "33", "-3", "8.5", "", "1234.25"}));
    EXPECT_TRUE(s.isNumber(2, 5));
    EXPECT_EQ(s.text(3, 5), QStringLiteral("2,5"));
    EXPECT_FALSE(s.isNumber(3, 5));
    EXPECT_EQ(s.rowCount(), 3);
}

TEST(XlsReader, AFileThatIsNoWorkbookIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("falso.xls"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Est;Func\n1;2\n");
    f.close();
    EXPECT_THROW(Sheet::read(path), zz::Error);
    EXPECT_THROW(Sheet::read(dir.filePath(QStringLiteral("nenhum.xls"))), zz::Error);
}
